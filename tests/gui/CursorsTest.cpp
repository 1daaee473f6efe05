// Cursors: key and stick acceleration, mouse and keys together, the wheel,
// clamping, warping the device mouse and joystick focus stepping.
#include "tests/support/GuiTestSupport.h"

#include "platform/input/KeyCodes.h"

namespace
{
// Each test drives frames through frame(), called here with a mouse position, the mouse buttons
// held and the keys held. Keys not listed in a frame count as released, so holding a key means
// passing it again.
class Cursors : public GuiCoreTest
{
  protected:
    // Cursor 1 on the arrow keys.
    void SetUp() override
    {
        GuiCoreTest::SetUp();
        wx_set_cursor_controller(1, WX_CONTROL_ARROW_KEYS);
    }
};
} // namespace

TEST_F(Cursors, HeldArrowKeysAccelerateFromTheSecondFrame)
{
    // Per frame held: the step of that frame.
    const int expectedSteps[] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    int x = wx_get_cursor_x(1, false);
    EXPECT_EQ(x, 512) << "cursors start at half the screen";
    for (size_t i = 0; i < std::size(expectedSteps); ++i)
    {
        frame(0, 0, 0, {DIK_RIGHT});
        int now = wx_get_cursor_x(1, false);
        EXPECT_EQ(now - x, expectedSteps[i]) << "frame " << i + 1;
        // Measuring from the previous frame keeps one wrong step from failing the frames after it.
        x = now;
    }
    frame(0, 0, 0, {});
    // This is the first held frame of a new run, so its step is 0 and x stays put. Had the speed
    // carried over from the run to the right, the cursor would have moved.
    frame(0, 0, 0, {DIK_LEFT});
    EXPECT_EQ(wx_get_cursor_x(1, false), x) << "a release starts again from rest";
    // The arrow key controller also supplies two button bits. The exact comparison shows that both
    // are reported in the same frame and nothing else is.
    frame(0, 0, 0, {DIK_RETURN, DIK_RSHIFT});
    EXPECT_EQ(wx_get_cursor_buttons(1), WX_CURSOR_BUTTON_1 | WX_CURSOR_BUTTON_2);
}

TEST_F(Cursors, MouseAndKeysTogetherFollowTheKeysUntilTheMouseMoves)
{
    // Controllers are bit flags, so one cursor can be given several at once.
    wx_set_cursor_controller(0, WX_CONTROL_MOUSE | WX_CONTROL_ARROW_KEYS);
    frame(100, 100);
    EXPECT_EQ(wx_get_cursor_x(0, true), 100);
    // Three held frames step by 0, 1 and 1, which takes the raw y from 100 to 102.
    for (int i = 0; i < 3; ++i)
        frame(100, 100, 0, {DIK_DOWN});
    EXPECT_EQ(wx_get_cursor_y(0, true), 102) << "the resting mouse leaves the keys' motion alone";
    EXPECT_EQ(wx_get_cursor_y(0, false), 100) << "unraw: the position of its mouse";
    // The key is still held from the loop, so this is its fourth frame, with step 1: 50 + 1 = 51.
    frame(300, 50, 0, {DIK_DOWN});
    EXPECT_EQ(wx_get_cursor_x(0, true), 300);
    EXPECT_EQ(wx_get_cursor_y(0, true), 51) << "the mouse position, then this frame's key step";
}

TEST_F(Cursors, AHeldWheelCountsInOneReadOnly)
{
    // Runs one frame with the given wheel value and tells whether cursor 0 reports wheel up. The
    // devices must be read before the GUI update, which works on that reading.
    auto wheelFrame = [&](int wheel)
    {
        input::ScriptedInput::Frame next;
        next.wheel = wheel;
        devices.setFrame(next);
        input_update();
        wx_update();
        return wx_get_cursor_buttons(0) & WX_CURSOR_WHEEL_UP;
    };
    EXPECT_TRUE(wheelFrame(120));
    // The same value in a second frame is not reported again; it takes a frame at 0 before 120
    // counts once more.
    EXPECT_FALSE(wheelFrame(120));
    EXPECT_FALSE(wheelFrame(0));
    EXPECT_TRUE(wheelFrame(120));
}

