// Routes over the obstacle grid: the search's ends, steps, limits and costs,
// legs through a building's door, smoothing, and the obstacle triangles.
#include "terrain/Pathfind.h"
#include "../core/MemoryFileSource.h"
#include "TerrainTestSupport.h"
#include "core/Vector.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/ModelFile.h"
#include "physics/ObjectTracker.h"
#include "physics/ScriptableTracker.h"
#include "terrain/CoverMap.h"
#include "terrain/HeatGrid.h"
#include "terrain/ObstacleTriangle.h"
#include "terrain/PathDarkness.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace game;

namespace
{
// A flat grid of 2 * mapWidth x 2 * mapHeight cells.
struct Grid
{
    Grid(int mapWidth, int mapHeight) : heights(size_t(mapWidth) * size_t(mapHeight), 0)
    {
        pathfind.setMapData(heights.data(), mapWidth, mapHeight, 2);
    }
    void wall(int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                pathfind.incrementObstacleCount(x, y);
    }
    std::vector<std::pair<int, int>> cells(const Path &path) const
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < path.getSize(); ++i)
            out.emplace_back(path.getPointX(i), path.getPointY(i));
        return out;
    }
    std::vector<uint16_t> heights;
    Pathfind pathfind;
};

const Vector3 nowhere(0, 0, 0);
} // namespace

TEST(Pathfind, SearchEndsAndSteps)
{
    LoggedWorkingDir dir;
    Grid grid(32, 32);
    Path path;
    // Start = goal: that one cell.
    ASSERT_TRUE(grid.pathfind.findActualRoute(path, 10, 10, 10, 10, 100));
    EXPECT_EQ(grid.cells(path), (std::vector<std::pair<int, int>>{{10, 10}}));

    // Odd ends move away from zero; every cell is even and steps are two.
    path.clear();
    ASSERT_TRUE(grid.pathfind.findActualRoute(path, 7, 7, 13, 7, 100));
    EXPECT_EQ(grid.cells(path), (std::vector<std::pair<int, int>>{{8, 8}, {10, 8}, {12, 8}, {14, 8}}));

    // -3 becomes -4: off the grid.
    path.clear();
    EXPECT_FALSE(grid.pathfind.findActualRoute(path, -3, 4, 10, 10, 100));
    EXPECT_EQ(path.getSize(), 0);
    EXPECT_NE(dir.log().find("findActualRoute - Invalid endpoints specified."), std::string::npos);

    // A wall across the grid but for one gap: the route goes through it.
    grid.wall(20, 0, 21, 63);
    grid.pathfind.setObstacleCount(20, 40, 0);
    grid.pathfind.setObstacleCount(21, 40, 0);
    path.clear();
    ASSERT_TRUE(grid.pathfind.findActualRoute(path, 10, 10, 30, 10, 100));
    bool throughGap = false;
    for (auto [x, y] : grid.cells(path))
    {
        EXPECT_FALSE(grid.pathfind.isBlocked(x, y));
        throughGap = throughGap || (x == 20 && y == 40);
    }
    EXPECT_TRUE(throughGap);
    EXPECT_EQ(grid.cells(path).front(), std::make_pair(10, 10));
    EXPECT_EQ(grid.cells(path).back(), std::make_pair(30, 10));

    // Closed off entirely: no route.
    grid.pathfind.incrementObstacleCount(20, 40);
    grid.pathfind.incrementObstacleCount(21, 40);
    path.clear();
    EXPECT_FALSE(grid.pathfind.findActualRoute(path, 10, 10, 30, 10, 100));
}

