// Fuzz target: any bytes as a text definition file, read the game's way (a
// stream from the package manager) and, when the tree is not huge, from
// memory, then every lookup, a copy of the tree and writing it back.
#include "core/FilePackageManager.h"
#include "core/Parser.h"

#include "tests/core/MemoryPackage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

using norquell::editor::Parser;
using norquell::editor::ParserGroup;

namespace
{
void walk(const ParserGroup &group, int depth)
{
    for (int i = 0; i < group.getValueCount(); ++i)
        group.getValue(group.getValueKey(i));
    for (int i = 0; i < group.getLineCount(); ++i)
        group.getLine(i);
    group.getValueWithDefault("missing", "default");
    group.getSubGroup("missing").getValue("x");
    group.getSubGroupName(group.getSubGroupCount());
    for (int i = 0; i < group.getSubGroupCount(); ++i)
        walk(group.getSubGroupByIndex(i), depth + 1);
}
// Values, lines and groups of the tree, their bytes and its depth, counted no
// further than the limits.
struct TreeSize
{
    long entries = 0;
    long long bytes = 0;
    int depth = 0;
};
constexpr long entryLimit = 512;
constexpr long long byteLimit = 16 << 10;
// The text written indents each group by its depth.
constexpr int depthLimit = 24;
bool within(const TreeSize &size)
{
    return size.entries <= entryLimit && size.bytes <= byteLimit && size.depth <= depthLimit;
}
void measure(const ParserGroup &group, TreeSize &size, int depth)
{
    size.depth = std::max(size.depth, depth);
    size.entries += group.getValueCount() + group.getLineCount() + group.getSubGroupCount();
    for (int i = 0; i < group.getValueCount() && within(size); ++i)
    {
        const std::string &key = group.getValueKey(i);
        size.bytes += static_cast<long long>(key.size() + group.getValue(key).size());
    }
    for (int i = 0; i < group.getLineCount() && within(size); ++i)
        size.bytes += static_cast<long long>(group.getLine(i).size());
    for (int i = 0; i < group.getSubGroupCount() && within(size); ++i)
    {
        size.bytes += static_cast<long long>(group.getSubGroupName(i).size());
        measure(group.getSubGroupByIndex(i), size, depth + 1);
    }
}
} // namespace

// Inputs that inherit much cost milliseconds each, the rest microseconds:
// libFuzzer is told to pick the quick ones more often.
extern "C" const char *varnFuzzFlags()
{
    return "-entropic_scale_per_exec_time=1";
}

// Every read of an input under one inheritance budget, smaller than the
// game's: the refusal is met after thousands of entries copied, not a
// quarter of a million, and the reads agree on what was inherited.
constexpr long fuzzEntryBudget = 4096;
constexpr long long fuzzByteMinimum = 64 << 10;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Data/Units/fuzz.kru"].assign(reinterpret_cast<const char *>(data), size);
    {
        Parser fromPackage(false, false);
        fromPackage.setInheritanceBudget(fuzzEntryBudget, fuzzByteMinimum);
        norquell::filesystem::InputStream stream =
            norquell::filesystem::FilePackageManager::getInstance().getFile("Data/Units/fuzz.kru");
        fromPackage.readStream(stream, "Data/Units/fuzz.kru");
        // A few hundred bytes of inheritance can copy the most entries and
        // bytes the budget allows, and deep nesting writes its
        // indentation in quadratic bytes: such trees are read once, as
        // reading them again, copying, writing and reading the text back
        // cost a hundred times more than the rest of the inputs.
        TreeSize tree;
        measure(fromPackage.getRootGroup(), tree, 0);
        if (!within(tree))
            return 0;
        walk(fromPackage.getRootGroup(), 0);
    }
    Parser parser(true, true);
    parser.setInheritanceBudget(fuzzEntryBudget, fuzzByteMinimum);
    parser.readText(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.txt");
    walk(parser.getRootGroup(), 0);
    ParserGroup copy = parser.getRootGroup();
    std::ostringstream out;
    parser.writeStream(out);
    Parser back(false, false);
    back.setInheritanceBudget(fuzzEntryBudget, fuzzByteMinimum);
    back.readText(out.view());
    return 0;
}
