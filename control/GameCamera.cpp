// The game camera: its state and setters, follow candidates, direct
// placement, the obstacle probe, and the hand-over to the engine camera.
// The per-frame movement step is in GameCamera_movement.cpp.
#include "control/GameCamera.h"
#include "ui/CameraViewLimiters.h"

#include "control/GameCamera_local.h"
#include "ani/Ani.h"
#include "terrain/GameMap.h"
#include "terrain/WaterArea.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>

namespace ui
{

// The index is the mode number, so the order has to follow the mode constants, with the invalid
// mode at 0.
const char *const GameCamera::cameraModeNames[5] = {"invalid", "zoom_centric", "camera_centric",
                                                    "target_centric", "flying"};
// Indexed by movement type, in the order of the movement constants. If CAMERA_MOVE_AMOUNT grows
// and no name is added, the last entries become null pointers without a compile error.
const char *const GameCamera::cameraMovementNames[CAMERA_MOVE_AMOUNT] = {
    "invalid",      "forward",    "backward",    "left",      "right",    "rotate_left",
    "rotate_right", "orbit_left", "orbit_right", "zoom_in",   "zoom_out", "up",
    "down",         "rotate_up",  "rotate_down", "zoom_next", "fov_in",   "fov_out"};

namespace
{
// Process-wide camera values.
float fovFactor = 1.0f;
// The product of field of view and factor that applyToScene last sent. It is shared by all
// cameras; -1 stands for nothing sent yet, since setFOV keeps the angle at 1 or more.
float lastSentFov = -1.0f;

// Two zoom values and the choice between them; applyCameraAutozoom reads the chosen one.
struct Autozoom
{
    float indoor = 0, outdoor = 0;
    int mode = 0; // 1 indoor, 2 outdoor, else none
};
// The live values and a single saved copy. A second save overwrites the first, so saves do not
// nest.
Autozoom autozoom, savedAutozoom;

// Passes a missing scene on as a missing camera, so callers need one null test for both.
IVrell3D_Camera *sceneCamera(IVrell3D_Scene *scene)
{
    return scene != nullptr ? scene->getCamera() : nullptr;
}

float lockedAlphaAngle()
{
    return game::getOptionFloat(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED_VALUE);
}
} // namespace

// [SECTION] Obstacle probe

CameraObstacleProbe::CameraObstacleProbe(const game::GameMap *map) : map(map), lastTime(Timer::getTime()) {}

// Cells outside the grid count as free, so the probe may step past the border. The map pointer is
// not tested here: probe returns earlier when there is none.
bool CameraObstacleProbe::isBlocking(int x, int y) const
{
    if (x < 0 || y < 0 || x >= map->getObstacleSizeX() || y >= map->getObstacleSizeY())
        return false;
    return map->getObstacleHeightAt(x, y) > 1 && !map->isAreaAnySet(x, y, 0x400);
}

// Samples the obstacle grid along one line through the point, to both sides, and turns the
// distance to the nearest blocking cell into two tilt values. The result does not jump to the new
// values: it moves from the previous result at a limited speed. The early returns give a zero tilt
// and leave the previous result and time as they were.
Vector3 CameraObstacleProbe::probe(const Vector3 &point, float heading)
{
    if (map == nullptr)
        return Vector3();
    // World coordinates have their origin in the middle of the map; adding half the size makes
    // them count from the edge before they are scaled to cells.
    const float column = (map->getScaledSizeX() / 2 + point.x) * map->getObstacleCellsPerUnitX();
    const float row = (map->getScaledSizeY() / 2 + point.z) * map->getObstacleCellsPerUnitY();
    // Far off the map the cell would not fit an int.
    if (!(column > 0 && row >= 0 && column < float(map->getObstacleSizeX()) &&
          row < float(map->getObstacleSizeY())))
        return Vector3();
    const int x = int(column), y = int(row);
    // A column between 0 and 1 passes the test above but truncates to cell 0, which is turned away
    // here.
    if (x <= 0)
        return Vector3();

    // Degrees to radians, after a quarter turn away from the heading. The sine steps along columns
    // and the cosine along rows.
    const float a = wrapAngle360(heading + 90) * 0.017453292f;
    const float s = std::sin(a), c = std::cos(a);
    const auto blockingAt = [&](int n)
    { return isBlocking(int(float(x) + float(n) * s), int(float(y) + float(n) * c)); };

    float tx = 0;
    // Searches outward and stops at the first hit, so the nearest cell decides. A closer obstacle
    // gives a larger value: a hit at 1 cell gives -18, at 9 cells -2, and no hit leaves 0.
    for (int n = -1; n >= -9; --n)
        if (blockingAt(n))
        {
            tx = float((-n - 10) * 2);
            break;
        }
    float ty = 0;
    // How far the opposite side is searched below: the distance of the hit on this side, or 10
    // without one.
    int reach = 10;
    for (int k = 1; k <= 9; ++k)
        if (blockingAt(-k))
        {
            ty = float(10 - k);
            reach = k;
            break;
        }
    // The other side overrides the first when its obstacle is nearer, and equal distances cancel
    // to 0. With hits at 4 and 2 cells, ty is first 6 with a reach of 4, then becomes -8, and the
    // sign change below makes it 8.
    for (int i = -1; i >= -reach; --i)
        if (blockingAt(-i))
        {
            ty = i == -reach ? 0.0f : float(-10 - i);
            break;
        }
    ty = -ty;

    const int now = Timer::getTime();
    // One call accounts for at most 100 time units, and a clock that runs backward counts as 0.
    const int w = std::clamp(now - lastTime, 0, 100);
    // Advances by the time used, not to the present, so a long gap is worked off over several
    // calls: of a gap of 250, this call uses 100 and leaves 150.
    lastTime += w;
    const float amount = float(game::getOptionInt(game::OPTION_CAMERA_AUTOTILT_AMOUNT)) * 0.02f;
    // Dead band: a change of up to twice the amount is ignored, so the view stays still while the
    // hit moves by a cell or so. An option value of 50 gives an amount of 1 and a band of 2.
    if (std::fabs(ty - lastResult.y) <= 2 * amount)
        ty = lastResult.y;
    if (std::fabs(tx - lastResult.x) <= 2 * amount)
        tx = lastResult.x;
    // With w at most 100 the step is at most the amount, which is less than the dead band, so the
    // moves below cannot overshoot. For an amount of 1 and 16 time units it is 0.16.
    const float step = amount * 0.01f * float(w);
    if (lastResult.x > tx)
        tx = lastResult.x - step;
    else if (lastResult.x < tx)
        tx = lastResult.x + step;
    if (lastResult.y > ty)
        ty = lastResult.y - step;
    else if (lastResult.y < ty)
        ty = lastResult.y + step;

    lastResult = Vector3(tx, ty, 0);
    lastPoint = point;
    return lastResult;
}

// [SECTION] Construction and simple state

GameCamera::GameCamera(IVrell3D_Scene *scene, const game::GameMap *map, GameController **controllers)
    : scene(scene), map(map), controllers(controllers),
      betaAngle(float(game::getOptionInt(game::OPTION_CAMERA_DEFAULT_BETA_ANGLE))),
      minBetaAngle(float(game::getOptionInt(game::OPTION_CAMERA_MIN_BETA_ANGLE))),
      maxBetaAngle(float(game::getOptionInt(game::OPTION_CAMERA_MAX_BETA_ANGLE))),
      frame(std::make_unique<CameraFrameState>(map)),
      positionOffset(game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_POSITION_OFFSET_X), 0,
                     game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_POSITION_OFFSET_Z)),
      targetOffset(game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_TARGET_OFFSET_X), 0,
                   game::getOptionFloat(game::OPTION_CAMERA_DEFAULT_TARGET_OFFSET_Z))
{
    // Forgets the value sent for an earlier camera, so the first applyToScene sends this camera's
    // field of view even if it is the same.
    lastSentFov = -1.0f;
}

