// The command compiler's subs, calls with parameters, includes of other subs'
// code, and game commands.
#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "script/Script.h"
#include "script/ScriptLoadState.h"
#include "script/ScriptManager.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using namespace ScriptKeyword;

constexpr int maxIncludeDepth = 16;
constexpr size_t maxIncludeLength = 256;
constexpr const char *enterPrefix = "_call_enter_";
constexpr const char *leavePrefix = "_call_leave_";
constexpr const char *paramPrefix = "$_param_";
constexpr const char *usedArgument = "_param_used";

std::string trimmed(std::string_view text)
{
    return trimString(std::string(text));
}

struct SubDeclaration
{
    bool extended = false;
    bool returnsInt = true;
    std::string name;
    std::vector<std::string> parameters;
    std::vector<const char *> errors;
};

// type,name(int a, int b, ...) or a plain name. "()" right after '(' opens no
// parameter list and stays part of the name.
SubDeclaration parseSubDeclaration(std::string_view text)
{
    SubDeclaration d;
    const auto npos = std::string_view::npos;
    size_t open = text.find('(');
    bool hasList = open != npos && !(open + 1 < text.size() && text[open + 1] == ')');
    size_t comma = text.find(',');
    bool typeComma = comma != npos && (!hasList || comma < open);
    d.extended = typeComma || hasList;
    if (!d.extended)
    {
        d.name = std::string(text);
        if (text.find(')') != npos && open == npos)
            d.errors.push_back(
                "Script::addCommand - Sub parameter format bad (starting parenthesis missing before "
                "ending parenthesis).");
        return d;
    }

    std::string_view rest = text;
    if (typeComma)
    {
        std::string type = trimmed(text.substr(0, comma));
        rest = text.substr(comma + 1);
        if (type.empty())
            d.errors.push_back("Script::addCommand - Sub parameter format bad (return datatype missing).");
        else if (type == "void")
            d.returnsInt = false;
        else if (type != "int")
        {
            d.errors.push_back(
                "Script::addCommand - Unsupported sub return value type (only void or int supported).");
            d.returnsInt = false;
        }
    }
    size_t listOpen = hasList ? rest.find('(') : npos;
    size_t nameEnd = hasList ? listOpen : rest.size();
    if (rest.substr(0, nameEnd).find(',') != npos)
        d.errors.push_back(
            "Script::addCommand - Sub parameter format bad (expected type,subname(parameters...).");
    size_t firstClose = rest.find(')');
    if (firstClose != npos && (listOpen == npos || firstClose < listOpen) &&
        !(firstClose > 0 && rest[firstClose - 1] == '('))
        d.errors.push_back("Script::addCommand - Sub parameter format bad (starting parenthesis missing "
                           "before ending parenthesis).");
    d.name = trimmed(rest.substr(0, nameEnd));
    if (!hasList)
        return d;

    if (rest.find('(', listOpen + 1) != npos)
        d.errors.push_back("Script::addCommand - Sub parameter format bad (multiple starting parenthesis).");
    size_t close = rest.find(')', listOpen);
    std::string_view list;
    if (close == npos)
    {
        d.errors.push_back("Script::addCommand - Sub parameter format bad (missing ending parenthesis).");
        list = rest.substr(listOpen + 1);
    }
    else
    {
        if (rest.find(')', close + 1) != npos)
            d.errors.push_back(
                "Script::addCommand - Sub parameter format bad (multiple ending parenthesis).");
        list = rest.substr(listOpen + 1, close - listOpen - 1);
    }
    for (size_t start = 0; start <= list.size();)
    {
        size_t end = list.find(',', start);
        if (end == npos)
            end = list.size();
        std::string parameter = trimmed(list.substr(start, end - start));
        size_t split = parameter.find_first_of(" \t");
        std::string type = parameter.substr(0, split);
        std::string paramName =
            (split == std::string::npos) ? std::string() : trimmed(parameter.substr(split));
        if (type.empty() || paramName.empty())
        {
            d.errors.push_back("Script::addCommand - Sub parameter list missing type definition or name.");
        }
        else
        {
            if (type != "int")
                d.errors.push_back(
                    "Script::addCommand - Sub parameter type unsupported (only int type supported).");
            d.parameters.push_back(paramName);
        }
        start = end + 1;
    }
    return d;
}
} // namespace

