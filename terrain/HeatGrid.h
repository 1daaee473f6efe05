// Heat of burning objects, one byte per heightmap cell (0 none, 255 near
// fire), for routes to avoid; one for the process, replaced with each map.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace physics
{
class ObjectTracker;
}

namespace game
{

struct GameMapSizes;

class HeatGrid
{
  public:
    // For an obstacle grid of that size; the cells are 8 x 8 obstacle cells.
    HeatGrid(int obstacleWidth, int obstacleHeight);

    // The cell over an obstacle cell, clamped into the grid.
    int getValue(int x, int y) const;
    void setCell(int col, int row, int value);
    void clear();
    // Marks 255 around a burning object: heatRadius in hundredths of a
    // unit, plus one more cell on the high side of each axis.
    void markBurning(const GameMapSizes &sizes, float x, float z, int heatRadius);
    // Every 32 ticks: cleared, then marked around each scripted tracker
    // whose "ignited" is 1 and "burntime" above 0, by its "heatradius";
    // trackers without the three variables are passed over.
    void update(const GameMapSizes &sizes, const physics::ObjectTracker *tracker);
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // The process-wide grid; null before the first map.
    static HeatGrid *getInstance();
    static void replaceInstance(int obstacleWidth, int obstacleHeight);
    static void deleteInstance();

  private:
    int width, height;
    std::vector<uint8_t> cells;
};

} // namespace game