GameCamera::~GameCamera()
{
    releaseObstacleHandling();
}

// An unknown mode is logged and the current one stays.
void GameCamera::setCameraMode(int mode)
{
    if (mode >= CAMERA_MODE_ZOOM_CENTRIC && mode <= CAMERA_MODE_FLYING)
        cameraMode = mode;
    else
        Logger::getInstance()->error("GameCamera::setCameraMode - Unknown camera mode.");
}

void GameCamera::setMovement(int type, bool on)
{
    // The check also guards the array index below. The zoom-next movement has a name but cannot be
    // switched on here.
    if (type < CAMERA_MOVE_FORWARD || type >= CAMERA_MOVE_AMOUNT || type == CAMERA_MOVE_ZOOM_NEXT)
    {
        Logger::getInstance()->error("GameCamera::setMovement - Unknown movement type.");
        return;
    }
    scriptMovement[type] = on;
}

// Unlike setMovement, a type out of range is answered with false and no log line.
bool GameCamera::isMovementSet(int type) const
{
    return type > 0 && type < CAMERA_MOVE_AMOUNT && isSet(type);
}

void GameCamera::setFOV(float degrees)
{
    // NaN needs its own case because std::clamp would hand it through: its comparisons are false
    // for NaN.
    fov = std::isnan(degrees) ? 120.0f : std::clamp(degrees, 1.0f, 359.0f);
}

