// What the game cameras ask of the level's map and water: world size and
// heights, the inner bounds, and the obstacle and area cells around a point.
// The level's map and water area manager implement these.
#pragma once
#include "core/Vector.h"

namespace game
{

class GameMap
{
  public:
    virtual ~GameMap() = default;

    // World size in x and in z; the map spans -size / 2 .. size / 2.
    virtual float getScaledSizeX() const = 0;
    virtual float getScaledSizeY() const = 0;
    // The world height of the largest height map value.
    virtual float getScaledMaxHeight() const = 0;
    // Ground height at world (x, z); 0 outside the map.
    virtual float getScaledHeightAt(float x, float z) const = 0;
    // Into the scaled bounds shrunk by one height map cell.
    virtual void clampToInnerBounds(float &x, float &z) const = 0;

    // The obstacle grid: cells per world unit, its width and height, the
    // obstacle height of a cell (inside the grid) and its area flags.
    virtual float getObstacleCellsPerUnitX() const = 0;
    virtual float getObstacleCellsPerUnitY() const = 0;
    virtual int getObstacleSizeX() const = 0;
    virtual int getObstacleSizeY() const = 0;
    virtual int getObstacleHeightAt(int x, int y) const = 0;
    virtual bool isAreaAnySet(int x, int y, int mask) const = 0;
};

class WaterAreaManager
{
  public:
    virtual ~WaterAreaManager() = default;
    // The depth of water above the position; 0 in no water area or above
    // the highest water level.
    virtual float getWaterDepthAt(const Vector3 &position) const = 0;
};

} // namespace game
