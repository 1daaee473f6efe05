// Math commands from compiled scripts, each case with the interpreter's
// direct calls on and off: results and reports must not differ.
#include "ScriptingTestSupport.h"

#include "tests/support/CaseName.h"

#include <climits>

using game::GameScripting;

namespace
{
// One row is a script body with the state expected after it has run: the value register, the float
// register and the complete list of problems.
struct MathCase
{
    // Also becomes the test's name through caseName, so two rows must not end up with the same
    // name; gtest refuses duplicates.
    const char *name;
    const char *body;
    int value;
    float floatValue;
    // Compared as a whole and in order, so an empty list demands that the commands stay silent.
    std::vector<std::string> problems;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MathCase.
// Without it, a failure would print the struct as raw bytes.
void PrintTo(const MathCase &c, std::ostream *out)
{
    *out << c.name;
}

// Must match the logged line letter for letter, spelling included. The rows append the operator
// that was applied to the unset value.
const std::string uninitialized = "W: CheckedIntValue - use of unitialized value ";

// Some rows, traced: 2147483647 + 1 wraps to -2147483648, and doubling that wraps to 0. The
// comparisons overwrite the value: 4 > 3 gives 1, adding 4 gives 5, and 5 < 6 gives 1. In the last
// row 2.7 is truncated, so 1 + 2 = 3, and 3 + 2.7 = 5.7. In "float comparisons" addSecondary meets
// value 0 and secondary 1 and leaves 0, so it does not sum. A zero divisor leaves 0, which is why
// the branch after moduloValue 0 is skipped and 9 is not set.
const MathCase mathCases[] = {
    {"divide rounds toward zero", "setValue -7; divideValue 7", -1, 0, {}},
    {"divide by zero",
     "setValue 5; divideValue 0",
     0,
     0,
     {"E: MathScripting::process - divideValue, division by zero."}},
    {"minimum int by -1 stays defined",
     "setValue -2147483648; divideValue -1",
     INT_MIN,
     0,
     {"W: MathScripting::process - divideValue, result out of int range, value kept."}},
    {"modulo follows the dividend", "setValue -7; moduloValue 3", -1, 0, {}},
    {"modulo by zero",
     "setValue 5; moduloValue 0",
     0,
     0,
     {"E: MathScripting::process - moduloValue, division by zero."}},
    {"minimum int modulo -1", "setValue -2147483648; moduloValue -1", 0, 0, {}},
    {"add and multiply wrap", "setValue 2147483647; addValue 1; multiplyValue 2", 0, 0, {}},
    {"negate", "setValue 5; negateValue", -5, 0, {}},
    {"clampAbove raises", "setValue 3; clampAbove 5", 5, 0, {}},
    {"clampAbove keeps", "setValue 9; clampAbove 5", 9, 0, {}},
    {"clampBelow lowers", "setValue 9; clampBelow 5", 5, 0, {}},
    {"comparisons", "setValue 4; valueGreaterThan 3; addValue 4; valueLessThan 6", 1, 0, {}},
    {"greater or equal", "setValue 4; valueGreaterThanOrEqual 4", 1, 0, {}},
    {"less or equal", "setValue 5; valueLessThanOrEqual 4", 0, 0, {}},
    {"equals", "setValue 4; valueEquals 4", 1, 0, {}},
    {"notValue on nothing set gives 1 quietly", "notValue", 1, 0, {}},
    {"valueEquals on nothing set reports",
     "valueEquals 0",
     1,
     0,
     {uninitialized + "(CheckedIntValue == int)."}},
    // The commands the interpreter runs inline, alone and before a branch.
    {"addValue on nothing set reports", "addValue 2", 2, 0, {uninitialized + "(+ int)."}},
    {"moduloValue on nothing set reports", "moduloValue 3", 0, 0, {uninitialized + "(% int)."}},
    {"valueLessThan on nothing set gives 1 quietly", "valueLessThan 1", 1, 0, {}},
    {"valueGreaterThan tests the stored value", "setValue 7; valueGreaterThan 6", 1, 0, {}},
    {"modulo by zero before a branch",
     "setValue 5; moduloValue 0; if; then; setValue 9; endif",
     0,
     0,
     {"E: MathScripting::process - moduloValue, division by zero."}},
    {"secondary logic", "setValue 0; setSecondary; setValue 1; andNotSecondary; orSecondary", 1, 0, {}},
    {"notSecondary", "setValue 3; setSecondary; notSecondary", 0, 0, {}},
    {"orNotSecondary", "setValue 3; setSecondary; setValue 0; orNotSecondary", 0, 0, {}},
    {"andSecondary", "setValue 3; setSecondary; andSecondary", 1, 0, {}},
    {"float truncates down", "setFloatValue 2.9; floatValueToValue", 2, 2.9f, {}},
    {"float truncates toward zero", "setFloatValue -2.9; floatValueToValue", -2, -2.9f, {}},
    {"float past the int range stops at its end",
     "setFloatValue 1e10; floatValueToValue",
     INT_MAX,
     1e10f,
     {}},
    {"commands without effect",
     "setValue 4; setFloatValue 1.5; getFloatVariable; setFloatVariable; isFloatValueNAN",
     4,
     1.5f,
     {}},
    {"value to float and back",
     "setValue 3; valueToFloatValue; multiplyFloatValue 1.5; addFloatValue 0.5",
     3,
     5.0f,
     {}},
    {"float times value", "setFloatValue 1.5; setValue 4; multiplyFloatValueWithValue", 4, 6.0f, {}},
    {"float by value", "setFloatValue 3; setValue 2; divideFloatValueWithValue", 2, 1.5f, {}},
    {"float by value zero",
     "setFloatValue 3; setValue 0; divideFloatValueWithValue",
     0,
     0.0f,
     {"E: MathScripting::process - divideFloatValueWithValue, division by zero."}},
    {"float by zero",
     "setFloatValue 3; divideFloatValue 0",
     0,
     0.0f,
     {"E: MathScripting::process - divideFloatValue, division by zero."}},
    {"float comparisons",
     "setFloatValue 2.5; floatValueGreaterThan 2; setSecondary; floatValueLessThan 2; addSecondary",
     0,
     2.5f,
     {}},
    {"float equals", "setFloatValue 2.5; floatValueEquals 2.5", 1, 2.5f, {}},
    {"negate float", "setFloatValue 2.5; negateFloatValue", 0, -2.5f, {}},
    {"float to value adds truncated",
     "setValue 1; setFloatValue 2.7; addFloatValueToValue; addValueToFloatValue",
     3,
     5.7f,
     {}},
};
} // namespace

// Joins the scripting fixture, which supplies run() and the log, with the table row that
// GetParam() returns.
class MathCommands : public BridgeTest, public ::testing::WithParamInterface<MathCase>
{
};

TEST_P(MathCommands, ComputeAndReport)
{
    const MathCase &c = GetParam();
    // Index 0 holds the plain run, index 1 the run with fusion on.
    SubResult results[2];
    std::vector<std::string> problems[2];
    for (int fused = 0; fused < 2; ++fused)
    {
        // Fusion is a static switch, so it must be set before each run and stays as the last pass
        // left it, which is on.
        Script::setFusion(fused == 1);
        // Separates the problems of the two passes; otherwise the second list would contain those
        // of the first as well.
        log.clear();
        results[fused] = run(c.body);
        problems[fused] = log.problems();
        EXPECT_TRUE(results[fused].finished);
        EXPECT_EQ(results[fused].value, c.value) << (fused ? "fused" : "plain");
        EXPECT_FLOAT_EQ(results[fused].floatValue, c.floatValue) << (fused ? "fused" : "plain");
    }
    // The table judges the plain run and the plain run judges the fused one, so a failure in just
    // the second check points to the fast path.
    EXPECT_EQ(problems[0], c.problems);
    EXPECT_EQ(problems[1], problems[0]);
    // The secondary register has no column in the table; the two runs merely have to agree on it.
    EXPECT_EQ(results[1].secondary, results[0].secondary);
}

INSTANTIATE_TEST_SUITE_P(Table, MathCommands, ::testing::ValuesIn(mathCases),
                         [](const auto &info) { return caseName(info.param.name); });

// The direct calls are taken only with fusion on, and a loop of them
// computes what the processor would.
TEST_F(BridgeTest, DirectValueCommandsInALoop)
{
    // i counts from 1 to 100. When i is not divisible by 3, the remainder is nonzero, "if" takes
    // the first branch and x loses 1; otherwise x gains i. The loop ends when "valueLessThan 100"
    // leaves 0, after i = 100 has been added in.
    const std::string body =
        "local int,i\nlocal int,x\nloop\ngetVariable i\naddValue 1\nsetVariable i\n"
        "moduloValue 3\nif\nthen\nsetValue -1\naddValueToVariable x\nelse\ngetVariable i\n"
        "addValueToVariable x\nendif\ngetVariable i\nvalueLessThan 100\nif\nthen\nelse\n"
        "breakLoop\nendif\nendLoop\ngetVariable x";
    // The same sum in C++: the multiples of 3 up to 99 add up to 1683, the other 67 numbers take
    // off 1 each, and 1616 remains.
    int expected = 0;
    for (int i = 1; i <= 100; ++i)
        expected = (i % 3 != 0) ? expected - 1 : expected + i;
    for (bool fused : {false, true})
    {
        Script::setFusion(fused);
        SubResult r = run(body);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.value, expected);
    }
    // Checked once after both runs, so neither setting may have logged a problem.
    EXPECT_EQ(log.problems(), std::vector<std::string>());
}

