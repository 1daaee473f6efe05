// Fuzz target: any bytes as a mission file (each section requested), as a
// character definition file and as the random table, all read through the
// package layer as the game reads them.
#include "core/FilePackageManager.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/MissionParser.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using norquell::filesystem::FilePackageManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    // One game for the run (never deleted): making one registers the whole
    // command table. The mission strings each input sets are its own.
    static game::Game *game = new game::Game();
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *name : {"Data/Missions/m.txt", "Data/Characters/c.txt", game::GameRandom::tableFile})
        package->files[name] = bytes;

    game->setMapConfig(nullptr);
    game->setMissionScript(nullptr);
    game->setSectionScript(nullptr);
    game->setBuildingsScript(nullptr);
    game->setFailureMission(nullptr);
    game->setSuccessMission(nullptr);
    for (int section = 0; section <= 4; ++section)
        game::MissionParser::parseMission(*game, "Data/Missions/m.txt", section);
    game::Character character("Data/Characters/c.txt");
    // Every eighth input (by length) also as the random table, read by a
    // generator of its own (the game's own is never used here): filling the
    // table's 32,768 entries costs more than all the rest.
    if (size % 8 == 0)
    {
        game::GameRandom::cleanTable();
        game::GameRandom random;
        random.seed(int(size));
        random.nextFloat();
        game::GameRandom::cleanTable();
    }
    return 0;
}
