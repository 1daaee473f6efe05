// The command compiler: one source statement into the compiled arrays, with
// loops, cases, typed subs and calls, includes and variable references.
#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "script/Script.h"
#include "script/ScriptLoadState.h"
#include "script/ScriptManager.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace ScriptKeyword;

constexpr int maxArraySize = 1 << 24;
// All globals of the scripts together: 64 MB holds any mission's tables,
// and a script text of a few lines cannot ask for gigabytes.
constexpr size_t globalVariableBudget = size_t(64) << 20;
constexpr size_t maxReferenceLength = 256;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view skipBlanks(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// Whole text converted, or false.
bool toInt(std::string_view text, int &value)
{
    std::string copy(text);
    value = stringToInt(copy.c_str());
    return !getStringToIntError();
}
} // namespace

ScriptLoadState &scriptLoadState()
{
    static ScriptLoadState state;
    return state;
}

bool parseCommaList(const char *text, std::vector<std::string> &pieces)
{
    bool ok = true;
    for (const std::string &piece : splitString(text ? text : "", ","))
    {
        std::string trimmed = trimString(piece);
        if (trimmed.empty())
            ok = false;
        else
            pieces.push_back(trimmed);
    }
    return ok;
}

// [SECTION] slots and reports

void Script::growArrays()
{
    Logger::getInstance()->debug("Script::addCommand - Script size greater than allocated, reallocating.");
    allocated *= 2;
    commandIds.reserve(allocated);
    intData.reserve(allocated);
    stringData.reserve(allocated);
    references.reserve(allocated);
}

void Script::holdMore(int count)
{
    // In steps that double, within the room there is.
    size_t entries =
        std::max(static_cast<size_t>(count), std::min(commandIds.capacity(), 2 * commandIds.size()));
    commandIds.resize(entries);
    intData.resize(entries);
    stringData.resize(entries);
    references.resize(entries);
}

void Script::setString(int position, const char *text)
{
    if (!text)
    {
        stringData[position].reset();
        return;
    }
    const size_t length = std::strlen(text) + 1;
    if (length > textBlockSize - textBlockUsed)
    {
        // Blocks double from 1 KB to 64 KB: small scripts stay small.
        const size_t next = std::clamp<size_t>(2 * textBlockSize, 1 << 10, 64 << 10);
        textBlockSize = std::max(length, next);
        textBlocks.push_back(std::make_unique_for_overwrite<char[]>(textBlockSize));
        textBlockUsed = 0;
    }
    char *at = textBlocks.back().get() + textBlockUsed;
    std::memcpy(at, text, length);
    textBlockUsed += length;
    stringData[position].point(at);
}

void Script::store(int position, int id, const char *data)
{
    hold(position + 2);
    commandIds[position] = id;
    dispatchCodesSize = -1;
    intData[position] = 0;
    setString(position, data);
    references[position].reset();
}

void Script::clearSlot(int position)
{
    store(position, 0, nullptr);
}

bool Script::missingData(const char *data, const char *text)
{
    if (data)
        return false;
    compileError(text);
    keep();
    return true;
}

void Script::compileReport(const char *text, bool isError) const
{
    ScriptManager::report(text, isError);
    if (reportWord)
        Logger::getInstance()->debug(reportWord);
    if (reportData)
        Logger::getInstance()->debug(reportData);
}

// [SECTION] statements

bool Script::addCommand(const char *word, const char *data)
{
    return word != nullptr && addCommand(word, data, findInternalKeyword(word));
}

bool Script::addCommand(const char *word, const char *data, int keywordId)
{
    if (!word)
        return false;
    int slot = -1;
    int id = keywordId;
    if (id < 0 && externals)
    {
        slot = externals->find(word);
        if (slot >= 0)
            id = slot + scriptExternalIdOffset;
    }
    if (id < 0)
        return false;

    const char *savedWord = reportWord;
    const char *savedData = reportData;
    reportWord = word;
    reportData = data;
    if (size >= maxSize)
    {
        if (!sizeLimitReported)
            compileError("Script::addCommand - Script size over maximum limit.");
        sizeLimitReported = true;
    }
    else
    {
        if (size >= allocated)
            growArrays();
        store(size, id, data);
        if (slot >= 0)
            compileGameCommand(slot, data);
        else
            compileKeyword(id, word, data);
    }
    reportWord = savedWord;
    reportData = savedData;
    return true;
}

