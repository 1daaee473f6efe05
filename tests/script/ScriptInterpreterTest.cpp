// Running compiled scripts: small scripts to a known state, game commands,
// pauses, the step limits, run-time errors with their listing, and processes
// of scripts that are deleted under them.
#include "tests/support/ScriptTestSupport.h"
#include "script/IScriptProcessor.h"
#include "script/ScriptProcess.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Records the game commands it receives. waitTicks asks for a pause,
// setValue sets the last value, stop finishes the process.
class RecordingProcessor : public IScriptProcessor
{
  public:
    // The result is true only for command 0, which asks the interpreter to end the slice. Whether
    // it does so depends on the allowPause argument of Script::run.
    bool process(ScriptProcess *process, int command, int intData, const char *stringData,
                 CheckedIntValue *lastValue) override
    {
        if (command == 5)
        {
            *lastValue = intData;
            return false;
        }
        // Entries look like "1:0 'yes'; 3:0": slot, integer and, if the command has one, the
        // string in quotes. The quotes let a test search for 'after' without matching a longer
        // word.
        std::string entry = std::to_string(command) + ":" + std::to_string(intData);
        if (stringData)
            entry += std::string(" '") + stringData + "'";
        calls += (calls.empty() ? "" : "; ") + entry;
        if (command == 3)
            process->setFinished(true);
        return command == 0;
    }
    std::string calls;
};

// Each test gets a new fixture. Processes created in a test body are locals and so are destroyed
// before the manager that owns their script.
class Interpreter : public ::testing::Test
{
  protected:
    void SetUp() override { manager->setProcessor(&processor); }

    // "script t", main with the body, then further subs.
    Script *load(const std::string &body, const std::string &after = "")
    {
        // The after text must end with a newline or be empty, because endScript follows it
        // directly. The script belongs to the manager; the pointer returned must not be deleted
        // and is invalid once the script is reloaded.
        return manager.load("script t\nsub main\n" + body + "\nendSub\n" + after + "endScript\n", "t");
    }

    // Runs slices with pauses allowed until the process finishes.
    int runToEnd(Script *script, ScriptProcess *process, int maxSlices = 200)
    {
        // The cap keeps a script that does not end from hanging the test. Reaching it is not
        // reported here, so callers check isFinished themselves.
        int slices = 0;
        while (!process->isFinished() && slices < maxSlices)
        {
            script->run(process, true);
            ++slices;
        }
        return slices;
    }

    // Members are destroyed in reverse order: the log first, then the processor, then the manager.
    ManagerScope manager;
    RecordingProcessor processor;
    LogCapture log;
};

struct StateCase
{
    const char *name;
    const char *before; // script blocks, "@@", then subs of t before main
    const char *body;
    const char *after;
    // The stored last value once the process has finished. It is the value of the script's final
    // computation, or the one that print and the block commands left untouched.
    int lastValue;
    const char *calls; // slot:int 'string' of every game command but setValue
};

