// The device layer behind the input devices module, shaped like the calls it
// makes: create, open, acquire, read, and the system cursor of the window.
// Backends: SDL2 for the game, scripted for tests.
#pragma once
#include "platform/win/Window.h"

#include <cstdint>
#include <memory>

namespace input
{

enum class Device
{
    Keyboard,
    Mouse,
    Joystick1,
    Joystick2,
    Joystick3,
    Joystick4,
};
constexpr int DEVICE_COUNT = 6;

constexpr Device joystickDevice(int joystick)
{
    return static_cast<Device>(static_cast<int>(Device::Joystick1) + joystick);
}

// Screen rectangle; right and bottom lie just outside it, as in Win32.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One mouse read: movement since the last read (z is the wheel, 120 per
// notch, positive away from the player) and eight buttons, down in bit 7.
struct MouseReading
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[8] = {};
};

// One joystick read, axes in the range and dead zone set on the device,
// buttons down in bit 7.
struct JoystickReading
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    uint8_t buttons[32] = {};
};

class InputBackend
{
  public:
    virtual ~InputBackend() = default;
    virtual const char *getName() const = 0;

    // Creates the device layer on the window and counts the attached game
    // controllers; false when it cannot be created.
    virtual bool create(win::HWND window) = 0;
    virtual void destroy() = 0;
    // Every attached game controller, not capped at four.
    virtual int getControllerCount() const = 0;

    // Opens a device (joysticks take the controller index 0..3 of the
    // count); false when creating, formatting or binding it to the window fails.
    virtual bool open(Device device, int controller) = 0;
    virtual void close(Device device) = 0;
    virtual int acquire(Device device) = 0;
    virtual int unacquire(Device device) = 0;
    // Joystick properties: the range of every axis and the dead zone in
    // ten-thousandths of the range.
    virtual void setAxisRange(Device device, int minimum, int maximum) = 0;
    virtual void setDeadZone(Device device, int deadZone) = 0;

    // Poll and read; INPUT_OK or an INPUT_ERROR_ code.
    virtual int readKeyboard(uint8_t keys[256]) = 0;
    virtual int readMouse(MouseReading &reading) = 0;
    virtual int readJoystick(Device device, JoystickReading &reading) = 0;

    // The window and the system cursor, in screen coordinates.
    virtual bool hasFocus() = 0;
    virtual Rect getWindowRect() = 0;
    virtual void getScreenSize(int &width, int &height) = 0;
    virtual void getCursorPos(int &x, int &y) = 0;
    virtual void setCursorPos(int x, int y) = 0;
    // Confines the cursor to the rectangle; null lifts the confinement.
    virtual void clipCursor(const Rect *rect) = 0;
    // Returns the display count after the change, visible while at least 0.
    virtual int showCursor(bool show) = 0;
    virtual void messageBox(const char *text, const char *caption) = 0;
};

std::unique_ptr<InputBackend> createSdlInputBackend();
// The backend named by VARN_INPUT ("sdl" or "scripted"); SDL otherwise.
std::unique_ptr<InputBackend> createInputBackend();

// Maps a raw axis value of minimum..maximum, centred between them, onto
// low..high with a dead zone around the centre in ten-thousandths of the
// half range; the rest of the travel is stretched so the edge of the dead
// zone reads as the centre.
int scaleAxis(int value, int minimum, int maximum, int low, int high, int deadZone);

} // namespace input

// The backend the next input_init uses; the caller keeps it alive until
// input_shutdown. Null returns to the one VARN_INPUT names. For tests.
void input_use_backend(input::InputBackend *backend);
