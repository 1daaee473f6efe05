// Event processes, the pass limit and waits, globals, single commands and
// position texts.
#include "ScriptingTestSupport.h"

#include "scripting/PositionTexts.h"

#include <bit>

using namespace game;

namespace
{
// A loop of thousands times 1000 rounds of about ten steps; a slice ends at
// 4000 steps, so 1000 rounds take two or three passes.
std::string subOfRounds(const char *name, int thousands)
{
    // Each round adds 1 to i and compares it with the limit; the first i that is not below it
    // takes the else branch and leaves the loop. With 20 that is 20000 rounds, roughly 40 to 60
    // passes, and with 200 about ten times as many. The closing 42 is reached only by a run that
    // was not cut off.
    return std::string("sub ") + name +
           "\nlocal int,i\nloop\nsetValue 1\naddValueToVariable i\ngetVariable i\n" + "valueLessThan " +
           std::to_string(thousands * 1000) + "\nif\nthen\nelse\nbreakLoop\nendif\nendLoop\n" +
           "setValue 42\nendSub\n";
}
} // namespace

TEST_F(BridgeTest, StartingProcessesReportsMissingScriptsAndSubs)
{
    EXPECT_EQ(scripting->startNonUnitScript("none", "main"), nullptr);
    EXPECT_TRUE(log.contains("W: GameScripting::startNonUnitScript - Script not loaded or does not exist."));
    load("sub main\nendSub\n");
    log.clear();
    EXPECT_EQ(scripting->startNonUnitScript("t", "other"), nullptr);
    EXPECT_TRUE(log.contains("W: GameScripting::startNonUnitScript - Given sub not defined in script."));
    log.clear();
    // The unit start reports a missing sub as "D: " lines with the sub's name, where the non-unit
    // start gives a warning. problems() leaves such lines out and so stays empty.
    EXPECT_EQ(scripting->startUnitScript(nullptr, "t", "other"), nullptr);
    EXPECT_TRUE(log.contains("D: GameScripting::startUnitScript - Given sub not defined in script."));
    EXPECT_TRUE(log.contains("D: other"));
    EXPECT_EQ(log.problems(), std::vector<std::string>());
}

TEST_F(BridgeTest, CallParametersArePushedInOrder)
{
    load("sub main\n_popCallStack_int\nsetSecondary\n_popCallStack_int\nmultiplyValue 10\naddSecondary\n"
         "getSecondary\nendSub\n");
    // The last parameter pushed is the first one popped: 2 goes to the secondary register, 1
    // becomes 10, and the sum is 12. Pushed the other way round, they would give 2 * 10 + 1 = 21.
    std::vector<int> parameters{1, 2};
    ScriptProcess *process = scripting->startNonUnitScript("t", "main", &parameters);
    ASSERT_NE(process, nullptr);
    // Nothing else drives this process, so the test runs it directly and has to delete it
    // afterwards.
    process->getScript()->run(process, false);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 12); // 2 popped first, then 1 * 10
    GameScripting::deleteProcess(process);
}

