// Script text into scripts: statements and comments, line numbers, the block
// checks with automatic if nesting, extends, imports and internal macros.
#include "../core/MemoryFileSource.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/CaseName.h"
#include "core/FileSource.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace
{
std::string at(const char *text, int line, bool error = true, const char *file = "test.krs")
{
    return std::string(error ? "E: " : "W: ") + text + " (file " + file + ", line " + std::to_string(line) +
           ")";
}

TEST(ScriptLoader, WorkedExampleCompilesToTheDocumentedCommands)
{
    ManagerScope manager;
    LogCapture log;
    Script *script = manager.load("script demo\n"
                                  "sub main\n"
                                  "local int,n\n"
                                  "loop\n"
                                  "getVariable n\n"
                                  "if\n"
                                  "then\n"
                                  "breakLoop\n"
                                  "endif\n"
                                  "endLoop\n"
                                  "endSub\n"
                                  "sub check\n"
                                  "if\n"
                                  "then\n"
                                  "if\n"
                                  "then\n"
                                  "return\n"
                                  "endif\n"
                                  "endif\n"
                                  "endSub\n"
                                  "endScript\n",
                                  "demo");
    ASSERT_NE(script, nullptr);
    // Position 0 holds null, so loop sits at 3 and names its labels _loop_3 and _endloop_3.
    // endLoop is followed by a goto back to the label at 4, and breakLoop by a goto to 13, past
    // the loop. local carries the hash of the name without its type: nameHash of n is 1540. In
    // check the inner if is wrapped in _externCallPush and _externCallPop.
    EXPECT_EQ(
        dumpCommands(*script),
        "null; sub 'main'; local=1540 'int,n'; loop; label '_loop_3'; getVariable=1073741825 'n'; if; then; "
        "breakLoop; goto=13 '_endloop_3'; endif; endLoop; goto=4 '_loop_3'; label '_endloop_3'; endSub; "
        "sub 'check'; if; then; _externCallPush; if; then; _returnMultiple '536870912'; return; endif; "
        "_externCallPop; endif; endSub");
    EXPECT_EQ(script->getSubPosition("main"), 1);
    EXPECT_EQ(nameHash("main"), 485211);
    EXPECT_EQ(script->getSubPosition("check"), 15);
    EXPECT_TRUE(log.problems().empty()) << log.problems()[0];
}

struct BodyCase
{
    const char *body;
    const char *dump; // of the commands between "sub main" and its endSub
};

TEST(ScriptLoader, StatementsCommentsAndData)
{
    // A semicolon ends a statement except inside quotes, and a // comment runs to the end of the
    // line, taking later semicolons with it. A line starting with # yields no command. CR LF and a
    // lone CR both end a statement. Blanks between a command and its data are dropped, but a
    // trailing tab stays in the data; quotes around data are removed.
    const BodyCase cases[] = {
        {"stop; stop", "stop; stop"},
        {"print \"a;b\"", "print 'a;b'"},
        {"stop // y; stop", "stop"},
        {"  // stop; stop", ""},
        {"# 12 \"orig.krs\"", ""},
        {"#stop", ""},
        {"\tstop", "stop"},
        {"print   \t  hello world\t", "print 'hello world\t'"},
        {"stop\r\nstop\rstop", "stop; stop; stop"},
        {"print \"\"", "print ''"},
        {"waitTicks 3;waitTicks 4 ;  stop", "waitTicks=3; waitTicks=4; stop"},
    };
    for (const BodyCase &c : cases)
    {
        // A new manager for each row, because each row defines script s again and one manager
        // would report a redefinition.
        ManagerScope manager;
        Script *script =
            manager.load(std::string("script s\nsub main\n") + c.body + "\nendSub\nendScript\n", "s");
        ASSERT_NE(script, nullptr);
        std::string dump = dumpCommands(*script, 2);
        dump.erase(dump.size() - std::strlen("endSub"));
        // With endSub cut off, a body with commands still ends in the two characters of a
        // separator. An empty body leaves an empty string, where size() - 2 would wrap round to a
        // huge position and erase would throw.
        if (dump.size() >= 2)
            dump.erase(dump.size() - 2);
        EXPECT_EQ(dump, c.dump) << c.body;
    }
}

TEST(ScriptLoader, ReportsNameTheLineOfTheStatementWithLfCrLfAndLineMarkers)
{
    const std::pair<const char *, int> cases[] = {
        {"script s\nsub main\ncase x\nendSub\nendScript\n", 3},
        {"script s\r\nsub main\r\ncase x\r\nendSub\r\nendScript\r\n", 3},
        {"script s; sub main; case x\nendSub\nendScript\n", 1},
        {"# 1 \"s.krs\"\nscript s\n# 40 \"s.krs\"\nsub main\ncase x\nendSub\nendScript\n", 41},
    };
    for (const auto &[text, line] : cases)
    {
        ManagerScope manager;
        LogCapture log;
        manager.load(text, "s");
        EXPECT_EQ(log.problems(), std::vector<std::string>{at("Script::addCommand - Number expected.", line)})
            << text;
    }
}

TEST(ScriptLoader, StringDataThatLooksLikeANumberWarnsUnlessQuoted)
{
    ManagerScope manager;
    LogCapture log;
    manager.load("script s\nsub main\nprint 12\nprint \"12\"\nendSub\nendScript\n", "s");
    EXPECT_EQ(
        log.problems(),
        std::vector<std::string>{
            at("Script::addCommand - String expected, but parameter seems like integer, possibly an error.",
               3, false)});
}

// One load and its reports. problems must list the complete output in log order, since the test
// compares whole lists; an additional report fails the case as much as a missing one.
struct BlockCase
{
    const char *title;
    const char *text;
    std::vector<std::string> problems;
};
// googletest finds this overload through the namespace of BlockCase and uses it to print the
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const BlockCase &c, std::ostream *out)
{
    *out << caseName(c.title);
}