TEST_F(Cursors, PositionsAreClampedAndTheDeviceMouseIsCut)
{
    wx_set_cursor_x(0, 2000);
    EXPECT_EQ(devices.getCursorX(), 1023) << "cut to 1023 before the device mouse moves";
    EXPECT_EQ(wx_get_cursor_x(0, true), 2000);
    // Feeds the device's own position back as the next mouse reading, so the update sees 1023 and
    // the stored 2000 gives way to it.
    inputFrame(devices.getCursorX(), devices.getCursorY());
    wx_update();
    EXPECT_EQ(wx_get_cursor_x(0, true), 1023) << "bound_x - 1 after the next update";

    wx_set_cursor_x(1, -50);
    frame(10, 10);
    EXPECT_EQ(wx_get_cursor_x(1, false), 0);

    // A pending shift moves the mouse at the next read; a held read keeps it.
    wx_set_cursor_move_x(0, 40);
    // The reading of 100 plus the shift of 40 gives 140, for the cursor and the device mouse
    // alike.
    frame(100, 100);
    EXPECT_EQ(wx_get_cursor_x(0, false), 140);
    EXPECT_EQ(devices.getCursorX(), 140);
    wx_hold_mice();
    // While the mice are held, the reading of 500 must not reach the cursor.
    inputFrame(500, 500);
    wx_update();
    EXPECT_EQ(wx_get_cursor_x(0, false), 140);
    EXPECT_EQ(devices.getCursorX(), 100) << "the device mouse is put back to the pixel last read";
}

TEST_F(Cursors, FocusSteppingWalksTheEnabledButtonsOnJoystickOne)
{
    wx_set_cursor_controller(0, WX_CONTROL_JOYSTICK_1);
    wx_set_joystick_navigation(true);
    // Pushes the stick for one frame and centres it in the next, so that a call is one complete
    // step and the following push starts from rest.
    auto stick = [&](int y)
    {
        input::ScriptedInput::Frame next;
        next.joysticks[0].y = y;
        devices.setFrame(next);
        input_update();
        wx_update();
        next.joysticks[0].y = 0;
        devices.setFrame(next);
        input_update();
        wx_update();
    };
    stick(10); // down with nothing enabled
    EXPECT_EQ(wx_get_focus_index(), -1);
    EXPECT_EQ(wx_get_cursor_x(0, false), 512);

    wx_window *window = wx_create_window(0, 0, 400, 100, nullptr);
    // Focus indices count the enabled buttons from the newest: newer is 0, older is 1, and the
    // disabled one between them has no index.
    wx_button *older = wx_create_button(window, WX_IMAGE_BUTTON, 0, 0, 100, 50, true);
    wx_button *disabled = wx_create_button(window, WX_IMAGE_BUTTON, 100, 0, 100, 50, true);
    wx_button *newer = wx_create_button(window, WX_IMAGE_BUTTON, 200, 0, 100, 50, true);
    wx_disable_button(disabled);
    stick(-10); // up: from -1 to 0, the newest
    EXPECT_EQ(wx_get_focus_index(), 0);
    // A step puts the cursor on the middle of the button: 200 + 100 / 2 = 250 across and 50 / 2 =
    // 25 down.
    EXPECT_EQ(wx_get_cursor_x(0, false), 250);
    EXPECT_EQ(wx_get_cursor_y(0, false), 25);
    stick(-10);
    EXPECT_EQ(wx_get_focus_index(), 1);
    EXPECT_EQ(wx_get_cursor_x(0, false), 50) << "the disabled button is skipped";
    stick(-10);
    EXPECT_EQ(wx_get_focus_index(), 0) << "past the end wraps to the first";
    stick(10);
    EXPECT_EQ(wx_get_focus_index(), 1) << "before the first wraps to the last";

    // Placing the cursor on a button takes the focus index along, here from 1 back to 0. A
    // disabled button, tried next, leaves the index as it is.
    wx_move_cursor_to_button(0, newer);
    EXPECT_EQ(wx_get_focus_index(), 0);
    wx_move_cursor_to_button(0, disabled);
    EXPECT_EQ(wx_get_focus_index(), 0);
    // Index 5 is past the end, yet the result still gives the last valid index, 1 for two enabled
    // buttons.
    EXPECT_EQ(wx_find_enabled_button(5).last_index, 1);
    (void)older;
}

// Outside combat navigation is on for every player: a pointer still moves
// cursor 0 off the focused button, until the stick steps again.
TEST_F(Cursors, FocusSteppingLeavesThePointerFreeBetweenSteps)
{
    wx_set_cursor_controller(0, WX_CONTROL_MOUSE | WX_CONTROL_JOYSTICK_1);
    wx_set_joystick_navigation(true);
    wx_window *window = wx_create_window(0, 0, 400, 100, nullptr);
    wx_create_button(window, WX_IMAGE_BUTTON, 200, 0, 100, 50, true);
    frame(100, 300);
    frame(152, 264);
    EXPECT_EQ(wx_get_cursor_x(0, true), 152);
    EXPECT_EQ(wx_get_cursor_y(0, true), 264);
    input::ScriptedInput::Frame next;
    next.joysticks[0].y = -10;
    devices.setFrame(next);
    // Keeps the mouse on the pixel of the previous frame, so the jump checked below comes from the
    // stick and not from pointer motion.
    devices.moveCursor(152, 264);
    input_update();
    wx_update();
    EXPECT_EQ(wx_get_cursor_x(0, true), 250) << "a step puts it on the button";
    EXPECT_EQ(wx_get_cursor_y(0, true), 25);
}
