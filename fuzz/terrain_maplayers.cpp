// Fuzz target: any bytes as the map window's layer pictures of a mission
// ("map_<layer>_before.raw", "_after.raw", 1024 x 1024 RGB, read through the
// packages): the first two bytes tell how many bytes of the rest make the
// before picture (in 64-byte steps), the rest is the after picture. The
// player has walked a little over the layer; the picture is drawn at two
// small sizes (the larger one wide enough for the blur's whole reach), each
// time read again in full, as the map window does.
#include "core/FilePackageManager.h"
#include "terrain/MapLayerManager.h"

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
    if (size < 2)
        return 0;
    size_t before = std::min(size - 2, (size_t(data[0]) | size_t(data[1]) << 8) * 64);
    const char *bytes = reinterpret_cast<const char *>(data) + 2;
    package->files["Data/Missions/fuzz/map_fuzz_before.raw"] = std::string(bytes, before);
    package->files["Data/Missions/fuzz/map_fuzz_after.raw"] = std::string(bytes + before, size - 2 - before);

    // One manager for the process, as one mission keeps it, its layer
    // active: the map window reads the pictures again on every draw, into
    // the buffers (3 MB each) it keeps.
    static game::MapLayerManager *layers = []
    {
        auto *created = new game::MapLayerManager(nullptr);
        created->setMissionPath("Data/Missions/fuzz");
        created->addLayer("fuzz");
        created->setLayerStart("fuzz", 0, 0);
        created->setLayerEnd("fuzz", 96, 64);
        for (int step = 0; step < 4; ++step)
            created->update(Vector3(10.0f + 12 * step, 0, 20), 100);
        created->setActiveLayer("fuzz");
        return created;
    }();
    for (int side : {7, 24})
    {
        const std::vector<uint32_t> picture = layers->renderPicture(side, side);
        if (picture.size() != size_t(side) * size_t(side))
            abort();
    }
    float u = -1, v = -1, angle = 0;
    layers->getMapPosition(Vector3(30, 0, 30), 0.5f, u, v, angle);
    return 0;
}
