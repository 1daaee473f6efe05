// A player's aim and view on a small flat map with one unit of the player:
// the stick aim cursor of a player without a mouse, the camera kept out of
// walls indoors, the grenade key held back by a throw charge, and the
// camera's look distance kept across a cinematic.
#include "tests/ui/CombatTestSupport.h"
#include "tests/ui/StubArm.h"

#include "control/CameraObstacle.h"
#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "gui/Wexel.h"
#include "gui/WexelCore.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "terrain/objects/SceneFile.h"
#include "ui/StickAimCursor.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int KEY_W = 17, KEY_D = 32, KEY_Q = 16, KEY_E = 18, KEY_G = 34;

class PlayerAim : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // 64 by 64 units, the ground 4 high everywhere.
        game::SceneFile scene = flatGround(26214);
        const std::vector<uint8_t> bytes = game::writeSceneFile(scene, 8);
        engine->files.put("m/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "m");
        unit = std::make_unique<game::ArmorUnit>(0);
        unit->setOwner(0);
        unit->setUnitType(&type);
        unit->setActive(true);
        unit->setHP(100);
        unit->setPosition(Vector3(0, 4, 0));
        game->getUnitList()->addUnit(unit.get());
        game->setInCombat(true);
    }
    void TearDown() override
    {
        gameUI->setFirstPersonUnit(0, nullptr);
        game->getUnitList()->removeUnit(unit.get());
        game->setInCombat(false);
        CombatTest::TearDown();
    }
    // The engine camera high above the unit, looking straight down.
    void lookDownAtTheUnit()
    {
        IVrell3D_Camera *camera = engine->engine->getScene()->getCamera();
        camera->setPosition(0, 60, 0.01f);
        camera->setTarget(0, 4, 0);
        camera->setUpVector(0, 1, 0);
    }
    void hold(std::vector<int> keys)
    {
        input::ScriptedInput::Frame next;
        next.keys = std::move(keys);
        devices.setFrame(next);
        input_update();
    }
    void bind(const char *control, int keycode)
    {
        gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName(control), keycode, 0, false);
    }
    static void setOption(int id, int value)
    {
        game::GameOptionManager::getInstance()->setIntOptionValue(id, value);
    }
    static void setOption(int id, bool value)
    {
        game::GameOptionManager::getInstance()->setBooleanOptionValue(id, value);
    }

    game::ArmorUnitType type;
    std::unique_ptr<game::Unit> unit;
};
} // namespace

// [SECTION] The view from the unit

// Switched to the first-person view, the camera stands at the steered
// unit's eye, 1.7 above it, and the unit's own model, which the eye stands
// in, is hidden; while a type that bobs walks, the eye bobs 0.05 about that
// with the game's ticks. Back over the top-down view it looks down at the
// unit from its zoom away, its model shown again.
TEST_F(PlayerAim, TheFirstPersonViewLooksFromTheUnitsEye)
{
    constexpr int KEY_T = 20;
    setOption(game::OPTION_CAMERA_SYSTEM_ENABLED, false);
    setOption(game::OPTION_GAME_MODE_AIM_UPWARD, false);
    bind("camera_first_person_toggle", KEY_T);
    IVrell3D_Model *model = engine->engine->createModel();
    VisualObject visual(model, engine->engine->getScene(), engine->engine, nullptr);
    unit->setVisualObject(&visual);
    struct Unset
    {
        game::Unit &unit;
        ~Unset() { unit.setVisualObject(nullptr); }
    } unset{*unit};
    gameUI->openCombatWindow(0, false);
    gameUI->setFirstPersonUnit(0, unit.get());
    ui::GameCamera *camera = gameUI->getGameCamera();
    ASSERT_TRUE(gameUI->isTopdownShooter());
    ASSERT_TRUE(visual.isVisible());
    int now = 16;
    hold({KEY_T});
    gameUI->runUI(now += 16);
    hold({});
    ASSERT_FALSE(gameUI->isTopdownShooter());
    EXPECT_FALSE(visual.isVisible()) << "the unit's own model fills the eye's view";
    gameUI->runUI(now += 16);
    EXPECT_NEAR(camera->getPosition().x, 0, 1e-4f);
    EXPECT_NEAR(camera->getPosition().y, 4 + 1.7f, 1e-4f);
    EXPECT_NEAR(camera->getPosition().z, 0, 1e-4f);

    unit->setVelocity(Vector3(0.05f, 0, 0));
    game->setTickCountForTests(30);
    gameUI->runUI(now += 16);
    EXPECT_NEAR(camera->getPosition().y, 4 + 1.7f, 1e-4f) << "a type that does not bob";
    type.getValues().eyeheightbob = true;
    gameUI->runUI(now += 16);
    EXPECT_NEAR(camera->getPosition().y, 4 + 1.7f + 0.05f * std::sin(30 * 0.0523583f), 1e-4f);

    hold({KEY_T});
    gameUI->runUI(now += 16);
    hold({});
    ASSERT_TRUE(gameUI->isTopdownShooter());
    gameUI->runUI(now += 16);
    EXPECT_NEAR(camera->getTarget().y, 4, 1e-4f) << "the unit's own height, from above";
    EXPECT_GT(camera->getPosition().y, 4 + 1.7f);
    EXPECT_TRUE(visual.isVisible());
}