void GameCamera::setFOVFactor(float factor)
{
    // Applies to every camera. applyToScene compares the product with the factor, so the change is
    // sent without a call to setFOV.
    fovFactor = factor;
}

float GameCamera::getFOVFactor()
{
    return fovFactor;
}

// The reverse of setAngle: the outside angle runs against alphaAngle. An alphaAngle of 90 gives
// 270, and 0 gives 360, which wraps to 0.
float GameCamera::getAngle() const
{
    float angle = 360 - alphaAngle;
    while (angle >= 360)
        angle -= 360;
    return angle;
}

Vector3 GameCamera::getGroundForward() const
{
    Vector3 forward = rotateByHeadingAndPitch(alphaAngle, 0, 1);
    forward.y = 0;
    // A forward vector of almost no length is returned as it is, since normalizing it would divide
    // by nearly zero.
    if (forward.getLengthSquared() > 0.000001f)
        forward.normalize();
    return forward;
}

void GameCamera::setAngle(float angle)
{
    // One step for any size: a script's huge angle would loop for good (at
    // 1e30 a subtraction of 360 changes nothing).
    alphaAngle = 360 - angle;
    // Infinity and NaN become 0 here, because fmod would turn infinity into NaN and spoil all
    // later angles.
    if (!std::isfinite(alphaAngle))
        alphaAngle = 0;
    else if (alphaAngle >= 360)
        alphaAngle = std::fmod(alphaAngle, 360.0f);
    // Comes last so that the locked value wins over whatever was asked for.
    if (game::getOptionBool(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED))
        alphaAngle = lockedAlphaAngle();
}

Vector3 GameCamera::getActualPosition() const
{
    // Includes the averaging and shake of the last applyToScene, but not the shift
    // keepOutOfObstacles may make to the eye sent to the engine.
    return outputPosition + outputPositionOffset;
}

// Drops held controls and the remaining forward speed; movements set through setMovement stay on.
void GameCamera::clearInput()
{
    for (bool &held : controlMovement)
        held = false;
    forwardSpeed = 0;
}

void GameCamera::setFollowPoint(float x, float z)
{
    followPointX = x;
    followPointZ = z;
}

// Stores the request; applyToScene acts on it. Column and row count from 0. A negative column, or
// a grid without columns or rows, shows the whole map instead of a section.
void GameCamera::setMapView(bool on, int column, int row, int columns, int rows, float scale)
{
    mapView = on;
    mapSection[0] = column;
    mapSection[1] = row;
    mapSection[2] = columns;
    mapSection[3] = rows;
    mapViewScale = scale;
}

