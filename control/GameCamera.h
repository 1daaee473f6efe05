// One local player's view of the world: heading (alpha), pitch (beta), zoom,
// field of view and mode, the follow point, shake, blends from another
// camera and the map view, handed to the engine scene's camera each frame.
// World x and z span the ground, y is up; angles in degrees.
//
// [SECTION] Obstacle probe and frame record
// [SECTION] GameCamera
// [SECTION] Autozoom
#pragma once
#include <algorithm>
#include "core/Vector.h"

#include <memory>

class IVrell3D_Scene;

namespace game
{
class GameMap;
class WaterAreaManager;
} // namespace game

namespace ui
{

class GameController;

// [SECTION] Obstacle probe and frame record

// Looks for obstacle cells in front of and beside a followed point, for the
// top-down camera's automatic tilt; smooths its answer over time.
class CameraObstacleProbe
{
  public:
    explicit CameraObstacleProbe(const game::GameMap *map);
    // (front tilt, side tilt, 0); a point off the obstacle grid gives zero
    // and leaves the smoothing state alone.
    Vector3 probe(const Vector3 &point, float heading);

  private:
    bool isBlocking(int x, int y) const;

    const game::GameMap *map;
    Vector3 lastResult;
    Vector3 lastPoint;
    int lastTime;
};

struct CameraFrameState
{
    explicit CameraFrameState(const game::GameMap *map) : probe(map) {}

    Vector3 positionSum;
    Vector3 targetSum;
    int count = 0;
    CameraObstacleProbe probe;
    Vector3 up = Vector3(0, 1, 0);
    int shakeElapsed = 0;
    int shakeStrength = 0; // 0: no shake
    int shakeDuration = 2500;
};

// Keeps a camera within a region: when it refuses a position, the
// correction is added to position and target.
class ICameraPositionLimiter
{
  public:
    virtual ~ICameraPositionLimiter() = default;
    virtual bool isAllowed(const Vector3 &position) const = 0;
    virtual void getCorrection(const Vector3 &position, Vector3 &correction) const = 0;
};

// [SECTION] GameCamera

class GameCamera
{
  public:
    enum CameraMode
    {
        CAMERA_MODE_INVALID = 0,
        CAMERA_MODE_ZOOM_CENTRIC = 1,
        CAMERA_MODE_CAMERA_CENTRIC = 2,
        CAMERA_MODE_TARGET_CENTRIC = 3,
        CAMERA_MODE_FLYING = 4
    };
    // Movement types of scripts and controls; zoom_next is a press, not a
    // held movement.
    enum CameraMovement
    {
        CAMERA_MOVE_INVALID = 0,
        CAMERA_MOVE_FORWARD = 1,
        CAMERA_MOVE_BACKWARD = 2,
        CAMERA_MOVE_LEFT = 3,
        CAMERA_MOVE_RIGHT = 4,
        CAMERA_MOVE_ROTATE_LEFT = 5,
        CAMERA_MOVE_ROTATE_RIGHT = 6,
        CAMERA_MOVE_ORBIT_LEFT = 7,
        CAMERA_MOVE_ORBIT_RIGHT = 8,
        CAMERA_MOVE_ZOOM_IN = 9,
        CAMERA_MOVE_ZOOM_OUT = 10,
        CAMERA_MOVE_UP = 11,
        CAMERA_MOVE_DOWN = 12,
        CAMERA_MOVE_ROTATE_UP = 13,
        CAMERA_MOVE_ROTATE_DOWN = 14,
        CAMERA_MOVE_ZOOM_NEXT = 15,
        CAMERA_MOVE_FOV_IN = 16,
        CAMERA_MOVE_FOV_OUT = 17,
        CAMERA_MOVE_AMOUNT = 18
    };
    static const char *const cameraModeNames[5];
    static const char *const cameraMovementNames[CAMERA_MOVE_AMOUNT];

    // The scene, map and controllers (an array of four) are not owned.
    GameCamera(IVrell3D_Scene *scene, const game::GameMap *map, GameController **controllers);
    ~GameCamera();
    GameCamera(const GameCamera &) = delete;
    GameCamera &operator=(const GameCamera &) = delete;

    int getCameraMode() const { return cameraMode; }
    void setCameraMode(int mode);
    // Logs unknown types (and zoom_next) and changes nothing.
    void setMovement(int type, bool on);
    bool isMovementSet(int type) const;

    float getFOV() const { return fov; }
    // Held within 1..359.
    void setFOV(float degrees);
    static void setFOVFactor(float factor);
    static float getFOVFactor();

    // The heading as players see it: 360 - the stored alpha angle.
    float getAngle() const;
    // The unit direction on the ground the camera's heading looks along: the
    // view's "up the screen" also when it looks straight down.
    Vector3 getGroundForward() const;
    void setAngle(float angle);
    float getBetaAngle() const { return betaAngle; }
    void setBetaAngle(float angle) { betaAngle = angle; }
    float getMinBetaAngle() const { return minBetaAngle; }
    float getMaxBetaAngle() const { return maxBetaAngle; }

