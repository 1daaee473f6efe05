// Game controllers: the control and keycode name tables, the binding rules,
// the state queries with their gate and wheel holds, the keyreader stack
// and the key binding files.
#include "control/GameController.h"

#include "control/IKeyreader.h"
#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/Parser.h"
#include "core/RegularFile.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "game/GameProfiles.h"
#include "gui/Wexel.h"
#include "platform/input/InputDevices.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ui
{

// [SECTION] Name tables

namespace
{
// The index is the control id, so the order must follow the header's control numbering: "quit"
// sits at 42, and the entry at 71 carries that number in its own name. The strings are also the
// keys of the binding files, so renaming one cuts it off from the lines already saved under the
// old name. An initializer left out would leave a null pointer at the end, which strcmp in
// getControlIdByName would then read.
const char *const controlNames[GameController::CONTROL_COUNT] = {"dummy",
                                                                 "camera_move_forward",
                                                                 "camera_move_backward",
                                                                 "camera_move_left",
                                                                 "camera_move_right",
                                                                 "camera_move_rotate_left",
                                                                 "camera_move_rotate_right",
                                                                 "camera_move_orbit_left",
                                                                 "camera_move_orbit_right",
                                                                 "camera_move_zoom_in",
                                                                 "camera_move_zoom_out",
                                                                 "camera_move_up",
                                                                 "camera_move_down",
                                                                 "camera_move_rotate_up",
                                                                 "camera_move_rotate_down",
                                                                 "camera_move_zoom_next",
                                                                 "camera_to_selected_unit",
                                                                 "camera_to_next_unit",
                                                                 "camera_unit_lock_toggle",
                                                                 "camera_behind_selected_unit",
                                                                 "camera_align_to_selected_unit",
                                                                 "camera_first_person_toggle",
                                                                 "camera_to_action",
                                                                 "camera_action_lock_toggle",
                                                                 "camera_terrain_lock_toggle",
                                                                 "gui_toggle",
                                                                 "gui_next_layout",
                                                                 "multiple_unit_select",
                                                                 "force_attack",
                                                                 "attack",
                                                                 "change_next_weapon",
                                                                 "unit_mode_toggle",
                                                                 "select_all_units",
                                                                 "select_unit_1",
                                                                 "select_unit_2",
                                                                 "select_unit_3",
                                                                 "select_unit_4",
                                                                 "select_unit_5",
                                                                 "select_unit_6",
                                                                 "select_team_1",
                                                                 "select_team_2",
                                                                 "select_team_3",
                                                                 "quit",
                                                                 "camera_move_zoom_mode",
                                                                 "gui_radar_toggle",
                                                                 "gui_units_toggle",
                                                                 "next_camera_mode",
                                                                 "camera_look_mode",
                                                                 "screenshot",
                                                                 "camera_unit_align_lock_toggle",
                                                                 "pause",
                                                                 "tactical_mode",
                                                                 "camera_move_fov_in",
                                                                 "camera_move_fov_out",
                                                                 "next_camera_angle_boundary",
                                                                 "special_move",
                                                                 "stop",
                                                                 "cease_fire",
                                                                 "stop_and_cease_fire",
                                                                 "console_toggle",
                                                                 "grenade",
                                                                 "change_prev_weapon",
                                                                 "reload",
                                                                 "flashlight",
                                                                 "execute",
                                                                 "attack_secondary",
                                                                 "use_medikit",
                                                                 "weapon_select_mode",
                                                                 "control_mode_switch",
                                                                 "other_unit_control",
                                                                 "select_next_unit",
                                                                 "_reserved_71",
                                                                 "_reserved_72",
                                                                 "_reserved_73",
                                                                 "_reserved_74",
                                                                 "run_script_1",
                                                                 "run_script_2",
                                                                 "run_script_3",
                                                                 "run_script_4",
                                                                 "run_script_5",
                                                                 "run_script_6",
                                                                 "run_script_7",
                                                                 "run_script_8",
                                                                 "run_script_9",
                                                                 "run_script_10",
                                                                 "run_script_11",
                                                                 "run_script_12",
                                                                 "run_script_13",
                                                                 "run_script_14",
                                                                 "run_script_15",
                                                                 "run_script_16",
                                                                 "weapon_1",
                                                                 "weapon_2",
                                                                 "weapon_3",
                                                                 "weapon_4",
                                                                 "weapon_5",
                                                                 "weapon_6",
                                                                 "weapon_7",
                                                                 "weapon_8",
                                                                 "weapon_9",
                                                                 "weapon_10",
                                                                 "weapon_11",
                                                                 "weapon_12",
                                                                 "weapon_13",
                                                                 "weapon_14",
                                                                 "weapon_15",
                                                                 "weapon_16",
                                                                 "open_anirecorder",
                                                                 "open_upgrade",
                                                                 "use_selected_item",
                                                                 "open_map",
                                                                 "open_log",
                                                                 "close_loading_window",
                                                                 "camera_target_offset_mode",
                                                                 "camera_position_offset_mode",
                                                                 "sprint",
                                                                 "open_menu"};

// Pairs a scan code with its name. The code is used directly as an index into the keycode table,
// so the rows may stand in any order and codes without a row stay unnamed.
struct ScanName
{
    int code;
    const char *name;
};

// Named scan codes of the keyboard; the three Latin-1 letters as bytes.
const ScanName scanNames[] = {{1, "esc"},
                              {2, "1"},
                              {3, "2"},
                              {4, "3"},
                              {5, "4"},
                              {6, "5"},
                              {7, "6"},
                              {8, "7"},
                              {9, "8"},
                              {10, "9"},
                              {11, "0"},
                              {12, "+"},
                              {14, "backspace"},
                              {15, "tab"},
                              {16, "q"},
                              {17, "w"},
                              {18, "e"},
                              {19, "r"},
                              {20, "t"},
                              {21, "y"},
                              {22, "u"},
                              {23, "i"},
                              {24, "o"},
                              {25, "p"},
                              {26, "\xE5"},
                              {28, "enter"},
                              {29, "ctrl-l"},
                              {30, "a"},
                              {31, "s"},
                              {32, "d"},
                              {33, "f"},
                              {34, "g"},
                              {35, "h"},
                              {36, "j"},
                              {37, "k"},
                              {38, "l"},
                              {39, "\xE4"},
                              {40, "\xF6"},
                              {41, "tilde"},
                              {42, "shift-l"},
                              {44, "z"},
                              {45, "x"},
                              {46, "c"},
                              {47, "v"},
                              {48, "b"},
                              {49, "n"},
                              {50, "m"},
                              {53, "backslash"},
                              {54, "shift-r"},
                              {55, "pad-multiply"},
                              {56, "alt"},
                              {57, "space"},
                              {58, "capslock"},
                              {59, "f1"},
                              {60, "f2"},
                              {61, "f3"},
                              {62, "f4"},
                              {63, "f5"},
                              {64, "f6"},
                              {65, "f7"},
                              {66, "f8"},
                              {67, "f9"},
                              {68, "f10"},
                              {69, "numlock"},
                              {70, "scrolllock"},
                              {71, "pad-7"},
                              {72, "pad-8"},
                              {73, "pad-9"},
                              {74, "pad-minus"},
                              {75, "pad-4"},
                              {76, "pad-5"},
                              {77, "pad-6"},
                              {78, "pad-plus"},
                              {79, "pad-1"},
                              {80, "pad-2"},
                              {81, "pad-3"},
                              {82, "pad-0"},
                              {83, "pad-dot"},
                              {87, "f11"},
                              {88, "f12"},
                              {156, "pad-enter"},
                              {157, "ctrl-r"},
                              {181, "pad-divide"},
                              {183, "printscreen"},
                              {184, "alt-gr"},
                              {199, "home"},
                              {200, "up"},
                              {201, "pageup"},
                              {203, "left"},
                              {205, "right"},
                              {208, "down"},
                              {209, "pagedown"},
                              {210, "insert"},
                              {211, "delete"}};

// Returns the one table of keycode names, indexed by keycode and shared by all controllers. The
// reference is writable because buildKeyboardNames fills in the range from 534 later. Layout: 0
// none, 1 to 255 scan codes, 256 to 269 system mouse, 270 to 309 joysticks 1 and 2, 310 to 341 the
// extra axes of the four joysticks, 342 to 381 joysticks 3 and 4, 400 to 533 single mice, 534 to
// 1813 single keyboards.
std::vector<std::string> &keycodeNames()
{
    // The lambda runs once, on the first call. The vector is not resized afterwards, so the c_str
    // pointers handed out by getKeycodeName stay valid until an entry is assigned again.
    static std::vector<std::string> names = []
    {
        // Codes that get no name below keep an empty string, which the lookups treat as unnamed.
        // KEYCODE_COUNT has to be at least 1814 to hold the last keyboard entry.
        std::vector<std::string> table(GameController::KEYCODE_COUNT);
        table[0] = "none";
        for (const ScanName &scan : scanNames)
            table[size_t(scan.code)] = scan.name;
        const char *mouse[] = {"mouse-up",    "mouse-down", "mouse-left",
                               "mouse-right", "wheel-down", "wheel-up"};
        // Gives 256 to 261. The last two, wheel-down at 260 and wheel-up at 261, must agree with
        // WHEEL_DOWN and WHEEL_UP below.
        for (int i = 0; i < 6; ++i)
            table[size_t(256 + i)] = mouse[i];
        for (int i = 0; i < 8; ++i)
            table[size_t(262 + i)] = "button-" + std::to_string(i + 1);
        // Joysticks 1..4: directions and buttons; "joy-" for the first.
        const int joystickStarts[] = {270, 290, 342, 362};
        const char *directions[] = {"up", "down", "left", "right"};
        // A joystick takes 20 codes in a row, 4 directions and then 16 buttons. For j = 1 the
        // prefix is "joy2-", its directions are 290 to 293 and "joy2-but-1" is 294.
        for (int j = 0; j < 4; ++j)
        {
            std::string prefix = j == 0 ? "joy-" : "joy" + std::to_string(j + 1) + "-";
            for (int d = 0; d < 4; ++d)
                table[size_t(joystickStarts[j] + d)] = prefix + directions[d];
            for (int b = 0; b < 16; ++b)
                table[size_t(joystickStarts[j] + 4 + b)] = prefix + "but-" + std::to_string(b + 1);
            const char *axes[] = {"rot-up",      "rot-down",      "rot-left",    "rot-right",
                                  "throttle-up", "throttle-down", "rudder-left", "rudder-right"};
            // The extra axes lie apart from the buttons, eight codes to a joystick: "joy3-rot-up"
            // is 310 + 16 = 326. The last one is 341, right before the third joystick's directions
            // at 342.
            for (int a = 0; a < 8; ++a)
                table[size_t(310 + 8 * j + a)] = prefix + axes[a];
        }
        // Individual mice 0..6: directions, wheel, then buttons 8 down to 1.
        for (int n = 0; n < 7; ++n)
        {
            // Mice are 20 codes apart, of which 14 are used. For n = 2 the base is 440,
            // wheel2-down is 444 and the buttons fill 446 to 453, from "button2-8" to "button2-1".
            // convertKeycodeToControllerType depends on this falling order.
            const int base = 400 + 20 * n;
            const std::string m = std::to_string(n);
            table[size_t(base + 0)] = "mouse" + m + "-up";
            table[size_t(base + 1)] = "mouse" + m + "-down";
            table[size_t(base + 2)] = "mouse" + m + "-left";
            table[size_t(base + 3)] = "mouse" + m + "-right";
            table[size_t(base + 4)] = "wheel" + m + "-down";
            table[size_t(base + 5)] = "wheel" + m + "-up";
            for (int b = 0; b < 8; ++b)
                table[size_t(base + 6 + b)] = "button" + m + "-" + std::to_string(8 - b);
        }
        return table;
    }();
    return names;
}

// The five individual keyboards: "<scan name> (kb<k>)".
void buildKeyboardNames()
{
    // Copies the names of codes 0 to 255 into five blocks of 256, so "enter" (28) on the second
    // keyboard becomes "enter (kb2)" at 534 + 256 + 28 = 818. The sources lie below the targets,
    // so a second run writes the same names again. Unnamed scan codes all become " (kb1)" and so
    // on, which makes those names ambiguous; saveConfiguration allows for that.
    std::vector<std::string> &names = keycodeNames();
    for (int k = 1; k <= 5; ++k)
        for (int s = 0; s < 256; ++s)
            names[size_t(534 + 256 * (k - 1) + s)] = names[size_t(s)] + " (kb" + std::to_string(k) + ")";
}

// These three are shared by all controllers. The keyreader ids start at 1 because 0 marks an empty
// place in the keyreader stack.
int liveControllers = 0;
int nextKeyreaderId = 1;
int lastAxisPollTime = 0;

// The wheel codes get special treatment in isKeyHeld and wasPressed, since a notch has no lasting
// down state of its own.
constexpr int WHEEL_DOWN = 260;
constexpr int WHEEL_UP = 261;
constexpr int WHEEL_HOLD_MS = 100;

// The cast turns a negative id into a very large number, so one comparison covers both ends of the
// range: -1 becomes 4294967295 and is rejected.
bool idOutOfBounds(int id)
{
    return unsigned(id) >= unsigned(GameController::CONTROL_COUNT);
}

void logError(const char *text)
{
    Logger::getInstance()->error(text);
}
} // namespace

// [SECTION] Lifetime

GameController::GameController(Wexel *gui) : gui(gui)
{
    // The keyboard names are built when the first living controller appears. Until then the codes
    // from 534 up have empty names and cannot be found by name.
    if (liveControllers == 0)
        buildKeyboardNames();
    ++liveControllers;
    // The empty parentheses value-initialise both arrays. Without them the joystick snapshots
    // would hold indeterminate values.
    bindings = new Binding[CONTROL_COUNT]();
    joystickSnapshots = new int[4][6]();
    Timer::update();
    wheelUpTime = Timer::getTime();
    wheelDownTime = Timer::getTime();
}

// The controller owns the two arrays it allocated. The gui and the keyreaders are plain pointers
// here and are not deleted. When the count drops to zero, the next controller builds the keyboard
// names again.
GameController::~GameController()
{
    delete[] bindings;
    delete[] joystickSnapshots;
    --liveControllers;
}

// Puts bindings, forced flags, wheel holds, keyreaders and typed keys back to their starting
// state. The controller type, the joystick axes and the configuration path are kept, so
// reloadConfiguration can still restore the bindings afterwards.
void GameController::reset()
{
    for (int i = 0; i < CONTROL_COUNT; ++i)
    {
        bindings[i] = Binding{};
        forcedOn[i] = previousForcedOn[i] = forcedEnable[i] = false;
    }
    Timer::update();
    wheelUpTime = wheelDownTime = Timer::getTime();
    // Both can be set directly because the keyreader is cleared just below, which fits the rule in
    // updateActive that active means enabled with no keyreader.
    enabled = active = true;
    // The readers are dropped without being told. nextKeyreaderId is not set back, so an id given
    // out before the reset does not come to mean a newer reader; removing it later just logs that
    // it was not found.
    keyreader = nullptr;
    keyreaderId = 0;
    for (KeyreaderEntry &entry : savedKeyreaders)
        entry = KeyreaderEntry{nullptr, 0};
    // Equal read and write positions mean an empty ring, so keys typed before the reset are
    // forgotten.
    keyRingWrite = keyRingRead = 0;
}

// [SECTION] Names

const char *GameController::getControlName(int id)
{
    if (idOutOfBounds(id))
    {
        logError("GameController::getControlName - Control number out of bounds.");
        return nullptr;
    }
    return controlNames[id];
}

// The pointer leads into the shared name table and must not be freed. A valid code without a name
// gives an empty string, while a null result means the code was out of range.
const char *GameController::getKeycodeName(int keycode)
{
    if (unsigned(keycode) >= unsigned(KEYCODE_COUNT))
    {
        logError("GameController::getKeycodeName - Control number out of bounds.");
        return nullptr;
    }
    return keycodeNames()[size_t(keycode)].c_str();
}

// Compares exactly, including case. A null or unknown name gives -1, which saveConfiguration uses
// to tell control lines from foreign ones.
int GameController::getControlIdByName(const char *name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < CONTROL_COUNT; ++i)
        if (strcmp(controlNames[i], name) == 0)
            return i;
    return -1;
}