TEST(Pathfind, StepRules)
{
    Grid grid(8, 8);
    grid.heights[size_t(3) + 8 * 0] = 50; // cells x 6..7, y 0..1
    grid.pathfind.incrementObstacleCount(3, 2);
    const struct
    {
        int x0, y0, x1, y1, climb;
        bool possible;
    } cases[] = {
        {2, 2, 4, 4, 100, true},                           // diagonal, both sides free
        {2, 2, 3, 3, 100, false},                          // diagonal past the blocked (3, 2)
        {3, 3, 2, 2, 100, false},                          // the other side blocked
        {2, 1, 3, 2, 100, true},                           // the blocked cell itself is not a side
        {4, 3, 3, 2, 100, true},  {4, 0, 6, 0, 100, true}, // climbing 50 with 100
        {4, 0, 6, 0, 50, false},                           // the climb must stay below
        {6, 1, 7, 1, 1, true},                             // one floor
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid.pathfind.isMovePossible(c.x0, c.y0, c.x1, c.y1, c.climb), c.possible)
            << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
}

TEST(Pathfind, CountersSaturateAndStayAboveZero)
{
    Grid grid(4, 4);
    grid.pathfind.decrementObstacleCount(1, 1);
    EXPECT_EQ(grid.pathfind.getObstacleCount(1, 1), 0);
    for (int i = 0; i < 300; ++i)
        grid.pathfind.incrementObstacleCount(1, 1);
    EXPECT_EQ(grid.pathfind.getObstacleCount(1, 1), 255);
    grid.pathfind.decrementObstacleCount(1, 1);
    EXPECT_EQ(grid.pathfind.getObstacleCount(1, 1), 254);
    // Columns are stored whole: (1, 2) is not (2, 1).
    grid.pathfind.setObstacleCount(1, 2, 7);
    EXPECT_EQ(grid.pathfind.getObstacleCount(2, 1), 0);
    EXPECT_EQ(grid.pathfind.getObstacleCount(1, 2), 7);
    // Off the grid: reads 0, writes ignored.
    grid.pathfind.setObstacleCount(-1, 0, 3);
    grid.pathfind.incrementObstacleCount(8, 0);
    EXPECT_EQ(grid.pathfind.getObstacleCount(-1, 0), 0);
    EXPECT_EQ(grid.pathfind.getObstacleCount(8, 0), 0);
}

TEST(Pathfind, NodeLimitAndLengthLimits)
{
    LoggedWorkingDir dir;
    Grid grid(128, 128);
    // A goal boxed in: the search closes nodes until the limit.
    grid.wall(196, 196, 204, 196);
    grid.wall(196, 204, 204, 204);
    grid.wall(196, 196, 196, 204);
    grid.wall(204, 196, 204, 204);
    Path path;
    grid.pathfind.setNodeLimitPercent(50);
    EXPECT_FALSE(grid.pathfind.findActualRoute(path, 100, 100, 200, 200, 100));
    EXPECT_EQ(Pathfind::getLastClosedCount(), 2001);
    grid.pathfind.setNodeLimitPercent(200); // never above 4000
    EXPECT_FALSE(grid.pathfind.findActualRoute(path, 100, 100, 200, 200, 100));
    EXPECT_EQ(Pathfind::getLastClosedCount(), 4001);
    grid.pathfind.setNodeLimitPercent(100);

    // 481 cells apart: refused before searching, the length / 8 logged.
    Pathfind::routesFailed = 0;
    EXPECT_FALSE(grid.pathfind.findRoute(path, 0, 0, 0, 481, 100, nowhere, nowhere));
    EXPECT_EQ(Pathfind::routesFailed, 1);
    EXPECT_NE(dir.log().find("WARNING: Too long path specified - discarding"), std::string::npos);
    EXPECT_NE(dir.log().find("WARNING: 60"), std::string::npos);
    // A failed direct leg is not counted.
    EXPECT_FALSE(grid.pathfind.findRoute(path, 100, 100, 200, 200, 100, nowhere, nowhere));
    EXPECT_EQ(Pathfind::routesFailed, 1);
}

