// GUI core cursors: eight cursors driven by mice, arrow keys, their own keys
// or joysticks, read from the input devices by code each frame; mouse
// reading, clamping, cursor images and focus stepping.
#include "gui/WexelCore_local.h"

#include "platform/input/InputDevices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DOWN = 208;
constexpr int KEY_ENTER = 28, KEY_RIGHT_SHIFT = 54;
constexpr int MOUSE_WHEEL_DOWN = 260, MOUSE_WHEEL_UP = 261, MOUSE_BUTTON_1 = 262;

bool mouseDriven(const wx_cursor_state &cursor)
{
    return (cursor.controller & WX_CONTROL_MOUSE_DRIVEN) != 0;
}

// The mouse number of a cursor, -1 when no mouse drives it.
int mouseOf(const wx_cursor_state &cursor)
{
    uint32_t flags = cursor.controller;
    if (!(flags & WX_CONTROL_MOUSE_DRIVEN))
        return -1;
    // Without a mouse list, every mouse-driven cursor shares mouse 0, whichever mouse flag it
    // carries.
    if (!input_has_mouse_list())
        return 0;
    if (flags & WX_CONTROL_MOUSE)
        return input_get_combined_mouse_index();
    // The lowest separate-mouse bit wins: with the bits for mice 1 and 3 both set, the loop
    // returns 1 and mouse 3 is not used.
    for (int n = 0; n < 5; ++n)
        if (flags & (WX_CONTROL_SEPARATE_MOUSE_0 << n))
            return n;
    return -1;
}

// Null stands both for a cursor without a mouse and for a mouse number beyond the slots of
// wx_core.mice, so callers need a single test before using the result.
wx_mouse_state *mouseStateOf(const wx_cursor_state &cursor)
{
    int mouse = mouseOf(cursor);
    return mouse >= 0 && mouse < WX_MOUSE_COUNT ? &wx_core.mice[mouse] : nullptr;
}

// The sensitivity is a divisor in warpMouse, so zero has to become 1 before it gets there.
float sensitivityOr1(float sensitivity)
{
    return sensitivity != 0.0f ? sensitivity : 1.0f;
}

// Moves the device mouse to the pixel of a unit position cut to 1023 x 767.
void warpMouse(int mouse, int x, int y)
{
    x = std::min(x, 1023);
    y = std::min(y, 767);
    // Undoes the scaling of wx_read_mice. With scale_x 2048 and sensitivity 2, unit 500 becomes
    // 250 and then pixel 500; reading that pixel back gives 1000 * 1024 / 2048 = 500. Other values
    // can lose a little to the truncation in either direction.
    int px = static_cast<int>(std::trunc(x / sensitivityOr1(wx_core.sensitivity_x))) * wx_core.scale_x / 1024;
    int py = static_cast<int>(std::trunc(y / sensitivityOr1(wx_core.sensitivity_y))) * wx_core.scale_y / 1024;
    input_set_mouse_position(px, py, mouse);
}

// Button bits of mouse m from its codes; the wheel counts once while held.
int readMouseButtons(int mouse, int count, int previous)
{
    int bits = 0;
    int wheelUp, wheelDown;
    // The last mouse of the list is read from its own block of codes, counting up from
    // MOUSE_BUTTON_1. With one mouse, count - 1 is 0, so mouse 0 uses this block and not the
    // numbered one.
    if (mouse == count - 1)
    {
        for (int k = 0; k < 7; ++k)
            if (input_is_key_down(MOUSE_BUTTON_1 + k))
                bits |= 1 << k;
        wheelUp = MOUSE_WHEEL_UP;
        wheelDown = MOUSE_WHEEL_DOWN;
    }
    else if (mouse <= 6)
    {
        // Numbered mice lie 20 codes apart and their buttons run downwards: mouse 0 has bit 0 at
        // 413 and bit 6 at 407, mouse 1 has them at 433 and 427.
        for (int k = 1; k <= 7; ++k)
            if (input_is_key_down(413 + 20 * mouse - (k - 1)))
                bits |= 1 << (k - 1);
        wheelUp = 405 + 20 * mouse;
        wheelDown = 404 + 20 * mouse;
    }
    else
        return 0;
    if (input_is_key_down(wheelUp) && !(previous & WX_CURSOR_WHEEL_UP))
        bits |= WX_CURSOR_WHEEL_UP;
    if (input_is_key_down(wheelDown) && !(previous & WX_CURSOR_WHEEL_DOWN))
        bits |= WX_CURSOR_WHEEL_DOWN;
    return bits;
}

