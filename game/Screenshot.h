// Screenshots under "Screenshots/", named by the local date and time with a
// letter that keeps shots of one second apart.
#pragma once
#include <ctime>
#include <string>

class IVrell3D;

void takeScreenshot(IVrell3D *engine);
// The same, for a given local time.
void takeScreenshotAt(IVrell3D *engine, const struct tm &localTime);
// Saves the frame again under the last shot's name with the suffix before
// its extension (for example "_GUI"); nothing before the first shot.
void takeScreenshotVariant(IVrell3D *engine, const char *suffix);

// The last rendered frame under that name (the format by its extension),
// whole or not at all; false when it cannot be written.
bool saveScreenshotAs(IVrell3D *engine, const std::string &fileName);

// The name of a shot at that time with the letter 'A'..'Y'.
std::string screenshotFileName(const struct tm &time, char letter);
const std::string &getLastScreenshotName();