TEST(Pathfind, CostsDetourAroundCirclesAndHeat)
{
    Grid grid(32, 32);
    auto touches = [&](const Path &path, int cx, int cy, int r)
    {
        for (auto [x, y] : grid.cells(path))
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r)
                return true;
        return false;
    };
    Path straight;
    ASSERT_TRUE(grid.pathfind.findActualRoute(straight, 4, 30, 56, 30, 100));
    EXPECT_TRUE(touches(straight, 30, 30, 4));

    Pathfind::setAvoidanceCircle(0, 30, 30, 100);
    Path around;
    ASSERT_TRUE(grid.pathfind.findActualRoute(around, 4, 30, 56, 30, 100));
    Pathfind::setAvoidanceCircle(0, 0, 0, 0);
    EXPECT_FALSE(touches(around, 30, 30, 4));

    // Cells near fire are closed; the heat grid's cells are 8 x 8.
    HeatGrid::replaceInstance(64, 64);
    HeatGrid::getInstance()->setCell(3, 3, 200);
    Path hot;
    ASSERT_TRUE(grid.pathfind.findActualRoute(hot, 4, 30, 56, 30, 100));
    HeatGrid::deleteInstance();
    for (auto [x, y] : grid.cells(hot))
        EXPECT_FALSE(x / 8 == 3 && y / 8 == 3) << x << "," << y;
}

namespace
{
// A building over cells 40..59 x 40..59 whose box model lies under world
// positions within 10 of (50, 50).
struct BuildingFixture : Grid
{
    BuildingFixture() : Grid(128, 128)
    {
        vrell::ModelFile file;
        file.materials.push_back(vrell::ModelFileMaterial());
        file.objects.push_back(vrell::makeBoxObject("Box", Vector3(20, 2, 20), 0));
        EXPECT_TRUE(vrell::writeModelFile(file, files.files["box.v3d"]));
        engine = IVrell3D::Create_Vrell3D_Interface(true, &files, nullptr);
        model = engine->createModel();
        EXPECT_TRUE(model->loadFile("box.v3d"));
        model->setPosition(Vector3(50, 0, 50));
        // Walls with one door at (50, 40) on the lower side.
        wall(40, 40, 59, 40);
        wall(40, 59, 59, 59);
        wall(40, 40, 40, 59);
        wall(59, 40, 59, 59);
        pathfind.setObstacleCount(50, 40, 0);
        pathfind.setObstacleCount(51, 40, 0);
        BuildingRecord record;
        record.x = 40;
        record.y = 40;
        record.setSize(20, 20);
        record.model = model;
        record.addPortal(10, 0);
        record.addPortal(25, 0); // outside: dropped
        pathfind.addBuilding(record);
    }
    ~BuildingFixture()
    {
        model->release();
        engine->release();
    }
    MemoryFiles files;
    IVrell3D *engine = nullptr;
    IVrell3D_Model *model = nullptr;
};
} // namespace

