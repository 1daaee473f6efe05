// Reads text definition files into ParserGroup trees and writes them back.
#include "core/Parser.h"

#include "core/InputStream.h"
#include "core/Logger.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

namespace norquell::editor
{
// [SECTION] Group data

namespace
{
constexpr int referencedFlag = 1;
// Group flag: lookups of missing keys are logged.
constexpr int reportMissingFlag = 2;

struct ParserValue
{
    std::string value;
    // Bit 0: some caller read the value. Marked from const lookups.
    mutable int flags = 0;
};

const ParserGroup &emptyGroup()
{
    static const ParserGroup group;
    return group;
}

const std::string &emptyText()
{
    static const std::string text;
    return text;
}

// Where key is or belongs. Keys that come in order, as the game writes them,
// cost one comparison instead of a search.
template <typename Map> typename Map::iterator lowerBound(Map &map, std::string_view key)
{
    if (map.empty() || map.rbegin()->first < key)
        return map.end();
    return map.lower_bound(key);
}

// Index access goes on from the last index asked for when the next one is not
// before it, so walking a group by index is linear. Inserting resets it.
template <typename Map> class IndexCursor
{
  public:
    typename Map::const_iterator at(const Map &map, int wanted) const
    {
        if (index < 0 || wanted < index)
        {
            position = map.begin();
            index = 0;
        }
        std::advance(position, wanted - index);
        index = wanted;
        return position;
    }
    void reset() { index = -1; }

  private:
    mutable int index = -1;
    mutable typename Map::const_iterator position;
};
} // namespace

class ParserGroupData
{
  public:
    // Keys are looked up as views too (std::less<>), so reading a file makes
    // no key text but the one stored.
    using ValueMap = std::map<std::string, ParserValue, std::less<>>;
    using GroupMap = std::map<std::string, ParserGroup, std::less<>>;

    // Into an empty group only (a fresh copy, or a group about to be read
    // that inherits): the maps are copied whole, as they are, which is
    // linear and compares no keys.
    void copyFrom(const ParserGroupData &other)
    {
        values = other.values;
        lines = other.lines;
        subGroups = other.subGroups;
        valueCursor.reset();
        groupCursor.reset();
        flags = other.flags;
        source = other.source;
        treeTotals = other.treeTotals;
        totalsRead = other.totalsRead;
    }

    // Trades contents with other; the index cursors start again.
    void swap(ParserGroupData &other)
    {
        values.swap(other.values);
        subGroups.swap(other.subGroups);
        lines.swap(other.lines);
        std::swap(flags, other.flags);
        source.swap(other.source);
        std::swap(treeTotals, other.treeTotals);
        std::swap(totalsRead, other.totalsRead);
        valueCursor.reset();
        groupCursor.reset();
        other.valueCursor.reset();
        other.groupCursor.reset();
    }

    const std::string &getValue(const std::string &key, const std::string &defaultValue) const
    {
        auto found = values.find(key);
        if (found != values.end())
        {
            found->second.flags |= referencedFlag;
            return found->second.value;
        }
        if ((flags & reportMissingFlag) && Logger::getInstance()->accepts(2))
            Logger::getInstance()->warning("ParserGroupData::getValue - Given key \"" + key +
                                           "\" does not exist, returning default value." +
                                           (source ? " (file " + *source + ")" : std::string()));
        return defaultValue;
    }

    // Values, lines and groups of the whole tree, and the bytes of their keys,
    // values, lines and names: worked out once in a read, as a read asks a
    // base for them at every inheritance, and then kept with the group and
    // its copies. Only the read with that number trusts them: it is the only
    // one sure that nothing changed the tree since.
    struct Totals
    {
        long entries = 0;
        long long bytes = 0;
    };
    const Totals &totals(unsigned long long read)
    {
        if (totalsRead == read)
            return treeTotals;
        Totals sum;
        sum.entries = static_cast<long>(values.size() + lines.size() + subGroups.size());
        for (const auto &[key, entry] : values)
            sum.bytes += static_cast<long long>(key.size() + entry.value.size());
        for (const std::string &line : lines)
            sum.bytes += static_cast<long long>(line.size());
        for (auto &[name, group] : subGroups)
        {
            const Totals &sub = group.data()->totals(read);
            sum.entries += sub.entries;
            sum.bytes += static_cast<long long>(name.size()) + sub.bytes;
        }
        treeTotals = sum;
        totalsRead = read;
        return treeTotals;
    }

