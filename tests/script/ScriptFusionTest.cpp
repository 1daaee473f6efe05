// The interpreter's fused command sequences against the plain cases: every
// script runs once with fusion off and once with it on, and both runs must
// leave the same trace (ip and registers after every slice, the game
// commands received, every log line with its listing).
#include "tests/support/ScriptTestSupport.h"
#include "script/IScriptProcessor.h"
#include "script/ScriptProcess.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
// waitTicks pauses, setValue sets the last value, stop finishes; every
// command but setValue is recorded with its arguments.
class TraceProcessor : public IScriptProcessor
{
  public:
    // The return value tells the interpreter whether to pause, and only command 0 (waitTicks) asks
    // for it. Command 1 is print, 3 is stop and 5 is setValue.
    bool process(ScriptProcess *process, int command, int intData, const char *stringData,
                 CheckedIntValue *lastValue) override
    {
        if (command == 5)
        {
            *lastValue = intData;
            return false;
        }
        // An entry is the slot, a colon, the integer, the string if there is one, and a semicolon:
        // "print yes" leaves "1:0yes;" and "waitTicks 1" leaves "0:1;".
        calls +=
            std::to_string(command) + ":" + std::to_string(intData) + (stringData ? stringData : "") + ";";
        if (command == 3)
            process->setFinished(true);
        return command == 0;
    }
    std::string calls;
};