// A slice cut by the step limit stops at the same command with the same
// registers whether or not the fused codes and direct calls run, wherever
// in a fused sequence the limit falls.
TEST_F(BridgeTest, StepLimitFallsAlikeWithAndWithoutFastPath)
{
    // Nothing in the loop pauses, and it takes two million passes to end, so run() comes back
    // because of the step limit. One load serves both settings.
    load("sub main\nlocal int,i\nloop\ngetVariable i\naddValue 1\nsetVariable i\ngetVariable i\n"
         "valueLessThan 2000000\nif\nthen\nelse\nbreakLoop\nendif\nmoduloValue 7\nif\nthen\nsetValue 1\n"
         "endif\nendLoop\nendSub\n");
    // A different number of slices moves the final cut to another place in the loop body, so that
    // several positions within a fused sequence are tried.
    for (int slices = 1; slices <= 7; ++slices)
    {
        int ip[2] = {};
        int value[2] = {};
        for (int fused = 0; fused < 2; ++fused)
        {
            Script::setFusion(fused == 1);
            // Each setting starts its own process from the top, so the two positions compared
            // below have had the same number of slices.
            ScriptProcess *process = scripting->startNonUnitScript("t", "main");
            ASSERT_NE(process, nullptr);
            for (int slice = 0; slice < slices; ++slice)
                process->getScript()->run(process, true);
            // Position and value must be read before the process is deleted further down.
            ip[fused] = process->getIp();
            value[fused] = process->getLastValue()->getStoredValue();
            // Had the script ended, both positions would agree trivially and the comparison would
            // prove nothing.
            EXPECT_FALSE(process->isFinished());
            GameScripting::deleteProcess(process);
        }
        EXPECT_EQ(ip[1], ip[0]) << slices << " slices";
        EXPECT_EQ(value[1], value[0]) << slices << " slices";
    }
}