    ParserValue &insertValue(std::string_view key)
    {
        valueCursor.reset();
        auto at = lowerBound(values, key);
        if (at == values.end() || at->first != key)
            at = values.emplace_hint(at, key, ParserValue());
        return at->second;
    }
    // at: where name is or belongs (lowerBound).
    ParserGroup &insertGroup(std::string_view name, GroupMap::iterator at)
    {
        groupCursor.reset();
        if (at == subGroups.end() || at->first != name)
            at = subGroups.emplace_hint(at, std::piecewise_construct, std::forward_as_tuple(name),
                                        std::forward_as_tuple());
        return at->second;
    }
    ParserGroup &insertGroup(std::string_view name) { return insertGroup(name, lowerBound(subGroups, name)); }

    ValueMap values;
    GroupMap subGroups;
    IndexCursor<ValueMap> valueCursor;
    IndexCursor<GroupMap> groupCursor;
    std::vector<std::string> lines;
    std::string emptyValue;
    int flags = 0;
    // The file read, for the lines about missing keys; shared by its groups.
    std::shared_ptr<const std::string> source;
    Totals treeTotals;
    // The read that worked treeTotals out (0: none).
    unsigned long long totalsRead = 0;
};

// [SECTION] ParserGroup

inline ParserGroupData *ParserGroup::data() const
{
    return std::launder(reinterpret_cast<ParserGroupData *>(const_cast<unsigned char *>(storage)));
}

ParserGroup::ParserGroup()
{
    static_assert(sizeof(ParserGroupData) <= dataBytes && alignof(ParserGroupData) <= 8,
                  "ParserGroup::storage holds a ParserGroupData");
    new (storage) ParserGroupData();
}

ParserGroup::~ParserGroup()
{
    data()->~ParserGroupData();
}

ParserGroup::ParserGroup(const ParserGroup &other)
{
    new (storage) ParserGroupData();
    data()->copyFrom(*other.data());
}

ParserGroup &ParserGroup::operator=(const ParserGroup &other)
{
    if (this != &other)
    {
        ParserGroup fresh(other);
        data()->swap(*fresh.data());
    }
    return *this;
}

int ParserGroup::getValueCount() const
{
    return static_cast<int>(data()->values.size());
}

const std::string &ParserGroup::getValueKey(int index) const
{
    if (index < 0 || index >= getValueCount())
        return emptyText();
    return data()->valueCursor.at(data()->values, index)->first;
}

const std::string &ParserGroup::getValue(const std::string &key) const
{
    return data()->getValue(key, data()->emptyValue);
}

const std::string &ParserGroup::getValueWithDefault(const std::string &key,
                                                    const std::string &defaultValue) const
{
    return data()->getValue(key, defaultValue);
}

void ParserGroup::setValue(const std::string &key, const std::string &value)
{
    ParserValue &entry = data()->insertValue(key);
    entry.value = value;
    entry.flags = referencedFlag;
}

int ParserGroup::getSubGroupCount() const
{
    return static_cast<int>(data()->subGroups.size());
}

const std::string &ParserGroup::getSubGroupName(int index) const
{
    if (index < 0 || index >= getSubGroupCount())
        return emptyText();
    return data()->groupCursor.at(data()->subGroups, index)->first;
}

const ParserGroup &ParserGroup::getSubGroupByIndex(int index) const
{
    if (index < 0 || index >= getSubGroupCount())
        return emptyGroup();
    return data()->groupCursor.at(data()->subGroups, index)->second;
}

bool ParserGroup::hasSubGroup(const std::string &name) const
{
    return data()->subGroups.count(name) != 0;
}

const ParserGroup &ParserGroup::getSubGroup(const std::string &name) const
{
    auto found = data()->subGroups.find(name);
    return found == data()->subGroups.end() ? emptyGroup() : found->second;
}

ParserGroup &ParserGroup::getOrCreateSubGroup(const std::string &name)
{
    return data()->insertGroup(name);
}

int ParserGroup::getLineCount() const
{
    return static_cast<int>(data()->lines.size());
}

const std::string &ParserGroup::getLine(int index) const
{
    if (index < 0 || index >= getLineCount())
        return emptyText();
    return data()->lines[static_cast<size_t>(index)];
}

void ParserGroup::writeGroup(std::ostream &stream, int depth) const
{
    const std::string indent(static_cast<size_t>(depth) * 3, ' ');
    for (const auto &[key, entry] : data()->values)
        stream << indent << key << " = " << entry.value << '\n';
    bool first = true;
    for (const auto &[name, group] : data()->subGroups)
    {
        if (!first || !data()->values.empty())
            stream << '\n';
        first = false;
        stream << indent << name << '\n' << indent << "{\n";
        group.writeGroup(stream, depth + 1);
        stream << indent << "}\n";
    }
    if (!data()->lines.empty() && (!data()->values.empty() || !data()->subGroups.empty()))
        stream << '\n';
    for (const std::string &line : data()->lines)
        stream << indent << line << '\n';
}

// [SECTION] Reading

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

struct Line
{
    std::string text;
    int number = 0;
};

// Hands out the trimmed, comment-free, non-empty lines of a text.
class LineSource
{
  public:
    explicit LineSource(std::string_view text) : next(text.data()), end(text.data() + text.size()) {}

