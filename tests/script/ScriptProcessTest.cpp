// Script process stacks, limits, copies and ids.
#include "script/ScriptProcess.h"
#include "tests/support/ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A process built directly has both registers initialised, the last value to 0;
// Script::createNewProcess hands out one whose registers are uninitialised.
TEST(ScriptProcess, NewProcessStartsClean)
{
    ScriptProcess process;
    EXPECT_EQ(process.getIp(), 0);
    EXPECT_TRUE(process.getLastValue()->isInitialized());
    EXPECT_TRUE(process.getSecondaryValue()->isInitialized());
    EXPECT_EQ(process.getLastValue()->getStoredValue(), 0);
    EXPECT_TRUE(process.isUserStackEmpty());
    EXPECT_TRUE(process.isCallParamStackEmpty());
    EXPECT_EQ(process.getLocalVarStackSize(), 0);
    EXPECT_EQ(process.getScript(), nullptr);
    EXPECT_FALSE(process.isFinished());
}

TEST(ScriptProcess, CallParamStackRefusesThe65537thEntryAndPopOnEmptyGivesZero)
{
    ScriptProcess process;
    LogCapture log;
    // Pushes 0 to 65536. The last push is refused, which also ends the process, but the 65536
    // entries already stored stay and can be popped, 65535 first.
    for (int i = 0; i < 65537; ++i)
        process.pushCallParamStack(i);
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"E: ScriptProcess::pushCallParamStack - Allowed maximum "
                                       "stack size reached, script process ended."});
    EXPECT_TRUE(process.isFinished());
    int popped = 0;
    int last = -1;
    while (!process.isCallParamStackEmpty())
    {
        int value = process.popCallParamStack();
        if (popped == 0)
            last = value;
        ++popped;
    }
    EXPECT_EQ(popped, 65536);
    EXPECT_EQ(last, 65535);
    log.clear();
    // Popping an empty stack is reported and gives 0, so a caller needs isCallParamStackEmpty to
    // tell it from a stored 0.
    EXPECT_EQ(process.popCallParamStack(), 0);
    EXPECT_EQ(log.problems(), std::vector<std::string>{
                                  "E: ScriptProcess::popCallParamStack - Attempt to pop from empty stack."});
}

// The limit lines are ours: ", script process ended." is added, as the process ends there.
TEST(ScriptProcess, LocalAndScopeStackLimits)
{
    // Stays alive over both blocks, so anything logged when a process is destroyed at the end of
    // its block is caught as well.
    LogCapture log;
    {
        ScriptProcess process;
        for (int i = 0; i < 65537; ++i)
            process.pushLocalVarStack(i);
        EXPECT_EQ(process.getLocalVarStackSize(), 65536);
        EXPECT_TRUE(process.isFinished());
    }
    {
        ScriptProcess process;
        for (int i = 0; i < 8192; ++i)
            EXPECT_TRUE(process.enterLocalScope());
        EXPECT_FALSE(process.enterLocalScope());
        // A second refusal adds no line: the list below has just one for the scope stack.
        EXPECT_FALSE(process.enterLocalScope());
        EXPECT_TRUE(process.isFinished());
    }
    EXPECT_EQ(log.problems(), (std::vector<std::string>{
                                  "E: ScriptProcess::pushLocalVarStack - Allowed maximum stack size reached, "
                                  "script process ended.",
                                  "E: ScriptProcess::enterLocalScope - Allowed maximum stack size reached, "
                                  "script process ended."}));
}

// A sub that calls itself ends at the first stack it fills, with one line,
// in the slice that fills it: it neither goes on logging a line a call nor
// keeps its frames growing.
// The limit line is our own text (", script process ended.").
TEST(ScriptProcess, SubCallingItselfEndsAtTheStackLimitWithOneLine)
{
    struct Case
    {
        const char *sub;
        const char *line;
    };
    // Which stack fills first decides the line. A plain call opens a scope, so the limit of 8192
    // scopes ends it. With ten locals a call, at one place each, the 65536 places run out in the
    // 6554th call, before 8192 scopes are open.
    const Case cases[] = {
        {"sub main\ncall main\nendSub\n", "E: ScriptProcess::enterLocalScope - Allowed maximum stack size "
                                          "reached, script process ended."},
        {"sub main\nlocal int,a\nlocal int,b\nlocal int,c\nlocal int,d\nlocal int,e\nlocal int,f\nlocal "
         "int,g\n"
         "local int,h\nlocal int,i\nlocal int,j\ncall main\nendSub\n",
         "E: ScriptProcess::pushLocalVarStack - Allowed maximum stack size reached, script process ended."},
        {"sub main\ncallIfExists main\nendSub\n",
         "E: ScriptProcess::enterLocalScope - Allowed maximum stack size "
         "reached, script process ended."},
    };
    for (const Case &c : cases)
    {
        ManagerScope manager;
        Script *script = manager.load(std::string("script r\n") + c.sub + "endScript\n", "r");
        ASSERT_NE(script, nullptr);
        LogCapture log;
        ScriptProcess *process = script->createNewProcess("main");
        int slices = 0;
        // The bound keeps a process that does not finish from hanging the test; the check after
        // the loop then fails.
        while (!process->isFinished() && slices < 1000)
        {
            script->run(process, false);
            ++slices;
        }
        EXPECT_TRUE(process->isFinished()) << c.sub;
        // Deleted before the log is compared, so a destructor warning about frames left behind
        // would fail the case too.
        delete process;
        EXPECT_EQ(log.problems(), std::vector<std::string>{c.line}) << c.sub;
    }
}