// Held motion keys move by key_speed / 4; true when any was held.
bool moveByKeys(wx_cursor_state &cursor, int left, int right, int up, int down, bool move)
{
    bool held = false;
    // key_speed is the value left by the previous turn. It is 0 on the first held frame, which
    // therefore moves nothing and only starts the ramp; after that 4 to 16 gives steps of 1 to 4
    // units.
    int step = cursor.key_speed / 4;
    auto key = [&](int code, int dx, int dy)
    {
        // Code 0 marks an unassigned key, which neither moves the cursor nor counts as held.
        if (code == 0 || !input_is_key_down(code))
            return;
        held = true;
        if (move)
        {
            cursor.cursor_x += dx * step;
            cursor.cursor_y += dy * step;
        }
    };
    // The keys add up: up with left moves diagonally, while left with right cancel out but still
    // count as held, so the speed keeps rising.
    key(up, 0, -1);
    key(left, -1, 0);
    key(right, 1, 0);
    key(down, 0, 1);
    return held;
}

// Joins key buttons to the bits already set this turn. Because it uses OR, wx_update_cursor has to
// assign the mouse's buttons before calling it, or the assignment would wipe the keys.
void buttonsByKeys(wx_cursor_state &cursor, int button1, int button2)
{
    if (button1 != 0 && input_is_key_down(button1))
        cursor.buttons |= WX_CURSOR_BUTTON_1;
    if (button2 != 0 && input_is_key_down(button2))
        cursor.buttons |= WX_CURSOR_BUTTON_2;
}

// Walks cursor 0 over the enabled buttons with the first joystick. focus_index is kept between
// frames, and wx_find_enabled_button turns it into a position.
void stepFocus(wx_cursor_state &cursor)
{
    int stick = input_joystick_direction_code(0);
    // Read ahead of the early return below, so the focused button can be pressed in a frame
    // without a step.
    if (input_is_key_down(input_joystick_button_code(0)))
        cursor.buttons |= WX_CURSOR_BUTTON_1;
    // The offsets are those wx_update_cursor uses for stick motion: 0 up, 1 down, 2 left, 3 right.
    // Up or left raises the index, down or right lowers it.
    bool back = input_was_key_pressed(stick + 0) || input_was_key_pressed(stick + 2);
    bool forward = input_was_key_pressed(stick + 1) || input_was_key_pressed(stick + 3);
    if (back)
        ++wx_core.focus_index;
    if (forward)
        --wx_core.focus_index;
    // Only a step moves the cursor: held on the focused button every frame,
    // a mouse, tablet or the arrow keys could never move cursor 0 off it.
    if (!back && !forward)
        return;
    wx_enabled_button found = wx_find_enabled_button(wx_core.focus_index);
    // No button has this index, so the step ran off one end and wraps. With three enabled buttons,
    // 2 steps up to 3 and restarts at 0, while 0 steps down to -1 and continues at last_index,
    // which is 2.
    if (found.button == nullptr)
    {
        if (back)
            wx_core.focus_index = 0;
        if (forward)
            wx_core.focus_index = found.last_index;
        // A last index of -1 means that no button is enabled at all; the cursor stays where it is.
        if (found.last_index < 0)
            return;
        found = wx_find_enabled_button(wx_core.focus_index);
        if (found.button == nullptr)
            return;
    }
    cursor.cursor_x = found.centre_x;
    cursor.cursor_y = found.centre_y;
}
} // namespace

// Drops the controller flags, keys, image and button slots of every cursor along with its
// position, so controllers have to be set again afterwards. The screen size must already be in
// wx_core, since the start position is its centre. Windows lose their exclusive state too.
void wx_reset_cursors()
{
    for (wx_cursor_state &cursor : wx_core.cursors)
    {
        cursor = wx_cursor_state();
        cursor.cursor_x = wx_core.screen_width / 2;
        cursor.cursor_y = wx_core.screen_height / 2;
    }
    for (wx_mouse_state &mouse : wx_core.mice)
        mouse = wx_mouse_state();
    wx_core.hold_mice = false;
    wx_core.focus_index = 0;
    wx_core.only_active_window = nullptr;
}

