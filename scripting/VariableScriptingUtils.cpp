/*
 * Reads, writes and logs script variables of several types through one int-based interface. Each
 * method first rejects a null variable with an error, then switches on the type the variable
 * reports and uses the getter or setter for that type. The variable keeps its type: a write
 * converts the int to it, never the other way round. Conversions to or from float and string go
 * ahead but leave a warning in the log, and an unknown type is logged as an error.
 */
#include "scripting/VariableScriptingUtils.h"

#include "core/Conversion.h"
#include "core/IScriptVariable.h"
#include "core/Logger.h"
#include "scripting/MathScripting.h"

#include <cstdio>

namespace game
{

namespace
{
// These numbers are compared directly with what getVariableType returns, so they have to stay
// equal to the values used there.
enum VariableType
{
    BoolType = 1,
    IntType = 2,
    FloatType = 3,
    StringType = 4,
};
} // namespace

// The pointer value is written without a check for every non-null variable, so it must be valid.
// Since a null variable writes nothing, the caller should set a starting value first; an unknown
// type does write 0.
void VariableScriptingUtils::getVariableValueToInt(IScriptVariable *variable, int *value)
{
    Logger *log = Logger::getInstance();
    if (!variable)
    {
        log->error("VariableScriptingUtils::getVariableValueToInt - Null parameter variable given.");
        return;
    }
    switch (variable->getVariableType())
    {
    case BoolType:
        *value = variable->getBooleanValue() ? 1 : 0;
        break;
    case IntType:
        *value = variable->getIntValue();
        break;
    case FloatType:
        log->warning("VariableScriptingUtils::getVariableValueToInt - Converting float to int.");
        *value = truncateFloatToInt(variable->getFloatValue());
        break;
    case StringType:
    {
        log->warning("VariableScriptingUtils::getVariableValueToInt - Converting string to int.");
        const char *text = variable->getStringValue();
        *value = text ? stringToInt(text) : 0;
        break;
    }
    default:
        log->error("VariableScriptingUtils::getVariableValueToInt - Unknown variable type.");
        *value = 0;
        break;
    }
}

void VariableScriptingUtils::setVariableValueToInt(IScriptVariable *variable, int value)
{
    Logger *log = Logger::getInstance();
    if (!variable)
    {
        log->error("VariableScriptingUtils::setVariableValueToInt - Null parameter variable given.");
        return;
    }
    switch (variable->getVariableType())
    {
    case BoolType:
        // The number itself is lost here: writing 5 stores true, which getVariableValueToInt then
        // reads back as 1.
        variable->setBooleanValue(value != 0);
        break;
    case IntType:
        variable->setIntValue(value);
        break;
    case FloatType:
        log->warning("VariableScriptingUtils::setVariableValueToInt - Converting int to float.");
        // A float holds whole numbers exactly only up to 16777216, so 16777217 is stored as
        // 16777216.
        variable->setFloatValue(static_cast<float>(value));
        break;
    case StringType:
        log->warning("VariableScriptingUtils::setVariableValueToInt - Converting int to string.");
        variable->setStringValue(intToString(value));
        break;
    default:
        log->error("VariableScriptingUtils::setVariableValueToInt - Unknown variable type.");
        break;
    }
}

void VariableScriptingUtils::logVariableValue(IScriptVariable *variable)
{
    Logger *log = Logger::getInstance();
    if (!variable)
    {
        log->error("VariableScriptingUtils::logVariableValue - Null parameter variable given.");
        return;
    }
    switch (variable->getVariableType())
    {
    case BoolType:
        log->info(variable->getBooleanValue() ? "true" : "false");
        break;
    case IntType:
        log->info(intToString(variable->getIntValue()));
        break;
    case FloatType:
    {
        // The longest float printed with %f needs a sign, 39 digits, a point, 6 decimals and the
        // terminator, 48 characters in all, so 64 is enough.
        char text[64];
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(variable->getFloatValue()));
        log->info(text);
        break;
    }
    case StringType:
    {
        const char *text = variable->getStringValue();
        log->info(text ? text : "");
        break;
    }
    default:
        log->error("VariableScriptingUtils::logVariableValue - Unknown variable type.");
        break;
    }
}

} // namespace game
