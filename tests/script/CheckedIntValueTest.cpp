// The value register: what each operation reports and computes.
#include "script/CheckedIntValue.h"
#include "tests/support/ScriptTestSupport.h"
#include "script/ScriptProcess.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// The common start of the reports; each test adds the operation's label and the closing bracket.
// The result is compared with the whole log line, so its spelling must match the register's
// exactly.
const std::string unset = "W: CheckedIntValue - use of unitialized value (";

// One operation on the register: the label it must report, the code that runs it on a value
// storing 7, and the plain int that must come out.
struct LabelCase
{
    const char *label;
    std::function<int(CheckedIntValue &)> operation;
    int expected;
};

TEST(CheckedIntValue, EachOperationReportsItsLabelOnAnUninitialisedOperandAndStillComputes)
{
    CheckedIntValue other; // uninitialised, stored 0
    // The expected numbers all start from a stored 7, e.g. 3 - 7 is -4 and 7 / 2 truncates to 3.
    // Where the second operand is the register above, it counts as 0, so adding it leaves 7 and
    // multiplying by it gives 0.
    const LabelCase cases[] = {
        {"int == CheckedIntValue", [](CheckedIntValue &v) { return 7 == v; }, 1},
        {"CheckedIntValue == int", [](CheckedIntValue &v) { return v == 7; }, 1},
        {"CheckedIntValue != int", [](CheckedIntValue &v) { return v != 7; }, 0},
        {"int >= CheckedIntValue", [](CheckedIntValue &v) { return 8 >= v; }, 1},
        {"CheckedIntValue >= int", [](CheckedIntValue &v) { return v >= 8; }, 0},
        {"int <= CheckedIntValue", [](CheckedIntValue &v) { return 8 <= v; }, 0},
        {"CheckedIntValue <= int", [](CheckedIntValue &v) { return v <= 8; }, 1},
        {"int + CheckedIntValue", [](CheckedIntValue &v) { return 3 + v; }, 10},
        {"CheckedIntValue + int", [](CheckedIntValue &v) { return v + 3; }, 10},
        {"int - CheckedIntValue", [](CheckedIntValue &v) { return 3 - v; }, -4},
        {"CheckedIntValue * int", [](CheckedIntValue &v) { return v * 3; }, 21},
        {"CheckedIntValue / int", [](CheckedIntValue &v) { return v / 2; }, 3},
        {"+ int", [](CheckedIntValue &v) { return (v += 2).getStoredValue(); }, 9},
        {"- int", [](CheckedIntValue &v) { return (v -= 2).getStoredValue(); }, 5},
        {"* int", [](CheckedIntValue &v) { return (v *= 2).getStoredValue(); }, 14},
        {"/ int", [](CheckedIntValue &v) { return (v /= 2).getStoredValue(); }, 3},
        {"% int", [](CheckedIntValue &v) { return (v %= 4).getStoredValue(); }, 3},
        {"+ CheckedIntValue", [&](CheckedIntValue &v) { return (v += other).getStoredValue(); }, 7},
        {"- CheckedIntValue", [&](CheckedIntValue &v) { return (v -= other).getStoredValue(); }, 7},
        {"* CheckedIntValue", [&](CheckedIntValue &v) { return (v *= other).getStoredValue(); }, 0},
        {"-> void*", [](CheckedIntValue &v) { return static_cast<int>(v.toWord()); }, 7},
    };
    for (const LabelCase &c : cases)
    {
        SCOPED_TRACE(c.label);
        CheckedIntValue v;
        v = 7;
        // The flag is cleared after the assignment, because assigning marks the value as
        // initialised. The 7 stays stored, which is how the test can see that the operation still
        // computes.
        v.setUninitialized();
        LogCapture log;
        EXPECT_EQ(c.operation(v), c.expected);
        // Exactly one report is expected, even for the cases where both operands are
        // uninitialised.
        EXPECT_EQ(log.problems(), std::vector<std::string>{unset + c.label + ")."});
        EXPECT_FALSE(v.isInitialized()) << "compound arithmetic keeps the flag";

        v = 7; // initialised: silent
        log.clear();
        // The cases using the other register must be silent here as well, although that one is
        // still uninitialised: compound operations check their left side only.
        c.operation(v);
        EXPECT_TRUE(log.problems().empty());
    }
}

