// The font definition reader.
#include "gui/FontDefinition.h"

namespace
{
// Text of blanks alone gives "", which the callers use to detect an empty line, key or group name.
std::string trim(const std::string &text)
{
    const char *blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

FontDefinition readFontDefinition(const std::vector<unsigned char> &data)
{
    std::vector<std::string> lines;
    std::string line;
    // The loop runs one step past the data so that a last line without a line feed is still
    // gathered.
    for (size_t i = 0; i <= data.size(); ++i)
    {
        if (i == data.size() || data[i] == '\n')
        {
            // Remarks are cut before trimming, so a line holding just a remark disappears, and a
            // value cannot contain "//".
            size_t remark = line.find("//");
            if (remark != std::string::npos)
                line.resize(remark);
            line = trim(line);
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        }
        else if (data[i] != '\r' && data[i] != 0)
            line.push_back(static_cast<char>(data[i]));
    }
    FontDefinition definition;
    // Depth 0 is the top level, depth 1 a group of it; deeper values are dropped.
    std::map<std::string, std::string> *current = &definition.values;
    int depth = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string &text = lines[i];
        // Empty lines were dropped above, so the next kept line has a first character to test.
        // This test precedes the others, so whatever stands before a brace line is taken as a
        // group name.
        bool header = i + 1 < lines.size() && lines[i + 1][0] == '{';
        if (header)
        {
            // Steps over the brace line; the rest of that line is ignored.
            ++i;
            ++depth;
            std::string name = text, base;
            size_t colon = text.find(':');
            if (colon != std::string::npos && !trim(text.substr(0, colon)).empty())
            {
                name = trim(text.substr(0, colon));
                base = trim(text.substr(colon + 1));
            }
            if (depth == 1)
            {
                std::map<std::string, std::string> group;
                // The base is copied before the group is stored, so "a : a" extends the earlier a,
                // while a plain second "a" replaces it. An unknown base gives an empty group.
                auto inherited = definition.groups.find(base);
                if (!base.empty() && inherited != definition.groups.end())
                    group = inherited->second;
                definition.groups[name] = group;
                current = &definition.groups[name];
            }
            else
                current = nullptr;
            continue;
        }
        if (text[0] == '}')
        {
            // A closing brace with no open group ends the reading.
            if (depth == 0)
                break;
            --depth;
            current = depth == 0 ? &definition.values : nullptr;
            continue;
        }
        if (text == "{")
            continue;
        // The first "=" splits the line, so a value may hold more of them. A repeated key replaces
        // the earlier or inherited value.
        size_t equals = text.find('=');
        if (current == nullptr || equals == std::string::npos || text[0] == '<')
            continue;
        std::string key = trim(text.substr(0, equals));
        if (!key.empty())
            (*current)[key] = trim(text.substr(equals + 1));
    }
    return definition;
}
