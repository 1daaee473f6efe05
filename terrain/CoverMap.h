// For every obstacle cell: the step distance to the nearest obstacle (bits
// 0-7, 255 when none is reached), the 4-neighbour that lies nearer (bits
// 8-10: 0 row - 1, 2 col + 1, 4 row + 1, 6 col - 1) and the sides touching
// an obstacle (0x1000 col - 1, 0x2000 col + 1, 0x4000 row - 1, 0x8000
// row + 1). Side masks use the same order: 1, 2, 4, 8. Cells outside the map
// read 0 and ignore writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game
{

class CoverMap
{
  public:
    CoverMap(int width, int height);

    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // From an obstacle map of the same size (nonzero: obstacle). False when
    // a request to end the program cut it short: the cells are then not to
    // be saved.
    bool calculate(const uint16_t *obstacleMap);
    bool load(const std::string &path);
    bool save(const std::string &path) const;

    int getDistance(int col, int row) const { return value(col, row) & 0xFF; }
    // 1, 3, 5 or 7: towards the nearest obstacle.
    int getDirection(int col, int row) const { return ((value(col, row) >> 8) & 7) + 1; }
    bool hasAllCoverSides(int mask, int col, int row) const
    {
        const int sides = (value(col, row) >> 12) & 0xF;
        return (sides & mask) == mask;
    }
    bool hasAnyCoverSide(int mask, int col, int row) const { return (((value(col, row) >> 12) & 0xF) & mask) != 0; }
    bool isCoveredFrom(int col, int row, int targetCol, int targetRow) const;
    // A covered cell near the start, against the target; always true.
    bool findCover(int startCol, int startRow, int targetCol, int targetRow, int &outCol, int &outRow) const;
    // Forgets the cover around a cell whose obstacle has gone.
    void invalidateAround(int col, int row);

    int getCell(int col, int row) const { return value(col, row); }
    uint16_t *getData() { return cells.data(); }

  private:
    int value(int col, int row) const
    {
        return col >= 0 && row >= 0 && col < width && row < height ? cells[size_t(col) + size_t(row) * size_t(width)]
                                                                     : 0;
    }
    int width, height;
    std::vector<uint16_t> cells;
};

// The primary and secondary side masks of a cell towards a target: the side
// of the nearer axis first; an exact diagonal takes only the row side.
void coverSideMasks(int col, int row, int targetCol, int targetRow, int &primary, int &secondary);

} // namespace game
