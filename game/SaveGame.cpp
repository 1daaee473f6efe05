// The save text encoding, header check, names and the permanent variable lines.
#include "game/SaveGame.h"

#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "game/GameProfiles.h"
#include "game/SaveGameCommands.h"
#include "script/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace game
{

namespace
{
// A text that is exactly "$" would be read as the string register.
bool needsEncoding(unsigned char c)
{
    // '%' has to be in the set, or a text that already contains "%41" would come back as "A".
    // Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it is.
    return c < 0x20 || c == 0x7f || c == '"' || c == ';' || c == '%' || c == '$';
}

// Returns 0 to 15, or -1 for anything that is no hex digit. Lower case is accepted too, though
// encodeSaveText writes upper case.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::string encodeSaveText(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // The unsigned copy keeps both digit indexes within 0 to 15, even where char is signed.
        unsigned char byte = static_cast<unsigned char>(c);
        if (!needsEncoding(byte))
        {
            out += c;
            continue;
        }
        // The high half of the byte comes first: ';' is 0x3B, so 3 and 11 pick '3' and 'B' and the
        // text gets "%3B".
        out += '%';
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string decodeSaveText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Both digits must lie inside the text. "%41" has size 3, and 0 + 2 < 3 lets it through,
        // while the '%' ending "50%" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size())
        {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
                // Steps over the two digits, and the loop's own increment over the '%'. Decoded
                // characters are not looked at again, so "%2541" gives "%41" and not "A".
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool hasSaveGameHeader(std::string_view text)
{
    static const char *const lines[] = {"#!krs -nopp", "", "// <SAVEGAME>"};
    size_t position = 0;
    for (const char *line : lines)
    {
        // Each of the three lines needs its LF: a text that stops right after the last header line
        // is refused.
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            return false;
        std::string_view got = text.substr(position, end - position);
        if (!got.empty() && got.back() == '\r')
            got.remove_suffix(1);
        if (got != line)
            return false;
        position = end + 1;
    }
    return true;
}

bool isValidSaveName(const char *name)
{
    if (!GameProfiles::isValidProfileName(name))
        return false;
    // The profile name rule has already passed; this loop only narrows it. It stops before the
    // terminating zero, which strchr would otherwise find in any set.
    for (const char *c = name; *c != '\0'; ++c)
        if (std::strchr(" \t\"';%$", *c) != nullptr)
            return false;
    return true;
}

bool isSaveGameCommand(std::string_view command, const char *data)
{
    // Only data that is exactly "$" is refused, whatever the command; "$x" goes on to the tests
    // below.
    if (data != nullptr && std::strcmp(data, "$") == 0)
        return false;
    if (command == "setOptionValue")
    {
        static const std::string_view playerOptions[] = {"1st_player_enabled", "2nd_player_enabled",
                                                         "3rd_player_enabled", "4th_player_enabled"};
        // The null test must come first, because the comparison builds a string_view from data.
        return data != nullptr &&
               std::find(std::begin(playerOptions), std::end(playerOptions), data) != std::end(playerOptions);
    }
    static const std::string_view written[] = {
        "setValue",          "setStringValue",   "setNullString",       "setFloatValue",
        "setStringVariable", "setFloatVariable", "setProfile",          "setLoadMissionFile",
        "setMissionId",      "savegameVersion",  "savegameDescription", "savegameTime",
        "savegameType",      "savegameStats",
    };
    return std::find(std::begin(written), std::end(written), command) != std::end(written);
}

bool readGameWrittenFile(const std::string &path, std::string &text, int limit)
{
    std::vector<unsigned char> data;
    // A file that the packages do not deliver, for whatever reason, is tried again as a plain file
    // under the same limit.
    if (norquell::filesystem::FilePackageManager::getInstance().readFile(path, data, limit))
    {
        text.assign(data.begin(), data.end());
        return true;
    }
    // A pipe or device by a save's name is refused with a line naming it.
    return norquell::filesystem::readRegularFile(path, text, size_t(limit), "readGameWrittenFile") ==
           norquell::filesystem::ReadResult::ok;
}

SaveGameInfo &getSaveGameInfo()
{
    // One instance for the whole process, built on the first call. Each reset and each read of a
    // save overwrites what the previous one left.
    static SaveGameInfo info;
    return info;
}

void resetSaveGameInfo(const char *description)
{
    SaveGameInfo &info = getSaveGameInfo();
    // Assigning a fresh object brings back the defaults, such as the type "invalid", so nothing of
    // the save read before shows through. The description must not be null, since a std::string is
    // assigned from it.
    info = SaveGameInfo();
    info.description = description;
}

bool readSaveGameHead(const std::string &path, std::string &head)
{
    // A pipe by a save's name would hold the load menu's listing for good.
    FILE *file = norquell::filesystem::openRegularFile(path, "readSaveGameHead");
    if (file == nullptr)
        return false;
    head.assign(size_t(maxSaveGameInfoBytes), '\0');
    // The buffer starts at the full limit and shrinks to the bytes read. A shorter file is no
    // error, and an empty one gives an empty head.
    head.resize(fread(head.data(), 1, head.size(), file));
    // The error flag has to be read before fclose, after which the stream may no longer be used.
    const bool failed = ferror(file) != 0;
    fclose(file);
    return !failed;
}

namespace
{
// One statement of the information sub: false once it ends the sub.
bool readInfoStatement(std::string_view statement, bool &inside)
{
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!statement.empty() && blank(statement.front()))
        statement.remove_prefix(1);
    while (!statement.empty() && blank(statement.back()))
        statement.remove_suffix(1);
    // Empty statements and comments change nothing. The '#' test also passes over the first header
    // line.
    if (statement.empty() || statement[0] == '#' || statement.substr(0, 2) == "//")
        return true;
    size_t space = statement.find_first_of(" \t");
    std::string_view word = statement.substr(0, space);
    std::string_view data = space == std::string_view::npos ? std::string_view() : statement.substr(space + 1);
    while (!data.empty() && blank(data.front()))
        data.remove_prefix(1);
    if (!inside)
    {
        // Until the sub opens, everything else is skipped, the script line and other subs
        // included.
        inside = word == "sub" && data == "get_info";
        return true;
    }
    if (word == "endSub")
        return false;
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one.
    if (data.size() >= 2 && data.front() == '"' && data.back() == '"')
        data = data.substr(1, data.size() - 2);
    static const std::pair<const char *, SaveGameInfoField> fields[] = {
        {"savegameVersion", SaveGameInfoField::Version}, {"savegameDescription", SaveGameInfoField::Description},
        {"savegameTime", SaveGameInfoField::Time},       {"savegameType", SaveGameInfoField::Type},
        {"savegameStats", SaveGameInfoField::Stats},
    };
    // Words outside the table are dropped without a message. The copy into a std::string supplies
    // the terminating zero that a string_view lacks.
    for (const auto &[name, field] : fields)
        if (word == name)
            setSaveGameInfoText(field, std::string(data).c_str());
    return true;
}
} // namespace

bool readSaveGameInfoText(std::string_view text)
{
    // Statements end at a line end or at a ';' outside quotes, as the script
    // loader splits them.
    bool inside = false, quote = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '"')
            quote = !quote;
        if (!(c == '\n' || c == '\r' || (c == ';' && !quote)))
            continue;
        // A line end closes a statement even inside quotes, so a missing quote spoils only its own
        // line. With the flag left set, later ';' characters would no longer split.
        quote = false;
        // False from the helper means "endSub" was met, which is success here; the rest of the
        // text is not looked at.
        if (!readInfoStatement(text.substr(start, i - start), inside))
            return true;
        start = i + 1;
    }
    // A last statement without a line end still counts, so a text that stops right after "endSub"
    // succeeds.
    return start < text.size() && !readInfoStatement(text.substr(start), inside);
}

