// Compiled scripts: construction, lookups, processes, listings and completion.
#include "script/Script.h"

#include "core/Logger.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

// Holds a compiled script's lookups and bookkeeping around its flat command arrays: name hashing,
// keyword and game command tables, process start, text listings and name completion. Ids below the
// keyword count index the keyword names; higher ones, less an offset, index the shared game
// command table. Starting a process resolves a sub name to a position, then attaches the process
// to the script's list with its instruction pointer there. Listings walk the same arrays by
// position and read each command's integer according to its id. setExternals has to come before
// game commands can be named or completed.
int nameHash(std::string_view text)
{
    // Unsigned, so that overflow wraps. For "abc" the steps add 97 + 13 * 97 = 1358, then (98 <<
    // 4) + 14 * 98 = 2940, then (99 << 8) + 15 * 99 = 26829, together 31127.
    uint32_t h = 0;
    uint32_t shift = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Sign-extends bytes from 0x80 up whether or not the platform's char is signed, so 0xE9
        // counts as 0xFFFFFFE9 and hashes agree everywhere.
        uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[i])));
        h += (c << shift) + static_cast<uint32_t>(i + 13) * c;
        shift += 4;
        // Keeps the shift within 0 to 23: it runs 0, 4, ... 20, then 24 becomes 1, so later
        // letters land on other bits.
        if (shift > 23)
            shift -= 23;
    }
    return static_cast<int>(h);
}

ScriptCommandTable::ScriptCommandTable(std::vector<std::string> commandNames, std::vector<int> commandTypes,
                                       std::vector<ScriptDirectCommand> directCommands,
                                       std::vector<ScriptValueOperation> valueOperations)
    : names(std::move(commandNames)), types(std::move(commandTypes)), direct(std::move(directCommands)),
      operations(std::move(valueOperations))
{
    // Pads or cuts both lists to one entry per name, so a slot checked against count() may index
    // them directly. The operations keep their own length, which valueOperation checks.
    types.resize(names.size(), ScriptDataType::None);
    direct.resize(names.size(), nullptr);
    lookup.reserve(names.size());
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        lookup.emplace(names[i], i); // the first of equal names wins
}

int ScriptCommandTable::find(std::string_view word) const
{
    auto it = lookup.find(word);
    return it == lookup.end() ? -1 : it->second;
}

namespace
{
// Every statement of every script asks for its keyword: a small open table
// over the 56 keywords, hashed without a pass over the word.
struct KeywordTable
{
    // A power of two, so that "& (slots - 1)" wraps an index. It must stay above the number of
    // keywords, since a search for an unknown word ends only at a free slot.
    static constexpr size_t slots = 256;
    int ids[slots];
    std::string_view words[slots];
    // The length and three letters tell the keywords well enough apart.
    static size_t hashOf(std::string_view word)
    {
        // The letters below are read at index 0 and size - 1, which an empty word does not have.
        if (word.empty())
            return 0;
        const auto at = [&word](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(word[i])); };
        const uint32_t mixed = (at(0) << 16 | at(word.size() / 2) << 8 | at(word.size() - 1)) * 0x9E3779B1u ^
                               static_cast<uint32_t>(word.size()) * 0x85EBCA77u;
        // The shift leaves the top eight bits, 0 to 255, which is exactly the range of 256 slots.
        return (mixed >> 24) & (slots - 1);
    }
    KeywordTable()
    {
        // Free slots are marked -1 because 0 is a valid keyword id.
        std::fill(std::begin(ids), std::end(ids), -1);
        for (int i = 0; i < ScriptKeyword::Count; ++i)
        {
            size_t at = hashOf(ScriptKeyword::names[i]);
            // Steps past slots taken by other keywords; find() must probe in the same order to
            // meet them again.
            while (ids[at] >= 0 && words[at] != ScriptKeyword::names[i])
                at = (at + 1) & (slots - 1);
            if (ids[at] < 0)
            {
                ids[at] = i; // the first of equal names wins
                words[at] = ScriptKeyword::names[i];
            }
        }
    }
    int find(std::string_view word) const
    {
        for (size_t at = hashOf(word);; at = (at + 1) & (slots - 1))
        {
            if (ids[at] < 0)
                return -1;
            // The full comparison decides, as different words may share a hash.
            if (word == words[at])
                return ids[at];
        }
    }
};
} // namespace

int Script::findInternalKeyword(std::string_view word)
{
    // Built once, on the first call.
    static const KeywordTable table;
    return table.find(word);
}

Script::Script()
{
    commandIds.reserve(allocated);
    intData.reserve(allocated);
    stringData.reserve(allocated);
    references.reserve(allocated);
    findGlobalVariable(0); // creates the global table on first use
    // Takes position 0, so the first real command is stored at 1 and a jump target of 0 can mean
    // "none".
    addCommand(ScriptKeyword::names[ScriptKeyword::Null], nullptr);
}

Script::~Script()
{
    detachProcesses();
}

