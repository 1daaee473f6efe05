// Fuzz target: any bytes as "Data/Missions/missiondefs.txt", read as a new
// game reads it for the mission it starts with.
#include "core/FilePackageManager.h"
#include "game/Game.h"

#include "tests/core/MemoryPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<MemoryPackage>();
        norquell::filesystem::FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->files[game::Game::defaultMissionDefinitions] = std::string(reinterpret_cast<const char *>(data), size);
    std::optional<std::string> first = game::Game::readFirstMission(game::Game::defaultMissionDefinitions);
    if (first && first->empty())
        abort();
    game::Game::missionShortName(first ? first->c_str() : "");
    return 0;
}
