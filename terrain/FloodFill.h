// In-place grid fills: a flood fill over any grid and a distance fill over
// byte grids. The flood fill sweeps row by row and steps back when it
// changes a cell the sweep has passed; the distance fill sweeps forwards and
// backwards until nothing changes. Neither needs a queue, stack or
// recursion, nor memory beyond the grids.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace game
{

class GameMap;

class FloodFillMap
{
  public:
    virtual ~FloodFillMap() = default;
    virtual int get(int x, int y) = 0;
    virtual void set(int x, int y, int value) = 0;
};

// A byte array, not owned.
class ByteFloodFillMap final : public FloodFillMap
{
  public:
    // Rows of width bytes, one after the other.
    ByteFloodFillMap(uint8_t *bytes, int width) : bytes(bytes), width(width) {}
    int get(int x, int y) override { return bytes[size_t(x) + size_t(y) * size_t(width)]; }
    void set(int x, int y, int value) override { bytes[size_t(x) + size_t(y) * size_t(width)] = uint8_t(value); }

  private:
    uint8_t *bytes;
    int width;
};

// The map's obstacle cells as 1 (blocking) and 0 (free); obstacles of
// moving objects (area bit 0x400) count as free.
class ObstacleFloodFillMap final : public FloodFillMap
{
  public:
    explicit ObstacleFloodFillMap(const GameMap &map);
    int get(int x, int y) override { return cells[size_t(x) + size_t(y) * size_t(width)]; }
    void set(int x, int y, int value) override { cells[size_t(x) + size_t(y) * size_t(width)] = uint8_t(value); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

  private:
    int width, height;
    std::vector<uint8_t> cells;
};

// The floors of the obstacle height map: 1 where a cell is at the start
// height with open ground over it; a write blocks the obstacle cells over
// the floor cell.
class HeightAreaFloodFillMap final : public FloodFillMap
{
  public:
    HeightAreaFloodFillMap(GameMap &map, int startHeight) : map(map), startHeight(startHeight) {}
    int get(int x, int y) override;
    void set(int x, int y, int value) override;

  private:
    GameMap &map;
    int startHeight;
};

// Mode 0 spreads into cells equal to match; any other mode into cells that
// are neither match nor fill. Connectivity 0: 4 neighbours, else 8. Cells
// holding fill are the seeds.
int floodFill(int fill, int match, int width, int height, FloodFillMap &map, int mode, int connectivity);
int floodFillBytes(int fill, int match, int width, int height, uint8_t *bytes, int mode, int connectivity);

// Spreads step counts into cells whose source byte equals passable (mode 0)
// or differs from it. Seeds hold their start distance, every other cell 255.
// Widths that are a power of two take a direct path on which distances stop
// at 128; on the other path they grow to 254. progress, when given, hears
// each row the sweep completes for the first time. -1 when a request to end
// the program stopped the sweeps before the distances were complete.
int distanceFill(int passable, int width, int height, const uint8_t *source, uint8_t *distance, int mode,
                 int connectivity, void (*progress)(int row));

// Answers whether an obstacle cell blocks at a height (the game scene does).
class IReachabilityCellTest
{
  public:
    virtual ~IReachabilityCellTest() = default;
    virtual bool isCellBlocked(int col, int row, float height) = 0;
};

// The cells within radius r of a centre cell that can be reached from it
// through free cells (4-connected).
class ReachabilityGrid
{
  public:
    // mapWidth, mapHeight: the obstacle grid's size; cells outside count as
    // blocked.
    ReachabilityGrid(IReachabilityCellTest &scene, int mapWidth, int mapHeight, int col, int row, int radius);
    bool isReachable(int dx, int dy) const;

  private:
    int radius;
    std::vector<uint8_t> cells;
};

} // namespace game
