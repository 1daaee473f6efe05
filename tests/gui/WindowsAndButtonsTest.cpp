// Windows and buttons of the GUI core: placement on the virtual screen, the
// window list, button clamping and what deletion leaves behind.
#include "tests/support/GuiTestSupport.h"
#include "tests/support/CaseName.h"

namespace
{
// One row per window placement. Only the position has expected values, because the size must come
// out as it went in.
struct PlacementCase
{
    const char *name;
    int mode; // off-screen mode; -1: creation
    int16_t x, y, width, height;
    int16_t expectX, expectY;
};
// GoogleTest finds this overload through the namespace of the argument, so it has to stay in the
// same namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlacementCase &c, std::ostream *out)
{
    *out << caseName(c.name);
}

// The screen is 1024 x 768. An overhanging window is pulled back to 1024 - 100 = 924, and one that
// is too wide lines up with the right edge, 1024 - 1200 = -176. Mode 1 keeps one unit visible: -99
// on the left, 1023 and 767 at the far edges.
const PlacementCase placementCases[] = {
    {"created overhanging the right edge", -1, 1000, 10, 100, 50, 924, 10},
    {"created at negative coordinates", -1, -20, -5, 100, 50, 0, 0},
    {"created wider than the screen", -1, 10, 10, 1200, 50, -176, 10},
    {"moved in mode 0 past the bottom", 0, 10, 760, 100, 50, 10, 718},
    {"moved in mode 0 to negative x", 0, -3, 20, 100, 50, 0, 20},
    {"moved in mode 1 far left", 1, -500, 20, 100, 50, -99, 20},
    {"moved in mode 1 far right and down", 1, 2000, 900, 100, 50, 1023, 767},
    {"moved in mode 2 anywhere", 2, -500, 900, 100, 50, -500, 900},
};

class WindowPlacement : public GuiCoreTest, public ::testing::WithParamInterface<PlacementCase>
{
};
} // namespace

TEST_P(WindowPlacement, LandsWhereTheModeAllows)
{
    const PlacementCase &c = GetParam();
    wx_window *window;
    if (c.mode < 0)
        window = wx_create_window(c.x, c.y, c.width, c.height, nullptr);
    else
    {
        // Creation clamps by itself, so the window is made at 0, 0 and then moved. The mode must
        // be set before the move, which is what it governs.
        window = wx_create_window(0, 0, c.width, c.height, nullptr);
        window->off_screen_mode = static_cast<uint8_t>(c.mode);
        wx_move_window(window, c.x, c.y);
    }
    EXPECT_EQ(window->x, c.expectX) << c.name;
    EXPECT_EQ(window->y, c.expectY) << c.name;
    EXPECT_EQ(window->width, c.width) << "sizes are never clamped";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacement, ::testing::ValuesIn(placementCases));

TEST_F(GuiCoreTest, ResizeInModeZeroPullsTheWindowBackOnScreen)
{
    // The window just fits at first, ending at 1000 and 760. At 200 x 100 it would overhang, so it
    // moves to 1024 - 200 = 824 and 768 - 100 = 668.
    wx_window *window = wx_create_window(900, 700, 100, 60, nullptr);
    wx_resize_window(window, 200, 100);
    EXPECT_EQ(window->x, 824);
    EXPECT_EQ(window->y, 668);
    window->off_screen_mode = 2;
    wx_resize_window(window, 400, 400);
    EXPECT_EQ(window->x, 824) << "other modes only resize";
}

TEST_F(GuiCoreTest, WindowListKeepsTopAndBottomThroughRaiseAndDelete)
{
    // The error window exists before the test creates any window, hidden and at the bottom of the
    // list. Each new window goes on top, which gives second, first, error.
    wx_window *error = wx_get_error_window();
    ASSERT_NE(error, nullptr);
    EXPECT_FALSE(error->visible);
    EXPECT_EQ(error->width, 1024 - 14);
    wx_window *first = wx_create_window(0, 0, 10, 10, nullptr);
    wx_window *second = wx_create_window(0, 0, 10, 10, nullptr);
    EXPECT_EQ(wx_get_window_top(), second);
    EXPECT_EQ(wx_get_window_bottom(), error);
    // The order becomes error, second, first. The bottom pointer has to move to the first window,
    // or it would point at the top one.
    wx_raise_window(error);
    EXPECT_EQ(wx_get_window_top(), error);
    EXPECT_EQ(wx_get_window_bottom(), first) << "raising the bottom window makes the next one the bottom";
    wx_delete_window(first);
    EXPECT_EQ(wx_get_window_bottom(), second);
    // The deleted window was the last in the list, so its neighbour must now end the list and not
    // point to freed memory.
    EXPECT_EQ(second->next, nullptr);
}

namespace
{
// Unlike windows, clamped buttons may also lose size, so the expected size is listed too. In a
// window 200 x 100, a width of 300 is cut to 200 and logged; a button that fits but overhangs is
// just moved, to 200 - 100 = 100 and 100 - 20 = 80, without a log line.
struct ButtonCase
{
    const char *name;
    bool clamp;
    int16_t x, y, width, height;
    int16_t expectX, expectY, expectWidth, expectHeight;
    bool logged;
};
void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << caseName(c.name);
}

