// The squad half of the combat controls, driven through the combat window
// with two units of the player and a raider on a small flat map: select all,
// a click on an own unit, stop and cease fire, the next unit, move and attack
// orders on the ground's height, the hostile that must be seen, and the
// camera's movements stopped when the pointer leaves the game view; the
// weapon keys of the steered unit.
#include "tests/ui/CombatTestSupport.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "gui/WexelCore.h"
#include "items/PlayerWeaponry.h"
#include "items/Weapon.h"
#include "terrain/GameMap.h"
#include "terrain/objects/SceneFile.h"
#include "ui/CombatSelectionRectangle.h"
#include "ui/CombatWindow.h"
#include "ui/MapWindow.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitTargeting.h"
#include "units/UnitType.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int KEY_A = 30, KEY_S = 31, KEY_C = 46, KEY_X = 45, KEY_N = 49, KEY_F = 33, KEY_LSHIFT = 42;

// An actor that tells what was asked of it.
struct OrderRecorder final : game::ArmorUnitActor
{
    explicit OrderRecorder(game::IUnitWorld *world) : ArmorUnitActor(world) {}
    bool setPathTo(game::Unit &unit, const Vector3 &target) override
    {
        moves.push_back({&unit, target});
        return true;
    }
    void stopUnit(game::Unit &unit) override { stops.push_back(&unit); }
    std::vector<std::pair<game::Unit *, Vector3>> moves;
    std::vector<game::Unit *> stops;
};

class SquadControls : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // 64 by 64 units, the ground 4 high everywhere.
        game::SceneFile scene = flatGround(26214);
        scene.cameraRange = 30;
        const std::vector<uint8_t> bytes = game::writeSceneFile(scene, 8);
        engine->files.put("m/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "m");
        actor = std::make_unique<OrderRecorder>(game->getUnitWorld());
        game::setUnitActorSlot(0, actor.get());
        game->setHostile(0, 1, true);
        game->setHostile(1, 0, true);
        for (int i = 0; i < 3; ++i)
        {
            units[i] = std::make_unique<game::ArmorUnit>(0);
            game::Unit &u = *units[i];
            u.setOwner(i < 2 ? 0 : 1);
            u.setUnitType(&type);
            u.setActive(true);
            u.setHP(100);
            u.setPosition(Vector3(float(i * 4 - 4), 4, 0));
            u.setWeaponType(0, &weapon);
            u.setWeaponType(1, &heavyWeapon);
            game->getUnitList()->addUnit(&u);
        }
        heavyWeapon.setData("heavyweapon", "1");
        game->getUnitSelection(0)->updateSelectionCount();
        game->setInCombat(true);
        gameUI->openCombatWindow(0, false);
        window = gameUI->getCombatWindow(0);
        for (auto [control, key] : {std::pair{"select_all_units", KEY_A}, std::pair{"stop", KEY_S},
                                    std::pair{"cease_fire", KEY_C}, std::pair{"stop_and_cease_fire", KEY_X},
                                    std::pair{"select_next_unit", KEY_N}, std::pair{"force_attack", KEY_F},
                                    std::pair{"special_move", KEY_LSHIFT}})
            gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName(control), key, 0, false);
    }
    void TearDown() override
    {
        gameUI->setFirstPersonUnit(0, nullptr);
        for (auto &u : units)
            game->getUnitList()->removeUnit(u.get());
        game->setInCombat(false);
        game::setUnitActorSlot(0, nullptr);
        CombatTest::TearDown();
    }
    // One frame of the controls with the keys down (pressed on this frame).
    void keys(std::vector<int> down)
    {
        input::ScriptedInput::Frame next;
        next.keys = std::move(down);
        devices.setFrame(next);
        input_update();
        window->doCombatControls(16);
    }
    void press(int key)
    {
        keys({key});
        keys({});
    }
    // A left click (press and release in place) with the pick on the unit
    // or on the ground point, the keys held.
    void click(game::Unit *unit, float x, float z, std::vector<int> held = {})
    {
        input::ScriptedInput::Frame next;
        next.keys = std::move(held);
        devices.setFrame(next);
        input_update();
        ui::CursorTarget target;
        target.valid = true;
        target.x = x;
        target.z = z;
        target.unit = unit;
        gameUI->setCursorTarget(0, target);
        WexelButtonEvent event;
        event.button = window->getEventButton(1);
        event.x = 400;
        event.y = 300;
        event.type = 2;
        event.buttons = 1;
        window->CursorEvent(&event);
        event.type = 1;
        event.buttons = 0;
        event.prevButtons = 1;
        window->CursorEvent(&event);
    }
    std::string selected() const
    {
        std::string s;
        for (const auto &u : units)
            s += u->isSelected() ? '1' : '0';
        return s;
    }
    game::Unit *unit(int i) const { return units[i].get(); }

    game::ArmorUnitType type;
    game::Weapon weapon, heavyWeapon;
    std::unique_ptr<OrderRecorder> actor;
    std::unique_ptr<game::Unit> units[3];
    ui::CombatWindow *window = nullptr;
};
} // namespace