TEST(Pathfind, RoutesIntoABuildingGoThroughItsDoor)
{
    LoggedWorkingDir dir;
    BuildingFixture b;
    EXPECT_NE(dir.log().find("addPortal - Ignored door helper which was outside building area"),
              std::string::npos);
    const Vector3 inside(50, 0, 50), outside(10, 0, 10);
    EXPECT_EQ(b.pathfind.findBuildingAt(50, 50, inside), 0);
    EXPECT_EQ(b.pathfind.findBuildingAt(50, 50, outside), -1); // the ray misses
    EXPECT_EQ(b.pathfind.findBuildingAt(20, 20, inside), -1);  // the cell is outside
    EXPECT_EQ(b.pathfind.getBuildingModelAt(50, 50, inside), b.model);

    Path path;
    ASSERT_TRUE(b.pathfind.findRoute(path, 10, 10, 50, 50, 100, outside, inside));
    const auto cells = b.cells(path);
    EXPECT_EQ(cells.front(), std::make_pair(10, 10));
    EXPECT_EQ(cells.back(), std::make_pair(50, 50));
    int doorVisits = 0;
    for (auto c : cells)
        doorVisits += c == std::make_pair(50, 40);
    EXPECT_EQ(doorVisits, 2); // the end of one leg and the start of the next

    // Out of the building: the legs the other way round.
    path.clear();
    ASSERT_TRUE(b.pathfind.findRoute(path, 50, 50, 10, 10, 100, inside, outside));
    EXPECT_EQ(b.cells(path).front(), std::make_pair(50, 50));
    EXPECT_EQ(b.cells(path).back(), std::make_pair(10, 10));

    // Through the door the estimate may reach 240 cells: 241 fails.
    path.clear();
    const int farY = 40 + 231; // 10 to the door, 231 beyond it
    Pathfind::routesFailed = 0;
    EXPECT_FALSE(b.pathfind.findRoute(path, 50, farY, 50, 50, 100, outside, inside));
    EXPECT_EQ(Pathfind::routesFailed, 1);
    const std::string log = dir.log();
    const size_t warning = log.find("WARNING: Too long path specified through portals - discarding");
    ASSERT_NE(warning, std::string::npos);
    EXPECT_EQ(log.find("WARNING: ", warning + 9), log.find("WARNING: 30", warning + 9));

    // Direct routes only: the walls keep the unit out.
    b.pathfind.setDirectRoutesOnly(true);
    path.clear();
    EXPECT_TRUE(b.pathfind.findRoute(path, 10, 10, 50, 50, 100, outside, inside));
}

TEST(Pathfind, SmoothingKeepsTheCornersItCannotSeePast)
{
    Grid grid(32, 32);
    const struct
    {
        const char *name;
        std::vector<std::pair<int, int>> points;
        std::vector<std::pair<int, int>> kept;
    } cases[] = {
        {"two points", {{10, 10}, {12, 10}}, {{10, 10}}},
        {"corridor",
         {{4, 10}, {6, 10}, {8, 10}, {10, 10}, {12, 10}, {14, 10}, {16, 10}, {18, 10}, {20, 10}, {22, 10}},
         {{4, 10}, {12, 10}, {20, 10}}},
        // The border row: no line may touch it.
        {"border", {{4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}, {{4, 0}, {6, 0}, {8, 0}, {10, 0}}},
    };
    for (const auto &c : cases)
    {
        Path path;
        for (auto it = c.points.rbegin(); it != c.points.rend(); ++it)
            path.addPoint(it->first, it->second);
        auto smooth = grid.pathfind.smoothPath(&path, 3, 100);
        ASSERT_TRUE(smooth) << c.name;
        EXPECT_EQ(grid.cells(*smooth), c.kept) << c.name;
    }
    // A wall beside the corridor: a cell next to it has no room.
    grid.pathfind.incrementObstacleCount(9, 11);
    Path path;
    for (int x = 22; x >= 4; x -= 2)
        path.addPoint(x, 10);
    auto smooth = grid.pathfind.smoothPath(&path, 3, 100);
    EXPECT_NE(grid.cells(*smooth), (std::vector<std::pair<int, int>>{{4, 10}, {12, 10}, {20, 10}}));
    Path empty;
    EXPECT_FALSE(grid.pathfind.smoothPath(&empty, 3, 100));
    EXPECT_FALSE(grid.pathfind.smoothPath(nullptr, 3, 100));
}

namespace
{
struct CellCounts final : IMovingObstacleCells
{
    std::map<std::pair<int, int>, int> counts;
    std::vector<std::pair<int, int>> painted;
    void addMovingObstacleCell(int column, int row, int height) override
    {
        EXPECT_EQ(height, 650);
        counts[{column, row}]++;
        painted.emplace_back(column, row);
    }
    void removeMovingObstacleCell(int column, int row, int) override { counts[{column, row}]--; }
};
} // namespace

TEST(ObstacleTriangle, RowsAndTies)
{
    const struct
    {
        const char *name;
        float x0, y0, x1, y1, x2, y2;
        std::vector<std::pair<int, int>> painted;
    } cases[] = {
        // One y for all three: vertex 2 plays no part.
        {"flat, x1 > x0", 2, 5, 6, 5, 0, 5, {}},
        {"flat, x1 < x0", 6, 5, 2.4f, 5, 20, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
        {"narrow", 3.1f, 0, 3.3f, 4, 3.2f, 8, {}},
        // Case 2 visits the row of B twice, the second time with the long
        // edge already a row further.
        {"apex up", 4, 0, 0, 2, 8, 2, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2},
                                       {4, 2}, {5, 2}, {6, 2}, {7, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2},
                                       {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},
    };
    for (const auto &c : cases)
    {
        CellCounts cells;
        fillObstacleTriangle(cells, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, true);
        EXPECT_EQ(cells.painted, c.painted) << c.name;
    }
}

TEST(ObstacleTriangle, PaintingThenErasingLeavesEveryCounter)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 40.0f);
    CellCounts cells;
    for (int i = 0; i < 200; ++i)
    {
        float v[6];
        for (float &f : v)
            f = coordinate(random);
        fillObstacleTriangle(cells, v[0], v[1], v[2], v[3], v[4], v[5], true);
        fillObstacleTriangle(cells, v[0], v[1], v[2], v[3], v[4], v[5], false);
    }
    ASSERT_FALSE(cells.painted.empty());
    for (const auto &[cell, count] : cells.counts)
        EXPECT_EQ(count, 0);
    // Erasing with other vertices does not balance.
    fillObstacleTriangle(cells, 0, 0, 10, 0, 0, 10, true);
    fillObstacleTriangle(cells, 0, 0, 9, 0, 0, 9, false);
    int left = 0;
    for (const auto &[cell, count] : cells.counts)
        left += count;
    EXPECT_GT(left, 0);
}

