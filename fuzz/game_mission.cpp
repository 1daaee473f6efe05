// Fuzz target: any bytes as a mission file (each section requested), as a
// character definition file, as the mission definitions and as the random
// table, all read through the package layer as the game reads them.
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
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    for (const char *name : {"Data/Missions/missiondefs.txt", "Data/Missions/m.txt", "Data/Characters/c.txt",
                             game::GameRandom::tableFile})
        package->files[name] = bytes;

    game::Game game;
    for (int section = 0; section <= 4; ++section)
        game::MissionParser::parseMission(game, "Data/Missions/m.txt", section);
    game::Character character("Data/Characters/c.txt");
    game.getGameRandom().seed(int(size));
    game.getGameRandom().nextFloat();
    game.cleanup();
    game::GameRandom::cleanTable();
    return 0;
}