TEST(ScriptProcess, LeaveLocalScopeRestoresTheSavedCount)
{
    ScriptProcess process;
    process.pushLocalVarStack(1);
    process.enterLocalScope();
    process.pushLocalVarStack(2);
    process.pushLocalVarStack(3);
    // Indexes count from the bottom of the whole stack, not from the current scope: with 1, 2 and
    // 3 stored, index 2 is the third entry.
    process.setLocalVariable(2, 30);
    EXPECT_EQ(process.getLocalVariable(2), 30);
    process.leaveLocalScope();
    EXPECT_EQ(process.getLocalVarStackSize(), 1);
    EXPECT_EQ(process.getLocalVariable(2), 0) << "outside the stack reads 0";

    LogCapture log;
    process.leaveLocalScope();
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{
                  "E: ScriptProcess::leaveLocalScope - Attempt to pop from empty scope stack."});
}

TEST(ScriptProcess, IdsCountFrom1000AndWrapAfterOneBillion)
{
    // The counter is static and shared by all processes, and ids are given in order of
    // construction: 999999999, then lastProcessId itself, then back to 1000. Processes made later
    // in the same run go on from there.
    ScriptProcess::setNextId(ScriptProcess::lastProcessId - 1);
    ScriptProcess a;
    ScriptProcess b;
    ScriptProcess c;
    EXPECT_EQ(a.getId(), 999999999);
    EXPECT_EQ(b.getId(), 1000000000);
    EXPECT_EQ(c.getId(), 1000);
    ScriptProcess d;
    EXPECT_EQ(d.getId(), 1001);
}

TEST(ScriptProcess, CopyFromTakesTheStateOfAProcessOfTheSameScriptOnly)
{
    ManagerScope manager;
    Script *one = manager.load("script one\nsub main\nendSub\nsub other\nendSub\nendScript\n"
                               "script two\nsub main\nendSub\nendScript\n",
                               "one");
    Script *two = manager->getScript("two");
    ASSERT_TRUE(one && two);
    // Started at other and not at main, so its position differs from that of the two processes
    // that are to receive the copy.
    ScriptProcess *source = one->createNewProcess("other");
    *source->getLastValue() = 42;
    source->pushCallParamStack(5);
    source->pushLocalVarStack(9);
    ScriptProcess *stranger = two->createNewProcess("main");
    ScriptProcess *copy = one->createNewProcess("main");

    // A process of another script is left unchanged; a position in script one would not fit the
    // commands of script two.
    stranger->copyFrom(*source);
    EXPECT_NE(stranger->getIp(), source->getIp());
    EXPECT_TRUE(stranger->isCallParamStackEmpty());

    copy->copyFrom(*source);
    EXPECT_EQ(copy->getIp(), one->getSubPosition("other"));
    EXPECT_EQ(copy->getLastValue()->getStoredValue(), 42);
    EXPECT_EQ(copy->popCallParamStack(), 5);
    EXPECT_EQ(copy->getLocalVariable(0), 9);
    // The caller owns what createNewProcess returns. The processes go before the manager, which is
    // declared first and so is destroyed last.
    delete copy;
    delete stranger;
    delete source;
}

TEST(ScriptProcess, FramesSaveAndRestoreTheIfState)
{
    ScriptProcess process;
    process.pushFrame(ScriptProcess::blockFrameMarker);
    process.pushFrame(17);
    // peekFrame leaves the frame in place, so the first pop gives 17 again. Frames come off last
    // in, first out, and popFrame returns false once the stack is empty.
    EXPECT_EQ(process.peekFrame(), 17);
    intptr_t position = 0;
    EXPECT_TRUE(process.popFrame(&position));
    EXPECT_EQ(position, 17);
    EXPECT_TRUE(process.popFrame(&position));
    EXPECT_EQ(position, ScriptProcess::blockFrameMarker);
    EXPECT_FALSE(process.popFrame(&position));
}

TEST(ScriptProcess, DeletingAFinishedProcessWithFramesOrValuesLeftWarns)
{
    auto *clean = new ScriptProcess();
    clean->setFinished(true);
    LogCapture log;
    delete clean;
    EXPECT_TRUE(log.problems().empty());

    auto *process = new ScriptProcess();
    process->pushFrame(5);
    process->pushUserStack(1);
    // With the finished flag set, leftovers are reported at delete, one line per stack, frames
    // before the user stack.
    process->setFinished(true);
    delete process;
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{
                  "W: ScriptProcess - IP stack not empty at delete although process has finished.",
                  "W: ScriptProcess - User stack not empty at delete although process has finished."}));
}
} // namespace
