// The debug data view: the graph scale, the picture's opacity and blend,
// the plain picture of an empty mask, the occlusion area keys and the
// performance samples.
#include "tests/ui/CombatTestSupport.h"

#include "core/GameOptionIds.h"
#include "core/Timer.h"
#include "game/PerformanceCounters.h"
#include "game/Shell.h"
#include "control/GameCamera.h"
#include "terrain/GameMap.h"
#include "terrain/objects/SceneFile.h"
#include "ui/DebugDataView.h"

#include <gtest/gtest.h>

using ui::DebugDataView;

namespace
{

// Runs the debug data view over a small flat scene and reads its results back from the pixel
// buffer, the material and the sample ring. SetUp stores the scene in the engine's files, loads it
// as terrain and as a combat scene, and switches the view on before fetching the shared instance.
// Each test then sets its options, calls run() and checks what that call left behind. The buffer
// is 512 by 512 pixels of four bytes, red, green, blue and opacity, with the camera's place at
// pixel (256, 256).
class DebugDataViewTest : public KeyFramesTest
{
  protected:
    void SetUp() override
    {
        KeyFramesTest::SetUp();
        game::SceneFile ground = flatGround();
        ground.cameraRange = 30;
        const std::vector<uint8_t> bytes = game::writeSceneFile(ground, 8);
        engine->files.put("dv/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "dv");
        // A failure here ends SetUp with view still null; the test body is then skipped, but
        // TearDown runs all the same.
        ASSERT_TRUE(game->createCombatScene("dv"));
        options()->setBooleanOptionValue(game::OPTION_SHOW_DEBUG_DATA_VIEW, true);
        // With the rate at 0, a single run() is enough to refresh the picture, so the tests need
        // not let time pass.
        options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_RATE, 0);
        view = DebugDataView::getInstance(game.get());
    }
    void TearDown() override
    {
        // The view is a shared instance that was given this test's game, so it goes before the
        // scene and the game do.
        DebugDataView::cleanInstance();
        options()->load();
        game->deleteGameScene();
        KeyFramesTest::TearDown();
    }
    // Rows are 512 pixels wide and there is no range check, so the buffer must be filled before
    // this is called.
    const uint8_t *pixel(int x, int y) const { return &view->getPixels()[(size_t(y) * 512 + size_t(x)) * 4]; }
    DebugDataView *view = nullptr;
};

TEST(DebugDataViewScale, GraphScaleByRate)
{
    struct Case
    {
        int rate, scale;
    };
    // The results fit 1000 / rate held between 1 and 10: 50 gives 20, held to 10; 200 gives 5;
    // 5000 gives 0, raised to 1.
    for (const Case &c : {Case{50, 10}, Case{200, 5}, Case{1000, 1}, Case{5000, 1}})
        EXPECT_EQ(DebugDataView::graphScale(c.rate), c.scale) << c.rate;
}

TEST_F(DebugDataViewTest, EmptyMaskIsAPlainSquareWithABlueCentre)
{
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_TYPE_MASK, 0);
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_ALPHA, 90);
    view->run();
    ASSERT_NE(view->getMaterial(), nullptr);
    EXPECT_EQ(view->getMaterial()->getBlendMode(), 3);
    // The size is asserted because the loop below reads all of the buffer through pixel().
    ASSERT_EQ(view->getPixels().size(), 512u * 512u * 4u);
    int plain = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            const uint8_t *p = pixel(x, y);
            // An opacity of 90 percent is 90 * 255 / 100 = 229.5, cut to 229. The background is
            // the grey 32 in all three colours.
            plain += p[0] == 32 && p[1] == 32 && p[2] == 32 && p[3] == 229;
        }
    EXPECT_EQ(plain, 512 * 512 - 1);
    const uint8_t *centre = pixel(256, 256);
    EXPECT_EQ(centre[2], 255);
    // The centre stays fully opaque whatever the opacity option says.
    EXPECT_EQ(centre[3], 255);
    // Drawn over the screen each frame.
    engine->engine->getScene()->render(false);
    bool drawn = false;
    for (const Vrell3D_DrawCall &call : engine->engine->getScene()->getLastFrameDrawCalls())
        drawn |= call.name == "debugdata";
    EXPECT_TRUE(drawn);
    // Switched off, its picture goes.
    options()->setBooleanOptionValue(game::OPTION_SHOW_DEBUG_DATA_VIEW, false);
    view->run();
    EXPECT_EQ(view->getMaterial(), nullptr);
    // The buffer is emptied too, so pixel() cannot be used from here on.
    EXPECT_TRUE(view->getPixels().empty());
}