// Returns the lowest code with the name. Where codes share one name, as the unnamed keys of a
// single keyboard do, the later ones cannot be reached this way, so a caller that needs a round
// trip must compare the result with the code it started from.
int GameController::getKeycodeByName(const char *name)
{
    if (name == nullptr)
        return -1;
    const std::vector<std::string> &names = keycodeNames();
    for (int i = 0; i < KEYCODE_COUNT; ++i)
        if (names[size_t(i)] == name)
            return i;
    return -1;
}

// Turns an axis name into a number from 1 to 6, so "axis_rx" gives 3. Null is read as an empty
// name, and an unknown name is logged and falls back to AXIS_X, so loading a file without axis
// settings still leaves a usable axis.
int GameController::convertToEnum(const char *axisName)
{
    static const char *const axes[] = {"axis_x",  "axis_y",        "axis_rx",
                                       "axis_ry", "axis_throttle", "axis_rudder"};
    std::string name = axisName ? axisName : "";
    for (int i = 0; i < 6; ++i)
        if (name == axes[i])
            return i + 1;
    Logger::getInstance()->warning("GameController::convertToEnum  and unidentified joystick axis: " + name);
    return AXIS_X;
}

// The reverse of convertToEnum. The range check comes before the index, so a number outside 1 to 6
// gives an empty string instead of reading past the array.
const char *GameController::convertToString(int axis)
{
    static const char *const axes[] = {"axis_x",  "axis_y",        "axis_rx",
                                       "axis_ry", "axis_throttle", "axis_rudder"};
    return axis >= 1 && axis <= 6 ? axes[axis - 1] : "";
}

