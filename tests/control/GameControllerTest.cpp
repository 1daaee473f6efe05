// Game controllers on the scripted input devices: names, binding rules, the
// query gate and wheel holds, keyreaders and typed keys, binding files.
#include "control/GameController.h"
#include "control/IKeyreader.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/StandardPackage.h"
#include "core/Timer.h"
#include "platform/input/InputDevices.h"
#include "platform/input/scripted/ScriptedInput.h"

#include "../core/LogCapture.h"
#include "../core/TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using ui::GameController;

namespace
{
// A keyreader that records what it is handed, in order. It can also remove itself from inside the
// callback, to test that the controller copes with its current reader going away in the middle of
// a hand-out.
struct RecordingReader : ui::IKeyreader
{
    void readKey(char ascii, int keycode, const char *name) override
    {
        // The name is copied into a string, and a null one is replaced first, because building a
        // std::string from a null pointer is undefined.
        keys.push_back({ascii, keycode, name ? name : "(null)"});
        // The key is recorded before the removal, so the one that triggers it still counts. The id
        // must have been filled in from addKeyreader by then.
        if (removeSelfFrom != nullptr)
            removeSelfFrom->removeKeyreader(id);
    }
    struct Key
    {
        char ascii;
        int keycode;
        std::string name;
    };
    std::vector<Key> keys;
    GameController *removeSelfFrom = nullptr;
    int id = 0;
};

// Runs each test on scripted devices in place of real ones. Tests describe the input frame by
// frame and move the clock by hand, so presses and hold times are exact.
class Controllers : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The backend is chosen and its two controllers are announced before input_init, so that
        // initialisation already finds them.
        input_use_backend(&devices);
        devices.setControllerCount(2);
        ASSERT_EQ(input_init(nullptr, INPUT_INIT_KEYBOARD | INPUT_INIT_MOUSE | INPUT_INIT_JOYSTICKS), 1);
        input_set_acquired(true);
        game::GameOptionManager::getInstance()->load();
    }
    void TearDown() override
    {
        // Shutdown comes before the backend is taken away, as it still belongs to the running
        // input. The backend is a member of this fixture and must not stay registered after it is
        // gone.
        input_shutdown();
        input_use_backend(nullptr);
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
    }
    // One frame with these codes held.
    void frame(std::vector<int> keys, int wheel = 0, unsigned buttons = 0)
    {
        // The frame is built from scratch, so whatever is not listed counts as released: frame({})
        // lets go of every key.
        input::ScriptedInput::Frame next;
        next.keys = std::move(keys);
        next.wheel = wheel;
        next.mouseButtons = buttons;
        devices.setFrame(next);
        input_update();
    }
    static void advanceTime(int milliseconds)
    {
        // A negative skip moves the clock forward. The new time is seen only after the update.
        Timer::addSkipTime(-milliseconds);
        Timer::update();
    }

    input::ScriptedInput devices;
    WorkingDir dir;
};

// A number with its expected name. The table of controls uses it as well, and there the keycode
// field holds a control id.
struct NameCase
{
    int keycode;
    const char *name;
};
} // namespace

