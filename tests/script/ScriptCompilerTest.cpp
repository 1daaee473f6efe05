// The command compiler: what statements compile to, and every compile report
// with its file and line.
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace
{
using Statements = std::vector<std::pair<const char *, const char *>>;

std::string at(const char *text, int line, bool error = true)
{
    return std::string(error ? "E: " : "W: ") + text + " (file t.krs, line " + std::to_string(line) + ")";
}

// The char pointers are borrowed, not copied. A dump or parameter that is computed must therefore
// live in a string that outlasts the table, which is why the helper strings below are namespace
// constants.
struct CompileCase
{
    const char *title;
    // Keyword and parameter of each statement, in source order; nullptr stands for a statement
    // written without a parameter.
    Statements statements;
    const char *dump; // of positions 1 on; null: not checked
    // Compared as a whole and in order, so an empty list demands a compile without errors and
    // warnings. Debug lines are not part of it.
    std::vector<std::string> problems;
};
// Cases are named by their title, not their bytes.
void PrintTo(const CompileCase &c, std::ostream *out)
{
    *out << caseName(c.title);
}

class CompileTable : public ::testing::TestWithParam<CompileCase>
{
};

TEST_P(CompileTable, CompilesToTheGivenCommandsWithTheGivenReports)
{
    const CompileCase &c = GetParam();
    ManagerScope manager; // includes look scripts up through it
    // Has to exist before the compile, as the reports are logged while the statements are being
    // added.
    LogCapture log;
    auto script = compileStatements(c.statements);
    // With a null dump the reports are still compared, so such a case pins down what is refused
    // but leaves the resulting commands open.
    if (c.dump)
    {
        // The first statement lands on position 1; position 0 is left out of the dump. The loop
        // case shows the numbering: sub is 1, the three stops are 2 to 4 and loop is 5, hence the
        // labels '_loop_5' and '_endloop_5'.
        EXPECT_EQ(dumpCommands(*script, 1), c.dump);
    }
    EXPECT_EQ(log.problems(), c.problems);
}

// A local command carries the hash of its variable name as integer data. Taking it from nameHash
// keeps the expected dumps in step with the hash function.
const std::string hA = std::to_string(nameHash("a"));
const std::string hB = std::to_string(nameHash("b"));
// One typed declaration becomes three subs. The enter code pushes a marker with the parameter
// count, then the parameters from first to last; the body pops them from last to first, so b is
// declared and filled before a. Both setVariable commands carry 1073741825 because each addresses
// the local declared just before it. The leave code pops the marker and nothing else, which leaves
// the last value alone as the sub's result.
const std::string typedSubDump =
    "sub '_call_enter_add'; _pushCallStack_marker=2 '2'; _paramGetVariable '$_param_0'; _pushCallStack_int; "
    "_paramGetVariable '$_param_1'; _pushCallStack_int; endSub; sub '_call_leave_add'; "
    "_popCallStack_marker=2 '2'; endSub; sub 'int,add(int a, int b)'; local=" +
    hB + " 'int,b'; _popCallStack_int; setVariable=1073741825 'b'; local=" + hA +
    " 'int,a'; _popCallStack_int; setVariable=1073741825 'a'";
// Differs from the typed form by one extra _pushCallStack_int before the parameters and its
// matching pop in the leave code: the caller's last value is saved and put back, as a void sub has
// no result to hand over. The marker stays 1 although two integers are pushed, since it counts
// parameters and not pushes.
const std::string voidSubDump =
    "sub '_call_enter_f'; _pushCallStack_marker=1 '1'; _pushCallStack_int; _paramGetVariable '$_param_0'; "
    "_pushCallStack_int; endSub; sub '_call_leave_f'; _popCallStack_int; _popCallStack_marker=1 '1'; endSub; "
    "sub 'void,f(int a)'; local=" +
    hA + " 'int,a'; _popCallStack_int; setVariable=1073741825 'a'";
// Long enough for externInclude to refuse it before looking at its format. It must be defined
// above errorCases, which stores its c_str() during initialisation.
const std::string tooLong(256, 'x');

// Some rules are easy to miss in the expected dumps. Float data is the bit pattern of the float,
// so 0.25 shows as 1048576000 and 0.5 as 1056964608. ".5" gives the same data as "0.5f" but draws
// a warning. breakLoop and restartLoop stay in the code and are followed by a goto to the loop's
// end or start. externInclude leaves out the sub and endSub of the copied code, puts it between
// _externCallPush and _externCallPop, and turns its return into _externCallReturn.
const CompileCase structureCases[] = {
    {"loop at 5 with a breakLoop",
     {{"sub", "main"},
      {"stop", nullptr},
      {"stop", nullptr},
      {"stop", nullptr},
      {"loop", nullptr},
      {"breakLoop", nullptr},
      {"restartLoop", nullptr},
      {"endLoop", nullptr}},
     "sub 'main'; stop; stop; stop; loop; label '_loop_5'; breakLoop; goto '_endloop_5'; restartLoop; "
     "goto '_loop_5'; endLoop; goto '_loop_5'; label '_endloop_5'",
     {}},
    {"a user label or goto of a loop name disappears",
     {{"label", "_loop_3"}, {"goto", "_endloop_3"}, {"label", "ADD!mine"}},
     "label 'mine'",
     {}},
    {"cases from upper to lower swap with a warning",
     {{"cases", "9 to 3"}},
     "case=3 '3'; _upToCase=9 '9'",
     {at("Script::addCommand - Number range should be from lower to upper value.", 1, false)}},
    {"cases with blanks and tabs around the bounds",
     {{"cases", "-2\t to \t 4 "}},
     "case=-2 '-2'; _upToCase=4 '4'",
     {}},
    {"cases without to is kept",
     {{"cases", "3 - 9"}},
     "cases '3 - 9'",
     {at("Script::addCommand - Number range expected.", 1)}},
    {"cases of 64 characters is refused",
     {{"cases", "1 to 2                                                          x"}},
     nullptr,
     {at("Script::addCommand - Number range expected.", 1)}},
    {"typed sub with parameters", {{"sub", "int,add(int a, int b)"}}, typedSubDump.c_str(), {}},
    {"void sub keeps the caller's last value", {{"sub", "void,f(int a)"}}, voidSubDump.c_str(), {}},
    {"an interface is a sub that does nothing",
     {{"interface", "onHit"}},
     "sub 'onHit'; noOperation; endSub",
     {}},
    {"call with arguments passes them through the enter and leave code",
     {{"sub", "int,add(int a, int b)"},
      {"endSub", nullptr},
      {"sub", "main"},
      {"local", "int,x"},
      {"local", "int,y"},
      {"call", "add(x, y)"}},
     nullptr,
     {}},
    {"call with too few arguments",
     {{"sub", "int,add(int a, int b)"},
      {"endSub", nullptr},
      {"sub", "main"},
      {"local", "int,x"},
      {"call", "add(x)"}},
     nullptr,
     {at("Script::addCommand - More parameters expected.", 5)}},
    {"call with too many arguments",
     {{"sub", "int,add(int a, int b)"},
      {"endSub", nullptr},
      {"sub", "main"},
      {"local", "int,x"},
      {"call", "add(x, x, x)"}},
     nullptr,
     {at("Script::addCommand - Too many call parameters.", 5)}},
    {"a plain call stays as written",
     {{"call", "later"}, {"callIfExists", "maybe"}},
     "call 'later'; callIfExists 'maybe'",
     {}},
    {"externInclude copies a sub's code in a block frame",
     {{"sub", "helper"},
      {"waitTicks", "4"},
      {"SetVolume", "0.25"},
      {"print", "hi"},
      {"return", nullptr},
      {"endSub", nullptr},
      {"sub", "main"},
      {"externInclude", "t:helper"}},
     "sub 'helper'; waitTicks=4; SetVolume=1048576000; print 'hi'; return; endSub; sub 'main'; "
     "_externCallPush; "
     "waitTicks=4; SetVolume=1048576000; print 'hi'; _externCallReturn; _externCallPop",
     {}},
    {"externInclude of an empty sub adds nothing",
     {{"sub", "empty"}, {"endSub", nullptr}, {"sub", "main"}, {"externInclude", "t :empty"}},
     "sub 'empty'; endSub; sub 'main'",
     {}},
    {"game command data",
     {{"waitTicks", "-12"}, {"SetVolume", "0.5f"}, {"SetVolume", ".5"}, {"stop", "x"}, {"print", "12"}},
     "waitTicks=-12; SetVolume=1056964608; SetVolume=1056964608; stop; print '12'",
     {at("Script::addCommand - Float expected.", 3, false),
      at("Script::addCommand - Parameter data ignored as no data expected.", 4, false)}},
};
// No name generator is given, so the tests are numbered by their place in the array. A case added
// in the middle renumbers the ones after it; one added at the end does not.
INSTANTIATE_TEST_SUITE_P(Structure, CompileTable, ::testing::ValuesIn(structureCases));

// Compiling goes on after an error, so one case can collect many reports, and one statement can
// give two: "int[0],cmpArr" first fails on its size and then on its type. A refused declaration
// can still leave its name taken, as the second a9 shows. Globals outlive a script, so the cmp
// names must not be reused with another type in a different case, and cmpNone and cmpNothing must
// stay undeclared. The self-include report is written out because it comes without file and line
// here.
const CompileCase errorCases[] = {
    {"label without name",
     {{"label", nullptr}},
     "label",
     {at("Script::addCommand - Label name missing.", 1)}},
    {"goto without name",
     {{"goto", nullptr}},
     nullptr,
     {at("Script::addCommand - Goto label name missing.", 1)}},
    {"loop keywords without loop",
     {{"endLoop", nullptr}, {"breakLoop", nullptr}, {"restartLoop", nullptr}},
     "endLoop; breakLoop; restartLoop",
     {at("Script::addCommand - Missing loop before endLoop.", 1),
      at("Script::addCommand - Missing loop before breakLoop.", 2),
      at("Script::addCommand - Missing loop before restartLoop.", 3)}},
    {"case numbers",
     {{"case", nullptr}, {"case", "1x"}, {"_upToCase", nullptr}, {"cases", nullptr}},
     nullptr,
     {at("Script::addCommand - Case number missing.", 1), at("Script::addCommand - Number expected.", 2),
      at("Script::addCommand - Up To Case number missing.", 3),
      at("Script::addCommand - Cases number range missing.", 4)}},
    {"local and sharedLocal declarations",
     {{"sub", "main"},
      {"local", nullptr},
      {"local", "int x"},
      {"local", "int,x"},
      {"local", "int,\tx"},
      {"sharedLocal", nullptr},
      {"sharedLocal", "float,s"},
      {"sharedLocal", "int,x"}},
     nullptr,
     {at("Script::addCommand - local variable name missing.", 2),
      at("Script::addCommand - local variable type bad (only int type supported).", 3),
      at("Script::addCommand - duplicate local variable name.", 5),
      at("Script::addCommand - sharedLocal variable name missing.", 6),
      at("Script::addCommand - sharedLocal variable type bad (only int type supported).", 7),
      at("Script::addCommand - local variable shadows sharedLocal variable with same name.", 8, false)}},
    {"globals",
     {{"global", nullptr},
      {"global", "bool,cmpFlag"},
      {"global", "int[0],cmpArr"},
      {"global", "int,cmpG"},
      {"permanentGlobal", "int,cmpG"},
      {"global", "string,cmpG"},
      {"global", "int[ 3],cmpArr2"},
      {"global", "int[3 ],cmpArr3"}},
     nullptr,
     {at("Script::addCommand - global or permanent global variable name missing.", 1),
      at("Script::addCommand - global or permanent global variable type bad.", 2),
      at("Script::addCommand - array variable size must be a positive integer", 3),
      at("Script::addCommand - global or permanent global variable type bad.", 3),
      at("Script::addCommand - global or permanent global variable already declared with different "
         "persistance.",
         5),
      at("Script::addCommand - global or permanent global variable already declared with different type.", 6),
      at("Script::addCommand - global or permanent global variable type bad.", 7)}},
    {"absurd array size is refused",
     {{"global", "int[2000000000],cmpHuge"}},
     nullptr,
     {at("Script::addCommand - array variable size too large.", 1),
      at("Script::addCommand - global or permanent global variable type bad.", 1)}},
    {"variable commands",
     {{"setVariable", nullptr},
      {"getVariable", nullptr},
      {"addValueToVariable", nullptr},
      {"setVariable", "cmpNone"},
      {"getVariable", "cmpNone[2]"},
      {"variableEqualsValue", "cmpNone"}},
     nullptr,
     {at("Script::addCommand - setVariable parameter missing.", 1),
      at("Script::addCommand - getVariable parameter missing.", 2),
      at("Script::addCommand - Variable add/decrease command parameter missing.", 3),
      at("Script::addCommand - setVariable, no variable defined with given name.", 4),
      at("Script::addCommand - getVariable, no variable defined with given name.", 5),
      at("Script::addCommand - Variable add/decrease command, no variable defined with given name.", 6)}},
    {"setArrayVariableValues",
     {{"global", "int,cmpInt"},
      {"sharedLocal", "int,cmpShared"},
      {"setArrayVariableValues", nullptr},
      {"setArrayVariableValues", "cmpNothing,1"},
      {"setArrayVariableValues", "cmpInt[0],1"},
      {"setArrayVariableValues", "cmpShared,1"}},
     nullptr,
     {at("Script::addCommand - setArrayVariableValues parameter missing.", 3),
      at("Script::addCommand - setArrayVariableValues, no variable defined with given name.", 4),
      at("Script::addCommand - setArrayVariableValues, given variable is not of array type.", 5),
      at("Script::addCommand - setArrayVariableValues not supported for shared local variables.", 6)}},
    {"sub declarations",
     {{"sub", nullptr},
      {"sub", ",a1()"},
      {"sub", "float,a2"},
      {"sub", "int,a3,x"},
      {"sub", "int,a4((int a)"},
      {"sub", "int,a5)"},
      {"sub", "int,a6(int a))"},
      {"sub", "int,a7(int a"},
      {"sub", "int,a8(a, int b)"},
      {"sub", "int,a9(long a)"},
      {"sub", "a9"}},
     nullptr,
     {at("Script::addCommand - Sub name missing.", 1),
      at("Script::addCommand - Sub parameter format bad (return datatype missing).", 2),
      at("Script::addCommand - Unsupported sub return value type (only void or int supported).", 3),
      at("Script::addCommand - Sub parameter format bad (expected type,subname(parameters...).", 4),
      at("Script::addCommand - Sub parameter format bad (multiple starting parenthesis).", 5),
      at("Script::addCommand - Sub parameter type unsupported (only int type supported).", 5),
      at("Script::addCommand - Sub parameter format bad (starting parenthesis missing before ending "
         "parenthesis).",
         6),
      at("Script::addCommand - Sub parameter format bad (multiple ending parenthesis).", 7),
      at("Script::addCommand - Sub parameter format bad (missing ending parenthesis).", 8),
      at("Script::addCommand - Sub parameter list missing type definition or name.", 9),
      at("Script::addCommand - Sub parameter type unsupported (only int type supported).", 10),
      at("Script::addCommand - Sub already defined within script.", 11)}},
    {"calls",
     {{"sub", "plain"},
      {"endSub", nullptr},
      {"call", nullptr},
      {"call", "undeclared(x)"},
      {"call", "plain(x)"},
      {"subExists", nullptr}},
     "sub 'plain'; endSub; call; call 'undeclared'; call 'plain'; subExists",
     {at("Script::addCommand - Call sub name missing.", 3),
      at("Script::addCommand - Subs with parameters must be declared before calling.", 4),
      at("Script::addCommand - Sub does not take in any parameters (but call has parameters).", 5),
      at("Script::addCommand - subExists parameter sub name missing.", 6)}},
    {"call stack keywords",
     {{"_pushCallStack_int", "1"},
      {"_popCallStack_marker", nullptr},
      {"_paramGetVariable", "x"},
      {"_paramGetVariable", "$_param_0"}},
     nullptr,
     {at("Script::addCommand - _pushCallStack_int/_popCallStack_int, no parameter expected.", 1),
      at("Script::addCommand - _pushCallStack_marker/_popCallStack_marker expected integer parameter.", 2),
      at("Script::addCommand - _paramGetVariable parameter invalid (internal error).", 3),
      at("Script::addCommand - More parameters expected.", 4)}},
    {"externInclude",
     {{"sub", "iface"},
      {"noOperation", nullptr},
      {"endSub", nullptr},
      {"sub", "main"},
      {"externInclude", nullptr},
      {"externInclude", tooLong.c_str()},
      {"externInclude", "t-main"},
      {"externInclude", "nowhere:main"},
      {"externInclude", "t:none"},
      {"externInclude", "t:iface"},
      {"externInclude", "t:main"}},
     nullptr,
     {at("Script::addCommand - externInclude parameter missing.", 5),
      at("Script::addCommand - externCall parameter too long.", 6),
      at("Script::addCommand - externCall parameter format bad.", 7),
      at("Script::addCommand - externInclude failed, given script not loaded.", 8),
      at("Script::addCommand - externInclude failed, given script has no given sub.", 9),
      at("Script::addCommand - externInclude, given sub is an interface and should not be included.", 10,
         false),
      "E: Script::addCommand - externInclude attempting to include itself (not allowed as it would result in "
      "infinite recursion)."}},
    {"game command numbers",
     {{"waitTicks", nullptr}, {"waitTicks", "12a"}},
     "waitTicks; waitTicks",
     {at("Script::addCommand - Number expected.", 1), at("Script::addCommand - Number expected.", 2)}},
};
// The prefix has to differ from Structure, since the numbering of the cases starts at 0 again.
INSTANTIATE_TEST_SUITE_P(Errors, CompileTable, ::testing::ValuesIn(errorCases));

// A call with arguments is the sub's enter code, the call itself and then its leave code. In the
// copied enter code the placeholders '$_param_0' and '$_param_1' are replaced by reads of the
// arguments x and y.
TEST(ScriptCompiler, CallDumpShowsArgumentsReadWithGetVariable)
{
    // main is left without its endSub, so the call added below still compiles inside it, where x
    // and y can be found.
    auto script = compileStatements({{"sub", "int,add(int a, int b)"},
                                     {"endSub", nullptr},
                                     {"sub", "main"},
                                     {"local", "int,x"},
                                     {"local", "int,y"}});
    // The size is also the position of the next command, so the dump from here on holds what the
    // call adds and none of the declarations.
    int from = script->getSize();
    script->addCommand("call", "add(x, y)");
    // The newest local y has 1073741825 and x, declared before it, has 1073741826. The push of x's
    // value does not move y's number, as the call stack is separate from the locals.
    EXPECT_EQ(dumpCommands(*script, from),
              "_pushCallStack_marker=2 '2'; getVariable=1073741826 'x'; "
              "_pushCallStack_int; getVariable=1073741825 'y'; _pushCallStack_int; "
              "call 'add'; _popCallStack_marker=2 '2'");
}

TEST(ScriptCompiler, ReportsAreFollowedByTheStatementAtDebugLevel)
{
    LogCapture log;
    compileStatements({{"case", "abc"}});
    // Compares lines() and not problems(), because the keyword and its parameter are logged as two
    // debug lines after the error. The whole log must match, so the compile may not log anything
    // else.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{at("Script::addCommand - Number expected.", 1),
                                                     "D: case", "D: abc"}));
}