void GameCamera::setPlayerVector(int index, const Vector3 &vector)
{
    if (index >= 0 && index < 4)
        playerVectors[index] = vector;
}

Vector3 GameCamera::getPlayerVector(int index) const
{
    return index >= 0 && index < 4 ? playerVectors[index] : Vector3();
}

// Copies the view and how it follows. Field of view, pitch limits, held movements and follow
// candidates stay this camera's own.
void GameCamera::copyStateFrom(const GameCamera &other)
{
    alphaAngle = other.alphaAngle;
    betaAngle = other.betaAngle;
    cameraMode = other.cameraMode;
    forwardSpeed = other.forwardSpeed;
    position = other.position;
    target = other.target;
    followInterpolation = other.followInterpolation;
    lookDistance = other.lookDistance;
    zoom = other.zoom;
    targetZoom = other.targetZoom;
    positionOffset = other.positionOffset;
    targetOffset = other.targetOffset;
}

// Stores a pointer to the other camera, not a copy, so that camera has to outlive the
// interpolation. A null pointer, the camera itself or a time close to zero ends a running
// interpolation.
void GameCamera::interpolateFrom(const GameCamera *other, float seconds)
{
    interpolationElapsed = 0;
    if (seconds >= 0.0001f && other != nullptr && other != this)
    {
        interpolationSource = other;
        // Counted in steps of 50 per second: 2 seconds become 100.
        interpolationDuration = seconds * 50;
    }
    else
        interpolationSource = nullptr;
}

// Turns the position on the ground plane and adds the same angle to the heading; height and target
// are left alone. An angle of 90 takes an offset of (1, 0) in x and z to about (0, -1).
void GameCamera::rotateAroundPoint(const Vector3 &point, float angle)
{
    const float r = -angle * 3.141596f / 180.0f;
    const float dx = position.x - point.x, dz = position.z - point.z;
    position.x = point.x + std::cos(r) * dx - std::sin(r) * dz;
    position.z = point.z + std::sin(r) * dx + std::cos(r) * dz;
    alphaAngle += angle;
}

void GameCamera::shakeNearPosition(int strength, int duration, const Vector3 &point)
{
    const float dx = position.x - point.x, dz = position.z - point.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Strength falls off linearly with ground distance: 30 at a distance of 7.5 gives 15. From 15
    // units on, nothing changes and a running shake goes on; nearer, the new shake replaces it
    // even when weaker.
    if (d < 15)
    {
        frame->shakeStrength = int((1 - d / 15) * float(strength));
        frame->shakeElapsed = 0;
        frame->shakeDuration = duration;
    }
}

void GameCamera::setPositionNear(float x, float z)
{
    doMovement(10);
    forwardSpeed = 0;
    // Measured after the first movement step, so a target moved by that step still ends up at x,
    // z. Shifting target and position by the same amount keeps viewing angle and distance.
    const float dx = x - target.x, dz = z - target.z;
    target.x += dx, target.z += dz;
    position.x += dx, position.z += dz;
    doMovement(10);
}

void GameCamera::setUpVector(const Vector3 &up)
{
    // Stored unturned and before the camera test, so the frame state has it even when there is no
    // camera to send it to.
    frame->up = up;
    IVrell3D_Camera *camera = sceneCamera(scene);
    if (camera == nullptr)
    {
        Logger::getInstance()->error("GameCamera::setUpVector() failed - no vrell scene or camera\n");
        return;
    }
    // Recorded animations may be played turned: the view turns with them.
    const float globalRotation = game::Ani::getGlobalRotation();
    Quaternion turn(0.0f, globalRotation * 0.017453292f, 0.0f);
    Vector3 turned = up;
    turn.rotateVector(turned);
    camera->setUpVector(turned.x, turned.y, turned.z);
}

// [SECTION] Follow candidates and direct placement

