// The in-place fills and the cover map computed from them.
#include "TerrainTestSupport.h"

#include "terrain/CoverMap.h"
#include "terrain/FloodFill.h"

#include <gtest/gtest.h>

#include <string>

using namespace game;

namespace
{
// Rows of a grid as text: one character a cell, its digit the value.
std::vector<uint8_t> grid(const std::vector<std::string> &rows)
{
    std::vector<uint8_t> cells;
    for (const std::string &row : rows)
        for (char c : row)
            cells.push_back(uint8_t(c - '0'));
    return cells;
}
} // namespace

TEST(FloodFill, SpreadsFromItsSeedsThroughMatchingCells)
{
    const struct
    {
        const char *name;
        std::vector<std::string> before;
        int fill, match, mode, connectivity;
        std::vector<std::string> after;
    } cases[] = {
        // Two blocked cells touch at a corner: 4 neighbours stop there.
        {"corner, 4", {"210", "100", "000"}, 2, 0, 0, 0, {"210", "100", "000"}},
        {"corner, 8", {"210", "100", "000"}, 2, 0, 0, 1, {"212", "122", "222"}},
        // No seed: nothing changes.
        {"no seed", {"000", "010"}, 2, 0, 0, 0, {"000", "010"}},
        // A seed in the last row: the sweep goes back up to fill what it passed.
        {"last row", {"0000", "0110", "0002"}, 2, 0, 0, 0, {"2222", "2112", "2222"}},
        // Up and left from a seed at the far corner of a winding way.
        {"winding", {"00000", "11110", "00000", "01111", "00002"}, 2, 0, 0, 0,
         {"22222", "11112", "22222", "21111", "22222"}},
        // Mode 1: the match value is the border, everything else fills.
        {"border", {"2300", "1111", "0000"}, 2, 1, 1, 0, {"2222", "1111", "0000"}},
        // Filling into its own value would never end: refused.
        {"same value", {"20"}, 2, 2, 0, 0, {"20"}},
    };
    for (const auto &c : cases)
    {
        std::vector<uint8_t> cells = grid(c.before);
        const int w = int(c.before[0].size()), h = int(c.before.size());
        floodFillBytes(c.fill, c.match, w, h, cells.data(), c.mode, c.connectivity);
        EXPECT_EQ(cells, grid(c.after)) << c.name;
    }
}

TEST(FloodFill, WritesThroughTheGridsOwnSet)
{
    // A grid whose writes count: each cell changes at most once.
    struct Counting final : FloodFillMap
    {
        std::vector<int> cells = std::vector<int>(64, 0), writes = std::vector<int>(64, 0);
        int get(int x, int y) override { return cells[size_t(x + 8 * y)]; }
        void set(int x, int y, int value) override
        {
            cells[size_t(x + 8 * y)] = value;
            ++writes[size_t(x + 8 * y)];
        }
    } map;
    map.cells[63] = 7;
    floodFill(7, 0, 8, 8, map, 0, 1);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ(map.cells[size_t(i)], 7);
        EXPECT_EQ(map.writes[size_t(i)], i == 63 ? 0 : 1);
    }
}

TEST(DistanceFill, PowerOfTwoWidthsStopAt128AndOthersGrowTo254)
{
    const struct
    {
        int width;
        int reach; // the largest distance written
    } cases[] = {{2048, 128}, {800, 254}, {512, 128}, {300, 254}};
    for (const auto &c : cases)
    {
        // One obstacle in column 0 of a two-row map.
        std::vector<uint16_t> obstacles(size_t(c.width) * 2, 0);
        obstacles[0] = 1;
        CoverMap cover(c.width, 2);
        cover.calculate(obstacles.data());
        EXPECT_EQ(cover.getDistance(0, 0), 0) << c.width;
        EXPECT_EQ(cover.getDistance(1, 0), 1) << c.width;
        EXPECT_EQ(cover.getDistance(0, 1), 1) << c.width;
        EXPECT_EQ(cover.getDistance(c.reach, 0), c.reach) << c.width;
        EXPECT_EQ(cover.getDistance(c.reach + 1, 0), 255) << c.width;
        EXPECT_EQ(cover.getDistance(c.width - 1, 1), 255) << c.width;
    }
}