    // Line: bytes up to a line feed, carriage returns dropped, cut at the
    // first "//", trimmed of blanks; empty results are skipped. False at the
    // end of the text; the last line passed over is then left in line as it
    // was cut, untrimmed (a body of blanks alone keeps them as a free line).
    // Lines are found with memchr: this runs over every byte of every file.
    bool readLine(Line &line)
    {
        const char *cut = nullptr;
        const char *cutEnd = nullptr;
        while (next != end)
        {
            line.number = ++lineCount;
            const auto *feed = static_cast<const char *>(memchr(next, '\n', size_t(end - next)));
            cut = next;
            cutEnd = feed != nullptr ? feed : end;
            next = feed != nullptr ? feed + 1 : end;
            if (memchr(cut, '\r', size_t(cutEnd - cut)) != nullptr)
            {
                joined.assign(cut, cutEnd);
                joined.erase(std::remove(joined.begin(), joined.end(), '\r'), joined.end());
                cut = joined.data();
                cutEnd = cut + joined.size();
            }
            for (const char *slash = cut;
                 (slash = static_cast<const char *>(memchr(slash, '/', size_t(cutEnd - slash)))) != nullptr;
                 ++slash)
            {
                if (slash + 1 != cutEnd && slash[1] == '/')
                {
                    cutEnd = slash;
                    break;
                }
            }
            const char *last = cutEnd;
            while (last != cut && isBlank(last[-1]))
                --last;
            const char *first = cut;
            while (first != last && isBlank(*first))
                ++first;
            if (first != last)
            {
                line.text.assign(first, last);
                return true;
            }
        }
        if (cut != nullptr)
            line.text.assign(cut, cutEnd);
        return false;
    }

  private:
    const char *next;
    const char *end;
    int lineCount = 0;
    // A line with carriage returns, without them.
    std::string joined;
};

// Splits at the first separator: the left part loses its trailing blanks,
// the right part its leading ones. False when the separator is missing or
// only blanks stand before it.
bool splitAt(std::string_view line, char separator, std::string_view &left, std::string_view &right)
{
    size_t at = line.find(separator);
    if (at == std::string_view::npos)
        return false;
    size_t end = at;
    while (end > 0 && isBlank(line[end - 1]))
        --end;
    if (end == 0)
        return false;
    size_t begin = at + 1;
    while (begin < line.size() && isBlank(line[begin]))
        ++begin;
    left = line.substr(0, end);
    right = line.substr(begin);
    return true;
}

bool beginsWith(const std::string &text, char c)
{
    return !text.empty() && text[0] == c;
}
} // namespace

class ParserReader
{
    static inline std::atomic<unsigned long long> readCount{0};

  public:
    ParserReader(LineSource &source, int flags, const std::string &fileName, size_t textSize,
                 std::shared_ptr<const std::string> named, long entryBudget, long long minBytes)
        : source(source), flags(flags), fileName(fileName), named(std::move(named)), entryBudget(entryBudget),
          byteBudget(std::max<long long>(minBytes, static_cast<long long>(textSize) * Parser::inheritedBytesPerByte))
    {
    }

    void readRoot(ParserGroupData &root)
    {
        if (readBody(root, 0))
        {
            Line rest;
            if (source.readLine(rest) && Logger::getInstance()->accepts(2))
                Logger::getInstance()->warning(
                    "Parser::readStream - Closing brace outside any group, the rest "
                    "of the file is ignored" +
                    where(closeLine));
        }
    }

  private:
    std::string where(int line) const
    {
        std::string text = " (file " + (fileName.empty() ? std::string("(unnamed)") : fileName);
        if (line > 0)
            text += ", line " + std::to_string(line);
        return text + ")";
    }

