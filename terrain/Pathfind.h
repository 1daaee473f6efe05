// Routes for units over the obstacle grid: a weighted A* search in steps of
// two cells, with costs for walls, light and the two avoidance circles, and
// legs through the doors of buildings. One per game scene.
#pragma once
#include "terrain/GameMap.h"
#include "terrain/Path.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class IVrell3D_Model;
class Vector3;

namespace game
{

class CoverMap;
class BrightnessMap;

// A building with doors: cells relative to its lower corner.
struct BuildingRecord
{
    std::vector<std::pair<int, int>> doors;
    IVrell3D_Model *model = nullptr;
    int x = 0, y = 0;
    int width = 0, height = 0;

    void clear();
    void setSize(int w, int h)
    {
        width = w;
        height = h;
    }
    // A door outside the rectangle is dropped with an error line.
    void addPortal(int px, int py);
};

class Pathfind : public IObstacleCounters
{
  public:
    Pathfind();

    // Must come first. Scales other than 1, 2, 4 and 8 keep the old shift.
    void setMapData(const uint16_t *heightMap, int heightMapWidth, int heightMapHeight, int scale);
    void setHeuristicWeight(float w) { heuristicWeight = w; }
    void setCoverMap(const CoverMap *map) { coverMap = map; }
    void setBrightnessMap(const BrightnessMap *map) { brightnessMap = map; }
    void setNodeLimitPercent(int percent)
    {
        nodeLimit = int(std::clamp<int64_t>(int64_t(percent) * 4000 / 100, INT_MIN, INT_MAX));
    }
    void setCoverAvoidThreshold(int t) { coverAvoidThreshold = t; }
    void setCoverBlockThreshold(int t) { coverBlockThreshold = t; }
    void setLightAvoidThreshold(int t) { lightAvoidThreshold = t; }
    void setDirectRoutesOnly(bool value) { directRoutesOnly = value; }
    int getCoverBlockThreshold() const { return coverBlockThreshold; }

    int getWidth() const { return width; }
    int getHeight() const { return gridHeight; }

    // Counters saturate at 255 and never go below 0; cells off the grid
    // read 0 and ignore writes.
    void incrementObstacleCount(int x, int y);
    void decrementObstacleCount(int x, int y);
    bool isBlocked(int x, int y) const { return getObstacleCount(x, y) != 0; }
    int getObstacleCount(int x, int y) const override;
    void setObstacleCount(int x, int y, int count) override;

    // One step: no cut corners, room to the walls, a climb below maxClimb.
    bool isMovePossible(int x0, int y0, int x1, int y1, int maxClimb) const;

    void addBuilding(const BuildingRecord &record) { buildings.push_back(record); }
    int getBuildingCount() const { return int(buildings.size()); }
    // The building whose model lies under the position (a ray down from
    // height 50) and whose rectangle holds the cell; -1 outside.
    int findBuildingAt(int x, int y, const Vector3 &worldPosition) const;
    IVrell3D_Model *getBuildingModelAt(int x, int y, const Vector3 &worldPosition) const;

    // Appends the route, start as point 0; through doors when one end is in
    // a building and the other is not in the same one.
    bool findRoute(Path &path, int x0, int y0, int x1, int y1, int maxClimb, const Vector3 &startPosition,
                   const Vector3 &endPosition);
    // One leg of A*; ends are moved to even cells away from zero.
    bool findActualRoute(Path &path, int x0, int y0, int x1, int y1, int maxClimb);

    // Drops corner points whose neighbours see each other with room on
    // every side; null for a missing or empty path.
    std::unique_ptr<Path> smoothPath(const Path *path, int lookahead, int maxClimb) const;

    // For the debug statistics: read and reset each frame.
    static int routesRequested;
    static int routesFailed;
    // The two circles the game sets each tick: centre cell, squared radius.
    static void setAvoidanceCircle(int index, int x, int y, int radiusSquared);
    // Nodes the last leg closed, the one that hit the limit included.
    static int getLastClosedCount();

  private:
    float estimate(int x, int y, int x1, int y1) const;
    int floorHeight(int x, int y) const;
    bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < gridHeight; }

    const uint16_t *heightMap = nullptr;
    // Column by column: x * grid height + y.
    std::vector<uint8_t> counters;
    std::vector<BuildingRecord> buildings;
    float heuristicWeight = 2.0f;
    int width = -1, gridHeight = -1;
    int heightShift = 1;
    int nodeLimit = 4000;
    int heightMapWidth = -1, heightMapHeight = -1;
    int coverAvoidThreshold = 0, coverBlockThreshold = 0, lightAvoidThreshold = 0;
    const CoverMap *coverMap = nullptr;
    const BrightnessMap *brightnessMap = nullptr;
    bool directRoutesOnly = false;
};

} // namespace game
