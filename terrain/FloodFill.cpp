// The flood fill's sweep: row by row; a cell that may spread tries its
// neighbours above, below, left and right (with the diagonals above and
// below in 8-connected fills); when it changed a cell to its left the sweep
// goes back one column, and when it changed a cell in the row above it goes
// back one row. The distance fill works in alternate raster passes.
#include "terrain/FloodFill.h"

#include "platform/win/Window.h"
#include "terrain/GameMap.h"

#include <algorithm>

namespace game
{

namespace
{

constexpr int leftStep = 1, upStep = 2;

// Tries the neighbours of (x, y) in the fills' order; tryCell (cx, cy) says
// whether it changed the cell. Returns the left and up steps taken.
template <typename TryCell>
inline int spreadFrom(int x, int y, int width, int height, bool eight, TryCell &&tryCell)
{
    int steps = 0;
    if (y > 0)
    {
        if (tryCell(x, y - 1))
            steps |= upStep;
        if (eight)
        {
            if (x > 0 && tryCell(x - 1, y - 1))
                steps |= upStep | leftStep;
            if (x < width - 1 && tryCell(x + 1, y - 1))
                steps |= upStep;
        }
    }
    if (y < height - 1)
    {
        tryCell(x, y + 1);
        if (eight)
        {
            if (x > 0)
                tryCell(x - 1, y + 1);
            if (x < width - 1)
                tryCell(x + 1, y + 1);
        }
    }
    if (x > 0 && tryCell(x - 1, y))
        steps |= leftStep;
    if (x < width - 1)
        tryCell(x + 1, y);
    return steps;
}

// spread (x, y) returns the steps the cell took (0 when it does not spread).
// The grid's set sees the cells in the order the game has always written
// them, which grids with side effects rely on.
template <typename Spread>
void sweep(int width, int height, Spread &&spread, void (*progress)(int row))
{
    int done = -1;
    int x = 0, y = 0;
    while (y < height)
    {
        while (x < width)
        {
            const int steps = spread(x, y);
            if (steps & upStep)
            {
                if (steps & leftStep)
                    --x;
                --y;
            }
            else if (steps & leftStep)
                --x;
            else
                ++x;
        }
        if (progress != nullptr && y > done)
        {
            done = y;
            progress(y);
        }
        x = 0;
        ++y;
    }
}

} // namespace

int floodFill(int fill, int match, int width, int height, FloodFillMap &map, int mode, int connectivity)
{
    // A fill into its own value would never end.
    if (width <= 0 || height <= 0 || (mode == 0 && fill == match))
        return 0;
    const bool eight = connectivity != 0;
    auto tryCell = [&](int cx, int cy)
    {
        const int value = map.get(cx, cy);
        const bool spreads = mode == 0 ? value == match : value != match && value != fill;
        if (!spreads)
            return false;
        map.set(cx, cy, fill);
        return true;
    };
    auto spread = [&](int x, int y)
    { return map.get(x, y) == fill ? spreadFrom(x, y, width, height, eight, tryCell) : 0; };
    sweep(width, height, spread, nullptr);
    return 0;
}

int floodFillBytes(int fill, int match, int width, int height, uint8_t *bytes, int mode, int connectivity)
{
    if (bytes == nullptr)
        return 0;
    ByteFloodFillMap map(bytes, width);
    return floodFill(fill, match, width, height, map, mode, connectivity);
}

namespace
{

// One raster pass of the distance fill, forwards or backwards: each open
// cell takes one more than its smallest expandable neighbour. A pass sees
// the changes of the cells before it at once, so distances run the whole
// way along the pass's direction; passes in alternate directions carry
// them round obstacles. True when a cell changed.
template <typename Cells>
bool distancePass(Cells &cells, int width, int height, bool eight, bool forward, void (*progress)(int row))
{
    bool changed = false;
    const int rowStep = forward ? 1 : -1;
    for (int y = forward ? 0 : height - 1; y >= 0 && y < height; y += rowStep)
    {
        for (int x = forward ? 0 : width - 1; x >= 0 && x < width; x += rowStep)
        {
            if (!cells.open(x, y))
                continue;
            const int d = cells.distance(x, y);
            int best = d;
            auto take = [&](int nx, int ny)
            {
                const int n = cells.distance(nx, ny);
                if (cells.expands(n) && n + 1 < best)
                    best = n + 1;
            };
            const bool left = x > 0, right = x < width - 1;
            if (y > 0)
            {
                take(x, y - 1);
                if (eight && left)
                    take(x - 1, y - 1);
                if (eight && right)
                    take(x + 1, y - 1);
            }
            if (y < height - 1)
            {
                take(x, y + 1);
                if (eight && left)
                    take(x - 1, y + 1);
                if (eight && right)
                    take(x + 1, y + 1);
            }
            if (left)
                take(x - 1, y);
            if (right)
                take(x + 1, y);
            if (best < d)
            {
                cells.setDistance(x, y, best);
                changed = true;
            }
        }
        if (progress != nullptr)
            progress(y);
    }
    return changed;
}

// False when a request to end the program stopped the passes first: each is
// seconds on the largest maps.
template <typename Cells>
bool distanceSweeps(Cells &cells, int width, int height, bool eight, void (*progress)(int row))
{
    // The first pass reports each row as it completes; the later ones pass
    // rows already reported.
    bool forward = true;
    bool changed = distancePass(cells, width, height, eight, forward, progress);
    while (changed)
    {
        if (win::terminationRequested())
            return false;
        forward = !forward;
        changed = distancePass(cells, width, height, eight, forward, nullptr);
    }
    return true;
}

// Byte arrays of a power-of-two width, rows by shifts; 128 and more stop.
struct DirectCells
{
    const uint8_t *source;
    uint8_t *distances;
    int shift;
    int passable;
    bool match;
    size_t at(int x, int y) const { return (size_t(y) << shift) + size_t(x); }
    bool open(int x, int y) const { return (source[at(x, y)] == passable) == match; }
    int distance(int x, int y) const { return distances[at(x, y)]; }
    static bool expands(int d) { return d < 128; }
    void setDistance(int x, int y, int d) { distances[at(x, y)] = uint8_t(d); }
};

// Any width, through the grid interface; only 255 stops.
struct InterfaceCells
{
    FloodFillMap &source;
    FloodFillMap &distances;
    int passable;
    bool match;
    bool open(int x, int y) const { return (source.get(x, y) == passable) == match; }
    int distance(int x, int y) const { return distances.get(x, y); }
    static bool expands(int d) { return d < 255; }
    void setDistance(int x, int y, int d) { distances.set(x, y, d); }
};

} // namespace

// Every order of spreading that goes on until nothing changes ends in the
// same distances, the smallest step counts the limits allow; alternate
// raster passes get there in a few passes over the grid, in place.
int distanceFill(int passable, int width, int height, const uint8_t *source, uint8_t *distance, int mode,
                 int connectivity, void (*progress)(int row))
{
    if (width <= 0 || height <= 0 || source == nullptr || distance == nullptr)
        return 0;
    const bool eight = connectivity != 0;
    const bool match = mode == 0;
    if ((width & (width - 1)) == 0)
    {
        int shift = 0;
        while ((1 << shift) < width)
            ++shift;
        DirectCells cells{source, distance, shift, passable, match};
        return distanceSweeps(cells, width, height, eight, progress) ? 0 : -1;
    }
    ByteFloodFillMap sources(const_cast<uint8_t *>(source), width);
    ByteFloodFillMap distances(distance, width);
    InterfaceCells cells{sources, distances, passable, match};
    return distanceSweeps(cells, width, height, eight, progress) ? 0 : -1;
}

// [SECTION] Grids over the game map

ObstacleFloodFillMap::ObstacleFloodFillMap(const GameMap &map)
    : width(map.getObstacleSizeX()), height(map.getObstacleSizeY()),
      cells(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0)
{
    const uint16_t *obstacles = map.getObstacleMap();
    const AreaMap *areas = map.getAreaMap();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = size_t(x) + size_t(y) * size_t(width);
            cells[at] = obstacles[at] != 0 && !(areas != nullptr && areas->isAnySet(x, y, 0x400)) ? 1 : 0;
        }
}