    // A plain line of a group: "{" and "}" are ignored; key = value is stored
    // unless the line begins with "<"; anything else is a free line.
    void handleLine(ParserGroupData &group, const Line &line)
    {
        if (line.text.empty() || (line.text.size() == 1 && (line.text[0] == '{' || line.text[0] == '}')))
            return;
        std::string_view key;
        std::string_view value;
        if (!beginsWith(line.text, '<') && splitAt(line.text, '=', key, value))
        {
            if (value.empty() && Logger::getInstance()->accepts(4))
                Logger::getInstance()->debug("Parser::readStream - Key \"" + std::string(key) +
                                             "\" has no value" + where(line.number));
            ParserValue &entry = group.insertValue(key);
            entry.value.assign(value);
            entry.flags = flags;
            return;
        }
        group.lines.push_back(line.text);
    }

    // Body: a line followed by a line beginning with "{" is a group header;
    // a line beginning with "}" ends the body. True when a "}" ended it,
    // false when the text did.
    bool readBody(ParserGroupData &group, int depth)
    {
        Line current;
        Line next;
        source.readLine(current);
        if (beginsWith(current.text, '}'))
        {
            closeLine = current.number;
            return true;
        }
        while (source.readLine(next))
        {
            if (beginsWith(next.text, '{'))
            {
                readSubGroup(group, current, depth + 1);
                current.text.clear();
                current.number = 0;
                continue;
            }
            handleLine(group, current);
            if (beginsWith(next.text, '}'))
            {
                closeLine = next.number;
                return true;
            }
            // Swapped, not moved: both keep their texts' room for the next lines.
            std::swap(current, next);
        }
        handleLine(group, current);
        return false;
    }

    // Header: name[:base]; a base that is an earlier sibling is copied first.
    void readSubGroup(ParserGroupData &parent, const Line &header, int depth)
    {
        std::string_view name = header.text;
        std::string_view base;
        std::string_view left;
        if (splitAt(header.text, ':', left, base))
            name = left;
        if (depth > Parser::maxDepth)
        {
            if (!depthReported && Logger::getInstance()->accepts(1))
                Logger::getInstance()->error("Parser::readStream - Groups nested deeper than " +
                                             std::to_string(Parser::maxDepth) + " levels are skipped" +
                                             where(header.number));
            depthReported = true;
            skipBody();
            return;
        }
        const ParserGroupData *inherit = nullptr;
        if (!base.empty())
        {
            auto found = parent.subGroups.find(base);
            if (found == parent.subGroups.end())
            {
                if (Logger::getInstance()->accepts(2))
                    Logger::getInstance()->warning("Parser::readStream - Group \"" + std::string(name) +
                                                   "\" inherits from missing group \"" + std::string(base) +
                                                   "\"" + where(header.number));
            }
            else
            {
                const ParserGroupData::Totals &size = found->second.data()->totals(read);
                if (size.entries > entryBudget - inherited ||
                    size.bytes > byteBudget - inheritedBytes)
                {
                    if (!budgetReported && Logger::getInstance()->accepts(1))
                        Logger::getInstance()->error("Parser::readStream - Inheritance copies too much, group \"" +
                                                     std::string(name) + "\" does not inherit \"" +
                                                     std::string(base) + "\"" + where(header.number));
                    budgetReported = true;
                }
                else
                {
                    inherited += size.entries;
                    inheritedBytes += size.bytes;
                    inherit = found->second.data();
                }
            }
        }
        // A new name is read in its place among the siblings; a repeated one
        // aside (its namesake may be its base) and then replaces it whole.
        auto at = lowerBound(parent.subGroups, name);
        bool repeated = at != parent.subGroups.end() && at->first == name;
        std::optional<ParserGroup> aside;
        ParserGroup &group = repeated ? aside.emplace() : parent.insertGroup(name, at);
        ParserGroupData &data = *group.data();
        if (inherit != nullptr)
        {
            data.copyFrom(*inherit);
            // Its body adds to what it copied.
            data.totalsRead = 0;
        }
        data.flags = flags;
        data.source = named;
        if (!readBody(data, depth) && !unclosedReported)
        {
            if (Logger::getInstance()->accepts(2))
                Logger::getInstance()->warning("Parser::readStream - Group \"" + std::string(name) +
                                               "\" is not closed at the end of the file" + where(0));
            unclosedReported = true;
        }
        if (repeated)
        {
            parent.groupCursor.reset();
            at->second.data()->swap(*aside->data());
        }
    }

    // Passes over a group body without keeping it.
    void skipBody()
    {
        int open = 1;
        Line line;
        while (open > 0 && source.readLine(line))
        {
            if (beginsWith(line.text, '{'))
                ++open;
            else if (beginsWith(line.text, '}'))
                --open;
        }
    }