// [SECTION] subs

// The enter and leave subs of a typed sub: their names are taken as they are,
// whatever characters the sub's own name holds.
void Script::declareGeneratedSub(const std::string &subName)
{
    if (size >= maxSize)
        return;
    if (size >= allocated)
        growArrays();
    store(size, Sub, subName.c_str());
    if (subTable.emplace(nameHash(subName), size).second)
        subOrder.emplace_back(subName, size);
    else
        compileError("Script::addCommand - Sub already defined within script.");
    scriptLoadState().lastDeclaredSub = subName;
    keep();
}

void Script::compileSub(int id, const char *data)
{
    if (missingData(data, "Script::addCommand - Sub name missing."))
        return;
    ScriptLoadState &state = scriptLoadState();
    std::string written(data);
    SubDeclaration d = parseSubDeclaration(written);
    for (const char *error : d.errors)
        compileError(error);
    int hash = nameHash(d.name);
    bool duplicate = subTable.count(hash) != 0;
    if (duplicate)
        compileError("Script::addCommand - Sub already defined within script.");

    if (d.extended && !duplicate)
    {
        std::string count = std::to_string(d.parameters.size());
        declareGeneratedSub(enterPrefix + d.name);
        addCommand("_pushCallStack_marker", count.c_str());
        if (!d.returnsInt)
            addCommand("_pushCallStack_int", nullptr);
        {
            ScopedFlag declaring(state.parameterDeclaration, true);
            for (size_t i = 0; i < d.parameters.size(); ++i)
            {
                addCommand("_paramGetVariable", (paramPrefix + std::to_string(i)).c_str());
                addCommand("_pushCallStack_int", nullptr);
            }
        }
        addCommand("endSub", nullptr);
        declareGeneratedSub(leavePrefix + d.name);
        if (!d.returnsInt)
            addCommand("_popCallStack_int", nullptr);
        addCommand("_popCallStack_marker", count.c_str());
        addCommand("endSub", nullptr);
    }

    store(size, Sub, written.c_str());
    if (!duplicate)
    {
        subTable.emplace(hash, size);
        subOrder.emplace_back(d.name, size);
    }
    state.lastDeclaredSub = d.name;
    keep();
    if (id == Interface)
        addCommand("noOperation", nullptr);
    for (auto it = d.parameters.rbegin(); it != d.parameters.rend(); ++it)
    {
        addCommand("local", ("int," + *it).c_str());
        addCommand("_popCallStack_int", nullptr);
        addCommand("setVariable", it->c_str());
    }
    if (id == Interface)
        addCommand("endSub", nullptr);
}

// [SECTION] calls

