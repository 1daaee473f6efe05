// A flat fixture map for the unit tests: 64 x 64 units (128 x 128 obstacle
// cells of 0.5) with blocked cells, footprints and a straight-line route
// search.
#pragma once
#include "core/GameOptionIds.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitActor.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace game
{

// Serves units a small world held in public members that a test sets beforehand and reads
// afterwards. The blocked set drives the height queries and the route search, while footprints are
// written by the unit obstacle calls and read back through the obstacle count. Sounds, window
// updates and visual rebuilds are only recorded or counted. Positions reach the grid through the
// map's own scaling, so both sets hold obstacle cells as column and row.
class FlatWorld : public IUnitWorld
{
  public:
    FlatWorld() : heights(16 * 16, 0), floors(64 * 64, 0)
    {
        map.setData(heights.data(), floors.data(), 16, 16, 64, 64, 10, "flat");
    }
    GameMap *getMap() const override { return const_cast<GameMap *>(&map); }
    UnitList *getUnits() const override { return nullptr; }
    int getTick() const override { return tick; }
    // The seed advances first, then its bits 8 to 22 are returned, so values lie in 0..32767 and
    // repeat from run to run: seed 7 gives 27733 first.
    int nextRandom() override { return seed = seed * 1103515245u + 12345u, int((seed >> 8) & 0x7fff); }
    int getLocalPlayer() const override { return 0; }
    int getIntOption(int id) const override { return id == OPTION_CORPSE_DISAPPEAR_TIME ? corpseOption : 0; }
    void requestCombatWindowUpdate(int) override { windowUpdates++; }
    void requestUnitHealthUpdate(int) override {}
    void playSound(const char *file, const Vector3 &, int, float, int) override { sounds.push_back(file); }
    Vector3 getCameraPosition() const override { return camera; }
    void recreateVisualForParts(Unit &) override { visualRebuilds++; }

    bool blockedCell(int col, int row) const { return blocked.count({col, row}) != 0; }
    bool isBlockedAtHeight(float x, float z, float) const override
    {
        return blockedCell(map.scaledToObstacleX(x), map.scaledToObstacleY(z));
    }
    int countObstaclesAboveHeight(int col, int row, float) const override
    {
        // Blocked is tested first, so a cell in both sets counts 10 and not 1.
        if (blockedCell(col, row))
            return 10;
        return footprints.count({col, row}) != 0 ? 1 : 0;
    }
    int getObstacleAboveHeight(int col, int row, float) const override { return blockedCell(col, row) ? 1 : 0; }
    // One building covering the rows from buildingFirstRow on.
    const void *getBuildingAt(int, int row) const override { return row >= buildingFirstRow ? &building : nullptr; }
    bool findPath(Path &path, float sx, float sz, float gx, float gz, float, float, int, int, int, int) override
    {
        searches++;
        const int c0 = map.scaledToObstacleX(sx), r0 = map.scaledToObstacleY(sz);
        const int c1 = map.scaledToObstacleX(gx), r1 = map.scaledToObstacleY(gz);
        // The longer axis sets the step count, so no step jumps over a cell: from (2,3) to (6,5) n
        // is 4 and the rows run 3, 3, 4, 4, 5.
        const int n = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i <= n; i++)
        {
            const int c = n == 0 ? c0 : c0 + (c1 - c0) * i / n;
            const int r = n == 0 ? r0 : r0 + (r1 - r0) * i / n;
            if (blockedCell(c, r))
                return false;
            cells.emplace_back(c, r);
        }
        // Points go in goal first and start last. Gathering the cells beforehand leaves the path
        // untouched when the line is blocked.
        for (auto it = cells.rbegin(); it != cells.rend(); ++it)
            path.addPoint(it->first, it->second);
        return true;
    }
    // A footprint of size 1 or less covers no cell.
    void addUnitObstacle(Unit &unit, int size, int, bool, bool, bool, int) override
    {
        const int c = map.scaledToObstacleX(unit.getPosition().x), r = map.scaledToObstacleY(unit.getPosition().z);
        moveUnitObstacle(unit, c, r, size, 0, false, false, false, 0);
    }
    void removeUnitObstacle(Unit &unit, int, int, bool, bool, bool, int) override
    {
        unit.setFootprintPainted(false);
        // Empties the whole set whichever unit is given, so the world holds one footprint at a
        // time.
        footprints.clear();
    }
    void moveUnitObstacle(Unit &unit, int col, int row, int size, int, bool, bool, bool, int) override
    {
        // The flag and the cell are stored for any size, even when no cell gets covered.
        unit.setFootprintPainted(true);
        unit.setFootprintColumn(col);
        unit.setFootprintRow(row);
        footprints.clear();
        if (size > 1)
            footprints.insert({col, row});
    }

    std::vector<uint16_t> heights, floors;
    GameMap map;
    std::set<std::pair<int, int>> blocked, footprints;
    // Far beyond the 128 rows, so there is no building until a test lowers it.
    int buildingFirstRow = 1 << 30;
    int building = 0;
    int tick = 0;
    int corpseOption = 15;
    int windowUpdates = 0;
    int searches = 0;
    int visualRebuilds = 0;
    std::vector<std::string> sounds;
    Vector3 camera;
    unsigned seed = 7;
};

} // namespace game