std::string buildSaveVariableLines()
{
    std::string lines;
    // The list is owned here and freed on return.
    std::unique_ptr<LinkedList> names(Script::getGlobalVariableList(true));
    LinkedListIterator it(names.get());
    while (it.hasNext())
    {
        const char *name = static_cast<const char *>(it.next());
        const ScriptVariable *variable = Script::findGlobalVariable(nameHash(name));
        if (variable == nullptr)
            continue;
        std::string n = name;
        // Each line declares the variable, loads the value and stores it. An int n holding 5
        // becomes "permanentGlobal int,n; setValue 5; setVariable n".
        switch (variable->type)
        {
        case ScriptVariableType::Int:
            lines += "permanentGlobal int," + n + "; setValue " + std::to_string(variable->intValue) +
                     "; setVariable " + n + "\n";
            break;
        case ScriptVariableType::String:
            // A string that was never set is kept apart from an empty one: it gets setNullString,
            // the empty one a pair of quotes.
            if (variable->stringValue)
                lines += "permanentGlobal string," + n + "; setStringValue \"" +
                         encodeSaveText(*variable->stringValue) + "\"; setStringVariable " + n + "\n";
            else
                lines += "permanentGlobal string," + n + "; setNullString; setStringVariable " + n + "\n";
            break;
        case ScriptVariableType::Float:
        {
            // "nan" or "inf" would not compile back, and the whole save would
            // be refused on loading.
            float number = variable->floatValue;
            if (!std::isfinite(number))
            {
                Logger::getInstance()->warning("Game::saveVariablesToMemory - Float variable " + n +
                                               " is not a finite number; saved as 0.");
                number = 0.0f;
            }
            // Room enough for the largest float, which takes 39 digits, a sign, the point and six
            // decimals. Smaller fractions are lost: 0.0000001 is saved as 0.000000.
            char value[64];
            std::snprintf(value, sizeof value, "%f", double(number));
            lines +=
                "permanentGlobal float," + n + "; setFloatValue " + value + "; setFloatVariable " + n + "\n";
            break;
        }
        case ScriptVariableType::IntArray:
        {
            // The smaller of the declared size and the stored values, so the loop cannot index
            // past the data. With size 4 and three values, an int[3] is written; with none, the
            // variable gets no line.
            int count = std::min<int>(variable->arraySize, int(variable->arrayData.size()));
            if (count < 1)
                break;
            lines +=
                "permanentGlobal int[" + std::to_string(count) + "]," + n + "; setArrayVariableValues " + n;
            for (int i = 0; i < count; ++i)
                lines += "," + std::to_string(variable->arrayData[size_t(i)]);
            lines += "\n";
            break;
        }
        default:
            break;
        }
    }
    return lines;
}

} // namespace game