TEST_F(Controllers, NameTables)
{
    GameController controller(nullptr);
    // Codes come in blocks. Each mouse has 20: button0-1 is 413 and button3-1 is 413 + 3 * 20 =
    // 473, with the buttons numbered downwards. Individual keyboards start at 534 with 256 codes
    // each, so 534 + 57 is space on the first and 1813 = 534 + 5 * 256 - 1 is the last code of the
    // fifth.
    const NameCase keycodes[] = {{0, "none"},
                                 {2, "1"},
                                 {11, "0"},
                                 {12, "+"},
                                 {13, ""},
                                 {26, "\xE5"},
                                 {39, "\xE4"},
                                 {40, "\xF6"},
                                 {57, "space"},
                                 {84, ""},
                                 {211, "delete"},
                                 {256, "mouse-up"},
                                 {260, "wheel-down"},
                                 {261, "wheel-up"},
                                 {262, "button-1"},
                                 {269, "button-8"},
                                 {270, "joy-up"},
                                 {275, "joy-but-2"},
                                 {290, "joy2-up"},
                                 {309, "joy2-but-16"},
                                 {310, "joy-rot-up"},
                                 {317, "joy-rudder-right"},
                                 {318, "joy2-rot-up"},
                                 {341, "joy4-rudder-right"},
                                 {342, "joy3-up"},
                                 {381, "joy4-but-16"},
                                 {382, ""},
                                 {400, "mouse0-up"},
                                 {405, "wheel0-up"},
                                 {406, "button0-8"},
                                 {413, "button0-1"},
                                 {414, ""},
                                 {473, "button3-1"},
                                 {533, "button6-1"},
                                 {534 + 57, "space (kb1)"},
                                 {534 + 256 * 4 + 13, " (kb5)"},
                                 {1813, " (kb5)"}};
    for (const NameCase &c : keycodes)
        EXPECT_STREQ(GameController::getKeycodeName(c.keycode), c.name) << c.keycode;

    const NameCase controls[] = {
        {0, "dummy"},          {42, "quit"},     {71, "_reserved_71"}, {75, "run_script_1"},
        {90, "run_script_16"}, {91, "weapon_1"}, {106, "weapon_16"},   {112, "close_loading_window"},
        {116, "open_menu"}};
    // The names are looked up in both directions, so an id and its name must belong to each other
    // uniquely.
    for (const NameCase &c : controls)
    {
        EXPECT_STREQ(GameController::getControlName(c.keycode), c.name);
        EXPECT_EQ(GameController::getControlIdByName(c.name), c.keycode);
    }
    EXPECT_EQ(GameController::getKeycodeByName("button0-1"), 413);
    // Several keys have an empty name. The lookup returns the first of them, 13, so an empty name
    // cannot identify a key.
    EXPECT_EQ(GameController::getKeycodeByName(""), 13);
    // The lookup is case-sensitive, and both an unknown name and a null pointer give -1.
    EXPECT_EQ(GameController::getKeycodeByName("Space"), -1);
    EXPECT_EQ(GameController::getKeycodeByName(nullptr), -1);
    EXPECT_EQ(GameController::getControlIdByName("nothing"), -1);

    LogCapture log;
    // 117 is one past the last control, 116, just as 1814 below is one past the last keycode. Both
    // lookups answer with null, so callers have to check before using the name.
    EXPECT_EQ(GameController::getControlName(117), nullptr);
    EXPECT_EQ(GameController::getControlName(-1), nullptr);
    EXPECT_EQ(GameController::getKeycodeName(1814), nullptr);
    EXPECT_EQ(log.count("GameController::getControlName - Control number out of bounds.", 1), 2);
    EXPECT_EQ(GameController::convertToEnum("axis_rudder"), 6);
    // An unknown axis name is logged and falls back to axis 1, so a bad line in a binding file
    // still leaves a usable value.
    EXPECT_EQ(GameController::convertToEnum("sideways"), 1);
    EXPECT_TRUE(log.contains("GameController::convertToEnum  and unidentified joystick axis: sideways", 2));
    EXPECT_STREQ(GameController::convertToString(0), "");
    EXPECT_STREQ(GameController::convertToString(3), "axis_rx");
}

