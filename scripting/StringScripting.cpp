/*
 * Edits and tests one nullable string register, held in GameScriptData, one command per call. The
 * switch in process() takes text from stringData and numbers from intData or lastValue, and leaves
 * its result in the register, in lastValue, in the log or in a global script variable. Longer
 * texts are built as a new std::string and then set, while cuts are made in place in the
 * register's buffer. Null is a state of its own, distinct from the empty string: commands that
 * need a text warn on null and leave the register null, so a script has to set it first.
 */
#include "scripting/StringScripting.h"

#include "core/Conversion.h"
#include "core/Logger.h"
#include "game/SaveGame.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "script/ScriptVariable.h"
#include "scripting/GameScriptData.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace game
{

namespace
{
// process() receives a bare int and matches it against these values, so a changed number sends
// existing commands to another case.
enum StringCommand
{
    SetString = 1900,
    AppendString = 1901,
    PrependString = 1902,
    SubstringFromStart = 1903,
    SubstringFromEnd = 1904,
    ValueToString = 1905,
    ValueToClockString = 1906,
    StringLength = 1907,
    IsNullString = 1908,
    SetNullString = 1909,
    PrintStringValue = 1910,
    SubstringFromStartByValue = 1911,
    SubstringFromEndByValue = 1912,
    StringEquals = 1913,
    AppendValueToString = 1914,
    AppendNextLineString = 1915,
    AppendStringLineFeed = 1916,
    StringToValue = 1917,
    StringCutAtFirstLine = 1918,
    SetStringValue = 1919,
    SetStringVariable = 1920,
};

// Keeps the first n characters in place; false when n is not below the length.
bool keepFirst(char *text, int n)
{
    int length = static_cast<int>(std::strlen(text));
    // With "hello", n = 3 leaves "hel" and n = 0 leaves an empty string. n = 5 is refused although
    // nothing would be lost, and the text stays as it was.
    if (n < 0 || n >= length)
        return false;
    text[n] = '\0';
    return true;
}

// Keeps the last n characters in place; false when n is not below the length.
bool keepLast(char *text, int n)
{
    int length = static_cast<int>(std::strlen(text));
    if (n < 0 || n >= length)
        return false;
    // Source and target may overlap, which memcpy does not allow. The extra byte carries the
    // terminator: for "hello" and n = 2, three bytes move from offset 3 to the front, giving "lo".
    std::memmove(text, text + (length - n), static_cast<size_t>(n) + 1);
    return true;
}

// The remainder of a negative number is negative in C++, so abs keeps the result a digit; the sign
// is lost. The value must lie within -9..9.
char clockDigit(int value)
{
    return static_cast<char>('0' + std::abs(value));
}
} // namespace

void StringScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                              CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)game;
    // Read once for the null tests and for building new texts; the cutting commands write through
    // getStringBuffer() instead.
    const char *current = gsd->getStringValue();
    switch (command)
    {
    case SetString:
        gsd->setStringValue(stringData ? stringData : "");
        break;
    case AppendString:
    // Both commands share one path and differ only in the line feed put between the old text and
    // the new. The joined text is complete before the register is replaced.
    case AppendNextLineString:
        if (!stringData)
            process->warning("StringScripting::process - append/appendNextLineString parameter missing.");
        else if (!current)
            process->warning(
                "StringScripting::process - Attempt to append/appendNextLineString to null string.");
        else
            gsd->setStringValue(
                (std::string(current) + (command == AppendNextLineString ? "\n" : "") + stringData).c_str());
        break;
    case PrependString:
        if (!stringData)
            process->warning("StringScripting::process - prependString parameter missing.");
        else if (!current)
            process->warning("StringScripting::process - Attempt to prependString to null string.");
        else
            gsd->setStringValue((std::string(stringData) + current).c_str());
        break;
    case SubstringFromStart:
        if (!current)
            process->warning("StringScripting::process - Attempt to substringFromStart from null string.");
        else if (!keepFirst(gsd->getStringBuffer(), intData))
            process->debug("StringScripting::process - substringFromStart parameter value greater or equal "
                           "to string length.");
        break;
    case SubstringFromEnd:
        if (!current)
            process->warning("StringScripting::process - Attempt to substringFromEnd from null string.");
        else if (!keepLast(gsd->getStringBuffer(), intData))
            process->debug("StringScripting::process - substringFromEnd parameter value greater or equal to "
                           "string length.");
        break;
    // Unlike the variants with a fixed number, a count that is out of range passes without a debug
    // message; the text is kept whole.
    case SubstringFromStartByValue:
        if (!current)
            process->warning(
                "StringScripting::process - Attempt to substringFromStartByValue from null string.");
        else
            keepFirst(gsd->getStringBuffer(), lastValue->getStoredValue());
        break;
    case SubstringFromEndByValue:
        if (!current)
            process->warning(
                "StringScripting::process - Attempt to substringFromEndByValue from null string.");
        else
            keepLast(gsd->getStringBuffer(), lastValue->getStoredValue());
        break;
    case ValueToString:
        gsd->setStringValue(std::to_string(lastValue->getStoredValue()).c_str());
        break;
    case ValueToClockString:
    {
        // Minutes in two digits, then seconds: 754 is 12:34.
        const char *separator = stringData ? stringData : ":";
        const CheckedIntValue &v = *lastValue;
        std::string clock;
        // Minutes wrap at 100 and there are no hours: 3725 gives 6, 2, 0, 5, so "62:05", while
        // 6000 gives "00:00".
        clock += clockDigit((v / 600) % 10);
        clock += clockDigit((v / 60) % 10);
        clock += separator;
        clock += clockDigit((v / 10) % 6);
        clock += clockDigit(v.getStoredValue() % 10);
        gsd->setStringValue(clock.c_str());
        break;
    }
    case StringLength:
        if (!current)
        {
            *lastValue = 0;
            process->warning("StringScripting::process - Attempt to stringLength for null string.");
        }
        else
        {
            *lastValue = static_cast<int>(std::strlen(current));
        }
        break;
    case IsNullString:
        *lastValue = current ? 0 : 1;
        break;
    case SetNullString:
        gsd->setStringValue(nullptr);
        break;
    case PrintStringValue:
        Logger::getInstance()->info(current ? current : "(null)");
        break;
    case StringEquals:
        if (!stringData)
        {
            // A missing parameter leaves lastValue as it was, whereas a null register answers 0.
            process->warning("StringScripting::process - stringEquals parameter missing.");
        }
        else if (!current)
        {
            *lastValue = 0;
            process->warning("StringScripting::process - Attempt to stringEquals for null string.");
        }
        else
        {
            *lastValue = std::strcmp(current, stringData) == 0 ? 1 : 0;
        }
        break;
    case AppendValueToString:
        if (!current)
            process->warning("StringScripting::process - Attempt to appendValueToString to null string.");
        else
            gsd->setStringValue((std::string(current) + std::to_string(lastValue->getStoredValue())).c_str());
        break;
    case AppendStringLineFeed:
        if (!current)
            process->warning("StringScripting::process - Attempt to appendLineFeed to null string.");
        else
            gsd->setStringValue((std::string(current) + "\n").c_str());
        break;
    case StringToValue:
        if (!current)
        {
            *lastValue = 0;
            process->warning("StringScripting::process - Attempt to stringToValue for null string.");
        }
        else
        {
            *lastValue = stringToInt(current);
            // The error state belongs to the conversion just made, so it is read before anything
            // else can convert. lastValue keeps whatever stringToInt returned, even for bad text.
            if (getStringToIntError())
            {
                process->warning(
                    "StringScripting::process - stringToValue, string was not a valid integer number.");
                Logger::getInstance()->debug(current);
            }
        }
        break;
    // strcspn gives the index of the first line end, or the length if there is none, in which case
    // the terminator is merely rewritten. "ab\r\ncd" is cut at index 2 to "ab"; a text that begins
    // with a line end becomes empty.
    case StringCutAtFirstLine:
        if (!current)
            process->warning("StringScripting::process - Attempt to stringCutAtFirstLine from null string.");
        else
            gsd->getStringBuffer()[std::strcspn(current, "\r\n")] = '\0';
        break;
    case SetStringValue:
        // The text of a save line, encoded so that it holds no quote, line
        // end or ';'.
        gsd->setStringValue(decodeSaveText(stringData ? stringData : "").c_str());
        break;
    case SetStringVariable:
    {
        if (!stringData)
        {
            process->warning("StringScripting::process - setStringVariable parameter missing.");
            break;
        }
        ScriptVariable *variable = Script::findGlobalVariable(nameHash(stringData));
        if (!variable || variable->type != ScriptVariableType::String)
        {
            process->warning("StringScripting::process - setStringVariable, no string variable with given name.");
            Logger::getInstance()->debug(stringData);
            break;
        }
        // The variable gets its own copy, so later changes to the register do not reach it. A null
        // register empties the pointer, which keeps null apart from an empty text.
        if (current)
            variable->stringValue = std::make_unique<std::string>(current);
        else
            variable->stringValue.reset();
        break;
    }
    default:
        process->error("StringScripting::process - Unknown command.");
        break;
    }
}

} // namespace game
