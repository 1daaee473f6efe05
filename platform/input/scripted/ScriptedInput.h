// A device layer played from a script, for tests: device states per frame,
// read and acquire failures, focus, and the system cursor it was asked to move.
// Use: input_use_backend(&scripted), input_init, then per frame setFrame (and
// moveCursor) before input_update.
#pragma once
#include "platform/input/InputBackend.h"

#include <string>
#include <vector>

namespace input
{

class ScriptedInput final : public InputBackend
{
  public:
    // What the devices report until the next frame is set.
    struct Frame
    {
        bool focus = true;
        std::vector<int> keys; // key codes held down
        int dx = 0;
        int dy = 0;
        int wheel = 0;
        unsigned int mouseButtons = 0; // bit n: button n + 1
        JoystickReading joysticks[4];
    };

    // [SECTION] Script
    void setFrame(const Frame &frame);
    void setFocus(bool focus) { frame.focus = focus; }
    void setCreateFails(bool fails) { createFails = fails; }
    void setControllerCount(int count) { controllerCount = count; }
    void setOpenFails(Device device, bool fails) { devices[slot(device)].openFails = fails; }
    void setAcquireFails(Device device, bool fails) { devices[slot(device)].acquireFails = fails; }
    // The next reads of the device fail and drop its acquisition.
    void failReads(Device device, int count) { devices[slot(device)].failingReads = count; }
    void setWindowRect(const Rect &rect) { windowRect = rect; }
    void setScreenSize(int width, int height);
    // The player moves the system cursor; it stays inside the confinement.
    void moveCursor(int x, int y);

    // [SECTION] What the module did
    bool isCreated() const { return created; }
    bool isOpen(Device device) const { return devices[slot(device)].open; }
    bool isAcquired(Device device) const { return devices[slot(device)].acquired; }
    int getReadCount(Device device) const { return devices[slot(device)].reads; }
    int getAxisMinimum(Device device) const { return devices[slot(device)].axisMinimum; }
    int getAxisMaximum(Device device) const { return devices[slot(device)].axisMaximum; }
    int getDeadZone(Device device) const { return devices[slot(device)].deadZone; }
    // Null while the cursor is free.
    const Rect *getClip() const { return confined ? &clip : nullptr; }
    int getCursorX() const { return cursorX; }
    int getCursorY() const { return cursorY; }
    int getCursorDisplayCount() const { return displayCount; }
    const std::vector<std::string> &getMessages() const { return messages; }

    // [SECTION] InputBackend
    const char *getName() const override { return "scripted"; }
    bool create(win::HWND window) override;
    void destroy() override { created = false; }
    int getControllerCount() const override { return controllerCount; }
    bool open(Device device, int controller) override;
    void close(Device device) override;
    int acquire(Device device) override;
    int unacquire(Device device) override;
    void setAxisRange(Device device, int minimum, int maximum) override;
    void setDeadZone(Device device, int deadZone) override;
    int readKeyboard(uint8_t keys[256]) override;
    int readMouse(MouseReading &reading) override;
    int readJoystick(Device device, JoystickReading &reading) override;
    bool hasFocus() override { return frame.focus; }
    Rect getWindowRect() override { return windowRect; }
    void getScreenSize(int &width, int &height) override;
    void getCursorPos(int &x, int &y) override;
    void setCursorPos(int x, int y) override;
    void clipCursor(const Rect *rect) override;
    int showCursor(bool show) override { return displayCount += show ? 1 : -1; }
    void messageBox(const char *text, const char *caption) override;

  private:
    struct DeviceScript
    {
        bool openFails = false;
        bool acquireFails = false;
        int failingReads = 0;
        bool open = false;
        bool acquired = false;
        int reads = 0;
        int axisMinimum = 0;
        int axisMaximum = 0;
        int deadZone = 0;
    };
    static int slot(Device device) { return static_cast<int>(device); }
    // Common gate of every read: open, acquired, not failing.
    int beginRead(Device device);

    Frame frame;
    DeviceScript devices[DEVICE_COUNT];
    bool createFails = false;
    bool created = false;
    int controllerCount = 0;
    Rect windowRect{0, 0, 800, 600};
    int screenWidth = 800;
    int screenHeight = 600;
    bool confined = false;
    Rect clip;
    int cursorX = 0;
    int cursorY = 0;
    int displayCount = 0;
    std::vector<std::string> messages;
};

} // namespace input
