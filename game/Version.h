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
// here.)" and three more.
std::string getBuiltInCreditsText();
// What the credits menu and the "credits" cinematic screen show: the GUI
// locale text "gui_credits_text" between the same line breaks, or the
// built-in credits when the game's locale files have none.
std::string getCreditsText();
} // namespace game
