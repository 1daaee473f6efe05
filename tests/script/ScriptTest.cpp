// The compiled form: keyword numbering, the name hash, lookups, processes,
// listings and command completion.
#include "tests/support/ScriptTestSupport.h"
#include "script/ScriptProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(ScriptKeywords, The56KeywordsInTheirFixedOrder)
{
    std::string all;
    for (int i = 0; i < ScriptKeyword::Count; ++i)
        all += std::string(i ? " " : "") + ScriptKeyword::names[i];
    // The place in this list is the command id, so the order must not change. A keyword put in the
    // middle would shift the ids after it, and the game commands, which start at 56 right behind
    // the last keyword, would move too.
    EXPECT_EQ(
        all,
        "noOperation goto label call sub endSub if then else endif select endSelect case default null "
        "externInclude _externCallPush _externCallPop return _externCallReturn pushValue popValue global "
        "local setVariable getVariable sharedLocal setSecondary getSecondary addSecondary "
        "decreaseSecondary multiplySecondary divideSecondary loop endLoop breakLoop restartLoop subExists "
        "callIfExists addVariableToValue decreaseVariableFromValue addValueToVariable "
        "decreaseValueFromVariable _externCallReturnMultiple permanentGlobal setArrayVariableValues "
        "_returnMultiple cases _upToCase _pushCallStack_int _popCallStack_int _pushCallStack_marker "
        "_popCallStack_marker _paramGetVariable variableEqualsValue interface");
    EXPECT_EQ(Script::findInternalKeyword("variableEqualsValue"), 54);
    EXPECT_EQ(Script::findInternalKeyword("Goto"), -1) << "keywords are case-sensitive";
}

TEST(ScriptNameHash, KnownValues)
{
    const std::pair<const char *, int> cases[] = {{"", 0}, {"abc", 31127}, {"main", 485211}, {"n", 1540}};
    for (const auto &[text, hash] : cases)
        EXPECT_EQ(nameHash(text), hash) << text;
    // Shifts run 0, 4, ... 20, 1, 5: a long name must not overflow into UB.
    EXPECT_EQ(nameHash(std::string(300, '\xff')), nameHash(std::string(300, '\xff')));
}

TEST(Script, NewScriptHoldsOnlyNull)
{
    // Position 0 is taken by null, so the first command added lands on 1. Lookups use -1 for not
    // found.
    Script script;
    EXPECT_EQ(script.getSize(), 1);
    EXPECT_EQ(script.getAllocated(), 1024);
    EXPECT_EQ(script.getCommandId(0), ScriptKeyword::Null);
    EXPECT_EQ(script.getSubPosition("main"), -1);
    EXPECT_FALSE(script.hasSub("main"));
}

TEST(Script, GameCommandsCompileToTheirSlotPlus56)
{
    // Game commands are numbered by slot after the 56 keywords: waitTicks is slot 0, stop slot 3
    // and SetVolume slot 6.
    auto script = compileStatements({{"waitTicks", "5"}, {"stop", nullptr}, {"SetVolume", "1.5"}});
    EXPECT_EQ(script->getCommandId(1), 56);
    EXPECT_EQ(script->getIntData(1), 5);
    EXPECT_EQ(script->getCommandId(2), 59);
    EXPECT_EQ(script->getCommandId(3), 62);
    EXPECT_EQ(script->getCommandName(62), std::string("SetVolume"));
    // An id without a command gives a text and not null, so the result can be printed as it is.
    EXPECT_EQ(script->getCommandName(63), std::string("(invalid command id)"));
    EXPECT_FALSE(script->addCommand("setvolume", "1")) << "game command names are case-sensitive";
}

TEST(Script, LookupsAndTheFirstOfTwoEqualLabels)
{
    LogCapture log;
    auto script = compileStatements(
        {{"sub", "main"}, {"label", "here"}, {"label", "here"}, {"endSub", nullptr}, {"sub", "other"}});
    EXPECT_EQ(script->getSubPosition("main"), 1);
    EXPECT_EQ(script->getSubPosition("other"), 5);
    // The lookup gives the first of the two equal labels. The second is reported but still takes
    // position 3, which is why other starts at 5.
    EXPECT_EQ(script->getLabelPosition("here"), 2);
    EXPECT_EQ(script->getLabelPosition("Here"), -1);
    EXPECT_TRUE(
        log.contains("E: Script::addCommand - Label already defined within script. (file t.krs, line 3)"));
}

TEST(Script, ArraysGrowByDoublingAndKeepTheirContents)
{
    LogCapture log;
    auto script = compileStatements({});
    // 1500 commands and null make 1501 entries, more than the initial 1024, and one doubling to
    // 2048 holds them. The command with data i sits at i + 1, so position 1500 holds 1499.
    for (int i = 0; i < 1500; ++i)
        script->addCommand("waitTicks", std::to_string(i).c_str());
    EXPECT_EQ(script->getSize(), 1501);
    EXPECT_EQ(script->getAllocated(), 2048);
    EXPECT_EQ(script->getIntData(1500), 1499);
    EXPECT_EQ(log.count("D: Script::addCommand - Script size greater than allocated, reallocating."), 1);
}

