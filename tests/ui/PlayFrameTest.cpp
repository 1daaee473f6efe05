// The play screen's frame: keys that drive the escape chain, pause and
// screenshots; the arithmetic of unit appearance, first-person control and
// the grabbing arm; and the arm's control on a stub arm.
#include "tests/core/TestHelpers.h"
#include "tests/ui/CombatTestSupport.h"
#include "tests/ui/StubArm.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/GameUnitControls.h"
#include "game/Screenshot.h"
#include "items/Flashlight.h"
#include "menus/MenuCollection.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "terrain/Terrain.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "visual/lights/Spotlight.h"
#include "ui/CombatWindow.h"
#include "ui/EscapeChain.h"
#include "ui/LoadingWindow.h"
#include "ui/PlayerControl.h"
#include "ui/UnitAppearance.h"
#include "ui/VarnGrabControl.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using ui::EscapeAction;
using ui::EscapeState;
using ui::GameController;

// [SECTION] Escape chain

TEST(EscapeChain, FirstOpenThingInOrder)
{
    struct Case
    {
        const char *name;
        EscapeState state;
        EscapeAction action;
    };
    auto with = [](auto set)
    {
        EscapeState s;
        s.inCombat = true;
        s.quitFree = true;
        set(s);
        return s;
    };
    const Case cases[] = {
        {"nothing open opens the menu", with([](EscapeState &) {}), EscapeAction::OpenInGameMenu},
        {"message box first", with([](EscapeState &s) { s.messageBoxShown = s.mapActive = true; }),
         EscapeAction::RaiseMessageBox},
        {"recorder inner dialog", with([](EscapeState &s) { s.recorderDialogVisible = s.recorderInnerDialogOpen = true; }),
         EscapeAction::CloseRecorderInnerDialog},
        {"recorder dialog", with([](EscapeState &s) { s.recorderDialogVisible = s.overlayVisible = true; }),
         EscapeAction::CloseRecorderDialog},
        {"overlay even outside combat",
         with([](EscapeState &s) { s.overlayVisible = true, s.inCombat = false; }), EscapeAction::CloseOverlay},
        {"outside combat nothing", with([](EscapeState &s) { s.inCombat = false, s.mapActive = true; }),
         EscapeAction::None},
        {"upgrade before map", with([](EscapeState &s) { s.upgradeWindow = s.mapActive = true; }),
         EscapeAction::CloseUpgradeWindow},
        {"map before log", with([](EscapeState &s) { s.mapActive = s.logWindow = true; }), EscapeAction::CloseMap},
        {"log before terminal", with([](EscapeState &s) { s.logWindow = s.terminalOpen = true; }),
         EscapeAction::CloseLogWindow},
        {"terminal before loading", with([](EscapeState &s) { s.terminalOpen = s.loadingWindow = true; }),
         EscapeAction::CloseTerminal},
        {"loading continues", with([](EscapeState &s) { s.loadingWindow = true; }), EscapeAction::ContinueLoading},
        {"loading under a cinematic screen stays",
         with([](EscapeState &s) { s.loadingWindow = s.cinematicScreen = true; }), EscapeAction::None},
        // The quit a cinematic screen took is not free: it does not also
        // continue the loading window.
        {"loading with a taken quit stays", with([](EscapeState &s) { s.loadingWindow = true, s.quitFree = false; }),
         EscapeAction::None},
        {"loading with the Varn's Escape quits",
         with([](EscapeState &s) { s.loadingWindow = s.varnEscape = true; }), EscapeAction::RequestQuit},
        {"menu backs out", with([](EscapeState &s) { s.menuOfClient0 = true; }), EscapeAction::MenuEscape},
        {"menu with the Varn's Escape quits", with([](EscapeState &s) { s.menuOfClient0 = s.varnEscape = true; }),
         EscapeAction::RequestQuit},
        {"a pending quit opens nothing", with([](EscapeState &s) { s.quitRequested = true; }), EscapeAction::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ui::chooseEscapeAction(c.state), c.action) << c.name;
}

// [SECTION] Keys on the interface

using PlayKeysTest = KeyFramesTest;

TEST_F(PlayKeysTest, EscapeOpensTheMenuAndSkipsWhatIsNotOpen)
{
    bind("quit", 1);
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_VARN_CONTROL_TYPE, 0);
    // Outside combat nothing opens.
    press(1);
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
    game->setInCombat(true);
    hold({1});
    ASSERT_NE(gameUI->getMenuCollection(0), nullptr);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(gameUI->isAnyScreenOpen());
    EXPECT_FALSE(gameUI->isQuitFree());
    hold({});
    EXPECT_TRUE(gameUI->isQuitFree());
    // With the Varn's controls, Escape under the menu asks the program to
    // end.
    game::GameOptionManager::getInstance()->setIntOptionValue(game::OPTION_VARN_CONTROL_TYPE, 1);
    press(1);
    EXPECT_TRUE(gameUI->isQuitRequested());
    game->setInCombat(false);
}

TEST_F(PlayKeysTest, QuitContinuesAFinishedLoadingWindow)
{
    bind("quit", 16);
    game->setInCombat(true);
    gameUI->openLoadingWindow(0);
    // Still loading: the close button is not offered yet.
    press(16);
    EXPECT_TRUE(gameUI->isLoadingWindowOpen());
    gameUI->finishLoadingWindow();
    press(16);
    EXPECT_FALSE(gameUI->isLoadingWindowOpen());
    EXPECT_EQ(gameUI->getMenuCollection(0), nullptr);
    game->setInCombat(false);
}

