// Script loading, global variables, single commands run from text and the
// script runner.
#include "core/Conversion.h"
#include "core/Logger.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameCommandTable.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"

#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

namespace
{
constexpr const char *singleCommandScriptName = "_single_command";
constexpr const char *singleCommandFileName = "memory/single_command";
// A script that exists to give single commands a process to work on. Its main sub is not what does
// the work: runSingleCommandWithData hands the command straight to the command handler.
constexpr const char singleCommandScript[] =
    "\nscript _single_command\nsub main\nnoOperation\nendSub\nendScript\n\n";
// 63 is the length without the closing null, the same length that is given to loadScripts.
static_assert(sizeof(singleCommandScript) - 1 == 63);
} // namespace

// [SECTION] Loading

void GameScripting::loadScripts(const char *fileName, const char *relativeTo)
{
    if (!fileName)
        return;
    // A file named relative to itself is read where it is named.
    if (relativeTo && std::strcmp(relativeTo, fileName) == 0)
        relativeTo = nullptr;
    ScriptManager::getInstance()->loadScripts(fileName, relativeTo, false);
}

void GameScripting::loadMemoryScripts(const char *name, const char *text, int length)
{
    // A length of 0 is passed on; only a negative one is refused.
    if (!name || !text || length < 0)
        return;
    ScriptManager::getInstance()->loadScripts(name, text, length, true);
}

// Without a process, a script or a text the outputs still get written, with the values of an
// untouched ScriptCompletion. Both count and length may be null.
std::string GameScripting::completeCommandName(ScriptProcess *process, int *count, const char *text,
                                               int *length)
{
    ScriptCompletion completion;
    if (process && process->getScript() && text)
        completion = process->getScript()->completeCommandName(text);
    if (count)
        *count = completion.count;
    if (length)
        *length = completion.commonLength;
    return completion.text;
}

// [SECTION] Globals

int GameScripting::getGlobalIntVariableValue(const char *name)
{
    Logger *log = Logger::getInstance();
    if (!name)
        return 0;
    int value = 0;
    std::string text(name);
    // Splits an array element from its index. In "score[3]" the brackets are at 5 and 7, so the
    // index text is the one character at 6 and element 3 of "score" is read. In "score[]" they are
    // at 5 and 6, nothing lies between them, and the whole text is taken as a plain name.
    size_t open = text.rfind('[');
    size_t close = text.rfind(']');
    bool found = false;
    bool asArray = false;
    if (open != std::string::npos && close != std::string::npos && close > open + 1)
    {
        std::string indexText = text.substr(open + 1, close - open - 1);
        int index = stringToInt(indexText.c_str());
        // A negative index leaves asArray false, so the whole text is looked up as a plain name.
        // Once an array has been asked, a miss is not tried again that way.
        if (index >= 0)
        {
            asArray = true;
            found = Script::getGlobalArrayVariableValue(text.substr(0, open), index, &value);
        }
    }
    if (!asArray)
        found = Script::getGlobalIntVariableValue(text, &value);
    if (!found)
    {
        log->warning("GameScripting::getGlobalIntVariableValue - Global variable with given name not found.");
        log->debug(name);
        return 0;
    }
    return value;
}

// The name goes on as given; an index in brackets is not split off as it is in
// getGlobalIntVariableValue.
void GameScripting::setGlobalIntVariableValue(const char *name, int value)
{
    if (!name)
        return;
    if (!Script::setGlobalIntVariableValue(name, value))
    {
        Logger::getInstance()->warning(
            "GameScripting::setGlobalIntVariableValue - Global variable with given name not found.");
        Logger::getInstance()->debug(name);
    }
}

void GameScripting::newGlobalIntVariable(const char *name, int value)
{
    // Type 0 is taken to mean that there is no such variable. One that exists keeps its value.
    if (!name || Script::getGlobalVariableType(name) != 0)
        return;
    Script::newGlobalIntVariable(name, false);
    Script::setGlobalIntVariableValue(name, value);
}

// [SECTION] Single commands

ScriptProcess *GameScripting::getSingleCommandProcess()
{
    // One process for each nesting level, made when that level is first reached and kept for later
    // commands. A command that runs another one therefore does not disturb the process of the
    // outer command.
    if (singleCommandDepth < singleCommandProcesses.size())
        return singleCommandProcesses[singleCommandDepth];
    ScriptManager *manager = ScriptManager::getInstance();
    if (!manager->getScript(singleCommandScriptName))
        manager->loadScripts(singleCommandFileName, singleCommandScript, int(sizeof(singleCommandScript) - 1),
                             false);
    Script *script = manager->getScript(singleCommandScriptName);
    if (!script)
        return nullptr;
    singleCommandProcesses.push_back(script->createNewProcess("main"));
    return singleCommandProcesses.back();
}

