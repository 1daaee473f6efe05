// Fuzz target: any bytes as a flat text file read the game's way (through
// the package manager with nq_fopen), and from memory, stepped through in
// both modes with every getter on every line.
#include "core/FilePackageManager.h"
#include "core/SimpleParser.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
void step(SimpleParser &parser, bool raw)
{
    while (parser.next(raw))
    {
        parser.getLine();
        parser.getKey();
        parser.getValue();
    }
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
    package->files["Data/list.txt"] = std::string(reinterpret_cast<const char *>(data), size);
    for (bool raw : {false, true})
    {
        SimpleParser fromFile;
        if (fromFile.loadFile("Data/list.txt"))
            step(fromFile, raw);
        SimpleParser parser;
        parser.loadMemoryFile(reinterpret_cast<const char *>(data), static_cast<int>(size));
        step(parser, raw);
    }
    return 0;
}