// Sources are applied in a fixed order: the mouse sets an absolute position, then keys and sticks
// add to it, then a focus step may replace it, and the clamp comes last. wx_read_mice must have
// run earlier in the frame, because mouse motion is detected from its previous and current values.
void wx_update_cursor(int c)
{
    wx_cursor_state &cursor = wx_core.cursors[c];
    // Saved before the bits are rebuilt from nothing; wx_update tells press, hold and release
    // apart by comparing the two.
    cursor.prev_buttons = cursor.buttons;
    cursor.buttons = 0;
    if (wx_mouse_state *mouse = mouseStateOf(cursor))
    {
        // A resting mouse leaves key and stick motion alone.
        if (mouse->mouse_x != mouse->prev_x || mouse->mouse_y != mouse->prev_y)
        {
            cursor.cursor_x = mouse->mouse_x;
            cursor.cursor_y = mouse->mouse_y;
        }
        cursor.buttons = mouse->mouse_buttons;
    }
    bool held = false;
    if (cursor.controller & WX_CONTROL_ARROW_KEYS)
    {
        held |= moveByKeys(cursor, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, true);
        buttonsByKeys(cursor, KEY_ENTER, KEY_RIGHT_SHIFT);
    }
    if (cursor.controller & WX_CONTROL_OWN_KEYS)
    {
        const int *keys = cursor.move_keys;
        held |= moveByKeys(cursor, keys[0], keys[1], keys[2], keys[3], true);
        buttonsByKeys(cursor, keys[4], keys[5]);
    }
    for (int joystick = 0; joystick < 4; ++joystick)
    {
        if (!(cursor.controller & (WX_CONTROL_JOYSTICK_1 << joystick)))
            continue;
        int stick = input_joystick_direction_code(joystick);
        // In navigation mode the sticks of all joysticks stop moving cursors, but their buttons
        // still count.
        if (!wx_core.joystick_navigation)
            held |= moveByKeys(cursor, stick + 2, stick + 3, stick + 0, stick + 1, true);
        int button = input_joystick_button_code(joystick);
        buttonsByKeys(cursor, button, button + 1);
    }
    // Done once after all sources, so they share one step within a turn. Held keys give 4, 5, 6
    // and so on up to 16, one more each frame; a frame without any motion key drops back to 0.
    cursor.key_speed = held ? std::max(std::min(cursor.key_speed + 1, 16), 4) : 0;
    if (c == 0 && wx_core.joystick_navigation && !(cursor.controller & WX_CONTROL_NO_FOCUS_STEPPING))
        stepFocus(cursor);
    // With a bound of 0 the inner min gives -1 and the outer max brings it back to 0. std::clamp
    // would not allow an upper limit below the lower one.
    cursor.cursor_x = std::max(0, std::min(cursor.cursor_x, wx_core.bound_x - 1));
    cursor.cursor_y = std::max(0, std::min(cursor.cursor_y, wx_core.bound_y - 1));
}

// Refreshes the mouse slots that the cursors of this frame read. Positions go from device pixels
// to GUI units on a 1024 by 768 grid, whatever the real screen size is.
void wx_read_mice()
{
    int count = input_get_mouse_count();
    for (int m = 0; m < count && m < WX_MOUSE_COUNT; ++m)
    {
        wx_mouse_state &mouse = wx_core.mice[m];
        // Needs the old mouse_buttons as its previous state, so the new bits are kept aside and
        // stored at the end of the loop.
        int buttons = readMouseButtons(m, count, mouse.mouse_buttons);
        int px = 0, py = 0;
        input_get_mouse_state(&px, &py, nullptr, nullptr, m);
        mouse.prev_x = mouse.mouse_x;
        mouse.prev_y = mouse.mouse_y;
        mouse.prev_buttons = mouse.mouse_buttons;
        // A held mouse is put back on its last pixel and its unit position is left alone. Previous
        // and current position are then equal, so wx_update_cursor sees it as resting, while its
        // buttons still work.
        if (wx_core.hold_mice)
            input_set_mouse_position(mouse.pixel_x, mouse.pixel_y, m);
        else
        {
            mouse.pixel_x = px;
            mouse.pixel_y = py;
            // A scale that is not positive would divide by zero or flip the axis; 1024 makes one
            // pixel one unit.
            int scaleX = wx_core.scale_x > 0 ? wx_core.scale_x : 1024;
            int scaleY = wx_core.scale_y > 0 ? wx_core.scale_y : 1024;
            // With scale_x 2048 and sensitivity 1.5, pixel 1000 becomes 1500 and then 1500 * 1024
            // / 2048 = 750 units.
            mouse.mouse_x = static_cast<int>(std::trunc(px * wx_core.sensitivity_x)) * 1024 / scaleX;
            mouse.mouse_y = static_cast<int>(std::trunc(py * wx_core.sensitivity_y)) * 1024 / scaleY;
            // Applies a move requested since the last read. While the mice are held this branch is
            // not reached, so the request waits for the next free read.
            if (mouse.move_pending)
            {
                mouse.mouse_x = std::min(mouse.mouse_x + mouse.move_x, 1023);
                mouse.mouse_y = std::min(mouse.mouse_y + mouse.move_y, 767);
                mouse.move_x = mouse.move_y = 0;
                mouse.move_pending = false;
                // The device has to follow, or the next read would return the old pixel and undo
                // the move.
                warpMouse(m, mouse.mouse_x, mouse.mouse_y);
            }
        }
        mouse.mouse_x = std::clamp(mouse.mouse_x, 0, 1023);
        mouse.mouse_y = std::clamp(mouse.mouse_y, 0, 767);
        mouse.mouse_buttons = buttons;
    }
    // A hold lasts for one read; wx_hold_mice has to be called again for each further frame.
    wx_core.hold_mice = false;
}