// Statements separated by "; ", each a word and its optional data.
std::vector<std::pair<std::string, std::string>> splitStatements(const std::string &text)
{
    std::vector<std::pair<std::string, std::string>> statements;
    size_t at = 0;
    // The comparison includes text.size() because a text ending in "; " moves at exactly there;
    // substr still accepts that position and yields one last empty statement.
    while (at <= text.size())
    {
        size_t end = text.find("; ", at);
        std::string statement = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Only the first blank separates word and data: "local int,i" becomes {"local", "int,i"},
        // and "endif" becomes {"endif", ""}.
        size_t blank = statement.find(' ');
        statements.emplace_back(statement.substr(0, blank),
                                blank == std::string::npos ? "" : statement.substr(blank + 1));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return statements;
}

// Everything that is compared between two runs. Both members stay empty if the script did not
// load.
struct Run
{
    std::string trace;
    std::vector<std::string> log;
};

// raw: compiled statement by statement, without the block parser's checks,
// so that broken blocks reach the interpreter.
Run runScript(const std::string &body, bool raw, bool fusion, int slices, bool allowPause)
{
    // The switch is static and outlives this call, so it is set before the script is compiled or
    // run.
    Script::setFusion(fusion);
    ManagerScope manager;
    TraceProcessor processor;
    manager->setProcessor(&processor);
    LogCapture log;
    std::unique_ptr<Script> owned;
    Script *script = nullptr;
    if (raw)
    {
        std::vector<std::pair<const char *, const char *>> statements;
        // pieces owns the text that statements only points into, so it must stay alive and
        // unchanged until compileStatements has returned.
        auto pieces = splitStatements("sub main; " + body + "; endSub");
        for (const auto &[word, data] : pieces)
            statements.emplace_back(word.c_str(), data.empty() ? nullptr : data.c_str());
        owned = compileStatements(statements);
        // This path does not go through manager.load, so the command table, the processor and the
        // jump optimisation are applied by hand before the first run.
        owned->setExternals(testCommandTable(), &processor);
        owned->optimizeJumps();
        script = owned.get();
    }
    else
    {
        std::string text = "script t\nsub main\n" + body + "\nendSub\nendScript\n";
        for (size_t p = text.find("; "); p != std::string::npos; p = text.find("; ", p))
            text.replace(p, 2, 1, '\n');
        script = manager.load(text, "t");
    }
    Run run;
    if (!script)
        return run;
    // Drops what compiling logged, so that only messages of the run are compared.
    log.clear();
    std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
    // The slice count bounds scripts that do not finish, such as the endless loop of the step
    // limit test.
    for (int i = 0; i < slices && !process->isFinished(); ++i)
    {
        script->run(process.get(), allowPause);
        CheckedIntValue *last = process->getLastValue();
        // One entry per slice, for example "ip 9 L 1 S 0 done | ". A question mark after L marks
        // an uninitialised last value, which a stored 0 alone would not show.
        run.trace += "ip " + std::to_string(process->getIp()) + " L " +
                     std::to_string(last->getStoredValue()) + (last->isInitialized() ? "" : "?") + " S " +
                     std::to_string(process->getSecondaryValue()->getStoredValue()) +
                     (process->isFinished() ? " done" : "") + " | ";
    }
    // The commands follow after all slices, so their order is compared but not the slice in which
    // each one came.
    run.trace += processor.calls;
    run.log = log.lines();
    Script::setFusion(true);
    return run;
}

struct FusionCase
{
    const char *name;
    const char *body;
    // Selects the path through runScript; the cases with broken blocks or jumps need it.
    bool raw;
    const char *calls; // what the run must contain, so that the case does its work
};

// The loops are built to end by themselves within the slices given. In the restartLoop case n
// grows by one per pass and 4 - n is tested: for n = 1, 2 and 3 the loop restarts, for n = 4 the
// result is 0 and breakLoop is reached. With one waitTicks per pass that makes four pauses and
// five slices. In the last case 50 - i reaches 0 on pass 50. The raw cases have empty calls, since
// only the equality of both runs matters there.
const FusionCase fusionCases[] = {
    {"if blocks in a loop",
     "local int,i; local int,x; loop; getVariable i; setSecondary; setValue 1; addSecondary; getSecondary; "
     "setVariable i; setValue 3; setSecondary; getVariable i; divideSecondary; multiplySecondary; "
     "getSecondary; decreaseVariableFromValue i; if; then; setValue -1; addValueToVariable x; else; "
     "getVariable "
     "i; addValueToVariable x; print even; endif; setValue 30; decreaseVariableFromValue i; if; then; else; "
     "breakLoop; endif; endLoop; getVariable x; print end",
     false, "1:0end;"},
    {"then without else, skipped and entered",
     "setValue 0; if; then; print never; endif; setValue 2; if; then; print yes; endif; print after", false,
     "1:0yes;1:0after;"},
    {"restartLoop and a pause in the loop",
     "local int,n; loop; setValue 1; addValueToVariable n; getVariable n; waitTicks 1; variableEqualsValue "
     "n; "
     "if; then; setValue 4; decreaseVariableFromValue n; if; then; restartLoop; endif; endif; breakLoop; "
     "endLoop; print out",
     false, "1:0out;"},
    {"a goto back and forth",
     "label top; setValue 1; goto down; label up; print up; goto end; label down; "
     "noOperation; goto up; label end; print end",
     false, "1:0up;1:0end;"},
    {"an uninitialised value tested by then", "if; then; print never; else; print else; endif", false,
     "1:0else;"},
    {"an if inside an if block", "setValue 1; if; then; if; then; endif; endif; print never", true, ""},
    {"then without if", "setValue 1; then; print never", true, ""},
    {"else without if", "setValue 1; else; print never", true, ""},
    {"then that finds no end", "setValue 0; if; then; print never", true, ""},
    {"else that finds no end", "setValue 1; if; then; else; print never", true, ""},
    {"a goto to a missing label", "noOperation; goto nowhere; print never", true, ""},
    {"a sub called in a loop",
     "local int,i; loop; call inc; setValue 1; addValueToVariable i; getVariable i; _pushCallStack_int; "
     "setValue 50; setSecondary; _popCallStack_int; decreaseSecondary; getSecondary; if; then; else; "
     "breakLoop; endif; endLoop; getVariable i; print done; endSub; sub inc; noOperation; goto skip; "
     "label skip",
     false, "1:0done;"},
};

void expectSameRuns(const std::string &body, bool raw, int slices, bool allowPause, const char *calls)
{
    Run plain = runScript(body, raw, false, slices, allowPause);
    Run fused = runScript(body, raw, true, slices, allowPause);
    // Empty calls are found at position 0 of any trace, so this check passes for them whatever the
    // run did.
    EXPECT_NE(plain.trace.find(calls), std::string::npos) << plain.trace;
    // Catches a script that did not load, which would otherwise compare as two equal empty runs.
    EXPECT_FALSE(plain.log.empty() && plain.trace.empty());
    EXPECT_EQ(fused.trace, plain.trace);
    EXPECT_EQ(fused.log, plain.log);
}

TEST(ScriptFusion, ScriptsLeaveTheSameTraceWithAndWithoutFusion)
{
    for (const FusionCase &c : fusionCases)
    {
        SCOPED_TRACE(c.name);
        expectSameRuns(c.body, c.raw, 50, true, c.calls);
    }
}

TEST(ScriptFusion, TheStepLimitCutsAtTheSamePositionsWithAndWithoutFusion)
{
    // Padding moves the cut across every command of the loop body, the
    // fused sequences included; six slices of 4000 steps each.
    for (int padding = 0; padding < 16; ++padding)
    {
        SCOPED_TRACE(padding);
        std::string body = "local int,i; loop; ";
        for (int p = 0; p < padding; ++p)
            body += "noOperation; ";
        // The value tested is (i / 2) * 2 - i in integers: 4 - 4 = 0 for i = 4, but 4 - 5 = -1 for
        // i = 5. It therefore changes from pass to pass.
        body += "setValue 1; addValueToVariable i; getVariable i; setSecondary; setValue 2; divideSecondary; "
                "multiplySecondary; getSecondary; decreaseVariableFromValue i; if; then; setValue 0; else; "
                "setValue 1; endif; if; then; else; noOperation; endif; endLoop";
        // The loop has no exit and pauses are not allowed, so each slice ends at the step limit
        // and the recorded ip shows where the cut fell.
        expectSameRuns(body, false, 6, false, "");
    }
}

TEST(ScriptFusion, CommandsAndListingsStayAsCompiled)
{
    // Run with and without fusion: the arrays (with the skips cached on the
    // way) and the full listing come out the same.
    const std::string text = "script t\nsub main\nsetValue 0\nif\nthen\nendif\nloop\nbreakLoop\nendLoop\n"
                             "waitTicks 1\nendSub\nendScript\n";
    // Index 0 holds the plain run, index 1 the fused one.
    std::string dumps[2];
    std::string listings[2];
    for (int fused = 0; fused < 2; ++fused)
    {
        Script::setFusion(fused != 0);
        ManagerScope manager;
        TraceProcessor processor;
        manager->setProcessor(&processor);
        Script *script = manager.load(text, "t");
        ASSERT_NE(script, nullptr);
        std::unique_ptr<ScriptProcess> process(script->createNewProcess("main"));
        script->run(process.get(), true);
        // waitTicks has paused the process, so the dump and the listing are taken in the middle of
        // the run, after the zero value has made then skip its block.
        EXPECT_FALSE(process->isFinished());
        dumps[fused] = dumpCommands(*script);
        listings[fused] = script->getProcessInfo(process.get(), true);
        script->run(process.get(), true);
        EXPECT_TRUE(process->isFinished());
    }
    Script::setFusion(true);
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(listings[1], listings[0]);
    // Equal listings alone would also result if no skip had been cached, so one is looked for.
    EXPECT_NE(listings[0].find("(skip addr 4)"), std::string::npos) << listings[0];
}
} // namespace
