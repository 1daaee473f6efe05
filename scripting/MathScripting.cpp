// The math commands. The int commands exist once as a template over the
// command id, so that the dispatcher's switch and the interpreter's direct
// calls run the very same code.
#include "scripting/MathScripting.h"

#include "core/Logger.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "script/ScriptVariable.h"
#include "scripting/GameScriptData.h"

#include <bit>
#include <climits>
#include <cmath>

namespace game
{

namespace
{
// Script command ids, used both as case labels and as template arguments. The ids that work on the
// two int registers go through runValueCommand and must also stand in VARN_MATH_VALUE_COMMANDS;
// those that need the float register go through runFloatCommand.
enum MathCommand
{
    ValueEquals = 1350,
    ValueGreaterThan = 1351,
    ValueLessThan = 1352,
    SetValue = 1353,
    AddValue = 1354,
    MultiplyValue = 1355,
    DivideValue = 1356,
    OrNotSecondary = 1357,
    AndNotSecondary = 1358,
    NotValue = 1359,
    NotSecondary = 1360,
    OrSecondary = 1361,
    AndSecondary = 1362,
    ModuloValue = 1363,
    ClampAbove = 1364,
    ClampBelow = 1365,
    NegateValue = 1366,
    GetFloatVariable = 1367,
    SetFloatVariable = 1368,
    ValueToFloatValue = 1369,
    FloatValueToValue = 1370,
    MultiplyFloatValueWithValue = 1371,
    DivideFloatValueWithValue = 1372,
    AddFloatValue = 1373,
    DivideFloatValue = 1374,
    MultiplyFloatValue = 1375,
    FloatValueEquals = 1376,
    FloatValueGreaterThan = 1377,
    FloatValueLessThan = 1378,
    IsFloatValueNAN = 1379,
    SetFloatValue = 1380,
    NegateFloatValue = 1381,
    AddFloatValueToValue = 1382,
    AddValueToFloatValue = 1383,
    ValueGreaterThanOrEqual = 1384,
    ValueLessThanOrEqual = 1385,
};

// The commands on the two value registers; false for any other id.
template <int Command> inline bool runValueCommand(ScriptProcess *process, int p, CheckedIntValue &value)
{
    // Both registers are read before the switch, so a case that assigns value still computes from
    // the numbers the command started with.
    const int stored = value.getStoredValue();
    const int secondary = process->getSecondaryValue()->getStoredValue();
    // Command is a template constant, so each instantiation has just one case that can run.
    switch (Command)
    {
    case ValueEquals:
        value = (value == p) ? 1 : 0;
        return true;
    case ValueGreaterThan:
        value = (stored > p) ? 1 : 0;
        return true;
    case ValueLessThan:
        value = (stored < p) ? 1 : 0;
        return true;
    case SetValue:
        value = p;
        return true;
    case AddValue:
        value += p;
        return true;
    case MultiplyValue:
        value *= p;
        return true;
    case DivideValue:
        // A zero divisor does not stop the script: the register becomes 0 and the error is
        // reported.
        if (p == 0)
        {
            value = 0;
            process->error("MathScripting::process - divideValue, division by zero.");
        }
        else
        {
            // -2147483648 / -1 would be 2147483648, one past INT_MAX. This branch only warns; the
            // division itself still goes through CheckedIntValue's own operator.
            if (p == -1 && stored == INT_MIN)
                process->warning(
                    "MathScripting::process - divideValue, result out of int range, value kept.");
            value /= p;
        }
        return true;
    case OrNotSecondary:
        // The logic commands treat any non-zero register as true and store exactly 1 or 0. Here a
        // stored 0 with a secondary 0 gives 1, and a stored 0 with a secondary 7 gives 0.
        value = (stored != 0 || secondary == 0) ? 1 : 0;
        return true;
    case AndNotSecondary:
        value = (stored != 0 && secondary == 0) ? 1 : 0;
        return true;
    case NotValue:
        value = (stored == 0) ? 1 : 0;
        return true;
    case NotSecondary:
        // The answer goes to the value register; the secondary register is only read.
        value = (secondary == 0) ? 1 : 0;
        return true;
    case OrSecondary:
        value = (stored != 0 || secondary != 0) ? 1 : 0;
        return true;
    case AndSecondary:
        value = (stored != 0 && secondary != 0) ? 1 : 0;
        return true;
    case ModuloValue:
        if (p == 0)
        {
            value = 0;
            process->error("MathScripting::process - moduloValue, division by zero.");
        }
        else
        {
            value %= p;
        }
        return true;
    case ClampAbove:
        // Sets a lower bound: with p = 5 a stored 3 becomes 5 and a stored 8 stays 8.
        if (stored < p)
            value = p;
        return true;
    case ClampBelow:
        // Sets an upper bound: with p = 5 a stored 8 becomes 5 and a stored 3 stays 3.
        if (stored > p)
            value = p;
        return true;
    case NegateValue:
        value = 0 - value;
        return true;
    case ValueGreaterThanOrEqual:
        value = (value >= p) ? 1 : 0;
        return true;
    case ValueLessThanOrEqual:
        value = (value <= p) ? 1 : 0;
        return true;
    default:
        // False lets the fold in dispatchValueCommand go on and, in the end, hands the id to
        // runFloatCommand.
        return false;
    }
}

// Gives one command the plain function signature that ScriptDirectCommand points to. The bool is
// dropped because the command is already known, and lastValue must not be null.
template <int Command> void directCommand(ScriptProcess *process, int data, CheckedIntValue *lastValue)
{
    runValueCommand<Command>(process, data, *lastValue);
}

template <int... Commands>
bool dispatchValueCommand(int command, ScriptProcess *process, int p, CheckedIntValue &value)
{
    // The fold tries the ids from left to right and stops at the first that matches and runs.
    // SetValue is fourth in the list, so three comparisons fail before it runs; a float command
    // matches none and gives false.
    return ((command == Commands && runValueCommand<Commands>(process, p, value)) || ...);
}

template <int... Commands> ScriptDirectCommand findDirectCommand(int command)
{
    // The comma expression stores the pointer and yields true, which ends the fold at the match.
    // With no match the pointer stays null.
    ScriptDirectCommand found = nullptr;
    (void)((command == Commands ? (found = &directCommand<Commands>, true) : false) || ...);
    return found;
}

// One list feeds both process and getDirectCommand, so the two cannot disagree on which commands
// are int commands. An id with a case in runValueCommand but no entry here would end as "Unknown
// command" in runFloatCommand.
#define VARN_MATH_VALUE_COMMANDS                                                                             \
    ValueEquals, ValueGreaterThan, ValueLessThan, SetValue, AddValue, MultiplyValue, DivideValue,            \
        OrNotSecondary, AndNotSecondary, NotValue, NotSecondary, OrSecondary, AndSecondary, ModuloValue,     \
        ClampAbove, ClampBelow, NegateValue, ValueGreaterThanOrEqual, ValueLessThanOrEqual

// The float global a get/setFloatVariable names; null (with a warning)
// when there is none of float type.
ScriptVariable *findFloatVariable(ScriptProcess *process, const char *name)
{
    // Globals are looked up by the hash of their name. A variable of another type counts as not
    // found, so its floatValue is not touched.
    ScriptVariable *variable = Script::findGlobalVariable(nameHash(name));
    if (variable && variable->type == ScriptVariableType::Float)
        return variable;
    process->warning("MathScripting::process - get/setFloatVariable, no float variable with given name.");
    Logger::getInstance()->debug(name);
    return nullptr;
}

// Last stop of the dispatch: besides the float commands, every id that the int commands did not
// take arrives here and falls to the default error.
void runFloatCommand(ScriptProcess *process, int command, int intData, const char *stringData,
                     CheckedIntValue &value, GameScriptData &gsd)
{
    // The script's int parameter carries the bits of a float, not a number to convert: 1065353216
    // (0x3F800000) reads as 1.0f. Only the cases that use p give this a meaning.
    const float p = std::bit_cast<float>(intData);
    float &f = gsd.floatValue;
    switch (command)
    {
    // Without a variable name both leave every register as it was.
    case GetFloatVariable:
        if (stringData)
            if (ScriptVariable *variable = findFloatVariable(process, stringData))
                f = variable->floatValue;
        break;
    case SetFloatVariable:
        if (stringData)
            if (ScriptVariable *variable = findFloatVariable(process, stringData))
                variable->floatValue = f;
        break;
    case IsFloatValueNAN:
        break;
    case ValueToFloatValue:
        // A float holds 24 significant bits, so large ints are rounded: 16777217 becomes 16777216.
        f = static_cast<float>(value.getStoredValue());
        break;
    case FloatValueToValue:
        value = truncateFloatToInt(f);
        break;
    case MultiplyFloatValueWithValue:
        f = static_cast<float>(value.getStoredValue()) * f;
        break;
    case DivideFloatValueWithValue:
        if (value != 0)
        {
            f = f / static_cast<float>(value.getStoredValue());
        }
        else
        {
            f = 0.0f;
            process->error("MathScripting::process - divideFloatValueWithValue, division by zero.");
        }
        break;
    case AddFloatValue:
        f += p;
        break;
    case DivideFloatValue:
        // This comparison also catches -0.0f, which equals 0.0f.
        if (p == 0.0f)
        {
            f = 0.0f;
            process->error("MathScripting::process - divideFloatValue, division by zero.");
        }
        else
        {
            f /= p;
        }
        break;
    case MultiplyFloatValue:
        f *= p;
        break;
    case FloatValueEquals:
        // The comparison is exact, with no tolerance. If either side is NaN, this and the two
        // comparisons below give 0.
        value = (f == p) ? 1 : 0;
        break;
    case FloatValueGreaterThan:
        value = (f > p) ? 1 : 0;
        break;
    case FloatValueLessThan:
        value = (f < p) ? 1 : 0;
        break;
    case SetFloatValue:
        f = p;
        break;
    case NegateFloatValue:
        f = -f;
        break;
    case AddFloatValueToValue:
        // The float is cut before the addition: 10 plus 2.9 gives 12. The reverse command below
        // adds in float and keeps the fraction.
        value += truncateFloatToInt(f);
        break;
    case AddValueToFloatValue:
        f += static_cast<float>(value.getStoredValue());
        break;
    default:
        process->error("MathScripting::process - Unknown command.");
        break;
    }
}
} // namespace

int truncateFloatToInt(float value)
{
    // NaN must be caught first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(value))
        return 0;
    // The bound is 2 to the power 31, which a float holds exactly, while INT_MAX itself does not
    // fit a float. The largest float that passes is 2147483520.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

void MathScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    (void)game;
    // The int commands are tried first and the rest falls through to the float commands. Both
    // lastValue and gsd are dereferenced, so neither may be null.
    if (dispatchValueCommand<VARN_MATH_VALUE_COMMANDS>(command, process, intData, *lastValue))
        return;
    runFloatCommand(process, command, intData, stringData, *lastValue, *gsd);
}

ScriptDirectCommand MathScripting::getDirectCommand(int command)
{
    return findDirectCommand<VARN_MATH_VALUE_COMMANDS>(command);
}

// Each the same operation as its case in runValueCommand.
ScriptValueOperation MathScripting::getValueOperation(int command)
{
    // None does not mean an unknown command: MultiplyValue gives None here, yet getDirectCommand
    // has a function for it.
    switch (command)
    {
    case SetValue:
        return ScriptValueOperation::Set;
    case AddValue:
        return ScriptValueOperation::Add;
    case ValueLessThan:
        return ScriptValueOperation::LessThan;
    case ValueGreaterThan:
        return ScriptValueOperation::GreaterThan;
    case ModuloValue:
        return ScriptValueOperation::Modulo;
    default:
        return ScriptValueOperation::None;
    }
}

} // namespace game
