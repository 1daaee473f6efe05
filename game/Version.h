// The program's name and version, and the banner written into the log.
#pragma once

// "VarnVovod": also the window class name and title.
const char *getProgramName();
// "0.7": written into every save game and compared when one is read.
const char *getVersionString();
void logVersionBanner();