TEST_F(Controllers, BindingRules)
{
    GameController controller(nullptr);
    const int attack = 29, reload = 62;
    // An alternative of -1 takes the first free slot. Binding the same key again uses up no slot,
    // so 28 still finds slot 1 free.
    controller.bindKey(attack, 57, -1, false);
    controller.bindKey(attack, 57, -1, false);
    controller.bindKey(attack, 28, -1, false);
    EXPECT_EQ(controller.getBoundKey(attack, 0), 57);
    EXPECT_EQ(controller.getBoundKey(attack, 1), 28);
    // Both taken: both cleared, the new key in slot 0.
    controller.bindKey(attack, 15, -1, false);
    EXPECT_EQ(controller.getBoundKey(attack, 0), 15);
    EXPECT_EQ(controller.getBoundKey(attack, 1), 0);
    // The last argument, true, takes the key away from other controls, which empties the slot
    // where attack held 15.
    controller.bindKey(reload, 15, 1, true);
    EXPECT_EQ(controller.getBoundKey(attack, 0), 0);
    EXPECT_EQ(controller.getBoundKey(reload, 1), 15);

    LogCapture log;
    // A control has slots 0 and 1, so 2, 5 and 3 are all out of range, and so is control 117. Each
    // call is refused with a message of its own.
    controller.bindKey(reload, 16, 2, false);
    controller.bindKey(117, 16, 0, false);
    controller.unbindKey(reload, 5);
    // An invalid slot answers 0, the same value as an empty one. Only the log tells the two apart.
    EXPECT_EQ(controller.getBoundKey(reload, 3), 0);
    EXPECT_TRUE(log.contains("GameController::bindKey - Alternative number out of bounds.", 1));
    EXPECT_TRUE(log.contains("GameController::bindKey - Control number out of bounds.", 1));
    EXPECT_TRUE(log.contains("GameController::unbindKey - Alternative number out of bounds.", 1));
    EXPECT_TRUE(log.contains("GameController::getBoundKey - Alternative number out of bounds.", 1));
    // -1 stands for the control as a whole. The only key sits in slot 1, so its removal shows that
    // the call does not stop at slot 0.
    controller.unbindKey(reload, -1);
    EXPECT_EQ(controller.getBoundKey(reload, 1), 0);
}

TEST_F(Controllers, KeyreaderGateLetsOnlyTheExemptControlsThrough)
{
    GameController controller(nullptr);
    const int attack = 29;
    controller.bindKey(GameController::CONTROL_QUIT, 1, 0, false);
    controller.bindKey(attack, 57, 0, false);
    controller.bindKey(GameController::CONTROL_CLOSE_LOADING_WINDOW, 28, 0, false);
    RecordingReader reader;
    // Having a keyreader closes the gate for ordinary controls, so that typing does not trigger
    // them.
    controller.addKeyreader(&reader);
    // An empty frame comes first, so that the keys of the next one count as newly pressed and not
    // merely as held.
    frame({});
    frame({1, 57, 28});
    EXPECT_TRUE(controller.isDown(GameController::CONTROL_QUIT));
    EXPECT_FALSE(controller.isDown(attack));
    // This control passes the gate only through wasPressed. Asked with isDown it stays blocked,
    // although its key is held.
    EXPECT_TRUE(controller.wasPressed(GameController::CONTROL_CLOSE_LOADING_WINDOW));
    EXPECT_FALSE(controller.isDown(GameController::CONTROL_CLOSE_LOADING_WINDOW));
    // Forced enabling lifts the gate for this one control while the keyreader stays in place.
    controller.setForcedEnable(attack, true);
    EXPECT_TRUE(controller.isDown(attack));

    // Disabling twice keeps the forced-enable flags; a change clears them.
    controller.setControlsEnabled(true);
    EXPECT_TRUE(controller.isDown(attack));
    controller.setControlsEnabled(false);
    EXPECT_FALSE(controller.isDown(attack));
}

TEST_F(Controllers, ForcedControlsAndWasPressedOnRelease)
{
    GameController controller(nullptr);
    const int attack = 29;
    // No key is bound here: the control is switched on directly and counts as down all the same.
    controller.setControlOn(attack);
    EXPECT_TRUE(controller.isDown(attack));
    // run ends the frame and turns the current state into the previous one. Without it the
    // switch-off below would have no earlier "on" to be compared with.
    controller.run();
    controller.setControlOff(attack);
    // For a forced control the press is reported when it is released. It lasts for one frame, so
    // after the next run it is gone.
    EXPECT_TRUE(controller.wasPressed(attack));
    controller.run();
    EXPECT_FALSE(controller.wasPressed(attack));
}