TEST(HeatGrid, BurningObjectsMarkTheirRadius)
{
    // 256 x 256 obstacle cells over 64 units: 4 cells a unit, 32 x 32 heat
    // cells.
    GameMapSizes sizes;
    sizes.halfSizeX = sizes.halfSizeY = 32;
    sizes.obstacleCellsPerUnitX = sizes.obstacleCellsPerUnitY = 4;
    HeatGrid grid(256, 256);
    // Radius 200: 2 units each way, one more cell on the high side.
    grid.markBurning(sizes, 0, 0, 200);
    for (int col = 0; col < 32; ++col)
        for (int row = 0; row < 32; ++row)
        {
            const bool hot = col >= 15 && col <= 18 && row >= 15 && row <= 18;
            EXPECT_EQ(grid.getValue(col * 8, row * 8), hot ? 255 : 0) << col << "," << row;
        }
    // At the edge and beyond it: clamped into the grid.
    grid.clear();
    grid.markBurning(sizes, -40, 1e30f, 100);
    EXPECT_EQ(grid.getValue(0, 255), 255);
    EXPECT_EQ(grid.getValue(-50, 300), 255); // reads clamp too
    EXPECT_EQ(grid.getValue(16, 255), 0);
}

TEST(HeatGrid, UpdateMarksBurningScriptedTrackers)
{
    GameMapSizes sizes;
    sizes.halfSizeX = sizes.halfSizeY = 32;
    sizes.obstacleCellsPerUnitX = sizes.obstacleCellsPerUnitY = 4;
    HeatGrid grid(256, 256);
    // The tracker lets go of its trackers through their types: they outlive it.
    physics::ScriptableTrackerObjectType fire("fire"), cold("cold");
    physics::ObjectTracker tracker;
    for (const char *name : {"ignited", "heatradius", "burntime"})
        fire.addVariable(name);
    cold.addVariable("ignited");
    cold.addVariable("heatradius");
    const int fireType = tracker.addTrackerType(&fire), coldType = tracker.addTrackerType(&cold);
    const auto make = [&](int type, const Vector3 &at, std::vector<int> values)
    {
        auto *t = dynamic_cast<physics::ScriptableTrackerObject *>(
            tracker.getTrackerByUnifiedHandle(tracker.addTracker(type)));
        EXPECT_NE(t, nullptr);
        t->setPosition(at);
        for (size_t i = 0; i < values.size(); ++i)
            t->setVariable(int(i), values[i]);
    };
    make(fireType, Vector3(0, 0, 0), {1, 200, 5});   // burns
    make(fireType, Vector3(20, 0, 20), {1, 200, 0}); // burnt out
    make(fireType, Vector3(-20, 0, 20), {0, 200, 5});
    make(coldType, Vector3(20, 0, -20), {1, 200});   // no "burntime": passed over
    grid.setCell(0, 0, 255);                         // cleared first
    grid.update(sizes, &tracker);
    int hot = 0;
    for (int col = 0; col < 32; ++col)
        for (int row = 0; row < 32; ++row)
            hot += grid.getValue(col * 8, row * 8) == 255;
    EXPECT_EQ(hot, 16);
    EXPECT_EQ(grid.getValue(15 * 8, 18 * 8), 255);
}

