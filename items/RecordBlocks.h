// The reader shared by the item and upgrade type files: a group word starts
// the next numbered record, its keys sit between braces.
#pragma once
#include <functional>

class SimpleParser;

namespace game
{

struct RecordBlockFormat
{
    // The messages' start, e.g. "ItemManager".
    const char *prefix;
    // The group word, e.g. "item"; the plural names the limit message.
    const char *group;
    const char *plural;
    // The highest record number; record 0 is never started.
    int lastRecord;
};

// file := { group "{" { key "=" value } "}" }
// Each key = value line goes to onKey with the current record (0 before
// the first group word), also outside a block after its message.
void readRecordBlocks(::SimpleParser &parser, const RecordBlockFormat &format,
                      const std::function<void(int record, const char *key, const char *value)> &onKey);

} // namespace game
