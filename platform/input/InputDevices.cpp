// The input devices module: one process-wide state, read once per frame
// from the device layer into the code table.
#include "platform/input/InputDevices.h"

#include "platform/input/InputBackend.h"

#include <cstring>
#include <string>

namespace
{

using input::Device;

// Turns device readings into one table of codes, kept in process-wide state that the query
// functions answer from; only input_poll_key_down reads a device again. input_init picks a
// backend, opens the wanted devices and acquires them. input_update then saves the old codes,
// checks the focus and reads keyboard, mouse and joysticks in that order, each through
// readWithReacquire and only while active() holds. input_shutdown releases everything and clears
// the state. The backend pointer is null except between a successful input_init and its shutdown,
// so the entry points test it before use.
struct JoystickState
{
    int axes[6] = {}; // X, Y, Rx, Ry, Z, Rz
    uint8_t buttons[32] = {};
};
enum Axis
{
    AxisX,
    AxisY,
    AxisRx,
    AxisRy,
    AxisZ,
    AxisRz
};

// Replaced as a whole by input_init and input_shutdown, so a new field needs a default that is
// right for a module with no devices.
struct InputState
{
    uint8_t codes[INPUT_CODE_COUNT] = {};
    uint8_t previous[INPUT_CODE_COUNT] = {};
    // Wanted by the init flags and not given up since; opened below means that the backend really
    // holds the device. Reads need both, while acquiring and closing look at opened alone.
    bool enabled[input::DEVICE_COUNT] = {};
    bool opened[input::DEVICE_COUNT] = {};
    bool created = false;
    int controllerCount = 0;
    win::HWND window = nullptr;
    // Starts true to match the confinement set up during input_init: if the window turns out to
    // lack focus, the first update sees a change and lifts it.
    bool focus = true;
    input::Rect clip;
    int cursorX = 0;
    int cursorY = 0;
    int dx = 0;
    int dy = 0;
    int wheel = 0;
    uint8_t mouseButtons[8] = {};
    JoystickState joysticks[INPUT_JOYSTICK_COUNT];
};

InputState state;
input::InputBackend *injected = nullptr;
std::unique_ptr<input::InputBackend> owned;
// The backend in use: either injected, which belongs to the caller, or the one held by owned.
input::InputBackend *backend = nullptr;
InputLogFunction logFunction = nullptr;

// Acquisition order of every pass over the devices.
constexpr Device acquireOrder[] = {Device::Keyboard,  Device::Mouse,     Device::Joystick1,
                                   Device::Joystick2, Device::Joystick3, Device::Joystick4};

int index(Device device)
{
    return static_cast<int>(device);
}

void log(int level, const char *message)
{
    if (logFunction != nullptr)
        logFunction(level, message);
}

bool active(Device device)
{
    return state.enabled[index(device)] && state.opened[index(device)];
}

const char *deviceName(Device device)
{
    // In the order of the Device values, which index it.
    static const char *const names[] = {"keyboard",   "mouse",      "joystick 1",
                                        "joystick 2", "joystick 3", "joystick 4"};
    return names[index(device)];
}

// A device that cannot be opened is simply left out.
void disable(Device device)
{
    state.enabled[index(device)] = false;
    std::string line = std::string("Input device not available: ") + deviceName(device);
    log(4, line.c_str());
}

void openDevice(Device device, int controller)
{
    if (backend->open(device, controller))
        state.opened[index(device)] = true;
    else
        disable(device);
}

// The window's rectangle, kept on the screen, becomes the confinement; the
// cursor starts in its middle and is hidden for good.
void setUpCursor()
{
    input::Rect rect = backend->getWindowRect();
    int screenWidth = 0;
    int screenHeight = 0;
    backend->getScreenSize(screenWidth, screenHeight);
    // For example, a window spanning -8..1288 on a screen 1280 wide becomes 0..1279, and the
    // cursor starts at x = 639.
    if (rect.left < 0)
        rect.left = 0;
    if (rect.top < 0)
        rect.top = 0;
    if (rect.right >= screenWidth)
        rect.right = screenWidth - 1;
    if (rect.bottom >= screenHeight)
        rect.bottom = screenHeight - 1;
    // Kept beyond this call because updateFocus applies it again whenever the focus returns.
    state.clip = rect;
    backend->setCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    backend->clipCursor(&state.clip);
    // Bounded: a backend that never reports a hidden cursor cannot hang us.
    for (int i = 0; i < 64 && backend->showCursor(false) >= 0; ++i)
    {
    }
}

void setAcquired(bool acquired)
{
    for (Device device : acquireOrder)
    {
        if (!state.opened[index(device)])
            continue;
        if (acquired)
            backend->acquire(device);
        else
            backend->unacquire(device);
    }
}

// Reads a device; a failed read re-acquires and tries once more.
template <typename Read> int readWithReacquire(Device device, Read read)
{
    int result = read();
    if (result == INPUT_OK)
        return result;
    // A failed acquire returns its own code in place of the read's. The second read is final, so a
    // lost device costs at most two reads per call and is tried again at the next one.
    result = backend->acquire(device);
    if (result != INPUT_OK)
        return result;
    return read();
}

void updateFocus()
{
    bool focus = backend->hasFocus();
    // Acts only when the focus changes: the cursor is set free when the window loses it and
    // confined again when it comes back.
    if (focus != state.focus)
        backend->clipCursor(focus ? &state.clip : nullptr);
    state.focus = focus;
}

void updateKeyboard()
{
    if (!active(Device::Keyboard))
        return;
    uint8_t keys[INPUT_KEY_COUNT] = {};
    int result = readWithReacquire(Device::Keyboard, [&] { return backend->readKeyboard(keys); });
    // After a failed read the key codes keep their last good values.
    if (result != INPUT_OK)
        return;
    for (int code = 0; code < INPUT_KEY_COUNT; ++code)
        state.codes[code] = (keys[code] & 0x80) ? 1 : 0;
}

int updateMouse()
{
    if (!active(Device::Mouse))
        return INPUT_OK;
    input::MouseReading reading;
    int result = readWithReacquire(Device::Mouse, [&] { return backend->readMouse(reading); });
    if (result != INPUT_OK)
        return result;
    state.dx = reading.x;
    state.dy = reading.y;
    state.wheel = reading.z;
    for (int i = 0; i < INPUT_MOUSE_BUTTON_COUNT; ++i)
        state.mouseButtons[i] = (reading.buttons[i] & 0x80) ? 1 : 0;
    // The stored movement and buttons are cleared, but reading itself stays untouched for the
    // direction codes below.
    if (!state.focus)
    {
        state.dx = 0;
        state.dy = 0;
        state.wheel = 0;
        memset(state.mouseButtons, 0, sizeof(state.mouseButtons));
    }
    // The directions follow the device even without focus.
    state.codes[INPUT_MOUSE_UP] = reading.y < 0;
    state.codes[INPUT_MOUSE_DOWN] = reading.y > 0;
    state.codes[INPUT_MOUSE_LEFT] = reading.x < 0;
    state.codes[INPUT_MOUSE_RIGHT] = reading.x > 0;
    state.codes[INPUT_WHEEL_DOWN] = reading.z < 0;
    state.codes[INPUT_WHEEL_UP] = reading.z > 0;
    // Taken from the states cleared above, so without focus the button codes read as up, unlike
    // the directions.
    for (int i = 0; i < INPUT_MOUSE_BUTTON_COUNT; ++i)
        state.codes[INPUT_MOUSE_BUTTON_1 + i] = state.mouseButtons[i];
    // Without focus the last known point stays.
    if (state.focus)
        backend->getCursorPos(state.cursorX, state.cursorY);
    return INPUT_OK;
}

// Sets two neighbouring codes from one axis, the negative direction first, so each pair must be
// numbered in that order. The limits are strict: -6 sets the first, 6 the second, and -5 to 5
// clears both.
void setPair(int code, int value)
{
    state.codes[code] = value < -INPUT_AXIS_PUSHED;
    state.codes[code + 1] = value > INPUT_AXIS_PUSHED;
}

void updateJoystick(int joystick)
{
    Device device = input::joystickDevice(joystick);
    if (!active(device))
        return;
    input::JoystickReading reading;
    int result = readWithReacquire(device, [&] { return backend->readJoystick(device, reading); });
    if (result != INPUT_OK)
        return;
    JoystickState &stick = state.joysticks[joystick];
    stick.axes[AxisX] = reading.x;
    stick.axes[AxisY] = reading.y;
    stick.axes[AxisRx] = reading.rx;
    stick.axes[AxisRy] = reading.ry;
    stick.axes[AxisZ] = reading.z;
    stick.axes[AxisRz] = reading.rz;
    for (int i = 0; i < 32; ++i)
        stick.buttons[i] = (reading.buttons[i] & 0x80) ? 1 : 0;

    // Joystick index 2, for example, has directions from 342, rotation codes from 326 and buttons
    // 346..361; the blocks are not contiguous, so the codes must come from these functions.
    int directions = input_joystick_direction_code(joystick);
    setPair(directions + INPUT_JOY_UP, stick.axes[AxisY]);
    setPair(directions + INPUT_JOY_LEFT, stick.axes[AxisX]);
    int rotation = input_joystick_rotation_code(joystick);
    setPair(rotation + INPUT_JOY_ROT_UP, stick.axes[AxisRy]);
    setPair(rotation + INPUT_JOY_ROT_LEFT, stick.axes[AxisRx]);
    setPair(rotation + INPUT_JOY_THROTTLE_UP, stick.axes[AxisZ]);
    setPair(rotation + INPUT_JOY_RUDDER_LEFT, stick.axes[AxisRz]);
    int buttons = input_joystick_button_code(joystick);
    for (int i = 0; i < INPUT_JOYSTICK_BUTTON_CODES; ++i)
        state.codes[buttons + i] = stick.buttons[i];
}

bool validCode(int code)
{
    return code >= 0 && code < INPUT_CODE_COUNT;
}

} // namespace

