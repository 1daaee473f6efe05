/*
 * Checks the text conversions at their limits and on malformed input. Both parsers return 0 for
 * bad text, so only the error flag, read right after the call, tells a failure from a real zero.
 * The two formatting functions write to one shared buffer, so a returned text lasts only until the
 * next call of either.
 */
#include "core/Conversion.h"

#include <gtest/gtest.h>

#include <string>

TEST(Conversion, StringToIntAndItsFlag)
{
    // An empty text and a lone minus count as 0 without an error, while a plus sign or a leading
    // space is refused.
    struct Case
    {
        const char *text;
        int value;
        bool error;
    } cases[] = {
        {"0", 0, false},
        {"-15", -15, false},
        {"2147483647", 2147483647, false},
        {"", 0, false},
        {"-", 0, false},
        {"12a", 0, true},
        {"+5", 0, true},
        {"123456789012", 0, true},
        {" 1", 0, true},
        {"--1", 0, true},
        {"-2147483648", -2147483647 - 1, false},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(stringToInt(c.text), c.value) << c.text;
        EXPECT_EQ(getStringToIntError(), c.error) << c.text;
    }
    stringToInt("x");
    stringToInt("7");
    EXPECT_FALSE(getStringToIntError()) << "a good call clears the flag";
}

TEST(Conversion, HexStringToUint64)
{
    EXPECT_EQ(hexStringToUint64("0123456789abcDEF"), 0x0123456789ABCDEFull);
    EXPECT_FALSE(getHexStringToUint64Error());
    // Exactly 16 hex digits are required: these have 15, 17, a "g" among them, and none.
    for (const char *bad : {"123456789abcdef", "0123456789abcdef0", "0123456789abcdeg", ""})
    {
        EXPECT_EQ(hexStringToUint64(bad), 0u) << bad;
        EXPECT_TRUE(getHexStringToUint64Error()) << bad;
    }
}

TEST(Conversion, IntAndTimeTextShareOneBuffer)
{
    EXPECT_STREQ(intToString(0), "0");
    EXPECT_STREQ(intToString(-2147483647 - 1), "-2147483648");
    const char *text = intToString(42);
    EXPECT_STREQ(secondsToTimeString(3661), "01:01:01");
    EXPECT_STREQ(text, "01:01:01");
    EXPECT_STREQ(secondsToTimeString(-5), "00:00:00");
    EXPECT_STREQ(secondsToTimeString(359999), "99:59:59");
    // Each field is held to 99 on its own: from 360000 the hours stop while
    // the minutes and seconds go on, up to the 99:40:39 of the count's limit.
    EXPECT_STREQ(secondsToTimeString(360000), "99:00:00");
    EXPECT_STREQ(secondsToTimeString(362439), "99:40:39");
    // 400000 seconds are 111:06:40, yet the minutes read 40: the count itself is first cut to
    // 362439.
    EXPECT_STREQ(secondsToTimeString(400000), "99:40:39");
}

TEST(Conversion, PackShortString)
{
    // The first character takes the lowest byte, and the top bit is set on every success, so 0 can
    // mean refusal. In the eighth place "h", 0x68, becomes 0xE8. A character there that already
    // has that bit is refused, but in the seventh place it is accepted.
    EXPECT_EQ(packShortString("ab"), 0x8000000000006261ull);
    EXPECT_EQ(packShortString(""), 0x8000000000000000ull);
    EXPECT_EQ(packShortString("abcdefgh"), 0xE867666564636261ull);
    EXPECT_EQ(packShortString("abcdefghi"), 0u);
    EXPECT_EQ(packShortString(nullptr), 0u);
    EXPECT_EQ(packShortString("abcdefg\xC1"), 0u);
    EXPECT_NE(packShortString("abcdef\xC1"), 0u);
}
