// Fuzz target: any bytes as "Data/Misc/terrain_object_variables.txt", read
// by the terrain object variable names as a mission loads them; every slot
// then has a name.
#include "core/FilePackageManager.h"
#include "terrain/objects/TerrainObjectRecords.h"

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
    package->files["Data/Misc/terrain_object_variables.txt"] =
        std::string(reinterpret_cast<const char *>(data), size);
    game::resetTerrainObjectVariableNames();
    game::init_terrain_object_variables();
    for (int slot = 0; slot < 8; ++slot)
        if (game::terrainObjectVariableName(slot).empty())
            abort();
    return 0;
}