// Replaces all flags at once, so a cursor with several sources needs them combined in one call.
// Stored keys are not touched.
void wx_set_cursor_controller(int cursor, uint32_t flags)
{
    if (wx_check_cursor(cursor, "wx_set_cursor_controller"))
        wx_core.cursors[cursor].controller = flags;
}

uint32_t wx_get_cursor_controller(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_cursor_controller") ? wx_core.cursors[cursor].controller : 0;
}

// Makes the given keys the cursor's only source: mouse, arrow and joystick flags are dropped. To
// combine them, call wx_set_cursor_controller afterwards with WX_CONTROL_OWN_KEYS included. A key
// of 0 is unassigned.
void wx_set_cursor_keys(int cursor, int left, int right, int up, int down, int button1, int button2)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_keys"))
        return;
    wx_cursor_state &state = wx_core.cursors[cursor];
    state.controller = WX_CONTROL_OWN_KEYS;
    int keys[6] = {left, right, up, down, button1, button2};
    std::copy(keys, keys + 6, state.move_keys);
}

int wx_get_cursor_x(int cursor, bool raw)
{
    if (!wx_check_cursor(cursor, "wx_get_cursor_x"))
        return 0;
    // Without raw, a mouse-driven cursor reports its mouse, which can differ from cursor_x once
    // keys or a stick have moved the cursor. An invalid cursor gives 0, which is also a valid
    // position.
    const wx_mouse_state *mouse = raw ? nullptr : mouseStateOf(wx_core.cursors[cursor]);
    return mouse != nullptr ? mouse->mouse_x : wx_core.cursors[cursor].cursor_x;
}

int wx_get_cursor_y(int cursor, bool raw)
{
    if (!wx_check_cursor(cursor, "wx_get_cursor_y"))
        return 0;
    const wx_mouse_state *mouse = raw ? nullptr : mouseStateOf(wx_core.cursors[cursor]);
    return mouse != nullptr ? mouse->mouse_y : wx_core.cursors[cursor].cursor_y;
}

// Writes both the cursor and its mouse slot, so wx_get_cursor_x returns the new value with or
// without raw. The value is not clamped here; that happens in the cursor's next turn.
void wx_set_cursor_x(int cursor, int value)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_x"))
        return;
    wx_core.cursors[cursor].cursor_x = value;
    if (wx_mouse_state *mouse = mouseStateOf(wx_core.cursors[cursor]))
        mouse->mouse_x = value;
    wx_warp_cursor_mouse(cursor);
}

void wx_set_cursor_y(int cursor, int value)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_y"))
        return;
    wx_core.cursors[cursor].cursor_y = value;
    if (wx_mouse_state *mouse = mouseStateOf(wx_core.cursors[cursor]))
        mouse->mouse_y = value;
    // The warp covers both axes and takes x from the cursor, not from the mouse slot.
    wx_warp_cursor_mouse(cursor);
}

void wx_warp_cursor_mouse(int cursor)
{
    if (!wx_check_cursor(cursor, "wx_warp_cursor_mouse"))
        return;
    const wx_cursor_state &state = wx_core.cursors[cursor];
    if (mouseDriven(state))
        warpMouse(mouseOf(state), state.cursor_x, state.cursor_y);
}

