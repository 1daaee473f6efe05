// Per-cell flag words at obstacle resolution: the terrain material slot
// (0x000F), inside a building (0x0010), a building's door (0x0040),
// fire-through wall marks (0x0100, 0x0200), moving obstacles (0x0400) and
// the wall group (0x1F00). Cells outside the grid read 0 and ignore writes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{

class AreaMap
{
  public:
    AreaMap(int width, int height)
        : width(width > 0 && height > 0 ? width : 0), height(width > 0 && height > 0 ? height : 0),
          cells(size_t(this->width) * size_t(this->height), 0)
    {
    }

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isInside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    int getMaskedValue(int x, int y, int mask) const { return isInside(x, y) ? cells[index(x, y)] & mask : 0; }
    bool isValue(int x, int y, int mask, int value) const { return getMaskedValue(x, y, mask) == value; }
    bool isAnySet(int x, int y, int mask) const { return getMaskedValue(x, y, mask) != 0; }
    // Bits of the value outside the mask are set as well.
    void setMaskedValue(int x, int y, int mask, int value)
    {
        if (isInside(x, y))
            cells[index(x, y)] = uint16_t(value | (cells[index(x, y)] & ~mask));
    }
    void setMaskedValueAll(int mask, int value)
    {
        for (uint16_t &cell : cells)
            cell = uint16_t(value | (cell & ~mask));
    }

    // Row by row, width x height words (the cache files and the engine
    // terrain read them).
    uint16_t *getData() { return cells.data(); }
    const uint16_t *getData() const { return cells.data(); }

  private:
    size_t index(int x, int y) const { return size_t(x) + size_t(y) * size_t(width); }
    int width, height;
    std::vector<uint16_t> cells;
};

} // namespace game
