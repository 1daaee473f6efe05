// The unit variable name table and a unit's values.
#include "units/UnitVariables.h"

#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"

#include <cstring>
#include <optional>

namespace game
{

namespace
{

// Indexed by variable number and shared by all UnitVariables objects. An unset entry differs from
// an empty name: the lookup skips it.
std::optional<std::string> names[UNIT_VARIABLES];
bool initialized = false;

} // namespace

void UnitVariables::init()
{
    Logger *log = Logger::getInstance();
    if (initialized)
        log->warning("UnitVariables::init - Already initialized.");
    // Clearing first keeps names of an earlier load from surviving for numbers the file no longer
    // lists.
    for (auto &name : names)
        name.reset();
    SimpleParser parser;
    if (!parser.loadFile("Data/Units/unitvariables.txt"))
    {
        log->warning("UnitVariables::init - Could not read definitions file, unit variables may not work: "
                     "Data/Units/unitvariables.txt");
        return;
    }
    while (parser.next())
    {
        const char *key = parser.getKey();
        if (key == nullptr)
            continue;
        // The key is the number and the value the name, so key 3 fills names[3]. The range check
        // keeps a bad number from writing outside the array; a later entry for the same number
        // replaces the earlier one.
        const int number = stringToInt(key);
        if (number < 0 || number >= UNIT_VARIABLES)
        {
            log->error("UnitVariables::init - Unit variable number out of range.");
            continue;
        }
        const char *value = parser.getValue();
        if (value != nullptr)
            names[number] = value;
        else
            names[number].reset();
    }
    initialized = true;
}

void UnitVariables::uninit()
{
    if (!initialized)
    {
        Logger::getInstance()->warning("UnitVariables::uninit - Not initialized.");
        return;
    }
    for (auto &name : names)
        name.reset();
    initialized = false;
}

// Compares exactly, including case, and returns the lowest matching number, or -1 for null or an
// unknown name. Unlike getVariableNumberByName, it logs nothing.
int UnitVariables::findVariableNumberByName(const char *name)
{
    if (name != nullptr)
        for (int i = 0; i < UNIT_VARIABLES; i++)
            if (names[i] && *names[i] == name)
                return i;
    return -1;
}

int UnitVariables::getVariableNumberByName(const char *name)
{
    const int number = findVariableNumberByName(name);
    if (number < 0)
        Logger::getInstance()->warning(
            "UnitVariabled::getVariableNumberByName - Requested unit variable name unknown.");
    return number;
}

void UnitVariables::setCustom(const std::string &name, int value)
{
    if (!custom)
        custom = std::make_unique<std::map<std::string, int>>();
    if (!name.empty())
        (*custom)[name] = value;
}

int UnitVariables::getCustom(const std::string &name)
{
    // Creating the map on demand is why this getter is not const.
    if (!custom)
        custom = std::make_unique<std::map<std::string, int>>();
    if (name.empty())
        return 0;
    // Uses find rather than [], so asking for an unset name returns 0 without adding it.
    auto it = custom->find(name);
    return it == custom->end() ? 0 : it->second;
}

void UnitVariables::reset()
{
    for (int &value : values)
        value = 0;
    // Dropping the map makes each custom value read as 0 again; the shared name table is
    // untouched.
    custom.reset();
}

} // namespace game
