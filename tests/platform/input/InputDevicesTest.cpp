// The input devices module on the scripted device layer: the code table,
// its previous state, focus, cursor confinement and device failures.
#include "platform/input/InputDevices.h"

#include "platform/input/KeyCodes.h"
#include "platform/input/scripted/ScriptedInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using input::Device;
using input::JoystickReading;
using input::Rect;
using input::ScriptedInput;

namespace
{

// The log hook takes a plain function, which cannot reach the fixture, so the lines are kept
// outside it and cleared before each test.
std::vector<std::string> logLines;

void collectLog(int level, const char *message)
{
    // The level comes first, so a test compares it with the text: 1 for a failed creation, 4 for a
    // device that is not available.
    logLines.push_back(std::to_string(level) + " " + message);
}

constexpr int ALL_DEVICES = INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE | INPUT_INIT_JOYSTICKS;

class InputDevicesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        logLines.clear();
        input_set_log_function(collectLog);
        // The scripted layer must be in place before a test calls input_init, which opens its
        // devices through it.
        input_use_backend(&devices);
        devices.setWindowRect({0, 0, 800, 600});
        devices.setScreenSize(800, 600);
    }
    void TearDown() override
    {
        // The shutdown comes first, while the scripted devices are still the backend and can be
        // released. Only then are the pointers to them and to the log function taken back.
        input_shutdown();
        input_use_backend(nullptr);
        input_set_log_function(nullptr);
    }

    void frameWithJoystick(int joystick, const JoystickReading &reading)
    {
        // The frame starts empty and replaces the former one, so keys, mouse and the other
        // joysticks are at rest.
        ScriptedInput::Frame frame;
        frame.joysticks[joystick] = reading;
        devices.setFrame(frame);
    }

    // The codes 256..381 that are down, for whole-table comparisons.
    static std::vector<int> downDeviceCodes()
    {
        std::vector<int> down;
        // Keyboard codes are left out, as tests check those by name. The list comes out in rising
        // order, so expected lists must be sorted too.
        for (int code = INPUT_KEY_COUNT; code < INPUT_CODE_COUNT; ++code)
        {
            if (input_is_key_down(code))
                down.push_back(code);
        }
        return down;
    }

    ScriptedInput devices;
};

TEST_F(InputDevicesTest, KeyHeldOverTwoUpdatesIsPressedOnlyOnce)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame frame;
    frame.keys = {DIK_A, DIK_UP};
    devices.setFrame(frame);
    input_update();
    EXPECT_TRUE(input_is_key_down(DIK_A));
    EXPECT_TRUE(input_was_key_pressed(DIK_A));
    // DIK_UP is read here by its number, 200, which pins the value that stored key bindings rely
    // on.
    EXPECT_TRUE(input_is_key_down(200));
    EXPECT_FALSE(input_is_key_down(DIK_B));
    // The frame is unchanged, so the key is now down in both the present and the previous state.
    // Pressed means down now and up at the update before.
    input_update();
    EXPECT_TRUE(input_is_key_down(DIK_A));
    EXPECT_FALSE(input_was_key_pressed(DIK_A));
    // An empty frame has nothing held, no movement and the focus on the window.
    devices.setFrame({});
    input_update();
    EXPECT_FALSE(input_is_key_down(DIK_A));
    EXPECT_FALSE(input_was_key_pressed(DIK_A));
}

TEST_F(InputDevicesTest, CodesOutsideTheTableReadAsUp)
{
    ASSERT_EQ(input_init(nullptr, ALL_DEVICES), 1);
    // These include the nearest codes outside the table at both ends, -1 and INPUT_CODE_COUNT;
    // neither may be used as an index.
    for (int code : {-1, -1000, INPUT_CODE_COUNT, 100000})
    {
        EXPECT_FALSE(input_is_key_down(code)) << code;
        EXPECT_FALSE(input_was_key_pressed(code)) << code;
    }
}

