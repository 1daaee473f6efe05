// The scripted device layer: reports the frame the test set, with the
// acquisition rules of the real one (a failed read drops acquisition).
#include "platform/input/scripted/ScriptedInput.h"

#include "platform/input/InputDevices.h"

#include <algorithm>

namespace input
{

// Plays a backend from values set by the test: setFrame supplies the keys, mouse and joysticks,
// and each read hands them out after beginRead has applied the open, acquired and failure rules.
// Reading does not use the frame up, so the same movement is reported again until the next
// setFrame. The cursor is simulated too, with every move passing through moveCursor, which keeps
// it inside the confinement.
void ScriptedInput::setFrame(const Frame &next)
{
    frame = next;
}

void ScriptedInput::setScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

void ScriptedInput::moveCursor(int x, int y)
{
    cursorX = x;
    cursorY = y;
    if (confined)
    {
        // The right edge lies outside, so a clip of 0..1279 allows x from 0 to 1278. The inner max
        // keeps the upper bound from falling below the lower one for an empty rectangle, which
        // std::clamp does not permit.
        cursorX = std::clamp(cursorX, clip.left, std::max(clip.left, clip.right - 1));
        cursorY = std::clamp(cursorY, clip.top, std::max(clip.top, clip.bottom - 1));
    }
}

bool ScriptedInput::create(win::HWND)
{
    created = !createFails;
    return created;
}

bool ScriptedInput::open(Device device, int controller)
{
    DeviceScript &script = devices[slot(device)];
    if (!created || script.openFails)
        return false;
    // Indexes count from 0: with one controller, only index 0 opens.
    if (device >= Device::Joystick1 && controller >= controllerCount)
        return false;
    script.open = true;
    // Opening does not acquire; reads return INPUT_ERROR_NOT_ACQUIRED until acquire is called.
    script.acquired = false;
    return true;
}

void ScriptedInput::close(Device device)
{
    devices[slot(device)].open = false;
    devices[slot(device)].acquired = false;
}

int ScriptedInput::acquire(Device device)
{
    DeviceScript &script = devices[slot(device)];
    if (!script.open || script.acquireFails)
        return INPUT_ERROR_FAILED;
    script.acquired = true;
    return INPUT_OK;
}

int ScriptedInput::unacquire(Device device)
{
    devices[slot(device)].acquired = false;
    return INPUT_OK;
}

void ScriptedInput::setAxisRange(Device device, int minimum, int maximum)
{
    devices[slot(device)].axisMinimum = minimum;
    devices[slot(device)].axisMaximum = maximum;
}

void ScriptedInput::setDeadZone(Device device, int deadZone)
{
    devices[slot(device)].deadZone = deadZone;
}

// Common gate of the three reads. Failed attempts are counted in reads too.
int ScriptedInput::beginRead(Device device)
{
    DeviceScript &script = devices[slot(device)];
    ++script.reads;
    if (!script.open)
        return INPUT_ERROR_FAILED;
    if (!script.acquired)
        return INPUT_ERROR_NOT_ACQUIRED;
    // Each scripted failure also drops the acquisition, so the caller must acquire before the next
    // one can occur. With failingReads at 1, a read, acquire and read again succeeds; with 2, both
    // reads fail.
    if (script.failingReads > 0)
    {
        --script.failingReads;
        script.acquired = false;
        return INPUT_ERROR_INPUT_LOST;
    }
    return INPUT_OK;
}

int ScriptedInput::readKeyboard(uint8_t keys[256])
{
    int result = beginRead(Device::Keyboard);
    if (result != INPUT_OK)
        return result;
    std::fill(keys, keys + 256, 0);
    for (int key : frame.keys)
    {
        if (key >= 0 && key < 256)
            keys[key] = 0x80;
    }
    return INPUT_OK;
}

int ScriptedInput::readMouse(MouseReading &reading)
{
    int result = beginRead(Device::Mouse);
    if (result != INPUT_OK)
        return result;
    reading = MouseReading();
    reading.x = frame.dx;
    reading.y = frame.dy;
    reading.z = frame.wheel;
    for (int i = 0; i < 8; ++i)
        reading.buttons[i] = (frame.mouseButtons & (1u << i)) ? 0x80 : 0;
    return INPUT_OK;
}

int ScriptedInput::readJoystick(Device device, JoystickReading &reading)
{
    int result = beginRead(device);
    if (result != INPUT_OK)
        return result;
    // The frame's values pass through unscaled; the axis range and dead zone set on the device are
    // not applied here.
    reading = frame.joysticks[slot(device) - slot(Device::Joystick1)];
    return INPUT_OK;
}

void ScriptedInput::getScreenSize(int &width, int &height)
{
    width = screenWidth;
    height = screenHeight;
}

void ScriptedInput::getCursorPos(int &x, int &y)
{
    x = cursorX;
    y = cursorY;
}

void ScriptedInput::setCursorPos(int x, int y)
{
    moveCursor(x, y);
}

void ScriptedInput::clipCursor(const Rect *rect)
{
    confined = rect != nullptr;
    if (confined)
    {
        clip = *rect;
        // Pulls a cursor that is outside the new rectangle inside at once, without waiting for the
        // next move.
        moveCursor(cursorX, cursorY);
    }
}

void ScriptedInput::messageBox(const char *text, const char *caption)
{
    messages.push_back(std::string(caption) + ": " + text);
}

} // namespace input