void Script::compileCall(const char *word, const char *data)
{
    if (missingData(data, "Script::addCommand - Call sub name missing."))
        return;
    ScriptLoadState &state = scriptLoadState();
    if (state.innerCall)
    {
        keep();
        return;
    }
    std::string_view text(data);
    size_t open = text.find('(');
    std::string_view subView = (open == std::string_view::npos) ? text : text.substr(0, open);
    bool hasArguments = open != std::string_view::npos && open + 1 < text.size() && text[open + 1] != ')';
    // A plain call (the most of them) is kept as it is, without a copy.
    const std::string_view prefix(enterPrefix);
    char enterName[128];
    bool extended;
    if (prefix.size() + subView.size() <= sizeof(enterName))
    {
        prefix.copy(enterName, prefix.size());
        subView.copy(enterName + prefix.size(), subView.size());
        extended = hasSub(std::string_view(enterName, prefix.size() + subView.size()));
    }
    else
        extended = hasSub(std::string(prefix).append(subView));
    if (!hasArguments && !extended)
    {
        keep();
        return;
    }
    std::string subName(subView);
    std::string arguments;
    if (hasArguments)
    {
        size_t close = text.find(')', open + 1);
        arguments = std::string(
            text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    }

    bool plainCallOnly = false;
    if (!hasSub(subName))
    {
        compileError("Script::addCommand - Subs with parameters must be declared before calling.");
        plainCallOnly = true;
    }
    else if (!extended)
    {
        compileError("Script::addCommand - Sub does not take in any parameters (but call has parameters).");
        plainCallOnly = true;
    }
    std::string callWord(word);
    if (!plainCallOnly)
    {
        std::vector<std::string> argumentList;
        if (!parseCommaList(arguments.c_str(), argumentList))
            compileError("Script::addCommand - Call parameter parse error.");
        state.callArguments = std::move(argumentList);
        {
            ScopedFlag noFrame(state.noFrame, true);
            addCommand("externInclude", (name + ":" + enterPrefix + subName).c_str());
        }
        for (const std::string &argument : state.callArguments)
            if (argument != usedArgument)
            {
                compileError("Script::addCommand - Too many call parameters.");
                break;
            }
        state.callArguments.clear();
    }
    {
        ScopedFlag inner(state.innerCall, true);
        addCommand(callWord.c_str(), subName.c_str());
    }
    if (!plainCallOnly && hasSub(leavePrefix + subName))
    {
        ScopedFlag noFrame(state.noFrame, true);
        addCommand("externInclude", (name + ":" + leavePrefix + subName).c_str());
    }
}

void Script::compileParamGetVariable(const char *data)
{
    ScriptLoadState &state = scriptLoadState();
    if (state.parameterDeclaration)
    {
        keep();
        return;
    }
    std::string_view text = data ? data : "";
    std::string_view number = text.substr(std::min(text.size(), std::strlen(paramPrefix)));
    bool valid = text.substr(0, std::strlen(paramPrefix)) == paramPrefix && !number.empty() &&
                 number.size() <= 9 && number.find_first_not_of("0123456789") == std::string_view::npos;
    if (!valid)
    {
        compileError("Script::addCommand - _paramGetVariable parameter invalid (internal error).");
        keep();
        return;
    }
    size_t index = std::stoul(std::string(number));
    if (index >= state.callArguments.size())
    {
        compileError("Script::addCommand - More parameters expected.");
        keep();
        return;
    }
    std::string argument = state.callArguments[index];
    state.callArguments[index] = usedArgument;
    addCommand("getVariable", argument.c_str());
}

// [SECTION] includes

void Script::compileExternInclude(const char *data)
{
    if (missingData(data, "Script::addCommand - externInclude parameter missing."))
        return;
    std::string_view text(data);
    if (text.size() >= maxIncludeLength)
    {
        compileError("Script::addCommand - externCall parameter too long.");
        keep();
        return;
    }
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
    {
        compileError("Script::addCommand - externCall parameter format bad.");
        keep();
        return;
    }
    std::string_view sourceName = text.substr(0, colon);
    while (!sourceName.empty() && sourceName.back() == ' ')
        sourceName.remove_suffix(1);
    std::string subName(text.substr(colon + 1));

    ScriptLoadState &state = scriptLoadState();
    const Script *source = (sourceName == name) ? this : ScriptManager::getInstance()->getScript(sourceName);
    if (source == this && subName == state.lastDeclaredSub)
    {
        Logger::getInstance()->error("Script::addCommand - externInclude attempting to include itself (not "
                                     "allowed as it would result in infinite recursion).");
        keep();
        return;
    }
    if (!source)
    {
        compileError("Script::addCommand - externInclude failed, given script not loaded.");
        keep();
        return;
    }
    int subPosition = source->getSubPosition(subName);
    if (subPosition == -1)
    {
        compileError("Script::addCommand - externInclude failed, given script has no given sub.");
        keep();
        return;
    }
    // Copied code is compiled again, so a sub that includes itself through
    // other subs would copy without end.
    for (const auto &[script, position] : state.includeChain)
        if (script == source && position == subPosition)
        {
            compileError(
                "Script::addCommand - externInclude attempting to include itself (not allowed as it would "
                "result in infinite recursion).");
            keep();
            return;
        }
    if (static_cast<int>(state.includeChain.size()) >= maxIncludeDepth)
    {
        compileError("Script::addCommand - externInclude nesting too deep.");
        keep();
        return;
    }

    int first = subPosition + 1;
    int sourceSize = source->size;
    int firstId = first < sourceSize ? source->commandIds[first] : EndSub;
    if (firstId == NoOperation && first + 1 < sourceSize && source->commandIds[first + 1] == EndSub)
        compileWarning(
            "Script::addCommand - externInclude, given sub is an interface and should not be included.");
    clearSlot(size);
    if (firstId == EndSub || firstId == Return)
        return;
    int end = first;
    while (end < sourceSize && source->commandIds[end] != EndSub)
        ++end;

    bool framed = !state.noFrame;
    ScopedFlag noFrame(state.noFrame, false);
    ScopedFlag blockParser(state.blockParser, false);
    state.includeChain.emplace_back(source, subPosition);
    if (framed)
        addCommand("_externCallPush", nullptr);
    copySubBody(*source, first, end);
    if (framed)
        addCommand("_externCallPop", nullptr);
    state.includeChain.pop_back();
}

void Script::copySubBody(const Script &source, int first, int end)
{
    for (int p = first; p < end; ++p)
    {
        int id = source.commandIds[p];
        // Copies: the source may be this script, whose arrays grow meanwhile.
        std::string word;
        std::string datum;
        bool hasDatum = false;
        if (id >= 0 && id < Count)
        {
            word = (id == Return)           ? "_externCallReturn"
                   : (id == ReturnMultiple) ? "_externCallReturnMultiple"
                                            : names[id];
            if (const char *text = source.stringData[p].get())
            {
                datum = text;
                hasDatum = true;
            }
        }
        else
        {
            int slot = id - scriptExternalIdOffset;
            if (!source.externals || slot < 0 || slot >= source.externals->count())
                continue;
            word = source.externals->names[slot];
            int type = source.externals->types[slot];
            if (type == ScriptDataType::Int)
            {
                datum = std::to_string(source.intData[p]);
                hasDatum = true;
            }
            else if (type == ScriptDataType::Float)
            {
                float value;
                std::memcpy(&value, &source.intData[p], sizeof(value));
                char buffer[64];
                std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
                datum = buffer;
                hasDatum = true;
            }
            else if (const char *text = source.stringData[p].get())
            {
                datum = text;
                hasDatum = true;
            }
        }
        // A copied call already has its enter and leave code around it.
        ScopedFlag plainCall(scriptLoadState().innerCall, id == Call || id == CallIfExists);
        if (!addCommand(word.c_str(), hasDatum ? datum.c_str() : nullptr))
            compileError("Script::addCommand - externInclude, included command unknown here.");
    }
}

// [SECTION] game commands

void Script::compileGameCommand(int slot, const char *data)
{
    if (const ScriptTextLimits *limits = scriptLoadState().limits;
        limits != nullptr && limits->allowCommand != nullptr &&
        !limits->allowCommand(externals->names[slot], data))
        compileError(
            ("Script::addCommand - Command not allowed in this file: " + externals->names[slot]).c_str());
    int type = externals->types[slot];
    switch (type)
    {
    case ScriptDataType::None:
        if (data && *data)
            compileWarning("Script::addCommand - Parameter data ignored as no data expected.");
        setString(size, nullptr);
        break;
    case ScriptDataType::Int:
        if (data)
            intData[size] = stringToInt(data);
        if (!data || getStringToIntError())
            compileError("Script::addCommand - Number expected.");
        setString(size, nullptr);
        break;
    case ScriptDataType::Float:
        if (data)
        {
            if (!(std::isdigit(static_cast<unsigned char>(data[0])) || data[0] == '-'))
                compileWarning("Script::addCommand - Float expected.");
            float value = static_cast<float>(std::atof(data));
            std::memcpy(&intData[size], &value, sizeof(value));
        }
        setString(size, nullptr);
        break;
    case ScriptDataType::String:
        if (data && scriptLoadState().blockParser &&
            std::string_view(data).find_first_not_of("0123456789- ") == std::string_view::npos)
        {
            compileWarning(
                "Script::addCommand - String expected, but parameter seems like integer, possibly an error.");
            Logger::getInstance()->debug(
                "Either use doublequotes to avoid this message, or use float number notation "
                "(example: 1.0f) instead of integer number notation (example: 1).");
        }
        break;
    default:
        compileError("Script::addCommand - Unknown data type.");
        break;
    }
    keep();
}