class BlockChecks : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockChecks, ReportWithFileAndLine)
{
    ManagerScope manager;
    LogCapture log;
    const BlockCase &c = GetParam();
    manager->loadScripts("test.krs", c.text, static_cast<int>(std::strlen(c.text)), false);
    EXPECT_EQ(log.problems(), c.problems);
}

const BlockCase blockCases[] = {
    {"last line without line end",
     "script s\nsub main\nendSub\nendScript",
     {at("Expected endScript, script block not properly ended before end of file.", 4)}},
    {"if without endif",
     "script s\nsub main\nif\nthen\nendSub\nendScript\n",
     {at("Script parse error, invalid if block encountered (missing endif after if).", 5),
      at("Error processing if clauses, if depth not zero at end of file.", 7)}},
    {"endif without if",
     "script s\nsub main\nendif\nendSub\nendScript\n",
     {at("Internal error while trying to autonest if blocks, if depth below zero.", 3),
      at("Script parse error, invalid if block encountered (missing if before endif).", 4)}},
    {"if without then",
     "script s\nsub main\nif\nendif\nendSub\nendScript\n",
     {at("Script parse error, invalid if block encountered. (missing then inside if block)", 5)}},
    {"then outside if",
     "script s\nsub main\nthen\nendSub\nendScript\n",
     {at("then encountered outside if block (if expected before then).", 3),
      at("Script parse error, invalid if block encountered. (missing then inside if block)", 4)}},
    {"loop without endLoop",
     "script s\nsub main\nloop\nendSub\nendScript\n",
     {at("Script parse error, invalid loop block encountered.", 4)}},
    {"select blocks",
     "script s\nsub main\nselect\nendSub\nsub b\nendSelect\nendSub\nendScript\n",
     {at("Script parse error, invalid select block encountered.", 4),
      at("endSelect encountered without select (select expected before endSelect).", 6),
      at("Script parse error, invalid select block encountered.", 7)}},
    {"sub structure",
     "script s\nsub a\nsub b\nendSub\nendSub\nsub c\nendScript\n",
     {at("sub encountered while inside sub (endSub expected after sub).", 3),
      at("endSub encountered without sub (sub expected before endSub).", 5),
      at("Script parse error, invalid sub block encountered.", 7)}},
    {"statements outside a script",
     "stop\nendScript\nscript s\nscript t\nendScript\n",
     {at("Command outside script block.", 1),
      at("Unexpected endScript, no script block started before end.", 2),
      at("Expected endScript, script block not properly ended before next script block.", 4)}},
    {"unknown command",
     "script s\nsub main\nfly away\nendSub\nendScript\n",
     {at("Unknown command.", 3, false), at("fly", 3, false)}},
    {"locals after an if",
     "script s\nsub main\nif\nthen\nendif\nlocal int,x\nendSub\nendScript\n",
     {at("Local variables must be declared in the beginning of the sub.", 6)}},
    {"breakLoop inside an automatically nested if",
     "script s\nsub main\nif\nthen\nloop\nif\nthen\nbreakLoop\nendif\nendLoop\nendif\nendSub\nendScript\n",
     {at("Bad automatically nested if block because of breakLoop (need to nest manually).", 9)}},
    {"if nesting over eight",
     "script s\nsub main\nif\nthen\nif\nthen\nif\nthen\nif\nthen\nif\nthen\nif\nthen\nif\nthen\nif\nthen\n"
     "endif\nendif\nendif\nendif\nendif\nendif\nendif\nendif\nendSub\nendScript\n",
     {at("If nesting depth over maximum allowed limit.", 17)}},
    {"redefinition and missing base",
     "script s\nendScript\nscript s\nendScript\nscript t extends nowhere\nendScript\n"
     "script u something\nendScript\n",
     {at("Redefinition of script.", 3), at("Script extends another script that is not loaded.", 5),
      at("Invalid script name.", 7)}},
    {"quotes",
     "script s\nsub main\nprint \"open\nprint \"x\"\t\nendSub\nendScript\n",
     {at("ScriptManager::loadScripts - Line missing ending quote.", 3, false),
      at("Whitespaces after likely string data, probably unintended?", 4, false)}},
    {"hand-nested blocks",
     "script s\nsub main\n_externCallPush\n_externCallPop\nendSub\nendScript\n",
     {at("Manually nested blocks (_externCallPush/Pop) found, they should be removed.", 7, false)}},
    {"missing jump targets",
     "script s\nsub main\ngoto nowhere\ncall absent\nendSub\nendScript\n",
     {at("Script::optimizeJumps - Requested label was not found.", 0, false), at("nowhere", 0, false),
      at("Script::optimizeJumps - Requested sub was not found.", 0, false), at("absent", 0, false)}},
};
// Makes one test per row, named by its index, so a row put in the middle renumbers the ones after
// it.
INSTANTIATE_TEST_SUITE_P(Script, BlockChecks, ::testing::ValuesIn(blockCases));