void GameCamera::clearFollowCandidates()
{
    // Starts a new round of candidates. Without this the average in applyToScene would go on
    // including the points of earlier rounds.
    frame->positionSum = Vector3();
    frame->targetSum = Vector3();
    frame->count = 0;
}

// Points on the border count as outside. Without a map the answer is false, which also keeps
// addFollowCandidate from reading a height.
bool GameCamera::isInsideMap(float x, float z) const
{
    if (map == nullptr)
        return false;
    const float halfX = map->getScaledSizeX() / 2, halfZ = map->getScaledSizeY() / 2;
    return x > -halfX && x < halfX && z > -halfZ && z < halfZ;
}

// Adds one view to the average that applyToScene shows. Each call also overwrites the camera's own
// position, target and angles, so after several calls these hold the last candidate while the sums
// hold them all.
void GameCamera::addFollowCandidate(float probeX, float probeZ, float x, float z, float y, float heading,
                                    float pitchChange)
{
    const Vector3 point(x, y, z);
    // First-person view: the point is the eye and the target lies 20 units ahead. The pitch
    // argument is taken as the pitch itself here, while the other branch adds it to the current
    // one.
    if (!topdownShooterMode)
    {
        alphaAngle = heading;
        betaAngle = pitchChange;
        position = point;
        target = point + rotateByHeadingAndPitch(heading, pitchChange, 20);
    }
    else
    {
        const bool shooter = game::getOptionBool(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER);
        const float distance = shooter ? zoom : 8.0f;
        alphaAngle = wrapAngle360(alphaAngle);
        heading = wrapAngle360(heading);
        if (autoRotation)
            alphaAngle += 2.0f * float(getRotationDirection(alphaAngle, heading, 2)) +
                          2.0f * float(getRotationDirection(alphaAngle, heading, 25));
        alphaAngle = wrapAngle360(alphaAngle);
        // The change comes as an angle of 0 to 360, where more than 180 means downward in value:
        // 350 lowers betaAngle by 10.
        if (pitchChange > 180)
            betaAngle -= 360 - pitchChange;
        else
            betaAngle += pitchChange;

        float tx = 0, ty = 0;
        const int amount = game::getOptionInt(game::OPTION_CAMERA_AUTOTILT_AMOUNT);
        // Outside this mode, or with an amount of 0, the tilts stay 0 and the probe is not called,
        // so its smoothing stands still.
        if (shooter && amount > 0)
        {
            // Probes around the unit, not around the followed point, which may lie elsewhere.
            const Vector3 tilt = frame->probe.probe(Vector3(probeX, y, probeZ), alphaAngle);
            tx = tilt.x * float(amount) * 0.02f;
            ty = tilt.y * float(amount) * 0.02f;
            ty *= float(std::clamp(game::getOptionInt(game::OPTION_CAMERA_AUTOTILT_ALPHA), 0, 100)) * 0.01f;
            tx *= float(std::clamp(game::getOptionInt(game::OPTION_CAMERA_AUTOTILT_BETA), 0, 100)) * 0.01f;
        }

        // The tilt goes into local values. Taken into alphaAngle or betaAngle, it would add up
        // from call to call.
        float viewHeading = wrapAngle360(alphaAngle - ty);
        // A locked heading drops the heading tilt as well; the pitch tilt still applies.
        if (game::getOptionBool(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED))
            viewHeading = alphaAngle = lockedAlphaAngle();
        const float viewPitch = betaAngle - tx;
        target = point;
        // Steps back from the target against the view direction, so the target stays in the middle
        // at the chosen distance.
        position = point - rotateByHeadingAndPitch(viewHeading, viewPitch, distance);
        // Keeps the eye at least 1 above the ground, or above height 0 outside the map. It can
        // raise the eye but not lower it.
        const float floor =
            isInsideMap(position.x, position.z) ? map->getScaledHeightAt(position.x, position.z) + 1 : 0;
        if (floor > position.y)
            position.y = floor;
    }
    frame->positionSum += position;
    frame->targetSum += target;
    ++frame->count;
}