// [SECTION] Bindings

int GameController::getBoundKey(int id, int alternative) const
{
    if (idOutOfBounds(id))
    {
        logError("GameController::getBoundKey - Control number out of bounds.");
        return 0;
    }
    if (alternative != 0 && alternative != 1)
    {
        logError("GameController::getBoundKey - Alternative number out of bounds.");
        return 0;
    }
    return bindings[id].keycode[alternative];
}

// Puts a keycode into one of a control's two slots. Alternative 0 or 1 names the slot and
// overwrites it, while -1 lets the method choose: nothing changes if the key is already there,
// otherwise the first empty slot is taken.
void GameController::bindKey(int id, int keycode, int alternative, bool exclusive)
{
    if (idOutOfBounds(id))
    {
        logError("GameController::bindKey - Control number out of bounds.");
        return;
    }
    Binding &binding = bindings[id];
    if (alternative == -1)
    {
        if (binding.keycode[0] == keycode || binding.keycode[1] == keycode)
            return;
        if (binding.keycode[0] == 0)
            alternative = 0;
        else if (binding.keycode[1] == 0)
            alternative = 1;
        else
        {
            // With both slots full, both are emptied and the new key takes the first. A control
            // holding 16 and 17 that is given 18 ends with 18 and 0, not with 18 and 17.
            binding.keycode[0] = binding.keycode[1] = 0;
            alternative = 0;
        }
    }
    else if (alternative != 0 && alternative != 1)
    {
        logError("GameController::bindKey - Alternative number out of bounds.");
        return;
    }
    // This must run before the assignment below, because unbindKeycode clears the code in every
    // control, this one included, and would otherwise wipe the new binding. Keycode 0 is left out
    // since it stands for an empty slot.
    if (exclusive && keycode != 0)
        unbindKeycode(keycode);
    binding.keycode[alternative] = keycode;
}