TEST(ScriptLoader, ThreeNestedIfsWithAReturnInTheInnermost)
{
    ManagerScope manager;
    Script *script =
        manager.load("script s\nsub main\nif\nthen\nif\nthen\nif\nthen\nreturn\nendif\nendif\nendif\n"
                     "endSub\nendScript\n",
                     "s");
    // An if that holds another gets _externCallPush just before the inner if and _externCallPop
    // just after the inner endif, so three ifs give two pairs. The data of _returnMultiple changes
    // with the depth: 805306368 for three open ifs, 536870912 for the two in the worked example.
    EXPECT_EQ(dumpCommands(*script, 2), "if; then; _externCallPush; if; then; _externCallPush; if; then; "
                                        "_returnMultiple '805306368'; return; endif; _externCallPop; endif; "
                                        "_externCallPop; endif; endSub");
}

TEST(ScriptLoader, ExtendsCopiesMissingSubsAndRequiresInterfaces)
{
    ManagerScope manager;
    LogCapture log;
    manager.load("script base\nsub a\nwaitTicks 5\nendSub\ninterface b\nsub c\nendSub\nendScript\n"
                 "script child extends base\nsub c\nstop\nendSub\nendScript\n",
                 "base");
    Script *child = manager->getScript("child");
    ASSERT_NE(child, nullptr);
    // The child's own c comes first and the copied a is appended, with its body put between
    // _externCallPush and _externCallPop. The empty c of base does not appear: a sub already in
    // the child wins.
    EXPECT_EQ(dumpCommands(*child), "null; sub 'c'; stop; endSub; sub 'a'; _externCallPush; waitTicks=5; "
                                    "_externCallPop; endSub");
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{at("Script does not implement \"b\" sub, which is defined as "
                                          "interface in the script being extended.",
                                          13)});
}

