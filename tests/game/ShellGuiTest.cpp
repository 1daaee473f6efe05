// Which device drives cursor 0 for each choice of enabled devices, and the
// menu language that start-up hands to the font definitions.
#include "game/ShellGui.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "game/Shell.h"
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "gui/WexelDriver.h"
#include "platform/engine/IVrell3D.h"

#include "../core/LogCapture.h"
#include "../core/LooseFilesTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks what the shell decides at start-up: the controller of cursor 0, the language group for
// fonts and the limits on screen size. The controller choice is a plain function call, while the
// other tests start the GUI on an engine with the null renderer. There the engine has to exist
// before startGui and is released after stopGui.
TEST(ShellGui, CursorZeroTakesTheFirstEnabledDevice)
{
    // The joystick ranks before the keyboard although it is the last argument: with the mouse off
    // and both others on, the joystick wins. With all three off the keyboard is forced, and that
    // case alone logs the error.
    struct Case
    {
        bool mouse, keyboard, joystick;
        int controller;
        bool error;
    } cases[] = {
        {true, true, true, WX_CONTROL_MOUSE, false},
        {false, true, true, WX_CONTROL_JOYSTICK_1, false},
        {false, true, false, WX_CONTROL_ARROW_KEYS, false},
        {false, false, false, WX_CONTROL_ARROW_KEYS, true},
    };
    for (const Case &c : cases)
    {
        LogCapture log;
        EXPECT_EQ(shell::cursorZeroController(c.mouse, c.keyboard, c.joystick), c.controller);
        EXPECT_EQ(log.contains("Mouse, keyboard and joystick disabled in config - forced keyboard.", 1),
                  c.error);
    }
}

namespace
{
// A game directory with two declared languages, the menu in the second.
class MenuLanguage : public LooseFilesTest
{
  protected:
    // Earlier tests of the process may have made the managers over other files.
    void SetUp() override
    {
        cleanManagers();
        LooseFilesTest::SetUp();
    }
    void TearDown() override
    {
        // The managers go before the base class takes down the files they were made over.
        cleanManagers();
        LooseFilesTest::TearDown();
    }
    static void cleanManagers()
    {
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
    }
    void declareLanguages()
    {
        // Locale numbers map to codes here, so menu_language = 1 selects "fi". The options are
        // loaded after both files are written, or the setting would be missed.
        writeWholeFile("Data/Locales/locales.txt", "Ids\n{\n0 = en\n1 = fi\n}\n");
        writeWholeFile("Config/options.txt", "Locale\n{\nmenu_language = 1\n}\n");
        game::GameOptionManager::getInstance()->load();
    }
};
} // namespace

TEST_F(MenuLanguage, StartUpGivesSystemFontsTheMenuLanguagesGroup)
{
    EXPECT_EQ(shell::menuLanguageCode(), "") << "no declarations, no group";
    declareLanguages();
    EXPECT_EQ(shell::menuLanguageCode(), "fi");

    writeWholeFile("data/fonts/menu.nqf", "name = Sans\nheight = 10\nline_height = 12\n"
                                          "fi\n{\nheight = 20\nline_height = 24\n}\n");
    // The font file was just written, so a directory listing cached earlier might not contain it.
    norquell::filesystem::DirectoryCache::getInstance().clear();
    setenv("VARN_RENDERER", "null", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    ASSERT_TRUE(engine->createWindowedRenderer(1024, 768, false)) << engine->getErrorString();
    unsetenv("VARN_RENDERER");
    shell::ShellGui parts = shell::startGui(engine, 1024, 768, 1.0f);
    IWexelFont *font = parts.gui->LoadFont("data/fonts/menu.nqf");
    ASSERT_NE(font, nullptr);
    // The group's 24 replaces the 12 given outside it. A 1024 by 768 screen with factor 1 leaves
    // that height unscaled.
    EXPECT_EQ(font->GetLineHeight(), 24) << "the menu language's group applies";
    delete font;
    shell::stopGui(parts);
    engine->release();
}

// Sizes no window can have are held before the GUI scale is computed from
// them (2147483647 · 1024 overflowed).
TEST(ShellGui, ScaleOfSizesBeyondAWindow)
{
    setenv("VARN_RENDERER", "null", 1);
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, nullptr, nullptr);
    engine->setWindowClassName("ShellGuiScale");
    engine->setWindowTitle("ShellGuiScale");
    ASSERT_TRUE(engine->createWindowedRenderer(32, 32, false)) << engine->getErrorString();
    shell::ShellGui gui = shell::startGui(engine, 2147483647, -3, 1.0f);
    // The width is held at the maximum, and on the 1024 base the scale equals the width. The
    // height of -3 is raised to the minimum and scaled by 1024 / 768.
    EXPECT_EQ(wx_get_scale_x(), shell::maxScreenSize);
    EXPECT_EQ(wx_get_scale_y(), shell::minScreenSize * 1024 / 768);
    shell::stopGui(gui);
    engine->release();
    unsetenv("VARN_RENDERER");
}
