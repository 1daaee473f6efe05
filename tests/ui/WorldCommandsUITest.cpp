// The misc commands that act through the interface on the world it shows:
// the camera scroll of a pause, the console's log, textures, material
// scrolling, the renderer, elaborate hints, and over a loaded terrain the
// editor handles, the render features and the occlusion grid.
#include "tests/support/ScriptLines.h"
#include "tests/ui/CombatTestSupport.h"
#include "tests/core/TestHelpers.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "game/GameProfiles.h"
#include "core/Conversion.h"
#include "core/GameOptionIds.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "platform/engine/ModelFile.h"
#include "physics/Trackable.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "terrain/objects/TerrainObjectRecords.h"
#include "ui/CombatWindow.h"
#include "ui/ElaborateHintMessageWindow.h"
#include "ui/GameConsole.h"
#include "ui/GameConsoleWindow.h"
#include "ui/UIEffects.h"
#include "units/Unit.h"
#include "visual/effects/VisualEffectManager.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/LightManager.h"
#include "gui/WexelTextLabel.h"
#include "sound/AmbientAreaManager.h"
#include "visual/models/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Repacks a writer's bytes for engine->files.put, which is given a string. The iterator range
// carries the length, so zero bytes inside a scene, object or model file are kept instead of
// ending the text.
std::string bytesOf(const std::vector<uint8_t> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Each test here drives script text through run and then reads the result where it lands: in the
// interface, the engine terrain or scene, or the log. Tests that need ground to act on call
// loadTerrain first; the others also cover what a command reports when nothing is loaded.
class WorldCommandsUI : public CombatTest
{
  protected:
    // The script manager and the script globals are static and outlive the fixture, so they are
    // dropped here, while the game and engine they ran on still stand. Without this a variable set
    // by one test would be seen by the next.
    void TearDown() override
    {
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        CombatTest::TearDown();
    }
    // Runs the statements to their end with the value register preset; the
    // handle register left.
    game::UnifiedHandle run(const std::string &body, int presetValue = 0, const char *presetString = nullptr)
    {
        return runScriptLines(*game, body,
                              [&](ScriptProcess &process, game::GameScriptData &gsd)
                              {
                                  *process.getLastValue() = presetValue;
                                  // A null preset is handed on as it is. The console test relies
                                  // on that for the "(null)" it expects to see printed.
                                  gsd.setStringValue(presetString);
                              })
            .handle;
    }
    // Matches a part of a line, where logCount needs the whole line. It searches everything since
    // the last log.clear(), so a test clears first when an older line could already hold the text.
    bool logged(const std::string &text)
    {
        for (const std::string &line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // A 64 x 64 unit terrain with two crates, at (0, 0) and (-10, -10), whose
    // editor handles are "crate" and 0xAB.
    game::Terrain *loadTerrain()
    {
        game::SceneFile scene = flatGround();
        engine->files.put("m/scene.bin", bytesOf(game::writeSceneFile(scene, 8)));
        game::ObjectFile objects;
        // Both crates are instances of one model, so they share model index 0 and differ in the
        // second index alone: packTerrainObjectId(0, 0) is the crate at the origin,
        // packTerrainObjectId(0, 1) the far one. The order here is what the tests count on.
        objects.models.resize(1);
        objects.models[0].fileName = "crate.v3d";
        objects.models[0].meta = {{"trackable_type", "burnable"}};
        objects.models[0].instances.resize(2);
        // One handle is a packed text and the other a plain number, so the lookup by string and
        // the lookup by hex each have an object to find.
        objects.models[0].instances[0].uniqueId = packShortString("crate");
        // The far crate lies about 14.1 units from the first. That is enough to put it in another
        // occlusion cell, outside the 3 unit search of the trackable test and outside the first
        // crate's share of the lighting test.
        objects.models[0].instances[1].x = -10;
        objects.models[0].instances[1].z = -10;
        objects.models[0].instances[1].uniqueId = 0xAB;
        for (game::ObjectFileInstance &o : objects.models[0].instances)
            std::fill(o.color, o.color + 3, 1.0f);
        engine->files.put("m/objects.bin", bytesOf(game::writeObjectFile(objects, 22)));
        // Both files must be in place under "m/" before this call, since the folder name is all
        // that it gets. Calling loadTerrain twice writes the same files again and replaces the
        // terrain, so a pointer from the first call must not be used after the second.
        gameUI->loadTerrain(game->getGameMap(), "m");
        return gameUI->getTerrain();
    }
};

} // namespace

// The pause has to remember the scroll state, not just switch it on again at the end. That is why
// both starting states are run: on comes back as on, and off comes back as off.
TEST_F(WorldCommandsUI, PauseParksTheCameraScrollAndUnpauseGivesItBack)
{
    options()->setBooleanOptionValue(game::OPTION_CAMERA_SCROLLY_ENABLED, true);
    gameUI->setCameraScroll(true);
    run("pause");
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(gameUI->isCameraScrollEnabled());
    run("unpause");
    EXPECT_FALSE(game->isPaused());
    EXPECT_TRUE(gameUI->isCameraScrollEnabled());

    // Scrolling that was off before the pause stays off after it.
    gameUI->setCameraScroll(false);
    run("pause\nunpause");
    EXPECT_FALSE(gameUI->isCameraScrollEnabled());
}

// The dev commands on the interface's windows: the forced cursor holds
// whatever hides it, the main menu opens at its id with the game paused,
// and the mission selection pauses with no window to add buttons to.
TEST_F(WorldCommandsUI, DevCommandsOpenMenusAndForceTheCursor)
{
    run("forceCursorVisibility 1");
    EXPECT_TRUE(gameUI->isCursorVisibilityForced());
    // The window is optional here. When there is one it is hidden, so that the cursor is checked
    // with its window gone.
    if (ui::CombatWindow *window = gameUI->getCombatWindow(0))
        window->hide(0);
    EXPECT_TRUE(gameUI->hasInGameCursor(0));
    run("forceCursorVisibility 0");
    EXPECT_FALSE(gameUI->isCursorVisibilityForced());

    run("openMainMenuWindow 0");
    EXPECT_NE(gameUI->getMenuCollection(0), nullptr);
    EXPECT_TRUE(game->isPaused());
    // The game has to be running again before the next command, or the pause expected of the
    // mission selection would be the one left by the main menu.
    gameUI->resumeFromMenu();
    EXPECT_FALSE(game->isPaused());

    run("openMissionSelectionWindow\nmissionSelectionWindowAddMissionButton m01");
    EXPECT_TRUE(game->isPaused());
    // The log is not cleared within this test, so this covers the commands above as well as the
    // button command that has no window to act on.
    EXPECT_FALSE(logged("not built yet"));
}

// A profile set by script binds the player's controller (the defaults when
// the player has no profile of its own) and its scheme options follow.
TEST_F(WorldCommandsUI, SetProfileLoadsThePlayersController)
{
    ui::GameController *controller = gameUI->getController(1);
    ASSERT_NE(controller, nullptr);
    // The file name here and the scheme -7 below are values that the defaults do not give. Finding
    // them replaced shows that the command did the work.
    controller->loadConfiguration("elsewhere.txt");
    options()->setBooleanOptionValue(game::OPTION_2ND_PLAYER_ENABLED, true);
    options()->setIntOptionValue(game::OPTION_2ND_PLAYER_CONTROL_SCHEME, -7);
    // The value register picks the player: 1 is the second one, whose controller was fetched above
    // and whose options are checked below.
    run("setProfile nobody", 1);
    EXPECT_EQ(controller->getConfigurationFile(), game::GameProfiles::defaultKeybinds);
    EXPECT_EQ(options()->getIntOptionValue(game::OPTION_2ND_PLAYER_CONTROL_SCHEME), controller->getControllerType());
}

TEST_F(WorldCommandsUI, ConsolePrintsReachTheOnScreenLog)
{
    // No console is attached yet, so the print turns into an error in the log and nothing is
    // shown.
    run("setValue 42\nprintValueToConsole");
    EXPECT_TRUE(logged("GameScripting::process - Attempt to printValueToConsole when no error window exists."));

    // The window is a local of the test, so the interface is told to let go of it in the last
    // line, before it is destroyed.
    ui::GameConsoleWindow window(wexel.get());
    gameUI->createConsole(&window);
    // The count is taken as a base because the window may already hold lines of its own.
    const int before = window.getLineCount();
    run("setValue 42\nprintValueToConsole\nprintStringValueToConsole");
    // One line for each print, and none for setValue. This is an assertion because the slots read
    // below are worked out from the count.
    ASSERT_EQ(window.getLineCount(), before + 2);
    const auto shown = [&](int back)
    {
        // The line count keeps growing while the slots are used in turn, so the remainder finds
        // the slot. If there were 10 slots and 12 lines, the newest (back 0) would be in slot 11 %
        // 10 = 1 and the one before it in slot 0.
        const int slot = (window.getLineCount() - 1 - back) % ui::GameConsoleWindow::lineSlots;
        return window.getLine(slot) != nullptr ? window.getLine(slot)->GetButton()->GetFullText() : std::string();
    };
    EXPECT_NE(shown(1).find("42"), std::string::npos) << shown(1);
    EXPECT_NE(shown(0).find("(null)"), std::string::npos) << shown(0);
    gameUI->createConsole(nullptr);
}

TEST_F(WorldCommandsUI, TexturesPreloadAndTemporaryOnesAreCleaned)
{
    // Both names get a valid image, so a texture that is absent at the end was cleaned away and
    // did not simply fail to load.
    const std::vector<unsigned char> png = solidPng(2, 2, 10, 20, 30);
    for (const char *name : {"Data/kept.png", "Data/passing.png"})
        engine->files.put(name, std::string(png.begin(), png.end()));
    TextureCache *cache = gameUI->getTextureCache();
    ASSERT_NE(cache, nullptr);
    run("preloadTexture Data/kept.png\npreloadTemporaryTexture Data/passing.png");
    EXPECT_NE(cache->findTexture("Data/kept.png"), nullptr);
    EXPECT_NE(cache->findTexture("Data/passing.png"), nullptr);
    // The two textures were loaded in the same script, and only the way they were asked for sets
    // them apart. The one from preloadTexture must survive this.
    run("cleanTemporaryTextureCache");
    EXPECT_NE(cache->findTexture("Data/kept.png"), nullptr);
    EXPECT_EQ(cache->findTexture("Data/passing.png"), nullptr);
}

TEST_F(WorldCommandsUI, MaterialScrollingByNamePartAndRendererReset)
{
    // Two objects of one triangle each, with a material of their own, so the scroll flag read
    // through an object tells which material the command reached.
    vrell::ModelFile file;
    file.materials.resize(2);
    file.materials[0].name = "lake_water";
    file.materials[1].name = "rock";
    file.objects.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        file.objects[i].name = i == 0 ? "lake" : "stone";
        file.objects[i].material = i;
        file.objects[i].vertices.resize(3);
        file.objects[i].vertices[1].position = Vector3(1, 0, 0);
        file.objects[i].vertices[2].position = Vector3(0, 0, 1);
        file.objects[i].indices = {0, 1, 2};
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(vrell::writeModelFile(file, bytes));
    engine->files.put("Data/Models/lake.v3d", bytesOf(bytes));
    IVrell3D_Model *model = engine->engine->createModel();
    ASSERT_TRUE(model->loadFile("Data/Models/lake.v3d"));
    // The command gets no model, only a part of a name, so the model has to be in the scene to be
    // found.
    engine->engine->getScene()->addModel(model);
    const auto scrolling = [&](const char *object)
    { return model->findObject(object)->getMesh()->getMaterial()->isScrolling(); };

    // The part is looked for in the material's name: "water" is in "lake_water" but in neither
    // object name. The same goes for "lake_w" below, which also shows that the part may stand at
    // the start.
    run("enableMaterialScrollByName water");
    EXPECT_TRUE(scrolling("lake"));
    EXPECT_FALSE(scrolling("stone"));
    run("disableMaterialScrollByName lake_w");
    EXPECT_FALSE(scrolling("lake"));
    run("enableMaterialScrollByName");
    EXPECT_TRUE(logged("GameScripting::process - enableMaterialScrollByName parameter missing."));

    // The generation is read just before the reset, so the check is for exactly one step whatever
    // the engine counted at start-up.
    const int generation = engine->engine->getDeviceGeneration();
    run("resetRenderer");
    EXPECT_EQ(engine->engine->getDeviceGeneration(), generation + 1);
    // The model is taken out of the scene before its reference is given back, so the scene is not
    // left with a released model.
    engine->engine->getScene()->removeModel(model);
    model->release();
}

TEST_F(WorldCommandsUI, ElaborateHintsTakeTheirStyleAndText)
{
    // No combat window is open yet, so there is nowhere to show the hint and the command reports
    // it.
    run("elaborateHint hello");
    EXPECT_TRUE(logged("MiscScripting::process - elaborateHint failed, probably because there's no "
                       "ElaborateHintMessageWindow"));
    gameUI->openCombatWindow(0, false);
    ui::CombatWindow *combat = gameUI->getCombatWindow(0);
    ASSERT_NE(combat, nullptr);
    // The order matters: the sub window must exist before it can take a style, and the style must
    // be set before the hint that is to use it.
    run("openCombatSubWindow ElaborateHintMessageWindow\nsetElaborateHintStyle keep\nelaborateHint hello");
    auto *hints =
        dynamic_cast<ui::ElaborateHintMessageWindow *>(combat->getSubWindow("ElaborateHintMessageWindow"));
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->getStyle(), "keep");
    // The hint is looked for by its effect: a queue named after the style is there once the text
    // has been given.
    EXPECT_NE(hints->getManager()->findQueue("keep"), nullptr);
}

TEST_F(WorldCommandsUI, EditorHandlesFindTerrainObjects)
{
    ASSERT_NE(loadTerrain(), nullptr);
    struct Case
    {
        const char *line;
        game::UnifiedHandle expected;
    };
    // The hex form is written out to 16 digits, and its last two, ab, are the far crate's 0xAB.
    // "barrel" belongs to no object, and 0 stands for nothing found.
    const Case cases[] = {
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleString crate", game::packTerrainObjectId(0, 0)},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleHex 00000000000000ab", game::packTerrainObjectId(0, 1)},
        {"getUnifiedHandleObjectByUniqueEditorObjectHandleString barrel", 0},
    };
    for (const Case &c : cases)
    {
        // Cleared for each case, so that a message from one lookup cannot count for the next.
        log.clear();
        EXPECT_EQ(run(c.line), c.expected) << c.line;
        // The message must come with the failed lookup and stay away from the others. This works
        // because the handle of object (0, 0) is itself not 0.
        EXPECT_EQ(logged("no object with given UEOH."), c.expected == 0) << c.line;
    }
}