TEST(ScriptLoader, ExtendsCopiesTypedSubsSoThatTheirCallsWork)
{
    ManagerScope manager;
    LogCapture log;
    manager.load("script base\nsub int,twice(int v)\ngetVariable v\nendSub\nsub main\nlocal int,k\n"
                 "call twice(k)\nendSub\nendScript\n"
                 "script child extends base\nendScript\n",
                 "base");
    Script *child = manager->getScript("child");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(log.problems().empty()) << log.problems()[0];
    int enter = child->getSubPosition("_call_enter_twice");
    ASSERT_NE(enter, -1);
    // rfind with start 0 can match only at position 0, so this asks whether the dump begins with
    // the text; what follows is left open.
    EXPECT_EQ(dumpCommands(*child, enter)
                  .rfind("sub '_call_enter_twice'; _externCallPush; _pushCallStack_marker=1 "
                         "'1'; _paramGetVariable '$_param_0'; _pushCallStack_int; ",
                         0),
              0u);
    // The copied main keeps its one expanded call.
    int main = child->getSubPosition("main");
    // The expected text is shorter than 200 characters, so the cut hides no difference: a second
    // expansion of the call or a command after endSub would still fail. The number after call= is
    // the position of twice in child, so the copied call is resolved for this script.
    EXPECT_EQ(dumpCommands(*child, main + 1).substr(0, 200),
              "_externCallPush; local=" + std::to_string(nameHash("k")) +
                  " 'int,k'; _pushCallStack_marker=1 '1'; getVariable=1073741825 'k'; "
                  "_pushCallStack_int; call=" +
                  std::to_string(child->getSubPosition("twice")) +
                  " 'twice'; _popCallStack_marker=1 '1'; "
                  "_externCallPop; endSub");
}

// The cycle line is ours in that it ends with the file (": NAME").
TEST(ScriptLoader, ImportsLoadRelativeFilesOnceAndReportCycles)
{
    ManagerScope manager;
    MemoryFiles files;
    // Files in a package are read as their preprocessed ".krps" form.
    files.put("data/a.krps", "import b.krs\nscript a\nendScript\n");
    // b closes the cycle back to a. A file name may be quoted or bare, and may be given relative
    // to the importing file or with the folder written out.
    files.put("data/b.krps", "import \"a.krs\"\nimport data/c.krs\nscript b\nendScript\n");
    files.put("data/c.krps", "script c\nendScript\n");
    manager->setFileSource(&files);
    LogCapture log;
    manager->loadScripts("Data/A.krs", nullptr, false);
    EXPECT_TRUE(manager->getScript("a") && manager->getScript("b") && manager->getScript("c"));
    EXPECT_EQ(manager->getScriptCount(), 3);
    // A cycle is only a warning: the import that closes it is passed over and the three scripts
    // still load.
    EXPECT_EQ(log.problems(),
              std::vector<std::string>{"W: ScriptManager::loadScripts - Cyclic script import chain: data/b.krps"});
}

TEST(ScriptLoader, ImportsThatNeverRepeatANameStopAtTheDepthLimit)
{
    ManagerScope manager;
    MemoryFiles files;
    // "./a.krs" names the same text under a new name each time.
    files.put("a.krps", "import ./a.krs\n");
    manager->setFileSource(&files);
    LogCapture log;
    std::string name = "a.krs";
    // Stores 100 more files, ./a.krps, ././a.krps and so on. Each import adds one ./ to the
    // folder, so no name in the chain repeats and a check for cycles cannot end it; the depth
    // limit has to.
    for (int i = 0; i < 100; ++i)
    {
        files.put("./" + name.substr(0, name.size() - 4) + ".krps", "import ./a.krs\n");
        name = "./" + name;
    }
    manager->loadScripts("a.krs", nullptr, false);
    EXPECT_TRUE(
        log.contains("E: ScriptManager::loadMemoryScripts - Script import depth over maximum limit."));
    // Past the saved stack the imports go on up to the hard limit, then stop.
    EXPECT_EQ(log.count("E: ScriptManager::loadMemoryScripts - Script import depth over maximum limit."),
              ScriptManager::maxImportDepth - 12 + 1);
}

