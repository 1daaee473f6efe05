// Small number and text conversions in the style of the C library: results in
// process-wide storage, failures in process-wide flags. Main thread only.
#pragma once
#include <cstdint>

// Decimal text. Shares one buffer with secondsToTimeString: the next call of
// either overwrites it.
const char *intToString(int value);

// Digits, or "-" and digits, at most 11 characters; anything else gives 0 and
// sets the flag read by getStringToIntError. The empty text and a lone "-"
// give 0 without error. Values beyond 32 bits wrap.
int stringToInt(const char *text);
bool getStringToIntError();

// Exactly 16 hexadecimal digits, most significant first; anything else gives
// 0 and sets the flag read by getHexStringToUint64Error.
uint64_t hexStringToUint64(const char *text);
bool getHexStringToUint64Error();

// "hh:mm:ss", each field at most 99; counts are limited to 362439 (99:40:39),
// negative counts give "00:00:00".
const char *secondsToTimeString(int seconds);

// Up to 8 characters packed into 64 bits, first character in the lowest byte,
// with the top bit set as the "is a packed name" mark. Gives 0 for a null or
// longer text, and for 8 characters whose last one has its top bit set.
uint64_t packShortString(const char *text);