void Script::setExternals(std::shared_ptr<const ScriptCommandTable> table, IScriptProcessor *commandProcessor)
{
    // The script shares ownership of the table, which therefore outlives a change of the manager's
    // table; the processor is only borrowed and must stay valid while it is set.
    externals = std::move(table);
    processor = commandProcessor;
}

int Script::getSubPosition(std::string_view subName) const
{
    // Only the hash is compared, so two sub names with equal hashes find the same entry; labels
    // are looked up by their full text.
    auto it = subTable.find(nameHash(subName));
    return it == subTable.end() ? -1 : it->second;
}

int Script::getLabelPosition(std::string_view labelName) const
{
    auto it = labelTable.find(labelName);
    return it == labelTable.end() ? -1 : it->second;
}

int Script::getSharedLocalPosition(int hash) const
{
    auto it = sharedLocalTable.find(hash);
    return it == sharedLocalTable.end() ? -1 : it->second;
}

ScriptProcess *Script::createNewProcess(std::string_view startSub)
{
    auto *process = new ScriptProcess();
    int position = getSubPosition(startSub);
    if (position == -1)
    {
        Logger::getInstance()->error("Script::createNewProcess - Start sub was not found.");
        position = 0;
    }
    attachProcess(process, position);
    return process;
}

void Script::restartProcess(ScriptProcess *process, int position)
{
    // Has to run before attachProcess, which overwrites the script pointer and adds to the list
    // without looking for an earlier entry. A process with no script that has not finished skips
    // it.
    if (process->script || process->finished)
        process->reset();
    process->id = ScriptProcess::takeNextId();
    // A negative position, such as the -1 of a sub not found, starts at the null command instead.
    attachProcess(process, position < 0 ? 0 : position);
}

// Sets only the script, the position and the two values. Stacks and if-depth are not cleared here,
// so a used process must be reset first.
void Script::attachProcess(ScriptProcess *process, int position)
{
    process->script = this;
    processes.push_back(process);
    process->ip = position;
    process->lastValue.setUninitialized();
    process->secondaryValue.setUninitialized();
}

const char *Script::getCommandName(int id) const
{
    if (id >= 0 && id < ScriptKeyword::Count)
        return ScriptKeyword::names[id];
    // Negative for an id below the offset, hence the check from both sides.
    int slot = id - scriptExternalIdOffset;
    if (externals && slot >= 0 && slot < externals->count())
        return externals->names[slot].c_str();
    return "(invalid command id)";
}

// [SECTION] listing

namespace
{
bool opensLevel(int id)
{
    using namespace ScriptKeyword;
    return id == Sub || id == If || id == Select || id == Loop;
}

bool closesLevel(int id)
{
    using namespace ScriptKeyword;
    return id == EndSub || id == Endif || id == EndSelect || id == EndLoop;
}

// These are drawn level with the command that opened their block, while the level itself stays
// unchanged for the lines after them.
bool drawnOneLevelOut(int id)
{
    using namespace ScriptKeyword;
    return id == Then || id == Else || id == Case || id == Default || id == Cases || id == UpToCase;
}

// The format must take exactly one int; the piece is cut at 63 characters.
void appendFormat(std::string &out, const char *format, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), format, value);
    out += buffer;
}
} // namespace

