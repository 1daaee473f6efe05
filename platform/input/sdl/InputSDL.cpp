// The device layer on SDL2: the keyboard by scancode, the system mouse
// confined by the window grab, and SDL joysticks. The window's client area
// serves as the screen: cursor points and rectangles are relative to it.
// Presses shorter than an update are latched from the event stream.
#include "platform/input/InputBackend.h"

#include "platform/input/InputDevices.h"
#include "platform/input/sdl/KeyMapSDL.h"
#include "platform/input/sdl/PointerMotionSDL.h"
#include "platform/input/sdl/PressLatchSDL.h"
#include "platform/win/sdl/WindowSDL.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace input
{
namespace
{

constexpr int WHEEL_NOTCH = 120;

struct DeviceSlot
{
    bool open = false;
    bool acquired = false;
    SDL_Joystick *joystick = nullptr;
    int low = -32768;
    int high = 32767;
    int deadZone = 0;
};

class InputSDL final : public InputBackend
{
  public:
    ~InputSDL() override { destroy(); }
    const char *getName() const override { return "sdl"; }

    bool create(win::HWND window) override
    {
        hwnd = window;
        sdlWindow = win::sdlWindowOf(window);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            return false;
        eventsStarted = true;
        controllerCount = 0;
        // No joystick support is no controllers, not a failure.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0)
        {
            joysticksStarted = true;
            controllerCount = std::max(0, SDL_NumJoysticks());
        }
        SDL_AddEventWatch(&InputSDL::watchEvents, this);
        return true;
    }

    void destroy() override
    {
        for (int i = 0; i < DEVICE_COUNT; ++i)
            close(static_cast<Device>(i));
        if (joysticksStarted)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (eventsStarted)
        {
            SDL_DelEventWatch(&InputSDL::watchEvents, this);
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        joysticksStarted = eventsStarted = false;
        sdlWindow = nullptr;
        hwnd = nullptr;
    }

    int getControllerCount() const override { return controllerCount; }

    bool open(Device device, int controller) override
    {
        DeviceSlot &slot = slots[static_cast<int>(device)];
        if (slot.open)
            return true;
        if (device == Device::Keyboard || device == Device::Mouse)
        {
            // Both are bound to the window; there is nothing to bind without one.
            if (sdlWindow == nullptr)
                return false;
        }
        else
        {
            if (!joysticksStarted || controller < 0 || controller >= SDL_NumJoysticks())
                return false;
            slot.joystick = SDL_JoystickOpen(controller);
            if (slot.joystick == nullptr)
                return false;
        }
        slot.open = true;
        slot.acquired = false;
        return true;
    }

    void close(Device device) override
    {
        DeviceSlot &slot = slots[static_cast<int>(device)];
        if (!slot.open)
            return;
        if (slot.joystick != nullptr)
            SDL_JoystickClose(slot.joystick);
        slot = DeviceSlot();
    }

    // The devices read in the foreground only, as the game asks them to.
    int acquire(Device device) override
    {
        DeviceSlot &slot = slots[static_cast<int>(device)];
        if (!slot.open || !hasFocus())
            return INPUT_ERROR_FAILED;
        if (!slot.acquired && device == Device::Mouse)
        {
            // Movement and presses from before acquiring are not ours.
            motion.clear();
            wheel = 0;
            latch.clearButtons();
        }
        if (!slot.acquired && device == Device::Keyboard)
            latch.clearKeys();
        slot.acquired = true;
        return INPUT_OK;
    }

    int unacquire(Device device) override
    {
        slots[static_cast<int>(device)].acquired = false;
        return INPUT_OK;
    }

    void setAxisRange(Device device, int minimum, int maximum) override
    {
        slots[static_cast<int>(device)].low = minimum;
        slots[static_cast<int>(device)].high = maximum;
    }

    void setDeadZone(Device device, int deadZone) override
    {
        slots[static_cast<int>(device)].deadZone = deadZone;
    }

    int readKeyboard(uint8_t keys[256]) override
    {
        int result = beginRead(Device::Keyboard);
        if (result != INPUT_OK)
            return result;
        int count = 0;
        const Uint8 *pressed = SDL_GetKeyboardState(&count);
        std::fill(keys, keys + 256, 0);
        for (int scancode = 0; scancode < count && scancode < SCANCODE_LIMIT; ++scancode)
        {
            int keyCode = keyCodeOfScancode(scancode);
            if (pressed[scancode] && keyCode != 0)
                keys[keyCode] = 0x80;
        }
        latch.applyKeys(keys);
        return INPUT_OK;
    }

    int readMouse(MouseReading &reading) override
    {
        int result = beginRead(Device::Mouse);
        if (result != INPUT_OK)
            return result;
        reading = MouseReading();
        motion.take(reading.x, reading.y);
        Uint32 mask = SDL_GetMouseState(nullptr, nullptr);
        reading.z = wheel;
        wheel = 0;
        // Button order of the game: left, right, middle, then the side buttons.
        static constexpr int sdlButtons[8] = {
            SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2, 6, 7, 8};
        for (int i = 0; i < 8; ++i)
            reading.buttons[i] = (mask & SDL_BUTTON(sdlButtons[i])) ? 0x80 : 0;
        latch.applyButtons(reading.buttons);
        return INPUT_OK;
    }

    int readJoystick(Device device, JoystickReading &reading) override
    {
        int result = beginRead(device);
        if (result != INPUT_OK)
            return result;
        DeviceSlot &slot = slots[static_cast<int>(device)];
        SDL_JoystickUpdate();
        if (!SDL_JoystickGetAttached(slot.joystick))
        {
            slot.acquired = false;
            return INPUT_ERROR_INPUT_LOST;
        }
        // SDL lists a stick's axes in the order X, Y, Z, Rx, Ry, Rz.
        int32_t *axes[6] = {&reading.x, &reading.y, &reading.z, &reading.rx, &reading.ry, &reading.rz};
        int axisCount = SDL_JoystickNumAxes(slot.joystick);
        for (int i = 0; i < 6; ++i)
        {
            int raw = i < axisCount ? SDL_JoystickGetAxis(slot.joystick, i) : 0;
            *axes[i] = scaleAxis(raw, -32768, 32767, slot.low, slot.high, slot.deadZone);
        }
        int buttonCount = SDL_JoystickNumButtons(slot.joystick);
        for (int i = 0; i < 32; ++i)
            reading.buttons[i] = (i < buttonCount && SDL_JoystickGetButton(slot.joystick, i)) ? 0x80 : 0;
        return INPUT_OK;
    }

    bool hasFocus() override
    {
        return sdlWindow != nullptr && SDL_GetKeyboardFocus() == sdlWindow &&
               (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }

    Rect getWindowRect() override
    {
        Rect rect;
        if (sdlWindow != nullptr)
            SDL_GetWindowSize(sdlWindow, &rect.right, &rect.bottom);
        return rect;
    }

    void getScreenSize(int &width, int &height) override
    {
        width = height = 0;
        if (sdlWindow != nullptr)
            SDL_GetWindowSize(sdlWindow, &width, &height);
    }

    void getCursorPos(int &x, int &y) override
    {
        SDL_GetMouseState(&x, &y);
        int insideX = x;
        int insideY = y;
        clampToClip(insideX, insideY);
        // Keep SDL's point inside too, or the way back would be longer.
        if ((insideX != x || insideY != y) && sdlWindow != nullptr)
            warp(insideX, insideY);
        x = insideX;
        y = insideY;
    }

    void setCursorPos(int x, int y) override
    {
        clampToClip(x, y);
        if (sdlWindow != nullptr)
            warp(x, y);
    }

    // The window grab with a mouse rectangle, not relative mode: the cursor
    // point must follow absolute pointers too (tablets, touch screens,
    // remote desktops, a virtual machine's pointer), which relative mode
    // never moves.
    void clipCursor(const Rect *rect) override
    {
        confined = rect != nullptr;
        if (sdlWindow == nullptr)
            return;
        if (rect == nullptr)
        {
            SDL_SetWindowGrab(sdlWindow, SDL_FALSE);
            SDL_SetWindowMouseRect(sdlWindow, nullptr);
            return;
        }
        clip = *rect;
        SDL_Rect area{clip.left, clip.top, std::max(1, clip.right - clip.left),
                      std::max(1, clip.bottom - clip.top)};
        SDL_SetWindowMouseRect(sdlWindow, &area);
        SDL_SetWindowGrab(sdlWindow, SDL_TRUE);
    }

    int showCursor(bool show) override
    {
        displayCount += show ? 1 : -1;
        SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return displayCount;
    }

    void messageBox(const char *text, const char *caption) override { win::MessageBox(hwnd, text, caption); }

  private:
    // Wheel turns arrive only as events, and presses may be over before the
    // next read; the watch sees them whoever polls.
    static int SDLCALL watchEvents(void *self, SDL_Event *event)
    {
        auto *input = static_cast<InputSDL *>(self);
        bool mouse = input->slots[static_cast<int>(Device::Mouse)].acquired;
        input->latch.note(*event, input->slots[static_cast<int>(Device::Keyboard)].acquired, mouse);
        if (event->type == SDL_MOUSEMOTION && event->motion.which != SDL_TOUCH_MOUSEID)
            input->motion.moved(event->motion.x, event->motion.y);
        if (event->type == SDL_MOUSEWHEEL && event->wheel.which != SDL_TOUCH_MOUSEID && mouse)
        {
            // Fine-grained wheels report parts of a notch.
            float notches = event->wheel.preciseY;
            if (event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            input->wheel += static_cast<int>(std::lround(notches * WHEEL_NOTCH));
        }
        return 1;
    }

    // SDL's warp within the window leaves the pointer where it is while the
    // pointer barriers of its mouse rectangle stand; a warp on the screen
    // passes them, and lifting the rectangle would let the pointer's grab
    // go, and with it a button's release. The motion is told first, as the
    // warp may send its motion at once.
    void warp(int x, int y)
    {
        int left = 0, top = 0;
        SDL_GetWindowPosition(sdlWindow, &left, &top);
        motion.warped(x, y);
        SDL_WarpMouseGlobal(left + x, top + y);
    }

    // Poll, then the read gate: open, acquired, still in the foreground.
    int beginRead(Device device)
    {
        DeviceSlot &slot = slots[static_cast<int>(device)];
        if (!slot.open)
            return INPUT_ERROR_FAILED;
        SDL_PumpEvents();
        if (!slot.acquired)
            return INPUT_ERROR_NOT_ACQUIRED;
        if (!hasFocus())
        {
            slot.acquired = false;
            return INPUT_ERROR_INPUT_LOST;
        }
        return INPUT_OK;
    }

    void clampToClip(int &x, int &y) const
    {
        if (!confined)
            return;
        x = std::clamp(x, clip.left, std::max(clip.left, clip.right - 1));
        y = std::clamp(y, clip.top, std::max(clip.top, clip.bottom - 1));
    }

    win::HWND hwnd = nullptr;
    SDL_Window *sdlWindow = nullptr;
    bool eventsStarted = false;
    bool joysticksStarted = false;
    int controllerCount = 0;
    DeviceSlot slots[DEVICE_COUNT];
    int wheel = 0;
    PressLatchSDL latch;
    PointerMotionSDL motion;
    bool confined = false;
    Rect clip;
    int displayCount = 0;
};

} // namespace

std::unique_ptr<InputBackend> createSdlInputBackend()
{
    return std::make_unique<InputSDL>();
}

} // namespace input
