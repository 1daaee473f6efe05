// The map window: its mission name, marker clipping, showing once, and the
// interface opening and closing it by key and Escape.
#include "tests/ui/CombatTestSupport.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "ui/MapWindow.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

TEST(MapWindowLayout, MissionNameFromItsPath)
{
    EXPECT_EQ(ui::missionNameFromPath("Data/Missions/M01_Crossing/"), "m01_crossing");
    // Without the trailing slash: the directory above.
    EXPECT_EQ(ui::missionNameFromPath("Data/Missions/M01_Crossing"), "missions");
    EXPECT_EQ(ui::missionNameFromPath("Crossing/"), "");
    EXPECT_EQ(ui::missionNameFromPath(""), "");
}

TEST(MapWindowLayout, MarkersClipAtTheMapEdge)
{
    // A 20 x 20 marker half outside on the left of a map at (100, 100).
    ui::MarkerClip clip = ui::clipMarker(90, 150, 20, 20, 100, 100, 400, 400);
    EXPECT_FLOAT_EQ(clip.left, 50);
    EXPECT_FLOAT_EQ(clip.top, 0);
    EXPECT_FLOAT_EQ(clip.right, 100);
    // Wholly outside on the left: 100.
    clip = ui::clipMarker(40, 150, 20, 20, 100, 100, 400, 400);
    EXPECT_FLOAT_EQ(clip.left, 100);
    clip = ui::clipMarker(490, 495, 20, 20, 100, 100, 400, 400);
    EXPECT_FLOAT_EQ(clip.right, 50);
    EXPECT_FLOAT_EQ(clip.bottom, 25);
}

using MapWindowTest = KeyFramesTest;

TEST_F(MapWindowTest, ShowsOnceAndOpensByKeyAndClosesByEscape)
{
    game->setInCombat(true);
    gameUI->startCombatUI();
    ui::MapWindow *map = gameUI->getMapWindow();
    ASSERT_NE(map, nullptr);
    map->getObjectives().addObjective(0, "reach_the_bridge");
    map->getObjectives().setObjectivePosition("reach_the_bridge", 10, 20);
    map->show();
    map->show();
    EXPECT_EQ(map->getLayoutCount(), 1);
    EXPECT_EQ(map->getLineCount(0), 1);
    EXPECT_NE(map->getHighlight(), nullptr);
    map->hide();
    map->hide();
    EXPECT_FALSE(map->isActive());
    // The map key opens it for a player with a unit; Escape closes it.
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    bind("open_map", 50);
    bind("quit", 1);
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_VARN_CONTROL_TYPE, 0);
    hold({50});
    hold({});
    EXPECT_TRUE(map->isActive());
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(gameUI->isAnyScreenOpen());
    EXPECT_EQ(map->getLayoutCount(), 2);
    hold({1});
    hold({});
    EXPECT_FALSE(map->isActive());
    EXPECT_FALSE(game->isPaused());
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
    gameUI->setFirstPersonUnit(0, nullptr);
    gameUI->endCombatUI();
    EXPECT_EQ(gameUI->getMapWindow(), nullptr);
    game->setInCombat(false);
}