// In a window 200 x 100.
const ButtonCase buttonCases[] = {
    {"too wide with clamping", true, 50, 10, 300, 20, 0, 10, 200, 20, true},
    {"overhanging with clamping", true, 150, 90, 100, 20, 100, 80, 100, 20, false},
    {"negative with clamping", true, -10, -4, 50, 20, 0, 0, 50, 20, false},
    {"outside without clamping", false, 500, -40, 300, 20, 500, -40, 300, 20, false},
};

class ButtonPlacement : public GuiCoreTest, public ::testing::WithParamInterface<ButtonCase>
{
};
} // namespace

TEST_P(ButtonPlacement, KeepsInsideItsWindowOnlyWhenClamped)
{
    const ButtonCase &c = GetParam();
    // The window stands at 100, 100 while the expected positions run from the window's corner, so
    // a mix-up with screen coordinates would show.
    wx_window *window = wx_create_window(100, 100, 200, 100, nullptr);
    wx_button *button = wx_create_button(window, WX_IMAGE_BUTTON, c.x, c.y, c.width, c.height, c.clamp);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->x, c.expectX) << c.name;
    EXPECT_EQ(button->y, c.expectY) << c.name;
    EXPECT_EQ(button->width, c.expectWidth) << c.name;
    EXPECT_EQ(button->height, c.expectHeight) << c.name;
    EXPECT_EQ(log.contains("wx_create_button - Button does not fit window."), c.logged) << c.name;
    // The error window starts hidden, so its visibility tells whether this creation reported an
    // error.
    EXPECT_EQ(wx_get_error_window()->visible != 0, c.logged) << "a core error shows the error window";
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonPlacement, ::testing::ValuesIn(buttonCases));

TEST_F(GuiCoreTest, ClampedButtonsStayInsideThroughMovesAndResizes)
{
    wx_window *window = wx_create_window(0, 0, 200, 100, nullptr);
    wx_button *button = wx_create_button(window, WX_IMAGE_BUTTON, 10, 10, 50, 20, true);
    // The move aims at 310 and -20; the clamp gives 200 - 50 = 150 and 0.
    wx_move_button_by(button, 300, -30);
    EXPECT_EQ(button->x, 150);
    EXPECT_EQ(button->y, 0);
    // The width is cut to the window's 200, which leaves 0 as the one x that fits, so the resize
    // also moves the button from 150.
    wx_resize_button(button, 400, 30);
    EXPECT_EQ(button->width, 200);
    EXPECT_EQ(button->x, 0);
    EXPECT_EQ(wx_create_button(nullptr, WX_IMAGE_BUTTON, 0, 0, 1, 1, true), nullptr);
    EXPECT_TRUE(log.contains("wx_create_button - No parent window."));
}

TEST_F(GuiCoreTest, NewestButtonIsFirstInItsWindow)
{
    wx_window *window = wx_create_window(0, 0, 200, 100, nullptr);
    wx_button *older = wx_create_button(window, WX_IMAGE_BUTTON, 0, 0, 10, 10, true);
    wx_button *newer = wx_create_button(window, WX_IMAGE_BUTTON, 0, 0, 10, 10, true);
    EXPECT_EQ(window->first_button, newer);
    EXPECT_EQ(newer->next, older);
    // Transparency is a percentage and alpha its opposite. 150 is held at the limit, giving 0 and
    // not -0.5, while 25 on the window gives 0.75.
    wx_set_button_transparency(newer, 150);
    EXPECT_EQ(newer->alpha, 0.0f);
    wx_set_window_transparency(window, 25);
    EXPECT_FLOAT_EQ(window->alpha, 0.75f);
    wx_set_button_text(newer, "text", 1, 2, 3, 4);
    // A null text is accepted and clears the earlier one.
    wx_set_button_text(newer, nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(newer->text.empty());
}

// The line is the toolkit's own; every entry now refuses with it.
TEST_F(GuiCoreTest, CursorNumbersOutsideTheRangeAreRefusedWithALogLine)
{
    // The numbers lie on both sides of the range, just past it and far past it. The setters do
    // nothing but log, and the two getters return 0.
    wx_set_cursor_controller(8, WX_CONTROL_MOUSE);
    wx_set_cursor_x(-1, 5);
    wx_set_cursor_keys(100, 1, 2, 3, 4, 5, 6);
    wx_set_cursor_image(9, nullptr);
    wx_find_target(8);
    EXPECT_EQ(wx_get_cursor_controller(8), 0u);
    EXPECT_EQ(wx_get_cursor_x(-3, true), 0);
    const std::vector<std::string> expected = {
        "wx_set_cursor_controller - Cursor number out of bounds.",
        "wx_set_cursor_x - Cursor number out of bounds.",
        "wx_set_cursor_keys - Cursor number out of bounds.",
        "wx_set_cursor_image - Cursor number out of bounds.",
        "wx_find_target - Cursor number out of bounds.",
        "wx_get_cursor_controller - Cursor number out of bounds.",
        "wx_get_cursor_x - Cursor number out of bounds.",
    };
    // The whole log is compared, so each call must write exactly one line, in the order of the
    // calls.
    EXPECT_EQ(log.lines(), expected);
}