// From above, the view follows the focus at the unit's height; in first person the focus is
// ignored and the eye sits above the unit.
void GameCamera::setPlayerFocus(const Vector3 &unitPosition, const Vector3 &focus, float eyeHeight,
                                float heading)
{
    if (topdownShooterMode)
    {
        addFollowCandidate(unitPosition.x, unitPosition.z, focus.x, focus.z, unitPosition.y, heading, 0);
        return;
    }
    // The eye looks level; the pitch the camera looks down with from above
    // is kept for the way back.
    const float pitch = betaAngle;
    addFollowCandidate(unitPosition.x, unitPosition.z, unitPosition.x, unitPosition.z,
                       unitPosition.y + eyeHeight, heading, 0);
    betaAngle = pitch;
}

// Sets the view directly, past follow candidates, shake and obstacle handling. Angles and zoom are
// worked back from the two points, so later movement continues from this view.
void GameCamera::setFromPositionAndTarget(const Vector3 &newPosition, const Vector3 &newTarget,
                                          const Vector3 &up, float newFov)
{
    const Vector3 d = newTarget - newPosition;
    const Vector3 flat(d.x, 0, d.z);
    // A view straight up or down has no heading, so the old one is kept.
    if (flat.getLengthSquared() > 0)
    {
        const Vector3 north(0, 0, 1);
        float a = flat.getAngleTo(north) * 180.0f / 3.1415f;
        // The angle between two vectors does not tell left from right; the sign of the cross
        // product does. Looking along +z gives 0, plus 90 is 90, and setAngle stores 270.
        if (flat.getCrossWith(north).y < 0)
            a = 360 - a;
        a += 90;
        while (a >= 360)
            a -= 360;
        setAngle(a);
    }
    // Measured from straight up, less 90: a level view gives about 0, straight down about 90.
    // Equal points have no direction and keep the old pitch.
    if (d.getLengthSquared() > 0)
        betaAngle = d.getAngleTo(Vector3(0, 1, 0)) * 180.0f / 3.1415f - 90;

    // The output position is set too, so getActualPosition is right before the next applyToScene.
    position = outputPosition = newPosition;
    outputPositionOffset = Vector3();
    target = newTarget;
    zoom = d.getLength();
    setFOV(newFov);

    if (IVrell3D_Camera *camera = sceneCamera(scene))
    {
        // Uses the value limited by setFOV, not the argument. The engine call gets half the angle
        // in radians: 90 degrees become about 0.785.
        camera->setFieldOfView(fovFactor, fov * 3.1415f / 180.0f * 0.5f);
        camera->setPosition(newPosition.x, newPosition.y, newPosition.z);
        camera->setTarget(newTarget.x, newTarget.y, newTarget.z);
        camera->setUpVector(up.x, up.y, up.z);
    }
}

// [SECTION] Engine hand-over

void GameCamera::sendFieldOfView(float value)
{
    if (IVrell3D_Camera *camera = sceneCamera(scene))
        camera->setFieldOfView(fovFactor, value * 3.1415f / 180.0f * 0.5f);
}

void GameCamera::setLevelAmbientLighting(float value)
{
    // The level's ground is the scene's first terrain.
    if (IVrell3D_Terrain *terrain = scene != nullptr ? scene->getTerrain(0) : nullptr)
        terrain->setLightingParameter(2, value);
}