TEST_F(SquadControls, SelectAllTogglesAndAClickSelectsOneOwnUnit)
{
    ASSERT_NE(window, nullptr);
    press(KEY_A);
    EXPECT_EQ(selected(), "110") << "the raider is not the player's";
    EXPECT_EQ(game->getUnitSelection(0)->getSelectionCount(), 2);
    press(KEY_A);
    EXPECT_EQ(selected(), "000");
    click(unit(1), 0, 0);
    EXPECT_EQ(selected(), "010");
    click(unit(0), 0, 0);
    EXPECT_EQ(selected(), "100");
    // The next unit of the list, then round to the first.
    press(KEY_N);
    EXPECT_EQ(selected(), "010");
    press(KEY_N);
    EXPECT_EQ(selected(), "100");
    // A first-person unit of client 0 is never part of the selection.
    gameUI->setFirstPersonUnit(0, unit(0));
    press(KEY_A);
    EXPECT_EQ(selected(), "010");
}

TEST_F(SquadControls, TwoSelectedUnitsMoveToTheClickedGroundAndStop)
{
    press(KEY_A);
    click(nullptr, 20, 10);
    EXPECT_FALSE(window->getSelectionRectangle()->isDragOn()) << "the click ended the rectangle its press began";
    ASSERT_EQ(actor->moves.size(), 2u);
    EXPECT_EQ(actor->moves[0].first, unit(0));
    EXPECT_EQ(actor->moves[1].first, unit(1));
    for (const auto &[u, to] : actor->moves)
    {
        EXPECT_LT(std::fabs(to.x - 20) + std::fabs(to.z - 10), 8.0f) << "about the clicked point";
        EXPECT_EQ(u->getSpeed(), game::UNIT_SPEED_FAST);
    }
    EXPECT_NE(actor->moves[0].second.x, actor->moves[1].second.x) << "a place each";
    // Nothing selected: a click on the ground orders nobody.
    press(KEY_A);
    actor->moves.clear();
    click(nullptr, 5, 5);
    press(KEY_A);
    EXPECT_TRUE(actor->moves.empty());

    press(KEY_S);
    EXPECT_EQ(actor->stops, (std::vector<game::Unit *>{unit(0), unit(1)}));
}