// Alternative -1 empties both slots, 0 or 1 just that slot. The other slot does not move up, so a
// control may have an empty first slot and a filled second one.
void GameController::unbindKey(int id, int alternative)
{
    if (idOutOfBounds(id))
    {
        logError("GameController::unbindKey - Control number out of bounds.");
        return;
    }
    if (alternative == -1)
        bindings[id].keycode[0] = bindings[id].keycode[1] = 0;
    else if (alternative == 0 || alternative == 1)
        bindings[id].keycode[alternative] = 0;
    else
        logError("GameController::unbindKey - Alternative number out of bounds.");
}

// Takes the code out of both slots of all controls, which is what makes a binding exclusive. The
// inner loop needs the reference, as a copy would leave the binding unchanged.
void GameController::unbindKeycode(int keycode)
{
    for (int i = 0; i < CONTROL_COUNT; ++i)
        for (int &slot : bindings[i].keycode)
            if (slot == keycode)
                slot = 0;
}

// [SECTION] Control state

bool GameController::passesGate(int id, bool pressQuery) const
{
    // Active is false while a keyreader is installed or the controls are disabled. A forced enable
    // lets a single control through in both cases.
    if (active || forcedEnable[id])
        return true;
    // These controls answer even while the gate is closed, for instance while a keyreader takes
    // the typed keys. Closing the loading window passes for wasPressed but not for isDown.
    return id == CONTROL_QUIT || id == CONTROL_SCREENSHOT || id == CONTROL_CONSOLE_TOGGLE ||
           (pressQuery && id == CONTROL_CLOSE_LOADING_WINDOW);
}

// A wheel notch holds its code down for 100 ms; a further notch during the
// hold moves it on.
bool GameController::isKeyHeld(int keycode)
{
    // Ordinary keys go straight to the input state; the hold below is kept for the two wheel codes
    // of the system mouse. The wheels of the single mice, such as 404 and 405, take this path too.
    if (keycode != WHEEL_UP && keycode != WHEEL_DOWN)
        return input_is_key_down(keycode);
    int &hold = keycode == WHEEL_UP ? wheelUpTime : wheelDownTime;
    const int now = Timer::getTime();
    // A notch at 1000 ms sets the hold to 1000, so the code counts as down until 1100. Another at
    // 1050 falls inside that time and moves the hold to 1100, which keeps the code down until
    // 1200. After the hold has run out, a notch starts afresh from the current time.
    if (input_is_key_down(keycode))
        hold = now < hold + WHEEL_HOLD_MS ? hold + WHEEL_HOLD_MS : now;
    return now < hold + WHEEL_HOLD_MS;
}

// Checks the gate first, then the forced state, then the bound keys. A forced control therefore
// still reads as up while the gate is closed. The query may change the wheel holds, which is why
// it is not const.
bool GameController::isDown(int id)
{
    if (!passesGate(id, false))
        return false;
    if (forcedOn[id])
        return true;
    for (int keycode : bindings[id].keycode)
        if (keycode != 0 && isKeyHeld(keycode))
            return true;
    return false;
}

bool GameController::wasPressed(int id)
{
    if (!passesGate(id, true))
        return false;
    // A forced control counts as pressed when it is let go, not when it is switched on. run copies
    // the forced flags, so setControlOff after a run makes this true until the next run. Switching
    // on and off between two runs gives no press, because the copy did not see the control on.
    if (!forcedOn[id] && previousForcedOn[id])
        return true;
    for (int keycode : bindings[id].keycode)
    {
        if (keycode == 0)
            continue;
        if (keycode != WHEEL_UP && keycode != WHEEL_DOWN)
        {
            if (input_was_key_pressed(keycode))
                return true;
            continue;
        }
        // A notch is a press only if the last hold is over. Notches at 1000 and 1060 give one
        // press, at 1000; the second just moves the hold to 1060, and the next press can come from
        // 1160 on. The hold times are shared with isKeyHeld, so an earlier isDown call that took
        // up the same notch has already started the hold and no press is reported here.
        if (input_is_key_down(keycode))
        {
            int &hold = keycode == WHEEL_UP ? wheelUpTime : wheelDownTime;
            const int now = Timer::getTime();
            const bool pressed = now >= hold + WHEEL_HOLD_MS;
            hold = now;
            if (pressed)
                return true;
        }
    }
    return false;
}

// Asks the input state directly, past the gate, the bindings, the forced flags and the wheel hold.
bool GameController::isKeycodeDown(int keycode) const
{
    return input_is_key_down(keycode);
}

// The control then reads as held in isDown and getMovement, subject to their gate, until
// setControlOff or reset clears it. No key has to be bound to it.
void GameController::setControlOn(int id)
{
    if (idOutOfBounds(id))
        logError("GameController::setControlOn - Control number out of bounds.");
    else
        forcedOn[id] = true;
}

void GameController::setControlOff(int id)
{
    if (idOutOfBounds(id))
        logError("GameController::setControlOff - Control number out of bounds.");
    else
        forcedOn[id] = false;
}

// Lets one control through the gate while the others stay blocked. The flag lasts until it is set
// back, until reset, or until setControlsEnabled really changes the enabled state.
void GameController::setForcedEnable(int id, bool value)
{
    if (idOutOfBounds(id))
        logError("GameController::setForcedEnable - Control number out of bounds.");
    else
        forcedEnable[id] = value;
}

// Derives active from its two sources, so it has to be called after a change to enabled or
// keyreader. The gui hotkeys depend on the keyreader alone: disabling the controls leaves them on,
// while a reader that takes typed keys turns them off.
void GameController::updateActive()
{
    active = enabled && keyreader == nullptr;
    if (gui != nullptr)
        gui->SetHotkeysEnabled(keyreader == nullptr);
}

void GameController::setControlsEnabled(bool value)
{
    // The exceptions belong to one enabled or disabled period and are cleared when it ends.
    // Repeating the current value keeps them, so a caller that sets forced enables must do so
    // after the change, not before it.
    if (value != enabled)
        for (bool &flag : forcedEnable)
            flag = false;
    enabled = value;
    updateActive();
}