// Each joystick's codes, as key binding files store them.
struct JoystickCodeCase
{
    int joystick;
    int up, left, button1, button16, rotUp, rudderRight;
};

TEST_F(InputDevicesTest, JoysticksSetTheirOwnCodeBlocks)
{
    // The blocks are not evenly spaced. Directions and 16 buttons take 20 codes per joystick, from
    // 270, 290, 342 and 362, and the rotation and rudder codes lie between them from 310 to 341.
    // No single step leads from one joystick's codes to the next.
    const JoystickCodeCase cases[] = {
        {0, 270, 272, 274, 289, 310, 317},
        {1, 290, 292, 294, 309, 318, 325},
        {2, 342, 344, 346, 361, 326, 333},
        {3, 362, 364, 366, 381, 334, 341},
    };
    devices.setControllerCount(4);
    ASSERT_EQ(input_init(nullptr, ALL_DEVICES), 1);
    for (const JoystickCodeCase &c : cases)
    {
        SCOPED_TRACE(c.joystick);
        JoystickReading reading;
        // Four axes are pushed beyond the threshold, y up, x left, ry up and rz right, and each
        // must set one code only.
        reading.y = -8;
        reading.x = -8;
        reading.ry = -8;
        reading.rz = 8;
        reading.buttons[0] = 0x80;
        reading.buttons[15] = 0x80;
        reading.buttons[16] = 0x80; // beyond the 16 that have codes
        frameWithJoystick(c.joystick, reading);
        input_update();
        std::vector<int> expected{c.up, c.left, c.button1, c.button16, c.rotUp, c.rudderRight};
        // The codes do not rise in the order of the fields: for the third joystick button 16 is
        // 361 but rotation up is 326.
        std::sort(expected.begin(), expected.end());
        // Comparing the whole list also proves that the codes of the joystick from the round
        // before were cleared.
        EXPECT_EQ(downDeviceCodes(), expected);
        int x = 0, y = 0, rx = 0, ry = 0, z = 0, rz = 0;
        input_get_joystick_axes(c.joystick, &x, &y, &rx, &ry, &z, &rz);
        // The axes come back as they were read; the threshold concerns the codes only.
        EXPECT_EQ((std::vector<int>{x, y, rx, ry, z, rz}), (std::vector<int>{-8, -8, 0, -8, 0, 8}));
    }
}

TEST_F(InputDevicesTest, AxisCountsAsPushedOnlyBeyondFive)
{
    struct Case
    {
        int value;
        std::vector<int> down; // of joystick 1's X, Rx, Z codes
    };
    // Exactly 5 is not enough and 6 is, in either direction. Each axis has two neighbouring codes,
    // the lower for negative values: -6 on X sets 272, 6 sets 273.
    const Case cases[] = {
        {5, {}}, {-5, {}}, {6, {273, 313, 315}}, {-6, {272, 312, 314}}, {10, {273, 313, 315}}, {0, {}},
    };
    devices.setControllerCount(1);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_JOYSTICK_1), 1);
    for (const Case &c : cases)
    {
        JoystickReading reading;
        reading.x = reading.rx = reading.z = c.value;
        frameWithJoystick(0, reading);
        input_update();
        EXPECT_EQ(downDeviceCodes(), c.down) << c.value;
    }
}

TEST_F(InputDevicesTest, JoysticksGetTheirRangeAndDeadZone)
{
    devices.setControllerCount(2);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_JOYSTICK_1 | INPUT_INIT_JOYSTICK_2), 1);
    for (Device device : {Device::Joystick1, Device::Joystick2})
    {
        // Range and dead zone are set on the device itself, so the values read from it are already
        // within -10 to 10. The 1000 is in ten-thousandths, or 10 %.
        EXPECT_TRUE(devices.isAcquired(device));
        EXPECT_EQ(devices.getAxisMinimum(device), -10);
        EXPECT_EQ(devices.getAxisMaximum(device), 10);
        EXPECT_EQ(devices.getDeadZone(device), 1000);
    }
}