TEST_F(PlayKeysTest, PauseParksTheCameraScroll)
{
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    bind("pause", 25);
    struct Case
    {
        bool option, scroll;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}})
    {
        options->setBooleanOptionValue(game::OPTION_CAMERA_SCROLLY_ENABLED, c.option);
        gameUI->setCameraScroll(c.scroll);
        const bool before = gameUI->isCameraScrollEnabled();
        EXPECT_EQ(before, c.option && c.scroll);
        press(25);
        EXPECT_TRUE(game->isPaused());
        EXPECT_FALSE(gameUI->isCameraScrollEnabled());
        EXPECT_EQ(gameUI->getMessageChannelTime(4), 10000 - 2 * 16);
        press(25);
        EXPECT_FALSE(game->isPaused());
        EXPECT_EQ(gameUI->isCameraScrollEnabled(), before);
    }
    // Nothing while a game screen is open.
    gameUI->openInGameMenu(0);
    game->setPaused(false);
    press(25);
    EXPECT_FALSE(game->isPaused());
    game->setInCombat(false);
}

// Escape closes a shown animation recorder window and brings up the menu.
TEST_F(PlayKeysTest, EscapeClosesTheRecorderWindowFirst)
{
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    gameUI->openAniRecorderWindow();
    ASSERT_NE(gameUI->getAniRecorderWindow(), nullptr);
    gameUI->runEscapeActions(0);
    EXPECT_EQ(gameUI->getAniRecorderWindow(), nullptr);
    EXPECT_NE(gameUI->getMenuCollection(0), nullptr);
    gameUI->closeMenu(0);
    game->setInCombat(false);
}

// A client's overlay that is shown goes with Escape, and the menu comes up;
// a hidden one stays and Escape passes on down the chain.
TEST_F(PlayKeysTest, EscapeClosesAShownOverlay)
{
    gameUI->setOverlayWindow(1, wexel->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0));
    ASSERT_NE(gameUI->getOverlayWindow(1), nullptr);
    gameUI->getOverlayWindow(1)->Hide();
    EXPECT_NE(gameUI->runEscapeActions(1), EscapeAction::CloseOverlay);
    EXPECT_NE(gameUI->getOverlayWindow(1), nullptr);
    gameUI->closeMenu(0);
    gameUI->getOverlayWindow(1)->Show();
    EXPECT_EQ(gameUI->runEscapeActions(1), EscapeAction::CloseOverlay);
    EXPECT_EQ(gameUI->getOverlayWindow(1), nullptr);
    EXPECT_NE(gameUI->getMenuCollection(1), nullptr);
    gameUI->closeMenu(1);
}

// Once the mission's outcome shows, neither pause key acts.
TEST_F(PlayKeysTest, NoPauseOnceTheMissionIsOver)
{
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    for (bool success : {true, false})
    {
        game->setSuccessCountdown(success ? -1 : 0);
        game->setFailureCountdown(success ? 0 : -1);
        gameUI->applyPauseKeys(true, true, false);
        EXPECT_FALSE(game->isPaused()) << success;
        EXPECT_FALSE(game->isUIPaused()) << success;
    }
    game->setFailureCountdown(0);
    gameUI->applyPauseKeys(true, false, false);
    EXPECT_TRUE(game->isPaused());
    gameUI->applyPauseKeys(true, false, false);
    game->setInCombat(false);
}

TEST_F(PlayKeysTest, TacticalPauseTakesAndGivesBackTheUnit)
{
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    game::Unit unit;
    gameUI->setFirstPersonUnit(0, &unit);
    EXPECT_TRUE(unit.isDirectControl());
    EXPECT_EQ(unit.getDirectControlType(), 2);
    EXPECT_TRUE(gameUI->getCamera(0)->isDirectControlMode());
    gameUI->applyPauseKeys(false, true, false);
    EXPECT_TRUE(game->isUIPaused());
    EXPECT_FALSE(unit.isDirectControl());
    EXPECT_EQ(unit.getDirectControlType(), 0);
    EXPECT_TRUE(gameUI->isCombatWindowUpdateRequested());
    gameUI->applyPauseKeys(false, true, false);
    EXPECT_FALSE(game->isUIPaused());
    EXPECT_TRUE(unit.isDirectControl());
    EXPECT_EQ(unit.getDirectControlType(), 2);
    // The control mode switch is read whatever else happened.
    const bool mode = gameUI->isAimCursorMode(0);
    gameUI->applyPauseKeys(false, false, true);
    EXPECT_NE(gameUI->isAimCursorMode(0), mode);
    gameUI->setFirstPersonUnit(0, nullptr);
    EXPECT_FALSE(unit.isDirectControl());
    gameUI->setFirstPersonUnit(7, &unit);
    EXPECT_EQ(gameUI->getFirstPersonUnit(0), nullptr);
    game->setInCombat(false);
}

// Over a top-down shooter the player aims with the pointer: the unit it
// steers is not seen through its own eyes, so its shots go where the
// pointer is (and only the first-person view shoots along the heading).
TEST_F(PlayKeysTest, SteeredUnitIsInFirstPersonViewOnlyOutsideTheTopDownShooter)
{
    game::GameOption *option =
        game::GameOptionManager::getInstance()->getOptionById(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER);
    const bool before = option->getBooleanValue();
    for (bool topdown : {true, false})
    {
        option->setBooleanValue(topdown);
        gameUI = std::make_unique<ui::GameUI>(wexel.get(), game.get(), engine->engine, engine->engine->getScene(),
                                              nullptr);
        game->setGameUI(gameUI.get());
        game->setInCombat(true);
        game::Unit unit;
        game::GameUnitControls controls(*game);
        EXPECT_FALSE(controls.isFirstPersonView(0)) << "no unit steered";
        // The local player's fire mode, on until switched off; never another's.
        EXPECT_TRUE(controls.isFireMode(0));
        EXPECT_FALSE(controls.isFireMode(1));
        gameUI->setFireMode(0, false);
        EXPECT_FALSE(controls.isFireMode(0));
        gameUI->setFireMode(0, true);
        gameUI->setFirstPersonUnit(0, &unit);
        EXPECT_EQ(controls.isFirstPersonView(0), !topdown) << "top-down shooter " << topdown;
        gameUI->setFirstPersonUnit(0, nullptr);
        game->setInCombat(false);
    }
    option->setBooleanValue(before);
}