TEST_F(BridgeTest, RunToCompletionWithinTheirPassLimit)
{
    // All three subs sit in one script, so the cases below differ only in how long they run.
    // "short" needs many passes and still has to end within the limit.
    load(subOfRounds("short", 20) + subOfRounds("long", 200) + "sub value\nsetValue 7\nendSub\n");
    struct Case
    {
        const char *sub;
        bool cut;
    };
    for (const Case &c : {Case{"value", false}, Case{"short", false}, Case{"long", true}})
    {
        log.clear();
        int value = scripting->runOtherScript("t", c.sub, nullptr, Vector3(1, 2, 3));
        // Both lines are required: one says that the limit was hit, the other that the process is
        // ended because of it.
        bool warned =
            log.contains(
                "W: GameScripting::runOtherScript - Script sub did not finish within defined limit.") &&
            log.contains("W: GameScripting::runOtherScript - Script process will be abnormally terminated.");
        EXPECT_EQ(warned, c.cut) << c.sub;
        // The value of a run that was cut off is left unchecked; only finished runs have a defined
        // answer, 7 or 42.
        if (!c.cut)
        {
            EXPECT_EQ(value, std::string(c.sub) == "value" ? 7 : 42) << c.sub;
        }
    }
    // The other ways to start a sub keep to a limit too, and each names itself in the warning, so
    // the log tells which one was cut off.
    log.clear();
    scripting->runMissionScript("t", "long");
    EXPECT_TRUE(
        log.contains("W: GameScripting::runMissionScript - Script sub did not finish within defined limit."));
    EXPECT_TRUE(log.contains("D: long"));
    log.clear();
    scripting->runOtherScriptForUnifiedHandle("t", "long", 0x01000005, Vector3());
    EXPECT_TRUE(log.contains(
        "W: GameScripting::runOtherScriptForUnifiedHandle - Script process will be abnormally terminated."));
    log.clear();
    scripting->runTrackerScript("t", "long", 0x48000001, nullptr);
    EXPECT_TRUE(
        log.contains("W: GameScripting::runTrackerScript - Script sub did not finish within defined limit."));
    // A null script name and an unknown one both answer 0. As a sub can also end with 0, the value
    // alone does not tell a failed start.
    EXPECT_EQ(scripting->runOtherScript(nullptr, "value", nullptr, Vector3()), 0);
    EXPECT_EQ(scripting->runOtherScript("none", "value", nullptr, Vector3()), 0);
}

// Starts that run to their end reuse the processes of earlier ones: each
// begins afresh, and a script loaded again is started in its new form.
TEST_F(BridgeTest, HandlerStartsBeginAfreshAndFollowReloadedScripts)
{
    // "dirty" leaves something behind in several places: the float and string registers, a local,
    // the value register and a 5 on the call stack that is never popped. "fresh" adds the float
    // register, as an int, to whatever it pops, so a leftover in either of these makes its answer
    // differ from 0.
    load(subOfRounds("long", 200) + "sub dirty\nsetFloatValue 2.5\nsetStringValue dirt\nlocal int,a\n"
         "setValue 5\nsetVariable a\n_pushCallStack_int\nendSub\n"
         "sub fresh\nfloatValueToValue\nsetSecondary\n_popCallStack_int\naddSecondary\ngetSecondary\n"
         "endSub\nsub value\nsetValue 7\nendSub\n");
    // "long" matters here because it is cut off in the middle of its loop, so its process is given
    // up in an unfinished state, while the other two reach endSub.
    for (const char *first : {"dirty", "long", "value"})
    {
        scripting->runOtherScript("t", first, nullptr, Vector3());
        EXPECT_EQ(scripting->runOtherScript("t", "fresh", nullptr, Vector3()), 0) << "after " << first;
    }
    EXPECT_EQ(scripting->runOtherScript("t", "value", nullptr, Vector3()), 7);
    // The same names, other positions and another answer.
    load("sub other\nsetValue 1\nendSub\nsub value\nsetValue 9\naddValue 1\nendSub\n");
    // 9 + 1 = 10 comes from the new text. A process still bound to the old script would answer 7
    // or start at a position that no longer fits, since "value" is now the second sub.
    EXPECT_EQ(scripting->runOtherScript("t", "value", nullptr, Vector3()), 10);
    // "fresh" is gone from the new script, so this 0 means that nothing was started. The earlier
    // checks expected 0 as well, so the warning is needed to tell the two apart.
    EXPECT_EQ(scripting->runOtherScript("t", "fresh", nullptr, Vector3()), 0);
    EXPECT_TRUE(log.contains("W: GameScripting::startNonUnitScript - Given sub not defined in script."));
}