TEST_F(Controllers, WheelNotchHoldsForAHundredMilliseconds)
{
    GameController controller(nullptr);
    const int zoomIn = 9, zoomOut = 10;
    // Both controls share the wheel-up code, so the second query below meets a notch that the
    // first one has already used.
    controller.bindKey(zoomIn, 261, 0, false);
    controller.bindKey(zoomOut, 261, 0, false);
    Timer::update();
    // The clock is moved on by much more than one hold before the notch arrives.
    advanceTime(500);
    frame({}, 1);
    EXPECT_TRUE(controller.wasPressed(zoomIn));
    // The same notch does not press again within the hold.
    EXPECT_FALSE(controller.wasPressed(zoomOut));
    // The wheel is at rest from here on, so the control can be down only because of the hold. At
    // 50 ms it is still within the 100, and at 50 + 150 = 200 ms it is over.
    frame({}, 0);
    advanceTime(50);
    EXPECT_TRUE(controller.isDown(zoomIn));
    advanceTime(150);
    EXPECT_FALSE(controller.isDown(zoomIn));
}

TEST_F(Controllers, KeyreaderStackKeepsEightSavedPlaces)
{
    GameController controller(nullptr);
    RecordingReader readers[10];
    int ids[10];
    LogCapture log;
    // Nine readers are one current and eight saved, which just fits. The tenth pushes the ninth
    // into the saved places and drops readers[0].
    for (int i = 0; i < 9; ++i)
        ids[i] = controller.addKeyreader(&readers[i]);
    EXPECT_FALSE(log.contains("Too many keyreaders"));
    ids[9] = controller.addKeyreader(&readers[9]);
    EXPECT_TRUE(
        log.contains("GameController::addKeyreader - Too many keyreaders (oldest keyreader information "
                     "dropped).",
                     1));
    // Queued keys are delivered by run, and only to the current reader.
    controller.addReadKey('a', 0);
    controller.run();
    ASSERT_EQ(readers[9].keys.size(), 1u);
    // Removing the current one brings back the one pushed before it.
    controller.removeKeyreader(ids[9]);
    controller.addReadKey('b', 0);
    controller.run();
    EXPECT_EQ(readers[8].keys.size(), 1u);
    // A saved one leaves the stack without becoming current.
    controller.removeKeyreader(ids[4]);
    controller.removeKeyreader(12345);
    controller.removeKeyreader(0);
    EXPECT_TRUE(log.contains("GameController::removeKeyreader - No keyreader found with given id.", 1));
    EXPECT_TRUE(log.contains("GameController::removeKeyreader - Invalid id parameter (zero) given.", 1));
    // Going from the newest to the oldest, each call removes the current reader and brings back
    // the one before it. Number 4 is skipped because its id is gone already.
    for (int i = 8; i >= 1; --i)
        if (i != 4)
            controller.removeKeyreader(ids[i]);
    controller.addReadKey('c', 0);
    controller.run();
    // readers[0] was dropped with the eighth place: nothing is current.
    EXPECT_TRUE(readers[0].keys.empty());
}

TEST_F(Controllers, TypedKeysAreCompletedAndHandedOldestFirst)
{
    GameController controller(nullptr);
    RecordingReader reader;
    controller.addReadKey('x', 0); // no keyreader: dropped
    // The id is kept in the reader because it needs it later to remove itself.
    reader.id = controller.addKeyreader(&reader);
    // Whichever half of a key is missing is filled in: 'q' gets keycode 16, ascii 13 gets 28, and
    // keycode 57 gets a space. Left, 203, has no character and keeps ascii 0.
    controller.addReadKey('q', 0);
    controller.addReadKey(0, 203);
    controller.addReadKey(13, 0);
    controller.addReadKey(0, 57);
    {
        LogCapture log;
        controller.addReadKey(0, 0);
        EXPECT_TRUE(log.contains("GameController::addReadKey - Attempt to add zero ascii and keycode.", 1));
    }
    // Shift, 42, is held on the device while the key is added and handed out, which turns keycode
    // 3 from '2' into '"'.
    frame({42});
    controller.addReadKey(0, 3); // shift-2
    controller.run();
    // Six keys were added after the reader, but the one with neither ascii nor keycode was
    // refused, which leaves five.
    ASSERT_EQ(reader.keys.size(), 5u);
    EXPECT_EQ(reader.keys[0].keycode, 16);
    EXPECT_EQ(reader.keys[0].name, "q");
    EXPECT_EQ(reader.keys[1].ascii, 0);
    EXPECT_EQ(reader.keys[1].name, "left");
    EXPECT_EQ(reader.keys[2].keycode, 28);
    EXPECT_EQ(reader.keys[3].ascii, ' ');
    EXPECT_EQ(reader.keys[4].ascii, '"');

    // A full ring holds 63 keys; a keyreader that removes itself stops the hand-out.
    for (int i = 0; i < 70; ++i)
        controller.addReadKey('a', 0);
    // The five keys recorded earlier are cleared, so the count below is that of the second run
    // alone.
    reader.keys.clear();
    reader.removeSelfFrom = &controller;
    controller.run();
    // Many more keys were waiting, but the reader is gone after the first, and the hand-out must
    // not go on calling it.
    EXPECT_EQ(reader.keys.size(), 1u);
}