void input_use_backend(input::InputBackend *chosen)
{
    injected = chosen;
}

void input_set_log_function(InputLogFunction function)
{
    logFunction = function;
}

int input_init(win::HWND window, int flags)
{
    // The old devices must be closed first: the reset below forgets which ones were opened.
    if (state.created)
        input_shutdown();
    state = InputState();
    state.window = window;
    state.enabled[index(Device::Keyboard)] = (flags & INPUT_INIT_KEYBOARD) != 0;
    state.enabled[index(Device::Mouse)] = (flags & INPUT_INIT_MOUSE) != 0;
    // Joystick index 2 tests 4 << 2 = 16, which is INPUT_INIT_JOYSTICK_3.
    for (int n = 0; n < INPUT_JOYSTICK_COUNT; ++n)
        state.enabled[index(input::joystickDevice(n))] = (flags & (INPUT_INIT_JOYSTICK_1 << n)) != 0;

    if (injected != nullptr)
    {
        backend = injected;
    }
    else
    {
        owned = input::createInputBackend();
        backend = owned.get();
    }
    if (backend == nullptr || !backend->create(window))
    {
        log(1, "Failed to create DirectInput");
        if (backend != nullptr)
            backend->messageBox("Failed to create DirectInput", "Rodu3 ERROR");
        // With the pointer null, later updates only copy the codes, and input_shutdown returns at
        // once.
        backend = nullptr;
        owned.reset();
        return 0;
    }
    state.created = true;
    state.controllerCount = backend->getControllerCount();

    if (state.enabled[index(Device::Mouse)])
    {
        openDevice(Device::Mouse, 0);
        if (state.opened[index(Device::Mouse)])
            setUpCursor();
    }
    if (state.enabled[index(Device::Keyboard)])
        openDevice(Device::Keyboard, 0);
    for (int n = 0; n < INPUT_JOYSTICK_COUNT; ++n)
    {
        Device device = input::joystickDevice(n);
        if (!state.enabled[index(device)])
            continue;
        // Joystick n is bound to controller n, so with two controllers attached the indexes 2 and
        // 3 are disabled without an attempt to open them.
        if (state.controllerCount <= n)
        {
            disable(device);
            continue;
        }
        openDevice(device, n);
        if (state.opened[index(device)])
        {
            // setPair compares against INPUT_AXIS_PUSHED in these units, so the range and that
            // limit belong together.
            backend->setAxisRange(device, INPUT_AXIS_MIN, INPUT_AXIS_MAX);
            backend->setDeadZone(device, INPUT_AXIS_DEAD_ZONE);
        }
    }
    // Comes after all devices are opened and configured. A failed acquire is not reported here;
    // the first read of that device tries again.
    setAcquired(true);
    return 1;
}