TEST(DistanceFill, ReportsRowsAsTheSweepFirstCompletesThem)
{
    static std::vector<int> rows;
    rows.clear();
    std::vector<uint8_t> source(12, 0), distance(12, 255);
    distance[11] = 0; // a seed in the last row: the sweep climbs back
    distanceFill(0, 3, 4, source.data(), distance.data(), 0, 0, [](int row) { rows.push_back(row); });
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(distance, (std::vector<uint8_t>{5, 4, 3, 4, 3, 2, 3, 2, 1, 2, 1, 0}));
}

TEST(CoverMap, CellsCarryDistanceDirectionAndSides)
{
    // Walls along rows 0 and 4 of a 5-wide map.
    std::vector<uint16_t> obstacles(25, 0);
    for (int x = 0; x < 5; ++x)
        obstacles[size_t(x)] = obstacles[size_t(x + 20)] = 3;
    CoverMap cover(5, 5);
    cover.calculate(obstacles.data());
    // Next to the lower wall: distance 1, obstacle at row + 1, towards it.
    EXPECT_EQ(cover.getDistance(2, 3), 1);
    EXPECT_TRUE(cover.hasAllCoverSides(8, 2, 3));
    EXPECT_FALSE(cover.hasAnyCoverSide(1 | 2 | 4, 2, 3));
    EXPECT_EQ(cover.getDirection(2, 3), 5);
    EXPECT_EQ(cover.getDirection(2, 1), 1);
    // Between the walls both rows are nearer: row + 1 wins.
    EXPECT_EQ(cover.getDistance(2, 2), 2);
    EXPECT_EQ(cover.getCell(2, 2), 2 | 4 << 8);
    // A wall cell with wall on both sides.
    EXPECT_EQ(cover.getCell(2, 0), 0x1000 | 0x2000);
    EXPECT_TRUE(cover.hasAllCoverSides(0, 2, 2));

    // Covered only at distance 1, and only from the side of the wall.
    EXPECT_TRUE(cover.isCoveredFrom(2, 3, 2, 10));
    EXPECT_TRUE(cover.isCoveredFrom(2, 3, 4, 10));
    EXPECT_FALSE(cover.isCoveredFrom(2, 3, 2, -10));
    EXPECT_FALSE(cover.isCoveredFrom(2, 2, 2, 10));
    EXPECT_FALSE(cover.isCoveredFrom(2, 3, 2, 3)); // the target in the cell itself
}

TEST(CoverMap, SideMasksTowardsATarget)
{
    const struct
    {
        int targetCol, targetRow;
        int primary, secondary;
    } cases[] = {
        {11, 14, 8, 2}, // off both axes, nearer the row axis: row side first
        {14, 11, 2, 8}, // nearer the column axis
        {13, 13, 8, 0}, // exact diagonal: the row side only
        {7, 7, 4, 0},
        {10, 5, 4, 0}, // in line
        {2, 10, 1, 0},
        {10, 10, 0, 0},
    };
    for (const auto &c : cases)
    {
        int primary = -1, secondary = -1;
        coverSideMasks(10, 10, c.targetCol, c.targetRow, primary, secondary);
        EXPECT_EQ(primary, c.primary) << c.targetCol << "," << c.targetRow;
        EXPECT_EQ(secondary, c.secondary) << c.targetCol << "," << c.targetRow;
    }
}

TEST(CoverMap, FindCoverDescendsToAWallAndPicksACellBehindIt)
{
    // A wall along row 10 of a 20 x 20 map; the enemy beyond it.
    std::vector<uint16_t> obstacles(400, 0);
    for (int x = 0; x < 20; ++x)
        obstacles[size_t(x + 10 * 20)] = 5;
    CoverMap cover(20, 20);
    cover.calculate(obstacles.data());
    int col = -1, row = -1;
    EXPECT_TRUE(cover.findCover(5, 4, 5, 18, col, row));
    // The first cell of the window at distance 1 with the wall towards the
    // enemy.
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 9);
    EXPECT_TRUE(cover.isCoveredFrom(col, row, 5, 18));

    // Without obstacles the start is the answer.
    CoverMap open(20, 20);
    std::vector<uint16_t> none(400, 0);
    open.calculate(none.data());
    EXPECT_EQ(open.getDistance(7, 7), 255);
    EXPECT_TRUE(open.findCover(5, 4, 5, 18, col, row));
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 4);

    // A gone obstacle: cover around it reads distance 5, no sides; cells of
    // value 0 away from the spot keep it.
    cover.invalidateAround(5, 10);
    EXPECT_EQ(cover.getCell(5, 10), 5);
    EXPECT_EQ(cover.getCell(9, 14), 5);
    EXPECT_EQ(cover.getDistance(10, 10), 0);
    EXPECT_NE(cover.getCell(10, 9), 5);
}

