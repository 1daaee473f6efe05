// The program's name and version, and the banner written into the log.
#pragma once
#include <string>

// "VarnVovod": also the window class name and title.
const char *getProgramName();
// "0.7": written into every save game and compared when one is read.
const char *getVersionString();
void logVersionBanner();

namespace game
{
// The credits the program carries: ten line breaks, "(Varn vovod credits
// here.)" and three more; the credits menu and the "credits" cinematic
// screen show it.
std::string getBuiltInCreditsText();
} // namespace game
