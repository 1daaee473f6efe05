// The route search, doors and smoothing of the obstacle grid.
// [SECTION] Grid and steps
// [SECTION] Search state: nodes, heap, hash tables
// [SECTION] One leg
// [SECTION] Routes through doors
// [SECTION] Smoothing
#include "terrain/Pathfind.h"

#include "core/Logger.h"
#include "core/Vector.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/HeatGrid.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game
{

// Goes up once for each findRoute call, however many legs the route has; direct calls of
// findActualRoute are not counted.
int Pathfind::routesRequested = 0;
int Pathfind::routesFailed = 0;

namespace
{
// Hard ceiling on closed nodes. setNodeLimitPercent(150) yields 6000, but the search takes the
// smaller of the two and still stops at 4000.
constexpr int MaxClosedNodes = 4000;
// Slot 0 stays unused so that the children of slot p are 2p and 2p + 1; the heap therefore holds
// at most HeapSize - 1 nodes.
constexpr int HeapSize = 40010;
// A prime. With square steps a key can reach only (16097 + 1) / 2 = 8049 different buckets, so an
// insert may fail while other buckets are still free.
constexpr int TableSize = 16097;
// Both markers are negative because cell keys are never below 0. CellTable::insert relies on this
// and takes any bucket whose key is negative.
constexpr int EmptyKey = -1;
constexpr int DeletedKey = -2;

// Shared by every Pathfind. The default squared radius of 0 switches a circle off, since no
// squared distance is below 0.
struct AvoidanceCircle
{
    int x = 0, y = 0, radiusSquared = 0;
};
AvoidanceCircle circles[2];
} // namespace

void Pathfind::setAvoidanceCircle(int index, int x, int y, int radiusSquared)
{
    if (index < 0 || index > 1)
        return;
    // Takes effect from the next expanded neighbour on, because the search reads the circles
    // directly and keeps no copy.
    circles[index] = {x, y, radiusSquared};
}

// Only forgets the model pointer; the record does not own the model.
void BuildingRecord::clear()
{
    doors.clear();
    model = nullptr;
    x = y = width = height = 0;
}

// setSize has to come first: a fresh or cleared record is 0 by 0 and would refuse every door. With
// a size of 10 by 6, (9, 5) is the last door accepted.
void BuildingRecord::addPortal(int px, int py)
{
    if (px < 0 || py < 0 || px >= width || py >= height)
    {
        Logger::getInstance()->error("addPortal - Ignored door helper which was outside building area");
        return;
    }
    doors.emplace_back(px, py);
}

// [SECTION] Grid and steps

Pathfind::Pathfind() = default;

// The height map is kept as a pointer, so its memory must outlive the searches. All obstacle
// counters restart at zero, which means obstacles have to be entered after this call and again
// after each repeat of it.
void Pathfind::setMapData(const uint16_t *map, int mapWidth, int mapHeight, int scale)
{
    heightMap = map;
    heightMapWidth = mapWidth;
    heightMapHeight = mapHeight;
    // The shift turns a grid cell into a height sample. At scale 4 the shift is 2, so grid columns
    // 12 to 15 all read sample 3.
    switch (scale)
    {
    case 1:
        heightShift = 0;
        break;
    case 2:
        heightShift = 1;
        break;
    case 4:
        heightShift = 2;
        break;
    case 8:
        heightShift = 3;
        break;
    default:
        break;
    }
    // Negative sizes become an empty grid; unclamped they would turn into a huge size_t in the
    // assign below.
    width = std::max(scale * mapWidth, 0);
    gridHeight = std::max(scale * mapHeight, 0);
    counters.assign(size_t(width) * size_t(gridHeight), 0);
}

int Pathfind::getObstacleCount(int x, int y) const
{
    return inGrid(x, y) ? counters[size_t(x) * size_t(gridHeight) + size_t(y)] : 0;
}

// Clamps before narrowing to a byte: 300 is stored as 255, where a bare cast would leave 44.
void Pathfind::setObstacleCount(int x, int y, int count)
{
    if (inGrid(x, y))
        counters[size_t(x) * size_t(gridHeight) + size_t(y)] = uint8_t(std::clamp(count, 0, 255));
}

// Stops at 255, because wrapping round to 0 would open a cell that is still blocked.
void Pathfind::incrementObstacleCount(int x, int y)
{
    if (!inGrid(x, y))
        return;
    uint8_t &c = counters[size_t(x) * size_t(gridHeight) + size_t(y)];
    if (c < 255)
        ++c;
}

// Stops at 0, because wrapping to 255 would block a free cell.
void Pathfind::decrementObstacleCount(int x, int y)
{
    if (!inGrid(x, y))
        return;
    uint8_t &c = counters[size_t(x) * size_t(gridHeight) + size_t(y)];
    if (c > 0)
        --c;
}

// Without a height map every cell is level, so only obstacles and cover can refuse a step.
int Pathfind::floorHeight(int x, int y) const
{
    if (heightMap == nullptr)
        return 0;
    // Cells past the edge read the nearest border sample, so callers may ask about neighbours
    // outside the grid.
    const int hx = std::clamp(x >> heightShift, 0, heightMapWidth - 1);
    const int hy = std::clamp(y >> heightShift, 0, heightMapHeight - 1);
    // Heights lie row by row, unlike the obstacle counters, which lie column by column.
    return heightMap[size_t(hx) + size_t(hy) * size_t(heightMapWidth)];
}

// Does not look at the target cell's own obstacle counter; findActualRoute tests that before it
// calls this.
bool Pathfind::isMovePossible(int x0, int y0, int x1, int y1, int maxClimb) const
{
    // A diagonal from (4, 4) to (6, 6) needs both (6, 4) and (4, 6) free, otherwise the unit would
    // cut across a wall's corner.
    if (x0 != x1 && y0 != y1 && (getObstacleCount(x1, y0) != 0 || getObstacleCount(x0, y1) != 0))
        return false;
    // A hard limit on closeness to cover, switched off by a threshold of 0. The avoid threshold in
    // the search only makes such cells dearer.
    if (coverBlockThreshold > 0 && coverMap != nullptr && coverMap->getDistance(x1, y1) < coverBlockThreshold)
        return false;
    // Drops count like climbs, and a difference equal to maxClimb is already too much.
    return std::abs(floorHeight(x1, y1) - floorHeight(x0, y0)) < maxClimb;
}

// Straight-line distance times the weight. From (0, 0) to (6, 8) with weight 2 this gives 20
// instead of 10. Weights above 1 pull the search towards the goal and close fewer nodes, at the
// price that the route need not be the shortest.
float Pathfind::estimate(int x, int y, int x1, int y1) const
{
    const float dx = float(x - x1), dy = float(y - y1);
    return heuristicWeight * std::sqrt(dx * dx + dy * dy);
}

// [SECTION] Search state: nodes, heap, hash tables

namespace
{

// One visit to a cell. A cell reached again gets a further Node, and nodes are named by their
// index because the vector moves them as it grows. A parent of (-1, -1) marks the start, and the
// walk back ends there.
struct Node
{
    int x = -1, y = -1;
    int parentX = -1, parentY = -1;
    float g = 0, f = 0;
};

// Cell keys to ints with quadratic probing; never grows. A probe sequence
// is bounded by the table size, so a full table fails instead of looping.
class CellTable
{
  public:
    CellTable() : keys(TableSize, EmptyKey), values(TableSize, 0) {}
    // Stale values may stay, as they can be reached only through a matching key.
    void reset() { std::fill(keys.begin(), keys.end(), EmptyKey); }
    // The bucket holding the key, -1 when absent.
    int find(int key) const
    {
        // An empty bucket ends the probe, while a deleted one is stepped over because the key may
        // lie further along the sequence.
        for (int i = 0; i < TableSize; ++i)
        {
            const int b = bucket(key, i);
            if (keys[size_t(b)] == EmptyKey)
                return -1;
            if (keys[size_t(b)] == key)
                return b;
        }
        return -1;
    }
    // The bucket taken, -1 when the table cannot take the key.
    int insert(int key, int value)
    {
        // Does not check whether the key is present already. The search keeps a cell in at most
        // one of the two tables, and in that one once.
        for (int i = 0; i < TableSize; ++i)
        {
            const int b = bucket(key, i);
            if (keys[size_t(b)] < 0)
            {
                keys[size_t(b)] = key;
                values[size_t(b)] = value;
                return b;
            }
        }
        return -1;
    }
    // Must leave the deleted marker: an empty one would cut the probe sequence of keys stored
    // behind this bucket, and find would miss them.
    void erase(int b) { keys[size_t(b)] = DeletedKey; }
    int &value(int b) { return values[size_t(b)]; }

  private:
    // Key 16100 starts at bucket 3, then tries 4, 7 and 12.
    static int bucket(int key, int i) { return int((int64_t(key % TableSize) + int64_t(i) * i) % TableSize); }
    std::vector<int> keys, values;
};

// The working memory of one leg. The open table maps a cell to its heap position, the closed table
// maps a cell to its node index, and the heap holds node indices ordered by lowest f.
struct SearchState
{
    std::vector<Node> nodes;
    std::vector<int> heap = std::vector<int>(HeapSize, 0);
    // Per node: its bucket in the open index, so sifting can update it.
    std::vector<int> openBucket;
    // One past the last used slot, so 1 means an empty heap.
    int heapLength = 1;
    int closedCount = 0;
    CellTable open, closed;
    bool running = false;

    // Leaves running alone, since the search sets that flag before it calls this.
    void reset()
    {
        nodes.clear();
        openBucket.clear();
        heapLength = 1;
        closedCount = 0;
        open.reset();
        closed.reset();
    }
    float f(int position) const { return nodes[size_t(heap[size_t(position)])].f; }
    // Heap moves go through here so that the open table keeps naming the slot a node really
    // occupies.
    void place(int position, int node)
    {
        heap[size_t(position)] = node;
        open.value(openBucket[size_t(node)]) = position;
    }
    // Restores the order after a slot received a smaller f than its parent. Equal values stay
    // where they are.
    void siftUp(int position)
    {
        while (position > 1 && f(position / 2) > f(position))
        {
            const int parent = heap[size_t(position / 2)], child = heap[size_t(position)];
            place(position / 2, child);
            place(position, parent);
            position /= 2;
        }
    }
    // Restores the order after the root was replaced, swapping with the smaller child until
    // neither child is smaller.
    void siftDown(int position)
    {
        for (;;)
        {
            const int left = position * 2, right = left + 1;
            if (left >= heapLength)
                return;
            int child = left;
            if (right < heapLength && f(left) > f(right))
                child = right;
            if (!(f(position) > f(child)))
                return;
            const int a = heap[size_t(position)], b = heap[size_t(child)];
            place(position, b);
            place(child, a);
            position = child;
        }
    }
    // False when the heap or the open index is full.
    bool push(int node, int key)
    {
        // The node must come from addNode, which creates its openBucket entry. The table insert
        // precedes the heap write, so a refusal leaves the heap as it was.
        if (heapLength >= HeapSize)
            return false;
        const int b = open.insert(key, heapLength);
        if (b < 0)
            return false;
        // Has to be set before siftUp, because place looks the bucket up.
        openBucket[size_t(node)] = b;
        heap[size_t(heapLength)] = node;
        ++heapLength;
        siftUp(heapLength - 1);
        return true;
    }
    // Must not be called on an empty heap. The last node fills the root and sinks to its place.
    int pop()
    {
        const int top = heap[1];
        open.erase(openBucket[size_t(top)]);
        --heapLength;
        if (heapLength > 1)
        {
            place(1, heap[size_t(heapLength)]);
            siftDown(1);
        }
        return top;
    }
    // Grows both vectors together so that one index serves for both.
    int addNode(const Node &n)
    {
        nodes.push_back(n);
        openBucket.push_back(-1);
        return int(nodes.size()) - 1;
    }
};

// One state for the whole process, built at first use; legs reuse its tables, so only one search
// can run at a time.
SearchState &searchState()
{
    static SearchState state;
    return state;
}

// x + x mod 2, the remainder keeping the sign: 7 -> 8, -3 -> -4.
int evenAwayFromZero(int v)
{
    return v + v % 2;
}

} // namespace

// [SECTION] One leg

int Pathfind::getLastClosedCount()
{
    return searchState().closedCount;
}

// Runs A* from start to goal and, on success, adds the points goal first, walking back over the
// parents. When no route is found nothing is added. False also comes back for ends outside the
// grid, a passed node limit, full tables or a nested call.
bool Pathfind::findActualRoute(Path &path, int x0, int y0, int x1, int y1, int maxClimb)
{
    SearchState &s = searchState();
    // A nested search would reset the tables under the outer one.
    if (s.running)
    {
        Logger::getInstance()->error("findActualRoute - A route search was started within another.");
        return false;
    }
    s.running = true;
    // Clears the flag on every way out, the early returns included.
    struct Release
    {
        SearchState &s;
        ~Release() { s.running = false; }
    } release{s};

    s.reset();
    // Steps are two cells long, so the search stays on even cells and could never land on an odd
    // goal. A route from 7 to 11 is searched from 8 to 12.
    x0 = evenAwayFromZero(x0);
    y0 = evenAwayFromZero(y0);
    x1 = evenAwayFromZero(x1);
    y1 = evenAwayFromZero(y1);
    // Tested after the rounding, which can push an end off the grid: in a grid 100 wide, column 99
    // becomes 100 and is refused.
    if (!inGrid(x0, y0) || !inGrid(x1, y1))
    {
        Logger::getInstance()->error("findActualRoute - Invalid endpoints specified.");
        return false;
    }
    auto tableFull = []()
    {
        Logger::getInstance()->error("findActualRoute - Route search tables are full.");
        return false;
    };

    const HeatGrid *heat = HeatGrid::getInstance();
    // A limit of 0 or less fails at once, because the start itself is the first node closed.
    const int limit = std::min(nodeLimit, MaxClosedNodes);
    const auto key = [this](int x, int y) { return y * width + x; };

    Node start;
    start.x = x0;
    start.y = y0;
    start.f = estimate(x0, y0, x1, y1);
    if (!s.push(s.addNode(start), key(x0, y0)))
        return tableFull();

    // A reference, so the count remains readable through getLastClosedCount after the leg.
    int &closedCount = s.closedCount;
    while (s.heapLength > 1)
    {
        const int index = s.pop();
        // A copy, because addNode below may move the vector's contents.
        const Node current = s.nodes[size_t(index)];
        // Closed before the goal test and before expansion: the walk back finds each parent
        // through this table.
        if (s.closed.insert(key(current.x, current.y), index) < 0)
            return tableFull();
        if (++closedCount > limit)
            return false;

        // Tested when a node is taken from the heap, not when it is added, so a cheaper way to the
        // goal that is already waiting comes first.
        if (current.x == x1 && current.y == y1)
        {
            // Each step back follows the closed node of the parent cell; the
            // walk is bounded in case a parent was reopened meanwhile.
            Node n = current;
            for (size_t steps = 0; steps <= s.nodes.size(); ++steps)
            {
                path.addPoint(n.x, n.y);
                if (n.parentX == -1 && n.parentY == -1)
                    return true;
                const int b = s.closed.find(key(n.parentX, n.parentY));
                if (b < 0)
                    break;
                n = s.nodes[size_t(s.closed.value(b))];
            }
            Logger::getInstance()->error("findActualRoute - Route could not be followed back to its start.");
            return false;
        }

        // The eight cells two away. The cells stepped over are not looked up here.
        for (int ny = current.y - 2; ny <= current.y + 2; ny += 2)
            for (int nx = current.x - 2; nx <= current.x + 2; nx += 2)
            {
                // Going straight back to the parent is never useful. The goal is tested like any
                // other neighbour, so a blocked goal cannot be reached, while a blocked start does
                // no harm.
                if (!inGrid(nx, ny) || (nx == current.x && ny == current.y) ||
                    (nx == current.parentX && ny == current.parentY) || getObstacleCount(nx, ny) != 0)
                    continue;
                // Any heat closes a cell outright; it is no extra cost.
                if (heat != nullptr && heat->getValue(nx, ny) > 0)
                    continue;
                if (!isMovePossible(current.x, current.y, nx, ny, maxClimb))
                    continue;

                Node n;
                n.x = nx;
                n.y = ny;
                n.parentX = current.x;
                n.parentY = current.y;
                const float dx = float(nx - current.x), dy = float(ny - current.y);
                // A straight step costs 2, a diagonal one about 2.83.
                n.g = current.g + std::sqrt(dx * dx + dy * dy);
                n.f = n.g + estimate(nx, ny, x1, y1);
                float penalty = 0;
                for (const AvoidanceCircle &c : circles)
                {
                    // The cost grows towards the centre: with a squared radius of 100, a cell 6
                    // away has d2 = 36 and pays 64. Where the circles overlap, both add up.
                    const int d2 = (nx - c.x) * (nx - c.x) + (ny - c.y) * (ny - c.y);
                    if (d2 < c.radiusSquared)
                        penalty += float(c.radiusSquared - d2);
                }
                if (coverAvoidThreshold > 0 && coverMap != nullptr)
                {
                    // Three cells from cover with a threshold of 5 costs 2.
                    const int distance = coverMap->getDistance(nx, ny);
                    if (distance < coverAvoidThreshold)
                        penalty += float(coverAvoidThreshold - distance);
                }
                if (lightAvoidThreshold > 0 && brightnessMap != nullptr)
                {
                    const int brightness = brightnessMap->getBrightness(nx, ny);
                    // Brightness 140 over a threshold of 100 gives 40 * 0.1 = 4, and 4 to the
                    // power 1.5 costs 8.
                    if (brightness > lightAvoidThreshold)
                        penalty += std::pow(float(brightness - lightAvoidThreshold) * 0.1f, 1.5f);
                }
                // Added to g as well as f, so that every later step of this route carries the cost
                // on.
                n.g += penalty;
                n.f += penalty;

                const int k = key(nx, ny);
                const int closedBucket = s.closed.find(k);
                if (closedBucket >= 0)
                {
                    // The estimate is the same for both visits to a cell, so comparing f compares
                    // the ways there. A closed cell is reopened only for a strictly cheaper one,
                    // and equal costs cannot reopen it without end.
                    if (!(s.nodes[size_t(s.closed.value(closedBucket))].f > n.f))
                        continue;
                    s.closed.erase(closedBucket);
                }
                else
                {
                    // A cell still waiting in the heap keeps the node it has, so no second entry
                    // for it is pushed.
                    const int openBucket = s.open.find(k);
                    if (openBucket >= 0)
                    {
                        const int position = s.open.value(openBucket);
                        if (position >= 1 && position < s.heapLength)
                            continue;
                    }
                }
                if (!s.push(s.addNode(n), k))
                    return tableFull();
            }
    }
    // The heap ran empty: every reachable cell was closed without meeting the goal.
    return false;
}

// [SECTION] Routes through doors

int Pathfind::findBuildingAt(int x, int y, const Vector3 &worldPosition) const
{
    // Buildings are tried in the order they were added, and the first hit wins where rectangles
    // overlap.
    for (size_t i = 0; i < buildings.size(); ++i)
    {
        const BuildingRecord &b = buildings[i];
        // The cheap rectangle test spares most buildings the ray; the upper edges are exclusive.
        if (b.model == nullptr || x < b.x || y < b.y || x >= b.x + b.width || y >= b.y + b.height)
            continue;
        Vrell3D_RayHit hit;
        // The ray starts at height 50 whatever the position's own height and runs 100 down, so it
        // ends at -50.
        const Vector3 origin(worldPosition.x, 50.0f, worldPosition.z);
        if (b.model->rayTest(origin, Vector3(0, -1, 0), 100.0f, hit))
            return int(i);
    }
    return -1;
}

IVrell3D_Model *Pathfind::getBuildingModelAt(int x, int y, const Vector3 &worldPosition) const
{
    const int i = findBuildingAt(x, y, worldPosition);
    return i < 0 ? nullptr : buildings[size_t(i)].model;
}

namespace
{
float distance(int x0, int y0, int x1, int y1)
{
    const float dx = float(x0 - x1), dy = float(y0 - y1);
    return std::sqrt(dx * dx + dy * dy);
}

// Logs the text and an eighth of the length, counts the failure and returns false, so that
// findRoute can return the call itself.
bool tooLong(const char *warning, float length)
{
    Logger::getInstance()->warning(warning);
    Logger::getInstance()->warning(std::to_string(int(length / 8)));
    Pathfind::routesFailed++;
    return false;
}
} // namespace

// Picks the doors first and searches afterwards: the length tests on straight lines turn away far
// goals before any leg is searched. Start and end positions serve only to tell which building each
// end is in.
bool Pathfind::findRoute(Path &path, int x0, int y0, int x1, int y1, int maxClimb,
                         const Vector3 &startPosition, const Vector3 &endPosition)
{
    routesRequested++;
    int startBuilding = findBuildingAt(x0, y0, startPosition);
    int endBuilding = findBuildingAt(x1, y1, endPosition);

    // Two ends outdoors both give -1 and so count as equal, which makes this the usual case in the
    // open.
    if (startBuilding == endBuilding || directRoutesOnly)
    {
        const float d = distance(x0, y0, x1, y1);
        if (d > 480)
            return tooLong("Too long path specified - discarding", d);
        return findActualRoute(path, x0, y0, x1, y1, maxClimb);
    }

    Logger::getInstance()->debug("PathFind::findRoute - Attempting to find path thru doors.");
    // A building without doors is treated as open ground from here on.
    for (int *building : {&startBuilding, &endBuilding})
        if (*building >= 0 && buildings[size_t(*building)].doors.empty())
        {
            Logger::getInstance()->warning("findRoute - Building has no portals!");
            *building = -1;
        }

    const float w = heuristicWeight;
    bool hasStartDoor = false, hasEndDoor = false;
    int sdx = 0, sdy = 0, edx = 0, edy = 0;
    if (startBuilding >= 0)
    {
        const BuildingRecord &b = buildings[size_t(startBuilding)];
        float best = 1e11f;
        // Takes the door nearest to the goal, not the one nearest to the unit.
        for (const auto &door : b.doors)
        {
            const int dx = b.x + door.first, dy = b.y + door.second;
            const float d = w * distance(dx, dy, x1, y1);
            if (d < best)
            {
                best = d;
                sdx = dx;
                sdy = dy;
                hasStartDoor = true;
            }
        }
    }
    if (endBuilding >= 0)
    {
        const BuildingRecord &b = buildings[size_t(endBuilding)];
        // The end door is judged by the way in from the start door, or from the start itself if
        // there is none, plus the way on to the goal.
        const int fromX = hasStartDoor ? sdx : x0, fromY = hasStartDoor ? sdy : y0;
        float best = 1e11f;
        for (const auto &door : b.doors)
        {
            const int dx = b.x + door.first, dy = b.y + door.second;
            const float d = w * distance(dx, dy, x1, y1) + w * distance(dx, dy, fromX, fromY);
            if (d < best)
            {
                best = d;
                edx = dx;
                edy = dy;
                hasEndDoor = true;
            }
        }
    }

    // The straight-line length over the chosen doors; walls can make the real route longer.
    float length = 0;
    {
        int ax = x0, ay = y0;
        if (hasStartDoor)
        {
            length += distance(ax, ay, sdx, sdy);
            ax = sdx;
            ay = sdy;
        }
        if (hasEndDoor)
        {
            length += distance(ax, ay, edx, edy);
            ax = edx;
            ay = edy;
        }
        length += distance(ax, ay, x1, y1);
    }
    if (!hasStartDoor && !hasEndDoor)
    {
        if (length > 480)
            return tooLong("Too long path specified - discarding", length);
        if (findActualRoute(path, x0, y0, x1, y1, maxClimb))
            return true;
        routesFailed++;
        return false;
    }
    // Half the limit of a direct route.
    if (length > 240)
        return tooLong("Too long path specified through portals - discarding", length);

    // Doors exist here, so a missing choice means that no weighted distance was below 1e11.
    if ((startBuilding >= 0 && !hasStartDoor) || (endBuilding >= 0 && !hasEndDoor))
    {
        Logger::getInstance()->warning("Pathfind::findRoute. Unstable - no doors set?");
        return findActualRoute(path, x0, y0, x1, y1, maxClimb);
    }

    // Legs go in backwards, so that the path reads start first.
    struct Leg
    {
        int ax, ay, bx, by;
    } legs[3];
    int count = 0;
    // The goal's leg comes first because each leg also adds its points from its end back to its
    // start. A door shared by two legs is added twice, once by each.
    if (hasStartDoor && hasEndDoor)
    {
        legs[count++] = {edx, edy, x1, y1};
        legs[count++] = {sdx, sdy, edx, edy};
        legs[count++] = {x0, y0, sdx, sdy};
    }
    else if (hasStartDoor)
    {
        legs[count++] = {sdx, sdy, x1, y1};
        legs[count++] = {x0, y0, sdx, sdy};
    }
    else
    {
        legs[count++] = {edx, edy, x1, y1};
        legs[count++] = {x0, y0, edx, edy};
    }
    // Each leg rounds its own ends, and the shared door rounds alike in both, so neighbouring legs
    // meet. Points of finished legs stay in the path when a later one fails.
    for (int i = 0; i < count; ++i)
        if (!findActualRoute(path, legs[i].ax, legs[i].ay, legs[i].bx, legs[i].by, maxClimb))
        {
            routesFailed++;
            return false;
        }
    return true;
}

// [SECTION] Smoothing

std::unique_ptr<Path> Pathfind::smoothPath(const Path *path, int lookahead, int maxClimb) const
{
    if (path == nullptr || path->getSize() == 0)
        return nullptr;
    static const int steps[8][2] = {{1, 0}, {1, 1}, {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {0, 1}, {0, -1}};
    // Every cell the line from (px, py) to (lx, ly) passes has room on all
    // eight sides.
    auto lineClear = [&](int px, int py, int lx, int ly)
    {
        // Two samples per cell of the longer axis. The 1 keeps t at 2 or more, so equal ends cause
        // no division by zero. From (10, 10) to (14, 12), t is 8 and sample 2 falls on (11, 10).
        const int t = 2 * std::max({std::abs(lx - px), std::abs(ly - py), 1});
        int lastX = 0, lastY = 0;
        for (int j = 0; j <= t; ++j)
        {
            const int bx = (t * px + j * (lx - px)) / t, by = (t * py + j * (ly - py)) / t;
            // Keeps one cell away from the border, since cells off the grid read as free and would
            // pass the test.
            if (bx < 1 || by <= 0 || bx >= width - 1 || by >= gridHeight - 1)
                return false;
            // Two samples often fall into the same cell; it is examined once.
            if (j == 0 || bx != lastX || by != lastY)
                for (const auto &st : steps)
                    if (!isMovePossible(bx, by, bx + st[0], by + st[1], maxClimb))
                        return false;
            lastX = bx;
            lastY = by;
        }
        return true;
    };

    const int count = path->getSize();
    std::vector<std::pair<int, int>> kept;
    kept.emplace_back(path->getPointX(0), path->getPointY(0));
    for (int i = 1; i < count - 1; ++i)
    {
        // Point i - 1 is the last one kept, after a jump as well, because i then stands on the
        // point jumped to.
        const int px = path->getPointX(i - 1), py = path->getPointY(i - 1);
        int cx = path->getPointX(i), cy = path->getPointY(i);
        if (i < count - 2)
        {
            // Looks at most lookahead points ahead, but not past the last one: with 12 points, i =
            // 9 and a lookahead of 5, h is 11.
            const int h = i + std::min(lookahead, count - 1 - i);
            const int lx = path->getPointX(h), ly = path->getPointY(h);
            if (lineClear(px, py, lx, ly))
            {
                // Leaves out the points in between; the loop goes on behind the one reached.
                i = h;
                cx = lx;
                cy = ly;
            }
        }
        kept.emplace_back(cx, cy);
    }
    // Added from the far end back, the same order in which findActualRoute fills a path.
    auto result = std::make_unique<Path>();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        result->addPoint(it->first, it->second);
    return result;
}

} // namespace game
