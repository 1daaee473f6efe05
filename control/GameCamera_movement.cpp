// The camera's movement step: one frame of controls and script movement
// turned into heading, pitch, height, zoom, field of view and position,
// placed by the camera mode, following, held in the map, and blended.
#include "control/GameCamera.h"

#include "control/GameCamera_local.h"
#include "control/GameController.h"
#include "terrain/GameMap.h"
#include "terrain/WaterArea.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"

#include <algorithm>
#include <cmath>

namespace ui
{

namespace
{
// Controls read by the step, by name.
struct StepControls
{
    // Indexed by CameraMovement value; an entry with no control behind it holds -1.
    int move[GameCamera::CAMERA_MOVE_AMOUNT] = {};
    int zoomNext = 0, nextAngleBoundary = 0, nextMode = 0, lookMode = 0;
    int positionOffsetMode = 0, targetOffsetMode = 0;
};

// The ids are looked up by name on the first call and kept for the rest of the run, so the names
// have to resolve by the time the first movement step runs.
const StepControls &stepControls()
{
    static const StepControls controls = []
    {
        StepControls c;
        const auto id = [](const char *name) { return GameController::getControlIdByName(name); };
        // The order must match CameraMovement entry for entry, since the index is the movement
        // type. The two null entries are CAMERA_MOVE_INVALID and CAMERA_MOVE_ZOOM_NEXT; the latter
        // is read as a press through zoomNext.
        const char *moves[GameCamera::CAMERA_MOVE_AMOUNT] = {nullptr,
                                                             "camera_move_forward",
                                                             "camera_move_backward",
                                                             "camera_move_left",
                                                             "camera_move_right",
                                                             "camera_move_rotate_left",
                                                             "camera_move_rotate_right",
                                                             "camera_move_orbit_left",
                                                             "camera_move_orbit_right",
                                                             "camera_move_zoom_in",
                                                             "camera_move_zoom_out",
                                                             "camera_move_up",
                                                             "camera_move_down",
                                                             "camera_move_rotate_up",
                                                             "camera_move_rotate_down",
                                                             nullptr,
                                                             "camera_move_fov_in",
                                                             "camera_move_fov_out"};
        for (int i = 0; i < GameCamera::CAMERA_MOVE_AMOUNT; ++i)
            c.move[i] = moves[i] != nullptr ? id(moves[i]) : -1;
        c.zoomNext = id("camera_move_zoom_next");
        c.nextAngleBoundary = id("next_camera_angle_boundary");
        c.nextMode = id("next_camera_mode");
        c.lookMode = id("camera_look_mode");
        c.positionOffsetMode = id("camera_position_offset_mode");
        c.targetOffsetMode = id("camera_target_offset_mode");
        return c;
    }();
    return controls;
}

// The leading players that are enabled, up to the first that is not.
int enabledPlayerCount()
{
    int n = 0;
    // Relies on the four player options having consecutive ids. With players 1 and 3 enabled but
    // not 2 the count is 1, so player 3's controller is not read.
    while (n < 4 && game::getOptionBool(game::OPTION_1ST_PLAYER_ENABLED + n))
        ++n;
    return n;
}
} // namespace

float GameCamera::groundBase(float x, float z) const
{
    // This test has to come before the height lookup, which dereferences map.
    if (!isInsideMap(x, z))
        return 0;
    float base = map->getScaledHeightAt(x, z) + 2;
    if (waterAreas != nullptr)
    {
        const float depth = waterAreas->getWaterDepthAt(Vector3(x, base - 0.7f, z));
        if (depth > 0)
            base += depth;
    }
    return base;
}

// Returns the allowed part of the turn and books it in orbitSwing, so call it once per turn and
// apply exactly what it returns. With a left limit of 30 and a swing of 28, a change of 5 comes
// back as 2. If the swing is already past a limit lowered later, the result is 0 and the heading
// stays put instead of snapping back.
float GameCamera::limitOrbit(float change)
{
    const float left = orbitLimits[0], right = orbitLimits[1];
    if (change > 0 && left > 0)
        change = std::clamp(left - orbitSwing, 0.0f, change);
    else if (change < 0 && right > 0)
        change = std::clamp(-right - orbitSwing, change, 0.0f);
    // Turns on a free side are counted too, so a limit set later measures from the swing made so
    // far.
    orbitSwing += change;
    return change;
}

// The order of steps matters: angles, zoom and speed change first, placement by mode reads them,
// following and bounds then correct the result, and the outputs are copied last. Most rates are
// written per 20 ms, hence the many divisions of dt by 20. In first person the step returns before
// placement, leaving position, target and the frame record as they were.
void GameCamera::doMovement(float dt)
{
    const StepControls &ids = stepControls();

    // 1. Shake timer.
    if (frame->shakeStrength > 0)
    {
        // Counts at least 1 ms per frame, because a dt below 1 truncates to 0 and the shake would
        // not end.
        frame->shakeElapsed += std::max(int(dt), 1);
        if (frame->shakeElapsed >= frame->shakeDuration)
            frame->shakeStrength = 0;
    }

    // 2. Players.
    const int players = controllers != nullptr ? enabledPlayerCount() : 0;
    const auto eachController = [&](auto &&visit)
    {
        for (int i = 0; i < players; ++i)
            if (controllers[i] != nullptr)
                visit(*controllers[i]);
    };

    // 3. Held movement controls; kept as they were while controls are off,
    //    and left to the unit a player steers directly.
    if (controlsEnabled && !directControlMode)
        eachController(
            [&](GameController &controller)
            {
                // The two zoom movements are skipped because the next step reads them whether or
                // not controls are enabled or a unit is steered; the field of view types lie
                // beyond the loop's end.
                for (int type = CAMERA_MOVE_FORWARD; type <= CAMERA_MOVE_ROTATE_DOWN; ++type)
                    if (type != CAMERA_MOVE_ZOOM_IN && type != CAMERA_MOVE_ZOOM_OUT)
                        controlMovement[type] = controller.isDown(ids.move[type]);
            });

    // 4. Zoom and field of view, and the zoom presets.
    eachController(
        [&](GameController &controller)
        {
            for (int type :
                 {CAMERA_MOVE_FOV_IN, CAMERA_MOVE_FOV_OUT, CAMERA_MOVE_ZOOM_IN, CAMERA_MOVE_ZOOM_OUT})
                controlMovement[type] = controller.isDown(ids.move[type]);
            if (controller.wasPressed(ids.zoomNext))
            {
                // Judges from where a running glide is heading, so a second press moves on from
                // that goal. With zooms 1, 40 and 80 the boundaries are 20.5 and 60, and repeated
                // presses go 40, 1, 80, 40.
                const float m = targetZoom >= 0 ? targetZoom : zoom;
                if (m < (zoomMin + zoomMiddle) / 2)
                    targetZoom = zoomMax;
                else if (m < (zoomMiddle + zoomMax) / 2)
                    targetZoom = zoomMin;
                else
                    targetZoom = zoomMiddle;
            }
        });

    // 5. Zoom glide.
    if (targetZoom >= 0)
    {
        // One zoom unit per second: a 20 ms frame moves 0.02.
        const float step = dt * 2 / 2000;
        const bool up = zoom < targetZoom;
        zoom += up ? step : -step;
        // Tested in the direction of travel, so an overshoot lands exactly on the goal; -1 then
        // marks that no glide is running.
        if (up ? zoom >= targetZoom : zoom <= targetZoom)
        {
            zoom = targetZoom;
            targetZoom = -1;
        }
    }

    // 6. Heading.
    if (isSet(CAMERA_MOVE_ROTATE_LEFT))
    {
        // A tenth of a degree per millisecond, 2 degrees in a 20 ms frame. Rotating left lowers
        // alpha while orbiting left raises it, because an orbit swings the eye round the target
        // instead of turning the view on the spot.
        alphaAngle -= dt * 2 / 20;
        if (alphaAngle < 0)
            alphaAngle += 360;
    }
    if (isSet(CAMERA_MOVE_ROTATE_RIGHT))
    {
        alphaAngle += dt * 2 / 20;
        if (alphaAngle > 360)
            alphaAngle -= 360;
    }

    // 7. Pitch.
    if (isSet(CAMERA_MOVE_ROTATE_UP) && betaAngle > minBetaAngle)
        betaAngle -= dt / 20;
    // A positive beta looks down, so turning down raises it, by 1 degree per 20 ms.
    if (isSet(CAMERA_MOVE_ROTATE_DOWN) && betaAngle < maxBetaAngle)
        betaAngle += dt / 20;

    // 8. Height.
    if (isSet(CAMERA_MOVE_UP) && position.y < 80)
        position.y += dt * 0.2f / 20;
    // A height set here lasts in flying mode alone; the other modes recompute y from the zoom and
    // the base during placement.
    if (isSet(CAMERA_MOVE_DOWN) && position.y > 0)
        position.y -= dt * 0.2f / 20;

    // 9. Forward speed.
    const float acceleration = dt * 0.04f / 20;
    if (!followPointValid)
    {
        // Gains 0.04 per 20 ms, so full speed of 0.6 takes about 300 ms.
        if (isSet(CAMERA_MOVE_FORWARD) && forwardSpeed < 0.6f)
            forwardSpeed += acceleration;
        if (isSet(CAMERA_MOVE_BACKWARD) && forwardSpeed > -0.6f)
            forwardSpeed -= acceleration;
    }

    // 10. Zoom, faster when far out.
    const float zoomSpeed = zoomMax == zoomMin ? 1.0f : 1 + (zoom - zoomMin) * 2 / (zoomMax - zoomMin);
    // zoomSpeed runs from 1 at zoomMin to 3 at zoomMax: with limits 1 and 80 and zoom 40.5 it is
    // 2, so a 20 ms frame moves 2 units. A zoom that setZoom put beyond a limit can move back
    // inward but no further out.
    if (isSet(CAMERA_MOVE_ZOOM_OUT) && zoom < zoomMax)
        zoom = std::min(zoom + dt * zoomSpeed / 20, zoomMax);
    if (isSet(CAMERA_MOVE_ZOOM_IN) && zoom > zoomMin)
        zoom = std::max(zoom - dt * zoomSpeed / 20, zoomMin);

    // 11. Field of view.
    if (isSet(CAMERA_MOVE_FOV_IN) && fov > 1)
        fov -= dt / 20;
    if (isSet(CAMERA_MOVE_FOV_OUT) && fov < 359)
        fov += dt / 20;
    // The steps above test before they move, so 1.5 could drop to 0.5 without this.
    fov = std::clamp(fov, 1.0f, 359.0f);

    // 12. Speed decay.
    if (!isSet(CAMERA_MOVE_FORWARD) && !isSet(CAMERA_MOVE_BACKWARD))
    {
        // Stopping at exactly 0 keeps the speed from swinging back and forth across it.
        if (forwardSpeed > 0)
            forwardSpeed = std::max(forwardSpeed - acceleration, 0.0f);
        if (forwardSpeed < 0)
            forwardSpeed = std::min(forwardSpeed + acceleration, 0.0f);
    }

    // 13. Pitch limits: the wide range and the options' range by turns.
    eachController(
        [&](GameController &controller)
        {
            // Leaves just this visit; the remaining controllers are still checked.
            if (!controller.wasPressed(ids.nextAngleBoundary))
                return;
            if (minBetaAngle == -85 && maxBetaAngle == 85)
            {
                minBetaAngle = float(game::getOptionInt(game::OPTION_CAMERA_MIN_BETA_ANGLE));
                maxBetaAngle = float(game::getOptionInt(game::OPTION_CAMERA_MAX_BETA_ANGLE));
                // std::clamp below requires the lower bound not to exceed the upper one.
                if (maxBetaAngle < minBetaAngle)
                    maxBetaAngle = minBetaAngle;
            }
            else
            {
                minBetaAngle = -85;
                maxBetaAngle = 85;
            }
            // Brings the pitch into the new range at once: 80 becomes 60 when the options allow 10
            // to 60.
            betaAngle = std::clamp(betaAngle, minBetaAngle, maxBetaAngle);
        });

    // 14. Per-player look.
    const bool invertLook = game::getOptionBool(game::OPTION_CAMERA_INVERT_LOOK);
    const bool alphaLocked = game::getOptionBool(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED);
    eachController(
        [&](GameController &controller)
        {
            // Cycles 1, 2, 3, 4 and back to 1; an invalid mode 0 becomes 1.
            if (controller.wasPressed(ids.nextMode))
                cameraMode = cameraMode % 4 + 1;
            int mx = 0, my = 0;
            controller.getMovement(&mx, &my, -2);
            // The inversion reaches the offset and zoom changes below as well as the pitch.
            const float x = float(mx), y = float(invertLook ? -my : my);
            if (controller.isDown(ids.positionOffsetMode))
            {
                positionOffset.x += x * 0.5f / 20;
                positionOffset.z -= y * 0.5f / 20;
            }
            if (controller.isDown(ids.targetOffsetMode))
            {
                targetOffset.x += x * 0.5f / 20;
                targetOffset.z -= y * 0.5f / 20;
            }
            if (controller.isDown(ids.lookMode))
            {
                // The lock stops this turn alone; the rotate and orbit controls still change the
                // heading.
                if (!alphaLocked)
                    alphaAngle = wrapAngle360(alphaAngle + x * 4 / 20);
                if (cameraMode == CAMERA_MODE_ZOOM_CENTRIC)
                    zoom = std::clamp(zoom + y * 2 / 20, zoomMin, zoomMax);
                else
                {
                    betaAngle += y * 4 / 20;
                    // In this mode the eye stands zoom * sin(beta) above the target's base, so at
                    // zoom 40 a beta of -10 already puts it about 6.9 below. The pitch limits are
                    // applied afterwards and have the last word.
                    if (cameraMode == CAMERA_MODE_TARGET_CENTRIC)
                        betaAngle = std::max(betaAngle, -10.0f);
                    betaAngle = std::min(std::max(betaAngle, minBetaAngle), maxBetaAngle);
                }
            }
        });

    // 15. First person: the unit places the view.
    if (firstPersonMode)
        return;

    // 16. Planar movement, faster high above the ground.
    if (!followPointValid)
    {
        const float ground =
            isInsideMap(position.x, position.z) ? map->getScaledHeightAt(position.x, position.z) : 0;
        const float maxHeight = map != nullptr ? map->getScaledMaxHeight() : 0.0f;
        // With a maximum height of 100, a camera 50 above the ground moves 3 times as fast as one
        // on it.
        const float f = maxHeight > 0 ? (position.y - ground) / maxHeight * 4 + 1 : 1.0f;
        // Shifts eye and target together so the view direction is kept. Angles are negated alpha
        // because the heading's ground direction is (cos a, -sin a), and 3.14 matches the value
        // used in rotateByHeadingAndPitch.
        const auto move = [&](float angle, float length)
        {
            const float a = angle * 3.14f / 180;
            const float dx = std::cos(a) * length / 20 * f, dz = std::sin(a) * length / 20 * f;
            position.x += dx, position.z += dz;
            target.x += dx, target.z += dz;
        };
        if (isSet(CAMERA_MOVE_LEFT))
            move(90 - alphaAngle, dt * 0.4f);
        if (isSet(CAMERA_MOVE_RIGHT))
            move(-alphaAngle - 90, dt * 0.4f);
        // Runs without a key held, so the camera coasts while the speed decays; a negative speed
        // moves it backward.
        move(-alphaAngle, dt * forwardSpeed);
    }

    // 17. Orbit about the target, as far as the orbit limits let it swing.
    if (isSet(CAMERA_MOVE_ORBIT_LEFT))
    {
        alphaAngle += limitOrbit(dt / 20);
        if (alphaAngle > 360)
            alphaAngle -= 360;
    }
    if (isSet(CAMERA_MOVE_ORBIT_RIGHT))
    {
        alphaAngle += limitOrbit(-dt / 20);
        if (alphaAngle < 0)
            alphaAngle += 360;
    }
    // Outside the target-centric mode placement derives the target from the eye, so the eye must
    // first be put behind the old target at the new heading. Placement then looks the same
    // distance ahead and finds that target again; without this the orbit would be a plain turn.
    if ((isSet(CAMERA_MOVE_ORBIT_LEFT) || isSet(CAMERA_MOVE_ORBIT_RIGHT)) &&
        cameraMode != CAMERA_MODE_TARGET_CENTRIC)
    {
        const Vector3 back = rotateByHeadingAndPitch(
            alphaAngle, cameraMode == CAMERA_MODE_ZOOM_CENTRIC ? 0 : betaAngle, -lookDistance);
        position.x = target.x + back.x;
        position.z = target.z + back.z;
    }

    // 18. Placement by mode.
    if (cameraMode == CAMERA_MODE_ZOOM_CENTRIC)
    {
        // Beta plays no part in this mode. The eye is zoom above the target's level and
        // lookDistance away, so zoom 40 at distance 80 looks down about 26.6 degrees.
        const float base = groundBase(position.x, position.z);
        position.y = zoom + base;
        const Vector3 ahead = rotateByHeadingAndPitch(alphaAngle, 0, lookDistance);
        target.x = position.x + ahead.x;
        target.z = position.z + ahead.z;
        target.y = base;
    }
    else if (cameraMode == CAMERA_MODE_TARGET_CENTRIC)
    {
        const float base = groundBase(target.x, target.z);
        target.y = base;
        // Zoom is the distance to the target here: at zoom 40 and beta 30 the eye is 20 above it
        // and about 34.6 back.
        position = Vector3(target.x, base, target.z) + rotateByHeadingAndPitch(alphaAngle, betaAngle, -zoom);
        const float below = groundBase(position.x, position.z);
        if (below > position.y)
            position.y = below;
    }
    else
    {
        // Over water the base is its surface + 0.7, outside the map 0; on dry
        // ground inside the map the ground + 2, as in the other modes.
        bool hasBase = true;
        float base = 0;
        if (isInsideMap(position.x, position.z))
        {
            // Measured from far below so that water is found at whatever height its surface lies.
            // A surface at 15 gives 1000014.6875, and taking off 999999 leaves 15.6875. Floats of
            // this size move in steps of 1/16, which limits the precision of the result.
            const float depth =
                waterAreas != nullptr
                    ? waterAreas->getWaterDepthAt(Vector3(position.x, -999999.6875f, position.z))
                    : 0.0f;
            if (depth > 0)
                base = depth - 999999;
            else
            {
                hasBase = false;
                base = groundBase(position.x, position.z);
            }
        }
        if (cameraMode == CAMERA_MODE_FLYING)
        {
            // When flying the base is just a floor, over water and outside the map; over dry
            // ground the height is left alone.
            if (hasBase && base > position.y)
                position.y = base;
        }
        else
            position.y = zoom + base;
        target = position + rotateByHeadingAndPitch(alphaAngle, betaAngle, lookDistance);
    }

    // 19. Follow glide.
    if (followInterpolation.active)
    {
        FollowInterpolation &glide = followInterpolation;
        // Counts 20 ms units, so the glide lasts half a second. It replaces the position that
        // placement just produced.
        glide.step += dt / 20;
        const bool ending = glide.step >= 25;
        if (ending)
            glide.step = 25;
        position.x = (glide.step * glide.endX + (25 - glide.step) * glide.startX) / 25;
        position.z = (glide.step * glide.endZ + (25 - glide.step) * glide.startZ) / 25;
        const float base = groundBase(position.x, position.z);
        position.y = zoom + base;
        // The distance must match the one the mode's placement uses, or the target would be off
        // when the glide hands back.
        const float d = cameraMode == CAMERA_MODE_TARGET_CENTRIC ? zoom : lookDistance;
        target = position + rotateByHeadingAndPitch(
                                alphaAngle, cameraMode == CAMERA_MODE_ZOOM_CENTRIC ? 0 : betaAngle, d);
        target.y = base;
        if (ending)
            glide.active = false;
    }

    // 20. Follow: small moves at once, larger ones glide unless the camera
    //     keeps to its point at once.
    if (followEnabled && followPointValid)
    {
        const float dx = followPointX - target.x, dz = followPointZ - target.z;
        // Each axis is tested by itself, so an offset of 1.9 on both still counts as near.
        const bool far = std::fabs(dx) > 2 || std::fabs(dz) > 2;
        if ((far && followKind != FOLLOW_AT_ONCE) || followInterpolation.active)
        {
            if (!followInterpolation.active)
            {
                followInterpolation.active = true;
                followInterpolation.step = 0;
                // The goal is for the eye, so the eye's offset from the target is added. With the
                // target at x 10, the eye at -70 and the follow point at 30, the eye glides to
                // -50. Later moves of the follow point are not taken up until the glide ends.
                followInterpolation.endX = followPointX + position.x - target.x;
                followInterpolation.endZ = followPointZ + position.z - target.z;
                followInterpolation.startX = position.x;
                followInterpolation.startZ = position.z;
            }
        }
        else
        {
            target.x += dx, target.z += dz;
            position.x += dx, position.z += dz;
        }
    }

    // 21. Map bounds, once a terrain gave the map its size.
    if (map != nullptr && map->getScaledSizeX() > 0 && map->getScaledSizeY() > 0)
        map->clampToInnerBounds(position.x, position.z);

    // 22. Limiter.
    if (positionLimiter != nullptr && !positionLimiter->isAllowed(position))
    {
        Vector3 correction;
        positionLimiter->getCorrection(position, correction);
        // Target and eye get the same correction, which keeps the view direction. The corrected
        // position is not tested again.
        position += correction;
        target += correction;
    }

    // 23-24. Outputs, blended from the source camera while a blend runs.
    if (interpolationSource != nullptr)
    {
        const GameCamera &source = *interpolationSource;
        interpolationElapsed += dt / 20;
        const bool ending = interpolationElapsed >= interpolationDuration;
        if (ending)
            interpolationElapsed = interpolationDuration;
        // A zero duration counts as finished instead of dividing by zero.
        const float p = interpolationDuration > 0 ? interpolationElapsed / interpolationDuration : 1.0f;
        // The first half uses the source's curve, the second this camera's. Both curves pass
        // through 0.5 at the middle, so the change causes no jump.
        const bool smooth = p >= 0.5f ? smoothInterpolation : source.smoothInterpolation;
        // At p 0.25 the sine curve gives about 0.15, a gentler start than the linear 0.25.
        const float h = smooth ? std::sin((p - 0.5f) * 3.1415925f) * 0.5f + 0.5f : p;
        const auto blend = [h](const Vector3 &from, const Vector3 &to)
        { return from + scaled(to - from, h); };
        // Reads the source's current position each frame, so a source that keeps moving carries
        // the start of the blend along. This camera's own position stays unblended, and the next
        // step continues from it.
        outputPosition = blend(source.position, position);
        outputPositionOffset = blend(source.positionOffset, positionOffset);
        outputTargetOffset = blend(source.targetOffset, targetOffset);
        frame->positionSum = outputPosition;
        frame->targetSum = blend(source.target, target);
        frame->count = 1;
        if (ending)
            interpolationSource = nullptr;
        return;
    }
    outputPosition = position;
    outputPositionOffset = positionOffset;
    outputTargetOffset = targetOffset;
    // Assigned with a count of 1, which replaces the sums left from the frame before.
    frame->positionSum = position;
    frame->targetSum = target;
    frame->count = 1;
}

} // namespace ui
