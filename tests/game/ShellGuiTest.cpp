// Which device drives cursor 0 for each choice of enabled devices.
#include "game/ShellGui.h"
#include "game/Shell.h"
#include "gui/WexelCore.h"
#include "platform/engine/IVrell3D.h"

#include "../core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ShellGui, CursorZeroTakesTheFirstEnabledDevice)
{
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
    EXPECT_EQ(wx_get_scale_x(), shell::maxScreenSize);
    EXPECT_EQ(wx_get_scale_y(), shell::minScreenSize * 1024 / 768);
    shell::stopGui(gui);
    engine->release();
    unsetenv("VARN_RENDERER");
}
