// The game map: derived sizes, conversions and bounds, heights through the
// engine terrain (against the physics cooker's ground), the ray test, and a
// new mission replacing the old one's grids.
#include "TerrainTestSupport.h"

#include "game/Game.h"
#include "physics/Cooker.h"
#include "terrain/MapLayerManager.h"
#include "terrain/WaterArea.h"
#include "terrain/ColorMap.h"
#include "terrain/CoverMap.h"
#include "terrain/HeatGrid.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/PhysicsTestSupport.h"

#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "platform/physics/CookedMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::GameMap;

TEST(GameMap, SizesAndConversionsOfA256CellMap)
{
    TestTerrain t(256, 128, 512, 256, 100);
    const game::GameMapSizes &s = t.map.getSizes();
    EXPECT_EQ(s.heightRange, 65536);
    EXPECT_EQ(s.obstacleWidth, 2048);
    EXPECT_EQ(s.obstacleHeight, 1024);
    EXPECT_FLOAT_EQ(s.scaleX, 2);
    EXPECT_FLOAT_EQ(s.scaleY, 2);
    EXPECT_FLOAT_EQ(s.scaleHeight, 100.0f / 65536);
    EXPECT_FLOAT_EQ(s.scaledSizeX, 512);
    EXPECT_FLOAT_EQ(s.scaledMaxHeight, 100);
    EXPECT_FLOAT_EQ(s.halfSizeX, 256);
    EXPECT_EQ(s.halfHeightmapWidth, 128);
    EXPECT_EQ(s.halfObstacleWidth, 1024);
    EXPECT_FLOAT_EQ(s.innerMinX, -254);
    EXPECT_FLOAT_EQ(s.innerMaxX, 254);
    EXPECT_FLOAT_EQ(s.innerMaxY, 126);
    EXPECT_FLOAT_EQ(s.inverseScaleX, 0.5f);
    EXPECT_FLOAT_EQ(s.obstacleCellSizeX, 0.25f);
    EXPECT_FLOAT_EQ(s.obstacleCellsPerUnitX, 4);

    const struct
    {
        float x;
        int col;
    } columns[] = {
        {-256.125f, 0},   // half a cell beyond the low edge truncates to 0
        {-256.25f, -1},   // one whole cell beyond
        {-256, 0},        // the edge
        {0, 1024},        // the centre
        {255.875f, 2047}, // half a cell inside the high edge
        {256, 2048},      // the high edge is outside
    };
    for (const auto &c : columns)
        EXPECT_EQ(t.map.scaledToObstacleX(c.x), c.col) << c.x;
    EXPECT_EQ(t.map.scaledToObstacleY(-128), 0);
    EXPECT_LT(t.map.scaledToObstacleX(-1e30f), 0);
    EXPECT_GT(t.map.scaledToObstacleX(1e30f), 2047);
    EXPECT_LT(t.map.scaledToObstacleX(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(t.map.obstacleToScaledX(0), -255.875f);
    EXPECT_FLOAT_EQ(t.map.obstacleToScaledY(1023), 127.875f);
    EXPECT_EQ(t.map.scaledToObstacleHeightX(0), 512);

    // Bounds are strict; clamping raises, then lowers.
    EXPECT_FALSE(t.map.isInsideScaledBounds(256, 0));
    EXPECT_FALSE(t.map.isInsideScaledBounds(-256, 0));
    EXPECT_TRUE(t.map.isInsideScaledBounds(255.9f, 127.9f));
    EXPECT_FALSE(t.map.isInsideInnerBounds(254, 0));
    EXPECT_TRUE(t.map.isInsideInnerBounds(253.9f, -125.9f));
    float x = -1000, z = 1000;
    t.map.clampToInnerBounds(x, z);
    EXPECT_FLOAT_EQ(x, -254);
    EXPECT_FLOAT_EQ(z, 126);
}

TEST(GameMap, BeforeAnyTerrainEverythingIsEmpty)
{
    GameMap map;
    EXPECT_EQ(map.getTypeText(), std::string("GameMap"));
    EXPECT_EQ(map.getGameObjectKind(), 0);
    EXPECT_FLOAT_EQ(map.getScaledSizeX(), 0);
    EXPECT_FLOAT_EQ(map.getScaleX(), 1);
    EXPECT_FLOAT_EQ(map.getScaleHeight(), 1);
    EXPECT_FLOAT_EQ(map.getScaledHeightAt(0, 0), 0);
    EXPECT_EQ(map.getObstacleHeightAt(0, 0), 0);
    EXPECT_EQ(map.getObstacleValueAt(0, 0), 0);
    map.setObstacleValueAt(0, 0, 5); // ignored
    EXPECT_EQ(map.notifyEngineTerrain(), 0);
    map.createCoverMap();
    map.makeUnreachableAreaBlocked(0, 0);
    EXPECT_FALSE(map.isAreaAnySet(0, 0, 0xFFFF));
    // Sizes no heightmap has leave the map empty rather than overflow.
    map.setData(nullptr, nullptr, 1 << 29, 4, 100, 100, 10, nullptr);
    EXPECT_EQ(map.getObstacleSizeX(), 0);
    EXPECT_EQ(map.getObstacleValueAt(0, 0), 0);
}

TEST(GameMap, CellQueriesOutsideTheGridsAnswerZero)
{
    TestTerrain t(4, 4, 32, 32, 10);
    GameMap &map = t.map;
    const struct
    {
        int col, row;
    } outside[] = {{-1, 0}, {0, -1}, {32, 0}, {0, 32}, {1 << 30, 1 << 30}};
    for (const auto &c : outside)
    {
        map.setObstacleValueAt(c.col, c.row, 9);
        map.setObstacleHeightAt(c.col, c.row, 9);
        map.getAreaMap()->setMaskedValue(c.col, c.row, 0xFFFF, 0xFFFF);
        EXPECT_EQ(map.getObstacleValueAt(c.col, c.row), 0);
        EXPECT_EQ(map.getObstacleHeightAt(c.col, c.row), 0);
        EXPECT_FALSE(map.isAreaAnySet(c.col, c.row, 0xFFFF));
        EXPECT_EQ(map.getCoverMap()->getDistance(c.col, c.row), 0);
        EXPECT_EQ(map.getBrightnessMap()->getBrightness(c.col, c.row), 0);
    }
    // The obstacle height map is 16 x 16 here: (16, 0) lies outside it.
    map.setObstacleHeightAt(15, 15, 7);
    EXPECT_EQ(map.getObstacleHeightAt(15, 15), 7);
    EXPECT_EQ(map.getObstacleHeightAt(16, 0), 0);
    for (int value : t.floors)
        EXPECT_TRUE(value == 0 || value == 7);
}

TEST(GameMap, HeightsAgreeWithTheCookedGround)
{
    // A hill with flat runs and steps, so the joined strips are exercised.
    const int w = 12, h = 9;
    auto sample = [](int i, int r) -> uint16_t
    {
        if (r < 3)
            return 3000;
        if (i > 8)
            return uint16_t(20000 + 3000 * r);
        return uint16_t((i * 5000 + r * 2500) % 40000);
    };
    TestTerrain t(w, h, 96, 72, 50, nullptr, sample);
    LoggedWorkingDir dir;
    usePlainFilePackage();
    physics::Cooker cooker;
    ASSERT_TRUE(cooker.cookHeightmap(t.heights.data(), nullptr, w, h, Vector3(96, 50, 72), "terrain.cook"));
    RecordingLib rec;
    auto holder = rec.lib->loadStaticMesh("terrain.cook");
    ASSERT_NE(holder->getMesh(), nullptr);
    const psdk::MeshData mesh = holder->getMesh()->getData();
    // The cooked ground under a point, by its own triangles.
    auto cookedHeight = [&](float x, float z)
    {
        for (size_t k = 0; k + 2 < mesh.triangles.size(); k += 3)
        {
            const Vector3 &a = mesh.points[mesh.triangles[k]], &b = mesh.points[mesh.triangles[k + 1]],
                          &c = mesh.points[mesh.triangles[k + 2]];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            const float wc = 1 - wa - wb;
            if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f)
                return wa * a.y + wb * b.y + wc * c.y;
        }
        return std::numeric_limits<float>::quiet_NaN();
    };
    const float unit = 50.0f / 65536;
    int checked = 0;
    for (float z = -36; z <= 36 - 8; z += 1.3f)
        for (float x = -48; x <= 48 - 8; x += 0.7f)
        {
            const float cooked = cookedHeight(x, z);
            ASSERT_FALSE(std::isnan(cooked)) << x << " " << z;
            EXPECT_NEAR(t.map.getScaledHeightAt(x, z), cooked, 1e-4f + unit * 1.001f) << x << " " << z;
            ++checked;
        }
    EXPECT_GT(checked, 1000);
    // At a sample the height is the sample's.
    EXPECT_NEAR(t.map.getScaledHeightAt(-48 + 8 * 9, -36 + 8 * 4), (20000 + 3000 * 4) * unit, 1e-4f);
}

TEST(GameMap, HeightsOnTheEdgeInsideBuildingsAndFarAway)
{
    // A slope up along x: sample i has height 1000 i.
    TestTerrain t(8, 8, 64, 64, 65.536f, nullptr, [](int i, int) { return uint16_t(1000 * i); });
    GameMap &map = t.map;
    EXPECT_NEAR(map.getScaledHeightAt(-32 + 12, 0), 1.5f, 1e-4f); // between samples 1 and 2
    // x = half size is column 8W: outside.
    EXPECT_FLOAT_EQ(map.getScaledHeightAt(32, 0), 0);
    EXPECT_FLOAT_EQ(map.getScaledHeightAt(0, -1e30f), 0);
    EXPECT_FLOAT_EQ(map.getScaledHeightAt(std::numeric_limits<float>::quiet_NaN(), 0), 0);
    // Beyond the last sample (x > 24) the edge height holds.
    EXPECT_NEAR(map.getScaledHeightAt(30, 0), 7.0f, 1e-4f);

    // A floor 20 units up under cell (8, 8) of the obstacle height map: the
    // plain height ignores it, the indoor one takes the higher of the two;
    // only cells marked inside a building use the indoor height.
    map.setObstacleHeightAt(8, 8, 20000);
    const float x = map.obstacleToScaledX(17), z = map.obstacleToScaledY(17);
    EXPECT_NEAR(t.terrain->getHeight(x, z), (x + 32) / 8, 1e-4f);
    EXPECT_NEAR(t.terrain->getIndoorHeight(x, z), 20, 1e-4f);
    EXPECT_LT(map.getScaledHeightAt(x, z), 10);
    map.getAreaMap()->setMaskedValue(17, 17, 0x10, 0x10);
    EXPECT_NEAR(map.getScaledHeightAt(x, z), 20, 1e-4f);
    EXPECT_EQ(map.notifyEngineTerrain(), 1);
    EXPECT_EQ(map.notifyEngineTerrain(), 2);
}

TEST(GameMap, RayTestHitsTheGroundTriangles)
{
    TestTerrain t(8, 8, 64, 64, 65.536f, nullptr, [](int i, int) { return uint16_t(1000 * i); });
    Vrell3D_RayHit hit;
    const struct
    {
        Vector3 origin, direction;
        float range;
        bool hits;
        Vector3 at;
    } cases[] = {
        {{-20, 50, 0}, {0, -1, 0}, 100, true, {-20, 1.5f, 0}},           // straight down
        {{-20, 50, 0}, {0, -1, 0}, 40, false, {}},                         // too short
        {{-20, 50, 0}, {0, 1, 0}, 100, false, {}},                         // away from the ground
        {{-30, 0.5f, 3}, {1, 0, 0}, 100, true, {-28, 0.5f, 3}},           // into the slope
        {{100, 50, 0}, {0, -1, 0}, 100, false, {}},                        // off the map
        {{-40, 10, -40}, Vector3(1, -0.2f, 1).getNormalized(), 200, true, {}}, // diagonal
    };
    for (const auto &c : cases)
    {
        const bool hits = t.terrain->rayTest(c.origin, c.direction, c.range, hit);
        EXPECT_EQ(hits, c.hits) << c.origin.x << " " << c.direction.y;
        if (!hits)
            continue;
        EXPECT_NEAR(t.terrain->getHeight(hit.position.x, hit.position.z), hit.position.y, 1e-3f);
        EXPECT_GT(hit.normal.y, 0);
        if (c.at.y != 0)
        {
            EXPECT_NEAR(hit.position.x, c.at.x, 1e-3f);
            EXPECT_NEAR(hit.position.y, c.at.y, 1e-3f);
            EXPECT_NEAR(hit.distance, (c.at - c.origin).getLength(), 1e-3f);
        }
    }
}

TEST(GameMap, ANewMissionReplacesTheGridsOfTheOldOne)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    // A colour map for the first mission only.
    std::string color(12, '\0');
    color[4] = 2, color[8] = 2;
    color += std::string(12, char(200));
    writeWholeFile("one/color.bin", color);
    TestTerrain t(4, 4, 32, 32, 10, "one/scene.bin");
    GameMap &map = t.map;
    EXPECT_TRUE(map.getColorMap()->hasData());
    game::HeatGrid *heat = game::HeatGrid::getInstance();
    ASSERT_NE(heat, nullptr);
    EXPECT_EQ(heat->getWidth(), 4);
    map.setObstacleValueAt(3, 3, 40);
    map.getAreaMap()->setMaskedValue(3, 3, 0x10, 0x10);
    map.getCoverMap()->invalidateAround(3, 3);

    // A path of 9 characters has no "color.bin" beside it: no colours, and
    // none left over from the first mission.
    map.setData(t.heights.data(), t.floors.data(), 4, 4, 32, 32, 10, "scene.bin");
    EXPECT_EQ(map.getObstacleValueAt(3, 3), 0);
    EXPECT_FALSE(map.isAreaAnySet(3, 3, 0x10));
    EXPECT_EQ(map.getCoverMap()->getCell(3, 3), 0);
    ASSERT_NE(map.getColorMap(), nullptr);
    EXPECT_FALSE(map.getColorMap()->hasData());
    EXPECT_EQ(map.getBrightnessMap()->getBrightness(16, 16), 0);
    EXPECT_EQ(map.getCachePath("obstacle.bin"), "scene.binobstacle.bin");
    EXPECT_EQ(std::string("ab/scene.bin").size(), 12u);
    map.setData(t.heights.data(), t.floors.data(), 4, 4, 32, 32, 10, "ab/scene.bin");
    EXPECT_EQ(map.getCachePath("cover.bin"), "ab/cover.bin");
}

TEST(GameMap, TheGameOwnsItsMapAndTheCombatsWaterAndLayers)
{
    game::Game game;
    ASSERT_NE(game.getGameMap(), nullptr);
    EXPECT_EQ(game.getWaterAreaManager(), nullptr);
    game.createWaterAndMapLayers("Missions/m");
    ASSERT_NE(game.getWaterAreaManager(), nullptr);
    EXPECT_EQ(game.getMapLayerManager()->getMissionPath(), "Missions/m");
    game.deleteWaterAndMapLayers();
    EXPECT_EQ(game.getMapLayerManager(), nullptr);
    game.createWaterAndMapLayers("Missions/m");
    game.cleanup();
    EXPECT_EQ(game.getGameMap(), nullptr);
    EXPECT_EQ(game.getWaterAreaManager(), nullptr);
}
