// Fuzz target of the number and UTF-8 conversions: any text through the
// strict and lax number readers, the packed names and the time text, and
// any bytes through UTF-8 and wide text, which must settle after one trip.
#include "core/Conversion.h"
#include "core/TextUtils.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    int number = stringToInt(text.c_str());
    if (getStringToIntError() && number != 0)
        abort();
    hexStringToUint64(text.c_str());
    getHexStringToUint64Error();
    packShortString(text.c_str());
    stringToFloatOrDefault(text, 1.5f);
    stringToIntOrDefault(text, 7);
    stringToBoolOrDefault(text, true);
    trimString(text);
    splitString(text, ",");
    replaceString("a", "aa", text.substr(0, 256));

    int value = 0;
    if (size > 0) // an empty input may come as a null pointer
        memcpy(&value, data, size < sizeof(value) ? size : sizeof(value));
    // Decimal text reads back as the same number.
    if (stringToInt(intToString(value)) != value || getStringToIntError())
        abort();
    secondsToTimeString(value);

    std::wstring wide;
    stringToWide(bytes, wide);
    std::string once;
    wideToString(wide, once);
    std::wstring again;
    stringToWide(once, again);
    std::string twice;
    wideToString(again, twice);
    if (once != twice)
        abort();
    return 0;
}
