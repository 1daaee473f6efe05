// Which device drives cursor 0 for each choice of enabled devices.
#include "game/ShellGui.h"
#include "gui/WexelCore.h"

#include "../core/LogCapture.h"

#include <gtest/gtest.h>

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