TEST_F(WorldCommandsUI, SkyAndReflectionFeaturesOfTheEngineTerrain)
{
    game::Terrain *terrain = loadTerrain();
    ASSERT_NE(terrain, nullptr);
    // The checks read the engine terrain's own options, so they show that the command got through
    // to the renderer's side and did not stop at the interface.
    IVrell3D_Terrain *engineTerrain = terrain->getEngineTerrain();
    run("hideSkyModel");
    EXPECT_FALSE(engineTerrain->getRenderOption(26));
    run("showSkyModel");
    EXPECT_TRUE(engineTerrain->getRenderOption(26));

    // Reflection follows the script only while its option allows it (the
    // terrain took the option's off at its load).
    EXPECT_FALSE(engineTerrain->getRenderOption(29));
    // With the option off, asking for reflection changes nothing.
    run("setReflectionEnabled 1");
    EXPECT_FALSE(engineTerrain->getRenderOption(29));
    options()->setBooleanOptionValue(game::OPTION_RENDER_REFLECTION, true);
    // With the option on, the script decides both ways: 0 keeps reflection off, so the option
    // alone does not switch it on, and the 1 that follows does.
    run("setReflectionEnabled 0");
    EXPECT_FALSE(engineTerrain->getRenderOption(29));
    run("setReflectionEnabled 1");
    EXPECT_TRUE(engineTerrain->getRenderOption(29));
    // Put back because the option manager is a single instance shared by the whole test program.
    options()->setBooleanOptionValue(game::OPTION_RENDER_REFLECTION, false);
}