    const Vector3 &getPosition() const { return position; }
    const Vector3 &getTarget() const { return target; }
    // What the last step or placement produced, with its offset.
    Vector3 getActualPosition() const;
    const Vector3 &getOutputPosition() const { return outputPosition; }
    void setPosition(const Vector3 &value) { position = value; }
    void setTarget(const Vector3 &value) { target = value; }
    void setHeight(float y) { position.y = y; }

    float getZoom() const { return zoom; }
    void setZoom(float value) { zoom = value; }
    float getTargetZoom() const { return targetZoom; }
    // The zoom glides toward it; below 0 means none.
    void setTargetZoom(float value) { targetZoom = value; }
    // The farthest and the middle zoom (the zoom key's steps and the wheel's
    // far end), and the nearest the wheel and keys go.
    void setFollowDistances(float farthest, float middle) { zoomMax = std::max(farthest, zoomMin), zoomMiddle = middle; }
    void setZoomLimit(float nearest) { zoomMin = nearest, zoomMax = std::max(zoomMax, nearest); }
    // How the camera keeps to its follow point: FOLLOW_GLIDE reaches a
    // point more than 2 away in a glide of 25 steps (a nearer one at once),
    // FOLLOW_AT_ONCE moves with the point however far it went.
    enum FollowKind
    {
        FOLLOW_GLIDE = 1,
        FOLLOW_AT_ONCE = 4
    };
    void setFollowKind(int kind) { followKind = kind; }
    int getFollowKind() const { return followKind; }
    // How far, in degrees, orbiting may swing the heading left (orbit_left)
    // and right of where the orbits started; 0 leaves that side free.
    void setOrbitLimits(float left, float right) { orbitLimits[0] = left, orbitLimits[1] = right; }
    float getOrbitLimit(int side) const { return orbitLimits[side == 0 ? 0 : 1]; }
    // Whether the top-down camera turns by itself toward the heading of the
    // point it follows; without it the heading is the player's alone.
    void setAutoRotation(bool on) { autoRotation = on; }
    bool isAutoRotation() const { return autoRotation; }
    float getZoomMin() const { return zoomMin; }
    float getZoomMax() const { return zoomMax; }
    float getForwardSpeed() const { return forwardSpeed; }
    void resetLookDistance() { lookDistance = 80; }
    // How far ahead the camera looks at its target.
    void setLookDistance(float value) { lookDistance = value; }
    float getLookDistance() const { return lookDistance; }

    void setFollowEnabled(bool enabled) { followEnabled = enabled; }
    bool isFollowEnabled() const { return followEnabled; }
    void setFollowPoint(float x, float z);
    void setFollowPointValid(bool valid) { followPointValid = valid; }
    bool isFollowInterpolating() const { return followInterpolation.active; }

    void setFirstPersonMode(bool on) { firstPersonMode = on; }
    bool isFirstPersonMode() const { return firstPersonMode; }
    void setTopdownShooterMode(bool on) { topdownShooterMode = on; }
    bool isTopdownShooterMode() const { return topdownShooterMode; }
    // The blend curve: smooth (a sine wave) or linear.
    void setSmoothInterpolation(bool on) { smoothInterpolation = on; }
    bool isSmoothInterpolation() const { return smoothInterpolation; }
    // A player steers a unit directly: the movement step leaves the move,
    // rotate, orbit and up/down controls to the unit.
    void setDirectControlMode(bool on) { directControlMode = on; }
    bool isDirectControlMode() const { return directControlMode; }
    // Forgets the held control movements and the forward speed.
    void clearInput();
    // Unit lock: while on, the interface hands the camera the middle of the
    // locked units as its follow point.
    void setUnitLock(bool on) { unitLock = on; }
    bool isUnitLock() const { return unitLock; }
    void setUnitFollow(bool on) { followEnabled = on; }
    void setLockTarget(float x, float z) { setFollowPoint(x, z), followPointValid = true; }
    void setControlsEnabled(bool enabled) { controlsEnabled = enabled; }
    bool isControlsEnabled() const { return controlsEnabled; }
    // A column below 0 shows the whole map.
    void setMapView(bool on, int column, int row, int columns, int rows, float scale);
    bool isMapView() const { return mapView; }
    int getMapViewColumn() const { return mapSection[0]; }
    int getMapViewRow() const { return mapSection[1]; }

    void setPlayerVector(int index, const Vector3 &vector);
    Vector3 getPlayerVector(int index) const;
    Vector3 getPositionOffset() const { return positionOffset; }
    Vector3 getTargetOffset() const { return targetOffset; }
    void setPositionOffset(const Vector3 &value) { positionOffset = value; }
    void setTargetOffset(const Vector3 &value) { targetOffset = value; }

    void setWaterAreas(const game::WaterAreaManager *areas) { waterAreas = areas; }
    // Not owned; null for none.
    void setPositionLimiter(const ICameraPositionLimiter *limiter) { positionLimiter = limiter; }

