// The input devices: keyboard, system mouse and up to four joysticks, read
// once per frame into one flat table of input codes 0..1813 that the key
// bindings and the GUI toolkit ask. Main thread only.
#pragma once
#include "platform/win/Window.h"

// [SECTION] Input codes
// The numbers are stored in key binding files: never renumber them.
constexpr int INPUT_CODE_COUNT = 1814;

// 0..255: the keyboard, in the DirectInput key numbering (KeyCodes.h).
constexpr int INPUT_KEY_COUNT = 256;

// System mouse: directions follow the sign of the last update's movement.
constexpr int INPUT_MOUSE_UP = 256;
constexpr int INPUT_MOUSE_DOWN = 257;
constexpr int INPUT_MOUSE_LEFT = 258;
constexpr int INPUT_MOUSE_RIGHT = 259;
constexpr int INPUT_WHEEL_DOWN = 260;
constexpr int INPUT_WHEEL_UP = 261;
// Buttons 1 to 8 are 262..269: 1 left, 2 right, 3 middle.
constexpr int INPUT_MOUSE_BUTTON_1 = 262;
constexpr int INPUT_MOUSE_BUTTON_COUNT = 8;

constexpr int INPUT_JOYSTICK_COUNT = 4;
// Buttons of a joystick that reach the code table (it reads 32).
constexpr int INPUT_JOYSTICK_BUTTON_CODES = 16;

// A joystick's direction block: four codes, then its 16 button codes.
constexpr int INPUT_JOY_UP = 0;    // Y < -5
constexpr int INPUT_JOY_DOWN = 1;  // Y > 5
constexpr int INPUT_JOY_LEFT = 2;  // X < -5
constexpr int INPUT_JOY_RIGHT = 3; // X > 5
// A joystick's rotation block: eight codes.
constexpr int INPUT_JOY_ROT_UP = 0;        // Ry < -5
constexpr int INPUT_JOY_ROT_DOWN = 1;      // Ry > 5
constexpr int INPUT_JOY_ROT_LEFT = 2;      // Rx < -5
constexpr int INPUT_JOY_ROT_RIGHT = 3;     // Rx > 5
constexpr int INPUT_JOY_THROTTLE_UP = 4;   // Z < -5
constexpr int INPUT_JOY_THROTTLE_DOWN = 5; // Z > 5
constexpr int INPUT_JOY_RUDDER_LEFT = 6;   // Rz < -5
constexpr int INPUT_JOY_RUDDER_RIGHT = 7;  // Rz > 5

// First direction code of joystick 0..3; its buttons follow at +4. Joysticks
// 3 and 4 sit after the rotation codes of all four (342 and 362).
constexpr int input_joystick_direction_code(int joystick)
{
    return joystick < 2 ? 270 + 20 * joystick : 342 + 20 * (joystick - 2);
}
// First of the 16 button codes of joystick 0..3.
constexpr int input_joystick_button_code(int joystick)
{
    return input_joystick_direction_code(joystick) + 4;
}
// First of the eight rotation, throttle and rudder codes of joystick 0..3.
constexpr int input_joystick_rotation_code(int joystick)
{
    return 310 + 8 * joystick;
}

// Joystick axes are read in -10..10; beyond +-5 an axis counts as pushed.
constexpr int INPUT_AXIS_MIN = -10;
constexpr int INPUT_AXIS_MAX = 10;
constexpr int INPUT_AXIS_PUSHED = 5;
// 10 % of the axis range, in ten-thousandths.
constexpr int INPUT_AXIS_DEAD_ZONE = 1000;

// [SECTION] Init flags of input_init; other bits are ignored.
constexpr int INPUT_INIT_KEYBOARD = 1;
constexpr int INPUT_INIT_MOUSE = 2;
constexpr int INPUT_INIT_JOYSTICK_1 = 4; // joystick n is 4 << (n - 1)
constexpr int INPUT_INIT_JOYSTICK_2 = 8;
constexpr int INPUT_INIT_JOYSTICK_3 = 16;
constexpr int INPUT_INIT_JOYSTICK_4 = 32;
constexpr int INPUT_INIT_JOYSTICKS = 4 | 8 | 16 | 32;

// [SECTION] Results of device reads and of input_update.
constexpr int INPUT_OK = 0;
constexpr int INPUT_ERROR_NOT_ACQUIRED = -1; // the device is not acquired
constexpr int INPUT_ERROR_INPUT_LOST = -2;   // acquisition was lost (focus)
constexpr int INPUT_ERROR_FAILED = -3;       // any other failure

// [SECTION] Functions
// Opens the devices named by the flags on the window. Returns 1 when the
// device layer was created (devices that cannot be opened stay disabled),
// 0 when it cannot be, after the box "Failed to create DirectInput".
int input_init(win::HWND window, int flags);
// True acquires, false unacquires every open device; results are ignored.
void input_set_acquired(bool acquired);
// Reads every device once. Returns INPUT_OK, or the failure code of the
// mouse read that ended the update early; callers may ignore it.
int input_update();

// Codes outside 0..1813 read as up.
bool input_is_key_down(int code);
// Reads the keyboard afresh (the window's pending key events with it), for
// long work between frames that a key may abandon; the key states of the
// frame take the reading.
bool input_poll_key_down(int code);
// Down now and up before the last input_update.
bool input_was_key_pressed(int code);

// Cursor point and the system mouse's movement of the last update; null
// pointers are skipped and the mouse index is ignored.
void input_get_mouse_state(int *x, int *y, int *dx, int *dy, int mouse);
// The wheel's turn of the last update, 120 a notch, down negative.
int input_get_mouse_wheel();
// The mouse buttons held as of the last update, bit n for button n + 1.
unsigned int input_get_mouse_buttons();
// Clears the movement, sets the cursor point and, while the window has
// focus, moves the system cursor there. The mouse index is ignored.
void input_set_mouse_position(int x, int y, int mouse);
// Replaces the right and bottom of the cursor confinement and applies it at
// once, focus or not. The mouse index is ignored.
void input_set_mouse_limits(int right, int bottom, int mouse);
// Axes of joystick 0..3 as of the last update; null pointers are skipped,
// another joystick number writes nothing.
void input_get_joystick_axes(int joystick, int *x, int *y, int *rx, int *ry, int *z, int *rz);

// One system mouse: every cursor follows it.
int input_get_mouse_count();
// The game controllers the device layer found at input_init, also those past
// the four it opens; 0 before input_init.
int input_get_joystick_count();
bool input_is_raw_input_active();
bool input_has_mouse_list();
int input_get_combined_mouse_index();

// Releases every device, lifts the cursor confinement and shows the cursor
// again; input_init may follow.
void input_shutdown();

// [SECTION] Log hook
// Levels as the game's log: 1 error, 2 warning, 3 info, 4 debug. The shell
// connects it to the log; without one, lines are dropped.
using InputLogFunction = void (*)(int level, const char *message);
void input_set_log_function(InputLogFunction function);