TEST(GameMapBlocking, UnreachableGroundAroundAClosedRoomIsBlocked)
{
    // 2 x 2 heightmap cells: a 16 x 16 obstacle grid, height unit 1/4096.
    TestTerrain t(2, 2, 16, 16, 16);
    GameMap &map = t.map;
    // A room from (2, 2) to (6, 6) with walls; one wall cell belongs to a
    // moved object (area bit 0x400) and does not close the room.
    for (int i = 2; i <= 6; ++i)
    {
        map.setObstacleValueAt(i, 2, 50);
        map.setObstacleValueAt(i, 6, 50);
        map.setObstacleValueAt(2, i, 50);
        map.setObstacleValueAt(6, i, 50);
    }
    map.makeUnreachableAreaBlocked(4, 4);
    EXPECT_EQ(map.getObstacleValueAt(4, 4), 0);
    EXPECT_EQ(map.getObstacleValueAt(10, 10), 8192); // 2 world units
    EXPECT_TRUE(map.getAreaMap()->isValue(10, 10, 0x1F00, 0x0800));
    EXPECT_EQ(map.getObstacleValueAt(2, 2), 50);

    TestTerrain open(2, 2, 16, 16, 16);
    for (int i = 2; i <= 6; ++i)
        open.map.setObstacleValueAt(i, 2, 50), open.map.setObstacleValueAt(i, 6, 50),
            open.map.setObstacleValueAt(2, i, 50), open.map.setObstacleValueAt(6, i, 50);
    open.map.getAreaMap()->setMaskedValue(6, 4, 0x400, 0x400);
    open.map.makeUnreachableAreaBlocked(4, 4);
    EXPECT_EQ(open.map.getObstacleValueAt(10, 10), 0);
    EXPECT_EQ(open.map.getObstacleValueAt(6, 4), 50);
}

TEST(GameMapBlocking, HeightAreaBlocksTheFloorTouchingOtherGround)
{
    TestTerrain t(2, 2, 16, 16, 16);
    GameMap &map = t.map;
    // A raised floor over floor cells (1..3, 1..3) of the 8 x 8 height map.
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            map.setObstacleHeightAt(c, r, 40);
    map.makeHeightAreaBlocked(2, 2);
    // Every cell of the floor touches lower ground, so all are blocked: the
    // obstacle cells over them got 201 more and the wall group.
    EXPECT_EQ(map.getObstacleValueAt(4, 4), 201);
    EXPECT_TRUE(map.getAreaMap()->isValue(4, 4, 0x1F00, 0x0800));
    EXPECT_EQ(map.getObstacleValueAt(1, 1), 201); // the 4 x 4 block reaches one cell out
    EXPECT_EQ(map.getObstacleValueAt(12, 12), 0);
}

TEST(Reachability, CellsReachedFromTheCentreAroundABlock)
{
    struct Scene final : IReachabilityCellTest
    {
        bool isCellBlocked(int col, int row, float) override { return col == 12 && row >= 5 && row <= 15; }
    } scene;
    ReachabilityGrid grid(scene, 20, 20, 10, 10, 4);
    EXPECT_TRUE(grid.isReachable(0, 0));
    EXPECT_TRUE(grid.isReachable(1, 3));
    EXPECT_FALSE(grid.isReachable(2, 0)); // the blocked column
    EXPECT_FALSE(grid.isReachable(3, 0)); // behind it, sealed within the window
    EXPECT_FALSE(grid.isReachable(4, 0)); // outside the window
    EXPECT_TRUE(grid.isReachable(-4, -4));

    // At the map's edge the cells beyond it are blocked.
    ReachabilityGrid corner(scene, 20, 20, 0, 0, 3);
    EXPECT_TRUE(corner.isReachable(2, 2));
    EXPECT_FALSE(corner.isReachable(-1, 0));
}
