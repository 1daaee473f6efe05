/*
 * Lets scripts read, change, toggle and log game options that they address by name. process picks
 * the command and gets the option from findOption, which reports a missing or unknown name itself
 * and returns null, so the body of such a case runs with an existing option. Numbers pass through
 * the value register, and strings come from the script data. A change to an option that needs
 * applying takes effect in two steps: the value is stored at once, and a shell flag then asks for
 * the apply.
 */
#include "scripting/OptionScripting.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/Shell.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/VariableScriptingUtils.h"

namespace game
{

namespace
{
enum OptionCommand
{
    GetOptionValue = 1650,
    SetOptionValue = 1651,
    PrintOptionValue = 1652,
    ListOptions = 1653,
    SetOptionStringValueTo = 1654,
    SetOptionFloatValueTo = 1655,
    SetOptionIntValueTo = 1656,
    SetOptionBoolValueTo = 1657,
    ToggleOption = 1658,
    ApplyOptions = 1659,
    SetOptionStringValue = 1660,
    UnlockBonusOption = 1661,
    MakeBonusOptionsAvailable = 1662,
    GetBonusOptionsAvailable = 1663,
};

// Has to equal the number GameOption::getVariableType returns for string options, as it is
// compared with it directly.
constexpr int stringOptionType = 4;

// Raises a flag and applies nothing itself. Raising it again changes nothing, so a script that
// sets several options in a row leaves one request behind.
void requestApply()
{
    shell::gameOptionsApplyRequested = true;
}

// The option the text names; null after the command's two errors.
GameOption *findOption(ScriptProcess *process, const char *name, const char *missingText,
                       const char *unknownText)
{
    // Tested before the lookup so that the two mistakes get different messages. A null name cannot
    // be logged, whereas an unknown one is added at debug level below.
    if (!name)
    {
        process->error(missingText);
        return nullptr;
    }
    GameOption *option = GameOptionManager::getInstance()->getOptionByName(name);
    if (!option)
    {
        process->error(unknownText);
        process->debug(name);
    }
    return option;
}
} // namespace

void OptionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                              CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)intData;
    (void)game;
    (void)pause;
    switch (command)
    {
    case GetOptionValue:
        if (GameOption *option = findOption(
                process, stringData, "OptionScripting::process - getOptionValue parameter missing.",
                "OptionScripting::process - getOptionValue, No option with given name."))
        {
            // Starts at 0 so that the register receives a defined number even if the conversion
            // writes nothing.
            int value = 0;
            VariableScriptingUtils::getVariableValueToInt(option, &value);
            *lastValue = value;
        }
        break;
    case SetOptionValue:
        if (GameOption *option = findOption(
                process, stringData, "OptionScripting::process - setOptionValue parameter missing.",
                "OptionScripting::process - setOptionValue, no option with given name."))
        {
            // The new value comes from the value register; the command's own argument is taken up
            // by the option's name.
            VariableScriptingUtils::setVariableValueToInt(option, lastValue->getStoredValue());
            if (option->doesNeedApply())
                requestApply();
        }
        break;
    case PrintOptionValue:
        if (GameOption *option = findOption(
                process, stringData, "OptionScripting::process - printOptionValue parameter missing.",
                "OptionScripting::process - printOptionValue, no option with given name."))
            VariableScriptingUtils::logVariableValue(option);
        break;
    case ListOptions:
    {
        GameOptionManager *manager = GameOptionManager::getInstance();
        // Logs names without values. They go out as warnings, not as the info messages that
        // toggling uses.
        for (const GameOption &option : manager->getOptions())
            Logger::getInstance()->warning(manager->getOptionNameForId(option.getId()));
        break;
    }
    case SetOptionStringValueTo:
    case SetOptionFloatValueTo:
    case SetOptionIntValueTo:
    case SetOptionBoolValueTo:
    case MakeBonusOptionsAvailable:
    case GetBonusOptionsAvailable:
        break;
    case ToggleOption:
        if (GameOption *option =
                findOption(process, stringData, "OptionScripting::process - toggleOption parameter missing.",
                           "OptionScripting::process - toggleOption, no option with given name."))
        {
            // Checked before the toggleable test, so an option failing both is reported as
            // read-only. Either break leaves the switch with the value unchanged and no apply
            // requested.
            if (option->isReadOnly())
            {
                process->error("OptionScripting::process - Attempt to toggleOption a read-only option.");
                break;
            }
            if (!option->isToggleable())
            {
                process->error("OptionScripting::process - Attempt to toggleOption a non-toggleable option.");
                break;
            }
            // The toggle has to come before the logging at the end, which is meant to show the new
            // value.
            option->toggleValue();
            if (option->doesNeedApply())
                requestApply();
            Logger::getInstance()->info("Toggled option value, new value follows...");
            VariableScriptingUtils::logVariableValue(option);
        }
        break;
    case ApplyOptions:
        requestApply();
        break;
    case SetOptionStringValue:
        if (GameOption *option = findOption(
                process, stringData, "OptionScripting::process - setOptionStringValue parameter missing.",
                "OptionScripting::process - setOptionStringValue, no option with given name."))
        {
            // The type is checked before the string, so a non-string option is reported as such
            // even when the script holds no string either. Both errors add the option's name at
            // debug level.
            if (option->getVariableType() != stringOptionType)
            {
                process->error(
                    "OptionScripting::process - setOptionStringValue, option is not of string type.");
                process->debug(stringData);
                break;
            }
            if (!gsd->getStringValue())
            {
                process->error("OptionScripting::process - Attempt to setOptionStringValue for null string.");
                process->debug(stringData);
                break;
            }
            // The text is the script's current string value; stringData holds the option's name
            // and not its new content.
            option->setStringValue(gsd->getStringValue());
            if (option->doesNeedApply())
                requestApply();
        }
        break;
    case UnlockBonusOption:
        if (!stringData)
            process->error("OptionScripting::process - unlockBonusOption parameter missing.");
        break;
    default:
        process->error("OptionsScripting::process - Unknown command.");
        break;
    }
}

} // namespace game
