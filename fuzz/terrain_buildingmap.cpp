// Fuzzes the building map reader over both versions (the first byte picks
// whether old files are refused), then writes what was read and reads it
// back, and fills its interiors.
#include "terrain/BuildingMap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool oldRecreate = data[0] & 1;
    const std::vector<unsigned char> bytes(data + 1, data + size);
    game::BuildingMapData map;
    if (!game::readBuildingMap(bytes, "fuzz.bin", oldRecreate, map))
        return 0;
    std::vector<unsigned char> written;
    game::writeBuildingMap(map, written);
    game::BuildingMapData back;
    if (!game::readBuildingMap(written, "fuzz.bin", oldRecreate, back) || back.obstacle != map.obstacle ||
        back.doors != map.doors)
        std::abort();
    if (map.width * map.height <= 4096)
        game::floodfillInteriors(map);
    return 0;
}