    LineSource &source;
    // This read's number, for the totals it works out (ParserGroupData::totals).
    unsigned long long read = ++readCount;
    int flags;
    const std::string &fileName;
    std::shared_ptr<const std::string> named;
    // Entries inheritance may copy in this file, and those copied so far.
    long entryBudget;
    long inherited = 0;
    // Bytes inheritance may copy in this file, and those copied so far.
    long long byteBudget;
    long long inheritedBytes = 0;
    int closeLine = 0;
    bool depthReported = false;
    bool budgetReported = false;
    bool unclosedReported = false;
};

// [SECTION] Parser

Parser::Parser(bool reportUnreferenced, bool reportMissing)
    : reportUnreferenced(reportUnreferenced), reportMissing(reportMissing)
{
}

Parser::~Parser()
{
    // A log that keeps no warnings is told nothing: no walk, no texts.
    if (!reportUnreferenced || !Logger::getInstance()->accepts(2) || countUnreferenced(root) == 0)
        return;
    if (!fileName.empty())
        Logger::getInstance()->warning("Parser::~Parser - Keys that nobody read in " + fileName + ":");
    parser_unreferenced_check_walk(root);
}

InputStream &Parser::readStream(InputStream &stream, const std::string &name)
{
    const std::string &shown = name.empty() ? fileName : name;
    auto refuse = [&]
    {
        Logger::getInstance()->error("Parser::readStream - File larger than " + std::to_string(maxFileBytes) +
                                     " bytes, not read (file " +
                                     (shown.empty() ? std::string("(unnamed)") : shown) + ")");
    };
    if (stream.getSize() > maxFileBytes)
    {
        refuse();
        return stream;
    }
    // Read straight into one text: the size is the package's own (bounded)
    // word for it. A stream that has more (a loose file still growing) goes
    // on in chunks, up to the limit.
    std::string text(static_cast<size_t>(std::max(stream.getSize(), 0)), '\0');
    size_t got = text.empty() ? 0 : static_cast<size_t>(std::max(stream.readSome(text.data(), stream.getSize()), 0));
    text.resize(got);
    char chunk[16384];
    while (!stream.isEof())
    {
        int read = stream.readSome(chunk, static_cast<int>(sizeof(chunk)));
        if (read <= 0)
            break;
        if (text.size() + static_cast<size_t>(read) > static_cast<size_t>(maxFileBytes))
        {
            refuse();
            return stream;
        }
        text.append(chunk, static_cast<size_t>(read));
    }
    readText(text, name);
    return stream;
}

void Parser::readText(std::string_view text, const std::string &name)
{
    if (!name.empty())
        fileName = name;
    text.remove_prefix(utf8BomLength(text.data(), text.size()));
    int flags = reportMissing ? reportMissingFlag : 0;
    root.data()->flags = flags;
    // Only a parser that reports missing keys names its file in them.
    std::shared_ptr<const std::string> named;
    if (reportMissing)
        named = std::make_shared<const std::string>(fileName.empty() ? std::string("(unnamed)") : fileName);
    root.data()->source = named;
    LineSource source(text);
    ParserReader reader(source, flags, fileName, text.size(), named, inheritedEntryBudget, inheritedByteMinimum);
    reader.readRoot(*root.data());
}

void Parser::setInheritanceBudget(long entries, long long minBytes)
{
    inheritedEntryBudget = std::max(entries, 0L);
    inheritedByteMinimum = std::max(minBytes, 0LL);
}

std::ostream &Parser::writeStream(std::ostream &stream) const
{
    root.writeGroup(stream, 0);
    stream << '\n';
    stream.flush();
    return stream;
}

int countUnreferenced(const ParserGroup &group)
{
    int count = 0;
    for (const auto &entry : group.data()->subGroups)
        count += countUnreferenced(entry.second);
    for (const auto &entry : group.data()->values)
        count += (entry.second.flags & referencedFlag) == 0;
    return count;
}

void parser_unreferenced_check_walk(const ParserGroup &group)
{
    for (const auto &entry : group.data()->subGroups)
        parser_unreferenced_check_walk(entry.second);
    for (const auto &[key, entry] : group.data()->values)
    {
        if ((entry.flags & referencedFlag) == 0)
            Logger::getInstance()->warning(
                "parser_unreferenced_check_walk - Unreferenced parser group key \"" + key + "\".");
    }
}
} // namespace norquell::editor