TEST_F(InputDevicesTest, RequestedJoystickWithoutControllerStaysDisabled)
{
    devices.setControllerCount(0);
    // A joystick that is not there does not make the start fail; it is logged and left closed.
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_JOYSTICK_1), 1);
    JoystickReading reading;
    reading.x = 9;
    reading.buttons[0] = 0x80;
    frameWithJoystick(0, reading);
    input_update();
    EXPECT_FALSE(devices.isOpen(Device::Joystick1));
    EXPECT_EQ(devices.getReadCount(Device::Joystick1), 0);
    EXPECT_EQ(logLines, (std::vector<std::string>{"4 Input device not available: joystick 1"}));
    // Starting from -1 proves that zeros are really written for a joystick that is disabled, while
    // a number outside 0 to 3 leaves the variables alone.
    int x = -1, y = -1, rx = -1, ry = -1, z = -1, rz = -1;
    input_get_joystick_axes(0, &x, &y, &rx, &ry, &z, &rz);
    EXPECT_EQ((std::vector<int>{x, y, rx, ry, z, rz}), (std::vector<int>(6, 0)));
    EXPECT_TRUE(downDeviceCodes().empty());
}

TEST_F(InputDevicesTest, JoystickNumbersOutsideZeroToThreeWriteNothing)
{
    devices.setControllerCount(4);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_JOYSTICKS), 1);
    JoystickReading reading;
    reading.x = 7;
    frameWithJoystick(3, reading);
    input_update();
    for (int joystick : {4, 5, -1})
    {
        int x = 99, y = 99;
        // Null is allowed for each value the caller does not want.
        input_get_joystick_axes(joystick, &x, &y, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(x, 99) << joystick;
        EXPECT_EQ(y, 99) << joystick;
    }
    // 3 is the last valid number, so its value must still arrive.
    int x = 0;
    input_get_joystick_axes(3, &x, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(x, 7);
}

TEST_F(InputDevicesTest, MouseMovementWheelAndButtonsBecomeCodes)
{
    struct Case
    {
        int dx, dy, wheel;
        unsigned int buttons;
        std::vector<int> down;
    };
    // Movement and wheel use 256 to 261, and for the wheel only the sign matters, not the
    // distance. Button bit n gives 262 + n, so bits 0, 2 and 7 set 262, 264 and 269. The last row
    // shows that everything is cleared when the mouse rests.
    const Case cases[] = {
        {0, -3, 0, 0, {256}},
        {0, 4, 0, 0, {257}},
        {-2, 0, 0, 0, {258}},
        {5, 0, 0, 0, {259}},
        {0, 0, -120, 0, {260}},
        {0, 0, 240, 0, {261}},
        {0, 0, 0, 1u | 4u | 128u, {262, 264, 269}},
        {-1, 1, 0, 2u, {257, 258, 263}},
        {0, 0, 0, 0, {}},
    };
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    for (const Case &c : cases)
    {
        ScriptedInput::Frame frame;
        frame.dx = c.dx;
        frame.dy = c.dy;
        frame.wheel = c.wheel;
        frame.mouseButtons = c.buttons;
        devices.setFrame(frame);
        EXPECT_EQ(input_update(), INPUT_OK);
        EXPECT_EQ(downDeviceCodes(), c.down) << c.dx << " " << c.dy << " " << c.wheel;
        int dx = 0, dy = 0;
        input_get_mouse_state(nullptr, nullptr, &dx, &dy, 0);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
}

TEST_F(InputDevicesTest, WithoutFocusButtonsAndMovementReadZeroButDirectionsFollow)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    // This update runs with the focus and stores 100, 200, the position that must still be
    // reported after the focus is gone.
    devices.moveCursor(100, 200);
    input_update();
    ScriptedInput::Frame frame;
    frame.focus = false;
    frame.dx = 6;
    frame.dy = -2;
    frame.wheel = 120;
    frame.mouseButtons = 0xff;
    devices.setFrame(frame);
    devices.moveCursor(300, 300);
    input_update();
    // The direction codes still follow the movement: dy -2 sets 256, dx 6 sets 259 and the wheel
    // 261. None of the eight held buttons appears.
    EXPECT_EQ(downDeviceCodes(), (std::vector<int>{256, 259, 261}));
    // dx and dy start at 1, so the zeros must have been written by the call.
    int x = 0, y = 0, dx = 1, dy = 1;
    input_get_mouse_state(&x, &y, &dx, &dy, 0);
    EXPECT_EQ((std::vector<int>{x, y, dx, dy}), (std::vector<int>{100, 200, 0, 0}));
}

TEST_F(InputDevicesTest, MouseStateIsTheSameForEveryMouseIndex)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame frame;
    frame.dx = 3;
    frame.dy = 4;
    devices.setFrame(frame);
    devices.moveCursor(50, 60);
    input_update();
    // The index is not used to choose a mouse, so negative and very large ones give the same
    // answer.
    for (int mouse : {0, 1, 6, -2, -1, 1000})
    {
        int x = 0, y = 0, dx = 0, dy = 0;
        input_get_mouse_state(&x, &y, &dx, &dy, mouse);
        EXPECT_EQ((std::vector<int>{x, y, dx, dy}), (std::vector<int>{50, 60, 3, 4})) << mouse;
    }
    EXPECT_EQ(input_get_mouse_count(), 1);
    EXPECT_FALSE(input_is_raw_input_active());
    EXPECT_FALSE(input_has_mouse_list());
    EXPECT_EQ(input_get_combined_mouse_index(), 0);
}