// Each array may be large, but all of them together stay within 64 MB:
// the arrays past the budget are refused where they are declared, and a
// redeclared one asks for nothing new.
// The budget and its line are ours.
TEST(ScriptCompiler, GlobalArraysShareOneMemoryBudget)
{
    Script::deleteAllGlobalVariables();
    LogCapture log;
    // Filled completely before the statements take c_str() pointers from it; a later push_back
    // could move the strings and leave those pointers dangling.
    std::vector<std::string> names;
    // Each array takes 4194304 values of 4 bytes, which is 16 MB. Four of them fill the 64 MB
    // exactly, so numbers 0 to 3 fit and 4 to 19 are refused.
    for (int i = 0; i < 20; ++i)
        names.push_back("int[4194304],cmpBudget" + std::to_string(i));
    std::vector<std::pair<const char *, const char *>> statements;
    for (const std::string &name : names)
        statements.emplace_back("global", name.c_str());
    statements.emplace_back("global", names[0].c_str());
    compileStatements(statements);
    std::vector<std::string> expected;
    for (int line = 5; line <= 20; ++line)
    {
        expected.push_back(at("Script::addCommand - array variable over the script variables' memory budget of 64 MB.", line));
        expected.push_back(at("Script::addCommand - global or permanent global variable type bad.", line));
    }
    EXPECT_EQ(log.problems(), expected);
    // An exact match: the arrays that were refused have added nothing, and an array that reaches
    // the limit without passing it is accepted.
    EXPECT_EQ(Script::globalVariableBytes(), size_t(64) << 20);
    // Gives the 64 MB back; otherwise a global declared by a later test would be over the budget.
    Script::deleteAllGlobalVariables();
}

