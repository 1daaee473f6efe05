// Start-up and shut-down of the GUI toolkit in the game program.
#include "game/ShellGui.h"

#include "core/FilePackageManager.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "game/Shell.h"
#include "game/ShellOptions.h"
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelVrellDriver.h"
#include "platform/engine/IVrell3D.h"

namespace shell
{
ShellGui startGui(IVrell3D *engine, int screenWidth, int screenHeight, float mouseSensitivity)
{
    using norquell::filesystem::FilePackageManager;
    ShellGui parts;
    // Held to window sizes before they are scaled, which could overflow.
    clampScreenSize(screenWidth, screenHeight);
    // The scale is set before the driver starts the core, which reads it
    // for the bounds of the virtual screen.
    wx_set_scale(screenWidth * 1024 / 1024, screenHeight * 1024 / 768);
    parts.driver = new WexelVrellDriver(engine, engine->getScene(), &FilePackageManager::getInstance());
    parts.gui = new Wexel;
    parts.gui->SetDriver(parts.driver);
    parts.gui->SetScale(screenWidth * 1024 / 1024, screenHeight * 1024 / 768);
    parts.gui->SetMouseSensitivity(mouseSensitivity, mouseSensitivity);
    // System-font definitions take the sizes of the menu language's group.
    parts.driver->SetLanguageCode(menuLanguageCode());
    // Only a font file that is there is loaded: a missing one is no error
    // (reported with the cursors, once the log has its level).
    if (FilePackageManager::getInstance().getFile(defaultGuiFont).getSize() > 0)
        parts.gui->LoadDefaultFont(defaultGuiFont);
    return parts;
}

std::string menuLanguageCode()
{
    // Without declarations the locale manager would only report missing
    // banks here, before the logger has its level; no group then applies.
    using norquell::filesystem::FilePackageManager;
    if (FilePackageManager::getInstance().getFile(game::KRLocaleManager::localesFile).getSize() <= 0)
        return "";
    return game::KRLocaleManager::getInstance()->getLocaleCode(
        game::getOptionInt(game::OPTION_MENU_LANGUAGE));
}

int cursorZeroController(bool mouseEnabled, bool keyboardEnabled, bool joystickEnabled)
{
    if (mouseEnabled)
        return WX_CONTROL_MOUSE;
    if (joystickEnabled)
        return WX_CONTROL_JOYSTICK_1;
    if (!keyboardEnabled)
        Logger::getInstance()->error("Mouse, keyboard and joystick disabled in config - forced keyboard.");
    return WX_CONTROL_ARROW_KEYS;
}

void startCursors(Wexel *gui, const ShellOptions &options)
{
    if (gui->GetDefaultFont() == nullptr)
        Logger::getInstance()->info(std::string("No default GUI font ") + defaultGuiFont +
                                    "; the GUI shows no text.");
    gui->SetCursorController(
        0, cursorZeroController(options.mouseEnabled, options.keyboardEnabled, options.joystickEnabled));
    // The cursor images are loaded by now: cursor 0 shows its arrow.
    gui->SetCursorImageState(0, 1);
}

void stopGui(ShellGui &parts)
{
    delete parts.gui;
    parts.gui = nullptr;
    delete parts.driver;
    parts.driver = nullptr;
}
} // namespace shell
