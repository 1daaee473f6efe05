/*
 * Takes lines from the parser until it runs dry and sorts each one: a key with a value goes to the
 * callback with the current record number, while a bare line must be the group word or a brace.
 * Two locals carry the state between lines, the record number and whether a block is open.
 */
#include "items/RecordBlocks.h"
#include "core/SimpleParser.h"

#include <cstring>
#include <string>

namespace game
{

void readRecordBlocks(SimpleParser &parser, const RecordBlockFormat &format,
                      const std::function<void(int record, const char *key, const char *value)> &onKey)
{
    const std::string prefix = std::string(format.prefix) + " - ";
    int current = 0;
    bool inBlock = false;
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        // An empty value still counts as a pair, so the callback has to cope with "".
        if (value != nullptr)
        {
            if (!inBlock)
                parser.error(prefix + "Parse error, key=value pair outside " + format.group + " block.");
            onKey(current, key, value);
            continue;
        }
        const char *line = parser.getLine();
        if (line == nullptr)
            continue;
        if (std::strcmp(line, format.group) == 0)
        {
            if (inBlock)
                parser.error(prefix + "Parse error, } expected.");
            // With lastRecord 3, a fourth group word leaves current at 3, which keeps the number
            // inside a table of lastRecord + 1 entries.
            if (current < format.lastRecord)
                current++;
            else
                parser.error(prefix + "Too many " + format.plural + ", limit reached.");
        }
        else if (std::strcmp(line, "{") == 0)
        {
            if (inBlock)
                parser.error(prefix + "Parse error, unexpected {.");
            inBlock = true;
        }
        else if (std::strcmp(line, "}") == 0)
        {
            if (!inBlock)
                parser.error(prefix + "Parse error, unexpected }.");
            inBlock = false;
        }
        else
            parser.error(prefix + "Unknown command or bad key/value pair.");
    }
}

} // namespace game