// In the first case the secondary value goes 6 * 7 = 42, + 2 = 44, - 4 = 40, / 8 = 5. In "globals
// and arrays" the array holds 4, 5, 6 and interpG is 2: element 2 gives 6, the empty index takes
// the last value 0 as index and adds 4, element 1 adds 5, and interpG, lowered to 1, makes 16. In
// "shared local and conditional calls" subExists gives 1, helper raises sh from 3 to 13, and 1 +
// 13 = 14.
const StateCase stateCases[] = {
    {"secondary arithmetic", "",
     "setValue 6; setSecondary; setValue 7; multiplySecondary; setValue 2; addSecondary; setValue 4; "
     "decreaseSecondary; setValue 8; divideSecondary; getSecondary",
     "", 5, ""},
    {"then branch", "", "if; setValue 5; then; print yes; else; print no; endif", "", 5, "1:0 'yes'"},
    {"else branch", "", "if; setValue 0; then; print yes; else; print no; endif; print end", "", 0,
     "1:0 'no'; 1:0 'end'"},
    {"return from nested ifs", "", "call inner; print back",
     "sub inner\nif\nsetValue 1\nthen\nif\nsetValue 2\nthen\nprint in\nreturn\nendif\nendif\nprint "
     "never\nendSub\n",
     2, "1:0 'in'; 1:0 'back'"},
    {"select case", "",
     "setValue 2; select; case 1; print one; case 2; print two; default; print other; endSelect; print end",
     "", 2, "1:0 'two'; 1:0 'end'"},
    {"select default", "",
     "setValue 7; select; case 1; print one; case 2; print two; default; print other; endSelect", "", 7,
     "1:0 'other'"},
    {"select range", "",
     "setValue 4; select; case 1; print one; cases 3 to 5; print range; endSelect; print end", "", 4,
     "1:0 'range'; 1:0 'end'"},
    {"inner select skipped", "",
     "setValue 9; select; case 1; select; case 9; print inner; endSelect; case 9; print outer; endSelect", "",
     9, "1:0 'outer'"},
    {"loop with locals", "",
     "local int,i; local int,five; setValue 5; setVariable five; loop; setValue 1; addValueToVariable i; "
     "getVariable i; variableEqualsValue five; if; then; breakLoop; endif; endLoop; getVariable i",
     "", 5, ""},
    {"typed sub", "@@sub int,add(int a, int b)\ngetVariable a\naddVariableToValue b\nendSub\n",
     "local int,x; local int,y; setValue 2; setVariable x; setValue 3; setVariable y; call add(x, y)", "", 5,
     ""},
    {"void sub keeps the caller's value",
     "@@sub void,show(int a)\ngetVariable a\nprint shown\nsetValue 99\nendSub\n",
     "local int,x; setValue 7; setVariable x; setValue 3; call show(x)", "", 3, "1:0 'shown'"},
    {"user stack", "",
     "setValue 4; pushValue; setValue 9; pushValue; popValue; setSecondary; popValue; addSecondary; "
     "getSecondary",
     "", 13, ""},
    {"globals and arrays", "",
     "global int,interpG; global int[3],interpArr; setArrayVariableValues interpArr, 4, 5, 6; setValue 2; "
     "setVariable interpG; getVariable interpArr[interpG]; setSecondary; setValue 0; getVariable "
     "interpArr[]; "
     "addSecondary; getVariable interpArr[1]; addSecondary; setValue 1; decreaseValueFromVariable interpG; "
     "getVariable interpG; addSecondary; getSecondary",
     "", 16, ""},
    {"shared local and conditional calls", "",
     "sharedLocal int,sh; setValue 3; setVariable sh; subExists helper; setSecondary; callIfExists helper; "
     "callIfExists missing; getVariable sh; addSecondary; getSecondary",
     "sub helper\nsetValue 10\naddValueToVariable sh\nendSub\n", 14, ""},
    {"include with a return", "script lib\nsub part\nprint lib\nreturn\nprint never\nendSub\nendScript\n@@",
     "externInclude lib:part; print done", "", 0, "1:0 'lib'; 1:0 'done'"},
    {"include with a nested return",
     "script lib\nsub part\nif\nsetValue 1\nthen\nif\nsetValue 2\nthen\nprint "
     "lib\nreturn\nendif\nendif\nprint "
     "never\nendSub\nendScript\n@@",
     "externInclude lib:part; print done", "", 2, "1:0 'lib'; 1:0 'done'"},
    {"goto", "", "setValue 1; goto skip; print never; label skip; print after", "", 1, "1:0 'after'"},
    {"game command stops the process", "", "setValue 8; stop; print never", "", 8, "3:0"},
};

TEST_F(Interpreter, SmallScriptsReachTheirKnownState)
{
    for (const StateCase &c : stateCases)
    {
        SCOPED_TRACE(c.name);
        // All cases name their script t, so each one gets its own ManagerScope. The processor has
        // to be set on it again, as SetUp did that for the fixture's only.
        ManagerScope fresh;
        fresh->setProcessor(&processor);
        processor.calls.clear();
        log.clear();
        std::string before = c.before;
        size_t split = before.find("@@");
        // Blocks in front of "@@" go before "script t", the rest between that line and "sub main".
        // For "@@sub int,add..." the split is at 0 and nothing precedes the script; without "@@"
        // the whole text goes inside t.
        std::string text = (split == std::string::npos ? "" : before.substr(0, split)) + "script t\n" +
                           (split == std::string::npos ? before : before.substr(split + 2)) + "sub main\n" +
                           c.body + "\nendSub\n" + c.after + "endScript\n";
        Script *script = fresh.load(text, "t");
        ASSERT_NE(script, nullptr);
        std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
        runToEnd(script, process.get());
        EXPECT_TRUE(process->isFinished());
        EXPECT_EQ(process->getLastValue()->getStoredValue(), c.lastValue);
        EXPECT_EQ(processor.calls, c.calls);
        // All three stacks must be empty at the end. A return out of nested ifs, a breakLoop or a
        // finished typed call that left an entry behind would show here, even if the values came
        // out right.
        EXPECT_TRUE(process->isIpStackEmpty());
        EXPECT_TRUE(process->isCallParamStackEmpty());
        EXPECT_EQ(process->getUserStackSize(), 0);
        // The streamed text is evaluated only when the expectation fails, so index 0 is not read
        // from an empty list.
        EXPECT_TRUE(log.problems().empty()) << log.problems()[0];
    }
}