TEST(CheckedIntValue, AssignmentChecksTheSourceAndInitialisesTheTarget)
{
    CheckedIntValue source;
    CheckedIntValue target;
    LogCapture log;
    // The warning is about the source alone. The target counts as initialised afterwards, so one
    // missing value is reported where it is copied and not again at each later use.
    target = source;
    EXPECT_TRUE(target.isInitialized());
    EXPECT_EQ(log.problems(), std::vector<std::string>{unset + "= CheckedIntValue)."});
    log.clear();
    CheckedIntValue fromInt;
    fromInt = 5;
    EXPECT_TRUE(fromInt.isInitialized());
    EXPECT_TRUE(log.problems().empty());
}

TEST(CheckedIntValue, PostfixIncrementOfUninitialisedValue)
{
    CheckedIntValue v;
    LogCapture log;
    // Two reports in this order: one for the increment, one for copying the old value out. The
    // copy comes out initialised with 0, while v itself moves on to 1 and stays uninitialised.
    CheckedIntValue old = v++;
    EXPECT_EQ(old.getStoredValue(), 0);
    EXPECT_TRUE(old.isInitialized());
    EXPECT_EQ(v.getStoredValue(), 1);
    EXPECT_FALSE(v.isInitialized());
    EXPECT_EQ(log.problems(), (std::vector<std::string>{unset + "++).", unset + "copy)."}));
}

TEST(CheckedIntValue, DivisionByZero)
{
    CheckedIntValue v;
    v = 9;
    CheckedIntValue zero;
    zero = 0;
    LogCapture log;
    // The compound forms leave the 9 untouched when the divisor is 0, while the plain division
    // further down yields 0. Each form reports under its own label, so the log tells an int
    // divisor from a register.
    v /= 0;
    v /= zero;
    v %= 0;
    EXPECT_EQ(v.getStoredValue(), 9);
    EXPECT_EQ(v / 0, 0);
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{"W: CheckedIntValue - division by zero (/ int).",
                                        "W: CheckedIntValue - division by zero (/ CheckedIntValue).",
                                        "W: CheckedIntValue - division by zero (% int).",
                                        "W: CheckedIntValue - division by zero (CheckedIntValue / int)."}));
}

TEST(CheckedIntValue, ArithmeticWrapsIn32Bits)
{
    CheckedIntValue v;
    v = 2147483647;
    v += 1;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // direct literal.
    EXPECT_EQ(v.getStoredValue(), -2147483647 - 1);
    // The true quotient, 2147483648, is one more than an int can hold, so it wraps back to the
    // lowest value. The remainder by -1 needs the same care, though its result is simply 0.
    v /= -1; // INT_MIN / -1 wraps instead of trapping
    EXPECT_EQ(v.getStoredValue(), -2147483647 - 1);
    v %= -1;
    EXPECT_EQ(v.getStoredValue(), 0);
}

TEST(CheckedIntValue, ReportsGoThroughTheRunningProcessWithItsListing)
{
    ManagerScope manager;
    Script *script = manager.load("script r\nsub main\nendSub\nendScript\n", "r");
    ASSERT_NE(script, nullptr);
    ScriptProcess *process = script->createNewProcess("main");
    ScriptProcess::setCurrent(process);
    LogCapture log;
    // The last value of a new process is uninitialised and stores 0, so the comparison is false
    // but reports. With a current process set, the report is followed by the script's name and its
    // listing.
    bool taken = (*process->getLastValue() != 0);
    // Cleared before the checks, since the assertion below can leave the test early and a later
    // report must not reach for this process.
    ScriptProcess::setCurrent(nullptr);
    EXPECT_FALSE(taken);
    const auto &lines = log.lines();
    // Stops here if lines are missing, because the checks after it index into them.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], unset + "CheckedIntValue != int).");
    EXPECT_EQ(lines[1], "D: r");
    EXPECT_NE(lines[2].find("[ 00001 ]@ sub main"), std::string::npos);
    // The process from createNewProcess belongs to the caller, here the test.
    delete process;
}
} // namespace
