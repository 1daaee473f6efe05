// Fuzz target: any bytes as the ani scripts of a record directory (up to
// three files split at lines "----"), taken into the recorder's undo history
// before a change; after the change undo must write them back byte for byte,
// and redo the changed files.
#include "ani/AniUndoHistory.h"

#include "fuzz/driver/FuzzParts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string readAll(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static game::AniUndoHistory *history = []
    {
        std::filesystem::create_directories("undo/sub");
        return new game::AniUndoHistory();
    }();
    std::vector<std::string> parts = fuzzParts(data, size, 3);
    const char *const names[] = {"undo/ani_a.krs", "undo/sub/ani_b.krs", "undo/ani_c.krs"};
    for (size_t i = 0; i < 3; ++i)
    {
        std::error_code error;
        std::filesystem::remove(names[i], error);
        if (i < parts.size())
            putFuzzFile(names[i], parts[i]);
    }
    history->reset("undo");
    history->addUndoHistory("fuzz");
    // The change: every file its text backwards.
    std::vector<std::string> changed;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        changed.emplace_back(parts[i].rbegin(), parts[i].rend());
        putFuzzFile(names[i], changed.back());
    }
    if (!history->canUndo() || !history->undo())
        abort();
    for (size_t i = 0; i < parts.size(); ++i)
        if (readAll(names[i]) != parts[i])
            abort();
    if (!history->canRedo() || !history->redo())
        abort();
    for (size_t i = 0; i < parts.size(); ++i)
        if (readAll(names[i]) != changed[i])
            abort();
    return 0;
}