// Both value and secondary go in and out: they are loaded into the process before the command and
// read back after it. Without a process or gsd they stay as they were. The game data remains the
// caller's.
void GameScripting::runSingleCommandWithData(int command, int intData, const char *stringData, int *value,
                                             int *secondary, GameScriptData *gsd)
{
    ScriptProcess *process = getSingleCommandProcess();
    if (!process || !gsd)
        return;
    process->setData(gsd);
    *process->getLastValue() = value ? *value : 0;
    *process->getSecondaryValue() = secondary ? *secondary : 0;
    // Reports of the command name the single-command script and its line.
    ScriptProcess *previous = ScriptProcess::getCurrent();
    ScriptProcess::setCurrent(process);
    // Raised after this command has picked its process, so that a single command started from
    // inside it gets the next one.
    ++singleCommandDepth;
    // The local variable hides the method of the same name, hence the explicit this.
    this->process(process, command, intData, stringData, process->getLastValue());
    --singleCommandDepth;
    ScriptProcess::setCurrent(previous);
    if (value)
        *value = process->getLastValue()->getStoredValue();
    if (secondary)
        *secondary = process->getSecondaryValue()->getStoredValue();
    // The process outlives this call and the data may not: runSingleCommand passes an object on
    // its own stack.
    process->setData(nullptr);
}

void GameScripting::runSingleCommand(int command, int intData, const char *stringData, int *value,
                                     int *secondary)
{
    GameScriptData gsd;
    int ownValue = 0;
    int ownSecondary = 0;
    runSingleCommandWithData(command, intData, stringData, value ? value : &ownValue,
                             secondary ? secondary : &ownSecondary, &gsd);
}

bool GameScripting::runSingleSimpleStringCommand(const char *name, const char *parameter, int *value,
                                                 int *secondary)
{
    Logger *log = Logger::getInstance();
    int command = -1;
    if (name)
        for (int id = 0; id < gameCommandSlotCount; ++id)
            if (std::strcmp(getCommandName(id), name) == 0)
            {
                // The first slot with exactly this name wins; its index is the command number.
                command = id;
                break;
            }
    if (command < 0)
    {
        log->error("GameScripting::runSingleSimpleStringCommand - No command of given name.");
        log->debug(name ? name : "(null)");
        return false;
    }
    int intData = 0;
    switch (getCommandType(command))
    {
    case ScriptDataType::None:
    case ScriptDataType::String:
        break;
    case ScriptDataType::Int:
        if (!parameter)
        {
            log->error("GameScripting::runSingleSimpleStringCommand - Command expected int, but no parameter "
                       "given.");
            break;
        }
        // A bad number is only logged, and the command still runs with what stringToInt gave. A
        // missing parameter leaves 0.
        intData = stringToInt(parameter);
        if (getStringToIntError())
            log->error("GameScripting::runSingleSimpleStringCommand - Command expected int, but given "
                       "parameter is not "
                       "a valid int value.");
        break;
    case ScriptDataType::Float:
    {
        if (!parameter)
        {
            log->error("GameScripting::runSingleSimpleStringCommand - Command expected float, but no "
                       "parameter given.");
            break;
        }
        if (!std::isdigit(static_cast<unsigned char>(parameter[0])) && parameter[0] != '-')
            log->error(
                "GameScripting::runSingleSimpleStringCommand - Command expected float, but given parameter "
                "is not a valid float value.");
        // The command takes its float as the bit pattern in an int: "1.5" becomes 0x3FC00000, not
        // 1. The check above only logs, so "abc" still goes on as 0.0.
        intData = std::bit_cast<int>(std::strtof(parameter, nullptr));
        break;
    }
    default:
        log->error("GameScripting::runSingleSimpleStringCommand - Unsupported command parameter type.");
        return false;
    }
    // The text is passed along even when a number was read from it. True afterwards means that the
    // command was found and handed on, not that it succeeded.
    runSingleCommand(command, intData, parameter, value, secondary);
    return true;
}

// [SECTION] Script runner

bool GameScripting::runScript(const char *scriptName, const char *subName)
{
    // False stands both for a last value of 0 and for a script that could not be started.
    return runOtherScript(scriptName, subName, nullptr, Vector3(0.0f, 0.0f, 0.0f)) != 0;
}

} // namespace game
