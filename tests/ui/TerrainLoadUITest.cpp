// The interface's terrain of a mission: loaded with the services over it,
// reached by the handle resolver, dropped between missions, and a mission
// without ground asking the program to end.
#include "CombatTestSupport.h"

#include "game/UnifiedHandleResolver.h"
#include "core/GameOptionIds.h"
#include "ui/LoadingWindow.h"
#include "game/OptionApplier.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

std::string bytesOf(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A flat 64 x 64 ground as "m/scene.bin".
void putFlatScene(MemoryFiles &files, float cameraRange)
{
    game::SceneFile scene = flatGround();
    scene.cameraRange = cameraRange;
    files.put("m/scene.bin", bytesOf(game::writeSceneFile(scene, 8)));
}

} // namespace

// "Failed to load scene.bin: NAME" names the file: our own ending.
TEST_F(CombatTest, LoadTerrainReplacesTheMissionsTerrain)
{
    game::SceneFile scene = flatGround();
    scene.cameraRange = 30;
    engine->files.put("m/scene.bin", bytesOf(game::writeSceneFile(scene, 8)));
    game::ObjectFile objects;
    objects.models.resize(1);
    objects.models[0].fileName = "crate.v3d";
    objects.models[0].instances.resize(1);
    engine->files.put("m/objects.bin", bytesOf(game::writeObjectFile(objects, 22)));

    game::GameMap *map = game->getGameMap();
    gameUI->loadTerrain(map, "m");
    game::Terrain *terrain = gameUI->getTerrain();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(map->getEngineTerrain(), terrain->getEngineTerrain());
    EXPECT_EQ(engine->engine->getScene()->getTerrainCount(), 1);
    EXPECT_NE(gameUI->getScenePicker(), nullptr);
    EXPECT_NE(gameUI->getOcclusionCuller(), nullptr);
    EXPECT_NE(gameUI->getLipsyncManager(), nullptr);
    EXPECT_FALSE(gameUI->isFatalStop());
    // The terrain's range caps the camera's.
    gameUI->setCameraRange(100);
    EXPECT_FLOAT_EQ(engine->engine->getScene()->getCamera()->getRange(), 30);

    // The resolver finds and moves terrain objects through the interface.
    const game::UnifiedHandleResolver resolver(game.get());
    const game::UnifiedHandle crate = game::UnifiedHandle(game::packTerrainObjectId(0, 0));
    EXPECT_TRUE(resolver.doesObjectExist(crate));
    EXPECT_FALSE(resolver.doesObjectExist(game::UnifiedHandle(game::packTerrainObjectId(0, 1))));
    resolver.setObjectPosition(crate, Vector3(3, 1, 2));
    EXPECT_FLOAT_EQ(resolver.getObjectPosition(crate).x, 3);

    // Between missions: nothing of it is left.
    gameUI->loadTerrain(nullptr, "m");
    EXPECT_EQ(gameUI->getTerrain(), nullptr);
    EXPECT_EQ(gameUI->getScenePicker(), nullptr);
    EXPECT_EQ(gameUI->getOcclusionCuller(), nullptr);
    EXPECT_EQ(gameUI->getLipsyncManager(), nullptr);
    EXPECT_EQ(engine->engine->getScene()->getTerrainCount(), 0);
    EXPECT_FALSE(resolver.doesObjectExist(crate));

    // A mission without "scene.bin": no terrain, and the program is to end.
    gameUI->loadTerrain(map, "none");
    EXPECT_EQ(gameUI->getTerrain(), nullptr);
    EXPECT_TRUE(gameUI->isFatalStop());
    EXPECT_TRUE(log.contains("Terrain::loadScene - Failed to load scene.bin: none/scene.bin"));
}

// The scene camera's range as each mission's terrain loads: the terrain's
// own range caps the interface's, and a terrain without one (0) leaves the
// interface's, not the last mission's cap nor a range of nothing.
TEST_F(CombatTest, ALoadedTerrainCapsTheCameraRangeOnlyWithARangeOfItsOwn)
{
    options()->setIntOptionValue(game::OPTION_CAMERA_RANGE, 400);
    gameUI->resetCameraRange();
    struct Range
    {
        float terrain, seen;
    } ranges[] = {{30, 30}, {0, 400}, {1000, 400}};
    for (const Range &range : ranges)
    {
        putFlatScene(engine->files, range.terrain);
        gameUI->loadTerrain(game->getGameMap(), "m");
        ASSERT_NE(gameUI->getTerrain(), nullptr);
        EXPECT_FLOAT_EQ(engine->engine->getScene()->getCamera()->getRange(), range.seen) << range.terrain;
        gameUI->loadTerrain(nullptr, "m");
    }
}

// The ground is not drawn while the in-game menu or the finished loading
// window covers it; a new combat drops the last one's forced ambient light;
// restoring the camera range keeps to the terrain's own view range.
TEST_F(CombatTest, ScreensOverTheGroundAndCombatStartSetTheTerrain)
{
    putFlatScene(engine->files, 300);
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_NE(gameUI->getTerrain(), nullptr);
    IVrell3D_Terrain *ground = gameUI->getTerrain()->getEngineTerrain();
    ASSERT_NE(ground, nullptr);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        bool drawn;
    } steps[] = {
        {"in-game menu", [&] { gameUI->openInGameMenu(0); }, false},
        {"resumed", [&] { gameUI->resumeFromMenu(); }, true},
        {"menu again", [&] { gameUI->openInGameMenu(0); }, false},
        {"menu closed", [&] { gameUI->closeMenu(0); }, true},
        {"loading finished", [&] { gameUI->openLoadingWindow(0); gameUI->getLoadingWindow()->loadingFinished(); },
         false},
        {"loading closed", [&] { gameUI->getLoadingWindow()->close(); }, true},
    };
    for (const Step &step : steps)
    {
        step.act();
        EXPECT_EQ(ground->getRenderOption(0), step.drawn) << step.what;
    }

    ground->setLightingParameter(2, 0.5f);
    gameUI->startCombatUI();
    EXPECT_FLOAT_EQ(ground->getLightingParameter(2), 0.0f);
    gameUI->endCombatUI();

    struct Range
    {
        int option;
        float seen;
    } ranges[] = {{400, 300}, {200, 200}};
    for (const Range &range : ranges)
    {
        options()->setIntOptionValue(game::OPTION_CAMERA_RANGE, range.option);
        gameUI->resetCameraRange();
        EXPECT_FLOAT_EQ(engine->engine->getScene()->getCamera()->getRange(), range.seen) << range.option;
    }
    gameUI->closeLoadingWindow();
    gameUI->loadTerrain(nullptr, "m");
}

// Applying the options turns the combat scene's camera up for a sideways
// game.
TEST_F(CombatTest, OptionsTurnTheCombatScenesCameraUp)
{
    putFlatScene(engine->files, 0);
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_TRUE(game->createCombatScene("m"));
    IVrell3D_Camera *camera = engine->engine->getScene()->getCamera();
    for (bool sideways : {true, false})
    {
        options()->setBooleanOptionValue(game::OPTION__RESERVED_GAME_SIDEWAYS, sideways);
        camera->setUpVector(1, 0, 0);
        OptionApplier::applyOptions(game.get(), options(), nullptr, engine->engine);
        float x = 0, y = 0, z = 0;
        camera->getUpVector(x, y, z);
        EXPECT_EQ(y, sideways ? 0.0f : 1.0f) << sideways;
        EXPECT_EQ(z, sideways ? 1.0f : 0.0f) << sideways;
    }
    game->deleteGameScene();
    gameUI->loadTerrain(nullptr, "m");
}