TEST_F(InputDevicesTest, OpeningTheMouseConfinesAndHidesTheCursor)
{
    // The window reaches beyond the screen on the left, right and bottom, so all three edges have
    // to be cut.
    devices.setWindowRect({-8, 10, 1300, 1100});
    devices.setScreenSize(1280, 1024);
    devices.moveCursor(5, 5);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    ASSERT_NE(devices.getClip(), nullptr);
    const Rect clip = *devices.getClip();
    // Left goes from -8 to 0, right from 1300 to 1279 and bottom from 1100 to 1023, the last
    // pixels of the screen. Top lies inside and stays 10.
    EXPECT_EQ((std::vector<int>{clip.left, clip.top, clip.right, clip.bottom}),
              (std::vector<int>{0, 10, 1279, 1023}));
    // The cursor is put in the middle of the confined area: (0 + 1279) / 2 is 639 and (10 + 1023)
    // / 2 is 516, both rounded down.
    EXPECT_EQ(devices.getCursorX(), 639);
    EXPECT_EQ(devices.getCursorY(), 516);
    // The count works like that of ShowCursor in Windows: below 0 the cursor is hidden, so the
    // shutdown must bring it back to 0 or more.
    EXPECT_EQ(devices.getCursorDisplayCount(), -1);

    input_shutdown();
    EXPECT_EQ(devices.getClip(), nullptr);
    EXPECT_GE(devices.getCursorDisplayCount(), 0);
    EXPECT_FALSE(devices.isOpen(Device::Mouse));
    EXPECT_FALSE(devices.isCreated());
}

TEST_F(InputDevicesTest, MouseLimitsApplyAtOnceAndFocusChangesReapplyThem)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame unfocused;
    unfocused.focus = false;
    devices.setFrame(unfocused);
    input_update();
    // Losing the focus sets the cursor free for other windows.
    EXPECT_EQ(devices.getClip(), nullptr);

    // Limits land on the confinement even while the window lacks focus.
    input_set_mouse_limits(640, 480, -2);
    ASSERT_NE(devices.getClip(), nullptr);
    EXPECT_EQ(devices.getClip()->right, 640);
    EXPECT_EQ(devices.getClip()->bottom, 480);

    input_update(); // still unfocused: no change, nothing touched
    // An update acts on the confinement only when the focus changes, so the limits set in the
    // meantime survive it.
    EXPECT_NE(devices.getClip(), nullptr);
    devices.setFrame({});
    input_update();
    ASSERT_NE(devices.getClip(), nullptr);
    // Regaining the focus brings back the limits that were set, 640 wide, and not the window's
    // 800.
    EXPECT_EQ(devices.getClip()->right, 640);
    devices.setFrame(unfocused);
    input_update();
    EXPECT_EQ(devices.getClip(), nullptr);
    devices.setFrame({});
    input_update();
    ASSERT_NE(devices.getClip(), nullptr);
    EXPECT_EQ(devices.getClip()->bottom, 480);
}