// Only records the request; wx_read_mice adds it to the mouse position later. A second call before
// that replaces the first and does not add to it. A cursor without a mouse ignores it.
void wx_set_cursor_move_x(int cursor, int units)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_move_x"))
        return;
    if (wx_mouse_state *mouse = mouseStateOf(wx_core.cursors[cursor]))
    {
        mouse->move_x = units;
        mouse->move_pending = true;
    }
}

void wx_set_cursor_move_y(int cursor, int units)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_move_y"))
        return;
    if (wx_mouse_state *mouse = mouseStateOf(wx_core.cursors[cursor]))
    {
        mouse->move_y = units;
        // One flag serves both axes. If only y was requested, move_x is still the 0 left by the
        // last applied move, so x stays put.
        mouse->move_pending = true;
    }
}

// The factors apply to mouse pixels before they are scaled to units; key and stick motion does not
// use them.
void wx_set_mouse_sensitivity(float x, float y)
{
    wx_core.sensitivity_x = x;
    wx_core.sensitivity_y = y;
}

void wx_hold_mice()
{
    wx_core.hold_mice = true;
}

// Stores the pointer only; the image it replaces is not released here.
void wx_set_cursor_image(int cursor, IVrell3D_Material *image)
{
    if (wx_check_cursor(cursor, "wx_set_cursor_image"))
        wx_core.cursors[cursor].cursor_image = image;
}

void wx_set_cursor_hotspot(int cursor, int x, int y)
{
    if (!wx_check_cursor(cursor, "wx_set_cursor_hotspot"))
        return;
    wx_core.cursors[cursor].hotspot_x = x;
    wx_core.cursors[cursor].hotspot_y = y;
}

void wx_set_cursor_image_state(int cursor, int state)
{
    if (wx_check_cursor(cursor, "wx_set_cursor_image_state"))
        wx_core.cursors[cursor].image_state = state;
}

int wx_get_cursor_image_state(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_cursor_image_state") ? wx_core.cursors[cursor].image_state : 0;
}

int wx_get_cursor_buttons(int cursor)
{
    return wx_check_cursor(cursor, "wx_get_cursor_buttons") ? wx_core.cursors[cursor].buttons : 0;
}

// Affects every cursor: sticks stop moving them, and cursor 0 steps between buttons unless its
// flags hold WX_CONTROL_NO_FOCUS_STEPPING.
void wx_set_joystick_navigation(bool on)
{
    wx_core.joystick_navigation = on;
}

// Can be -1 after a step down while no button is enabled.
int wx_get_focus_index()
{
    return wx_core.focus_index;
}

// Counts enabled buttons through the visible windows from the top one down and returns number n.
// Numbers are not stable: raising, hiding or enabling something can give the same n to another
// button. A negative n matches nothing and is used to learn the last index.
wx_enabled_button wx_find_enabled_button(int n)
{
    wx_enabled_button result;
    int index = 0;
    for (wx_window *window = wx_core.window_top; window != nullptr; window = window->next)
    {
        if (!window->visible ||
            (wx_core.only_active_window != nullptr && window != wx_core.only_active_window))
            continue;
        for (wx_button *button = window->first_button; button != nullptr; button = button->next)
        {
            if (!button->enabled)
                continue;
            if (index == n)
            {
                result.button = button;
                // Button positions are relative to their window. A button at x 10 with width 101
                // in a window at x 200 has its centre at 10 + 50 + 200 = 260.
                result.centre_x = button->x + button->width / 2 + window->x;
                result.centre_y = button->y + button->height / 2 + window->y;
                return result;
            }
            ++index;
        }
    }
    result.last_index = index - 1;
    return result;
}

void wx_move_cursor_to_button(int cursor, wx_button *button)
{
    if (!wx_check_cursor(cursor, "wx_move_cursor_to_button"))
        return;
    // Each lookup counts from the first window again, so the cost grows with the square of the
    // button count. The loop ends because some n finally finds nothing.
    for (int n = 0;; ++n)
    {
        wx_enabled_button found = wx_find_enabled_button(n);
        if (found.button == nullptr)
            break;
        if (found.button != button)
            continue;
        wx_core.focus_index = n;
        wx_core.cursors[cursor].cursor_x = found.centre_x;
        wx_core.cursors[cursor].cursor_y = found.centre_y;
        wx_warp_cursor_mouse(cursor);
        return;
    }
    // The button is null, disabled, hidden or outside the exclusive window: the cursor stays, but
    // the focus goes back to the first button.
    wx_core.focus_index = 0;
}
