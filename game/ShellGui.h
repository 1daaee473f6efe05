// The GUI toolkit's place in the game program: made with its engine driver
// and default font at start-up, cursor 0 given its device, deleted at
// shut-down before its driver.
#pragma once
#include <string>

class IVrell3D;
class Wexel;
class WexelVrellDriver;
struct ShellOptions;

namespace shell
{
constexpr const char *defaultGuiFont = "Data/Fonts/default.wxf";

struct ShellGui
{
    Wexel *gui = nullptr;
    WexelVrellDriver *driver = nullptr;
};

// The driver over the engine and its scene (its font definitions in the
// menu language), the facade on a 1024 x 768 virtual screen at the mouse
// sensitivity, and the default font when its file is there.
ShellGui startGui(IVrell3D *engine, int screenWidth, int screenHeight, float mouseSensitivity);
// The two-letter code of the menu language (option "menu_language"), empty
// when no languages are declared.
std::string menuLanguageCode();
// The controller bits of cursor 0: the mouse (1), else a joystick (8), else
// the keyboard (2), which is also forced, with an error, when all are off.
int cursorZeroController(bool mouseEnabled, bool keyboardEnabled, bool joystickEnabled);
// Cursor 0's device and image state; also notes a missing default font,
// which is no error: the GUI then draws no text.
void startCursors(Wexel *gui, const ShellOptions &options);
// The facade first, then its driver.
void stopGui(ShellGui &parts);
} // namespace shell