TEST_F(PlayKeysTest, MagicScreenshotTakesTheFrameWithoutHudThenWithIt)
{
    TempDir dir;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_MAGIC_SCREENSHOT, true);
    game->setInCombat(true);
    gameUI->openCombatWindow(0, false);
    ui::CombatWindow *window = gameUI->getCombatWindow(0);
    ASSERT_TRUE(window->isVisible());
    bind("screenshot", 88);
    hold({88});
    engine->engine->getScene()->render(true);
    // The first frame hides the HUD and pauses.
    EXPECT_TRUE(gameUI->isScreenshotPending());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(game->isPaused());
    hold({});
    EXPECT_FALSE(gameUI->isScreenshotPending());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(game->isPaused());
    const std::string withHud = getLastScreenshotName();
    ASSERT_GT(withHud.size(), 8u);
    EXPECT_EQ(withHud.substr(withHud.size() - 8), "_GUI.bmp");
    const std::string plain = withHud.substr(0, withHud.size() - 8) + ".bmp";
    EXPECT_TRUE(std::filesystem::exists(plain));
    EXPECT_TRUE(std::filesystem::exists(withHud));
    game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_MAGIC_SCREENSHOT, false);
    game->setInCombat(false);
    std::filesystem::current_path(old);
}

// [SECTION] Unit appearance

TEST(UnitAppearance, ShadowsByHeightAndReference)
{
    ui::ShadowInput in;
    in.position = Vector3(0, 1, 0);
    in.groundHeight = 0;
    in.width = 2, in.depth = 1, in.strength = 1;
    in.reference = Vector3(0, 1, 0);
    // One unit up: 1.875 times as wide, half as strong.
    ui::ShadowResult shadow = ui::computeFakeShadow(in);
    ASSERT_TRUE(shadow.draw);
    EXPECT_FLOAT_EQ(shadow.width, 3.75f);
    EXPECT_FLOAT_EQ(shadow.depth, 1.875f);
    EXPECT_FLOAT_EQ(shadow.strength, 0.5f);
    // Two units up: none.
    in.position.y = 2.0f;
    EXPECT_FALSE(ui::computeFakeShadow(in).draw);
    // On the ground with the model's reference 1.5 away: half strength.
    in.position.y = 0;
    in.reference = Vector3(1.5f, 0, 0);
    EXPECT_FLOAT_EQ(ui::computeFakeShadow(in).strength, 0.5f);
    in.reference = Vector3(2.1f, 0, 0);
    EXPECT_FALSE(ui::computeFakeShadow(in).draw);
    // A lit spot and a faded model take it away.
    in.reference = Vector3();
    in.lightAmount = 0.5f;
    EXPECT_FLOAT_EQ(ui::computeFakeShadow(in).strength, 0.5f);
    in.visibility = 0.005f;
    EXPECT_FALSE(ui::computeFakeShadow(in).draw);
    // Types without a shadow.
    in = ui::ShadowInput();
    in.width = in.depth = 1;
    in.strength = 0.05f;
    EXPECT_FALSE(ui::computeFakeShadow(in).draw);
}

