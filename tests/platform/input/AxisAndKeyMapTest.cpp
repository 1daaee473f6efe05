// The joystick axis scaling and the SDL scancode table of key codes.
#include "platform/input/InputBackend.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/sdl/KeyMapSDL.h"

#include <gtest/gtest.h>

namespace
{

TEST(AxisScale, DeadZoneAndRange)
{
    struct Case
    {
        int raw, expected;
    };
    // SDL's -32768..32767 onto -10..10 with a 10 % dead zone.
    const Case cases[] = {
        {0, 0},     {3000, 0},    {-3000, 0}, {3300, 0},    {32767, 10}, {-32768, -10},
        {18000, 5}, {-18000, -5}, {20000, 6}, {-20000, -6}, {3600, 0},   {7000, 1},
    };
    // The dead zone is given in ten-thousandths, so 1000 ends at about 3277. The rest of the
    // travel is spread over 0 to 10 and rounded to the nearest: for 20000, (20000 - 3277) / (32767
    // - 3277) x 10 is about 5.67, which gives 6. So 3600, though outside the dead zone, still
    // gives 0.
    for (const Case &c : cases)
        EXPECT_EQ(input::scaleAxis(c.raw, -32768, 32767, -10, 10, 1000), c.expected) << c.raw;
    // With a dead zone of 0 the scale is plain: 50 of 100 gives 5. Values past the end are held at
    // 10, and a range of no width must give 0 rather than lead to a division by zero.
    EXPECT_EQ(input::scaleAxis(100, -100, 100, -10, 10, 0), 10);
    EXPECT_EQ(input::scaleAxis(50, -100, 100, -10, 10, 0), 5);
    EXPECT_EQ(input::scaleAxis(500, -100, 100, -10, 10, 0), 10); // beyond the travel
    EXPECT_EQ(input::scaleAxis(5, 0, 0, -10, 10, 0), 0);         // no travel at all
}

// SDL scancodes are USB keyboard usage numbers, fixed by the USB standard.
TEST(KeyMap, KnownKeysGiveTheirKeyCodes)
{
    struct Case
    {
        int scancode, keyCode;
        const char *key;
    };
    // Digits run from 1 to 9 and then 0 in both numberings, so "0" comes last, at 39 and 11. Many
    // keys outside the main block have the code of a related key plus 128: Enter 28 and keypad
    // Enter 156, left Ctrl 29 and right Ctrl 157, keypad 7 71 and Home 199.
    const Case cases[] = {
        {41, 1, "Escape"},
        {30, 2, "1"},
        {39, 11, "0"},
        {45, 12, "-"},
        {42, 14, "Backspace"},
        {43, 15, "Tab"},
        {20, 16, "Q"},
        {47, 26, "["},
        {40, 28, "Enter"},
        {224, 29, "left Ctrl"},
        {4, 30, "A"},
        {51, 39, ";"},
        {52, 40, "'"},
        {53, 41, "`"},
        {225, 42, "left Shift"},
        {49, 43, "\\"},
        {29, 44, "Z"},
        {16, 50, "M"},
        {56, 53, "/"},
        {229, 54, "right Shift"},
        {85, 55, "keypad *"},
        {226, 56, "left Alt"},
        {44, 57, "Space"},
        {57, 58, "Caps Lock"},
        {58, 59, "F1"},
        {67, 68, "F10"},
        {83, 69, "Num Lock"},
        {71, 70, "Scroll Lock"},
        {95, 71, "keypad 7"},
        {86, 74, "keypad -"},
        {87, 78, "keypad +"},
        {98, 82, "keypad 0"},
        {99, 83, "keypad ."},
        {100, 86, "ISO <>"},
        {68, 87, "F11"},
        {69, 88, "F12"},
        {88, 156, "keypad Enter"},
        {228, 157, "right Ctrl"},
        {84, 181, "keypad /"},
        {70, 183, "Print Screen"},
        {230, 184, "right Alt"},
        {72, 197, "Pause"},
        {74, 199, "Home"},
        {82, 200, "Up"},
        {75, 201, "Page Up"},
        {80, 203, "Left"},
        {79, 205, "Right"},
        {77, 207, "End"},
        {81, 208, "Down"},
        {78, 209, "Page Down"},
        {73, 210, "Insert"},
        {76, 211, "Delete"},
        {227, 219, "left GUI"},
        {231, 220, "right GUI"},
        {101, 221, "Menu"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(input::keyCodeOfScancode(c.scancode), c.keyCode) << c.key;
        EXPECT_EQ(input::scancodeOfKeyCode(c.keyCode), c.scancode) << c.key;
    }
    // These tie the named constants to the numbers in the table above.
    EXPECT_EQ(DIK_RETURN, 28);
    EXPECT_EQ(DIK_DELETE, 211);
}

TEST(KeyMap, EveryMappedKeyRoundTrips)
{
    int mapped = 0;
    for (int scancode = 0; scancode < input::SCANCODE_LIMIT; ++scancode)
    {
        int keyCode = input::keyCodeOfScancode(scancode);
        // 0 means that no key code belongs to the scancode.
        if (keyCode == 0)
            continue;
        ++mapped;
        ASSERT_GT(keyCode, 0);
        ASSERT_LT(keyCode, 256);
        int back = input::scancodeOfKeyCode(keyCode);
        EXPECT_NE(back, 0) << scancode;
        // Two scancodes may share a key code, so the way back need not give the scancode it
        // started from, only one that leads to the same key code.
        EXPECT_EQ(input::keyCodeOfScancode(back), keyCode) << scancode;
    }
    // The same from the other side, which also covers key codes that the first loop never met.
    for (int keyCode = 0; keyCode < 256; ++keyCode)
    {
        int scancode = input::scancodeOfKeyCode(keyCode);
        if (scancode != 0)
        {
            EXPECT_EQ(input::keyCodeOfScancode(scancode), keyCode) << keyCode;
        }
    }
    // An empty table would pass both loops, so a minimum of mapped keys is demanded.
    EXPECT_GT(mapped, 120);
    // Numbers outside either table, negative or too large, must give 0 instead of an element
    // beyond its end.
    for (int outside : {-1, 512, 100000})
        EXPECT_EQ(input::keyCodeOfScancode(outside), 0);
    for (int outside : {-1, 0, 256})
        EXPECT_EQ(input::scancodeOfKeyCode(outside), 0);
}

// Every key of a PC keyboard: the USB usages from A to the menu key, and
// the eight modifiers.
TEST(KeyMap, EveryPcKeyboardKeyHasACode)
{
    // These are 98 usages in a row, and the eight modifiers below have a range of their own.
    for (int scancode = 4; scancode <= 101; ++scancode)
        EXPECT_NE(input::keyCodeOfScancode(scancode), 0) << scancode;
    for (int scancode = 224; scancode <= 231; ++scancode)
        EXPECT_NE(input::keyCodeOfScancode(scancode), 0) << scancode;
}

// Every key that key binding files give a name has a key behind it.
TEST(KeyMap, EveryNamedBindingKeyHasAnSdlKey)
{
    for (int keyCode = 1; keyCode <= 88; ++keyCode)
    {
        if (keyCode == 84 || keyCode == 85)
            continue; // no key sends these
        EXPECT_NE(input::scancodeOfKeyCode(keyCode), 0) << keyCode;
    }
    // The codes above 88 have gaps, so the named ones are listed one by one.
    for (int keyCode : {156, 157, 181, 183, 184, 199, 200, 201, 203, 205, 208, 209, 210, 211})
        EXPECT_NE(input::scancodeOfKeyCode(keyCode), 0) << keyCode;
}

} // namespace