int HeightAreaFloodFillMap::get(int x, int y)
{
    if (map.getObstacleHeightAt(x, y) != startHeight)
        return 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (map.getObstacleValueAt(2 * x + dx, 2 * y + dy) <= 200)
                return 1;
    return 0;
}

void HeightAreaFloodFillMap::set(int x, int y, int)
{
    AreaMap *areas = map.getAreaMap();
    for (int row = 2 * y - 1; row <= 2 * y + 2; ++row)
        for (int col = 2 * x - 1; col <= 2 * x + 2; ++col)
        {
            if (col < 0 || row < 0 || col >= map.getObstacleSizeX() || row >= map.getObstacleSizeY())
                continue;
            const int value = map.getObstacleValueAt(col, row);
            if (value > 200)
                continue;
            map.setObstacleValueAt(col, row, value + 201);
            if (areas != nullptr)
                areas->setMaskedValue(col, row, 0x1F00, 0x0800);
        }
}

// [SECTION] Reachability

ReachabilityGrid::ReachabilityGrid(IReachabilityCellTest &scene, int mapWidth, int mapHeight, int col, int row,
                                   int r)
    : radius(std::max(r, 0)), cells(size_t(2 * radius) * size_t(2 * radius), 0)
{
    if (radius == 0)
        return;
    const int side = 2 * radius;
    for (int dy = -radius; dy < radius; ++dy)
        for (int dx = -radius; dx < radius; ++dx)
        {
            const int x = col + dx, y = row + dy;
            const bool outside = x < 0 || y < 0 || x >= mapWidth || y >= mapHeight;
            cells[size_t(dx + radius) + size_t(dy + radius) * size_t(side)] =
                outside || scene.isCellBlocked(x, y, 0) ? 1 : 0;
        }
    cells[size_t(radius) + size_t(radius) * size_t(side)] = 2;
    floodFillBytes(2, 0, side, side, cells.data(), 0, 0);
}

bool ReachabilityGrid::isReachable(int dx, int dy) const
{
    if (dx < -radius || dx >= radius || dy < -radius || dy >= radius)
        return false;
    return cells[size_t(dx + radius) + size_t(dy + radius) * size_t(2 * radius)] == 2;
}

} // namespace game