TEST(ScriptLoader, InternalMacrosReplaceTheFirstWordOfLaterStatements)
{
    ManagerScope manager;
    MemoryFiles files;
    files.put("macros.krh", "// macros\n%define doThis setVariable\n%define x y\nnodefine\n%defin a b\n"
                            "%define  twoBlanks v\n%define empty\n");
    manager->setFileSource(&files);
    LogCapture log;
    manager->loadInternalPreprocessorMacros("macros.krh");
    EXPECT_EQ(
        log.problems(),
        (std::vector<std::string>{
            "E: ScriptManager::loadInternalPreprocessorMacros - Macro names less than 2 chars not accepted. "
            "(file macros.krh, line 3)",
            "E: ScriptManager::loadInternalPreprocessorMacros - Invalid non-preprocessor line encountered. "
            "(file macros.krh, line 4)",
            "E: ScriptManager::loadInternalPreprocessorMacros - Invalid non-define line encountered. (file "
            "macros.krh, line 5)",
            "E: ScriptManager::loadInternalPreprocessorMacros - Assuming single whitespace seperators, but "
            "encountered multiple whitespaces. (file macros.krh, line 6)",
            "E: ScriptManager::loadInternalPreprocessorMacros - Invalid macro definition, parameter expected "
            "(macros expanding to empty string not allowed). (file macros.krh, line 7)"}));
    ASSERT_EQ(manager->getMacros().size(), 1u);
    // At the very start of the text the word stays as it is; after a line end or a semicolon it is
    // replaced. doThisToo stays because the whole word has to match.
    std::string text = "doThis a\ndoThis b\n y; doThis z\ndoThisToo q\n";
    EXPECT_EQ(manager->expandInternalMacros(text.data(), static_cast<int>(text.size())),
              "doThis a\nsetVariable b\n y; setVariable z\ndoThisToo q\n");

    log.clear();
    Script *script =
        manager.load("script m\nsharedLocal int,v\nsub main\ndoThis v\nendSub\nendScript\n", "m");
    EXPECT_EQ(dumpCommands(*script, 3), "setVariable=1 'v'; endSub");
}

TEST(ScriptLoader, JumpResolution)
{
    ManagerScope manager;
    LogCapture log;
    Script *script =
        manager.load("script j\nsub main\ncall later\nsubExists x\ncall missingOne\ncall missingTwo\n"
                     "goto both\nlabel both\nendSub\nsub later\nendSub\nsub both\nendSub\nendScript\n",
                     "j");
    // Counted from null at 0, call later is 2, subExists 3, the missing calls 4 and 5, goto both 6
    // and its label 7. Resolving puts the target position into the int data, or -1 if there is no
    // such sub.
    EXPECT_EQ(script->getIntData(2), script->getSubPosition("later"));
    EXPECT_EQ(script->getIntData(4), -1);
    EXPECT_EQ(script->getIntData(5), -1);
    // The name both belongs to a label and to a sub; goto takes the label at 7 and adds a warning
    // about the sub.
    EXPECT_EQ(script->getIntData(6), 7);
    // missingOne is absent here: its call follows subExists directly, so it gets only the debug
    // line checked below. missingTwo has no subExists right before it and is reported. problems()
    // leaves out the lines that start with D.
    EXPECT_EQ(
        log.problems(),
        (std::vector<std::string>{
            at("Script::optimizeJumps - Requested sub was not found.", 0, false), at("missingTwo", 0, false),
            at("Script::optimizeJumps - Goto command target name specifies a sub.", 0, false)}));
    EXPECT_TRUE(log.contains(
        "D: Script::optimizeJumps - Requested sub was not found, but this is probably a conditional call."));
}
} // namespace

// The refusal and its line are ours.
TEST(ScriptLoader, ImportsThatLeaveTheGameFolderAreRefused)
{
    ManagerScope manager;
    MemoryFiles files;
    // Both paths start from data, the folder of a. One step up is the game folder itself, so
    // ../inside.krs is allowed; two steps up leave it, so ../../outside.krs is refused.
    files.put("data/a.krps", "import ../../outside.krs\nimport ../inside.krs\nscript a\nendScript\n");
    files.put("../outside.krps", "script outside\nendScript\n");
    files.put("data/../inside.krps", "script inside\nendScript\n");
    manager->setFileSource(&files);
    LogCapture log;
    manager->loadScripts("data/a.krs", nullptr, false);
    // A refused import is skipped, not fatal: the import after it and the script of the importing
    // file are still loaded.
    EXPECT_TRUE(manager->getScript("a") && manager->getScript("inside"));
    EXPECT_EQ(manager->getScript("outside"), nullptr);
    EXPECT_EQ(log.problems(), std::vector<std::string>{"W: ScriptManager::loadScripts - refusing a path outside "
                                                       "the game folder: data/../../outside.krs"});
}