TEST_F(WorldCommandsUI, OcclusionGridPreviewsAppliesSavesAndLoads)
{
    // Run before a terrain is loaded, so each of the two commands must log its own message and go
    // on without a culler.
    run("applyGridOcclusionCulling\nsaveGridOcclusionCulling grid.bin");
    EXPECT_TRUE(logged("MiscScripting::process - applyGridOcclusionCulling, no grid occlusion culler or terrain "
                       "available (called at menus?)."));
    EXPECT_TRUE(logged("MiscScripting::process - saveGridOcclusionCulling, no grid occlusion culler available "
                       "(called at menus?)."));

    game::Terrain *terrain = loadTerrain();
    ASSERT_NE(terrain, nullptr);
    game::GridOcclusionCuller *culler = gameUI->getOcclusionCuller();
    ASSERT_NE(culler, nullptr);
    IVrell3D_Terrain *engineTerrain = terrain->getEngineTerrain();
    ASSERT_NE(engineTerrain->getInstance(0, 0), nullptr);
    ASSERT_NE(engineTerrain->getInstance(0, 1), nullptr);
    // Reads the flag from the engine's instance each time it is called, so it follows every
    // command run in between.
    const auto hidden = [&](int instance) { return engineTerrain->getInstance(0, instance)->hidden; };

    // Every cell is seen from area 0 only: another area hides both crates.
    run("previewGridOcclusionCullingByValue", 3);
    EXPECT_TRUE(hidden(0));
    EXPECT_TRUE(hidden(1));
    run("previewGridOcclusionCullingByValue", 0);
    EXPECT_FALSE(hidden(0));
    // The log already holds messages from the start of the test, so it is emptied before the range
    // check. Area 3 was accepted above, while 30 is refused.
    log.clear();
    run("previewGridOcclusionCullingByValue", 30);
    EXPECT_TRUE(logged("MiscScripting::process - previewGridOcclusionCullingByValue, value out of range."));

    // The camera's cell belongs to area 2, from which only the far crate's
    // cell is seen.
    const int col = culler->getCellX(0), row = culler->getCellY(0);
    // Areas are bits of a mask, so area 2 is 1 << 2 = 4. The near crate's cell still has only area
    // 0, and 1 & 4 = 0 hides it. The far crate's cell gains the bit, and (1 | 4) & 4 = 4 shows it.
    culler->setCameraArea(col, row, 1 << 2);
    culler->addVisibility(culler->getCellX(-10), culler->getCellY(-10), 1 << 2);
    // Puts the camera over the cell that was just given to area 2. In contrast to the preview, the
    // apply command takes the area from where the camera stands.
    gameUI->getGameCamera()->setPosition(Vector3(0, 20, 0));
    run("applyGridOcclusionCulling");
    EXPECT_TRUE(hidden(0));
    EXPECT_FALSE(hidden(1));

    // What a save wrote comes back at a load; names that climb out are refused.
    TempDir dir;
    const std::filesystem::path old = std::filesystem::current_path();
    // The script gives a bare file name, which is resolved against the working directory, so the
    // test moves into the temporary folder to keep its file there.
    std::filesystem::current_path(dir.path());
    run("saveGridOcclusionCulling grid.bin");
    // The cell is changed to area 0 after the save, so the 1 << 2 found below can only have come
    // from the file.
    culler->setCameraArea(col, row, 1);
    run("loadGridOcclusionCulling grid.bin");
    EXPECT_EQ(culler->getCameraArea(col, row), 1 << 2);
    log.clear();
    run("saveGridOcclusionCulling ../grid.bin");
    EXPECT_TRUE(logged("MiscScripting::process - saveGridOcclusionCulling, could not write \"../grid.bin\"."));
    // The working directory belongs to the whole process. It is set back before dir goes out of
    // scope, so that the folder is no longer in use when it goes and later tests start from where
    // they expect.
    std::filesystem::current_path(old);
}

