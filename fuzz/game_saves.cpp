// Fuzz target: any bytes as the survival score file, as
// "Profiles/current_profile.txt" and as a save game listed by the load menu
// (with and without the generated header in front).
#include "core/FilePackageManager.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/GameStats.h"
#include "game/SaveGame.h"
#include "script/ScriptManager.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using norquell::filesystem::FilePackageManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    package->files["scores.dat"] = bytes;
    std::vector<game::ScoreRecord> records;
    game::GameStats::loadScores("scores.dat", records);
    game::decodeSaveText(bytes);

    std::filesystem::create_directories("Profiles/Default/Save");
    std::ofstream("Profiles/current_profile.txt", std::ios::binary) << bytes;
    std::ofstream("Profiles/Default/Save/save_raw.krs", std::ios::binary) << bytes;
    std::ofstream("Profiles/Default/Save/save_headed.krs", std::ios::binary) << game::saveGameHeader << "\n"
                                                                             << bytes;
    // One game for the run (never deleted): making one registers the whole
    // command table, and the save scripts run on it.
    static game::Game *game = new game::Game();
    {
        game::GameProfiles profiles;
        profiles.getCurrentProfile(0);
    }
    game->getGameProfiles()->setCurrentProfile("Default", 0, false);
    game->getInfoForSavegame("raw", "savegame");
    game->getInfoForSavegame("headed", "savegame");
    return 0;
}