TEST_F(BridgeTest, ScriptRunnerAnswersWhetherTheValueIsSet)
{
    load("sub yes\nsetValue 3\nendSub\nsub no\nsetValue 0\nendSub\n");
    // Any value other than 0 counts as set, so 3 gives true. A missing sub gives false just like a
    // sub that ends with 0, so false does not prove that the sub ran.
    EXPECT_TRUE(scripting->runScript("t", "yes"));
    EXPECT_FALSE(scripting->runScript("t", "no"));
    EXPECT_FALSE(scripting->runScript("t", "missing"));
    EXPECT_TRUE(scripting->getScriptRunner()->runScript("t", "yes"));
}

TEST_F(BridgeTest, PerTickRunnerHonoursTheWaitCounter)
{
    load("sub main\nsetValue 5\nendSub\n");
    ScriptProcess *process = scripting->startNonUnitScript("t", "main");
    ASSERT_NE(process, nullptr);
    // The static_cast is unchecked and relies on processes started by GameScripting carrying
    // GameScriptData.
    auto *gsd = static_cast<GameScriptData *>(process->getData());
    // Each call takes one off the counter instead of running the script: 2 to 1, then 1 to 0. Only
    // the third call finds 0 and runs the sub to its end.
    gsd->waitCounter = 2;
    scripting->runScriptProcess(process, true);
    scripting->runScriptProcess(process, true);
    EXPECT_FALSE(process->isFinished());
    EXPECT_EQ(gsd->waitCounter, 0);
    scripting->runScriptProcess(process, true);
    EXPECT_TRUE(process->isFinished());
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 5);
    GameScripting::deleteProcess(process);
}

TEST_F(BridgeTest, GlobalIntVariablesByNameAndIndex)
{
    load("sub main\nendSub\nglobal int,bridgeG\nglobal int[5],bridgeArr\n");
    // Both setters reach the same variable, so the later 9 replaces the 8.
    Script::setGlobalIntVariableValue("bridgeG", 8);
    scripting->setGlobalIntVariableValue("bridgeG", 9);
    EXPECT_EQ(scripting->getGlobalIntVariableValue("bridgeG"), 9);
    // The five values fill indexes 0 to 4, so bridgeArr[3] is the fourth of them, 13.
    load("sub main\nsetArrayVariableValues bridgeArr, 10, 11, 12, 13, 14\nendSub\nglobal int[5],bridgeArr\n");
    scripting->runMissionScript("t", "main");
    EXPECT_EQ(scripting->getGlobalIntVariableValue("bridgeArr[3]"), 13);
    EXPECT_EQ(
        log.count("W: GameScripting::getGlobalIntVariableValue - Global variable with given name not found."),
        0);
    // An empty index, a negative one and one past the last index, 4, are treated like an unknown
    // name. All of them read as 0, which is also a legal value, so only the warning and the line
    // with the name show the failure.
    for (const char *missing : {"bridgeArr[]", "bridgeArr[-1]", "nothing", "bridgeArr[9]"})
    {
        log.clear();
        EXPECT_EQ(scripting->getGlobalIntVariableValue(missing), 0) << missing;
        EXPECT_TRUE(log.contains(
            "W: GameScripting::getGlobalIntVariableValue - Global variable with given name not found."))
            << missing;
        EXPECT_TRUE(log.contains(std::string("D: ") + missing)) << missing;
    }
    log.clear();
    scripting->setGlobalIntVariableValue("nothing", 1);
    EXPECT_TRUE(log.contains(
        "W: GameScripting::setGlobalIntVariableValue - Global variable with given name not found."));
    // Creating a variable that already exists keeps its value: the second call does not turn the 4
    // into a 6.
    scripting->newGlobalIntVariable("bridgeNew", 4);
    scripting->newGlobalIntVariable("bridgeNew", 6);
    EXPECT_EQ(scripting->getGlobalIntVariableValue("bridgeNew"), 4);
}