// Array elements once their global is known take a shorter way; every bad
// index still reports each time, and only once.
TEST_F(BridgeTest, ArrayAccessesAfterTheFirstReportAlike)
{
    const std::string outOfBounds =
        "E: Script::run - setVariable or getVariable or variant, array index out of bounds.";
    for (bool fused : {false, true})
    {
        Script::setFusion(fused);
        // Dropping the globals makes bridgeArr unknown again, so the second setting also goes
        // through the first access and not just the shorter way.
        Script::deleteAllGlobalVariables();
        log.clear();
        // The empty brackets take the index from the value register, which holds i, and that same
        // value is stored: element 2 receives 2. The loop runs i from 0 to 5 over three elements,
        // so half of its accesses are out of bounds.
        SubResult r =
            run("global int[3],bridgeArr\nlocal int,i\nlocal int,sum\nloop\ngetVariable i\n"
                "setVariable bridgeArr[]\ngetVariable bridgeArr[i]\naddValueToVariable sum\nsetValue 1\n"
                "addValueToVariable i\ngetVariable i\nvalueLessThan 6\nif\nthen\nelse\nbreakLoop\nendif\n"
                "endLoop\ngetVariable sum");
        EXPECT_TRUE(r.finished);
        // 0 + 1 + 2, then for 3..5 the failed reads leave the index itself.
        EXPECT_EQ(r.value, 0 + 1 + 2 + 3 + 4 + 5) << fused;
        EXPECT_EQ(log.count(outOfBounds), 6) << fused; // a write and a read for 3, 4 and 5
        log.clear();
        // The array exists from the run before. The index stays within 0 to 2 here, so repeated
        // accesses must not log anything, even after the earlier failures.
        run("global int[3],bridgeArr\ngetVariable bridgeArr[1]\nsetVariable bridgeArr[]\nsetVariable "
            "bridgeArr[]");
        EXPECT_EQ(log.problems(), std::vector<std::string>()) << fused;
    }
}
