// Hostile script text: garbage, absurd lengths and deep nesting compile to
// reports with file and line, never a crash or a hang.
#include "tests/support/ScriptTestSupport.h"
#include "script/ScriptProcess.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
bool anyLineContains(LogCapture &log, const std::string &text)
{
    for (const std::string &line : log.lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(ScriptBadInput, BinaryGarbageIsReportedAndLeavesNothingBroken)
{
    // With a fixed seed the generator gives the same bytes on every run, so a failing round can be
    // repeated by its number.
    std::mt19937 random(5);
    for (int round = 0; round < 50; ++round)
    {
        ManagerScope manager;
        // The valid opening lines put the garbage inside a sub body, where it is read as commands.
        // Between 1 and 2000 random bytes follow, zero bytes included, so the size is passed along
        // explicitly.
        std::string text = "script g\nsub main\n";
        int length = 1 + static_cast<int>(random() % 2000);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(random() & 0xff);
        LogCapture log;
        manager->loadScripts("garbage.krs", text.data(), static_cast<int>(text.size()), false);
        // The garbage may or may not leave a usable script. If it does, a process must be able to
        // start in it and be listed.
        if (Script *script = manager->getScript("g"))
        {
            ScriptProcess *process = script->createNewProcess("main");
            EXPECT_FALSE(script->getProcessInfo(process, true).empty());
            delete process;
        }
        EXPECT_TRUE(anyLineContains(log, "(file garbage.krs, line ")) << round;
    }
}

TEST(ScriptBadInput, AbsurdlyLongLinesNamesAndFileNames)
{
    ManagerScope manager;
    LogCapture log;
    // One mebibyte of data in a single line, used as a print text, a call argument and a case
    // value.
    std::string longData(1 << 20, 'x');
    std::string longName(5000, 'n');
    std::string text = "script " + longName + "\nsub " + longName + "\nprint " + longData + "\nlabel " +
                       longName + "\ngoto " + longName + "\ncall " + longName + "(" + longData + ")\ncase " +
                       longData + "\nendSub\nendScript\n";
    std::string fileName(300, 'f');
    manager->loadScripts(fileName.c_str(), text.data(), static_cast<int>(text.size()), false);
    Script *script = manager->getScript(longName);
    ASSERT_NE(script, nullptr);
    // Commands are numbered from 0: script, sub, print at 2, label at 3, goto at 4. The goto's int
    // value is the position it jumps to, hence 3.
    EXPECT_EQ(script->getStringData(2), longData);
    EXPECT_EQ(script->getIntData(4), 3) << "the goto reaches its label";
    // A position the script does not hold reads as 0 and takes no value.
    for (int position : {-1, script->getAllocated(), script->getAllocated() + 1000, 1 << 30})
    {
        script->setIntData(position, 77);
        EXPECT_EQ(script->getIntData(position), 0) << position;
    }
    script->setIntData(4, 5);
    EXPECT_EQ(script->getIntData(4), 5);
    // The jump target is put back, so that the listing below sees the script as it was loaded.
    script->setIntData(4, 3);
    // A file name past 255 characters is reported as empty.
    EXPECT_TRUE(log.contains("E: Script::addCommand - Number expected. (file , line 7)"));
    ScriptProcess *process = script->createNewProcess(longName);
    std::string listing = script->getProcessInfo(process, false);
    EXPECT_GT(listing.size(), longData.size()) << "the listing holds the whole datum";
    delete process;
}

TEST(ScriptBadInput, DeepNestingIsReportedAndStaysBounded)
{
    // Far deeper than any nesting limit; the reports must name the right lines and loading must
    // still finish.
    const int depth = 5000;
    std::string text = "script d\nsub main\n";
    for (int i = 0; i < depth; ++i)
        text += "if\nthen\nloop\nselect\n";
    text += "return\n";
    for (int i = 0; i < depth; ++i)
        text += "endSelect\nendLoop\nendif\n";
    text += "endSub\nendScript\n";
    ManagerScope manager;
    LogCapture log;
    manager->loadScripts("deep.krs", text.data(), static_cast<int>(text.size()), false);
    EXPECT_EQ(log.count("E: If nesting depth over maximum allowed limit. (file deep.krs, line 31)"), 1);
    EXPECT_TRUE(log.contains("E: Nesting depth too great for nested return (if depth greater than 16). (file "
                             "deep.krs, line 20003)"));
    EXPECT_TRUE(manager->getScript("d") != nullptr);
}

TEST(ScriptBadInput, ZeroBytesAndLoneQuotes)
{
    ManagerScope manager;
    LogCapture log;
    // The length is given because the string would otherwise end at the zero byte after the a.
    std::string text("script z\nsub main\nprint a\0b\nprint \"\nprint \"\"\"\nendSub\nendScript\n", 59);
    manager->loadScripts("zero.krs", text.data(), static_cast<int>(text.size()), false);
    Script *script = manager->getScript("z");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->getStringData(2), std::string("a")) << "a zero byte ends the datum";
    EXPECT_EQ(script->getStringData(3), std::string("\"")) << "a lone quote stays as written";
    // Three quotes in a row: the outer two are taken off and the middle one is left.
    EXPECT_EQ(script->getStringData(4), std::string("\"")) << "the text between the outer quotes";
}
} // namespace