TEST_F(BridgeTest, SingleSimpleStringCommands)
{
    const std::string E = "E: GameScripting::runSingleSimpleStringCommand - ";
    struct Case
    {
        const char *name;
        const char *parameter;
        // False only if no command has the given name. A bad parameter, a missing one or an
        // unhandled command still counts as run.
        bool ran;
        int value;
        std::vector<std::string> problems;
    };
    // The value register starts at 3 in each row, so a 3 afterwards means that it was not touched.
    // Names are matched with their case, which is why "SETVALUE" is unknown. A parameter that is
    // missing or no int is reported and taken as 0, and the command still runs. "invalidGSCommand"
    // has a name but is turned down when it is processed.
    const Case cases[] = {
        {"setValue", "12", true, 12, {}},
        {"SETVALUE", "12", false, 3, {E + "No command of given name."}},
        {"setValue",
         "x7",
         true,
         0,
         {E + "Command expected int, but given parameter is not a valid int value."}},
        {"setValue", nullptr, true, 0, {E + "Command expected int, but no parameter given."}},
        {"notValue", nullptr, true, 0, {}},
        {"stringLength",
         "ignored",
         true,
         0,
         {"W: StringScripting::process - Attempt to stringLength for null string."}},
        {"invalidGSCommand", nullptr, true, 3, {"E: GameScripting::process - Unknown command."}},
    };
    for (const Case &c : cases)
    {
        log.clear();
        int value = 3;
        int secondary = 0;
        EXPECT_EQ(scripting->runSingleSimpleStringCommand(c.name, c.parameter, &value, &secondary), c.ran)
            << c.name;
        EXPECT_EQ(value, c.value) << c.name << " " << (c.parameter ? c.parameter : "");
        EXPECT_EQ(log.problems(), c.problems) << c.name << " " << (c.parameter ? c.parameter : "");
    }
}

TEST_F(BridgeTest, SingleFloatCommandsReadTheirText)
{
    const std::string invalid = "E: GameScripting::runSingleSimpleStringCommand - Command expected float, "
                                "but given parameter is not a "
                                "valid float value.";
    struct Case
    {
        const char *parameter;
        int value; // after floatValueToValue of the float times 10
        bool reported;
    };
    // ".5" is reported as invalid by the text check, yet strtof reads it as 0.5 and the steps
    // below give 5. "abc" is reported too and reads as 0.
    for (const Case &c :
         {Case{"abc", 0, true}, Case{".5", 5, true}, Case{"-2.5", -25, false}, Case{"3", 30, false}})
    {
        log.clear();
        // New data for each row, so the float register of the row before cannot leak in. The three
        // calls below share it, as the float has to survive from one to the next.
        GameScriptData gsd;
        int value = 0;
        int secondary = 0;
        // The same steps as runSingleSimpleStringCommand, on data that stays.
        ASSERT_TRUE(
            scripting->runSingleSimpleStringCommand("setFloatValue", c.parameter, &value, &secondary));
        EXPECT_EQ(log.contains(invalid), c.reported) << c.parameter;
        // The command takes an int parameter, so the float travels as its bit pattern. An ordinary
        // conversion would turn 0.5 into 0 and -2.5 into -2 before the command saw it. For -2.5
        // the product is -25.0, which the last call turns into the int -25.
        scripting->runSingleCommandWithData(1380, std::bit_cast<int>(std::strtof(c.parameter, nullptr)),
                                            nullptr, &value, &secondary, &gsd);
        scripting->runSingleCommandWithData(1375, std::bit_cast<int>(10.0f), nullptr, &value, &secondary,
                                            &gsd);
        scripting->runSingleCommandWithData(1370, 0, nullptr, &value, &secondary, &gsd);
        EXPECT_EQ(value, c.value) << c.parameter;
    }
}