// Aiming upward, the steered unit heads where its facing points and the
// camera turns behind it; a type that turns with the camera heads where the
// camera looks instead, and its model is left to its own turning.
TEST_F(PlayerAim, ATypeThatTurnsWithTheCameraHeadsWhereTheCameraLooks)
{
    setOption(game::OPTION_CAMERA_SYSTEM_ENABLED, false);
    setOption(game::OPTION_GAME_MODE_AIM_UPWARD, true);
    gameUI->openCombatWindow(0, false);
    gameUI->setFirstPersonUnit(0, unit.get());
    ui::GameCamera *camera = gameUI->getGameCamera();
    int now = 16;
    for (bool turns : {false, true})
    {
        type.getValues().turnwithcamera = turns;
        unit->setRotation(0, 40, 0);
        camera->setAngle(100);
        hold({});
        gameUI->runUI(now += 16);
        EXPECT_NEAR(unit->getRotation().y, 40, 1e-3f) << turns;
        EXPECT_NEAR(camera->getAngle(), turns ? 100 : 230, 1e-3f) << turns;
    }
}

// [SECTION] Stick aim cursor

// The keys of the keyboard scheme swing the cursor round the unit on screen
// a quarter screen away; the orbit keys of scheme 13 turn it, the left one
// winning; the unit off the view leaves the cursor where it was.
TEST_F(PlayerAim, TheStickAimCursorCirclesTheUnitOnScreen)
{
    lookDownAtTheUnit();
    float u = 0, v = 0;
    ASSERT_TRUE(engine->engine->getScene()->getCamera()->projectPoint(0, 4, 0, u, v));
    const int unitX = int(u * 1024), unitY = int(v * 768);
    bind("camera_move_forward", KEY_W);
    bind("camera_move_right", KEY_D);
    bind("camera_move_orbit_left", KEY_Q);
    bind("camera_move_orbit_right", KEY_E);
    setOption(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 100);
    ui::StickAimCursor cursor(unit.get(), wexel.get(), game.get(), gameUI->getController(0), 0);

    // No input: the cursor stands straight above the unit (angle 0).
    hold({});
    cursor.update(16);
    EXPECT_EQ(wexel->GetCursorScreenX(0), unitX);
    EXPECT_EQ(wexel->GetCursorScreenY(0), unitY - 192);
    // Right held: the cursor swings round until it stands to the right.
    hold({KEY_D});
    for (int i = 0; i < 200; ++i)
        cursor.update(16);
    EXPECT_NEAR(wexel->GetCursorScreenX(0), unitX + 256, 2);
    EXPECT_NEAR(wexel->GetCursorScreenY(0), unitY, 2);
    // Forward held: back above the unit.
    hold({KEY_W});
    for (int i = 0; i < 200; ++i)
        cursor.update(16);
    EXPECT_NEAR(wexel->GetCursorScreenX(0), unitX, 2);
    EXPECT_NEAR(wexel->GetCursorScreenY(0), unitY - 192, 2);

    setOption(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 13);
    hold({KEY_Q, KEY_E});
    const ui::StickAimInput input = cursor.readInput();
    EXPECT_EQ(input.turn, 1);
    EXPECT_EQ(input.x, 1000);

    // Behind the camera the unit has no screen place: nothing moves.
    wexel->SetCursorScreenX(0, 7);
    unit->setPosition(Vector3(0, 100, 0));
    cursor.update(16);
    EXPECT_EQ(wexel->GetCursorScreenX(0), 7);
}