TEST_F(InputDevicesTest, SettingTheMousePositionMovesTheSystemCursorOnlyWithFocus)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame frame;
    frame.dx = 9;
    frame.dy = 9;
    devices.setFrame(frame);
    input_update();
    // Setting a position also clears the movement of the last update, so the 9, 9 above must not
    // be reported along with it.
    input_set_mouse_position(320, 240, -2);
    int x = 0, y = 0, dx = 1, dy = 1;
    input_get_mouse_state(&x, &y, &dx, &dy, -2);
    EXPECT_EQ((std::vector<int>{x, y, dx, dy}), (std::vector<int>{320, 240, 0, 0}));
    EXPECT_EQ(devices.getCursorX(), 320);
    EXPECT_EQ(devices.getCursorY(), 240);

    frame.focus = false;
    devices.setFrame(frame);
    input_update();
    input_set_mouse_position(10, 20, 0);
    input_get_mouse_state(&x, &y, nullptr, nullptr, 0);
    // Without the focus the module still takes over the new position for its callers, but the
    // system cursor stays at 320, where another window may be using it.
    EXPECT_EQ((std::vector<int>{x, y}), (std::vector<int>{10, 20}));
    EXPECT_EQ(devices.getCursorX(), 320);
}

TEST_F(InputDevicesTest, FailedCreationShowsTheBoxAndLeavesEverythingReleased)
{
    devices.setCreateFails(true);
    EXPECT_EQ(input_init(nullptr, ALL_DEVICES), 0);
    // The player sees one box and the log gets one line, so a failed start is reported once in
    // each place.
    EXPECT_EQ(devices.getMessages(), (std::vector<std::string>{"Rodu3 ERROR: Failed to create DirectInput"}));
    EXPECT_EQ(logLines, (std::vector<std::string>{"1 Failed to create DirectInput"}));
    EXPECT_FALSE(devices.isOpen(Device::Keyboard));
    // After a failed start the program may go on calling the module: an update reports success and
    // the setters do nothing.
    EXPECT_EQ(input_update(), INPUT_OK);
    input_set_acquired(true);
    input_set_mouse_limits(100, 100, 0);
    input_set_mouse_position(5, 5, 0);
    // No mouse is open, so the limits set above must not confine the cursor.
    EXPECT_EQ(devices.getClip(), nullptr);
    // The -1 values must be overwritten with 0, so callers never see values left from before.
    int dx = -1, dy = -1, jx = -1;
    input_get_mouse_state(nullptr, nullptr, &dx, &dy, 0);
    input_get_joystick_axes(0, &jx, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<int>{dx, dy, jx}), (std::vector<int>{0, 0, 0}));
    for (int code = 0; code < INPUT_CODE_COUNT; ++code)
        ASSERT_FALSE(input_is_key_down(code));
}

TEST_F(InputDevicesTest, DeviceThatCannotOpenIsNeverRead)
{
    devices.setOpenFails(Device::Keyboard, true);
    // The start succeeds although the keyboard cannot be opened; that device is only left out.
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE), 1);
    ScriptedInput::Frame frame;
    frame.keys = {DIK_SPACE};
    frame.dx = 1;
    devices.setFrame(frame);
    input_update();
    EXPECT_EQ(devices.getReadCount(Device::Keyboard), 0);
    EXPECT_EQ(logLines, (std::vector<std::string>{"4 Input device not available: keyboard"}));
    EXPECT_FALSE(input_is_key_down(DIK_SPACE));
    // The mouse is still read, so a missing keyboard does not end the update.
    EXPECT_TRUE(input_is_key_down(INPUT_MOUSE_RIGHT));
}