TEST_F(BridgeTest, SingleCommandsKeepTheRegistersOfTheCaller)
{
    GameScriptData gsd;
    int value = 5;
    int secondary = 0;
    // The result is a truth value: 5 or 0 gives 1, where a bitwise or would have left 5.
    scripting->runSingleCommandWithData(1361, 0, nullptr, &value, &secondary, &gsd); // orSecondary
    EXPECT_EQ(value, 1);
    // The text stays in the caller's data after the call, so a later command with the same gsd
    // could read it.
    scripting->runSingleCommandWithData(1900, 0, "text", &value, &secondary, &gsd); // setString
    EXPECT_STREQ(gsd.getStringValue(), "text");
    int fromValue = 7;
    scripting->runSingleCommand(1353, 9, nullptr, &fromValue, nullptr);
    EXPECT_EQ(fromValue, 9);
    // Both register pointers may be null. There is no result to look at, so the call only has to
    // return.
    scripting->runSingleCommand(1353, 9, nullptr, nullptr, nullptr);
}

TEST(PositionTexts, PairsAndVectors)
{
    struct PairCase
    {
        const char *text;
        bool ok;
        // True if the text starts with "s": the pair then arrives in the two floats, otherwise in
        // the two ints.
        bool world;
        float a;
        float b;
    };
    const PairCase pairs[] = {
        {"s,10.5,20", true, true, 10.5f, 20.0f},
        {"10,20", true, false, 10, 20},
        {"0,20", true, false, 0, 20}, // the map conversion refuses cell 0
        {"10", false, false, 0, 0},
        {"x,20", false, false, 0, 0},
        {"10,2y", false, false, 0, 0},
        {nullptr, false, false, 0, 0},
    };
    for (const PairCase &c : pairs)
    {
        // -1 occurs in none of the good rows, so an output that was never written is noticed, even
        // where 0 is expected.
        int x = -1, y = -1;
        bool world = false;
        float wx = -1, wy = -1;
        EXPECT_EQ(parsePositionPair(c.text, &x, &y, &world, &wx, &wy), c.ok) << (c.text ? c.text : "null");
        if (!c.ok)
            continue;
        EXPECT_EQ(world, c.world) << c.text;
        EXPECT_EQ(world ? wx : float(x), c.a) << c.text;
        EXPECT_EQ(world ? wy : float(y), c.b) << c.text;
    }
    // Four characters and 76 zeros make 80, which is refused, while the first 79 are accepted: the
    // length alone decides, as both texts are well formed.
    std::string longText = "s,1," + std::string(76, '0');
    int x, y;
    bool world;
    float wx, wy;
    EXPECT_FALSE(parsePositionPair(longText.c_str(), &x, &y, &world, &wx, &wy));
    EXPECT_TRUE(parsePositionPair(longText.substr(0, 79).c_str(), &x, &y, &world, &wx, &wy));

    Vector3 v;
    ASSERT_TRUE(parseVector3("1,2,3", &v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    // Blanks around a number are skipped and a fourth number is ignored, while two numbers are too
    // few.
    ASSERT_TRUE(parseVector3("1.5, -2 ,3,4", &v));
    EXPECT_EQ(v.y, -2.0f);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_FALSE(parseVector3("1,2", &v));
    EXPECT_FALSE(parseVector3(nullptr, &v));
    EXPECT_FALSE(parseVector3(std::string(64, '1').c_str(), &v));
}

TEST_F(BridgeTest, CompletionWithinTheProcessScript)
{
    load("sub main\nendSub\n");
    ScriptProcess *process = scripting->startNonUnitScript("t", "main");
    ASSERT_NE(process, nullptr);
    int count = 0;
    int length = 0;
    // The unfinished name fits just one command. The number of matches comes back through count,
    // and the returned text holds the full name.
    std::string text = scripting->completeCommand(process, &count, "valueLessThanO", &length);
    EXPECT_EQ(count, 1);
    EXPECT_NE(text.find("valueLessThanOrEqual"), std::string::npos);
    // No match gives an empty text and also sets count back to 0, so the 1 from the call before
    // does not linger.
    EXPECT_EQ(scripting->completeCommandName(process, &count, "__reserved", &length), "");
    EXPECT_EQ(count, 0);
    GameScripting::deleteScriptProcess(process);
}