// Hands the current state to the engine. Map view replaces everything else and returns early;
// otherwise the view is the average of the candidates, then shaken, then corrected for obstacles.
void GameCamera::applyToScene()
{
    IVrell3D_Camera *camera = sceneCamera(scene);
    if (mapView)
    {
        // Saves the up vector on the first map frame alone; on later frames it would read back the
        // map's own and lose the original.
        if (!mapViewWasOn && camera != nullptr)
            camera->getUpVector(savedUp.x, savedUp.y, savedUp.z);
        mapViewWasOn = true;
        setLevelAmbientLighting(game::getOptionFloat(game::OPTION_MAPVIEW_AMBIENT_LIGHTING));
        position = Vector3(0, 500, 0);
        target = Vector3(0, 0, 0);
        // Looking straight down, the usual up along y would be parallel to the view, so x is used.
        setUpVector(Vector3(1, 0, 0));
        positionLimiter = &getFreeCameraViewLimiter();
        // Past this point the scene is known to exist, because a camera was obtained from it.
        if (camera == nullptr)
            return;
        camera->setPosition(0, 500, 0);
        camera->setTarget(0, 0, 0);
        // Has to follow setUpVector, which sent the vector turned by the animation rotation; the
        // map is shown unturned.
        camera->setUpVector(1, 0, 0);

        const float s = map != nullptr ? map->getScaledSizeX() : 0.0f;
        const float t = map != nullptr ? map->getScaledSizeY() : 0.0f;
        int width = 0, height = 0;
        const bool hasTarget = scene->getRenderTargetSize(width, height);
        const float a = width > 0 && height > 0 ? float(width) / float(height) : 1.0f;
        if (game::getOptionBool(game::OPTION_MAPRENDER_USE_USER_RESOLUTION) || !hasTarget)
        {
            if (t >= s)
                camera->setOrthographic(-t / (2 * a), t / (2 * a), -t / 2, t / 2);
            else
                camera->setOrthographic(-s / 2, s / 2, -s * a / 2, s * a / 2);
        }
        else if (mapSection[0] >= 0 && mapSection[2] > 0 && mapSection[3] > 0)
        {
            // One section of a grid of columns x rows over the map.
            const float sectionWidth = s / float(mapSection[2]);
            const float sectionDepth = t / float(mapSection[3]);
            // Counts from the map's left edge: with a width of 400 and 4 columns, column 1 covers
            // -100 to 0.
            const float x = float(mapSection[0]) * sectionWidth - s / 2;
            const float z = float(mapSection[1]) * sectionDepth - t / 2;
            camera->setOrthographic(x, x + sectionWidth, z, z + sectionDepth);
        }
        else
            camera->setOrthographic(-s / 2, s / 2, -t / 2, t / 2);
        return;
    }
    // Runs once on leaving map view and takes back the up vector, the projection and the ground
    // lighting.
    if (mapViewWasOn)
    {
        mapViewWasOn = false;
        if (camera != nullptr)
        {
            camera->setUpVector(savedUp.x, savedUp.y, savedUp.z);
            camera->setOrthographicOff();
        }
        setLevelAmbientLighting(0.0f);
    }

    // Comparing the product catches a change of either the angle or the shared factor, and spares
    // the engine call when neither changed.
    if (fov * fovFactor != lastSentFov)
    {
        sendFieldOfView(fov);
        lastSentFov = fov * fovFactor;
    }

    // With no candidate since the last clear the camera's own view stands.
    Vector3 viewPosition = position, viewTarget = target;
    if (frame->count == 1)
    {
        viewPosition = frame->positionSum;
        viewTarget = frame->targetSum;
    }
    else if (frame->count > 1)
    {
        // Players at x 10 and 30 give a view centred on 20.
        viewPosition = frame->positionSum.getDivided(float(frame->count));
        viewTarget = frame->targetSum.getDivided(float(frame->count));
    }

    // The duration test also prevents a division by zero below.
    if (frame->shakeStrength > 0 && frame->shakeDuration > 0)
    {
        // Fades linearly from full strength to 0 at the end of the duration; the elapsed time is
        // not advanced here.
        const float amplitude =
            (1 - float(frame->shakeElapsed) / float(frame->shakeDuration)) * float(frame->shakeStrength);
        Randomizer *random = Randomizer::getInstance();
        Vector3 shake;
        // For a non-negative random number this is within 0.005 times the amplitude: a strength of
        // 20 starts with shifts of up to 0.1.
        shake.x = float(random->nextInt() % 1001 - 500) * 0.00001f * amplitude;
        shake.y = float(random->nextInt() % 1001 - 500) * 0.00001f * amplitude;
        shake.z = float(random->nextInt() % 1001 - 500) * 0.00001f * amplitude;
        // Eye and target move together, so the picture shifts without turning.
        viewPosition += shake;
        viewTarget += shake;
    }

    outputPosition = viewPosition;
    if (camera != nullptr)
    {
        const Vector3 look = viewTarget + outputTargetOffset;
        // The target is settled first because the obstacle correction needs the line from it to
        // the eye.
        const Vector3 eye = keepOutOfObstacles(look, viewPosition + outputPositionOffset);
        camera->setPosition(eye.x, eye.y, eye.z);
        camera->setTarget(look.x, look.y, look.z);
    }
}