std::string Script::getProcessInfo(const ScriptProcess *process, bool full) const
{
    constexpr size_t stopLength = 120000;
    constexpr size_t continuesLength = 130000;
    constexpr int maxLevels = 20;

    std::string out = "\r\nScript: " + name + "\r\n";
    if (full)
    {
        appendFormat(out, "Size: %d\r\n", size);
        appendFormat(out, "Allocated: %d\r\n", allocated);
        appendFormat(out, "Process IP: %d\r\n", process->ip);
        out += process->userStack.empty() ? "Process user stack: empty\r\n"
                                          : "Process user stack: not empty\r\n";
        out += process->ipStack.empty() ? "Process IP stack: empty\r\n" : "Process IP stack: not empty\r\n";
        appendFormat(out, "Process if-depth: %d\r\n", process->ifDepth);
    }
    appendFormat(out, "Process last value: %d\r\n", process->lastValue.getStoredValue());
    appendFormat(out, "Process secondary value: %d\r\n", process->secondaryValue.getStoredValue());

    // The short form runs from ten before the ip to nine after it, clipped to the script: ip 25
    // lists 15 to 34, ip 3 lists 0 to 12.
    int first = full ? 0 : std::max(0, process->ip - 10);
    int end = full ? size : std::min(size, process->ip + 10);
    int level = 0;
    for (int p = first; p < end; ++p)
    {
        int id = commandIds[p];
        // The short form may begin inside a block, so a closing command can appear whose opener
        // was not listed; the level must not drop below 0.
        if (closesLevel(id) && level > 0)
            --level;
        // Only the drawing is capped, at 40 blanks. The level goes on counting, so that closing
        // commands still match their openers.
        int drawn = std::min(level, maxLevels);
        if (drawnOneLevelOut(id) && drawn > 0)
            --drawn;

        char head[32];
        std::snprintf(head, sizeof(head), "[ %.5d ]%c ", p, p == process->ip ? '@' : ' ');
        out += head;
        out.append(static_cast<size_t>(drawn) * 2, ' ');
        out += getCommandName(id);
        out += ' ';
        // A text takes precedence over the id: the integer beside it is shown in brackets, and
        // only when it is not 0.
        const char *text = stringData[p].get();
        if (text)
        {
            out += text;
            if (intData[p] != 0)
                appendFormat(out, " (%d)", intData[p]);
        }
        else if (id == ScriptKeyword::EndSub)
        {
            out += "\r\n";
        }
        else if (id == ScriptKeyword::Then || id == ScriptKeyword::Else)
        {
            if (intData[p] != 0)
                appendFormat(out, " (skip addr %d)", intData[p]);
            else
                out += " (never skipped)";
        }
        else if (id >= scriptExternalIdOffset && externals &&
                 id - scriptExternalIdOffset < externals->count())
        {
            int type = externals->types[id - scriptExternalIdOffset];
            if (type == ScriptDataType::Int)
            {
                appendFormat(out, "%d", intData[p]);
            }
            else if (type == ScriptDataType::Float)
            {
                float value;
                // The array keeps the float's bits in an int; copying them avoids both a numeric
                // conversion and an aliasing violation. 1065353216 prints as 1.000000.
                std::memcpy(&value, &intData[p], sizeof(value));
                char buffer[64];
                std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
                out += buffer;
            }
        }
        out += "\r\n";
        if (opensLevel(id))
            ++level;
        // Checked after each whole line, so the listing may pass the limit by one line. When that
        // line is so long that it reaches the second limit, the marker is left out.
        if (out.size() > stopLength)
        {
            if (out.size() < continuesLength)
                out += "--continues--\r\n";
            return out;
        }
    }
    out += "\r\n";
    return out;
}

std::optional<std::string> Script::getDumpText(const ScriptProcess *process, bool full)
{
    // getProcessInfo reads the process without a check of its own, so null has to be caught here.
    if (process == nullptr || process->script == nullptr)
        return std::nullopt;
    return process->script->getProcessInfo(process, full);
}

void Script::reportProcessMessage(const ScriptProcess *process, const char *text, int level)
{
    Logger *log = Logger::getInstance();
    log->logAtLevel(level, text);
    if (level < 1 || level > 3)
        return;
    const Script *script = process ? process->script : nullptr;
    if (!script)
        return;
    // Building the listing is costly, so it is skipped when the log would not take debug lines.
    if (!log->accepts(4))
        return;
    if (!script->name.empty())
        log->debug(script->name);
    log->debug(script->getProcessInfo(process, false));
}

// [SECTION] completion

ScriptCompletion Script::completeCommandName(std::string_view prefix) const
{
    ScriptCompletion result;
    std::string firstText;
    // A starting value above the length of ordinary names; the first match lowers it to its own
    // length.
    result.commonLength = 999;

    auto consider = [&](std::string_view candidate, bool external, int type)
    {
        // The length test also keeps the letter loop below inside the candidate. Names beginning
        // with two underscores are never offered.
        if (candidate.size() < prefix.size() || candidate.substr(0, 2) == "__")
            return;
        // Case is ignored here; the casts matter because tolower is undefined for negative char
        // values.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(candidate[i])) !=
                std::tolower(static_cast<unsigned char>(prefix[i])))
                return;
        if (result.count == 0)
        {
            // A first match that takes data ends in a blank, ready for the value to be typed;
            // later matches are added without one.
            firstText = std::string(candidate) + ((external && type != ScriptDataType::None) ? " " : "");
            result.text = firstText;
        }
        else
        {
            result.text += '\n';
            result.text += candidate;
        }
        ++result.count;
        // The first match is measured against itself, blank included. Later ones are compared with
        // it case-sensitively: "SetHp" and "SetMana" share 3, "SetHp" and "setMana" share 0.
        std::string_view match = (result.count == 1) ? std::string_view(firstText) : candidate;
        int shared = 0;
        while (shared < static_cast<int>(match.size()) && shared < static_cast<int>(firstText.size()) &&
               match[shared] == firstText[shared])
            ++shared;
        result.commonLength = std::min(result.commonLength, shared);
    };

    // The order of the three sources decides which match comes first and so serves as the
    // yardstick. A name present in two of them is listed and counted twice.
    for (int i = 0; i < ScriptKeyword::Count; ++i)
        consider(ScriptKeyword::names[i], false, 0);
    if (externals)
        for (int i = 0; i < externals->count(); ++i)
            consider(externals->names[i], true, externals->types[i]);
    for (const ScriptMacro &macro : ScriptManager::getInstance()->getMacros())
        consider(macro.name, false, 0);

    if (result.count == 0)
        result.commonLength = 0;
    return result;
}
