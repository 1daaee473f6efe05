// The save text encoding, header check, names and the permanent variable lines.
#include "game/SaveGame.h"

#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "game/GameProfiles.h"
#include "script/Script.h"

#include <algorithm>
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
    return c < 0x20 || c == 0x7f || c == '"' || c == ';' || c == '%' || c == '$';
}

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
        unsigned char byte = static_cast<unsigned char>(c);
        if (!needsEncoding(byte))
        {
            out += c;
            continue;
        }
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
        if (text[i] == '%' && i + 2 < text.size())
        {
            int high = hexValue(text[i + 1]);
            int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0)
            {
                out += static_cast<char>(high * 16 + low);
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
    for (const char *c = name; *c != '\0'; ++c)
        if (std::strchr(" \t\"';%$", *c) != nullptr)
            return false;
    return true;
}

bool readGameWrittenFile(const std::string &path, std::string &text, int limit)
{
    std::vector<unsigned char> data;
    if (norquell::filesystem::FilePackageManager::getInstance().readFile(path, data, limit))
    {
        text.assign(data.begin(), data.end());
        return true;
    }
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > std::uintmax_t(limit))
        return false;
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

SaveGameInfo &getSaveGameInfo()
{
    static SaveGameInfo info;
    return info;
}

void resetSaveGameInfo(const char *description)
{
    SaveGameInfo &info = getSaveGameInfo();
    info = SaveGameInfo();
    info.description = description;
}

std::string buildSaveVariableLines()
{
    std::string lines;
    std::unique_ptr<LinkedList> names(Script::getGlobalVariableList(true));
    LinkedListIterator it(names.get());
    while (it.hasNext())
    {
        const char *name = static_cast<const char *>(it.next());
        const ScriptVariable *variable = Script::findGlobalVariable(nameHash(name));
        if (variable == nullptr)
            continue;
        std::string n = name;
        switch (variable->type)
        {
        case ScriptVariableType::Int:
            lines += "permanentGlobal int," + n + "; setValue " + std::to_string(variable->intValue) +
                     "; setVariable " + n + "\n";
            break;
        case ScriptVariableType::String:
            if (variable->stringValue)
                lines += "permanentGlobal string," + n + "; setStringValue \"" +
                         encodeSaveText(*variable->stringValue) + "\"; setStringVariable " + n + "\n";
            else
                lines += "permanentGlobal string," + n + "; setNullString; setStringVariable " + n + "\n";
            break;
        case ScriptVariableType::Float:
        {
            char value[64];
            std::snprintf(value, sizeof value, "%f", double(variable->floatValue));
            lines +=
                "permanentGlobal float," + n + "; setFloatValue " + value + "; setFloatVariable " + n + "\n";
            break;
        }
        case ScriptVariableType::IntArray:
        {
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