// Takes the step from one round of input to the next: it remembers the forced flags for wasPressed
// and then hands the queued keys to the current keyreader.
void GameController::run()
{
    // Must happen once per round and before the keys are handed over. A control that a keyreader
    // switches off in readKey then still shows as just released.
    memcpy(previousForcedOn, forcedOn, sizeof(forcedOn));
    int handed = 0;
    // The keyreader is tested again in each round because readKey can change it. Keys go to
    // whichever reader is on top at that moment, and those left over when no reader remains stay
    // in the ring.
    while (keyreader != nullptr && keyRingRead != keyRingWrite)
    {
        // The ring holds at most KEY_RING_SIZE - 1 keys, so handing over more than its size means
        // that readKey keeps adding new ones. Stopping here prevents an endless loop; the rest
        // waits for the next run.
        if (++handed > KEY_RING_SIZE)
        {
            logError("GameController::run - Internal error while iterating keyreader buffer.");
            return;
        }
        // The event is copied and the read position moved on before the reader is called. readKey
        // may add keys or reset the controller, and the ring has to be consistent by then.
        const KeyEvent event = keyRing[keyRingRead];
        keyRingRead = (keyRingRead + 1) % KEY_RING_SIZE;
        // The keyreader may remove itself or push another.
        keyreader->readKey(event.ascii, event.keycode, getKeycodeName(event.keycode));
    }
}

// [SECTION] Keyreaders and typed keys

int GameController::addKeyreader(IKeyreader *reader)
{
    // A used last place means the shift below pushes its entry out. This is logged, but the new
    // reader is installed all the same.
    if (savedKeyreaders[SAVED_KEYREADERS - 1].keyreader != nullptr ||
        savedKeyreaders[SAVED_KEYREADERS - 1].id != 0)
        logError(
            "GameController::addKeyreader - Too many keyreaders (oldest keyreader information dropped).");
    // Runs from the end towards the front, so an entry is copied on before it is overwritten.
    for (int i = SAVED_KEYREADERS - 1; i > 0; --i)
        savedKeyreaders[i] = savedKeyreaders[i - 1];
    // For the first reader this saves a null pointer with id 0, the entry that brings back the
    // state without a reader when that reader is removed.
    savedKeyreaders[0] = KeyreaderEntry{keyreader, keyreaderId};
    keyreader = reader;
    keyreaderId = nextKeyreaderId++;
    updateActive();
    return keyreaderId;
}

// Removes a reader by id wherever it is in the stack, so readers need not leave in the reverse
// order of their arrival.
void GameController::removeKeyreader(int id)
{
    // Zero is the id of empty entries, so the search below would match an unused place instead of
    // a reader.
    if (id == 0)
    {
        logError("GameController::removeKeyreader - Invalid id parameter (zero) given.");
        return;
    }
    // The current reader leaves, and the one saved last takes over with its old id. If none was
    // saved, the null entry takes over and the controls can become active again.
    if (id == keyreaderId)
    {
        keyreader = savedKeyreaders[0].keyreader;
        keyreaderId = savedKeyreaders[0].id;
        for (int i = 0; i < SAVED_KEYREADERS - 1; ++i)
            savedKeyreaders[i] = savedKeyreaders[i + 1];
        savedKeyreaders[SAVED_KEYREADERS - 1] = KeyreaderEntry{nullptr, 0};
    }
    else
    {
        // A reader below the top leaves without disturbing the current one. The entries after it
        // move up to close the gap, so the order of the rest is kept and no empty entry stays in
        // the middle.
        int found = -1;
        for (int i = 0; i < SAVED_KEYREADERS && found < 0; ++i)
            if (savedKeyreaders[i].id == id)
                found = i;
        if (found < 0)
            logError("GameController::removeKeyreader - No keyreader found with given id.");
        else
        {
            for (int i = found; i < SAVED_KEYREADERS - 1; ++i)
                savedKeyreaders[i] = savedKeyreaders[i + 1];
            savedKeyreaders[SAVED_KEYREADERS - 1] = KeyreaderEntry{nullptr, 0};
        }
    }
    updateActive();
}

// Queues a typed key for run. A caller may give the character, the keycode or both, and the
// missing half is worked out from the other with the present state of shift and alt.
void GameController::addReadKey(char ascii, int keycode)
{
    // Keys typed without a reader are dropped. One place in the ring stays free, because a
    // completely filled ring would have equal positions and look empty; when just that place is
    // left, the new key is lost and the queued ones are kept.
    if (keyreader == nullptr || (keyRingWrite + 1) % KEY_RING_SIZE == keyRingRead)
        return;
    const bool shift = input_is_key_down(42) || input_is_key_down(54);
    const bool alt = input_is_key_down(56) || input_is_key_down(184);
    if (ascii == 0 && keycode == 0)
    {
        logError("GameController::addReadKey - Attempt to add zero ascii and keycode.");
        return;
    }
    // The character can still be 0 afterwards, as for f1, and the event is queued all the same:
    // the reader then has the keycode to go by.
    if (ascii == 0)
        ascii = getAsciiForKeycode(keycode, shift, alt);
    if (keycode == 0)
    {
        // Searches for the first code that gives this character under the current shift and alt.
        // With shift down 'A' finds 30, but without shift nothing matches and the keycode stays 0.
        // The character is not 0 here, so codes that produce none cannot match.
        for (int k = 0; k < KEYCODE_COUNT; ++k)
            if (getAsciiForKeycode(k, shift, alt) == ascii)
            {
                keycode = k;
                break;
            }
        // getAsciiForKeycode does not produce control characters, so the search misses these four.
        // They are mapped by hand to esc, enter, backspace and tab.
        switch (ascii)
        {
        case 27:
            keycode = 1;
            break;
        case 13:
            keycode = 28;
            break;
        case 8:
            keycode = 14;
            break;
        case 9:
            keycode = 15;
            break;
        default:
            break;
        }
    }
    keyRing[keyRingWrite] = KeyEvent{ascii, keycode};
    keyRingWrite = (keyRingWrite + 1) % KEY_RING_SIZE;
}