void Script::compileKeyword(int id, const char *word, const char *data)
{
    switch (id)
    {
    case Label:
    case Goto:
        compileLabelOrGoto(id, data);
        break;
    case Loop:
    case EndLoop:
    case BreakLoop:
    case RestartLoop:
        compileLoopKeyword(id);
        break;
    case Case:
    case UpToCase:
        compileCase(id, data);
        break;
    case Cases:
        compileCases(data);
        break;
    case Local:
    case SharedLocal:
        compileLocal(id, data);
        break;
    case Global:
    case PermanentGlobal:
        compileGlobal(id, data);
        break;
    case SetVariable:
    case GetVariable:
    case AddVariableToValue:
    case DecreaseVariableFromValue:
    case AddValueToVariable:
    case DecreaseValueFromVariable:
    case VariableEqualsValue:
        compileVariableCommand(id, data);
        break;
    case SetArrayVariableValues:
        compileSetArrayVariableValues(data);
        break;
    case Sub:
    case Interface:
        compileSub(id, data);
        break;
    case Call:
    case CallIfExists:
        compileCall(word, data);
        break;
    case ParamGetVariable:
        compileParamGetVariable(data);
        break;
    case ExternInclude:
        compileExternInclude(data);
        break;
    case SubExists:
        if (!data)
            compileError("Script::addCommand - subExists parameter sub name missing.");
        keep();
        break;
    case PushCallStackInt:
    case PopCallStackInt:
        if (data)
            compileError("Script::addCommand - _pushCallStack_int/_popCallStack_int, no parameter expected.");
        keep();
        break;
    case PushCallStackMarker:
    case PopCallStackMarker:
        if (!data)
            compileError("Script::addCommand - _pushCallStack_marker/_popCallStack_marker expected integer "
                         "parameter.");
        else
            intData[size] = stringToInt(data);
        keep();
        break;
    default:
        keep();
        break;
    }
}

void Script::registerLabel(int position)
{
    const char *text = stringData[position].get();
    if (!labelTable.try_emplace(text, position).second)
        compileError("Script::addCommand - Label already defined within script.");
}

void Script::compileLabelOrGoto(int id, const char *data)
{
    if (missingData(data, id == Label ? "Script::addCommand - Label name missing."
                                      : "Script::addCommand - Goto label name missing."))
        return;
    std::string_view text(data);
    if (startsWith(text, "ADD!"))
    {
        setString(size, data + 4);
    }
    else if (startsWith(text, "_loop_") || startsWith(text, "_endloop_"))
    {
        // Loop labels are generated; copied code gets fresh ones.
        clearSlot(size);
        return;
    }
    if (id == Label)
        registerLabel(size);
    keep();
}

void Script::compileLoopKeyword(int id)
{
    // The generated labels and jumps: "ADD!_loop_<position>" and
    // "ADD!_endloop_<position>".
    char text[32];
    auto labelText = [&text](std::string_view prefix, int position)
    {
        prefix.copy(text, prefix.size());
        char *end = std::to_chars(text + prefix.size(), text + sizeof(text) - 1, position).ptr;
        *end = '\0';
        return text;
    };
    int position = size;
    if (id == Loop)
    {
        keep();
        loopStack.push_back(position);
        addCommand("label", labelText("ADD!_loop_", position), Label);
        return;
    }
    if (loopStack.empty())
    {
        compileError(id == EndLoop     ? "Script::addCommand - Missing loop before endLoop."
                     : id == BreakLoop ? "Script::addCommand - Missing loop before breakLoop."
                                       : "Script::addCommand - Missing loop before restartLoop.");
        keep();
        return;
    }
    int top = loopStack.back();
    keep();
    if (id == EndLoop)
    {
        loopStack.pop_back();
        addCommand("goto", labelText("ADD!_loop_", top), Goto);
        addCommand("label", labelText("ADD!_endloop_", top), Label);
    }
    else if (id == BreakLoop)
    {
        addCommand("goto", labelText("ADD!_endloop_", top), Goto);
    }
    else
    {
        addCommand("goto", labelText("ADD!_loop_", top), Goto);
    }
}