TEST_F(WorldCommandsUI, LightningStrikesBesideTheLocalUnitAndGoesAgain)
{
    namespace types = visual_effect_types;
    // The strike by command needs a mission under way, as the last part of the test shows by
    // taking this away.
    game->setInCombat(true);
    game::Unit walker;
    walker.setPosition(Vector3(2, 0, 3));
    // The interface keeps the address of a local unit, so it is set to null again before the test
    // returns.
    gameUI->setFirstPersonUnit(0, &walker);
    ui::UIEffects *effects = gameUI->getEffects();
    ASSERT_NE(effects, nullptr);

    // With weather effects off not even the sky flashes.
    options()->setBooleanOptionValue(game::OPTION_WEATHER_EFFECTS, false);
    gameUI->setEnvironmentLightning(Vector3(100, 0, 0));
    EXPECT_FALSE(effects->isHitEffectActive());
    EXPECT_FALSE(gameUI->isLightningShown());

    // Without the bolt's effect type: the error, and the flash all the same.
    options()->setBooleanOptionValue(game::OPTION_WEATHER_EFFECTS, true);
    // The table needs some type other than the bolt's, so that the lookup runs and finds no
    // envlightning.
    types::loadVisualEffectTypesFromText("visualeffect\n{\nname = spark\n}\n", "effects.txt");
    gameUI->setEnvironmentLightning(Vector3(100, 0, 0));
    EXPECT_TRUE(log.contains("GameUI::setEnvironmentLightning - No envlightning visual effect found."));
    EXPECT_TRUE(effects->isHitEffectActive());
    EXPECT_EQ(effects->getHitEffectKind(), 5);
    EXPECT_FALSE(gameUI->isLightningShown());

    // The bolt lives 150 ms; a second strike waits for it to go.
    types::loadVisualEffectTypesFromText("visualeffect\n{\nname = envlightning\n}\n", "effects.txt");
    VisualEffectManager *manager = gameUI->getVisualEffectManager();
    ASSERT_NE(manager, nullptr);
    int now = 1000;
    // Gives the interface its time before the strike, so the bolt's life is counted from 1000.
    gameUI->runUI(now);
    const int before = manager->getEffectCount();
    // Both strikes fall at the same moment. The second finds the first bolt still there and adds
    // nothing, so the count rises by one and not by two.
    run("makeLightning\nmakeLightning");
    ASSERT_TRUE(gameUI->isLightningShown());
    EXPECT_EQ(manager->getEffectCount(), before + 1);
    // At 1100 the bolt is 100 ms old, under its 150, and still shown. At 1200 it is 200 ms old and
    // gone, so the two steps lie on either side of its end.
    gameUI->runUI(now += 100);
    EXPECT_TRUE(gameUI->isLightningShown());
    gameUI->runUI(now += 100);
    EXPECT_FALSE(gameUI->isLightningShown());

    // Outside a mission the command strikes nothing.
    game->setInCombat(false);
    run("makeLightning");
    EXPECT_FALSE(gameUI->isLightningShown());
    gameUI->setFirstPersonUnit(0, nullptr);
    // The effect types are a table shared by all tests, so the one loaded here is removed.
    types::deleteTable();
}

