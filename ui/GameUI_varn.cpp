// Player 0 steers the grabbing arm: grab and throw keys, the stick or mouse
// deflection turned into ground-plane steering relative to the view, spin
// and twist, the two aim modes, the cursor over the arm and its model.
#include "ui/GameUI.h"
#include "ui/GameUI_local.h"
#include "ui/VarnGrabControl.h"
#include "ui/VarnControlAdapter.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Quaternion.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/input/InputDevices.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui
{

namespace
{
// Full deflection: the arm's steering never quite reaches unit length.
constexpr float deflectionScale = 0.79283214f;
// The hostile units automatic aiming looks for.
constexpr int autoAimUnitTypeId = 0x1B281333;
// The wheel has to pass this count in either direction before it does anything: -3 changes
// nothing, -4 selects mode 2.
constexpr int wheelSteps = 3;

} // namespace

// [SECTION] Arithmetic

void varnStickDeflection(int axisX, int axisY, float deltaPower, float &dx, float &dz)
{
    // Each axis has its own dead zone, so a stick at (3, 8) counts as (0, 8) and small drift does
    // not bend a straight push.
    const float x = std::abs(axisX) < 4 ? 0.0f : float(axisX);
    const float y = std::abs(axisY) < 4 ? 0.0f : float(axisY);
    dx = dz = 0;
    const float length = std::sqrt(x * x + y * y);
    const float r = std::min(length, 10.0f);
    // The length is capped at 10 and bent by the power: with deltaPower 2 a push of 5 gives 0.25
    // instead of 0.5, which leaves finer control near the centre.
    const float k = std::pow(r / 10.0f, deltaPower);
    // The length is tested as well as k, because a deltaPower of 0 makes k equal 1 even for a
    // centred stick, and the division below would then be by zero.
    if (k > 0.001f && length > 0)
    {
        dx = k * x / length * deflectionScale;
        dz = k * y / length * deflectionScale;
    }
}

void varnMouseDeflection(int moveX, int moveY, int limit, float &dx, float &dz)
{
    dx = dz = 0;
    const float x = float(moveX), y = float(moveY);
    const float r = std::sqrt(x * x + y * y);
    if (r <= 0 || limit <= 0)
        return;
    // A move longer than the limit counts as full. With a limit of 20, a move of (30, 40) has
    // length 50, so k is 1 and the result is (0.6, 0.8) times the scale, about (0.48, 0.63).
    const float k = std::min(r, float(limit)) / float(limit);
    dx = k * x / r * deflectionScale;
    dz = k * y / r * deflectionScale;
}

Vector3 varnSteering(const Vector3 &viewForward, float dx, float dz)
{
    // Screen y grows downwards: the arm goes where the pointer went.
    const Vector3 right = Vector3(0, 1, 0).getCrossWith(viewForward);
    // The view direction should be level and of unit length, or the steering gains height or
    // changes size. With the view along (0, 0, 1), dx 0.5 and dz -0.5 give (0.5, 0, 0.5): right
    // and forward.
    return viewForward * -dz + right * dx;
}

float varnFrameAverage(float average, int frameMs)
{
    // A quarter of the new frame goes into the average: 16 followed by a frame of 40 gives 12 + 10
    // = 22. The clamp keeps one long stall from throwing the spin and twist steps far off.
    return std::clamp(average * 0.75f + float(frameMs) * 0.25f, 1.0f, 100.0f);
}

float varnSpinStep(float spin, float dx, float average)
{
    // With no sideways push the spin dies away at a rate tied to time: an average of 16 multiplies
    // it by 0.8, and 32 by 0.64, the same as two steps of 16.
    if (std::fabs(dx) <= 0.01f)
        return spin * std::pow(0.8f, average * 0.0625f);
    // At an average of 16 a push of 0.5 changes the spin by 0.0016, so from rest it takes about 47
    // frames to reach the limit of 0.075.
    return std::clamp(spin - average * dx * 0.0002f, -0.075f, 0.075f);
}

float varnTwistStep(float twist, float dz, float average, bool invertLook)
{
    // Only a small twist settles back towards zero. From 0.05 upwards it holds until the player
    // turns it back.
    if (std::fabs(dz) <= 0.01f)
        return std::fabs(twist) < 0.05f ? twist * std::pow(0.99f, average * 0.0625f) : twist;
    return twist - average * (invertLook ? -dz : dz) * 0.001f;
}

int varnArmModeForWheel(int wheel)
{
    return -wheel > wheelSteps ? 2 : 0;
}

float varnAutoAimScore(const Vector3 &toArm, const Vector3 &forward, const Vector3 &offset)
{
    // A candidate at the unit's own position has no direction. It scores 0, which
    // chooseVarnAutoAimTarget does not accept.
    const float distance = offset.getLength();
    if (distance <= 0)
        return 0;
    Vector3 t = offset * (1.0f / distance);
    const float s = toArm.getDotWith(t);
    // Targets on the far side from the arm still count, at three quarters: a dot product of -0.8
    // scores 0.6.
    float score = s > 0 ? s : (s < 0 ? 0.75f * std::fabs(s) : 0.0f);
    // The height is dropped only after the arm's part was scored, so the view bonus compares
    // ground directions alone.
    t.y = 0;
    t.normalize();
    const float f = forward.getDotWith(t);
    // The bonus grows from 0 at a dot product of 0.75 to 0.5 for a target straight ahead.
    if (f > 0.75f)
        score += (f - 0.75f) * 2.0f;
    // The falloff starts at a factor of 1 at 20 units, so there is no jump there; at 40 units the
    // score is down to a quarter.
    if (distance > 20.0f)
        score *= 400.0f / (distance * distance);
    return score;
}

int chooseVarnAutoAimTarget(const Vector3 &toArm, const Vector3 &forward, const std::vector<Vector3> &offsets,
                            const std::function<bool(int)> &visible)
{
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < int(offsets.size()); ++i)
    {
        // An empty visible function accepts each candidate.
        if (visible && !visible(i))
            continue;
        const float score = varnAutoAimScore(toArm, forward, offsets[size_t(i)]);
        // Strictly greater: on a tie the earlier candidate stays, and a score of 0 is not chosen,
        // so the result can be -1 even with candidates in the list.
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

int varnHelperCursorState(const IVarnControl &arm)
{
    if (!arm.drawsHelperCursor())
        return 0;
    return arm.isOnGrabbable() ? 31 : 2;
}

// Turns the attack key into grab, hold and throw orders. The latch belongs to the caller and has
// to survive between frames, as it marks a press that has already been spent on a throw.
VarnGrabKeys varnGrabKeys(bool &latch, bool attackPressed, bool attackHeld, bool hasObject)
{
    VarnGrabKeys keys;
    if (latch)
    {
        // Until the key is let go no order is given. Otherwise the press that threw the object
        // would start a new grab on the next frame, when the hand is empty.
        if (attackHeld)
            return keys;
        latch = false;
    }
    if (attackPressed && hasObject)
    {
        keys.throwObject = true;
        latch = true;
    }
    keys.setHeld = true;
    keys.held = attackHeld;
    // Follows the held key, not the fresh press, so holding attack keeps asking for a grab until
    // something is caught. In the frame of a throw hasObject is still true here, so no grab
    // starts.
    keys.startGrab = attackHeld && !hasObject;
    return keys;
}

// [SECTION] The frame

void GameUI::runVarnGrabControl(int now)
{
    game::Unit *u = firstPersonUnits[0];
    // A control set on the interface goes first; the game's own controller is wrapped only when
    // there is none.
    IVarnControl *arm = varnControl;
    if (arm == nullptr && game != nullptr && game->getVarnController() != nullptr)
    {
        // The adapter refers to one particular controller, so it is compared by address and
        // rebuilt when the game has another one.
        if (gameVarnControl == nullptr || &gameVarnControl->getController() != game->getVarnController())
            gameVarnControl =
                std::make_unique<VarnControllerControl>(*game->getVarnController(), game->getGamePhysics());
        arm = gameVarnControl.get();
    }
    if (game == nullptr || !game->isInCombat() || arm == nullptr || u == nullptr)
        return;
    GameController *c = controllers[0];
    // 1-2.
    arm->setOwnerPhysicsObject(u->getPhysicsObject());
    VisualObject *visual = u->getVisualObject();
    if (visual == nullptr)
        return;
    // 3.
    const bool mouse = game::getOptionBool(game::OPTION_VARN_MOUSE) || menuCollections[0] != nullptr;
    // 4. Grab and throw.
    const bool attackHeld = c->isDown(controlNamed("attack"));
    const VarnGrabKeys keys = varnGrabKeys(varnGrabLatch, c->wasPressed(controlNamed("attack")), attackHeld,
                                           arm->hasObject());
    if (keys.throwObject)
        arm->throwObject();
    if (keys.startGrab)
        arm->startGrab();
    // The hold state is passed on only when varnGrabKeys asks for it, so it stays untouched while
    // the latch waits for the release.
    if (keys.setHeld)
        arm->setGrabHeld(keys.held);
    // 5.
    const bool sprint = c->isDown(controlNamed("sprint"));
    arm->setSprintHeld(sprint);
    // Sprinting drops what the arm carries. hasObject is asked again here, as the attack key may
    // have thrown the object just above.
    if (sprint && arm->hasObject())
        arm->throwObject();
    // 6. Deflection.
    float dx = 0, dz = 0;
    if (mouse)
    {
        int mx = 0, my = 0;
        input_get_mouse_state(nullptr, nullptr, &mx, &my, 0);
        varnMouseDeflection(mx, my, arm->getMouseDeltaLimit(), dx, dz);
    }
    else
    {
        int ax = 0, ay = 0;
        input_get_joystick_axes(0, &ax, &ay, nullptr, nullptr, nullptr, nullptr);
        varnStickDeflection(ax, ay, arm->getDeltaPower(), dx, dz);
    }
    // 7. The deflection relative to the view.
    Vector3 forward;
    if (currentCamera != nullptr)
    {
        // Only the ground part of the view counts, so a steep camera does not push the arm up or
        // down.
        forward = currentCamera->getTarget() - currentCamera->getPosition();
        forward.y = 0;
        if (forward.getLengthSquared() > 0.001f)
            forward.normalize();
        else
            // Looking straight down (or nearly) the view's own line has no
            // ground part; its heading still says where up the screen is,
            // or the arm would take no steering at all.
            forward = currentCamera->getGroundForward();
    }
    const Vector3 steering = varnSteering(forward, dx, dz);
    if (c->isDown(controlNamed("attack_secondary")))
        arm->requestBoost(1);
    // 8. The direction from the unit to the arm.
    const Vector3 &at = u->getPosition();
    Vector3 direction = arm->getPredictedPosition() - at;
    direction.y = 0;
    // With the arm almost straight above or below the unit the direction is left unnormalised, as
    // there is no heading to scale up.
    if (direction.getLengthSquared() > 0.001f)
        direction.normalize();
    // 9.
    if (!varnStampSeen)
    {
        varnStampSeen = true;
        varnLastStamp = now;
        // The first pass has no earlier stamp to measure from, so it starts the average with the
        // interface's own last frame step.
        varnFrameTime = std::clamp(float(now - previousNow), 1.0f, 100.0f);
    }
    else
    {
        varnFrameTime = varnFrameAverage(varnFrameTime, now - varnLastStamp);
        varnLastStamp = now;
    }
    // 10. Spin and twist.
    if (dx != 0 || dz != 0)
    {
        // This block runs only while there is some deflection. The settling branches of the two
        // steps therefore act when one of dx and dz is near zero and the other is not; with both
        // at zero spin and twist stay as they are.
        varnSpin = varnSpinStep(varnSpin, dx, varnFrameTime);
        Quaternion turn;
        turn.makeFromAxisRotation(Vector3(0, 1, 0), varnSpin);
        turn.rotateVector(direction);
        direction.normalize();
        arm->setTwist(
            varnTwistStep(arm->getTwist(), dz, varnFrameTime, game::getOptionBool(game::OPTION_CAMERA_INVERT_LOOK)));
    }
    // 11. Aim.
    const Vector3 target = at + direction;
    arm->setAimTarget(target);
    // The origin lies 3 units back from the target, which is 1 unit out from the unit, so the aim
    // line starts 2 units behind the unit and passes through it towards the arm.
    arm->setAimOrigin(target - direction * 3.0f);
    const unsigned int buttons = input_get_mouse_buttons();
    arm->updateAim(steering, at.y, buttons);
    // While a screen is open (the loading window, a menu, the map) or the
    // game is paused the cursor is the player's: left to the arm, it would
    // never reach a button. A player without a mouse aims with the stick
    // aim cursor round the unit: moved to the arm, that player's shots
    // would go wherever the arm swings, and the cursor would lose its image.
    const bool cursorFree = !isAnyScreenOpen() && !game->isPaused() && aimCursors[0] == nullptr;
    if (buttons == 0 && gui != nullptr && cursorFree)
        gui->SetCursorImageState(0, varnHelperCursorState(*arm));
    // 12. The cursor follows the arm.
    const Vector3 predicted = arm->getPredictedPosition();
    IVrell3D_Camera *camera = scene != nullptr ? scene->getCamera() : nullptr;
    float fx = 0, fy = 0;
    if (cursorFree && camera != nullptr && gui != nullptr &&
        camera->projectPoint(predicted.x, predicted.y, predicted.z, fx, fy))
    {
        // The cursor takes a movement, not a position, so its present place is subtracted. With fx
        // 0.5 the arm is at 512 on the 1024-wide screen; a cursor at 500 is moved by 12.
        gui->SetCursorMoveX(0, int(std::lround(fx * 1024.0f)) - getCursorScreenX(0));
        gui->SetCursorMoveY(0, int(std::lround(fy * 768.0f)) - getCursorScreenY(0));
    }
    // 13. Aim modes by the wheel.
    const int wheel = input_get_mouse_wheel();
    const int mode = varnArmModeForWheel(wheel);
    // The arm is placed only while it is not yet active and holds an object. The mode itself is
    // set further down, after this test.
    if (mode == 2 && !arm->isActive() && arm->hasObject())
    {
        const Vector3 armAt = arm->getPosition();
        Vector3 toArm = armAt - at;
        // The distance is taken before toArm is normalised, since both aim modes put the arm back
        // at this reach from the unit, at its old height, in a new direction.
        const float reach = toArm.getLength();
        const int aimMode = game::getOptionInt(game::OPTION_VARN_AIM_MODE);
        if (aimMode == 2 && currentCamera != nullptr)
        {
            Vector3 d = currentCamera->getTarget() - currentCamera->getPosition();
            d.y = 0;
            if (d.getLengthSquared() > 0.001f)
            {
                d.normalize();
                Vector3 place = at + d * reach;
                place.y = armAt.y;
                arm->setToPosition(place);
            }
        }
        else if (aimMode == 1 && game->getUnitList() != nullptr)
        {
            if (toArm.getLengthSquared() > 0.001f)
                toArm.normalize();
            std::vector<game::Unit *> units;
            // Runs parallel to units: index i means the same candidate in both, and the winner's
            // index is used on both lists.
            std::vector<Vector3> offsets;
            std::unique_ptr<game::IUnitListIterator> it(game->getUnitList()->getNearbyOwnedUnits(1, armAt, 3600.0f));
            while (it != nullptr && it->iterateAvailable())
            {
                game::Unit *candidate = it->iterateNext();
                if (candidate->getHP() > 0 && candidate->getUnitTypeId() == autoAimUnitTypeId)
                {
                    units.push_back(candidate);
                    offsets.push_back(candidate->getPosition() - at);
                }
            }
            // The unit's own model and each candidate's are kept out of the
            // sight line; any model or terrain object on it blocks.
            const bool ownCheck = visual->getCollisionCheck();
            visual->setCollisionCheck(false);
            const auto visible = [&](int i)
            {
                if (scene == nullptr)
                    return true;
                VisualObject *theirs = units[size_t(i)]->getVisualObject();
                const bool theirCheck = theirs != nullptr && theirs->getCollisionCheck();
                if (theirs != nullptr)
                    theirs->setCollisionCheck(false);
                // Hits on anything but a terrain object are stepped over.
                Vector3 from = at + Vector3(0, 5, 0);
                Vector3 ray = units[size_t(i)]->getPosition() - at;
                // The line starts 5 above the unit, and the height is lowered by 2, so it ends 3
                // above the candidate's position instead of at its feet.
                ray.y -= 2.0f;
                float left = ray.getLength();
                bool blocked = false;
                if (left > 0.001f)
                {
                    ray = ray * (1.0f / left);
                    // The step count bounds the work when many objects lie on the line; after 64
                    // hits without a block the candidate counts as visible.
                    for (int step = 0; step < 64 && left > 0 && !blocked; ++step)
                    {
                        Vrell3D_RayHit hit;
                        if (!scene->rayTest(from, ray, left, hit))
                            break;
                        if (hit.terrainModel >= 0 && hit.terrainInstance >= 0)
                            blocked = true;
                        // Advances by at least 1 unit, so a hit at distance 0 cannot be found
                        // again from the same point. With 30 units left and a hit at 0.2, the next
                        // test starts 1 unit on with 29 left.
                        const float by = hit.distance < 1.0f ? 1.0f : hit.distance;
                        from += ray * by;
                        left -= by;
                    }
                }
                // Restores the value found before the test, not simply true, as the check may have
                // been off already.
                if (theirs != nullptr)
                    theirs->setCollisionCheck(theirCheck);
                return !blocked;
            };
            const int winner = chooseVarnAutoAimTarget(toArm, forward, offsets, visible);
            // The unit's own check is restored only after the choice, because the sight tests run
            // inside chooseVarnAutoAimTarget.
            visual->setCollisionCheck(ownCheck);
            if (winner >= 0)
            {
                units[size_t(winner)]->setCustomVariable("autoaimed", game->getTickCount());
                Vector3 t = offsets[size_t(winner)];
                t.normalize();
                Vector3 place = at + t * reach;
                place.y = armAt.y;
                arm->setToPosition(place);
            }
        }
    }
    // 14.
    arm->setMode(mode);
    // Mode 0 clears the twist set earlier in this frame, so it can build up from frame to frame
    // only while the wheel keeps mode 2.
    if (mode == 0)
        arm->setTwist(0);
    if (wheel > wheelSteps)
        arm->markWheelUp();
    // 15.
    arm->setModel(visual->getVisualObjectModel());
    // Comes last, so the model is updated with this frame's position, mode and twist.
    arm->updateModel();
}

} // namespace ui