TEST_F(Interpreter, GameCommandsGetTheirSlotAndDataAsStored)
{
    Script *script = load("setSpeed 0.5; SetVolume -2.25; print \"a b\"; waitTicks 3; stop");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    runToEnd(script, process.get());
    // Float data reaches the processor as the bits of a 32-bit float in the int argument, not as a
    // rounded number. 0.5 arrives as 1056964608 and -2.25 as -1072693248, because its sign bit is
    // set.
    float half = 0.5f, volume = -2.25f;
    int halfBits, volumeBits;
    std::memcpy(&halfBits, &half, 4);
    std::memcpy(&volumeBits, &volume, 4);
    EXPECT_EQ(processor.calls, "2:" + std::to_string(halfBits) + "; 6:" + std::to_string(volumeBits) +
                                   "; 1:0 'a b'; 0:3; 3:0");
}

// The processor a script was compiled under may be deleted: a script
// follows the manager's processor.
TEST_F(Interpreter, LoadedScriptsFollowANewProcessorOrNone)
{
    Script *script = load("print a");
    RecordingProcessor next;
    // The script is already compiled at this point, so the call can reach next only if the
    // processor is looked up through the manager at run time.
    manager->setProcessor(&next);
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    runToEnd(script, process.get());
    EXPECT_EQ(next.calls, "1:0 'a'");
    EXPECT_EQ(processor.calls, "");

    // Besides testing a run without a processor, this leaves the manager with no pointer to next,
    // which is destroyed at the end of the test, before the manager.
    manager->setProcessor(nullptr);
    std::unique_ptr<ScriptProcess> again(script->createNewProcess("main"));
    runToEnd(script, again.get());
    EXPECT_TRUE(log.contains("E: Script::run - Encountered external command, but no processor object."));
    EXPECT_EQ(next.calls, "1:0 'a'");
}

TEST_F(Interpreter, APausingCommandEndsTheSliceOnlyWhenPausesAreAllowed)
{
    Script *script = load("waitTicks 1; print a; waitTicks 2; print b");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    // A new process points at the sub command itself. With sub main at first, waitTicks is first +
    // 1 and print a is first + 2.
    int first = process->getIp();
    script->run(process.get(), true);
    EXPECT_EQ(processor.calls, "0:1");
    EXPECT_EQ(process->getIp(), first + 2) << "ip points at the command after the pause";
    EXPECT_FALSE(process->isFinished());

    // With pauses off, waitTicks 2 is still sent to the processor, but its request is ignored and
    // print b follows in the same slice.
    script->run(process.get(), false);
    EXPECT_EQ(processor.calls, "0:1; 1:0 'a'; 0:2; 1:0 'b'");
    EXPECT_TRUE(process->isFinished());
}

// The terminate warning is our own text: it names the script and its file.
TEST_F(Interpreter, StepLimitForcesPausesThenTerminates)
{
    Script *script = load("loop; endLoop");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    const std::string forced =
        "D: Script::run - Script process did not pause within step limit, forcing pause.";
    // Kept to show that the cut leaves the process inside the loop instead of putting it back to
    // its start.
    int start = process->getIp();
    script->run(process.get(), false);
    // main, loop, label, endLoop, goto: 4001 commands from the sub on.
    EXPECT_EQ(log.count(forced), 1);
    EXPECT_FALSE(process->isFinished());
    EXPECT_NE(process->getIp(), start);
    // The first slice was forced to pause once already, so 99 more make 100 forced pauses, and the
    // process is still alive after them.
    for (int i = 0; i < 99; ++i)
        script->run(process.get(), true);
    EXPECT_EQ(log.count(forced), 100);
    EXPECT_FALSE(process->isFinished());
    // Cleared so that the comparison below sees the warnings of slice 101 alone.
    log.clear();
    script->run(process.get(), true);
    EXPECT_TRUE(process->isFinished());
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{
                  "W: Script::run - Script process of t (test.krs) did not finish within limit, terminating it.",
                  "W: Script::run - Proper cleanup will not be executed, side-effects may appear."}));

    std::unique_ptr<ScriptProcess> longer(script->createNewProcess("main"));
    // The flag belongs to the script and is read while running: it takes effect on a process that
    // was created before it was set. Such a script gets none of the 100 forced pauses and ends at
    // its first cut.
    script->setLongRunning(true);
    log.clear();
    script->run(longer.get(), true);
    EXPECT_TRUE(longer->isFinished()) << "long-running scripts are terminated at once";
    EXPECT_EQ(log.problems().size(), 2u);
    script->setLongRunning(false);
}

