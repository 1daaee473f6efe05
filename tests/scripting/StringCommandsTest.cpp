// String commands from compiled scripts, over a table of cases.
#include "ScriptingTestSupport.h"

#include "tests/support/CaseName.h"

namespace
{
// Each row becomes one parameterised test: its body runs as a script on a string register that
// starts null or with a given text, and the register, the value and the logged problems are
// compared afterwards. Two further tests use the plain fixture. One checks how the register is
// printed to the log, the other moves registers into typed globals that a separate script
// declares, which has to be loaded before the commands look the names up.
struct StringCase
{
    const char *name;
    const char *body;
    bool startNull; // else the register starts as `start`
    const char *start;
    // When set, the text is not compared: run() reports a null register as an empty string, so
    // only this flag tells the two apart.
    bool endNull;
    const char *string;
    int value; // -99: not looked at
    // Compared as a whole and in order, so a row that expects nothing also fails on an extra
    // warning.
    std::vector<std::string> problems;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const StringCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::string W = "W: StringScripting::process - ";

// Clock text is minutes and seconds: 754 is 12 * 60 + 34, so "12:34". Hours are not split off, so
// 3600 gives "60:00", and 6000 is 100 minutes, of which the last two digits stay. Substrings by
// value chain: "abcd" cut to its first 3 is "abc", whose last 2 are "bc"; a count past the length
// keeps the text. Rows that set 5 or 3 first show whether a failing command writes the value:
// stringEquals on null turns 5 into 0, but without its parameter it leaves 5.
const StringCase stringCases[] = {
    {"setString without parameter is empty, not null", "setString; isNullString", true, "", false, "", 0, {}},
    {"setString", "setString abc", true, "", false, "abc", -99, {}},
    {"append and prepend", "appendString cd; prependString x", false, "ab", false, "xabcd", -99, {}},
    {"append to null",
     "appendString cd",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to append/appendNextLineString to null string."}},
    {"append without parameter",
     "appendString",
     false,
     "ab",
     false,
     "ab",
     -99,
     {W + "append/appendNextLineString parameter missing."}},
    {"prepend to null",
     "prependString cd",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to prependString to null string."}},
    {"prepend without parameter",
     "prependString",
     false,
     "ab",
     false,
     "ab",
     -99,
     {W + "prependString parameter missing."}},
    {"substringFromEnd", "substringFromEnd 2", false, "abcd", false, "cd", -99, {}},
    {"substringFromEnd of the length keeps it", "substringFromEnd 4", false, "abcd", false, "abcd", -99, {}},
    {"substringFromStart 0 is empty", "substringFromStart 0", false, "abcd", false, "", -99, {}},
    {"substringFromStart", "substringFromStart 3", false, "abcd", false, "abc", -99, {}},
    {"substringFromStart negative keeps", "substringFromStart -1", false, "abcd", false, "abcd", -99, {}},
    {"substring of null",
     "substringFromStart 1; substringFromEnd 1",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to substringFromStart from null string.",
      W + "Attempt to substringFromEnd from null string."}},
    {"substrings by value",
     "setValue 3; substringFromStartByValue; setValue 2; substringFromEndByValue",
     false,
     "abcd",
     false,
     "bc",
     -99,
     {}},
    {"substring by value past the length",
     "setValue 9; substringFromStartByValue",
     false,
     "abcd",
     false,
     "abcd",
     -99,
     {}},
    {"substring by value of null",
     "setValue 1; substringFromStartByValue; substringFromEndByValue",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to substringFromStartByValue from null string.",
      W + "Attempt to substringFromEndByValue from null string."}},
    {"valueToString", "setValue -305; valueToString", true, "", false, "-305", -99, {}},
    {"clock text", "setValue 754; valueToClockString", true, "", false, "12:34", -99, {}},
    {"clock text of an hour", "setValue 3600; valueToClockString", true, "", false, "60:00", -99, {}},
    {"clock text with a full stop", "setValue 59; valueToClockString .", true, "", false, "00.59", -99, {}},
    {"clock text past 99 minutes keeps two digits",
     "setValue 6000; valueToClockString",
     true,
     "",
     false,
     "00:00",
     -99,
     {}},
    {"stringLength", "stringLength", false, "abcd", false, "abcd", 4, {}},
    {"stringLength of null",
     "setValue 5; stringLength",
     true,
     "",
     true,
     "",
     0,
     {W + "Attempt to stringLength for null string."}},
    {"isNullString", "isNullString", true, "", true, "", 1, {}},
    {"setNullString", "setNullString; isNullString", false, "ab", true, "", 1, {}},
    {"stringEquals is exact", "stringEquals Ab", false, "ab", false, "ab", 0, {}},
    {"stringEquals", "stringEquals ab", false, "ab", false, "ab", 1, {}},
    {"stringEquals of null",
     "setValue 5; stringEquals ab",
     true,
     "",
     true,
     "",
     0,
     {W + "Attempt to stringEquals for null string."}},
    {"stringEquals without parameter leaves the value",
     "setValue 5; stringEquals",
     false,
     "ab",
     false,
     "ab",
     5,
     {W + "stringEquals parameter missing."}},
    {"appendValueToString negative", "setValue -12; appendValueToString", false, "x", false, "x-12", -99, {}},
    {"appendValueToString to null",
     "appendValueToString",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to appendValueToString to null string."}},
    {"appendNextLineString", "appendNextLineString b", false, "a", false, "a\nb", -99, {}},
    {"appendStringLineFeed", "appendStringLineFeed", false, "a", false, "a\n", -99, {}},
    {"appendStringLineFeed to null",
     "appendStringLineFeed",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to appendLineFeed to null string."}},
    {"stringToValue", "stringToValue", false, "-42", false, "-42", -42, {}},
    {"stringToValue of no number",
     "stringToValue",
     false,
     "4x",
     false,
     "4x",
     -99,
     {W + "stringToValue, string was not a valid integer number."}},
    {"stringToValue of null",
     "setValue 3; stringToValue",
     true,
     "",
     true,
     "",
     0,
     {W + "Attempt to stringToValue for null string."}},
    {"cut at the first line", "stringCutAtFirstLine", false, "ab\r\nmore", false, "ab", -99, {}},
    {"cut without line breaks", "stringCutAtFirstLine", false, "abc", false, "abc", -99, {}},
    {"cut of null",
     "stringCutAtFirstLine",
     true,
     "",
     true,
     "",
     -99,
     {W + "Attempt to stringCutAtFirstLine from null string."}},
};
} // namespace

// BridgeTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StringCommands : public BridgeTest, public ::testing::WithParamInterface<StringCase>
{
};

TEST_P(StringCommands, EditAndTest)
{
    const StringCase &c = GetParam();
    // The start text is turned into a std::string even when the register is to stay null, so a row
    // must give "" there and not a null pointer.
    SubResult r = run(c.body, c.start, !c.startNull);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.stringNull, c.endNull);
    if (!c.endNull)
    {
        EXPECT_EQ(r.string, c.string);
    }
    if (c.value != -99)
    {
        EXPECT_EQ(r.value, c.value);
    }
    EXPECT_EQ(log.problems(), c.problems);
}

// GoogleTest wants unique test names without spaces or punctuation, so the readable row names pass
// through caseName first. Two rows must not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Table, StringCommands, ::testing::ValuesIn(stringCases),
                         [](const auto &info) { return caseName(info.param.name); });

TEST_F(BridgeTest, PrintStringValueLogsTheTextOrNull)
{
    // The log is not cleared between the two runs; that does no harm because each looks for a
    // different line.
    run("printStringValue", "hello", true);
    EXPECT_TRUE(log.contains("I: hello"));
    run("printStringValue");
    EXPECT_TRUE(log.contains("I: (null)"));
}

// The commands a save's variable lines run: the register, decoded, goes
// into the named global of the right type; a wrong name or type only warns.
TEST_F(BridgeTest, SaveLinesStoreTheRegistersInGlobals)
{
    // The declarations live in a script of their own, because run() wraps its body in sub main of
    // script t, where these lines have no place.
    const std::string declarations =
        "script decl\nglobal string,motto\nglobal string,gone\nglobal float,speed\nglobal int,count\nendScript\n";
    ScriptManager::getInstance()->loadScripts("decl.krs", declarations.c_str(), int(declarations.size()), true);
    // Given an old text first, so that the null found at the end must have been stored by
    // setStringVariable.
    Script::findGlobalVariable(nameHash("gone"))->stringValue = std::make_unique<std::string>("old");

    // %22, %3B and %0A stand for a quote, a semicolon and a line feed; the semicolon has to be
    // encoded because a bare one would end the statement. The last % has no digits after it and
    // stays as it is. The float register is zeroed before speed is read back, so -2.25 can only
    // come from the global. The last four commands fail on purpose: count is an int and so neither
    // a string nor a float, missing is not declared, and the final command has no parameter.
    SubResult r = run("setStringValue a%22b%3Bc%0Ad 50%; setStringVariable motto; setNullString; "
                      "setStringVariable gone; setFloatValue -2.25; setFloatVariable speed; setFloatValue 0; "
                      "getFloatVariable speed; setStringVariable count; setFloatVariable count; "
                      "getFloatVariable missing; setStringVariable");
    EXPECT_TRUE(r.finished);
    // Also shows that the failed read of missing, which comes later, leaves the float register
    // alone.
    EXPECT_FLOAT_EQ(r.floatValue, -2.25f);
    const char *motto = nullptr;
    ASSERT_TRUE(Script::getGlobalStringVariableValue("motto", &motto));
    EXPECT_STREQ(motto, "a\"b;c\nd 50%");
    // Starts as a text, so the null below must have been written by the lookup.
    const char *gone = "unset";
    ASSERT_TRUE(Script::getGlobalStringVariableValue("gone", &gone));
    EXPECT_EQ(gone, nullptr);
    // Starts at -1 so that 0 is a value read from the global; both refused stores left count at 0.
    int count = -1;
    ASSERT_TRUE(Script::getGlobalIntVariableValue("count", &count));
    EXPECT_EQ(count, 0);
    // The float warning appears twice with the same text, once for setFloatVariable on count and
    // once for getFloatVariable on missing.
    EXPECT_EQ(log.problems(),
              (std::vector<std::string>{
                  W + "setStringVariable, no string variable with given name.",
                  "W: MathScripting::process - get/setFloatVariable, no float variable with given name.",
                  "W: MathScripting::process - get/setFloatVariable, no float variable with given name.",
                  W + "setStringVariable parameter missing."}));
}