TEST_F(WorldCommandsUI, TerrainObjectsAreLitAnewAndTheAmbientPlaylistLoads)
{
    game::Terrain *terrain = loadTerrain();
    ASSERT_NE(terrain, nullptr);
    Vrell3D_TerrainInstance *crate = terrain->getEngineTerrain()->getInstance(0, 1);
    ASSERT_NE(crate, nullptr);
    const float lit = crate->color[0];
    // A value that lighting would not give. Getting the old colour back shows that it was worked
    // out afresh and not just left alone.
    crate->color[0] = 9;
    run("updateAllTerrainObjectLighting");
    EXPECT_FLOAT_EQ(crate->color[0], lit);

    // Under a light the object is dimmed once, however often it is lit
    // again.
    game::PointLight light;
    light.position = Vector3(-10, 1, -10);
    light.range = 5;
    light.colour = game::LightColor(1, 0.8f, 0.5f);
    // The box is the light's position plus and minus its range, -10 - 5 = -15 and -10 + 5 = -5. It
    // holds the far crate and leaves out the one at the origin.
    light.minX = -15, light.minZ = -15, light.maxX = -5, light.maxZ = -5;
    const int glow = gameUI->getLightManager()->addPointLight(light);
    run("updateAllTerrainObjectLighting");
    const float dimmed = crate->color[0];
    EXPECT_LT(dimmed, lit);
    // Two more passes must give the same colour. If a pass started from the dimmed colour and not
    // from the object's own, each would darken it further.
    run("updateAllTerrainObjectLighting\nupdateAllTerrainObjectLighting");
    EXPECT_FLOAT_EQ(crate->color[0], dimmed);
    // Once the light goes its region is lit without it: the object is whole
    // again, not left dimmed (a crate by a pellet strike stayed grey).
    gameUI->getLightManager()->removePointLight(glow);
    // No lighting command is run in between: removing the light must itself light its region
    // again.
    EXPECT_FLOAT_EQ(crate->color[0], lit);
    EXPECT_EQ(crate->lights[0], -1);

    engine->files.put("Data/Ambient/areas.txt",
                      "Outdoor\n{\n  Default\n  {\n  }\n  Field\n  {\n    type = open\n  }\n}\n");
    run("loadAmbientPlaylist Data/Ambient/areas.txt");
    const sfx::AmbientAreaGroup &outdoor = gameUI->getAmbientAreaManager()->getGroup(1);
    EXPECT_EQ(outdoor.areas.count("Field"), 1u);
}

