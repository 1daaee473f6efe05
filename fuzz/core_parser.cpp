// Fuzz target: any bytes as a text definition file, read the game's way (a
// stream from the package manager) and, when the tree is not huge, from
// memory, then every lookup, a copy of the tree and writing it back.
#include "core/FilePackageManager.h"
#include "core/Parser.h"

#include "tests/core/MemoryPackage.h"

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
// Values, lines and groups of the tree, counted no further than limit.
long countEntries(const ParserGroup &group, long limit)
{
    long count = group.getValueCount() + group.getLineCount() + group.getSubGroupCount();
    for (int i = 0; i < group.getSubGroupCount() && count <= limit; ++i)
        count += countEntries(group.getSubGroupByIndex(i), limit - count);
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files["Data/Units/fuzz.kru"] = std::string(reinterpret_cast<const char *>(data), size);
    {
        Parser fromPackage(false, false);
        norquell::filesystem::InputStream stream =
            norquell::filesystem::FilePackageManager::getInstance().getFile("Data/Units/fuzz.kru");
        fromPackage.readStream(stream, "Data/Units/fuzz.kru");
        // A few hundred bytes of inheritance can copy the most entries the
        // parser allows: such trees are read once, so that inputs stay quick.
        if (countEntries(fromPackage.getRootGroup(), 4096) > 4096)
            return 0;
        walk(fromPackage.getRootGroup(), 0);
    }
    Parser parser(true, true);
    parser.readText(std::string_view(reinterpret_cast<const char *>(data), size), "fuzz.txt");
    walk(parser.getRootGroup(), 0);
    ParserGroup copy = parser.getRootGroup();
    std::ostringstream out;
    parser.writeStream(out);
    Parser back(false, false);
    back.readText(out.str());
    return 0;
}