void Script::compileCase(int id, const char *data)
{
    if (missingData(data, id == Case ? "Script::addCommand - Case number missing."
                                     : "Script::addCommand - Up To Case number missing."))
        return;
    intData[size] = stringToInt(data);
    if (getStringToIntError())
        compileError("Script::addCommand - Number expected.");
    keep();
}

void Script::compileCases(const char *data)
{
    if (missingData(data, "Script::addCommand - Cases number range missing."))
        return;
    std::string_view text(data);
    size_t to = text.find("to");
    int lowerValue = 0;
    int upperValue = 0;
    std::string lower;
    std::string upper;
    bool ok = text.size() < 64 && to != std::string_view::npos;
    if (ok)
    {
        std::string_view before = text.substr(0, to);
        while (!before.empty() && isBlank(before.back()))
            before.remove_suffix(1);
        lower = std::string(before);
        upper = trimString(std::string(text.substr(to + 2)));
        ok = toInt(lower, lowerValue) && toInt(upper, upperValue);
    }
    if (!ok)
    {
        // Kept: running into it ends the process.
        compileError("Script::addCommand - Number range expected.");
        keep();
        return;
    }
    if (upperValue < lowerValue)
    {
        compileWarning("Script::addCommand - Number range should be from lower to upper value.");
        std::swap(lower, upper);
    }
    addCommand("case", lower.c_str());
    addCommand("_upToCase", upper.c_str());
}

// [SECTION] variables

void Script::compileLocal(int id, const char *data)
{
    bool isLocal = id == Local;
    if (missingData(data, isLocal ? "Script::addCommand - local variable name missing."
                                  : "Script::addCommand - sharedLocal variable name missing."))
        return;
    if (!startsWith(data, "int,"))
    {
        compileError(isLocal
                         ? "Script::addCommand - local variable type bad (only int type supported)."
                         : "Script::addCommand - sharedLocal variable type bad (only int type supported).");
        keep();
        return;
    }
    int hash = nameHash(skipBlanks(std::string_view(data).substr(4)));
    if (findGlobalVariable(hash))
        compileWarning(
            isLocal ? "Script::addCommand - local variable shadows global variable with same name."
                    : "Script::addCommand - sharedLocal variable shadows global variable with same name.");
    if (isLocal)
    {
        if (getSharedLocalPosition(hash) != -1)
            compileWarning(
                "Script::addCommand - local variable shadows sharedLocal variable with same name.");
        if (findLocal(size, hash) != 0)
            compileError("Script::addCommand - duplicate local variable name.");
        intData[size] = hash;
    }
    else
    {
        if (findLocal(size, hash) != 0)
            compileWarning(
                "Script::addCommand - local variable shadows sharedLocal variable with same name.");
        sharedLocalTable.emplace(hash, size); // an earlier declaration stays in use
    }
    keep();
}

