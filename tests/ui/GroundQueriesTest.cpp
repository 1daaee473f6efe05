// The ground questions of a combat scene: the terrain material under a
// position and whether a unit can jump along the ground to a target.
#include "tests/ui/CombatTestSupport.h"

#include "game/GameScene.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "terrain/Pathfind.h"
#include "terrain/objects/SceneFile.h"
#include "units/Unit.h"
#include "visual/TerrainMaterial.h"

#include <gtest/gtest.h>

namespace
{

class GroundQueriesTest : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        game::SceneFile ground = flatGround();
        ground.cameraRange = 30;
        const std::vector<uint8_t> bytes = game::writeSceneFile(ground, 8);
        engine->files.put("gq/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "gq");
        ASSERT_TRUE(game->createCombatScene("gq"));
        map = game->getGameMap();
    }
    void TearDown() override
    {
        game->deleteGameScene();
        CombatTest::TearDown();
    }
    // A wall cell standing a unit above the ground.
    void wallAt(float x, float z)
    {
        const int col = map->scaledToObstacleX(x), row = map->scaledToObstacleY(z);
        game->getGameScene()->getPathfind()->setObstacleCount(col, row, 1);
        map->setObstacleValueAt(col, row, int(1.0f / map->getScaleHeight()) + 1);
    }
    game::GameMap *map = nullptr;
};

TEST_F(GroundQueriesTest, TheMaterialComesFromTheLowBitsOfTheAreaCellThroughThePalette)
{
    const Vector3 at(3, 0, -4);
    map->getAreaMap()->setMaskedValue(map->scaledToObstacleX(at.x), map->scaledToObstacleY(at.z), 0xffff, 0x0013);
    EXPECT_EQ(getTerrainMaterialAt(map, at), 3);
    EXPECT_TRUE(isTerrainMaterialAt(map, at, 3));
    EXPECT_FALSE(isTerrainMaterialAt(map, at, 0x13));
    EXPECT_EQ(getTerrainMaterialAt(nullptr, at), 0);
}

TEST_F(GroundQueriesTest, AWallAcrossTheJumpLineBlocksItUnlessItsCellsArePassable)
{
    game::ArmorUnit unit(0);
    unit.setPosition(Vector3(-10, 0, 0));
    const Vector3 target(10, 0, 0);
    ASSERT_TRUE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(), 0));

    // Obstacles at the unit's own cell and at the target are not tested.
    wallAt(-10, 0);
    wallAt(10, 0);
    EXPECT_TRUE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(), 0));

    wallAt(0, 0); // the fifth of the nine points
    EXPECT_FALSE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(), 0));
    map->getAreaMap()->setMaskedValue(map->scaledToObstacleX(0), map->scaledToObstacleY(0), 0x400, 0x400);
    EXPECT_TRUE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(), 0));

    // With a radius the proximity point must lie near the line.
    EXPECT_TRUE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(2, 0, 2), 3));
    EXPECT_FALSE(game::isLineOfJumpClear(game.get(), unit, target, Vector3(2, 0, 8), 3));
}

} // namespace
