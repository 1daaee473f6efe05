// Small pieces the HUD windows share: pictures loaded by layout key, and
// disabled image buttons that only draw.
#pragma once
#include <string>

class Wexel;
class WexelWindow;
class WexelButton;
class IWexelImage;

namespace ui
{

// The caller owns the image; none for an empty name or a missing file.
IWexelImage *loadHudImage(Wexel *gui, const char *fileName);
IWexelImage *loadHudImage(Wexel *gui, const std::string &fileName);
// A disabled button showing image (not owned) as its disabled image; it
// takes no input.
WexelButton *hudImageButton(Wexel *gui, WexelWindow *window, int x, int y, int width, int height,
                            IWexelImage *image);
// The locale GUI bank's integer and string of a key (0 and "" by default).
int hudInt(const std::string &key, int defaultValue = 0);
std::string hudString(const std::string &key);
// As hudString, without the log line of a missing key.
std::string hudOptionalString(const std::string &key);
bool hasHudKey(const std::string &key);

} // namespace ui
