#include "terrain/HeatGrid.h"

#include <algorithm>
#include <memory>

namespace game
{

namespace
{
std::unique_ptr<HeatGrid> heatGrid;
}

HeatGrid::HeatGrid(int obstacleWidth, int obstacleHeight)
    : width(std::max(obstacleWidth / 8, 0)), height(std::max(obstacleHeight / 8, 0)),
      cells(size_t(width) * size_t(height), 0)
{
}

int HeatGrid::getValue(int x, int y) const
{
    if (cells.empty())
        return 0;
    const int col = std::clamp(x / 8, 0, width - 1), row = std::clamp(y / 8, 0, height - 1);
    return cells[size_t(col) + size_t(row) * size_t(width)];
}

void HeatGrid::setCell(int col, int row, int value)
{
    if (col >= 0 && row >= 0 && col < width && row < height)
        cells[size_t(col) + size_t(row) * size_t(width)] = uint8_t(std::clamp(value, 0, 255));
}

HeatGrid *HeatGrid::getInstance()
{
    return heatGrid.get();
}

void HeatGrid::replaceInstance(int obstacleWidth, int obstacleHeight)
{
    heatGrid.reset();
    heatGrid = std::make_unique<HeatGrid>(obstacleWidth, obstacleHeight);
}

void HeatGrid::deleteInstance()
{
    heatGrid.reset();
}

} // namespace game