TEST_F(SquadControls, AttacksOnASeenRaiderAndOnTheGroundAndCeaseFire)
{
    press(KEY_A);
    // Unseen, the raider is not attacked (and, not the player's, not selected).
    click(unit(2), 0, 0);
    EXPECT_FALSE(unit(0)->getTargeting().hasTarget());
    EXPECT_EQ(selected(), "110");
    unit(2)->getVisibility().setSeenByPlayer(0, true);
    unit(2)->getVisibility().endTick();
    click(unit(2), 0, 0);
    EXPECT_EQ(unit(0)->getTargeting().getTargetUnit(), unit(2));
    EXPECT_EQ(unit(1)->getTargeting().getTargetUnit(), unit(2));
    press(KEY_C);
    EXPECT_FALSE(unit(0)->getTargeting().hasTarget());
    EXPECT_FALSE(unit(1)->getTargeting().hasTarget());
    EXPECT_TRUE(actor->stops.empty()) << "cease fire alone does not stop";

    // "force_attack" on the ground (the heavy weapons): the point at the
    // ground's height.
    click(nullptr, 10, -6, {KEY_F});
    ASSERT_TRUE(unit(0)->getTargeting().hasTarget());
    const Vector3 aimed = unit(0)->getTargeting().getTargetPosition();
    EXPECT_FLOAT_EQ(aimed.x, 10);
    EXPECT_FLOAT_EQ(aimed.z, -6);
    EXPECT_NEAR(aimed.y, game->getGameMap()->getScaledHeightAt(10, -6), 1e-4);
    EXPECT_GT(aimed.y, 1.0f);
    EXPECT_TRUE(actor->moves.empty());
    press(KEY_X);
    EXPECT_FALSE(unit(0)->getTargeting().hasTarget());
    EXPECT_EQ(actor->stops.size(), 2u);
}

TEST_F(SquadControls, LeavingTheViewStopsTheCameraMovesAndOpenWindowsTakeTheCursor)
{
    ui::GameCamera *camera = gameUI->getGameCamera();
    ASSERT_NE(camera, nullptr);
    for (int movement = 1; movement <= 4; ++movement)
        camera->setMovement(movement, true);
    WexelButtonEvent event;
    event.button = window->getEventButton(1);
    event.type = 16;
    window->CursorEvent(&event);
    for (int movement = 1; movement <= 4; ++movement)
        EXPECT_FALSE(camera->isMovementSet(movement)) << movement;

    // With the mouse aiming, an open log window takes the cursor from the aim.
    gameUI->setFirstPersonUnit(0, unit(0));
    gameUI->setDeveloperAim(true);
    window->updateCursorStates();
    EXPECT_NE(wx_get_cursor_image_state(0), 1);
    ASSERT_TRUE(gameUI->openLogWindow());
    window->updateCursorStates();
    EXPECT_EQ(wx_get_cursor_image_state(0), 1);
    gameUI->deleteLogWindow();
    gameUI->setDeveloperAim(false);
}

// The cameras are made on the game's map: camera 0 is held inside it, and its
// zoom stops short of the unit (20, in the top-down mode of one player
// "camera_default_zoom" plus its player increment: 12) and at 80 (in the
// top-down mode at twice the nearest, where the units are still seen).
TEST_F(SquadControls, TheCamerasKnowTheMapAndCameraZeroItsZoomRange)
{
    ui::GameCamera *camera = gameUI->getCamera(0);
    ASSERT_NE(camera, nullptr);
    const bool topdown = game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER);
    const float nearest = topdown ? 12.0f : 20.0f, farthest = topdown ? 24.0f : 80.0f;
    EXPECT_FLOAT_EQ(camera->getZoomMin(), nearest);
    EXPECT_FLOAT_EQ(camera->getZoomMax(), farthest);
    // Follow kinds 1 and 4, orbit limits of 4 for cameras 2 and 3, and no
    // camera turns by itself.
    for (int i = 0; i < 4; ++i)
    {
        const ui::GameCamera *each = gameUI->getCamera(i);
        ASSERT_NE(each, nullptr);
        EXPECT_EQ(each->getFollowKind(), i == 0 ? 1 : 4) << i;
        EXPECT_FALSE(each->isAutoRotation()) << i;
        EXPECT_FLOAT_EQ(each->getOrbitLimit(0), i >= 2 ? 4.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(each->getOrbitLimit(1), i >= 2 ? 4.0f : 0.0f) << i;
    }
    camera->setPosition(Vector3(1000, 50, 1000));
    camera->doMovement(16);
    EXPECT_LE(std::fabs(camera->getPosition().x), 32.0f);
    EXPECT_LE(std::fabs(camera->getPosition().z), 32.0f);
    camera->setMovement(ui::GameCamera::CAMERA_MOVE_ZOOM_IN, true);
    for (int i = 0; i < 200; ++i)
        camera->doMovement(100);
    EXPECT_FLOAT_EQ(camera->getZoom(), nearest);
    camera->setMovement(ui::GameCamera::CAMERA_MOVE_ZOOM_IN, false);
    camera->setMovement(ui::GameCamera::CAMERA_MOVE_ZOOM_OUT, true);
    for (int i = 0; i < 200; ++i)
        camera->doMovement(100);
    EXPECT_FLOAT_EQ(camera->getZoom(), farthest);
    camera->setMovement(ui::GameCamera::CAMERA_MOVE_ZOOM_OUT, false);
}

