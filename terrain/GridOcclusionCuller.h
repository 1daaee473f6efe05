// A coarse grid over the map for hand-made camera areas: per cell the area
// bit (1 << a) of the camera area the cell belongs to, and the mask of
// areas from which the cell's contents can be seen. Every cell starts in
// area 0 and visible from it. Cells outside the grid read 0 and ignore
// writes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game
{

class GridOcclusionCuller
{
  public:
    GridOcclusionCuller(float sizeX, float sizeY, int cellsX, int cellsY);

    bool isInsideInnerBounds(float x, float z) const
    {
        return innerMinX < x && x < innerMaxX && innerMinY < z && z < innerMaxY;
    }
    int getCellX(float x) const { return int((x + halfSizeX) * cellsPerUnitX); }
    int getCellY(float z) const { return int((z + halfSizeY) * cellsPerUnitY); }
    int getCellsX() const { return cellsX; }
    int getCellsY() const { return cellsY; }

    int getCameraArea(int col, int row) const { return inside(col, row) ? areas[at(col, row)] : 0; }
    void setCameraArea(int col, int row, int value)
    {
        if (inside(col, row))
            areas[at(col, row)] = value;
    }
    void addVisibility(int col, int row, int bits)
    {
        if (inside(col, row))
            masks[at(col, row)] |= bits;
    }
    void removeVisibility(int col, int row, int bits)
    {
        if (inside(col, row))
            masks[at(col, row)] &= ~bits;
    }
    bool isVisible(int col, int row, int bits) const { return inside(col, row) && (masks[at(col, row)] & bits) != 0; }

    // The camera area of a position: the area of its cell inside the inner
    // rectangle, area bit 1 outside it (outside is then set).
    int getCameraAreaAt(float x, float z, bool &outside) const;

    // A plain file on disk: the camera areas, then the masks, int32 each, row
    // by row. Names that are absolute or climb out with ".." are refused. A
    // file too short for the grid leaves the grid as it was; bytes beyond
    // are ignored. Written whole or not at all.
    bool save(const std::string &path) const;
    bool load(const std::string &path);

  private:
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < cellsX && row < cellsY; }
    size_t at(int col, int row) const { return size_t(col) + size_t(row) * size_t(cellsX); }

    std::vector<int32_t> masks, areas;
    int cellsX, cellsY;
    float sizeX, sizeY, halfSizeX, halfSizeY;
    float cellsPerUnitX, cellsPerUnitY;
    float innerMinX, innerMinY, innerMaxX, innerMaxY;
};

// False for names a script may not hand to a file: absolute, or holding a
// ".." part.
bool isSafeRelativePath(const std::string &path);

} // namespace game