TEST(UnitAppearance, LightingFloorDarkeningAndFlashlightPitch)
{
    const Vector3 floor = ui::applyLightingFloor(Vector3(0, 0.05f, 0.7f));
    EXPECT_FLOAT_EQ(floor.x, 0.1f);
    EXPECT_FLOAT_EQ(floor.y, 0.1f);
    EXPECT_FLOAT_EQ(floor.z, 0.7f);
    EXPECT_FLOAT_EQ(ui::applyHeightDarkening(Vector3(1, 1, 1), 2.0f).x, 1.0f);
    EXPECT_FLOAT_EQ(ui::applyHeightDarkening(Vector3(1, 1, 1), 4.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(ui::applyHeightDarkening(Vector3(1, 1, 1), 9.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(ui::flashlightPitchForCursorDistance(0), 0.47123894f);
    EXPECT_FLOAT_EQ(ui::flashlightPitchForCursorDistance(100), 0.27123894f);
    EXPECT_FLOAT_EQ(ui::flashlightPitchForCursorDistance(1000), -0.2f);
    EXPECT_FLOAT_EQ(ui::unitInterpolationFactor(1.0f, 500, 100), 1.0f);
    EXPECT_NEAR(ui::unitInterpolationFactor(0.5f, 130, 100), 30 / 14.925373f, 1e-5f);
}

TEST_F(CombatTest, FirstPersonUnitKeepsALightingFloorInTheDark)
{
    game->getUnitList()->createSpatialTree(200, 200);
    game::Unit unit;
    IVrell3D_Model *model = engine->engine->createModel();
    VisualObject visual(model, engine->engine->getScene(), engine->engine, nullptr);
    unit.setVisualObject(&visual);
    unit.setOwner(0);
    game->getUnitList()->addUnit(&unit);
    game->setInCombat(true);
    gameUI->setFirstPersonUnit(0, &unit);
    unit.setLastLightingPosition(Vector3(-99999, -99999, -99999));
    gameUI->runUnitAppearance(16);
    // Lit once where it stands; the next frame leaves it be.
    EXPECT_FLOAT_EQ(unit.getLastLightingPosition().x, 0.0f);
    gameUI->invalidateUnitLighting(false);
    EXPECT_FLOAT_EQ(unit.getLastLightingPosition().x, -99999.0f);
    gameUI->setFirstPersonUnit(0, nullptr);
    game->getUnitList()->removeUnit(&unit);
    unit.setVisualObject(nullptr);
    game->setInCombat(false);
}

// The player halo lights the ground under a unit that stands on it.
TEST_F(CombatTest, PlayerHaloShowsUnderTheUnit)
{
    game::SceneFile ground = flatGround();
    const std::vector<uint8_t> scene = game::writeSceneFile(ground, 8);
    engine->files.put("m/scene.bin", std::string(scene.begin(), scene.end()));
    const std::vector<uint8_t> objects = game::writeObjectFile(game::ObjectFile(), 22);
    engine->files.put("m/objects.bin", std::string(objects.begin(), objects.end()));
    const std::vector<unsigned char> vision = solidPng(4, 4, 200, 200, 200);
    engine->files.put("Data\\Textures\\Lights\\PlayerDefaultVision.dds", std::string(vision.begin(), vision.end()));
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_NE(gameUI->getTerrain(), nullptr);
    IVrell3D_Terrain *engineTerrain = gameUI->getTerrain()->getEngineTerrain();

    game->getUnitList()->createSpatialTree(200, 200);
    game::Unit unit;
    IVrell3D_Model *model = engine->engine->createModel();
    VisualObject visual(model, engine->engine->getScene(), engine->engine, nullptr);
    unit.setVisualObject(&visual);
    unit.setPosition(Vector3(3, engineTerrain->getHeight(3, 4), 4));
    unit.setHalo(new game::Spotlight(engine->engine, engineTerrain, engine->engine->getScene(), nullptr, "playerhalo"));
    ASSERT_TRUE(unit.getHalo()->isFakelightOn());
    game->getUnitList()->addUnit(&unit);
    const size_t before = engineTerrain->getRenderer()->getFakeLightDraws().size();
    gameUI->runUnitAppearance(16);
    const auto &draws = engineTerrain->getRenderer()->getFakeLightDraws();
    EXPECT_EQ(draws.size(), before + 1);
    if (draws.size() == before + 1)
    {
        EXPECT_LT(draws.back().minX, 3.0f);
        EXPECT_GT(draws.back().maxX, 3.0f);
        EXPECT_GT(draws.back().colour[0], 0.0f);
    }
    // A type that customises its halo keeps the halo's own light; the
    // flashlight aims by the type's aim angle offset.
    game::UnitType type;
    unit.setUnitType(&type);
    unit.setFlashlight(std::make_unique<game::Flashlight>(&unit, nullptr, [] { return 0; }, [] { return 0; }));
    unit.setRotation(0, 30, 0);
    engine->engine->getScene()->render(false);
    unit.getHalo()->setFakelightRangeAndColor(20.0f, game::LightColor(0.9f, 0.1f, 0.1f));
    type.getValues().customhalo = true;
    type.getValues().aimangleoffset = 45;
    gameUI->runUnitAppearance(16);
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_GT(draws.back().colour[0], draws.back().colour[1] * 2);
    EXPECT_NEAR(unit.getFlashlight()->getRotation(), (30 + 45) * 0.01745329238474369f, 1e-5f);
    engine->engine->getScene()->render(false);
    type.getValues().customhalo = false;
    type.getValues().aimangleoffset = 0;
    gameUI->runUnitAppearance(16);
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_FLOAT_EQ(draws.back().colour[0], draws.back().colour[1]);
    EXPECT_NEAR(unit.getFlashlight()->getRotation(), 30 * 0.01745329238474369f, 1e-5f);
    // The frame keeps the lamp where the tick placed it, up on the shoulder.
    unit.getFlashlight()->update(unit.getPosition() + Vector3(0, 2, 0));
    gameUI->runUnitAppearance(16);
    EXPECT_FLOAT_EQ(unit.getFlashlight()->getPosition().y, unit.getPosition().y + 2);
    unit.setFlashlight(nullptr);
    unit.setUnitType(nullptr);

    game->getUnitList()->removeUnit(&unit);
    delete unit.getHalo();
    unit.setHalo(nullptr);
    unit.setVisualObject(nullptr);
}

// Units that take the map's lighting get a blob shadow on the ground under
// them each frame; a unit without the flag gets none. A unit that faces the
// player turns to player 0's unit; a type that keeps its spawn point's light
// takes the colour map there, and one that refuses the light manager's
// lights is left dark.
TEST_F(CombatTest, BlobShadowsFacingAndLightingOfUnits)
{
    game::SceneFile ground = flatGround();
    const std::vector<uint8_t> scene = game::writeSceneFile(ground, 8);
    engine->files.put("m/scene.bin", std::string(scene.begin(), scene.end()));
    const std::vector<uint8_t> objects = game::writeObjectFile(game::ObjectFile(), 22);
    engine->files.put("m/objects.bin", std::string(objects.begin(), objects.end()));
    // A colour map of 2 x 2 texels: grey, but white at the low x, low z
    // corner.
    std::string colours(12, '\0');
    colours[4] = colours[8] = 2;
    colours.append(3, char(250));
    colours.append(9, char(100));
    engine->files.put("m/color.bin", colours);
    gameUI->loadTerrain(game->getGameMap(), "m");
    ASSERT_NE(gameUI->getTerrain(), nullptr);
    IVrell3D_Terrain *engineTerrain = gameUI->getTerrain()->getEngineTerrain();
    IVrell3D_Camera *camera = gameUI->getScene()->getCamera();
    camera->setPosition(0, 30, -10);
    camera->setTarget(0, 0, 0);
    camera->setRange(100);

    game->getUnitList()->createSpatialTree(200, 200);
    game::UnitType type;
    type.getValues().shadowsizex = 1.5f;
    type.getValues().shadowsizez = 1.0f;
    type.getValues().shadowstrength = 0.8f;
    game::Unit unit, player;
    IVrell3D_Model *model = engine->engine->createModel();
    VisualObject visual(model, engine->engine->getScene(), engine->engine, nullptr);
    visual.setPosition(Vector3(3, 0, 4));
    model->setPosition(Vector3(3, 0, 4)); // as the visual object's frame puts it
    unit.setVisualObject(&visual);
    unit.setUnitType(&type);
    unit.setPosition(Vector3(3, 0, 4));
    IVrell3D_Model *playerModel = engine->engine->createModel();
    VisualObject playerVisual(playerModel, engine->engine->getScene(), engine->engine, nullptr);
    player.setVisualObject(&playerVisual);
    player.setPosition(Vector3(3, 0, 14));
    player.setOwner(0);
    game->getUnitList()->addUnit(&unit);
    game->getUnitList()->addUnit(&player);
    gameUI->setFirstPersonUnit(0, &player);
    IVrell3D_TerrainRenderer *renderer = engineTerrain->getRenderer();

    gameUI->runUnitAppearance(16);
    ASSERT_EQ(renderer->getTerrainShadowDraws().size(), 1u) << "the player's unit has no shadow size";
    const Vrell3D_TerrainShadowDraw blob = renderer->getTerrainShadowDraws()[0];
    EXPECT_FLOAT_EQ(blob.point.x, 3);
    EXPECT_FLOAT_EQ(blob.point.z, 4);
    EXPECT_FLOAT_EQ(blob.width, 1.5f);
    EXPECT_GT(blob.strength, 0.1f);
    engine->engine->getScene()->render(false);
    // The shadow fades by its distance from where the model itself stands.
    model->setPosition(Vector3(3, 0, 9));
    gameUI->runUnitAppearance(16);
    EXPECT_TRUE(renderer->getTerrainShadowDraws().empty()) << "the model stands 5 away";
    engine->engine->getScene()->render(false);
    model->setPosition(Vector3(3, 0, 4));
    unit.setFakeShadowAndMapLighting(false);
    gameUI->runUnitAppearance(16);
    EXPECT_TRUE(renderer->getTerrainShadowDraws().empty()) << "the flag off";
    unit.setFakeShadowAndMapLighting(true);

    // Player 0's unit lies along +z, which is a yaw of 180.
    unit.setFacingPlayer(true);
    gameUI->runUnitAppearance(16);
    EXPECT_FLOAT_EQ(unit.getRotation().y, 180);

    const auto litColour = [&]
    {
        unit.setLastLightingPosition(Vector3(-99999, -99999, -99999));
        visual.setSelfIllumination(0.5f, 0.5f, 0.5f);
        gameUI->runUnitAppearance(16);
        float r = 0, g = 0, b = 0;
        model->getSelfIllumination(r, g, b);
        return r + g + b;
    };
    const float lit = litColour();
    EXPECT_GT(lit, 0) << (gameUI->getLightManager() != nullptr);
    // A type that keeps the light of its spawn point looks there (the white
    // corner) wherever it goes.
    unit.setSpawnCoordinates(Vector3(-31, 0, -31));
    type.getValues().staticlightingposition = true;
    EXPECT_GT(litColour(), lit + 0.5f);
    type.getValues().staticlightingposition = false;
    EXPECT_FLOAT_EQ(litColour(), lit);
    type.getValues().nolightmanagerlighting = true;
    EXPECT_FLOAT_EQ(litColour(), 0) << "no light manager lighting: colour 0";

    gameUI->setFirstPersonUnit(0, nullptr);
    game->getUnitList()->removeUnit(&unit);
    game->getUnitList()->removeUnit(&player);
    unit.setVisualObject(nullptr);
    player.setVisualObject(nullptr);
}

// While the terrain blend is on, each frame a unit keeps how much of the
// ground round it is sand (material 0): the four cells about the even cell
// lines nearest to it, blended by its place between them, eased in by the
// frame's interpolation factor; off, or at the map's edge, the value stays.
TEST_F(CombatTest, TheTerrainBlendKeepsTheSandRoundAUnit)
{
    std::vector<uint16_t> heights(64 * 64, 0), floors(256 * 256, 0);
    game::GameMap *map = game->getGameMap();
    map->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
    game::AreaMap *area = map->getAreaMap();
    const int even = map->scaledToObstacleX(5.0f) & ~1, evenRow = map->scaledToObstacleY(-3.0f) & ~1;
    // Where the even cells begin: the lines between the cells before and
    // after them.
    const float cell = map->obstacleToScaledX(even + 1) - map->obstacleToScaledX(even);
    const float lineX = map->obstacleToScaledX(even) - cell / 2, lineZ = map->obstacleToScaledY(evenRow) - cell / 2;
    // Rock (palette slot 1) everywhere but the cells given.
    const auto ground = [&](std::vector<std::pair<int, int>> sand)
    {
        for (int dc = -3; dc <= 3; ++dc)
            for (int dr = -3; dr <= 3; ++dr)
                area->setMaskedValue(even + dc, evenRow + dr, 15, 1);
        for (auto [dc, dr] : sand)
            area->setMaskedValue(even + dc, evenRow + dr, 15, 0);
    };
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, int>> sand;
        float dx, dz; // from the even lines, in cells
        float blend;
    } cases[] = {
        {"all rock", {}, 0, 0, 0},
        {"all sand", {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}, 0, 0, 1},
        {"one corner, midway", {{-1, -1}}, 0, 0, 0.25f},
        {"one corner, at its line", {{-1, -1}}, -1, -1, 1},
        {"the far side, at its line", {{1, -1}, {1, 1}}, 1, 0, 1},
        {"just past the far line: the next block, no step", {{1, -1}, {1, 1}}, 1.02f, 0, 0.99f},
        {"the near side, a half cell in", {{-1, -1}, {-1, 1}}, -0.5f, 0.5f, 0.75f},
    };
    for (const Case &c : cases)
    {
        ground(c.sand);
        EXPECT_NEAR(ui::groundTerrainBlend(*map, lineX + c.dx * cell, lineZ + c.dz * cell), c.blend, 1e-4f)
            << c.name;
    }
    EXPECT_FLOAT_EQ(ui::nextTerrainBlend(0.2f, 1, 0.25f), 0.4f);
    EXPECT_FLOAT_EQ(ui::nextTerrainBlend(0.2f, 1, 3), 1) << "never past the ground's";

    game::Unit unit;
    VisualObject visual(engine->engine->createModel(), engine->engine->getScene(), engine->engine, nullptr);
    unit.setVisualObject(&visual);
    unit.setPosition(Vector3(lineX, 0, lineZ));
    game->getUnitList()->addUnit(&unit);
    ground({{-1, -1}});
    gameUI->runUnitAppearance(16);
    EXPECT_EQ(unit.getTerrainBlend(), 0) << "off";
    game::Unit::setTerrainBlendEnabled(true);
    gameUI->runUnitAppearance(16);
    EXPECT_FLOAT_EQ(unit.getTerrainBlend(), 0.25f) << "at the normal time factor the ground's at once";
    unit.setPosition(Vector3(31.9f, 0, lineZ));
    gameUI->runUnitAppearance(16);
    EXPECT_FLOAT_EQ(unit.getTerrainBlend(), 0.25f) << "at the map's edge";
    game::Unit::setTerrainBlendEnabled(false);
    game->getUnitList()->removeUnit(&unit);
    unit.setVisualObject(nullptr);
}

TEST(UnitAppearance, SomersaultTurnsTheFlashlightOnceOverTheJump)
{
    EXPECT_FLOAT_EQ(ui::somersaultAim(0, true).yaw, 0);
    EXPECT_FLOAT_EQ(ui::somersaultAim(0.5f, true).yaw, 3.1415927f);
    EXPECT_FLOAT_EQ(ui::somersaultAim(0.5f, false).yaw, -3.1415927f);
    EXPECT_FLOAT_EQ(ui::somersaultAim(1, true).yaw, 6.2831855f);
    EXPECT_NEAR(ui::somersaultAim(0.125f, true).pitch, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(ui::somersaultAim(0.5f, true).strength, 0.5f);
    EXPECT_FLOAT_EQ(ui::somersaultAim(2, true).yaw, 6.2831855f) << "past the end of the jump";
}

// [SECTION] First-person control

TEST(PlayerControl, HeadingPitchAndViewPitch)
{
    EXPECT_FLOAT_EQ(ui::firstPersonHeading(350, 100), 10);
    EXPECT_FLOAT_EQ(ui::firstPersonHeading(10, -100), 350);
    // Far and non-finite headings come back in one step (they looped for ever).
    const float far = ui::firstPersonHeading(1e30f, 0);
    EXPECT_TRUE(far >= 0 && far < 360) << far;
    EXPECT_FLOAT_EQ(ui::firstPersonHeading(INFINITY, 0), 0);
    EXPECT_FLOAT_EQ(ui::firstPersonHeading(10, NAN), 0);
    // A type that turns with the camera heads where the camera looks.
    EXPECT_FLOAT_EQ(ui::firstPersonBaseHeading(40, 100, false), 40);
    EXPECT_FLOAT_EQ(ui::firstPersonBaseHeading(40, 100, true), 170);
    // The eye height bobs 0.05 about 1.7 only while a bobbing type walks.
    EXPECT_FLOAT_EQ(ui::firstPersonEyeHeightAt(false, 30), 1.7f);
    EXPECT_FLOAT_EQ(ui::firstPersonEyeHeightAt(true, 0), 1.7f);
    EXPECT_NEAR(ui::firstPersonEyeHeightAt(true, 30), 1.7f + 0.05f * std::sin(30 * 0.0523583f), 1e-6f);
    EXPECT_NEAR(ui::firstPersonEyeHeightAt(true, 30), 1.75f, 1e-4f);
    // Pitch is held at 85 either way and never flips over.
    EXPECT_FLOAT_EQ(ui::firstPersonAimPitch(90, 0), 85);
    EXPECT_FLOAT_EQ(ui::firstPersonAimPitch(300, 150), 85);
    EXPECT_FLOAT_EQ(ui::firstPersonAimPitch(10, -100), 275);
    EXPECT_FLOAT_EQ(ui::firstPersonAimPitch(300, -100), 275);
    EXPECT_FLOAT_EQ(ui::firstPersonAimPitch(350, 20), 10);
    EXPECT_FLOAT_EQ(ui::firstPersonViewPitch(0, 100), 10);
    EXPECT_FLOAT_EQ(ui::firstPersonViewPitch(0, -200), -50);
    const Vector3 growing = ui::smoothFirstPersonMotion(Vector3(), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(growing.x, 0.5f);
    const Vector3 settling = ui::smoothFirstPersonMotion(Vector3(2, 0, 0), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(settling.x, 2 * 0.98f + 0.2f);
}

TEST(PlayerControl, CursorAtTheSideTurnsTheCamera)
{
    const ui::CameraTurnSettings defaults;
    ui::CameraTurn turn = ui::turnCameraByCursor(100, 1023, 300, defaults, 16);
    EXPECT_NEAR(turn.angle, 100 - (511 - 300) * 0.0006f * 16, 1e-4f);
    EXPECT_TRUE(turn.moveCursor);
    EXPECT_EQ(turn.cursorMove, -12);
    turn = ui::turnCameraByCursor(100, 0, 300, defaults, 16);
    EXPECT_NEAR(turn.angle, 100 + (512 - 300) * 0.0006f * 16, 1e-4f);
    EXPECT_EQ(turn.cursorMove, int(std::lround(1 - 0.04f * (-512 + 240))));
    // Inside the safe band nothing turns; without a spring the cursor stays.
    turn = ui::turnCameraByCursor(100, 700, 300, defaults, 16);
    EXPECT_FLOAT_EQ(turn.angle, 100);
    EXPECT_FALSE(turn.moveCursor);
    ui::CameraTurnSettings loose = defaults;
    loose.spring = 0;
    EXPECT_FALSE(ui::turnCameraByCursor(100, 1023, 300, loose, 16).moveCursor);
    // Near the bottom the band widens toward the whole screen.
    EXPECT_FLOAT_EQ(ui::turnCameraByCursor(100, 1023, 769, defaults, 16).angle, 100);
}

TEST(PlayerControl, ScrollOffsetTowardTheAim)
{
    const Vector3 goal = ui::cameraScrollGoal(Vector3(30, 5, 40), 16, 50);
    EXPECT_NEAR(goal.getLength(), 16 * 0.625f * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(goal.y, 0);
    EXPECT_FLOAT_EQ(ui::cameraScrollGoal(Vector3(3, 0, 4), 16, 100).x, 3);
    EXPECT_FLOAT_EQ(ui::scrollOffsetStep(0, 10, 100), 10.0f / 20 + 0.02f);
    EXPECT_FLOAT_EQ(ui::scrollOffsetStep(10, 0, 200), 10 - 2 * (10.0f / 20 + 0.02f));
    EXPECT_FLOAT_EQ(ui::scrollOffsetStep(0.4f, 0, 100), 0.4f);
}

// [SECTION] The grabbing arm

TEST(VarnGrabControl, DeflectionByStickAndMouse)
{
    float dx = 9, dz = 9;
    ui::varnStickDeflection(3, 20, 2.0f, dx, dz);
    EXPECT_FLOAT_EQ(dx, 0);
    EXPECT_FLOAT_EQ(dz, 0.79283214f);
    ui::varnStickDeflection(0, 5, 2.0f, dx, dz);
    EXPECT_FLOAT_EQ(dz, 0.25f * 0.79283214f);
    ui::varnStickDeflection(2, -3, 1.0f, dx, dz);
    EXPECT_FLOAT_EQ(dx, 0);
    EXPECT_FLOAT_EQ(dz, 0);
    ui::varnMouseDeflection(30, 40, 25, dx, dz);
    EXPECT_NEAR(dx, 0.6f * 0.79283214f, 1e-6f);
    EXPECT_NEAR(dz, 0.8f * 0.79283214f, 1e-6f);
    ui::varnMouseDeflection(3, 4, 25, dx, dz);
    EXPECT_NEAR(dx, 0.12f * 0.79283214f, 1e-6f);
    ui::varnMouseDeflection(0, 0, 25, dx, dz);
    EXPECT_FLOAT_EQ(dx, 0);
}

// The arm goes where the pointer goes on the screen, whichever way the view
// looks: screen up is the view's forward direction on the ground, screen
// right is to its right (with the view along +x, screen right is -z).
TEST(VarnGrabControl, SteeringFollowsThePointerOnTheScreen)
{
    struct Case
    {
        const char *what;
        Vector3 forward;
        float dx, dz;
        Vector3 expected;
    };
    const Case cases[] = {
        {"up, view along +x", Vector3(1, 0, 0), 0, -0.5f, Vector3(0.5f, 0, 0)},
        {"down, view along +x", Vector3(1, 0, 0), 0, 0.5f, Vector3(-0.5f, 0, 0)},
        {"right, view along +x", Vector3(1, 0, 0), 0.5f, 0, Vector3(0, 0, -0.5f)},
        {"left, view along -z", Vector3(0, 0, -1), -0.5f, 0, Vector3(0.5f, 0, 0)},
        {"up and right, view along +z", Vector3(0, 0, 1), 0.3f, -0.4f, Vector3(0.3f, 0, 0.4f)},
        {"no view", Vector3(), 0.5f, -0.5f, Vector3()},
    };
    for (const Case &c : cases)
    {
        const Vector3 s = ui::varnSteering(c.forward, c.dx, c.dz);
        EXPECT_NEAR(s.x, c.expected.x, 1e-6f) << c.what;
        EXPECT_NEAR(s.y, 0, 1e-6f) << c.what;
        EXPECT_NEAR(s.z, c.expected.z, 1e-6f) << c.what;
    }
}

TEST(VarnGrabControl, SpinTwistFrameAverageAndWheel)
{
    EXPECT_FLOAT_EQ(ui::varnFrameAverage(16, 16), 16);
    EXPECT_FLOAT_EQ(ui::varnFrameAverage(1, 0), 1);
    EXPECT_FLOAT_EQ(ui::varnFrameAverage(100, 1000), 100);
    EXPECT_FLOAT_EQ(ui::varnSpinStep(0, 0.5f, 16), -0.0016f);
    EXPECT_FLOAT_EQ(ui::varnSpinStep(0, 100, 16), -0.075f);
    EXPECT_FLOAT_EQ(ui::varnSpinStep(0.05f, 0, 16), 0.05f * 0.8f);
    EXPECT_FLOAT_EQ(ui::varnTwistStep(0.04f, 0, 16, false), 0.04f * 0.99f);
    EXPECT_FLOAT_EQ(ui::varnTwistStep(0.06f, 0, 16, false), 0.06f);
    EXPECT_FLOAT_EQ(ui::varnTwistStep(0, 0.5f, 16, false), -0.008f);
    EXPECT_FLOAT_EQ(ui::varnTwistStep(0, 0.5f, 16, true), 0.008f);
    EXPECT_EQ(ui::varnArmModeForWheel(-120), 2);
    EXPECT_EQ(ui::varnArmModeForWheel(-3), 0);
    EXPECT_EQ(ui::varnArmModeForWheel(120), 0);
}

TEST(VarnGrabControl, AttackHeldAcrossAThrowGrabsNothingUntilPressedAgain)
{
    bool latch = false;
    // Pressed with an object: thrown, latched.
    ui::VarnGrabKeys keys = ui::varnGrabKeys(latch, true, true, true);
    EXPECT_TRUE(keys.throwObject);
    EXPECT_FALSE(keys.startGrab);
    EXPECT_TRUE(latch);
    // Still held, the object gone: nothing.
    keys = ui::varnGrabKeys(latch, false, true, false);
    EXPECT_FALSE(keys.startGrab);
    EXPECT_FALSE(keys.setHeld);
    // Released: the latch clears.
    keys = ui::varnGrabKeys(latch, false, false, false);
    EXPECT_FALSE(latch);
    EXPECT_TRUE(keys.setHeld);
    EXPECT_FALSE(keys.held);
    // Pressed again: a grab starts.
    keys = ui::varnGrabKeys(latch, true, true, false);
    EXPECT_TRUE(keys.startGrab);
    EXPECT_TRUE(keys.held);
}

TEST(VarnGrabControl, AutomaticAimScoresAndSightLines)
{
    const Vector3 ahead(0, 0, 1);
    // 40 ahead: (1 + 0.5) x 400 / 1600.
    EXPECT_FLOAT_EQ(ui::varnAutoAimScore(ahead, ahead, Vector3(0, 0, 40)), 0.375f);
    const float s60 = std::sin(60 * 3.14159265f / 180), c60 = 0.5f;
    const Vector3 side(10 * s60, 0, 10 * c60);
    EXPECT_NEAR(ui::varnAutoAimScore(ahead, ahead, side), 0.5f, 1e-5f);
    // Behind the arm counts three quarters.
    EXPECT_NEAR(ui::varnAutoAimScore(ahead, Vector3(1, 0, 0), Vector3(0, 0, -10)), 0.75f, 1e-6f);
    const std::vector<Vector3> candidates = {Vector3(0, 0, 40), side};
    EXPECT_EQ(ui::chooseVarnAutoAimTarget(ahead, ahead, candidates, nullptr), 1);
    // A candidate behind an object is never chosen.
    EXPECT_EQ(ui::chooseVarnAutoAimTarget(ahead, ahead, candidates, [](int i) { return i != 1; }), 0);
    EXPECT_EQ(ui::chooseVarnAutoAimTarget(ahead, ahead, candidates, [](int) { return false; }), -1);
}


TEST_F(PlayKeysTest, ArmGrabsThrowsAndWaitsForTheKeyAgain)
{
    StubArm arm;
    gameUI->setVarnControl(&arm);
    game::Unit unit;
    IVrell3D_Model *model = engine->engine->createModel();
    VisualObject visual(model, engine->engine->getScene(), engine->engine, nullptr);
    unit.setVisualObject(&visual);
    game->setInCombat(true);
    gameUI->setFirstPersonUnit(0, &unit);
    bind("attack", 30);
    hold({30});
    EXPECT_EQ(arm.grabs, 1);
    EXPECT_TRUE(arm.grabHeld);
    EXPECT_EQ(arm.model, model);
    EXPECT_EQ(arm.modelUpdates, 1);
    EXPECT_EQ(arm.mode, 0);
    // The aim target lies one unit from the unit toward the arm.
    EXPECT_NEAR(arm.aimTarget.z, 1.0f, 1e-5f);
    hold({});
    EXPECT_FALSE(arm.grabHeld);
    hold({30});
    EXPECT_EQ(arm.throws, 1);
    EXPECT_TRUE(gameUI->isVarnGrabLatched());
    hold({30});
    hold({30});
    EXPECT_EQ(arm.grabs, 1);
    hold({});
    EXPECT_FALSE(gameUI->isVarnGrabLatched());
    hold({30});
    EXPECT_EQ(arm.grabs, 2);
    gameUI->setVarnControl(nullptr);
    gameUI->setFirstPersonUnit(0, nullptr);
    unit.setVisualObject(nullptr);
    game->setInCombat(false);
}

// Each frame the near units' models take their sunlight: the sun outside,
// none inside a building, pulled toward a muzzle flash; a unit the tick did
// not handle as near keeps the scene's light.
TEST_F(CombatTest, NearUnitsModelsTakeTheirSunlight)
{
    std::vector<uint16_t> heights(64 * 64, 0), floors(256 * 256, 0);
    game::GameMap *map = game->getGameMap();
    map->setData(heights.data(), floors.data(), 64, 64, 64, 64, 10, "scene.bin");
    map->getAreaMap()->setMaskedValue(map->scaledToObstacleX(10), map->scaledToObstacleY(10), 0x10, 0x10);
    struct Case
    {
        const char *name;
        Vector3 at;
        bool near, flash;
        bool lit;
        Vector3 direction;
        float strength;
    } cases[] = {
        {"outside", Vector3(-10, 0, -10), true, false, true, Vector3(0, -1, 0), 1},
        {"in a building", Vector3(10, 0, 10), true, false, true, Vector3(0, 0, 0), 0},
        {"firing", Vector3(-10, 0, 10), true, true, true, Vector3(0, -0.5f, -0.5f), 1},
        {"far", Vector3(10, 0, -10), false, false, false, Vector3(), 0},
    };
    std::vector<std::unique_ptr<game::Unit>> units;
    std::vector<std::unique_ptr<VisualObject>> visuals;
    for (const Case &c : cases)
    {
        auto unit = std::make_unique<game::Unit>();
        IVrell3D_Model *model = engine->engine->createModel();
        visuals.push_back(std::make_unique<VisualObject>(model, engine->engine->getScene(), engine->engine, nullptr));
        unit->setVisualObject(visuals.back().get());
        unit->setActive(true);
        unit->setPosition(c.at);
        unit->setNear(c.near);
        if (c.flash)
            unit->getLightFlash().startMuzzleFlash(0);
        game->getUnitList()->addUnit(unit.get());
        units.push_back(std::move(unit));
    }
    gameUI->runUnitSunlight(10);
    for (size_t i = 0; i < units.size(); ++i)
    {
        const Case &c = cases[i];
        Vector3 direction;
        float strength = -1;
        IVrell3D_Model *model = visuals[i]->getVisualObjectModel();
        EXPECT_EQ(model->getSunlight(direction, strength), c.lit) << c.name;
        if (!c.lit)
            continue;
        EXPECT_NEAR(direction.x, c.direction.x, 1e-5f) << c.name;
        EXPECT_NEAR(direction.y, c.direction.y, 1e-5f) << c.name;
        EXPECT_NEAR(direction.z, c.direction.z, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(strength, c.strength) << c.name;
        EXPECT_FLOAT_EQ(model->getSunlightFactor(), 1.0f) << c.name;
    }
    for (auto &unit : units)
    {
        game->getUnitList()->removeUnit(unit.get());
        unit->setVisualObject(nullptr);
    }
}