// [SECTION] Options

bool GameCamera::isAimUpward()
{
    return game::getOptionBool(game::OPTION_GAME_MODE_AIM_UPWARD);
}

void GameCamera::setAimUpwardOption(bool on)
{
    // Writes the option on a real change alone.
    if (isAimUpward() != on)
        game::GameOptionManager::getInstance()->setBooleanOptionValue(game::OPTION_GAME_MODE_AIM_UPWARD, on);
}

bool GameCamera::isYAxisLocked() const
{
    // There is no separate flag: the pitch is locked when both limits are equal.
    return game::getOptionInt(game::OPTION_CAMERA_MIN_BETA_ANGLE) ==
           game::getOptionInt(game::OPTION_CAMERA_MAX_BETA_ANGLE);
}

void GameCamera::setYAxisLocked(bool locked)
{
    if (isYAxisLocked() == locked)
        return;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    if (!locked)
    {
        options->setIntOptionValue(game::OPTION_CAMERA_MIN_BETA_ANGLE, 55);
        options->setIntOptionValue(game::OPTION_CAMERA_MAX_BETA_ANGLE, 85);
        minBetaAngle = 55;
        maxBetaAngle = 85;
        return;
    }
    // Locks at the present pitch, brought into the range that unlocking opens again.
    betaAngle = std::clamp(betaAngle, 55.0f, 85.0f);
    // The options hold whole degrees: 63.7 is stored as 63 in both, so isYAxisLocked sees them
    // equal, while the members below keep 63.7.
    options->setIntOptionValue(game::OPTION_CAMERA_MIN_BETA_ANGLE, int(betaAngle));
    options->setIntOptionValue(game::OPTION_CAMERA_MAX_BETA_ANGLE, int(betaAngle));
    minBetaAngle = maxBetaAngle = betaAngle;
}

// [SECTION] Autozoom

void initCameraAutozoom()
{
    autozoom.indoor = game::getOptionFloat(game::OPTION_CAMERA_AUTOZOOM_INDOOR);
    autozoom.outdoor = game::getOptionFloat(game::OPTION_CAMERA_AUTOZOOM_OUTDOOR);
    autozoom.mode = 2;
    // Fills the saved copy too, so a restore before the first save gives these values.
    savedAutozoom = autozoom;
}

// Changes the live values; the saved copy stays until the next save. Other numbers are ignored.
void setCameraAutozoomValue(int which, float value)
{
    if (which == 1)
        autozoom.indoor = value;
    else if (which == 2)
        autozoom.outdoor = value;
}

void setCameraAutozoomMode(int mode)
{
    // Taken unchecked: a value other than 1 or 2 switches autozoom off in applyCameraAutozoom.
    autozoom.mode = mode;
}

void saveCameraAutozoom()
{
    savedAutozoom = autozoom;
}

void restoreCameraAutozoom()
{
    // The saved copy stays, so it can be restored again.
    autozoom = savedAutozoom;
}

void applyCameraAutozoom(GameCamera &camera)
{
    if (autozoom.mode != 1 && autozoom.mode != 2)
        return;
    const float value = autozoom.mode == 1 ? autozoom.indoor : autozoom.outdoor;
    // Sets the target zoom and not the zoom itself, which leaves the change to the camera's
    // movement.
    if (camera.getZoom() != value)
        camera.setTargetZoom(value);
}

} // namespace ui