TEST_F(DebugDataViewTest, FullOpacityKeepsTheDefaultBlend)
{
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_ALPHA, 100);
    view->run();
    ASSERT_NE(view->getMaterial(), nullptr);
    // At 100 percent the blend mode is 2, where the 90 percent case above gets 3.
    EXPECT_EQ(view->getMaterial()->getBlendMode(), 2);
    EXPECT_EQ(pixel(10, 10)[3], 255);
}

TEST_F(DebugDataViewTest, SelectedAreaStaysWithinTheThirtyAreas)
{
    ASSERT_NE(gameUI->getOcclusionCuller(), nullptr);
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_TYPE_MASK, DebugDataView::LAYER_OCCLUSION);
    bind("select_unit_1", 2);
    bind("select_unit_2", 3);
    // The key is released after each run so that it goes down anew on the next pass. 35 presses
    // are more than the 30 areas, so the selection has to stop at 29.
    for (int i = 0; i < 35; ++i)
    {
        hold({3});
        view->run();
        hold({});
    }
    EXPECT_EQ(view->getSelectedArea(), 29);
    // Stopping at 0 also shows that the selection does not wrap: 35 steps down from 29 would
    // otherwise end on 24.
    for (int i = 0; i < 35; ++i)
    {
        hold({2});
        view->run();
        hold({});
    }
    EXPECT_EQ(view->getSelectedArea(), 0);
}

TEST_F(DebugDataViewTest, SamplesReadAndZeroTheCounters)
{
    options()->setBooleanOptionValue(game::OPTION_DEBUG_DATA_VIEW_PERF_STATS, true);
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_PERF_STATS_RATE, 0);
    // The counters are globals, so they are set right before run() to give the sample known
    // values.
    shell::mainLoopFrameCount = 4;
    shell::mainLoopTickCount = 7;
    game::PerformanceCounters::routeSearches = 3;
    game::PerformanceCounters::unitsSkipped = 2;
    view->run();
    // The write index names the slot just filled, not the next free one, so the sample is read at
    // that same index.
    const int at = view->getWriteIndex();
    EXPECT_EQ(at, 1);
    EXPECT_EQ(view->getSample(DebugDataView::TICKS, at), 7);
    EXPECT_EQ(view->getSample(DebugDataView::ROUTE_SEARCHES, at), 3);
    EXPECT_EQ(view->getSample(DebugDataView::UNITS_SKIPPED, at), 2);
    // Taking a sample zeroes the counters, so the next one counts only what happened since.
    EXPECT_EQ(shell::mainLoopTickCount, 0);
    EXPECT_EQ(game::PerformanceCounters::routeSearches, 0);
    EXPECT_EQ(game::PerformanceCounters::unitsSkipped, 0);
}

TEST_F(DebugDataViewTest, ObstacleHeightsAroundTheCentreRowsUpward)
{
    options()->setIntOptionValue(game::OPTION_DEBUG_DATA_VIEW_TYPE_MASK, DebugDataView::LAYER_OBSTACLES);
    game::GameMap *map = game->getGameMap();
    gameUI->getGameCamera()->setPosition(Vector3(1, 20, 2));
    // The position is read back from the camera so that the cells below are counted from where it
    // really stands. The map's second axis is the world's z, as y is the height.
    const Vector3 at = gameUI->getGameCamera()->getPosition();
    const int cx = map->scaledToObstacleX(at.x), cy = map->scaledToObstacleY(at.z);
    map->setObstacleValueAt(cx + 1, cy, 500);  // one column right
    map->setObstacleValueAt(cx, cy + 1, 1000); // one row up the picture
    map->setObstacleValueAt(cx - 1, cy, 9000); // capped at 223 + 32
    view->run();
    // The red byte is 32 + height / 10: 500 gives 82 and 1000 gives 132. 9000 would add 900, which
    // is capped at 223 and gives 255, while flat ground stays at 32.
    EXPECT_EQ(pixel(257, 256)[0], 82);
    // Picture rows count downward and map rows upward, so the cell at cy + 1 is found at row 255,
    // not 257.
    EXPECT_EQ(pixel(256, 255)[0], 132);
    EXPECT_EQ(pixel(255, 256)[0], 255);
    EXPECT_EQ(pixel(300, 300)[0], 32);
    EXPECT_EQ(pixel(257, 256)[1], 32) << "the other layers are off";
}

} // namespace