TEST(ScriptCompiler, IncludesThatCycleThroughKeptIncludesStop)
{
    // x keeps its failed self-include; copying x into y compiles it again,
    // where it would include x without end.
    LogCapture log;
    auto script = compileStatements({{"sub", "x"},
                                     {"externInclude", "t:x"},
                                     {"endSub", nullptr},
                                     {"sub", "y"},
                                     {"externInclude", "t:x"},
                                     {"endSub", nullptr}});
    // The self-include of x is kept as one command, so sub x takes positions 1 to 3 and y starts
    // at 4. In y the copied include is kept once more inside the block frame and is not expanded.
    EXPECT_EQ(dumpCommands(*script, 4),
              "sub 'y'; _externCallPush; externInclude 't:x'; _externCallPop; endSub");
    EXPECT_TRUE(
        log.contains(at("Script::addCommand - externInclude attempting to include itself (not allowed as it "
                        "would result in infinite recursion).",
                        5)));
}

// An include adds a push and a pop around the copied code, so a body of n commands becomes 2 * (n
// + 2) in the next sub: 1, 6, 16, 36 and so on. Without a limit the body of s23 alone would need
// 41943036 commands.
TEST(ScriptCompiler, IncludesThatDoubleCodeStopAtTheSizeLimit)
{
    LogCapture log;
    Statements statements = {{"sub", "s0"}, {"stop", nullptr}, {"endSub", nullptr}};
    // Both lists are finished before the statements point into them. Names this short are usually
    // stored inside the string object itself, so a vector that grows later would invalidate their
    // c_str().
    std::vector<std::string> names;
    for (int i = 1; i < 24; ++i)
        names.push_back('s' + std::to_string(i));
    std::vector<std::string> includes;
    // Shifted by one against names: at the same index, names has "s1" where includes has "t:s0",
    // so each sub includes the one before it.
    for (int i = 1; i < 24; ++i)
        includes.push_back("t:s" + std::to_string(i - 1));
    for (int i = 0; i < 23; ++i)
    {
        statements.push_back({"sub", names[i].c_str()});
        // Included twice on purpose, as a single include would add a few commands per sub and not
        // double the code.
        statements.push_back({"externInclude", includes[i].c_str()});
        statements.push_back({"externInclude", includes[i].c_str()});
        statements.push_back({"endSub", nullptr});
    }
    auto script = compileStatements(statements);
    // The script is filled up to the limit and not beyond it, although many more commands are
    // asked for.
    EXPECT_EQ(script->getSize(), Script::maxSize);
    // Counts the lines that hold the message. The limit is reported once, however many commands
    // are refused after it, so the log is not flooded.
    int reports = 0;
    for (const std::string &line : log.problems())
        reports += line.find("Script::addCommand - Script size over maximum limit.") != std::string::npos;
    EXPECT_EQ(reports, 1);
}
} // namespace
