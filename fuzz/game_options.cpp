// Fuzz target of the option files and the command line: the input holds up
// to four parts split at lines "----": the default file, the locked file, the
// user's "Config/options.txt" and the command line (words split at blanks).
// They are loaded as at start-up, every option read back, then saved. The
// default and locked files come from a package in memory, as from the
// archives; only the user's file is one on disk, as in the game.
#include "core/FilePackageManager.h"
#include "core/GameOptionManager.h"
#include "game/CommandLine.h"

#include "fuzz/driver/FuzzParts.h"
#include "tests/core/MemoryPackage.h"

#include <cstdint>
#include <memory>
#include <string>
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
    package->files[game::GameOptionManager::defaultFile] = parts[0];
    package->files[game::GameOptionManager::lockedFile] = parts[1];
    // The save of the last input left the file there: the directory cache
    // knows it.
    putFuzzFile(game::GameOptionManager::userFile, parts[2]);
    std::vector<std::string> words{"varn_vovod"};
    std::string word;
    for (char c : parts[3] + " ")
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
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
    // Saves "Config/options.txt" in the temporary working directory, as the
    // quit does, for one input in sixteen: the save syncs the file to disk,
    // which would otherwise be most of each input's time. The option table
    // itself stays for the next input, as it stays through a game's reloads.
    static unsigned inputs = 0;
    if (++inputs % 16 == 0)
        options->save();
    return 0;
}
