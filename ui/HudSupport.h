// Small pieces the HUD windows share: pictures loaded by layout key, and
// disabled image buttons that only draw.
#pragma once
#include <string>

class Wexel;
class WexelWindow;
class WexelButton;
class IWexelImage;
struct WexelWindowEvent;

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
// An amount of indexed entries read from the bank, 0 up to the number of
// texts the bank holds (each entry needs keys of its own); a larger one is
// logged with its key and cut to that.
int hudAmount(const std::string &key, int defaultValue = 0);
// An amount held at most; a larger one is logged with its key and cut.
int cappedAmount(const std::string &key, int value, int most);
// Shared by the HUD subwindows: a fade of fadeMs (or at once for 0).
void hideHudWindow(WexelWindow *window, int fadeMs);
void showHudWindow(WexelWindow *window, int fadeMs);
// The window-effect end: a finished fade-out hides its window.
void hideAfterFadeOut(WexelWindowEvent *event);
// "gui_<name>_" or, for a cooperative player, "gui_<name>_coop<i>_".
std::string hudPrefix(const char *name, int player, bool coop);

} // namespace ui