// A weapon change of the steered unit drops a throw being charged; with the
// grenade key still down the next throw waits for the key to be let go.
TEST_F(SquadControls, AWeaponChangeDropsAChargingThrow)
{
    constexpr int KEY_G = 34;
    gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName("grenade"), KEY_G, 0, false);
    weapon.setPartTypeId(9101, false);
    heavyWeapon.setPartTypeId(9102, false);
    gameUI->setFirstPersonUnit(0, unit(0));
    unit(0)->setSelectedWeapon(0);
    unit(0)->setThrowCharge(0.6f);
    unit(0)->setThrowAimed(true);
    keys({KEY_G});
    EXPECT_EQ(unit(0)->getThrowCharge(), 0.6f) << "no change asked";
    unit(0)->setPendingWeapon(9102);
    keys({KEY_G});
    EXPECT_EQ(unit(0)->getThrowCharge(), -1.0f);
    EXPECT_FALSE(unit(0)->isThrowAimed());
    unit(0)->setThrowCharge(0.6f);
    unit(0)->setSelectedWeapon(0);
    unit(0)->setPendingWeapon(9102);
    keys({});
    EXPECT_EQ(unit(0)->getThrowCharge(), 0.0f);
}

// The weapon keys change the steered unit's weapon unless the unit is out
// (unconscious or destroyed) or in a state that blocks weapon changes.
TEST_F(SquadControls, WeaponKeysWaitWhileTheUnitIsBlockedOrOut)
{
    constexpr int KEY_2 = 3, KEY_TAB = 15;
    for (auto [control, key] : {std::pair{"weapon_2", KEY_2}, std::pair{"change_next_weapon", KEY_TAB}})
        gameUI->getController(0)->bindKey(ui::GameController::getControlIdByName(control), key, 0, false);
    weapon.setPartTypeId(9101, true);
    heavyWeapon.setPartTypeId(9102, true);
    game::PlayerWeaponry::setUnitWeaponAtSlot(unit(0), 0, &weapon);
    game::PlayerWeaponry::setUnitWeaponAtSlot(unit(0), 1, &heavyWeapon);
    for (int slot : {0, 1})
        unit(0)->setWeaponOperable(slot, true);
    gameUI->setFirstPersonUnit(0, unit(0));
    struct Case
    {
        const char *name;
        bool blocking, unconscious;
        int changedTo;
    } cases[] = {
        {"free", false, false, 1},
        {"blocking", true, false, 0},
        {"unconscious", false, true, 0},
    };
    for (const Case &c : cases)
        for (int key : {KEY_2, KEY_TAB})
        {
            unit(0)->setSelectedWeapon(0);
            unit(0)->setPendingWeapon(-1);
            unit(0)->setBlockingState(c.blocking);
            unit(0)->setMoveState(c.unconscious ? game::UNIT_MOVE_STATE_UNCONSCIOUS : 0);
            press(key);
            EXPECT_EQ(unit(0)->getSelectedWeapon(), c.changedTo) << c.name << ", key " << key;
            EXPECT_EQ(unit(0)->getPendingWeapon(), -1) << c.name << ": nothing queued either";
        }
    unit(0)->setBlockingState(false);
    unit(0)->setMoveState(0);
    game::PlayerWeaponry::clearAll();
}