void Script::compileGlobal(int id, const char *data)
{
    if (missingData(data, "Script::addCommand - global or permanent global variable name missing."))
        return;
    std::string_view text(data);
    int type = ScriptVariableType::None;
    int arraySize = 0;
    std::string_view rest;
    static constexpr std::pair<std::string_view, int> plainTypes[] = {
        {"int,", ScriptVariableType::Int},
        {"string,", ScriptVariableType::String},
        {"float,", ScriptVariableType::Float},
        {"position,", ScriptVariableType::Position}};
    for (const auto &[prefix, plainType] : plainTypes)
        if (startsWith(text, prefix))
        {
            type = plainType;
            rest = text.substr(prefix.size());
        }
    if (type == ScriptVariableType::None && startsWith(text, "int["))
    {
        size_t close = text.find(']');
        if (close != std::string_view::npos && close + 1 < text.size() && text[close + 1] == ',')
        {
            std::string_view count = text.substr(4, close - 4);
            if (!count.empty() && count.back() == ' ')
                count.remove_suffix(1);
            if (toInt(count, arraySize))
            {
                if (arraySize < 1)
                    compileError("Script::addCommand - array variable size must be a positive integer");
                else if (arraySize > maxArraySize)
                    compileError("Script::addCommand - array variable size too large.");
                else if (!findGlobalVariable(nameHash(skipBlanks(text.substr(close + 2)))) &&
                         globalVariableBytes() + size_t(arraySize) * sizeof(int) > globalVariableBudget)
                    compileError("Script::addCommand - array variable over the script variables' memory budget "
                                 "of 64 MB.");
                else
                    type = ScriptVariableType::IntArray;
            }
            rest = text.substr(close + 2);
        }
    }
    if (type == ScriptVariableType::None)
    {
        compileError("Script::addCommand - global or permanent global variable type bad.");
        keep();
        return;
    }
    std::string varName(skipBlanks(rest));
    int hash = nameHash(varName);
    bool permanent = id == PermanentGlobal;
    if (ScriptVariable *existing = findGlobalVariable(hash))
    {
        if (existing->permanent != permanent)
            compileError(
                "Script::addCommand - global or permanent global variable already declared with different "
                "persistance.");
        if (existing->type != type)
            compileError(
                "Script::addCommand - global or permanent global variable already declared with different "
                "type.");
        if (existing->name != varName)
            compileError("Script::addCommand - global variable hash failure.");
    }
    else
    {
        auto variable = std::make_unique<ScriptVariable>();
        variable->name = varName;
        variable->type = type;
        variable->permanent = permanent;
        if (type == ScriptVariableType::IntArray)
        {
            variable->arrayData.assign(arraySize, 0);
            variable->arraySize = arraySize;
        }
        addGlobalVariable(hash, std::move(variable));
    }
    keep();
}

void Script::compileVariableCommand(int id, const char *data)
{
    const char *missing = "Script::addCommand - Variable add/decrease command parameter missing.";
    const char *undefined =
        "Script::addCommand - Variable add/decrease command, no variable defined with given name.";
    if (id == SetVariable)
    {
        missing = "Script::addCommand - setVariable parameter missing.";
        undefined = "Script::addCommand - setVariable, no variable defined with given name.";
    }
    else if (id == GetVariable)
    {
        missing = "Script::addCommand - getVariable parameter missing.";
        undefined = "Script::addCommand - getVariable, no variable defined with given name.";
    }
    if (missingData(data, missing))
        return;
    std::string_view text(data);
    std::string_view varName = (text.size() >= maxReferenceLength) ? text : text.substr(0, text.find('['));
    int hash = nameHash(varName);
    if (int k = findLocal(size, hash); k != 0)
    {
        intData[size] = k | scriptLocalVariableBit;
    }
    else if (int shared = getSharedLocalPosition(hash); shared != -1)
    {
        intData[size] = shared;
    }
    else if (!findGlobalVariable(hash))
    {
        compileError(undefined);
    }
    keep();
}

void Script::compileSetArrayVariableValues(const char *data)
{
    if (missingData(data, "Script::addCommand - setArrayVariableValues parameter missing."))
        return;
    std::string_view text(data);
    int hash = nameHash(text.substr(0, text.find_first_of("[,")));
    if (int shared = getSharedLocalPosition(hash); shared != -1)
    {
        intData[size] = shared;
        compileError("Script::addCommand - setArrayVariableValues not supported for shared local variables.");
    }
    else if (ScriptVariable *variable = findGlobalVariable(hash); !variable)
    {
        compileError("Script::addCommand - setArrayVariableValues, no variable defined with given name.");
    }
    else if (variable->type != ScriptVariableType::IntArray)
    {
        compileError("Script::addCommand - setArrayVariableValues, given variable is not of array type.");
    }
    keep();
}
