/*
 * Keeps a coarse heat map that is rebuilt from the burning scripted objects on each update. An
 * update clears the cells, picks out the tracker types that have the needed variables, and marks a
 * square of cells around each object that is alight. Readers pass obstacle cells, which are
 * divided by 8 to find the heat cell. The single shared instance is owned here and swapped through
 * the static methods.
 */
#include "terrain/HeatGrid.h"

#include "physics/ObjectTracker.h"
#include "physics/ScriptableTracker.h"
#include "terrain/GameMap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game
{

namespace
{
std::unique_ptr<HeatGrid> heatGrid;
}

// The cell count uses the members width and height, so they must stay declared before cells.
// Division drops a partial block: 1023 obstacle cells give 127 columns.
HeatGrid::HeatGrid(int obstacleWidth, int obstacleHeight)
    : width(std::max(obstacleWidth / 8, 0)), height(std::max(obstacleHeight / 8, 0)),
      cells(size_t(width) * size_t(height), 0)
{
}

int HeatGrid::getValue(int x, int y) const
{
    // An empty grid would give std::clamp an upper limit of -1, below its lower limit, which is
    // undefined.
    if (cells.empty())
        return 0;
    const int col = std::clamp(x / 8, 0, width - 1), row = std::clamp(y / 8, 0, height - 1);
    return cells[size_t(col) + size_t(row) * size_t(width)];
}

void HeatGrid::setCell(int col, int row, int value)
{
    // Unlike reading, writing outside the grid is ignored rather than moved to the edge.
    if (col >= 0 && row >= 0 && col < width && row < height)
        cells[size_t(col) + size_t(row) * size_t(width)] = uint8_t(std::clamp(value, 0, 255));
}

void HeatGrid::clear()
{
    std::fill(cells.begin(), cells.end(), uint8_t(0));
}

void HeatGrid::markBurning(const GameMapSizes &sizes, float x, float z, int heatRadius)
{
    if (cells.empty())
        return;
    const float r = float(heatRadius) * 0.01f;
    // Far off the map (or not a number) clamps to its edges.
    const auto cell = [](float v, float half, float perUnit)
    {
        const float f = (v + half) * perUnit;
        // Limits the value before the int conversion, which is undefined for huge floats. NaN
        // fails the first comparison and takes the low limit.
        return (f > -1e6f ? (f < 1e6f ? int(f) : 1000000) : -1000000) / 8;
    };
    const int x0 = std::clamp(cell(x - r, sizes.halfSizeX, sizes.obstacleCellsPerUnitX), 0, width - 1);
    const int y0 = std::clamp(cell(z - r, sizes.halfSizeY, sizes.obstacleCellsPerUnitY), 0, height - 1);
    // With 128 obstacle cells over 64 units, a fire at 0 with heatRadius 250 reaches 2.5 units:
    // obstacle cells 59 to 69, heat cells 7 to 8, and the extra cell makes it 7 to 9.
    const int x1 = std::clamp(cell(x + r, sizes.halfSizeX, sizes.obstacleCellsPerUnitX) + 1, 0, width - 1);
    const int y1 = std::clamp(cell(z + r, sizes.halfSizeY, sizes.obstacleCellsPerUnitY) + 1, 0, height - 1);
    for (int row = y0; row <= y1; ++row)
        for (int col = x0; col <= x1; ++col)
            cells[size_t(col) + size_t(row) * size_t(width)] = 255;
}

void HeatGrid::update(const GameMapSizes &sizes, const physics::ObjectTracker *tracker)
{
    // Clearing comes before the null check, so an update without a tracker still removes old heat.
    clear();
    if (tracker == nullptr)
        return;
    // Scripted types in the order they were made.
    for (int number = 0; number < physics::ObjectTracker::maxTrackerTypes; ++number)
    {
        const physics::ITrackerObjectType *type = tracker->getTrackerType(number);
        const auto *scripted = dynamic_cast<const physics::ScriptableTrackerObjectType *>(type);
        // A null type also ends here, since dynamic_cast of null gives null.
        if (scripted == nullptr)
            continue;
        const std::vector<std::string> &names = scripted->getVariableNames();
        const auto slot = [&names](const char *name)
        {
            const auto it = std::find(names.begin(), names.end(), name);
            return it == names.end() ? -1 : int(it - names.begin());
        };
        // Slots are positions in this type's own name list, so they are looked up again for each
        // type.
        const int ignited = slot("ignited"), radius = slot("heatradius"), burnTime = slot("burntime");
        if (ignited < 0 || radius < 0 || burnTime < 0)
            continue;
        for (physics::ITrackerObject *object : tracker->getTrackersOfType(type))
        {
            const auto *burning = dynamic_cast<const physics::ScriptableTrackerObject *>(object);
            if (burning == nullptr || burning->getVariable(ignited) != 1 || burning->getVariable(burnTime) <= 0)
                continue;
            const Vector3 at = burning->getPosition();
            markBurning(sizes, at.x, at.z, burning->getVariable(radius));
        }
    }
}

HeatGrid *HeatGrid::getInstance()
{
    return heatGrid.get();
}

void HeatGrid::replaceInstance(int obstacleWidth, int obstacleHeight)
{
    // Frees the old grid before the new one is built; pointers taken earlier from getInstance
    // dangle from here on.
    heatGrid.reset();
    heatGrid = std::make_unique<HeatGrid>(obstacleWidth, obstacleHeight);
}

void HeatGrid::deleteInstance()
{
    heatGrid.reset();
}

} // namespace game