// Works out the character from the key's table name, apart from three punctuation keys. A result
// of 0 means that the key has no character, which addReadKey relies on.
char GameController::getAsciiForKeycode(int keycode, bool shift, bool alt)
{
    // These are handled before the name lookup, since 51 and 52 have no name in the table and the
    // name of 53 is a whole word.
    switch (keycode)
    {
    case 51:
        return shift ? ';' : ',';
    case 52:
        return shift ? ':' : '.';
    case 53:
        return shift ? '_' : '-';
    default:
        break;
    }
    if (unsigned(keycode) >= unsigned(KEYCODE_COUNT))
        return 0;
    const std::string &name = keycodeNames()[size_t(keycode)];
    // Longer names belong to function keys, the number pad, mice, joysticks and the single
    // keyboards, and give no character. Space is the one exception.
    if (name.size() > 1)
        return name == "space" ? ' ' : 0;
    if (name.empty())
        return 0;
    const char c = name[0];
    if (c >= 'a' && c <= 'z')
        return shift ? char(c - 'a' + 'A') : c;
    if (c >= '0' && c <= '9')
    {
        // Alt is tested before shift, so with both held 2 still gives '@'. Digits other than 2 and
        // 4 give nothing with alt.
        if (alt)
            return c == '2' ? '@' : c == '4' ? '$' : 0;
        if (shift)
        {
            // Indexed by the digit itself, so shift and 7 give '/' and shift and 0 give '='. The
            // zero byte at index 4 keeps the later characters in their places and means that shift
            // and 4 give no character.
            static const char shifted[] = "=!\"#\0%&/()";
            return shifted[c - '0'];
        }
        return c;
    }
    // Reached by the remaining one-character names, "+" and the three Latin-1 letters, which yield
    // no character.
    return 0;
}

// [SECTION] Controller type and joysticks

void GameController::getSelectedJoystickAxes(int joystick, int *x, int *y) const
{
    int axes[6] = {};
    input_get_joystick_axes(joystick, &axes[0], &axes[1], &axes[2], &axes[3], &axes[4], &axes[5]);
    if (x != nullptr)
        *x = joystickXAxis >= 1 && joystickXAxis <= 6 ? axes[joystickXAxis - 1] : 0;
    if (y != nullptr)
        *y = joystickYAxis >= 1 && joystickYAxis <= 6 ? axes[joystickYAxis - 1] : 0;
}

// The same test as isDown, but with just the active flag and the forced enable as its gate. A
// wheel notch bound to a movement control keeps moving for the length of its hold.
bool GameController::isHeldForMovement(int id)
{
    if (!active && !forcedEnable[id])
        return false;
    if (forcedOn[id])
        return true;
    for (int keycode : bindings[id].keycode)
        if (keycode != 0 && isKeyHeld(keycode))
            return true;
    return false;
}

// Gives the movement from the device in use: the mouse, a joystick, or the bound movement keys for
// the other controller types. The forced and gate flags matter for the keys alone. Either output
// pointer may be null.
void GameController::getMovement(int *x, int *y, int mouseIndex)
{
    int mx = 0, my = 0;
    // If no controller type is in use the mouse supplies the movement, whatever controllerType
    // holds.
    if (!controllerTypeInUse || isMouseControllerType())
    {
        input_get_mouse_state(nullptr, nullptr, &mx, &my, mouseIndex);
    }
    else if (controllerType >= 105 && controllerType <= 108)
    {
        const float sensitivity = game::getOptionFloat(game::OPTION_JOYSTICK_SENSITIVY);
        int ax = 0, ay = 0;
        // Types 105 to 108 stand for joysticks 0 to 3. An axis value of 30 with a sensitivity of
        // 0.75 gives 30 * 0.75 * 2 = 45; fractions are cut towards zero, so small deflections can
        // come out as no movement.
        getSelectedJoystickAxes(controllerType - 105, &ax, &ay);
        mx = int(float(ax) * sensitivity * 2.0f);
        my = int(float(ay) * sensitivity * 2.0f);
    }
    else
    {
        // Keys give a fixed step of 10 with left and forward negative. With opposite keys held,
        // left wins over right and forward over backward; they do not cancel out.
        mx = isHeldForMovement(CONTROL_CAMERA_MOVE_LEFT)    ? -10
             : isHeldForMovement(CONTROL_CAMERA_MOVE_RIGHT) ? 10
                                                            : 0;
        my = isHeldForMovement(CONTROL_CAMERA_MOVE_FORWARD)    ? -10
             : isHeldForMovement(CONTROL_CAMERA_MOVE_BACKWARD) ? 10
                                                               : 0;
    }
    if (x != nullptr)
        *x = mx;
    if (y != nullptr)
        *y = my;
}

