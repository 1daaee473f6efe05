// The players steer their units: cursor targets and the combat window's
// services, first-person turning and pitching, the camera that follows the
// units, aiming, the unit lock and the camera's placement.
#include "ui/GameUI.h"
#include "ui/GameUI_local.h"
#include "ui/PlayerControl.h"

#include "control/CameraObstacle.h"
#include "control/CameraSystem.h"
#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "items/Flashlight.h"
#include "platform/engine/IVrell3D.h"
#include "game/GameScene.h"
#include "terrain/BuildingRoofManager.h"
#include "terrain/GameMap.h"
#include "terrain/ScenePicker.h"
#include "terrain/WaterArea.h"
#include "ui/CombatSelectionRectangle.h"
#include "ui/CombatWindow.h"
#include "ui/StickAimCursor.h"
#include "units/UnitActor.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui
{

namespace
{
// Turns controller input and cursor positions into unit steering, aiming and camera movement. The
// free functions hold the arithmetic and touch no shared state. runCursorTargets stores what lies
// under each player's cursor in cursorTargets, and runPlayerControl later aims the units in
// firstPersonUnits at those points, so it needs the picks made first to aim at the current cursor.
// Slot 0 of firstPersonUnits drives the main camera and the view mode, and the steering in
// runPlayerControl stops while the game is UI-paused.
constexpr int unconsciousMoveState = 7;

bool option(int id)
{
    return game::getOptionBool(id);
}

// Accepts null, so callers can pass an empty firstPersonUnits slot directly. A unit that is active
// but in the unconscious move state does not count as standing.
bool standing(const game::Unit *u)
{
    return u != nullptr && u->isActive() && !u->isDestroyed() && u->getMoveState() != unconsciousMoveState;
}

float wrap360(float a)
{
    return wrapDegrees360(a);
}

bool lookModeHeld(GameController *c)
{
    return c->isDown(controlNamed("camera_look_mode")) || c->isDown(controlNamed("camera_position_offset_mode")) ||
           c->isDown(controlNamed("camera_target_offset_mode"));
}
} // namespace

// [SECTION] Arithmetic

float firstPersonHeading(float facing, float dx)
{
    // Five units of mouse movement turn one degree, and the sum is wrapped: facing 355 with dx 50
    // gives 365, which becomes 5.
    return wrap360(facing + dx / 5.0f);
}

float firstPersonBaseHeading(float facing, float cameraAngle, bool turnsWithCamera)
{
    // The inverse of the 270 - heading that runPlayerControl later writes to the camera. With no
    // mouse movement the two cancel: camera angle 90 gives heading 180, and 270 - 180 gives 90
    // again. If one formula changes, the other must follow, or the view would spin by itself.
    return turnsWithCamera ? 270.0f - cameraAngle : facing;
}

float firstPersonEyeHeightAt(bool bobbing, int tick)
{
    // The height swings between 1.65 and 1.75. The factor is in radians per tick, so one full bob
    // takes about 120 ticks.
    return bobbing ? 1.7f + 0.05f * std::sin(float(tick) * 0.0523583f) : 1.7f;
}

float firstPersonAimPitch(float p, float change)
{
    // Pitch is stored as 0 to 360, with upper values standing for negative angles, so each half
    // needs its own clamp to stay within 85 degrees of level. From 10 with change -20 the sum is
    // -10, wrapped to 350. From 350 with change 20 the sum is 370, inside 275 to 445, and comes
    // back as 10. From 80 with change 10 it stops at 85.
    float r = p + change;
    if (p <= 180.0f)
        return wrap360(std::clamp(r, -85.0f, 85.0f));
    r = std::clamp(r, 275.0f, 445.0f);
    return r > 360.0f ? r - 360.0f : r;
}

float firstPersonViewPitch(float current, float dy)
{
    // Unlike the aim pitch, this value is signed and not wrapped, and its range is lopsided: 50
    // down one way, 10 the other. A dy of 10 moves it by 4.
    return std::clamp(current + dy * 0.4f, -50.0f, 10.0f);
}

Vector3 smoothFirstPersonMotion(const Vector3 &m, const Vector3 &v)
{
    // Both blends settle at ten times a constant v (0.2 / 0.02 and 0.5 / 0.05), so switching
    // between them does not change the end value, just how fast it is reached. From rest with v of
    // length 1 the result grows 0.5, 0.975, 1.426, after which the slower blend takes over. When v
    // is zero, the motion fades by 2 percent a call.
    if (v.getLengthSquared() <= m.getLengthSquared())
        return m * 0.98f + v * 0.2f;
    return m * 0.95f + v * 0.5f;
}

CameraTurn turnCameraByCursor(float angle, int x, int y, const CameraTurnSettings &s, int elapsed)
{
    CameraTurn turn;
    // Horizontal distance is measured from the middle of a 1024-wide screen, while y stays
    // measured from the top.
    const float cx = float(x - 512), cy = float(y);
    float safe = s.safe;
    const float strength = s.strength * 0.001f;
    // Low on the screen the dead zone widens until it reaches the screen's half width at fadeEnd,
    // so the camera stops turning there. With safe 300, fadeStart 500 and fadeEnd 700, a cursor at
    // y 600 gets 300 + 0.5 * 212 = 406. The second test keeps the division away from zero.
    if (cy > s.fadeStart && s.fadeEnd > s.fadeStart)
        safe += (cy - s.fadeStart) / (s.fadeEnd - s.fadeStart) * (512.0f - safe);
    float a = angle;
    if (cx > safe)
    {
        // The turn grows with the distance past the dead zone and with elapsed time: cx 400, safe
        // 300, strength setting 1 and 20 elapsed subtract 100 * 0.001 * 20 = 2 degrees. The result
        // is not wrapped.
        a -= (cx - safe) * strength * float(elapsed);
        if (std::fabs(s.spring) > 0.001f)
        {
            // A positive spring pushes the cursor back toward the middle. With spring 1, cx 400
            // and safe 300 this is -0.04 * 160 - 1 = -7.4, rounded to -7. The extra 1 keeps the
            // push from rounding to nothing. A spring near zero leaves the cursor alone, so the
            // turn goes on while it stays there.
            turn.cursorMove = int(std::lround(-0.04f * s.spring * (cx - 0.8f * safe) - 1.0f));
            turn.moveCursor = true;
        }
    }
    if (cx < -safe)
    {
        a -= (cx + safe) * strength * float(elapsed);
        if (std::fabs(s.spring) > 0.001f)
        {
            // Mirror of the right side: cx -400 with the same settings gives 1 + 6.4, rounded to
            // 7. Both formulas need the same constants for the two sides to feel alike.
            turn.cursorMove = int(std::lround(1.0f - 0.04f * s.spring * (cx + 0.8f * safe)));
            turn.moveCursor = true;
        }
    }
    turn.angle = a;
    return turn;
}

Vector3 cameraScrollGoal(const Vector3 &aimOffset, float cameraDistance, int amountPercent)
{
    // Height is dropped, so the camera shifts across the ground plane alone. The limit 1 / 1.6 and
    // the factor 0.625 are the same ratio and must change together, or the goal would jump at the
    // limit. At camera distance 16 an offset of length 20 is cut to 10, and 50 percent makes it 5.
    Vector3 d(aimOffset.x, 0.0f, aimOffset.z);
    const float length = d.getLength();
    if (length > cameraDistance / 1.6f && length > 0.0f)
        d = d * (cameraDistance * 0.625f / length);
    return d * (float(amountPercent) * 0.01f);
}

float scrollOffsetStep(float current, float goal, int speedPercent)
{
    const float d = std::fabs(current - goal);
    // Within half a unit the offset rests, which stops it from trembling around the goal. Written
    // as a negated comparison, the test also keeps the current value when the goal is NaN.
    if (!(d > 0.5f))
        return current;
    // The step shrinks as the goal nears, giving an eased approach: at 100 percent a gap of 10
    // moves 10 / 20 + 0.02 = 0.52. It is a step per call, not scaled by elapsed time.
    const float step = float(speedPercent) / 100.0f * (d / 20.0f + 0.02f);
    return current < goal ? current + step : current - step;
}

// [SECTION] First-person units

void GameUI::setFirstPersonUnit(int client, game::Unit *unit)
{
    if (client < 0 || client >= playerCount)
    {
        Logger::getInstance()->warning("GameUI::setFirstPersonUnit - Client number out of range.");
        return;
    }
    // 1. The previous unit gives up the player's control and the client's
    //    aim cursor; so does a cursor made while the client had no unit,
    //    which would otherwise never follow the new one.
    if (aimCursors[client] && aimCursors[client]->getUnit() != unit)
        aimCursors[client].reset();
    // Assigning the unit that is already in the slot also passes through this release; step 4 then
    // takes control again. The aim cursor is dropped because it is built for one unit, and
    // runCursorTargets makes a new one when it is needed.
    if (game::Unit *previous = firstPersonUnits[client])
    {
        aimCursors[client].reset();
        previous->setDirectControl(false);
        const game::UnitType *type = previous->getUnitType();
        // Direct control type 2 marks a unit steered by a player. On release the type falls back
        // to 1 or 0, depending on whether the unit's type has directcontrol set; a unit without a
        // type gets 0.
        previous->setDirectControlType(type != nullptr && type->getValues().directcontrol ? 1 : 0);
        previous->getTargeting().setTargetUnit(nullptr);
        previous->getTargeting().clearTarget();
        if (game::UnitActor *actor = game::getUnitActorForUnit(previous))
            actor->leaveDirectControl(*previous);
    }
    // 2.
    if (unit != nullptr && unit->getVisualObject() != nullptr)
        unit->getVisualObject()->setObjectFlag(true);
    // 3. The player looks through (or, top-down, over) the unit it steers
    //    while it has one.
    firstPersonUnits[client] = unit;
    // A null unit clears the slot and its view flag, but the last step still puts camera 0 in
    // direct control mode. Leaving that mode is done by the unit mode toggle in runPlayerControl.
    firstPersonView[client] = unit != nullptr;
    // 4.
    if (unit != nullptr && (game == nullptr || !game->isUIPaused()))
    {
        // Skipped in the UI pause: a unit chosen then is stored in the slot without being put
        // under direct control here.
        unit->setDirectControl(true);
        unit->setDirectControlType(2);
        if (CombatWindow *window = game != nullptr ? getCombatWindow(game->getLocalPlayer()) : nullptr)
            window->deleteAimMarker(true);
        if (!topdownShooter && unit->getVisualObject() != nullptr)
            unit->getVisualObject()->setVisible(false);
    }
    // 5.
    if (cameras[0] != nullptr)
        cameras[0]->setDirectControlMode(true);
}

int GameUI::getFirstPersonClient(const game::Unit *unit) const
{
    // Without this test a null unit would match the first empty slot and return a client number.
    if (unit == nullptr)
        return -1;
    for (int c = 0; c < playerCount; ++c)
        if (firstPersonUnits[c] == unit)
            return c;
    return -1;
}

// [SECTION] Cursor targets

CursorTarget GameUI::pickCursorTarget(int player)
{
    CursorTarget target;
    if (scenePicker == nullptr || player < 0 || player >= playerCount || !option(playerEnabledOptions[player]))
        return target;
    // When aiming upward the pick is made from a fixed point: the middle of the width and 40
    // percent down a 768-high screen. runPlayerControl places the cursor and the aim marker at the
    // same 512, 307, so the three must change together.
    int x = 512, y = 307;
    if (!option(game::OPTION_GAME_MODE_AIM_UPWARD))
    {
        x = getCursorScreenX(player);
        y = getCursorScreenY(player);
        // Without ray tracing the pick is made on the cursor's plane; the
        // picker casts the same ray either way.
        if (option(game::OPTION_GUI_CURSOR_IS_RAYTRACING))
            y = std::clamp(y + game::getOptionInt(game::OPTION_CURSOR_RAYTRACE_OFFSET_Y), 0, 767);
    }
    game::ScenePickResult result;
    scenePicker->pick(x, y, result, 0, false, 0);
    if (!result.hit)
        return target;
    target.valid = true;
    target.x = result.position.x;
    target.z = result.position.z;
    if (result.model != nullptr && game != nullptr && game->getUnitList() != nullptr)
    {
        LinkedListIterator it(game->getUnitList()->getAllUnits());
        while (it.hasNext())
        {
            auto *u = static_cast<game::Unit *>(it.next());
            if (u->getVisualObject() != nullptr && u->getVisualObject()->getVisualObjectModel() == result.model)
            {
                // The target snaps from the struck point to the unit's own position, so aim does
                // not depend on which part of the model the ray met. A model that belongs to no
                // listed unit keeps the struck point.
                target.unit = u;
                target.x = u->getPosition().x;
                target.z = u->getPosition().z;
                break;
            }
        }
    }
    return target;
}

void GameUI::runCursorTargets(int now, int elapsed)
{
    if (scenePicker == nullptr || game == nullptr)
        return;
    // 1.
    for (int p = 0; p < playerCount; ++p)
        if (option(playerEnabledOptions[p]) && lookModeHeld(controllers[p]) && gui != nullptr)
            gui->HoldMice();
    // 2. The pick passes through units unless asked otherwise, and always
    //    through the players' own units: a player aims past the unit it
    //    steers (the Varn's tail end sits under the cursor), never at it.
    std::vector<VisualObject *> passedThrough;
    const bool hitsUnits = option(game::OPTION_GUI_CURSOR_RAYTRACE_HITS_UNITS);
    if (game->getUnitList() != nullptr)
    {
        LinkedListIterator it(game->getUnitList()->getAllUnits());
        while (it.hasNext())
        {
            auto *u = static_cast<game::Unit *>(it.next());
            VisualObject *visual = u->getVisualObject();
            const bool own = std::find(std::begin(firstPersonUnits), std::end(firstPersonUnits), u) !=
                             std::end(firstPersonUnits);
            // Objects whose collision check was already off are left out of the list, because the
            // loop in step 6 switches it on for each listed object. There must be no return
            // between here and that loop, or the units would stay out of later picks.
            if ((!hitsUnits || own) && u->isActive() && visual != nullptr && visual->getCollisionCheck())
            {
                visual->setCollisionCheck(false);
                passedThrough.push_back(visual);
            }
        }
    }
    // 3.
    for (int p = 0; p < playerCount; ++p)
        cursorTargets[p] = pickCursorTarget(p);
    // 4. Screen positions and the screen-edge bounds of the units.
    const bool split = option(game::OPTION_2ND_PLAYER_ENABLED);
    if (firstPersonUnits[0] != nullptr && currentCamera != nullptr && currentCamera->isDirectControlMode() &&
        currentCamera->isTopdownShooterMode() && !game->isPaused() && !messageBoxShown)
    {
        for (int p = 0; p < playerCount; ++p)
        {
            game::Unit *u = firstPersonUnits[p];
            // Without a split game or a unit in this slot, all four bounds are set to true, which
            // overwrites values left from an earlier two-player round.
            if (u == nullptr || !split)
            {
                for (bool &bound : screenBounds[p])
                    bound = true;
                continue;
            }
            float fx = 0, fy = 0;
            const Vector3 &at = u->getPosition();
            IVrell3D_Camera *camera = scene != nullptr ? scene->getCamera() : nullptr;
            // When the projection fails, the position and bounds of the previous call are kept.
            if (camera != nullptr && camera->projectPoint(at.x, at.y, at.z, fx, fy))
            {
                firstPersonScreenX[p] = float(std::lround(fx * 1024.0f));
                firstPersonScreenY[p] = float(std::lround(fy * 768.0f));
                const float x = firstPersonScreenX[p], y = firstPersonScreenY[p];
                // Each bound is true while the unit is inside that edge of the middle area, x 256
                // to 768 and y 128 to 704. A projected fx of 0.2 gives x 205, so the left bound
                // turns false while the right one stays true.
                screenBounds[p][0] = x > 255;
                screenBounds[p][1] = x < 769;
                screenBounds[p][2] = y > 127;
                screenBounds[p][3] = y < 705;
            }
        }
    }
    // 5. The stick aim cursors of players without a GUI cursor.
    if (firstPersonUnits[0] != nullptr && currentCamera != nullptr &&
        (currentCamera->isDirectControlMode() || option(game::OPTION__RESERVED_GAME_SIDEWAYS)) &&
        currentCamera->isTopdownShooterMode() && !game->isPaused() && !messageBoxShown)
    {
        for (int p = 0; p < playerCount; ++p)
        {
            if (!option(playerEnabledOptions[p]))
                continue;
            if (option(playerHasCursorOptions[p]))
            {
                // Dropping the cursor here lets the option change during play: a player who gains
                // a GUI cursor loses the stick cursor, and one who loses it gets a new one on the
                // next call.
                aimCursors[p].reset();
                continue;
            }
            // The cursor takes the slot's unit at this moment, which may be null.
            // setFirstPersonUnit therefore discards a cursor whose unit differs from the new one.
            if (!aimCursors[p])
                aimCursors[p] = std::make_unique<StickAimCursor>(firstPersonUnits[p], gui, game, controllers[p], p);
            aimCursors[p]->update(elapsed);
        }
    }
    // 6.
    for (VisualObject *visual : passedThrough)
        visual->setCollisionCheck(true);
    // 7. The local combat window's services.
    CombatWindow *window = getCombatWindow(game->getLocalPlayer());
    // Returning here leaves the update requests set, so they are carried out once the local player
    // has a combat window.
    if (window == nullptr)
        return;
    if (CombatSelectionRectangle *rectangle = window->getSelectionRectangle())
        rectangle->setEnd(getCursorScreenX(0), getCursorScreenY(0));
    window->updateMessageEffects(elapsed);
    window->updateCursorStates();
    window->doCombatControls(elapsed);
    window->updateGamePointerPositions();
    window->updateHighlights();
    // The subwindows refresh at a lower rate than the rest: only when more than 50 units of now
    // have passed since the last time.
    if (now - lastSubwindowRefresh > 50)
    {
        lastSubwindowRefresh = now;
        window->updateSubWindows();
    }
    Vector3 centre = currentCamera != nullptr ? currentCamera->getPosition() : Vector3();
    if (firstPersonUnits[0] != nullptr)
        centre = firstPersonUnits[0]->getPosition();
    window->updateRadar(centre.x, centre.z);
    if (currentCamera != nullptr)
        window->setRadarAngle(currentCamera->getAngle());
    window->updateOffscreenPointers();
    if (updateCombatWindowRequested)
    {
        // The request is cleared before the work, so one raised during the update is kept for the
        // next call.
        updateCombatWindowRequested = false;
        window->updateUnitPointers();
    }
    if (updateSelectionRequested)
    {
        updateSelectionRequested = false;
        window->updateSelectionCount();
        window->updateUnitPointers();
    }
    updateHealthRequested = false;
}

// [SECTION] Building roofs

void GameUI::forceBuildingRoofHide()
{
    // Roof hiding is switched off before the roofs are forced, here and in forceBuildingRoofShow.
    // It stays off until endForcedBuildingRoof turns it on, so each forced state needs that call
    // to end it.
    roofs->setRoofHiding(false);
    roofs->hideAllRoofs();
}

void GameUI::forceBuildingRoofShow()
{
    roofs->setRoofHiding(false);
    roofs->showAllRoofs();
}

void GameUI::endForcedBuildingRoof()
{
    roofs->setRoofHiding(true);
}

void GameUI::resetBuildingRoofs()
{
    roofs->showAllRoofs();
    roofs->reset();
}

void GameUI::runRoofRound()
{
    // Occupancy is rebuilt from nothing on each round, so roofs stop counting as occupied once the
    // local player's last unit has left. One unit indoors marks them all, which is why the search
    // stops at the first. The update at the end runs even without a map or units.
    roofs->clearOccupied();
    game::GameScene *gameScene = game != nullptr ? game->getGameScene() : nullptr;
    if (gameScene != nullptr && gameMap != nullptr && game->getUnitList() != nullptr)
    {
        LinkedListIterator it(game->getUnitList()->getOwnedUnits(game->getLocalPlayer()));
        while (it.hasNext())
        {
            const Vector3 &at = static_cast<game::Unit *>(it.next())->getPosition();
            const int col = gameMap->scaledToObstacleX(at.x), row = gameMap->scaledToObstacleY(at.z);
            if (gameMap->isInsideObstacleMap(col, row) && gameScene->isInsideBuilding(col, row) != nullptr)
            {
                roofs->markAllOccupied();
                break;
            }
        }
    }
    roofs->update(false);
}

// [SECTION] First-person control and the camera

void GameUI::updateCameraObstacleMode(const game::Unit *unit)
{
    const game::GameMap *map = game->getGameMap();
    const Vector3 &at = unit->getPosition();
    // Near or beyond the map's border the obstacle mode stays as it was. The caller must have
    // checked game and unit for null.
    if (map == nullptr || !map->isInsideInnerBounds(at.x, at.z))
        return;
    // Indoors when the cell and its four neighbours are all inside.
    const int col = map->scaledToObstacleX(at.x), row = map->scaledToObstacleY(at.z);
    // One open neighbour is enough to count as outdoors. A unit in cell (10, 20) with no building
    // floor at (11, 20), as in a doorway, gets mode 2.
    const bool indoors = map->isAreaAnySet(col, row, game::AREA_BUILDING_FLOOR) &&
                         map->isAreaAnySet(col - 1, row, game::AREA_BUILDING_FLOOR) &&
                         map->isAreaAnySet(col + 1, row, game::AREA_BUILDING_FLOOR) &&
                         map->isAreaAnySet(col, row - 1, game::AREA_BUILDING_FLOOR) &&
                         map->isAreaAnySet(col, row + 1, game::AREA_BUILDING_FLOOR);
    setCameraObstacleMode(indoors ? 1 : 2);
    setCameraObstacleCamera(currentCamera);
}

void GameUI::runPlayerControl(int now, int elapsed)
{
    (void)now;
    if (game == nullptr || currentCamera == nullptr)
        return;
    const int local = game->getLocalPlayer();
    CombatWindow *window = getCombatWindow(local);
    const bool tactical = game->isUIPaused();
    const bool topdownOption = option(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER);
    const bool aimUpward = option(game::OPTION_GAME_MODE_AIM_UPWARD);
    // developerAim lets the upward aim work with the combat window hidden or absent.
    const bool hudVisible = (window != nullptr && window->isVisible()) || developerAim;

    // Unit mode toggle.
    bool unitModeToggle = false;
    for (GameController *c : controllers)
        unitModeToggle |= c->wasPressed(controlNamed("unit_mode_toggle"));
    if (unitModeToggle)
    {
        if (firstPersonUnits[0] == nullptr)
        {
            LinkedList *owned = game->getUnitList() != nullptr ? game->getUnitList()->getOwnedUnits(local) : nullptr;
            LinkedListIterator it(owned);
            while (owned != nullptr && it.hasNext())
            {
                auto *u = static_cast<game::Unit *>(it.next());
                if (u->isActive() && !u->isDestroyed() && u->isSelected())
                {
                    setFirstPersonUnit(local, u);
                    break;
                }
            }
        }
        else
        {
            game::Unit *u = firstPersonUnits[0];
            if (!tactical)
            {
                leaveDirectControl(u, false);
                if (u->getVisualObject() != nullptr)
                    u->getVisualObject()->setVisible(true);
            }
            if (cameras[0] != nullptr)
                cameras[0]->setDirectControlMode(false);
            // u was read before the slot is emptied and is still needed here. Clearing the slot
            // below makes the steering part of this same call find no unit.
            u->getTargeting().setTargetUnit(nullptr);
            u->getTargeting().clearTarget();
            firstPersonUnits[0] = nullptr;
            firstPersonView[0] = false;
        }
    }

    // Read after the toggle, so a unit taken or released above counts at once.
    game::Unit *u = firstPersonUnits[0];
    if (u != nullptr && !tactical && currentCamera->isDirectControlMode())
    {
        // 1.
        currentCamera->clearInput();
        // 2.
        bool viewToggle = false;
        for (GameController *c : controllers)
            viewToggle |= c->wasPressed(controlNamed("camera_first_person_toggle"));
        if (viewToggle)
        {
            topdownShooter = !topdownShooter;
            currentCamera->setTopdownShooterMode(topdownShooter);
            if (window != nullptr)
                window->deleteAimMarker(true);
            // The eye stands inside the unit's own model, which would fill
            // the view: hidden there, as when steering starts in that view.
            if (u->getVisualObject() != nullptr)
                u->getVisualObject()->setVisible(topdownShooter);
        }
        // 3. The mouse's movement of the frame.
        int dx = 0, dy = 0;
        // Where no branch calls this, as in a paused upward aim, dx and dy stay 0 and the mouse
        // adds nothing to heading or pitch.
        const auto readMovement = [&] { controllers[0]->getMovement(&dx, &dy, -2); };
        if (!topdownOption)
            readMovement();
        else if (!aimUpward)
        {
            if (!topdownShooter)
                readMovement();
            else
            {
                if (window != nullptr)
                    window->moveAimMarker(getCursorScreenX(0), getCursorScreenY(0), u->getSpread());
                readMovement();
                for (int p = 0; p < playerCount; ++p)
                {
                    if (!option(playerEnabledOptions[p]))
                        continue;
                    if (lookModeHeld(controllers[p]))
                    {
                        for (int cursor = 0; cursor < playerCount && gui != nullptr; ++cursor)
                            gui->SetCursorImageState(cursor, 0);
                        if (window != nullptr)
                            window->deleteAimMarker(false);
                    }
                    else if (window != nullptr)
                        window->deleteAimMarker(true);
                }
            }
        }
        else if (hudVisible && !game->isPaused())
        {
            readMovement();
            // With a screen or message box open the cursor is left free for the player to use;
            // otherwise it is held at the fixed aiming point.
            if (!isAnyScreenOpen() && !messageBoxShown && gui != nullptr)
            {
                gui->SetCursorScreenX(0, 512);
                gui->SetCursorScreenY(0, 307);
            }
            if (window != nullptr)
                window->moveAimMarker(512, 307, u->getSpread());
        }
        // 4-7. Heading, pitch, view pitch and motion; a type that turns with
        //      the camera heads where the camera looks.
        const Vector3 rotation = u->getRotation();
        const game::UnitType *unitType = u->getUnitType();
        const bool turnsWithCamera = unitType != nullptr && unitType->getValues().turnwithcamera;
        const float heading = firstPersonHeading(
            firstPersonBaseHeading(rotation.y, currentCamera->getAngle(), aimUpward && turnsWithCamera), float(dx));
        const float pitch = firstPersonAimPitch(u->getAimPitch(), float(dy) / 5.0f);
        // The old pitch must be saved before the next line replaces it.
        previousFirstPersonPitch = firstPersonPitch;
        firstPersonPitch = firstPersonViewPitch(firstPersonPitch, float(dy));
        firstPersonMotion = smoothFirstPersonMotion(firstPersonMotion, u->getVelocity());
        // 8.
        if (aimUpward && standing(u) && !u->isAniPlaying() && !turnsWithCamera)
            u->setRotation(rotation.x, heading, rotation.z);
        // 9. Turning by the cursor at the screen's sides.
        if (!isAnyScreenOpen() && !aimUpward && !option(game::OPTION_2ND_PLAYER_ENABLED))
        {
            // The cursor turns the camera for a single player alone: with two players one cursor
            // would swing the view for both.
            CameraTurnSettings settings;
            settings.safe = game::getOptionFloat(game::OPTION_CAMERA_ROTATION_SAFE);
            settings.strength = game::getOptionFloat(game::OPTION_CAMERA_ROTATION_STRENGTH);
            settings.spring = game::getOptionFloat(game::OPTION_CAMERA_ROTATION_SPRING);
            settings.fadeStart = game::getOptionFloat(game::OPTION_CAMERA_ROTATION_FADE_START);
            settings.fadeEnd = game::getOptionFloat(game::OPTION_CAMERA_ROTATION_FADE_END);
            const CameraTurn turn = turnCameraByCursor(currentCamera->getAngle(), getCursorScreenX(0),
                                                       getCursorScreenY(0), settings, elapsed);
            if (turn.moveCursor && gui != nullptr)
                gui->SetCursorMoveX(0, turn.cursorMove);
            currentCamera->setAngle(turn.angle);
        }
        // 10.
        if (aimUpward && hudVisible && !u->isDestroyed() && u->getMoveState() != unconsciousMoveState &&
            !game->isPaused())
            currentCamera->setAngle(270.0f - heading);
        // 11.
        u->setAimPitch(pitch);
        // 12. The eye height, bobbing while a type that bobs walks in the
        //     first-person view.
        const Vector3 velocity = u->getVelocity();
        // The bob needs horizontal movement, so a unit that only falls or rises does not bob. In
        // the top-down view the height stays at 1.7.
        firstPersonEyeHeight =
            firstPersonEyeHeightAt(unitType != nullptr && unitType->getValues().eyeheightbob &&
                                       (velocity.x != 0 || velocity.z != 0) && !topdownShooter,
                                   game->getTickCount());
        // 13. The camera follows the players' units toward their aim; in the
        //     first-person view it stands at the local player's eye.
        if (currentCamera->isDirectControlMode() && topdownOption)
        {
            bool handled = false;
            const float distance = currentCamera->getZoom();
            const float cameraHeading = 360.0f - currentCamera->getAngle();
            // In the top-down view each player's unit feeds the camera; the first-person view
            // follows slot 0 alone.
            for (int p = 0; p < (topdownShooter ? playerCount : 1); ++p)
            {
                game::Unit *pu = firstPersonUnits[p];
                if (!standing(pu))
                    continue;
                // The candidates are cleared once, at the first standing unit. Clearing before the
                // loop would lose the last focus when nobody stands, and clearing for each unit
                // would drop the players handled before it.
                if (!handled)
                    currentCamera->clearFollowCandidates();
                handled = true;
                Vector3 at = pu->getPosition();
                // The model's position is preferred to the unit's, unless its x lies below -99999;
                // the unit's position is then used instead.
                if (pu->getVisualObject() != nullptr && pu->getVisualObject()->getPosition().x >= -99999.0f)
                    at = pu->getVisualObject()->getPosition();
                if (!topdownShooter)
                {
                    currentCamera->setPlayerFocus(at, at, firstPersonEyeHeight, cameraHeading);
                    continue;
                }
                const Vector3 aimOffset = pu->getTargeting().getAimPosition() - pu->getPosition();
                // With scrolling off the goal is the default vector, so an offset left from before
                // eases away through scrollOffsetStep instead of jumping.
                const Vector3 goal =
                    (!cameraScrollEnabled || aimUpward)
                        ? Vector3()
                        : cameraScrollGoal(aimOffset, distance, game::getOptionInt(game::OPTION_CAMERA_SCROLLY_AMOUNT));
                const int speed = game::getOptionInt(game::OPTION_CAMERA_SCROLLY_SPEED);
                // The camera keeps each player's offset between calls, which is what makes the
                // small steps add up.
                Vector3 offset = currentCamera->getPlayerVector(p);
                offset.x = scrollOffsetStep(offset.x, goal.x, speed);
                offset.z = scrollOffsetStep(offset.z, goal.z, speed);
                currentCamera->setPlayerVector(p, offset);
                Vector3 focus = at + offset;
                if (aimUpward)
                {
                    // Moves the focus 3 units against the heading: heading 0 takes 3 from z,
                    // heading 90 takes 3 from x.
                    const float h = pu->getRotation().y * 3.1415f / 180.0f;
                    focus.x -= 3.0f * std::sin(h);
                    focus.z -= 3.0f * std::cos(h);
                }
                currentCamera->setPlayerFocus(at, focus, firstPersonEyeHeight, cameraHeading);
            }
            // No eye to stand at: a first-person view stays where it was.
            if (!handled && topdownShooter && game->isCooperative())
            {
                const Vector3 own = currentCamera->getPosition();
                currentCamera->clearFollowCandidates();
                currentCamera->setPlayerFocus(own, own, firstPersonEyeHeight, cameraHeading);
            }
        }
        // 14. Inside a building the camera is kept out of its walls.
        if (game != nullptr && !game->isCinematicScriptRunning() && currentCamera == cameras[0] && aimUpward)
            updateCameraObstacleMode(u);
        // 15. The mice stay put for the next read.
        if (!messageBoxShown && gui != nullptr &&
            !(topdownOption && ((aimUpward && isAnyScreenOpen()) || (!aimUpward && topdownShooter))))
            gui->HoldMice();
    }

    // Aiming.
    if (u != nullptr && !tactical &&
        (currentCamera->isDirectControlMode() || option(game::OPTION__RESERVED_GAME_SIDEWAYS)))
    {
        // The units aim at what runCursorTargets stored. A player without a valid target keeps the
        // previous aim position.
        for (int p = 0; p < playerCount; ++p)
        {
            game::Unit *pu = firstPersonUnits[p];
            const CursorTarget &target = cursorTargets[p];
            if (pu == nullptr || !target.valid)
                continue;
            Vector3 aim;
            if (target.unit != nullptr)
                aim = target.unit->getPosition();
            else
            {
                const game::GameMap *map = game->getGameMap();
                aim = Vector3(target.x, map != nullptr ? map->getScaledHeightAt(target.x, target.z) : 0.0f,
                              target.z);
                // Aims over deep water go to its surface.
                if (const game::WaterAreaManager *water = game->getWaterAreaManager())
                {
                    // The aim is raised to half a unit below the full depth: depth 2 adds 1.5.
                    // Shallower water than 0.5 changes nothing.
                    const float depth = water->getWaterDepthAt(aim);
                    if (depth > 0.5f)
                        aim.y += depth - 0.5f;
                }
                const float y = pu->getPosition().y;
                // Comes after the water step so that it limits that rise too. For a unit at height
                // 10, an aim at 15 is cut to 12. Aims at another unit skip this and use its full
                // height.
                aim.y = std::clamp(aim.y, y - 2.0f, y + 2.0f);
            }
            pu->getTargeting().setAimPosition(aim);
            game::Flashlight *flashlight = pu->getFlashlight();
            // The factor turns degrees into radians, so a yaw of 90 becomes about 1.571.
            if (flashlight != nullptr && hudVisible && standing(pu) && !game->isPaused() && !pu->isAniPlaying())
                flashlight->setRotation(
                    calculateYawBetweenPositions(pu->getPosition(), Vector3(target.x, aim.y, target.z)) *
                    0.017453292f);
        }
    }

    // Unit lock.
    bool lockToggle = false;
    for (GameController *c : controllers)
        lockToggle |= c->wasPressed(controlNamed("camera_unit_lock_toggle"));
    if (lockToggle)
    {
        // Switching the lock on does not start following; that waits until the code below finds a
        // unit. Switching it off must end the following as well, or the camera would stay tied to
        // the last target.
        if (!currentCamera->isUnitLock())
            currentCamera->setUnitLock(true);
        else
        {
            currentCamera->setUnitLock(false);
            currentCamera->setUnitFollow(false);
        }
    }
    if (currentCamera->isUnitLock() && game->getUnitList() != nullptr)
    {
        Vector3 sum;
        int count = 0;
        // The first pass counts selected units, and the second, run only if the first found none,
        // counts all active ones the player owns. Two units at x 10 and 30 give a lock target of x
        // 20.
        for (int pass = 0; pass < 2 && count == 0; ++pass)
        {
            LinkedList *owned = game->getUnitList()->getOwnedUnits(local);
            LinkedListIterator it(owned);
            while (owned != nullptr && it.hasNext())
            {
                auto *lu = static_cast<game::Unit *>(it.next());
                if (lu->isActive() && !lu->isDestroyed() && (pass == 1 || lu->isSelected()))
                {
                    sum += lu->getPosition();
                    ++count;
                }
            }
        }
        // Guards the division. With no unit left the former lock target stays.
        if (count > 0)
        {
            currentCamera->setLockTarget(sum.x / float(count), sum.z / float(count));
            currentCamera->setUnitFollow(true);
        }
    }

    // Camera placement: the camera system for camera 0, else the camera's
    // own view (or the map view) goes to the scene.
    if (option(game::OPTION_CAMERA_SYSTEM_ENABLED) && currentCamera == cameras[0] && cameraSystem)
    {
        // The angle, beta angle and zoom are read back after this call, so the stored values match
        // the placement taken from the camera system rather than the previous one.
        currentCamera->setFromPositionAndTarget(cameraSystem->getPosition(), cameraSystem->getTarget(),
                                                cameraSystem->getUp(), cameraSystem->getFOV());
        cameraSystemUsed = true;
        cameraSystemAngle = currentCamera->getAngle();
        cameraSystemBetaAngle = currentCamera->getBetaAngle();
        cameraSystemZoom = currentCamera->getZoom();
    }
    else
        currentCamera->applyToScene();
}

} // namespace ui
