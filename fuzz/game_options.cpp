// Fuzz target of the option files and the command line: the input holds up
// to four parts split at lines "----": the default file, the locked file, the
// user's "Config/options.txt" and the command line (words split at blanks).
// They are loaded as at start-up, every option read back, then saved. The
// default and locked files come from a package in memory, as from the
// archives; only the user's file is one on disk, as in the game.
#include "core/FilePackageManager.h"
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "game/CommandLine.h"

#include "fuzz/driver/FuzzParts.h"
#include "tests/core/MemoryPackage.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace norquell::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 999);
        return created;
    }();
    std::vector<std::string> parts = fuzzParts(data, size, 4);
    parts.resize(4);
    package->files[game::GameOptionManager::defaultFile] = std::move(parts[0]);
    package->files[game::GameOptionManager::lockedFile] = std::move(parts[1]);
    // The save of the last input left the file there: the directory cache
    // knows it.
    putFuzzFile(game::GameOptionManager::userFile, parts[2]);
    std::vector<std::string> words{"varn_vovod"};
    const std::string_view blanks(" \t\n\r\0", 5);
    std::string_view line = parts[3];
    for (size_t start = line.find_first_not_of(blanks); start != std::string_view::npos;)
    {
        size_t end = std::min(line.find_first_of(blanks, start), line.size());
        words.emplace_back(line.substr(start, end - start));
        start = line.find_first_not_of(blanks, end);
    }

    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    options->load();
    bool windowed = false;
    bool compileOnly = false;
    parseCommandLine(words, windowed, compileOnly);
    for (int id = 0; id < 380; ++id)
    {
        switch (options->getOptionType(id))
        {
        case 1:
            options->getBooleanOptionValue(id);
            break;
        case 2:
            options->getIntOptionValue(id);
            break;
        case 3:
            options->getFloatOptionValue(id);
            break;
        case 4:
            options->getStringOptionValue(id);
            break;
        }
        if (options->isOptionToggleable(id))
            options->toggleOptionValue(id);
    }
    // Saves "Config/options.txt" in the temporary working directory.
    game::GameOptionManager::cleanInstance();
    game::GameConfigs::cleanInstance();
    return 0;
}