// Stores the present axis values of the four joysticks as the baseline that getMovedJoystickAxis
// compares against.
void GameController::sampleJoystickAxes()
{
    for (int j = 0; j < 4; ++j)
    {
        int *s = joystickSnapshots[j];
        input_get_joystick_axes(j, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
    }
}

// Meant to be polled in a row. Returns the number of an axis that changed since the last look,
// counted from 1 as in convertToString, or 0 for none. It does not say which joystick it was, and
// if several changed, the last one found is returned.
int GameController::getMovedJoystickAxis()
{
    static const char *const labels[] = {"joy-axis-x         ", "joy-axis-y         ", "joy-axis-rx        ",
                                         "joy-axis-ry        ", "joy-axis-throttle  ", "joy-axis-rudder    "};
    const int now = Timer::getTime();
    // After a pause of more than 200 ms the old baseline is out of date, so it is taken afresh. A
    // stick that was moved long before the polling began is then not mistaken for the player's
    // choice.
    if (now - lastAxisPollTime > 200)
        sampleJoystickAxes();
    lastAxisPollTime = now;
    int moved = 0;
    for (int j = 0; j < 4; ++j)
    {
        int current[6] = {};
        input_get_joystick_axes(j, &current[0], &current[1], &current[2], &current[3], &current[4],
                                &current[5]);
        for (int a = 0; a < 6; ++a)
        {
            // The comparison is exact, with no dead zone: a change by a single unit counts as a
            // movement.
            if (current[a] == joystickSnapshots[j][a])
                continue;
            Logger::getInstance()->warning(std::string(labels[a]) + std::to_string(joystickSnapshots[j][a]) +
                                           " != " + std::to_string(current[a]));
            // The new value becomes the baseline, so a stick that was moved and then held is
            // reported once.
            joystickSnapshots[j][a] = current[a];
            moved = a + 1;
        }
    }
    return moved;
}

// Translates a keycode to the matching key of another device: joystick to joystick, or mouse to
// mouse. A code or type outside these pairs comes back unchanged.
int GameController::convertKeycodeToControllerType(int keycode, int type)
{
    static const int joystickFirst[] = {270, 290, 342, 362};
    // Returns the controller type whose 20-code block holds the keycode. The 101 at the end just
    // means "no joystick" to the test that follows.
    auto joystickTypeOf = [](int k)
    {
        if (k >= 270 && k <= 289)
            return 105;
        if (k >= 290 && k <= 309)
            return 106;
        if (k >= 342 && k <= 361)
            return 107;
        if (k >= 362 && k <= 381)
            return 108;
        return 101;
    };
    const int keyType = joystickTypeOf(keycode);
    // Keeps the position in the block and swaps the block's start. Keycode 295, "joy2-but-2", with
    // type 107 becomes 295 + 342 - 290 = 347, "joy3-but-2".
    if (keyType >= 105 && type >= 105 && type <= 108)
        return keycode + joystickFirst[type - 105] - joystickFirst[keyType - 105];
    if (type < 101 || type > 104)
        return keycode;

    // Mouse groups: 0 the system mouse, 1..4 mice 0..3 (buttons 8 down to 1).
    struct Group
    {
        // A group's range low to high covers its two wheel codes and eight buttons; first is the
        // code where the buttons begin, two above low.
        int low, high, first;
    };
    static const Group groups[] = {
        {260, 269, 262}, {404, 413, 406}, {424, 433, 426}, {444, 453, 446}, {464, 473, 466}};
    int from = -1;
    for (int g = 0; g < 5 && from < 0; ++g)
        if (keycode >= groups[g].low && keycode <= groups[g].high)
            from = g;
    if (from < 0)
        return keycode;
    // Types 101 to 104 select groups 1 to 4 when several input devices are enabled. Otherwise the
    // result lands in the system mouse's group, whichever mouse was asked for.
    const int to = game::getOptionBool(game::OPTION_MULTIPLE_INPUT_DEVICES_ENABLED) ? type - 100 : 0;
    // Relative to the first button, the wheel codes become -2 for down and -1 for up, and the
    // buttons 0 to 7.
    int e = keycode - groups[from].first;
    // The wheel has the same order in all groups, but the buttons rise on the system mouse and
    // fall on the single mice, so they are turned round once for each single mouse involved. Code
    // 406, "button0-8", going to the system mouse has e = 0, becomes 7 and gives 269, "button-8".
    // Between two single mice the turns cancel out.
    if (e != -1 && e != -2)
    {
        if (from >= 1)
            e = 7 - e;
        if (to >= 1)
            e = 7 - e;
    }
    return groups[to].first + e;
}

// [SECTION] Files

namespace
{
// A binding file is a few dozen short lines.
constexpr int maxKeyBindingFileBytes = 1 << 20;
// How much of a value a warning quotes.
constexpr size_t shownValueBytes = 80;
} // namespace

// Replaces all bindings, both joystick axes and the controller type with what the file says. The
// path is remembered for reloadConfiguration and for the warnings.
void GameController::loadConfiguration(const char *path)
{
    configurationFile = path ? path : "";
    // Cleared before reading, so a control that the file does not mention ends up unbound and
    // keeps nothing from the previous file.
    for (int i = 0; i < CONTROL_COUNT; ++i)
        bindings[i] = Binding{};
    std::vector<unsigned char> bytes;
    norquell::filesystem::FilePackageManager::getInstance().readFile(configurationFile, bytes,
                                                                     maxKeyBindingFileBytes);
    norquell::editor::Parser parser(true, false);
    parser.readText(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                    configurationFile);
    const norquell::editor::ParserGroup &root = parser.getRootGroup();

    joystickXAxis = convertToEnum(root.getValue("joystick_x_axis").c_str());
    joystickYAxis = convertToEnum(root.getValue("joystick_y_axis").c_str());

    // A reference into the parser's data, like the control values below, so the parser has to live
    // until the end of this method.
    const std::string &typeText = root.getValue("controller_type");
    int type = 0;
    auto [end, error] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
    // The whole text must be a number. Something like "105x" stops the conversion early and
    // selects the mouse, as an empty or overflowing value does.
    if (error != std::errc() || end != typeText.data() + typeText.size() || typeText.empty())
        controllerType = CONTROLLER_TYPE_MOUSE;
    else if (type < 100)
        controllerType = type == -1 ? CONTROLLER_TYPE_MOUSE : type + 105;
    else
        controllerType = type;

    const std::vector<std::string> &names = keycodeNames();
    for (int id = 0; id < CONTROL_COUNT; ++id)
    {
        const std::string &value = root.getValue(controlNames[id]);
        if (value.empty())
            continue;
        // One line of each kind per control, with the value cut short: a
        // file of thousands of keys for one control stays a few lines.
        bool unknownReported = false, surplusReported = false;
        // The flag comes in by reference, so unknown keys and surplus keys are reported once each
        // for a control.
        auto report = [&](bool &reported, const char *what)
        {
            if (reported)
                return;
            reported = true;
            std::string shown = printableText(value.substr(0, shownValueBytes));
            if (value.size() > shownValueBytes)
                shown += "...";
            Logger::getInstance()->warning(std::string("GameController::loadConfiguration - ") + what + " \"" +
                                           controlNames[id] + "\" in " + configurationFile + " (value " + shown +
                                           ").");
        };
        for (const std::string &token : splitString(value, ","))
        {
            // Here -1 means that no name matched yet, while 0 means a token that binds nothing and
            // is passed over without a warning.
            int keycode = -1;
            // The form "#561" gives the code as a number, for keys whose name is missing or
            // shared. The number must fill the rest of the token and lie within the table, or it
            // becomes 0.
            if (!token.empty() && token[0] == '#')
            {
                int number = 0;
                auto [stop, failed] = std::from_chars(token.data() + 1, token.data() + token.size(), number);
                keycode = failed == std::errc() && stop == token.data() + token.size() ? number : 0;
                if (unsigned(keycode) >= unsigned(KEYCODE_COUNT))
                    keycode = 0;
            }
            else
            {
                // The first match wins, as in getKeycodeByName, but unnamed codes are skipped so
                // that an empty token cannot bind one of them.
                for (int k = 0; k < KEYCODE_COUNT && keycode < 0; ++k)
                    if (!names[size_t(k)].empty() && names[size_t(k)] == token)
                        keycode = k;
                if (keycode < 0)
                {
                    report(unknownReported, "Unknown key bound to");
                    continue;
                }
            }
            // Covers the name "none" as well as rejected numbers. Storing 0 would be pointless,
            // since it marks an empty slot.
            if (keycode == 0)
                continue;
            Binding &binding = bindings[id];
            if (binding.keycode[0] != 0 && binding.keycode[1] != 0)
            {
                report(surplusReported, "Too many keys bound to");
                continue;
            }
            if (binding.keycode[0] == keycode)
                continue;
            // Fills the slots in the order of the file: "w,up" gives 17 in the first and 200 in
            // the second. A repeat of the first key was skipped above, so "w,w" leaves the second
            // slot empty.
            binding.keycode[binding.keycode[0] == 0 ? 0 : 1] = keycode;
        }
    }
}

std::string GameController::getProfileConfigurationFile(const std::string &profile)
{
    return "Profiles/" + profile + "/Config/keybinds.txt";
}

// Loads the profile's own file if there is one, otherwise the default bindings; a null or empty
// profile name also means the defaults. The error_code overload keeps a failing file check from
// throwing and counts it as no file.
void GameController::loadProfileConfiguration(const char *profile)
{
    const std::string file = getProfileConfigurationFile(profile != nullptr ? profile : "");
    std::error_code error;
    if (profile != nullptr && profile[0] != '\0' && std::filesystem::is_regular_file(file, error))
        loadConfiguration(file.c_str());
    else
        loadConfiguration(game::GameProfiles::defaultKeybinds);
}

void GameController::reloadConfiguration()
{
    // A copy, because loadConfiguration assigns to configurationFile while still holding the
    // pointer it was given.
    std::string path = configurationFile;
    loadConfiguration(path.c_str());
}

namespace
{
// The file's lines with their own line ends; false when it cannot be read.
bool readLines(const char *path, std::vector<std::string> &lines)
{
    std::ifstream in;
    if (norquell::filesystem::isRegularFileToRead(path, "GameController::loadConfiguration"))
        in.open(path, std::ios::binary);
    if (!in.is_open())
        return false;
    // getline removes the '\n', which is put back here. A '\r' before it stays in the line, and
    // saveConfiguration uses that to keep the file's style of line end.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line + "\n");
    if (!lines.empty() && in.eof())
    {
        // The last line had no line end of its own unless the file ended in one.
        in.clear();
        // Seeking needs the end-of-file state cleared first. The last byte then shows whether the
        // final '\n' was really in the file: "a\nb" gives "a\n" and "b".
        in.seekg(-1, std::ios::end);
        char last = 0;
        if (in.get(last) && last != '\n')
            lines.back().pop_back();
    }
    return !in.bad();
}

// The key of a "key = value" line; empty for comments and other lines.
std::string lineKey(const std::string &line)
{
    const std::string trimmed = trimString(line);
    const size_t equals = trimmed.find('=');
    if (trimmed.rfind("//", 0) == 0 || equals == std::string::npos)
        return "";
    return trimString(trimmed.substr(0, equals));
}
} // namespace

// Writes the axes, the controller type and the bindings in the form loadConfiguration reads. The
// full text is put together in memory first and then written in one go. Returns false, with a
// warning, if the path is null or the write fails.
bool GameController::saveConfiguration(const char *path)
{
    const char *lineEnd = "\n";
    // What the file says, setting by setting; an unbound control has no line.
    std::vector<std::pair<std::string, std::string>> entries = {
        {"joystick_x_axis", convertToString(joystickXAxis)},
        {"joystick_y_axis", convertToString(joystickYAxis)},
        {"controller_type", std::to_string(controllerType)}};
    const std::vector<std::string> &names = keycodeNames();
    for (int id = 0; id < CONTROL_COUNT; ++id)
    {
        std::string keys;
        // Keys are joined in slot order without the empty slots. A control with just its second
        // slot filled therefore comes back from loading with that key in the first.
        for (int keycode : bindings[id].keycode)
        {
            if (keycode == 0)
                continue;
            if (!keys.empty())
                keys += ",";
            // The unnamed keys of the individual keyboards share one name:
            // a name that does not lead back to its own code is written as a number.
            const std::string &name = names[size_t(keycode)];
            // Keycode 561 is the unnamed scan code 27 of the first keyboard and is called "
            // (kb1)", but that name leads to 547, the first unnamed one. It is therefore written
            // as "#561", which loadConfiguration turns back into the right code.
            keys += name.empty() || getKeycodeByName(name.c_str()) != keycode ? '#' + std::to_string(keycode)
                                                                              : name;
        }
        if (!keys.empty())
            entries.emplace_back(controlNames[id], keys);
    }
    std::string text;
    std::vector<std::string> lines;
    if (path != nullptr && std::filesystem::is_regular_file(path) && readLines(path, lines))
    {
        // A file of the player's own keeps its order and comments: only the
        // lines of changed settings change, those of controls now unbound
        // go, and newly bound controls follow at the end.
        std::vector<bool> written(entries.size(), false);
        for (const std::string &line : lines)
        {
            const std::string key = lineKey(line);
            auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto &e) { return e.first == key; });
            // Comments, blank lines and settings that this class does not know are copied as they
            // stand, so saving does not destroy what others keep in the file.
            if (key.empty() || (entry == entries.end() && getControlIdByName(key.c_str()) < 0))
            {
                text += line;
                continue;
            }
            // The key is a control's name but has no entry, so the control is now unbound. Leaving
            // its line out stops the next load from binding the old key again.
            if (entry == entries.end())
                continue;
            // Marks the setting as present so it is not added again at the end. If the file has
            // two lines for one key, both end up with the current value.
            written[size_t(entry - entries.begin())] = true;
            const std::string value = trimString(line.substr(line.find('=') + 1));
            // An unchanged value keeps its line to the byte, including its spacing. A changed one
            // is written anew, with the line end the old line had.
            if (value == entry->second)
                text += line;
            else
                text += entry->first + " = " + entry->second +
                        (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0 ? "\r\n" : lineEnd);
        }
        // The last line kept may have had no line end, and the first added setting would otherwise
        // run on in the same line.
        if (!text.empty() && text.back() != '\n')
            text += lineEnd;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!written[i])
                text += entries[i].first + " = " + entries[i].second + lineEnd;
    }
    else
    {
        // Used when there is no file to merge with or its lines could not be read: the text then
        // consists of this heading and the current settings.
        text = std::string("// Extra padding for loading") + lineEnd + lineEnd;
        for (const auto &[key, value] : entries)
            text += key + " = " + value + lineEnd;
        text += lineEnd;
    }
    // The null test comes first and keeps writeFileAtomically from being called without a path.
    if (path == nullptr || !writeFileAtomically(path, text))
    {
        Logger::getInstance()->warning(std::string("GameController::saveConfiguration - Could not save ") +
                                       (path ? path : "(null)") + ".");
        return false;
    }
    return true;
}

} // namespace ui