TEST_F(Interpreter, AStepLimitCutCountsOnlyWhenConsecutive)
{
    // Each pass counts to 1000 (two cuts), then pauses: the count of cuts restarts.
    Script *script =
        load("local int,i; local int,n; setValue 1000; setVariable n; loop; setValue 0; setVariable i; "
             "loop; setValue 1; addValueToVariable i; getVariable i; variableEqualsValue n; if; then; "
             "breakLoop; endif; endLoop; waitTicks 1; endLoop");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    // One outer pass takes about three slices, two cut by the limit and one ended by waitTicks.
    // 400 slices thus give roughly 266 cuts, well over the 100 that end a process when they come
    // in a row.
    for (int i = 0; i < 400; ++i)
        script->run(process.get(), true);
    EXPECT_FALSE(process->isFinished());
    EXPECT_GT(log.count("D: Script::run - Script process did not pause within step limit, forcing pause."),
              200);
    // Forced pauses are logged as "D:" lines, which problems() leaves out; a termination would
    // appear here as a warning.
    EXPECT_TRUE(log.problems().empty());
}

struct ErrorCase
{
    const char *body;
    // An empty string means that the run must log no error or warning.
    const char *problem; // the first error or warning of the run
    // True if "print after" must not be reached. A body without that command needs true as well,
    // since the text cannot appear in its calls.
    bool terminates;
};

// Most errors are logged and the script goes on with the next command. The process ends where the
// stacks or the instruction pointer can no longer be relied on. For the ranges: interpSmall has
// the indices 0 and 1 and is read at 5; interpTwo has two elements, and two values written from
// index 1 would need a third.
const ErrorCase errorCases[] = {
    {"popValue; print after", "E: Script::run - Attempt to popValue on empty stack.", true},
    {"if; then; endif; print after",
     "W: CheckedIntValue - use of unitialized value (CheckedIntValue != int).", false},
    {"setValue 0; setSecondary; divideSecondary; print after",
     "E: Script::process - divideSecondary, division by zero.", false},
    {"setValue 1; setSecondary; getSecondary; pushValue; popValue; local int,x; print after", "",
     false}, // no problem at all: a control
    {"global int[2],interpSmall; setValue 5; getVariable interpSmall[]; print after",
     "E: Script::run - setVariable or getVariable or variant, array index out of bounds.", false},
    {"global int,interpPlain; getVariable interpPlain[1]; print after",
     "E: Script::run - setVariable or getVariable or variant, attempt to use non-array (int) variable with "
     "array "
     "index.",
     false},
    {"global string,interpText; getVariable interpText; print after",
     "E: Script::run - setVariable or getVariable or variant, attempt to manipulate variable declared "
     "non-int, use "
     "appropriate specialized command instead (i.e. setStringVariable).",
     false},
    {"global int[4],interpFour; setArrayVariableValues interpFour, 1, 2; print after",
     "W: Script::run - setArrayVariableValues, array is longer than amount of given elements, values for the "
     "rest of "
     "array is not set (if intended, use [0] array index to get rid of this message).",
     false},
    {"global int[2],interpTwo; setArrayVariableValues interpTwo[1], 1, 2; print after",
     "E: Script::run - setArrayVariableValues, array range (start index / start index + element list size) "
     "out of "
     "bounds.",
     false},
    {"setValue 1; select; case 2; print two; endSelect; print after",
     "W: Script::run - Select block end was reached, matched none of the cases and no default.", false},
    {"loop; pushValue; endLoop",
     "E: Script::run - User stack size limit reached (assuming the script is buggy and terminating it for "
     "fail "
     "safety.)",
     true},
    {"_popCallStack_int",
     "E: Script::process - popCallStack_int, call parameter stack empty (more parameters expected "
     "or internal error).",
     true},
    {"_externCallPop", "E: Script::run - Call stack empty, internal error while executing _externCallPop.",
     true},
    {"_upToCase 3", "E: Script::run - Instruction pointer reached _upToCase command (internal error).", true},
};