// The mapping is static, so neither devices nor the fixture are needed.
TEST(ControllerLayout, AsciiForKeycodes)
{
    // 0 means that the combination gives no character. Shift and alt are separate levels: key 5
    // gives nothing with shift but '$' with alt, and key 3 gives '2', '"' or '@'.
    struct Case
    {
        int keycode;
        bool shift, alt;
        char ascii;
    } cases[] = {
        {30, false, false, 'a'}, {30, true, false, 'A'},  {3, false, false, '2'}, {3, true, false, '"'},
        {3, false, true, '@'},   {5, true, false, 0},     {5, false, true, '$'},  {11, true, false, '='},
        {51, true, false, ';'},  {52, false, false, '.'}, {53, true, false, '_'}, {57, true, false, ' '},
        {26, false, false, 0},   {12, false, false, 0},   {1, false, false, 0},   {84, false, false, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(GameController::getAsciiForKeycode(c.keycode, c.shift, c.alt), c.ascii) << c.keycode;
}

// Thousands of keys (or unknown names) for one control give one line of each
// kind, quoting the value cut short and its control bytes escaped; a file
// past the size cap is refused with a line naming it.
TEST_F(Controllers, BindingWarningsStayShortAndLargeFilesAreRefused)
{
    std::string many = "space,enter";
    // Space and enter fill both slots, so each of the 5000 tabs is one key too many and each of
    // the 5000 other names is unknown.
    for (int i = 0; i < 5000; ++i)
        many += ",tab,nosuchkey\x1b";
    writeWholeFile("Data/Misc/keybinds.txt", "attack = " + many + "\n");
    GameController controller(nullptr);
    LogCapture log;
    controller.loadConfiguration("Data/Misc/keybinds.txt");
    // The flood behind them must not displace the first two keys: enter is still in slot 1.
    EXPECT_EQ(controller.getBoundKey(29, 1), 28);
    EXPECT_EQ(log.count("Too many keys bound to \"attack\""), 1);
    EXPECT_EQ(log.count("Unknown key bound to \"attack\""), 1);
    // The escape byte must appear as the four characters \x1b and never as the raw byte, which the
    // last of these checks rules out.
    EXPECT_TRUE(log.contains("(value space,enter,tab,nosuchkey\\x1b,tab,"));
    EXPECT_TRUE(log.contains("...)."));
    EXPECT_FALSE(log.contains("\x1b"));

    // The padding comes to 2 MiB, and the valid line before it must not be applied either.
    writeWholeFile("Data/Misc/keybinds.txt", "attack = space\n// " + std::string(2 << 20, 'x') + "\n");
    controller.loadConfiguration("Data/Misc/keybinds.txt");
    // Space was bound here by the first load. It is gone now, so a load drops the old bindings
    // even when the new file is refused.
    EXPECT_EQ(controller.getBoundKey(29, 0), 0);
    EXPECT_TRUE(log.contains("Data/Misc/keybinds.txt"));
}

TEST_F(Controllers, BindingFileReadWrittenAndReadAgain)
{
    // Each line stands for one case: too many keys, the same key twice, a repeat after both slots
    // are full, a blank after the comma, a key given by number, and an unknown name.
    writeWholeFile("Data/Misc/keybinds.txt", "joystick_x_axis = axis_rx\njoystick_y_axis = axis_ry\n"
                                             "controller_type = 2\n"
                                             "attack = space,enter,tab\n"
                                             "reload = space,space\n"
                                             "stop = space,enter,space\n"
                                             "grenade = space, enter\n"
                                             "flashlight = #84\n"
                                             "execute = nosuchkey\n"
                                             "quit = esc\n");
    GameController controller(nullptr);
    LogCapture log;
    controller.loadConfiguration("Data/Misc/keybinds.txt");
    const int attack = 29, reload = 62, grenade = 60, flashlight = 63;
    EXPECT_EQ(controller.getBoundKey(attack, 0), 57);
    EXPECT_EQ(controller.getBoundKey(attack, 1), 28);
    EXPECT_TRUE(log.contains("GameController::loadConfiguration - Too many keys bound to \"attack\" in "
                             "Data/Misc/keybinds.txt (value space,enter,tab).",
                             2));
    // A repeated key is bound once and, with a slot still free, is no reason for a warning.
    EXPECT_EQ(controller.getBoundKey(reload, 0), 57);
    EXPECT_EQ(controller.getBoundKey(reload, 1), 0);
    EXPECT_EQ(log.count("\"reload\""), 0);
    // Full slots warn even for a key already bound.
    EXPECT_TRUE(log.contains("Too many keys bound to \"stop\"", 2));
    // Names are not trimmed: with the blank in front, " enter" matches no key, and only space is
    // bound.
    EXPECT_EQ(controller.getBoundKey(grenade, 0), 57);
    EXPECT_EQ(controller.getBoundKey(grenade, 1), 0);
    EXPECT_TRUE(log.contains("Unknown key bound to \"grenade\" in Data/Misc/keybinds.txt (value space, enter).", 2));
    EXPECT_TRUE(log.contains("Unknown key bound to \"execute\"", 2));
    // A number sign introduces a keycode. It is the way to write keys such as 84, whose name is
    // empty.
    EXPECT_EQ(controller.getBoundKey(flashlight, 0), 84);
    EXPECT_EQ(controller.getControllerType(), 107);
    EXPECT_EQ(controller.getJoystickXAxis(), GameController::AXIS_RX);

    // The first attempt fails if the directory does not exist. It is then created and the save is
    // tried once more, so the test passes whether or not saving creates directories itself.
    ASSERT_TRUE(controller.saveConfiguration("Profiles/p/Config/keybinds.txt") ||
                (std::filesystem::create_directories("Profiles/p/Config") &&
                 controller.saveConfiguration("Profiles/p/Config/keybinds.txt")));
    const std::string saved = readWholeFile("Profiles/p/Config/keybinds.txt");
    // rfind with position 0 can match only at the very start, so this compares the beginning of
    // the file.
    EXPECT_EQ(saved.rfind("// Extra padding for loading\n\njoystick_x_axis = axis_rx\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("flashlight = #84\n"), std::string::npos);
    // The surplus tab was never bound, so it does not reach the saved file.
    EXPECT_NE(saved.find("attack = space,enter\n"), std::string::npos);
    // The type is saved as the resolved 107, not as the 2 that was read. Reading it again must
    // give 107 unchanged.
    EXPECT_NE(saved.find("controller_type = 107\n"), std::string::npos);

    GameController again(nullptr);
    again.loadConfiguration("Profiles/p/Config/keybinds.txt");
    // Every control is compared in both slots, so a binding that appears from nowhere is noticed
    // as well as one that is lost.
    for (int id = 0; id < GameController::CONTROL_COUNT; ++id)
        for (int alternative = 0; alternative < 2; ++alternative)
            EXPECT_EQ(again.getBoundKey(id, alternative), controller.getBoundKey(id, alternative)) << id;
    EXPECT_EQ(again.getControllerType(), 107);
}

// Keys of an individual keyboard without a scan name of their own share one
// name; they are saved as numbers and come back as themselves.
TEST_F(Controllers, IndividualKeyboardKeysSurviveASave)
{
    const int iso = 86; // the ISO key beside left shift: no name
    // The same key on the first, the fifth and no particular keyboard, another key without a name,
    // and one that has a name (30).
    const int keys[] = {534 + iso, 534 + 256 * 4 + iso, 534 + 84, 534 + 30, iso};
    GameController controller(nullptr);
    for (int id = 0; id < int(std::size(keys)); ++id)
        controller.bindKey(id, keys[id], 0, false);
    ASSERT_TRUE(controller.saveConfiguration("binds.txt"));
    const std::string saved = readWholeFile("binds.txt");
    // 620 is 534 + 86, the unnamed key on the first keyboard. Key 30 there has a name that
    // identifies it, so it is written by name.
    EXPECT_NE(saved.find("= #620\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(std::string("= ") + GameController::getKeycodeName(534 + 30) + "\n"),
              std::string::npos)
        << saved;
    GameController again(nullptr);
    again.loadConfiguration("binds.txt");
    for (int id = 0; id < int(std::size(keys)); ++id)
        EXPECT_EQ(again.getBoundKey(id, 0), keys[id]) << keys[id];
}

// Saved over a player's own file, the bindings keep its order, comments and
// line ends: a changed control's line changes, an unbound one's goes, a newly
// bound one is added at the end, and every other line stays as it was.
TEST_F(Controllers, SavingOverAFileChangesOnlyTheChangedLines)
{
    // The last line has no line end, so saving must finish it before it can add anything below.
    const std::string before = "// My bindings.\r\n"
                               "\r\n"
                               "reload = r\r\n"
                               "// Moving:\r\n"
                               "camera_move_forward = w,up\r\n"
                               "flashlight = f\r\n"
                               "no_such_control = x\r\n"
                               "controller_type = 101\r\n"
                               "attack = button-1";
    writeWholeFile("keybinds.txt", before);
    GameController controller(nullptr);
    // The file is loaded first, so that the controls not touched below match their lines and those
    // can stay as they are.
    controller.loadConfiguration("keybinds.txt");
    const int reload = 62, flashlight = 63, grenade = 60;
    // Clearing the whole control first leaves "t" as the only key, so the saved line has no second
    // one.
    controller.unbindKey(reload, -1);
    controller.bindKey(reload, GameController::getKeycodeByName("t"), 0, false);
    controller.unbindKey(flashlight, -1);
    controller.bindKey(grenade, GameController::getKeycodeByName("g"), 0, false);
    ASSERT_TRUE(controller.saveConfiguration("keybinds.txt"));
    // The unknown control keeps its line, flashlight loses its own, and grenade comes last. The
    // joystick axes are added as well, because the file had no lines for them. Added lines end in
    // a bare \n, as does the formerly unfinished attack line.
    EXPECT_EQ(readWholeFile("keybinds.txt"), "// My bindings.\r\n"
                                             "\r\n"
                                             "reload = t\r\n"
                                             "// Moving:\r\n"
                                             "camera_move_forward = w,up\r\n"
                                             "no_such_control = x\r\n"
                                             "controller_type = 101\r\n"
                                             "attack = button-1\n"
                                             "joystick_x_axis = axis_x\n"
                                             "joystick_y_axis = axis_x\n"
                                             "grenade = g\n");
    // Saved again unchanged, the file stays as it is.
    const std::string once = readWholeFile("keybinds.txt");
    GameController again(nullptr);
    again.loadConfiguration("keybinds.txt");
    ASSERT_TRUE(again.saveConfiguration("keybinds.txt"));
    // A second save must find nothing to change, not even the mixed line ends that the first one
    // left.
    EXPECT_EQ(readWholeFile("keybinds.txt"), once);
}

TEST_F(Controllers, ControllerTypeValues)
{
    struct Case
    {
        // Small numbers are mapped to types, 0 to 105 and 2 to 107, while 100 and 104 are taken as
        // they are. Text that is no number, an empty value and -1 all give 101.
        const char *text;
        int type;
    } cases[] = {{"2", 107}, {"-1", 101}, {"0", 105}, {"104", 104}, {"100", 100}, {"x", 101}, {"", 101}};
    // One controller loads every row, so "x" after 100 also shows that a bad value resets the type
    // and does not keep the previous one.
    GameController controller(nullptr);
    for (const Case &c : cases)
    {
        writeWholeFile("binds.txt", std::string("controller_type = ") + c.text + "\n");
        controller.loadConfiguration("binds.txt");
        EXPECT_EQ(controller.getControllerType(), c.type) << c.text;
    }
}

TEST_F(Controllers, KeycodesConvertBetweenControllerTypes)
{
    // The target type picks the device. Type 104 moves button0-1 to the fourth mouse, 413 + 60 =
    // 473, but only with multiple devices enabled; otherwise it becomes the shared button-1, 262.
    // Type 108 turns joy-but-2 into the same button of joy4, 367. Rotation codes, keyboard keys,
    // and mouse buttons under a joystick type stay unchanged.
    struct Case
    {
        int keycode, type;
        bool multiple;
        int result;
    } cases[] = {{413, 104, true, 473},  {413, 104, false, 262}, {275, 108, false, 367},
                 {367, 105, false, 275}, {310, 106, false, 310}, {261, 102, true, 425},
                 {262, 101, true, 413},  {57, 104, true, 57},    {262, 105, false, 262}};
    for (const Case &c : cases)
    {
        // The option outlasts a row, so it is written for each one, switched off as well as on.
        game::GameOptionManager::getInstance()->setBooleanOptionValue(
            game::OPTION_MULTIPLE_INPUT_DEVICES_ENABLED, c.multiple);
        EXPECT_EQ(GameController::convertKeycodeToControllerType(c.keycode, c.type), c.result) << c.keycode;
    }
}

TEST_F(Controllers, MovementFollowsTheControllerType)
{
    GameController controller(nullptr);
    controller.setControllerTypeInUse(true);
    controller.bindKey(GameController::CONTROL_CAMERA_MOVE_LEFT, 30, 0, false);
    controller.bindKey(GameController::CONTROL_CAMERA_MOVE_BACKWARD, 31, 0, false);
    controller.setControllerType(GameController::CONTROLLER_TYPE_KEYBOARD);
    frame({30, 31});
    int x = 0, y = 0;
    controller.getMovement(&x, &y, 0);
    // Keys give the full 10 in each direction: left is negative x and backward is positive y.
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 10);

    // The frame helper covers only keys, wheel and mouse buttons, so the stick is set up by hand.
    // It is the second joystick, which type 106 selects.
    input::ScriptedInput::Frame stick;
    stick.joysticks[1].x = 8;
    stick.joysticks[1].ry = -6;
    devices.setFrame(stick);
    input_update();
    controller.setControllerType(106);
    // The movement is assembled from the chosen axes, here X for x and RY for y, which are the two
    // set on the stick.
    controller.setJoystickXAxis(GameController::AXIS_X);
    controller.setJoystickYAxis(GameController::AXIS_RY);
    game::GameOptionManager::getInstance()->setFloatOptionValue(game::OPTION_JOYSTICK_SENSITIVY, 0.5f);
    int ax = 0, ay = 0;
    // The expected movement is worked out from the axes as the controller reads them, so the test
    // does not depend on how stick values are scaled.
    controller.getSelectedJoystickAxes(1, &ax, &ay);
    controller.getMovement(&x, &y, 0);
    // The sensitivity is doubled before it is applied: 0.5 * 2 = 1 leaves the axis value as it is.
    EXPECT_EQ(x, int(float(ax) * 0.5f * 2.0f));
    EXPECT_EQ(y, int(float(ay) * 0.5f * 2.0f));
    // These signs match the stick's 8 and -6. Without them the comparison above would also hold if
    // both axes read 0.
    EXPECT_GT(ax, 0);
    EXPECT_LT(ay, 0);
}
