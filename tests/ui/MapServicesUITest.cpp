// The interface's map services: the occlusion grid and picker made for a
// loaded terrain, and the camera's area applied when it changes.
#include "tests/ui/CombatTestSupport.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(CombatTest, CameraAreaOfTheOcclusionGridIsTrackedInCombat)
{
    // 16 x 16 heightmap cells over 128 x 128 units: 128 obstacle cells, a
    // 4 x 4 occlusion grid of 32-unit cells.
    std::vector<uint16_t> heights(256, 0), floors(16 * 256, 0);
    game::GameMap *map = gameUI->getGameMap();
    ASSERT_EQ(map, game->getGameMap());
    map->setData(heights.data(), floors.data(), 16, 16, 128, 128, 10, nullptr);
    EXPECT_EQ(gameUI->getOcclusionCuller(), nullptr);
    gameUI->createMapServices(nullptr);
    game::GridOcclusionCuller *culler = gameUI->getOcclusionCuller();
    ASSERT_NE(culler, nullptr);
    EXPECT_EQ(culler->getCellsX(), 4);
    EXPECT_EQ(culler->getCellsY(), 4);
    EXPECT_NE(gameUI->getScenePicker(), nullptr);
    culler->setCameraArea(2, 1, 1 << 3);

    ui::GameCamera *camera = gameUI->getGameCamera();
    ASSERT_NE(camera, nullptr);
    camera->setPosition(Vector3(10, 20, -20)); // cell (2, 1)
    // Off until the option, and only in combat.
    gameUI->runUI(100);
    EXPECT_EQ(gameUI->getAppliedOcclusionArea(), -1);
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_OCCLUSION_CULLING_ENABLED, true);
    gameUI->runUI(200);
    EXPECT_EQ(gameUI->getAppliedOcclusionArea(), -1);
    game->setInCombat(true);
    gameUI->runUI(300);
    EXPECT_EQ(gameUI->getAppliedOcclusionArea(), 1 << 3);
    // Outside the inner rectangle: the default area, with a debug line.
    camera->setPosition(Vector3(-63, 20, 0));
    log.clear();
    gameUI->runUI(400);
    EXPECT_EQ(gameUI->getAppliedOcclusionArea(), 1);
    EXPECT_TRUE(log.contains("GameUI::runUI - Camera outside occlusion culling area (using default area)."));
    game->setInCombat(false);
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_OCCLUSION_CULLING_ENABLED, false);
}