    // Angles, mode, speed, position, target, follow glide, look distance,
    // zoom and offsets; nothing else.
    void copyStateFrom(const GameCamera &other);
    // Blends from the other camera over the time; under 0.0001 s stops a
    // running blend. The other camera must outlive the blend.
    void interpolateFrom(const GameCamera *other, float seconds);
    bool isInterpolating() const { return interpolationSource != nullptr; }
    float getInterpolationDuration() const { return interpolationDuration; }
    void rotateAroundPoint(const Vector3 &point, float angle);
    void shakeNearPosition(int strength, int duration, const Vector3 &point);
    int getShakeStrength() const { return frame->shakeStrength; }
    void setPositionNear(float x, float z);
    void setUpVector(const Vector3 &up);
    const Vector3 &getUpVector() const { return frame->up; }

    void clearFollowCandidates();
    // A steered unit's place in the frame: from above the camera looks at
    // the focus point (the unit moved toward its aim) at the unit's height;
    // in the first-person view the eye stands eyeHeight above the unit.
    void setPlayerFocus(const Vector3 &unitPosition, const Vector3 &focus, float eyeHeight, float heading);
    // One camera position for a followed point (x, y, z) with its heading
    // and pitch change; the probe point is (probeX, y, probeZ).
    void addFollowCandidate(float probeX, float probeZ, float x, float z, float y, float heading,
                            float pitchChange);
    void setFromPositionAndTarget(const Vector3 &position, const Vector3 &target, const Vector3 &up,
                                  float fov);
    // Once per frame, after the movement step and the candidates.
    void applyToScene();
    // Where the eye may stand looking at look: in front of the first
    // obstacle on the way while this camera has the indoor obstacle
    // handling (CameraObstacle.h), else the eye itself.
    Vector3 keepOutOfObstacles(const Vector3 &look, const Vector3 &eye) const;
    // One frame of dt milliseconds (GameCamera_movement.cpp).
    void doMovement(float dt);

    // Process-wide options the options menu changes through the camera.
    static bool isAimUpward();
    static void setAimUpwardOption(bool on);
    bool isYAxisLocked() const;
    void setYAxisLocked(bool locked);

  private:
    void releaseObstacleHandling();
    bool isSet(int type) const { return scriptMovement[type] || controlMovement[type]; }
    // The part of an orbit's turn (positive to the left) the limits allow.
    float limitOrbit(float change);
    float groundBase(float x, float z) const;
    bool isInsideMap(float x, float z) const;
    void sendFieldOfView(float value);
    void setLevelAmbientLighting(float value);

    IVrell3D_Scene *scene;
    const game::GameMap *map;
    GameController **controllers;
    const game::WaterAreaManager *waterAreas = nullptr;
    const ICameraPositionLimiter *positionLimiter = nullptr;

    const GameCamera *interpolationSource = nullptr;
    float interpolationElapsed = 0; // units of 20 ms
    float interpolationDuration = 0;

    Vector3 outputPosition;
    Vector3 outputPositionOffset;
    Vector3 outputTargetOffset;

    int cameraMode = CAMERA_MODE_ZOOM_CENTRIC;
    float alphaAngle = 0;
    float betaAngle;
    float minBetaAngle;
    float maxBetaAngle;
    float forwardSpeed = 0;
    Vector3 position = Vector3(-80, 80, 0);
    Vector3 target = Vector3(0, 0, 0);

    struct FollowInterpolation
    {
        float endX = 0, endZ = 0;
        bool active = false;
        float step = 0; // 0..25
        float startX = 0, startZ = 0;
    } followInterpolation;

    float followPointX = 0, followPointZ = 0;
    int followKind = FOLLOW_GLIDE;
    float orbitLimits[2] = {0, 0};
    float orbitSwing = 0; // degrees orbited left, less those orbited right
    bool autoRotation = true;
    bool followEnabled = false;
    bool followPointValid = false;
    float zoom = 40;
    float targetZoom = 40;
    float fov = 120;
    bool scriptMovement[CAMERA_MOVE_AMOUNT] = {};
    bool controlMovement[CAMERA_MOVE_AMOUNT] = {};
    bool mapView = false;
    bool mapViewWasOn = false;
    Vector3 savedUp = Vector3(0, 1, 0);
    float mapViewScale = 1;
    int mapSection[4] = {-1, 0, 1, 1}; // column, row, columns, rows
    float zoomMin = 1, zoomMax = 80, zoomMiddle = 40;
    float lookDistance = 80;
    bool firstPersonMode = false;
    bool topdownShooterMode = false;
    Vector3 playerVectors[4];
    std::unique_ptr<CameraFrameState> frame;
    bool smoothInterpolation = true;
    Vector3 positionOffset;
    Vector3 targetOffset;
    bool controlsEnabled = true;
    bool directControlMode = false;
    bool unitLock = false;
};

// [SECTION] Autozoom

// The indoor and outdoor zooms from their options, mode 2 (outdoor), and a
// saved copy of the same.
void initCameraAutozoom();
// which: 1 indoor, 2 outdoor.
void setCameraAutozoomValue(int which, float value);
void setCameraAutozoomMode(int mode);
void saveCameraAutozoom();
void restoreCameraAutozoom();
// In mode 1 or 2 the camera glides to that zoom when it differs.
void applyCameraAutozoom(GameCamera &camera);

} // namespace ui
