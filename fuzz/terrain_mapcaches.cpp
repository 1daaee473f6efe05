// Fuzzes the readers of "obstacle.bin" and "cover.bin" on a small map whose
// size the first byte picks, then works on what was read: the cover map's
// queries, a recomputed cover map and the blocking fills.
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"

#include "fuzz/driver/FuzzFile.h"

#include <cstdint>
#include <vector>

using namespace norquell::filesystem;

namespace
{
struct Counters final : game::IObstacleCounters
{
    std::vector<int> cells = std::vector<int>(64 * 64, 0);
    int getObstacleCount(int x, int y) const override { return cells[size_t(x + 64 * y)]; }
    void setObstacleCount(int x, int y, int count) override { cells[size_t(x + 64 * y)] = count; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool added = false;
    if (!added)
        FilePackageManager::getInstance().addPackage(std::make_shared<StandardPackage>(), 999);
    added = true;
    if (size < 1)
        return 0;

    // 1..4 heightmap cells a side: up to 32 x 32 obstacle cells.
    const int w = 1 + (data[0] & 3), h = 1 + ((data[0] >> 2) & 3);
    std::vector<uint16_t> heights(size_t(w * h), 0), floors(size_t(16 * w * h), 0);
    game::GameMap map;
    map.setData(heights.data(), floors.data(), w, h, 8.0f * w, 8.0f * h, 10, nullptr);
    FuzzFile input("mapcache", data + 1, size - 1);
    if (!input.ok)
        return 0;
    Counters counters;
    map.loadObstacleAndAreaImpl(input.path, &counters);
    game::CoverMap *cover = map.getCoverMap();
    cover->load(input.path);
    const int cw = cover->getWidth(), ch = cover->getHeight();
    int col = 0, row = 0;
    for (int k = 0; k < 8; ++k)
    {
        const int x = (k * 7) % cw, y = (k * 5) % ch;
        cover->getDirection(x, y);
        cover->isCoveredFrom(x, y, cw - 1 - x, ch - 1 - y);
        cover->findCover(x, y, cw - 1 - x, y, col, row);
        if (col < 0 || row < 0 || col >= cw || row >= ch)
            __builtin_trap();
        cover->invalidateAround(x, y);
    }
    cover->calculate(map.getObstacleMap());
    map.makeUnreachableAreaBlocked(cw / 2, ch / 2);
    map.makeHeightAreaBlocked(w, h);
    return 0;
}