TEST_F(WorldCommandsUI, TheTerrainsObjectsAreTrackableWhileItIsLoaded)
{
    // The factory is fetched once, before any terrain, and asked again after each load, so it must
    // follow the terrains that come and go.
    physics::UnifiedHandleTrackableFactory *factory = game->getTrackableFactory();
    ASSERT_NE(factory, nullptr);
    // Collects the handles within 3 units of the origin, which takes in the first crate only. The
    // cast passes over trackables of other kinds, which have no such handle.
    const auto near = [&]()
    {
        std::vector<game::UnifiedHandle> found;
        auto it = factory->createIterator(Vector3(0, 0, 0), 3);
        while (it->hasNext())
            if (auto *object = dynamic_cast<physics::TrackableUnifiedHandleObject *>(it->next()))
                found.push_back(object->getHandle());
        return found;
    };
    ASSERT_NE(loadTerrain(), nullptr);
    EXPECT_EQ(near(), std::vector<game::UnifiedHandle>{game::packTerrainObjectId(0, 0)});
    // A mission's next terrain replaces it there; none leaves nothing behind.
    ASSERT_NE(loadTerrain(), nullptr);
    // A count of 2 here would mean that the first terrain's crate was still registered beside the
    // new one.
    EXPECT_EQ(near().size(), 1u);
    // Loading with no map is how the terrain is dropped.
    gameUI->loadTerrain(nullptr, "m");
    EXPECT_TRUE(near().empty());
}