// The frame makes a cursor for a player without a GUI cursor once the player
// steers a unit in the top-down view, steps it, and drops it when the player
// gets a GUI cursor or another unit.
TEST_F(PlayerAim, TheFrameKeepsAStickAimCursorForAPlayerWithoutAMouse)
{
    setOption(game::OPTION_1ST_PLAYER_HAS_CURSOR, false);
    setOption(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 100);
    gameUI->openCombatWindow(0, false);
    gameUI->setFirstPersonUnit(0, unit.get());
    ASSERT_NE(gameUI->getGameCamera(), nullptr);
    gameUI->getGameCamera()->setTopdownShooterMode(true);
    int now = 16;
    gameUI->runUI(now);
    ui::StickAimCursor *cursor = gameUI->getAimCursor(0);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->getUnit(), unit.get());

    game::ArmorUnit other(0);
    gameUI->setFirstPersonUnit(0, &other);
    EXPECT_EQ(gameUI->getAimCursor(0), nullptr);
    gameUI->setFirstPersonUnit(0, unit.get());
    gameUI->getGameCamera()->setTopdownShooterMode(true);
    gameUI->runUI(now += 16);
    ASSERT_NE(gameUI->getAimCursor(0), nullptr);

    setOption(game::OPTION_1ST_PLAYER_HAS_CURSOR, true);
    gameUI->runUI(now += 16);
    EXPECT_EQ(gameUI->getAimCursor(0), nullptr);
}

// The grabbing arm's cursor-follow moves only a mouse's cursor: a player
// without one keeps the stick aim cursor above the unit, with its image,
// however far the arm swings.
TEST_F(PlayerAim, TheArmLeavesAMouselessPlayersCursorOnTheStickCircle)
{
    // The top-down view aimed by the cursor, the camera following the unit.
    setOption(game::OPTION_GAME_MODE_AIM_UPWARD, false);
    setOption(game::OPTION_CAMERA_SYSTEM_ENABLED, false);
    setOption(game::OPTION_1ST_PLAYER_HAS_CURSOR, false);
    setOption(game::OPTION_1ST_PLAYER_CONTROL_SCHEME, 100);
    StubArm arm;
    arm.at = Vector3(6, 4, 3);
    gameUI->setVarnControl(&arm);
    VisualObject visual(engine->engine->createModel(), engine->engine->getScene(), engine->engine, nullptr);
    unit->setVisualObject(&visual);
    gameUI->openCombatWindow(0, false);
    gameUI->setFirstPersonUnit(0, unit.get());
    gameUI->getGameCamera()->setTopdownShooterMode(true);
    // Frames as the main loop runs them, the mice read first: the last
    // frame places the cursor by the view it starts with, and the mice read
    // after it are where the next frame picks its cursor target.
    visual.setPosition(unit->getPosition());
    int now = 16;
    for (int frame = 0; frame < 3; ++frame)
    {
        wexel->UpdateMice();
        gameUI->runUI(now += 16);
    }
    ASSERT_TRUE(gameUI->isTopdownShooter());
    ASSERT_NE(gameUI->getAimCursor(0), nullptr);
    EXPECT_GT(arm.aims, 0) << "the arm was steered";
    float u = 0, v = 0;
    ASSERT_TRUE(engine->engine->getScene()->getCamera()->projectPoint(0, 4, 0, u, v));
    wexel->UpdateMice();
    gameUI->runUI(now += 16);
    wexel->UpdateMice();
    EXPECT_NEAR(wexel->GetCursorScreenX(0), int(u * 1024), 1);
    EXPECT_NEAR(wexel->GetCursorScreenY(0), int(v * 768) - 192, 1);
    EXPECT_NE(wx_get_cursor_image_state(0), 0) << "the aim cursor is shown";
    gameUI->setVarnControl(nullptr);
    gameUI->setFirstPersonUnit(0, nullptr);
    unit->setVisualObject(nullptr);
}

