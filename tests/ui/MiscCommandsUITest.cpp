// The misc commands that reach the interface: message channels, controller
// bindings, handle kinds and editor handles, through real scripts.
#include "tests/support/ScriptLines.h"
#include "tests/ui/CombatTestSupport.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <gtest/gtest.h>

namespace
{
// Runs short scripts against a game with its interface and checks the two registers they leave,
// the log, and the message channels or key bindings they change. run() presets the value and
// handle registers, which is how a command gets its controller number or the handle it works on.
// The tables pair a script line with its expected result, and where the log is checked it is
// cleared first so that an earlier line cannot pass for a new one.
class MiscCommandsUI : public CombatTest
{
  protected:
    void TearDown() override
    {
        // The script manager and the global script variables are static and outlive the fixture,
        // so without this a test would start with the last one's scripts.
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        CombatTest::TearDown();
    }
    // Runs the statements to their end with the registers preset; the value
    // register and the handle register left.
    std::pair<int, game::UnifiedHandle> run(const std::string &body, int presetValue = 0,
                                            game::UnifiedHandle presetHandle = 0)
    {
        const ScriptRun ran = runScriptLines(*game, body,
                                             [&](ScriptProcess &process, game::GameScriptData &gsd)
                                             {
                                                 *process.getLastValue() = presetValue;
                                                 // Goes in before the script's first statement, so a
                                                 // command that reads the handle register finds it
                                                 // filled.
                                                 gsd.unifiedHandle = presetHandle;
                                             });
        return {ran.value, ran.handle};
    }
    // A control has two key slots and the bind command does not say which it fills, so either one
    // counts.
    bool boundTo(int control, int key)
    {
        ui::GameController *controller = gameUI->getController(0);
        return controller->getBoundKey(control, 0) == key || controller->getBoundKey(control, 1) == key;
    }
    // Looks for part of a line, so the expected texts can leave out whatever else the line holds.
    bool logged(const std::string &text)
    {
        for (const std::string &line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};
} // namespace

TEST_F(MiscCommandsUI, MessageChannelsAndDurations)
{
    struct Case
    {
        const char *command;
        int channel;
        int duration;
    };
    // "hello" is 5 bytes: 40 ms each on top of the base.
    const Case cases[] = {
        {"message hello", 0, 3200},        {"hintMessage hello", 4, 4200}, {"centerMessage hello", 3, 3200},
        {"executeTipMessage hello", 5, 700}, {"characterMessageNoFace hello", 0, 240000},
    };
    options()->getOptionById(game::OPTION_GUI_TIP_MESSAGE_LEVEL)->setIntValue(2);
    for (const Case &c : cases)
    {
        // Two of the cases use channel 0, so each script clears the channels before its own
        // message; otherwise the time read could be that of an earlier one.
        run(std::string("clearMessage\nclearCenterMessage\nclearHintMessage\nclearExecuteTipMessage\n") +
            c.command);
        EXPECT_EQ(gameUI->getMessageChannelTime(c.channel), c.duration) << c.command;
    }
    log.clear();
    run("message");
    EXPECT_TRUE(logged("GameScripting::process - message parameter missing."));
}

TEST_F(MiscCommandsUI, BindTexts)
{
    const int forward = ui::GameController::getControlIdByName("camera_move_forward");
    const int key = ui::GameController::getKeycodeByName("mouse6-up");
    ASSERT_GE(forward, 0);
    ASSERT_GE(key, 0);
    struct Case
    {
        const char *text;
        const char *error; // null: bound
    };
    // Blanks may stand on either side of the comma. The control name is looked up before the
    // keycode is asked for: "no_such_control" alone reports the control, while a known control
    // alone reports the missing keycode.
    const Case cases[] = {
        {"camera_move_forward, mouse6-up", nullptr},
        {"camera_move_forward ,mouse6-up", nullptr},
        {"camera_move_forward", "bind parameter invalid, keycode name expected after control name."},
        {"no_such_control, mouse6-up", "bind parameter invalid, no such control name."},
        {"no_such_control", "bind parameter invalid, no such control name."},
        {"camera_move_forward, nokey", "bind parameter invalid, no such keycode name."},
    };
    for (const Case &c : cases)
    {
        // Two cases bind the same key, so the binding of the first must go before the second can
        // prove anything.
        gameUI->getController(0)->unbindKey(forward, -1);
        log.clear();
        // The 0 is the value register, which bind reads as the controller number.
        run(std::string("bind ") + c.text, 0);
        if (c.error == nullptr)
        {
            EXPECT_FALSE(logged("parameter invalid")) << c.text;
            EXPECT_TRUE(boundTo(forward, key)) << c.text;
        }
        else
            EXPECT_TRUE(logged(std::string("MiscScripting::process - ") + c.error)) << c.text;
    }
    // The controller number is checked before the text.
    log.clear();
    // The text is one that binds with controller 0, so the only thing left to refuse is the number
    // 4.
    run("bind camera_move_forward, mouse6-up", 4);
    EXPECT_TRUE(logged("MiscScripting::process - bind last value (controller number) out of range."));
    EXPECT_EQ(logCount("4"), 1);

    // A keycode name unbinds the key everywhere, after two debug lines.
    gameUI->getController(0)->bindKey(forward, key, -1, false);
    log.clear();
    run("unbind mouse6-up", 0);
    // The text is tried as a control name first and only then as a keycode, which is why this line
    // appears although the unbinding succeeds.
    EXPECT_TRUE(logged("MiscScripting::process - unbind parameter was not a control name"));
    EXPECT_FALSE(boundTo(forward, key));
}

TEST_F(MiscCommandsUI, HandleKinds)
{
    struct Case
    {
        uint32_t handle;
        const char *command;
        int expected;
    };
    // The kind sits in the handle's high bits. 0x48 and 0x4F share their top five bits, 01001, and
    // differ only in the three below, yet both are trackers; 0x28 and 0x38 differ within those
    // five and are different kinds.
    const Case cases[] = {
        {0x01000005, "isUnifiedHandleValid", 1},      {0x03000005, "isUnifiedHandleValid", 0},
        {0x03000005, "isUnifiedHandleUnit", 1}, // kind tests skip validity
        {0x02000001, "isUnifiedHandleTerrainObject", 1}, {0x48000001, "isUnifiedHandleTracker", 1},
        {0x4F000001, "isUnifiedHandleTracker", 1},    {0x58000001, "isUnifiedHandleLight", 1},
        {0x18000001, "isUnifiedHandleAmbientSound", 1}, {0x38000001, "isUnifiedHandleItem", 1},
        {0x28000001, "isUnifiedHandleParticleSpawner", 1}, {0x28000001, "isUnifiedHandleItem", 0},
        {0, "isUnifiedHandleValid", 0},
    };
    // The handle goes in through the handle register and the answer comes back in the value
    // register.
    for (const Case &c : cases)
        EXPECT_EQ(run(c.command, 0, game::UnifiedHandle(c.handle)).first, c.expected)
            << c.command << " " << std::hex << c.handle;
}

TEST_F(MiscCommandsUI, EditorHandles)
{
    struct Case
    {
        const char *line;
        const char *error;
    };
    // "No object with given UEOH" means the text was accepted and the search found nothing. The
    // string form takes exactly 8 characters, and the byte 0xE9 in the last place is refused; the
    // hex form takes 16 digits, so 15 fail, and a value of zero is invalid too.
    const Case cases[] = {
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleString abcdefgh", "no object with given UEOH."},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleString abcdefg\xE9",
         "getUnifiedHandleObjectByUniqueEditorObjectHandleString, parameter invalid"},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleString abcdefghi",
         "getUnifiedHandleObjectByUniqueEditorObjectHandleString, parameter invalid"},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleHex 00000000000000AB", "no object with given UEOH."},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleHex 0000000000000000",
         "getUnifiedHandleObjectByUniqueEditorObjectHandleHex, parameter invalid"},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleHex 00000000000000A",
         "getUnifiedHandleObjectByUniqueEditorObjectHandleHex, parameter invalid"},
    };
    for (const Case &c : cases)
    {
        log.clear();
        // The handle register starts as 0x01000001, so the 0 shows that a failed lookup clears it
        // and does not leave the old handle for the next command.
        EXPECT_EQ(run(c.line, 0, 0x01000001).second, 0) << c.line;
        EXPECT_TRUE(logged(c.error)) << c.line;
    }
}

TEST_F(MiscCommandsUI, PlayersAndHandleRegister)
{
    EXPECT_EQ(run("setPlayer 2\ngetPlayer").first, 2);
    log.clear();
    run("setPlayer 4");
    EXPECT_TRUE(logged("GameScripting::process - setPlayer value out of range."));
    // The preset number moves to the handle register, the value register is set to 0, and the
    // number is then brought back. Without the "setValue 0" the preset would still be there and
    // the test would pass even if nothing was copied.
    EXPECT_EQ(run("valueToUnifiedHandle\nsetValue 0\nunifiedHandleToValue", 0x01000007).first, 0x01000007);
    log.clear();
    // run() presets a handle of 0 by default, so there is no unit to ask.
    run("getUnitPlayerNumber");
    EXPECT_TRUE(logged("MiscScripting::process - Attempt to getUnitPlayerNumber for null unit."));
}
