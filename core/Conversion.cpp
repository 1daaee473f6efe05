// The shared result buffer and the two error flags of the conversions.
#include "core/Conversion.h"

#include <cstdio>
#include <cstring>

namespace
{
// Sixteen bytes hold the longest results: "-2147483648" takes 12 with its end mark, "hh:mm:ss"
// takes 9.
char sharedBuffer[16];
bool stringToIntError = false;
bool hexStringError = false;
} // namespace

const char *intToString(int value)
{
    snprintf(sharedBuffer, sizeof(sharedBuffer), "%d", value);
    return sharedBuffer;
}

int stringToInt(const char *text)
{
    stringToIntError = false;
    // Null gives 0 with the flag already cleared, so it doesn't count as an error here, unlike in
    // hexStringToUint64.
    if (text == nullptr)
        return 0;
    size_t length = strlen(text);
    // Eleven is the length of "-2147483648". Values past 32 bits can still pass this test and
    // wrap: "4294967297" gives 1.
    if (length > 11)
    {
        stringToIntError = true;
        return 0;
    }
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic: overlong values wrap instead of overflowing.
    uint32_t value = 0;
    for (; i < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            stringToIntError = true;
            return 0;
        }
        value = value * 10u + uint32_t(text[i] - '0');
    }
    if (negative)
        value = 0u - value;
    return int(value);
}

bool getStringToIntError()
{
    return stringToIntError;
}

uint64_t hexStringToUint64(const char *text)
{
    hexStringError = false;
    if (text == nullptr || strlen(text) != 16)
    {
        hexStringError = true;
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < 16; ++i)
    {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
        {
            hexStringError = true;
            return 0;
        }
        value = (value << 4) | uint64_t(digit);
    }
    return value;
}

bool getHexStringToUint64Error()
{
    return hexStringError;
}

const char *secondsToTimeString(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 362439 is 99 * 3600 + 99 * 60 + 99. Divided below it gives 100 hours, 40 minutes and 39
    // seconds, so the hours need their own limit.
    if (seconds > 362439)
        seconds = 362439;
    int hours = seconds / 3600;
    int minutes = (seconds / 60) % 60;
    int secs = seconds % 60;
    if (hours > 99)
        hours = 99;
    snprintf(sharedBuffer, sizeof(sharedBuffer), "%02d:%02d:%02d", hours, minutes, secs);
    return sharedBuffer;
}

uint64_t packShortString(const char *text)
{
    if (text == nullptr)
        return 0;
    size_t length = strlen(text);
    if (length > 8)
        return 0;
    // The eighth character's top bit would land on bit 63, where the mark goes, and be lost.
    if (length == 8 && (static_cast<unsigned char>(text[7]) & 0x80) != 0)
        return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i)
        value |= uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    // The mark keeps empty text, which gives just bit 63, apart from the 0 of a refusal. "ab"
    // packs to 0x8000000000006261.
    return value | (uint64_t(1) << 63);
}