TEST_F(InputDevicesTest, LostDevicesAreReacquiredOnTheNextRead)
{
    devices.setControllerCount(1);
    ASSERT_EQ(input_init(nullptr, ALL_DEVICES), 1);
    ScriptedInput::Frame frame;
    frame.keys = {DIK_W};
    frame.dx = 2;
    frame.joysticks[0].buttons[1] = 0x80;
    devices.setFrame(frame);
    // Each device's first read fails, drops acquisition and is read again.
    for (Device device : {Device::Keyboard, Device::Mouse, Device::Joystick1})
        devices.failReads(device, 1);
    EXPECT_EQ(input_update(), INPUT_OK);
    EXPECT_TRUE(input_is_key_down(DIK_W));
    EXPECT_TRUE(input_is_key_down(INPUT_MOUSE_RIGHT));
    // 275 is the second button of the first joystick, one after 274.
    EXPECT_TRUE(input_is_key_down(275));
    for (Device device : {Device::Keyboard, Device::Mouse, Device::Joystick1})
    {
        // One read failed and one followed the new acquisition, both within the same update, so no
        // input is lost for a frame.
        EXPECT_EQ(devices.getReadCount(device), 2);
        EXPECT_TRUE(devices.isAcquired(device));
    }
}

TEST_F(InputDevicesTest, UnreadableKeyboardKeepsItsCodes)
{
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD), 1);
    ScriptedInput::Frame frame;
    frame.keys = {DIK_ESCAPE};
    devices.setFrame(frame);
    input_update();
    devices.setFrame({});
    devices.failReads(Device::Keyboard, 2); // fails again after re-acquiring
    input_update();
    // The empty frame could not be read, so the table keeps the key down. It was also down at the
    // update before, so it does not count as pressed again.
    EXPECT_TRUE(input_is_key_down(DIK_ESCAPE));
    EXPECT_FALSE(input_was_key_pressed(DIK_ESCAPE));
    devices.setAcquireFails(Device::Keyboard, true); // still unacquired
    // The device is not acquired and refuses to be, so this update cannot read it either and the
    // old state stays.
    input_update();
    EXPECT_TRUE(input_is_key_down(DIK_ESCAPE));
    devices.setAcquireFails(Device::Keyboard, false);
    input_update();
    // The first successful read takes in the empty frame and lets the key go at last.
    EXPECT_FALSE(input_is_key_down(DIK_ESCAPE));
}

TEST_F(InputDevicesTest, UnreadableMouseEndsTheUpdateBeforeMouseAndJoysticks)
{
    devices.setControllerCount(1);
    ASSERT_EQ(input_init(nullptr, ALL_DEVICES), 1);
    ScriptedInput::Frame frame;
    frame.dx = -4;
    frame.mouseButtons = 1;
    frame.joysticks[0].x = 8;
    devices.setFrame(frame);
    devices.moveCursor(30, 40);
    // This good update sets the state that must survive the failure: 258 for moving left, 262 for
    // the first button and 273 for the joystick to the right.
    input_update();

    ScriptedInput::Frame next;
    next.keys = {DIK_Q};
    next.joysticks[0].x = -8;
    devices.setFrame(next);
    devices.moveCursor(70, 80);
    // The read fails and the new acquisition is refused, which gives INPUT_ERROR_FAILED.
    devices.setAcquireFails(Device::Mouse, true);
    devices.failReads(Device::Mouse, 1);
    EXPECT_EQ(input_update(), INPUT_ERROR_FAILED);
    EXPECT_TRUE(input_is_key_down(DIK_Q)); // read before the mouse
    // Mouse and joystick keep their old codes. Had the joystick been read, its -8 would have set
    // 272 instead of 273.
    EXPECT_EQ(downDeviceCodes(), (std::vector<int>{258, 262, 273}));
    int x = 0, y = 0, dx = 0, jx = 0;
    input_get_mouse_state(&x, &y, &dx, nullptr, 0);
    input_get_joystick_axes(0, &jx, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<int>{x, y, dx, jx}), (std::vector<int>{30, 40, -4, 8}));
    // The one read is from the good update: devices are read in the order keyboard, mouse,
    // joysticks, and the mouse ended this one early.
    EXPECT_EQ(devices.getReadCount(Device::Joystick1), 1);

    // A second read that fails after a good re-acquire gives its own code.
    devices.setAcquireFails(Device::Mouse, false);
    devices.failReads(Device::Mouse, 2);
    EXPECT_EQ(input_update(), INPUT_ERROR_INPUT_LOST);
}