void input_set_acquired(bool acquired)
{
    if (backend != nullptr)
        setAcquired(acquired);
}

int input_update()
{
    // Must come before any reading, since input_was_key_pressed compares the two tables. It also
    // runs without a backend, so that no code goes on counting as newly pressed.
    memcpy(state.previous, state.codes, sizeof(state.codes));
    if (backend == nullptr)
        return INPUT_OK;
    // Goes before the mouse, whose handling depends on the current focus.
    updateFocus();
    updateKeyboard();
    int result = updateMouse();
    // The joysticks then keep their values from the frame before, while the keyboard is already up
    // to date. A mouse that is not active returns INPUT_OK and does not stop them.
    if (result != INPUT_OK)
        return result;
    for (int n = 0; n < INPUT_JOYSTICK_COUNT; ++n)
        updateJoystick(n);
    return INPUT_OK;
}

bool input_is_key_down(int code)
{
    return validCode(code) && state.codes[code] != 0;
}

// Leaves the previous table alone: a key that goes down during this call counts as pressed until
// the next input_update, which copies it over and then sees it as held.
bool input_poll_key_down(int code)
{
    if (backend != nullptr)
        updateKeyboard();
    return input_is_key_down(code);
}

bool input_was_key_pressed(int code)
{
    // The range check must stay first, as it guards both table accesses.
    return validCode(code) && state.codes[code] != 0 && state.previous[code] == 0;
}