TEST(PathDarkness, PointsMoveTowardsDarkerGround)
{
    // 64 x 64 units, 4 obstacle cells a unit: cell 128 is at x 0.125.
    TestTerrain t(32, 32, 64, 64, 1);
    t.map.getCoverMap()->calculate(t.map.getObstacleMap());
    auto route = []
    {
        Path path;
        path.addPoint(140, 128);
        path.addPoint(128, 128); // point 0
        return path;
    };
    const float px = 0.125f;
    const struct
    {
        const char *name;
        float darkX;     // where the dark ground lies (x offset from the point)
        float darkLight; // its light; 0.5 elsewhere
        bool changed;
        int movedCells;
    } cases[] = {
        {"all brighter", 0, 1.0f, false, 0}, // the point itself is the dark spot: no sample is darker
        {"dark 1.5 right", 1.5f, 0.2f, true, 4},
        {"dark 3.5 right, by more than 0.1", 3.5f, 0.2f, true, 4},
        {"dark 3.5 right, by less than 0.1", 3.5f, 0.45f, false, 0},
    };
    for (const auto &c : cases)
    {
        const float brighter = c.darkX == 0 ? 1.0f : 0.5f;
        LightAmountAt light = [&](const Vector3 &p, float)
        {
            if (c.darkX == 0)
                return std::abs(p.x - px) < 0.01f ? 0.5f : brighter;
            return std::abs(p.x - (px + c.darkX)) < 0.01f ? c.darkLight : 0.5f;
        };
        Path path = route();
        EXPECT_EQ(deformPathForDarkness(path, 0, 1.5f, t.map, light), c.changed) << c.name;
        EXPECT_EQ(path.getPointX(0), 128 + c.movedCells) << c.name;
        // The second half keeps the offset reached at the middle.
        EXPECT_EQ(path.getPointX(1), 140 + c.movedCells) << c.name;
        EXPECT_EQ(path.getPointY(0), 128) << c.name;
    }
    // A wall 1.5 to the right: that side counts as lit, nothing moves there.
    for (int row = 0; row < 256; ++row)
        t.map.setObstacleValueAt(134, row, 100);
    t.map.getCoverMap()->calculate(t.map.getObstacleMap());
    Path path = route();
    LightAmountAt darkRight = [&](const Vector3 &p, float) { return p.x > px + 1 ? 0.0f : 0.5f; };
    deformPathForDarkness(path, 0, 1.5f, t.map, darkRight);
    EXPECT_EQ(path.getPointX(0), 128);
    // Past the end: nothing.
    EXPECT_FALSE(deformPathForDarkness(path, 2, 1.5f, t.map, darkRight));
}