// [SECTION] Grenade key and look distance

// A spent throw (a negative charge) holds the grenade key back until the key
// is let go; a weapon change drops a throw being charged.
TEST_F(PlayerAim, ASpentThrowHoldsTheGrenadeKeyUntilItIsLetGo)
{
    bind("grenade", KEY_G);
    gameUI->setFirstPersonUnit(0, unit.get());
    hold({KEY_G});
    EXPECT_TRUE(gameUI->isDirectControl(10, unit.get()));
    unit->setThrowCharge(-1);
    EXPECT_FALSE(gameUI->isDirectControl(10, unit.get()));
    EXPECT_EQ(unit->getThrowCharge(), -1.0f);
    hold({});
    EXPECT_FALSE(gameUI->isDirectControl(10, unit.get()));
    EXPECT_EQ(unit->getThrowCharge(), 0.0f);
    hold({KEY_G});
    EXPECT_TRUE(gameUI->isDirectControl(10, unit.get()));
}

// A cinematic's end gives the camera back the look distance it had.
TEST_F(PlayerAim, TheStateStackKeepsTheLookDistance)
{
    ui::GameCamera *camera = gameUI->getGameCamera();
    ASSERT_NE(camera, nullptr);
    camera->setLookDistance(55);
    ASSERT_TRUE(gameUI->pushUIState());
    camera->setLookDistance(12);
    ASSERT_TRUE(gameUI->popUIState());
    EXPECT_EQ(camera->getLookDistance(), 55.0f);
}

// [SECTION] Camera obstacle handling

// On a building floor (its cell and the four beside it) the current camera
// takes the indoor handling, which brings the eye in front of a wall between
// it and the unit; on open ground the eye stays where it is.
TEST_F(PlayerAim, IndoorsTheCameraComesInFrontOfTheWall)
{
    game::GameMap *map = game->getGameMap();
    ASSERT_NE(map->getAreaMap(), nullptr);
    ui::GameCamera *camera = gameUI->getGameCamera();
    const int col = map->scaledToObstacleX(0), row = map->scaledToObstacleY(0);
    for (auto [dc, dr] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}})
        map->getAreaMap()->setMaskedValue(col + dc, row + dr, 0x10, 0x10);
    gameUI->updateCameraObstacleMode(unit.get());
    EXPECT_EQ(ui::getCameraObstacleMode(), 2) << "one neighbour outside";
    map->getAreaMap()->setMaskedValue(col, row + 1, 0x10, 0x10);
    gameUI->updateCameraObstacleMode(unit.get());
    EXPECT_EQ(ui::getCameraObstacleMode(), 1);
    EXPECT_EQ(ui::getCameraObstacleCamera(), camera);

    // A wall 6 units east of the unit, far higher than the sight line.
    const int wall = map->scaledToObstacleX(6);
    for (int r = row - 3; r <= row + 3; ++r)
        map->setObstacleValueAt(wall, r, 60000);
    const Vector3 look(0, 5, 0), eye(20, 10, 0);
    const Vector3 kept = camera->keepOutOfObstacles(look, eye);
    EXPECT_LT(kept.x, 6.0f);
    EXPECT_GT(kept.x, 4.0f);
    EXPECT_NEAR(kept.y, 5 + kept.x / 4, 1e-3f) << "on the line of sight";
    // Toward the west nothing stands in the way.
    EXPECT_EQ(camera->keepOutOfObstacles(look, Vector3(-20, 10, 0)).x, -20.0f);

    ui::setCameraObstacleMode(2);
    EXPECT_EQ(camera->keepOutOfObstacles(look, eye).x, 20.0f) << "outdoors";
    ui::setCameraObstacleMode(0);
    ui::setCameraObstacleCamera(nullptr);
}