TEST_F(InputDevicesTest, UnreadableJoystickKeepsItsValuesWhileOthersAreRead)
{
    devices.setControllerCount(2);
    ASSERT_EQ(input_init(nullptr, INPUT_INIT_JOYSTICK_1 | INPUT_INIT_JOYSTICK_2), 1);
    ScriptedInput::Frame frame;
    frame.joysticks[0].y = 7;
    frame.joysticks[1].y = 7;
    devices.setFrame(frame);
    input_update();
    frame.joysticks[0].y = -7;
    frame.joysticks[1].y = -7;
    devices.setFrame(frame);
    // Device::Joystick1 is the joystick with number 0 in the axis calls, so the failure concerns
    // the first of the two.
    devices.setAcquireFails(Device::Joystick1, true);
    devices.failReads(Device::Joystick1, 1);
    input_update();
    // The first joystick keeps 271, down, from its old value of 7. The second was read and went
    // from 291 to 290, up. Unlike the mouse, a failing joystick does not end the update.
    EXPECT_EQ(downDeviceCodes(), (std::vector<int>{271, 290}));
    int y1 = 0, y2 = 0;
    input_get_joystick_axes(0, nullptr, &y1, nullptr, nullptr, nullptr, nullptr);
    input_get_joystick_axes(1, nullptr, &y2, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(y1, 7);
    EXPECT_EQ(y2, -7);
}

TEST_F(InputDevicesTest, AcquiringFollowsTheFlagAndShutdownReleasesEverything)
{
    devices.setControllerCount(4);
    ASSERT_EQ(input_init(nullptr, ALL_DEVICES), 1);
    const Device all[] = {Device::Keyboard,  Device::Mouse,     Device::Joystick1,
                          Device::Joystick2, Device::Joystick3, Device::Joystick4};
    for (Device device : all)
        EXPECT_TRUE(devices.isAcquired(device));
    // Giving up the acquisition does not close the devices, so they can be acquired again without
    // a new start.
    input_set_acquired(false);
    for (Device device : all)
        EXPECT_FALSE(devices.isAcquired(device));
    input_set_acquired(true);
    for (Device device : all)
        EXPECT_TRUE(devices.isAcquired(device));
    // A key and a button are held right up to the shutdown, to show that the shutdown clears the
    // code table itself; no update follows that could do it.
    ScriptedInput::Frame held;
    held.keys = {DIK_ESCAPE};
    held.mouseButtons = 1;
    devices.setFrame(held);
    input_update();
    ASSERT_TRUE(input_is_key_down(DIK_ESCAPE));
    input_shutdown();
    for (Device device : all)
        EXPECT_FALSE(devices.isOpen(device));
    EXPECT_FALSE(input_is_key_down(DIK_ESCAPE)) << "a key held at the shutdown stays down";
    EXPECT_FALSE(input_is_key_down(INPUT_MOUSE_BUTTON_1));
    // A second shutdown and a fresh start work.
    input_shutdown();
    EXPECT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD), 1);
    EXPECT_TRUE(devices.isOpen(Device::Keyboard));
    // Only the devices asked for this time are opened; the mouse of the earlier start does not
    // come back.
    EXPECT_FALSE(devices.isOpen(Device::Mouse));
}

} // namespace