TEST_F(Interpreter, RunTimeErrorsAreReportedAndTerminateWhereTheyMust)
{
    for (const ErrorCase &c : errorCases)
    {
        SCOPED_TRACE(c.body);
        ManagerScope fresh;
        fresh->setProcessor(&processor);
        // Messages of this case are read from quiet, not from the fixture's log.
        LogCapture quiet;
        Script *script =
            fresh.load(std::string("script t\nsub main\n") + c.body + "\nendSub\nendScript\n", "t");
        ASSERT_NE(script, nullptr);
        std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
        processor.calls.clear();
        // Anything logged while compiling is dropped, so that problems[0] is the first problem of
        // the run.
        quiet.clear();
        // No body here pauses, so three slices are enough; the endless pushValue loop is ended by
        // the stack limit.
        runToEnd(script, process.get(), 3);
        // The user stack warning at 50 entries comes once per program run.
        std::vector<std::string> problems;
        // rfind with position 0 matches only at the start of the line, which makes this a prefix
        // test. The warning has to go because the pushValue loop triggers it before the error that
        // is expected first.
        for (const std::string &line : quiet.problems())
            if (line.rfind("W: Script::run - User stack size seems high", 0) != 0)
                problems.push_back(line);
        if (*c.problem)
        {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems[0], c.problem);
        }
        else
        {
            EXPECT_TRUE(problems.empty()) << problems[0];
        }
        // The left side is true when the text was not found, that is, when the script stopped
        // before print after.
        EXPECT_EQ(processor.calls.find("'after'") == std::string::npos, c.terminates);
        // Holds for both kinds of error: the process was either terminated or ran on to the end of
        // main.
        EXPECT_TRUE(process->isFinished());
    }
}

TEST_F(Interpreter, AnErrorIsFollowedByTheScriptNameAndAListingMarkingTheCommand)
{
    Script *script = load("print a; popValue; print b");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    script->run(process.get(), true);
    // The three log lines must follow each other directly: the error, the script name, then the
    // listing as one entry.
    const std::vector<std::string> &lines = log.lines();
    auto error =
        std::find(lines.begin(), lines.end(), "E: Script::run - Attempt to popValue on empty stack.");
    ASSERT_NE(error, lines.end());
    // Makes sure that error[1] and error[2] exist before they are read.
    ASSERT_GE(lines.end() - error, 3);
    EXPECT_EQ(error[1], "D: t");
    // Commands are numbered with sub main as 1, so print a is 2 and popValue is 3. The @ marks the
    // command at which the error occurred; the other lines have a blank there.
    EXPECT_NE(error[2].find("[ 00003 ]@   popValue \r\n"), std::string::npos) << error[2];
    EXPECT_NE(error[2].find("[ 00001 ]  sub main"), std::string::npos) << error[2];
}

TEST_F(Interpreter, AMissingStartSubEndsOnTheNullCommand)
{
    Script *script = load("print a");
    // An unknown sub name still yields a process. The mistake shows only when it runs, and no
    // command of main is executed in its place.
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("nothere"));
    script->run(process.get(), true);
    EXPECT_TRUE(process->isFinished());
    EXPECT_TRUE(log.contains("E: Script::run - Encountered null instruction."));
    EXPECT_EQ(processor.calls, "");
}

TEST_F(Interpreter, PushValueOfAnUninitialisedValueRestoresItUninitialised)
{
    Script *script = load("pushValue; setValue 3; popValue");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    script->run(process.get(), true);
    EXPECT_TRUE(process->isFinished());
    // The stack must keep the initialised state along with the number. Restoring only the stored 0
    // would turn an unset value into a valid zero, and the 3 set in between must be gone too.
    EXPECT_FALSE(process->getLastValue()->isInitialized());
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 0);
}

