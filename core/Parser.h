// The text definition reader: key = value lines in named, nested, inheriting
// groups, plus free lines. Units, effects, locale lists and the option files
// are read with it; the option manager also writes its file through it.
//
// File form ("//" starts a comment to the end of the line, also in a value):
//   key = value            a value of the enclosing group; a later one wins
//   name[:base]            a group header, followed by a line "{"
//   {                      ...its body, then a line "}"
//   }
//   any other line         a free line (no "=", empty key, or begins with "<")
#pragma once
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace norquell::filesystem
{
class InputStream;
}

namespace norquell::editor
{
using filesystem::InputStream;

class ParserGroupData;

// A handle that owns one group's data; copying copies the data deeply.
class ParserGroup
{
  public:
    ParserGroup();
    ~ParserGroup();
    ParserGroup(const ParserGroup &other);
    ParserGroup &operator=(const ParserGroup &other);

    int getValueCount() const;
    // The key at index in key order; listing a key does not mark it read.
    // Walking the indices in order costs linear time.
    // Out of range gives the empty text.
    const std::string &getValueKey(int index) const;
    // The value, or an empty text when the key is missing.
    const std::string &getValue(const std::string &key) const;
    // The value, or defaultValue itself when the key is missing (the result
    // lives as long as the caller's default does).
    const std::string &getValueWithDefault(const std::string &key, const std::string &defaultValue) const;
    void setValue(const std::string &key, const std::string &value);

    int getSubGroupCount() const;
    // Out of range gives the empty text (name) or a shared empty group.
    const std::string &getSubGroupName(int index) const;
    const ParserGroup &getSubGroupByIndex(int index) const;
    bool hasSubGroup(const std::string &name) const;
    // The sub-group, or a shared empty group when missing (nothing logged).
    const ParserGroup &getSubGroup(const std::string &name) const;
    // A writable sub-group, created empty when missing.
    ParserGroup &getOrCreateSubGroup(const std::string &name);

    int getLineCount() const;
    // Out of range gives the empty text.
    const std::string &getLine(int index) const;

    void writeGroup(std::ostream &stream, int depth) const;

  private:
    friend class Parser;
    friend class ParserReader;
    friend class ParserGroupData;
    friend int countUnreferenced(const ParserGroup &group);
    friend void parser_unreferenced_check_walk(const ParserGroup &group);
    ParserGroupData *data() const;
    // The group's data lives in the handle itself, so that a tree of
    // thousands of groups (inheritance copies up to the budget) makes one
    // block for each group, not two. Its layout is Parser.cpp's.
    static constexpr size_t dataBytes = 232;
    alignas(8) unsigned char storage[dataBytes];
};

class Parser
{
  public:
    // reportUnreferenced: the destructor logs every file key nobody read.
    // reportMissing: lookups of missing keys in groups read from a file log.
    Parser(bool reportUnreferenced, bool reportMissing);
    ~Parser();
    Parser(const Parser &) = delete;
    Parser &operator=(const Parser &) = delete;

    // Reads the stream to its end into the tree (adding to what it holds).
    // fileName only names the file in the log lines about bad structure. A
    // leading UTF-8 byte order mark is skipped (also by readText).
    InputStream &readStream(InputStream &stream, const std::string &fileName = std::string());
    // The same for a text in memory.
    void readText(std::string_view text, const std::string &fileName = std::string());
    ParserGroup &getRootGroup() { return root; }
    const ParserGroup &getRootGroup() const { return root; }
    // Writes the tree as text, then one more newline.
    std::ostream &writeStream(std::ostream &stream) const;
    // This parser's inheritance budget in place of the one below: a fuzz run
    // meets the refusal with a few thousand entries copied, not a quarter
    // of a million.
    void setInheritanceBudget(long entries, long long minBytes);

    // Groups nested deeper than this are skipped with an error line: deeper
    // trees would exhaust the stack when read, copied or freed.
    static constexpr int maxDepth = 256;
    // Most values, lines and groups that inheritance may copy in one read, so
    // that a small file cannot blow up into an enormous tree; and most bytes
    // (keys, values, lines, names): 16 times the file's size, at least 16 MiB.
    static constexpr long maxInheritedEntries = 1L << 18;
    static constexpr long long inheritedBytesPerByte = 16;
    static constexpr long long minInheritedBytes = 16LL << 20;
    // Larger files are refused with an error line, nothing of them read.
    static constexpr int maxFileBytes = 64 << 20;

  private:
    ParserGroup root;
    bool reportUnreferenced;
    bool reportMissing;
    std::string fileName;
    long inheritedEntryBudget = maxInheritedEntries;
    long long inheritedByteMinimum = minInheritedBytes;
};

// The values of the group and its sub-groups that nobody read: counted, or
// each logged as a warning.
int countUnreferenced(const ParserGroup &group);
void parser_unreferenced_check_walk(const ParserGroup &group);
} // namespace norquell::editor