void input_get_mouse_state(int *x, int *y, int *dx, int *dy, int)
{
    if (x != nullptr)
        *x = state.cursorX;
    if (y != nullptr)
        *y = state.cursorY;
    if (dx != nullptr)
        *dx = state.dx;
    if (dy != nullptr)
        *dy = state.dy;
}

int input_get_mouse_wheel()
{
    return state.wheel;
}

unsigned int input_get_mouse_buttons()
{
    unsigned int bits = 0;
    // Buttons 1 and 3 held give 1 | 4 = 5.
    for (int i = 0; i < INPUT_MOUSE_BUTTON_COUNT; ++i)
        if (state.mouseButtons[i])
            bits |= 1u << i;
    return bits;
}

void input_set_mouse_position(int x, int y, int)
{
    state.dx = 0;
    state.dy = 0;
    // Stored even without focus, so input_get_mouse_state returns this point until an update with
    // focus reads the real cursor again.
    state.cursorX = x;
    state.cursorY = y;
    if (state.focus && backend != nullptr)
        backend->setCursorPos(x, y);
}

void input_set_mouse_limits(int right, int bottom, int)
{
    // Changing the stored rectangle makes the new limits survive a loss of focus; left and top
    // stay as they were.
    state.clip.right = right;
    state.clip.bottom = bottom;
    if (backend != nullptr)
        backend->clipCursor(&state.clip);
}

void input_get_joystick_axes(int joystick, int *x, int *y, int *rx, int *ry, int *z, int *rz)
{
    if (joystick < 0 || joystick >= INPUT_JOYSTICK_COUNT)
        return;
    const JoystickState &stick = state.joysticks[joystick];
    // Must follow the order of Axis, where Z comes after Rx and Ry, because the loop pairs the two
    // by index.
    int *outputs[6] = {x, y, rx, ry, z, rz};
    for (int axis = 0; axis < 6; ++axis)
    {
        if (outputs[axis] != nullptr)
            *outputs[axis] = stick.axes[axis];
    }
}

int input_get_mouse_count()
{
    return 1;
}

int input_get_joystick_count()
{
    return state.created ? state.controllerCount : 0;
}

bool input_is_raw_input_active()
{
    return false;
}

bool input_has_mouse_list()
{
    return false;
}

int input_get_combined_mouse_index()
{
    return 0;
}

void input_shutdown()
{
    // Makes a repeated call, or one before input_init, harmless.
    if (backend == nullptr)
        return;
    setAcquired(false);
    for (Device device : acquireOrder)
    {
        if (!state.opened[index(device)])
            continue;
        backend->unacquire(device);
        backend->close(device);
        state.opened[index(device)] = false;
    }
    // Needs a live backend, as does showing the cursor, so both precede destroy().
    backend->clipCursor(nullptr);
    // The desktop gets its cursor back.
    for (int i = 0; i < 64 && backend->showCursor(true) < 0; ++i)
    {
    }
    backend->destroy();
    backend = nullptr;
    // Frees only a backend created by input_init; an injected one has been destroyed as a device
    // layer, but its object remains the caller's.
    owned.reset();
    // Nothing is held once the devices are gone: a key down at the shutdown
    // must not read as held by whoever asks next.
    state = InputState();
}