TEST_F(Interpreter, SharedLocalsAreSharedByTheProcessesOfAScript)
{
    Script *script =
        load("sharedLocal int,count; setValue 1; addValueToVariable count; waitTicks 0; getVariable count");
    std::unique_ptr<ScriptProcess> a(script->createNewProcess("main"));
    std::unique_ptr<ScriptProcess> b(script->createNewProcess("main"));
    // The first two slices raise count from 0 to 1 and from 1 to 2, each ending at waitTicks 0.
    // Only then does either process read it, so both get 2; with a copy per process both would get
    // 1.
    script->run(a.get(), true);
    script->run(b.get(), true);
    script->run(a.get(), true);
    script->run(b.get(), true);
    EXPECT_EQ(a->getLastValue()->getStoredValue(), 2);
    EXPECT_EQ(b->getLastValue()->getStoredValue(), 2);
}

TEST_F(Interpreter, AGlobalReadAgainFollowsTheGlobalThatNowHasItsName)
{
    // waitTicks 0 ends the slice after each read, so every call of run below performs exactly one
    // getVariable.
    Script *script = load("global int,interpCached; loop; getVariable interpCached; waitTicks 0; endLoop");
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    // Puts another variable object under the same name, whereas setGlobalIntVariableValue changes
    // the value by name. The new object is handed over with std::move, so the test must not use it
    // afterwards.
    auto replace = [](int type, int value)
    {
        auto variable = std::make_unique<ScriptVariable>();
        variable->name = "interpCached";
        variable->type = type;
        variable->intValue = value;
        Script::addGlobalVariable(nameHash("interpCached"), std::move(variable));
    };
    Script::setGlobalIntVariableValue("interpCached", 5);
    script->run(process.get(), true);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 5);
    Script::setGlobalIntVariableValue("interpCached", 6);
    script->run(process.get(), true);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 6);
    // A read that held on to the variable found in the earlier slices would still give 6.
    replace(ScriptVariableType::Int, 7);
    script->run(process.get(), true);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 7);
    // The name now belongs to an array, but the command has no index. The read must fail and leave
    // the last value at 7 instead of taking 8 from the new variable.
    replace(ScriptVariableType::IntArray, 8);
    log.clear();
    script->run(process.get(), true);
    // The second slice shows that the type is checked on each read and the error is logged again,
    // hence the count of 2.
    script->run(process.get(), true);
    EXPECT_EQ(process->getLastValue()->getStoredValue(), 7);
    EXPECT_EQ(log.count("E: Script::run - setVariable or getVariable or variant, attempt to use array "
                        "variable without array index."),
              2);
    EXPECT_FALSE(process->isFinished());
}

TEST_F(Interpreter, ProcessesOfADeletedScriptAreStopped)
{
    Script *script = load("waitTicks 1; print a");
    std::unique_ptr<ScriptProcess> kept(script->createNewProcess("main"));
    std::unique_ptr<ScriptProcess> gone(script->createNewProcess("main"));
    // A process that is destroyed leaves its script's count, so only kept is counted below and
    // named in the warning as 1.
    gone.reset();
    // Runs up to waitTicks, so that kept is paused in the middle of the script when the reload
    // deletes it.
    script->run(kept.get(), true);
    EXPECT_EQ(script->getProcessCount(), 1);
    // A reload replaces the script under its running process.
    std::string text = "script t\nsub main\nprint new\nendSub\nendScript\n";
    // The script of the same name is replaced, not added, so the count stays 1. From here on the
    // local pointer script is invalid, and the new script has to be fetched by name.
    manager->loadScripts("test.krs", text.data(), static_cast<int>(text.size()), true);
    EXPECT_EQ(manager->getScriptCount(), 1);
    EXPECT_TRUE(kept->isFinished());
    // The process object belongs to the test and outlives its script, so its link must be cleared;
    // print a is not run any more.
    EXPECT_EQ(kept->getScript(), nullptr);
    EXPECT_TRUE(log.contains(
        "W: Script::~Script - Script deleted while 1 of its processes exist, they are stopped."));

    std::unique_ptr<ScriptProcess> again(manager->getScript("t")->createNewProcess("main"));
    // Cleaning up the instance deletes its scripts as well, and a process that was not even
    // started is stopped and detached in the same way as one that was paused.
    ScriptManager::cleanInstance();
    EXPECT_TRUE(again->isFinished());
    EXPECT_EQ(again->getScript(), nullptr);
}
} // namespace
