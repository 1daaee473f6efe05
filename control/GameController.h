// One local player's controls: for each of the 117 named controls up to two
// bound input codes, forced states set by scripts, the controller type and
// joystick axes, the stack of keyreaders that take typed text, and the key
// binding files.
//
// Key binding file (text definition file):
//   joystick_x_axis = axis_x        axis names: axis_x axis_y axis_rx
//   joystick_y_axis = axis_y                    axis_ry axis_throttle axis_rudder
//   controller_type = 101           0..3 joysticks 1..4, 100 keys, 101.. as is
//   attack = button-1,ctrl-l        keycode names joined by commas, or #<code>
#pragma once

#include <string>

class Wexel;

namespace ui
{

class IKeyreader;

class GameController
{
  public:
    static constexpr int CONTROL_COUNT = 117;
    static constexpr int KEYCODE_COUNT = 1814;

    // Controls the code asks for by id.
    static constexpr int CONTROL_CAMERA_MOVE_FORWARD = 1;
    static constexpr int CONTROL_CAMERA_MOVE_BACKWARD = 2;
    static constexpr int CONTROL_CAMERA_MOVE_LEFT = 3;
    static constexpr int CONTROL_CAMERA_MOVE_RIGHT = 4;
    static constexpr int CONTROL_QUIT = 42;
    static constexpr int CONTROL_SCREENSHOT = 48;
    static constexpr int CONTROL_CONSOLE_TOGGLE = 59;
    static constexpr int CONTROL_CLOSE_LOADING_WINDOW = 112;

    // Controller types: 100 keys only, 101..104 mouse 1..4 with keys,
    // 105..108 joystick 1..4.
    static constexpr int CONTROLLER_TYPE_KEYBOARD = 100;
    static constexpr int CONTROLLER_TYPE_MOUSE = 101;
    static constexpr int CONTROLLER_TYPE_JOYSTICK = 105;

    enum JoystickAxis
    {
        AXIS_NONE = 0,
        AXIS_X = 1,
        AXIS_Y = 2,
        AXIS_RX = 3,
        AXIS_RY = 4,
        AXIS_THROTTLE = 5,
        AXIS_RUDDER = 6
    };

    // The first controller made while none lives builds the names of the
    // five individual keyboards (534..1813).
    explicit GameController(Wexel *gui);
    ~GameController();
    GameController(const GameController &) = delete;
    GameController &operator=(const GameController &) = delete;

    void reset();
    void setControllerTypeInUse(bool inUse) { controllerTypeInUse = inUse; }

    // [SECTION] Names; exact and case-sensitive.
    static const char *getControlName(int id);
    static const char *getKeycodeName(int keycode);
    static int getControlIdByName(const char *name);
    static int getKeycodeByName(const char *name);
    static int convertToEnum(const char *axisName);
    static const char *convertToString(int axis);

    // [SECTION] Bindings; alternative -1 is "any" for bindKey, "both" for
    // unbindKey.
    int getBoundKey(int id, int alternative) const;
    void bindKey(int id, int keycode, int alternative, bool exclusive);
    void unbindKey(int id, int alternative);
    void unbindKeycode(int keycode);

    // [SECTION] Control state; ids must be 0..116.
    bool isDown(int id);
    bool wasPressed(int id);
    bool isKeycodeDown(int keycode) const;
    void setControlOn(int id);
    void setControlOff(int id);
    void setForcedEnable(int id, bool enabled);
    void setControlsEnabled(bool enabled);
    // Once per frame, before the frame's queries: hands typed keys to the
    // current keyreader.
    void run();

    // [SECTION] Keyreaders and typed keys
    int addKeyreader(IKeyreader *keyreader);
    void removeKeyreader(int id);
    // Typed characters come with keycode 0; editing keys with ascii 0.
    void addReadKey(char ascii, int keycode);
    // The built-in layout: the character a key types, 0 for none.
    static char getAsciiForKeycode(int keycode, bool shift, bool alt);

    // [SECTION] Controller type and joysticks
    int getControllerType() const { return controllerType; }
    void setControllerType(int type) { controllerType = type; }
    bool isMouseControllerType() const { return controllerType >= 101 && controllerType <= 104; }
    void setJoystickXAxis(int axis) { joystickXAxis = axis; }
    void setJoystickYAxis(int axis) { joystickYAxis = axis; }
    int getJoystickXAxis() const { return joystickXAxis; }
    int getJoystickYAxis() const { return joystickYAxis; }
    void getSelectedJoystickAxes(int joystick, int *x, int *y) const;
    void getMovement(int *x, int *y, int mouseIndex);
    void sampleJoystickAxes();
    int getMovedJoystickAxis();
    static int convertKeycodeToControllerType(int keycode, int type);

    // [SECTION] Files
    void loadConfiguration(const char *path);
    // "Profiles/" + profile + "/Config/keybinds.txt"; the default bindings
    // when the name is empty or the profile has no such file.
    void loadProfileConfiguration(const char *profile);
    static std::string getProfileConfigurationFile(const std::string &profile);
    void reloadConfiguration();
    // Whole or not at all; false with a log line when it cannot be written.
    bool saveConfiguration(const char *path);
    const std::string &getConfigurationFile() const { return configurationFile; }

  private:
    struct Binding
    {
        int keycode[2];
    };
    struct KeyEvent
    {
        char ascii;
        int keycode;
    };
    struct KeyreaderEntry
    {
        IKeyreader *keyreader;
        int id;
    };
    static constexpr int SAVED_KEYREADERS = 8;
    static constexpr int KEY_RING_SIZE = 64;

    bool passesGate(int id, bool pressQuery) const;
    bool isKeyHeld(int keycode);
    bool isHeldForMovement(int id);
    void updateActive();

    Wexel *gui;
    Binding *bindings;
    int wheelUpTime = 0;
    int wheelDownTime = 0;
    bool controllerTypeInUse = false;
    bool active = true;
    bool enabled = true;
    IKeyreader *keyreader = nullptr;
    int keyreaderId = 0;
    KeyreaderEntry savedKeyreaders[SAVED_KEYREADERS] = {};
    KeyEvent keyRing[KEY_RING_SIZE] = {};
    int keyRingWrite = 0;
    int keyRingRead = 0;
    bool forcedOn[CONTROL_COUNT] = {};
    bool previousForcedOn[CONTROL_COUNT] = {};
    bool forcedEnable[CONTROL_COUNT] = {};
    std::string configurationFile;
    int controllerType = CONTROLLER_TYPE_MOUSE;
    int joystickXAxis = AXIS_NONE;
    int joystickYAxis = AXIS_NONE;
    int (*joystickSnapshots)[6];
};

} // namespace ui