// Every position from the size up to the allocated number reads as an empty
// command, also where a script freed before left its memory.
TEST(Script, PositionsPastTheSizeReadAsEmpty)
{
    LogCapture log;
    {
        // Filled and freed first, so that the memory the next scripts get may still hold old ids,
        // numbers and pointers.
        auto used = compileStatements({});
        for (int i = 0; i < 3000; ++i)
            used->addCommand("waitTicks", "77");
    }
    auto fresh = std::make_unique<Script>();
    auto grown = compileStatements({{"sub", "main"}, {"setVariable", "x"}, {"endSub", nullptr}});
    // The label names differ, so none is a duplicate. With null and the three statements the
    // script has 1104 entries, which forces a growth to 2048; fresh covers arrays that never grew.
    for (int i = 0; i < 1100; ++i)
        grown->addCommand("label", std::string(1, 'l').append(std::to_string(i)).c_str());
    for (const Script *script : {fresh.get(), grown.get()})
        for (int p = script->getSize(); p < script->getAllocated(); ++p)
        {
            ASSERT_EQ(script->getCommandId(p), 0) << p;
            ASSERT_EQ(script->getIntData(p), 0) << p;
            ASSERT_EQ(script->getStringData(p), nullptr) << p;
            ASSERT_EQ(script->getReference(p), nullptr) << p;
        }
}

TEST(Script, CreateNewProcessStartsAtTheSubWithUninitialisedRegisters)
{
    auto script = compileStatements({{"sub", "main"}, {"endSub", nullptr}});
    ScriptProcess *process = script->createNewProcess("main");
    EXPECT_EQ(process->getIp(), 1);
    EXPECT_EQ(process->getScript(), script.get());
    EXPECT_FALSE(process->getLastValue()->isInitialized());
    EXPECT_FALSE(process->getSecondaryValue()->isInitialized());
    delete process;

    LogCapture log;
    // An unknown sub still yields a process, placed at 0, and the caller still has to delete it.
    process = script->createNewProcess("missing");
    EXPECT_EQ(process->getIp(), 0);
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"E: Script::createNewProcess - Start sub was not found."});
    delete process;
}

TEST(Script, ShortListingShowsTenCommandsEachSideOfTheIp)
{
    std::vector<std::pair<const char *, const char *>> statements = {
        {"sub", "main"}, {"if", nullptr}, {"then", nullptr}};
    for (int i = 0; i < 20; ++i)
        statements.push_back({"waitTicks", "7"});
    auto script = compileStatements(statements);
    ScriptProcess *process = script->createNewProcess("main");
    // With the position at 3 the listing starts at 0, as it cannot go lower, and runs up to but
    // not including 3 + 10: 12 is shown, 13 is not. The @ marks the current command.
    process->setIp(3);
    *process->getLastValue() = 4;
    std::string listing = script->getProcessInfo(process, false);
    EXPECT_EQ(listing.substr(0, 73),
              "\r\nScript: t\r\nProcess last value: 4\r\nProcess secondary value: 0\r\n[ 00000 ]");
    EXPECT_NE(listing.find("[ 00002 ]    if \r\n[ 00003 ]@   then  (never skipped)\r\n[ 00004 ]      "
                           "waitTicks 7\r\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("[ 00012 ]"), std::string::npos);
    EXPECT_EQ(listing.find("[ 00013 ]"), std::string::npos);
    EXPECT_EQ(listing.substr(listing.size() - 4), "\r\n\r\n");

    // The full listing has no window around the position: it runs on to 23, the last of the 24
    // commands.
    std::string full = script->getProcessInfo(process, true);
    EXPECT_NE(full.find("Size: 24\r\nAllocated: 1024\r\nProcess IP: 3\r\nProcess user stack: empty\r\n"
                        "Process IP stack: empty\r\nProcess if-depth: 0\r\n"),
              std::string::npos);
    EXPECT_NE(full.find("[ 00023 ]"), std::string::npos);
    delete process;
}

TEST(Script, ListingOfAHugeScriptStopsWithContinues)
{
    auto script = compileStatements({{"sub", "main"}});
    std::string longText(200, 'x');
    // 1000 commands with 200 characters of data each come to more than 200000, so the listing has
    // to be cut, and the cut must fall between 120000 and 130000 characters.
    for (int i = 0; i < 1000; ++i)
        script->addCommand("print", longText.c_str());
    ScriptProcess *process = script->createNewProcess("main");
    std::string full = script->getProcessInfo(process, true);
    EXPECT_GT(full.size(), 120000u);
    EXPECT_LT(full.size(), 130000u);
    EXPECT_EQ(full.substr(full.size() - 15), "--continues--\r\n");
    delete process;
}

TEST(Script, CompletionMatchesIgnoringCaseAndSkipsReservedSlots)
{
    ManagerScope manager;
    auto script = compileStatements({});
    struct Case
    {
        const char *prefix;
        const char *text;
        int count;
        int commonLength;
    };
    // Matching ignores case, but commonLength counts only the leading characters that all matches
    // share exactly: setVariable and SetVolume differ in the first letter, giving 0, while
    // setVariable and setValue share setVa, giving 5. As the single match, waitTicks comes with a
    // trailing blank, counted in its length of 10; stop comes without one.
    const Case cases[] = {
        {"setv", "setVariable\nsetValue\nSetVolume", 3, 0}, // S differs exactly
        {"setVa", "setVariable\nsetValue", 2, 5},
        {"wait", "waitTicks ", 1, 10},
        {"__", "", 0, 0},
        {"zzz", "", 0, 0},
        {"stop", "stop", 1, 4},
    };
    for (const Case &c : cases)
    {
        ScriptCompletion result = script->completeCommandName(c.prefix);
        EXPECT_EQ(result.text, c.text) << c.prefix;
        EXPECT_EQ(result.count, c.count) << c.prefix;
        EXPECT_EQ(result.commonLength, c.commonLength) << c.prefix;
    }
}
} // namespace
