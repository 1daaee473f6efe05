// The camera's movement step driven frame by frame by controllers on the
// scripted input devices and the hand-driven clock, with the frame time the
// main loop computes (its camera timing factor).
#include "CameraTestSupport.h"

#include "control/GameCamera_local.h"
#include "game/Shell.h"

#include <cmath>

using ui::GameCamera;
using ui::GameController;

namespace
{
constexpr int KEY_A = 30, KEY_S = 31, KEY_D = 32, KEY_F = 33;

int control(const char *name)
{
    return GameController::getControlIdByName(name);
}

class CameraMovement : public CameraFixture
{
  protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        map.height = [](float, float) { return 0.0f; };
    }
    // One 20 ms frame of the main loop (50 frames a second) with the keys
    // held, then the step with the loop's camera frame time.
    void step(GameCamera &camera, std::vector<int> keys = {}, int frameMs = 20)
    {
        frame(std::move(keys), frameMs);
        camera.doMovement(shell::cameraTimingFactor(false, false, 1000 / frameMs));
    }

    TestMap map = TestMap(1000, 1000);
};
} // namespace

TEST_F(CameraMovement, OnlyTheLeadingEnabledPlayersAreRead)
{
    const struct
    {
        bool enabled[4];
        int boundTo; // the controller that has rotate_left on the key
        bool turns;
    } cases[] = {
        {{true, false, true, false}, 0, true}, {{true, false, true, false}, 2, false},
        {{true, true, true, false}, 2, true},  {{false, true, false, false}, 1, false},
        {{true, true, true, true}, 3, true},
    };
    for (const auto &c : cases)
    {
        for (int i = 0; i < 4; ++i)
        {
            options().setBooleanOptionValue(game::OPTION_1ST_PLAYER_ENABLED + i, c.enabled[i]);
            controllers[i]->unbindKey(control("camera_move_rotate_left"), -1);
        }
        controllers[c.boundTo]->bindKey(control("camera_move_rotate_left"), KEY_A, 0, false);
        GameCamera camera(scene(), &map, controllers);
        step(camera, {KEY_A});
        EXPECT_EQ(camera.getAngle() != 0, c.turns) << c.boundTo;
    }
}

TEST_F(CameraMovement, HeldControlsTurnZoomAndWiden)
{
    controllers[0]->bindKey(control("camera_move_rotate_left"), KEY_A, 0, false);
    controllers[0]->bindKey(control("camera_move_zoom_out"), KEY_S, 0, false);
    controllers[0]->bindKey(control("camera_move_fov_out"), KEY_D, 0, false);
    GameCamera camera(scene(), &map, controllers);
    camera.setTargetZoom(-1);

    // A second of rotate_left turns the heading by 100 degrees.
    for (int i = 0; i < 50; ++i)
        step(camera, {KEY_A});
    EXPECT_NEAR(camera.getAngle(), 100, 0.01f);

    // Zoom out: 1 + 78 / 79 a frame from 40, nearly 3 near the top, never past 80.
    step(camera, {KEY_S});
    EXPECT_NEAR(camera.getZoom(), 40 + 1 + 78.0f / 79, 0.0001f);
    float last = camera.getZoom(), lastGain = 0;
    while (camera.getZoom() < 80)
    {
        step(camera, {KEY_S});
        lastGain = camera.getZoom() - last;
        last = camera.getZoom();
    }
    EXPECT_GT(lastGain, 0);
    EXPECT_LT(lastGain, 3);
    step(camera, {KEY_S});
    EXPECT_EQ(camera.getZoom(), 80);

    // The field of view stops at 359.
    camera.setFOV(358.5f);
    step(camera, {KEY_D});
    step(camera, {KEY_D});
    EXPECT_EQ(camera.getFOV(), 359);
}

TEST_F(CameraMovement, ZoomGlidesAndTheZoomPresetsCycle)
{
    controllers[0]->bindKey(control("camera_move_zoom_next"), KEY_F, 0, false);
    GameCamera camera(scene(), &map, controllers);
    camera.setTargetZoom(1);
    step(camera);
    EXPECT_NEAR(camera.getZoom(), 40 - 0.02f, 0.00001f);
    for (int i = 0; i < 2000 && camera.getTargetZoom() >= 0; ++i)
        step(camera);
    EXPECT_EQ(camera.getZoom(), 1);
    EXPECT_EQ(camera.getTargetZoom(), -1);

    // From 40 with no glide: 1, then 80, then 40.
    GameCamera presets(scene(), &map, controllers);
    presets.setTargetZoom(-1);
    for (float expected : {1.0f, 80.0f, 40.0f})
    {
        step(presets, {KEY_F});
        // Back at 40 the glide to 40 ends in the same step.
        const float target = presets.getTargetZoom();
        EXPECT_EQ(target >= 0 ? target : presets.getZoom(), expected);
        step(presets);
    }
}

TEST_F(CameraMovement, FollowPointMovesAtOnceWhenNearAndGlidesWhenFar)
{
    GameCamera camera(scene(), &map, controllers);
    camera.setFollowEnabled(true);
    camera.setFollowPointValid(true);
    step(camera);
    const Vector3 target = camera.getTarget(), position = camera.getPosition();

    camera.setFollowPoint(target.x + 1.5f, target.z);
    step(camera);
    EXPECT_FALSE(camera.isFollowInterpolating());
    EXPECT_NEAR(camera.getTarget().x, target.x + 1.5f, 0.001f);
    EXPECT_NEAR(camera.getPosition().x, position.x + 1.5f, 0.001f);

    // Three units away: a glide of 25 steps, 500 ms of frames.
    const Vector3 start = camera.getPosition();
    camera.setFollowPoint(camera.getTarget().x, camera.getTarget().z + 3);
    step(camera);
    EXPECT_TRUE(camera.isFollowInterpolating());
    for (int i = 0; i < 24; ++i)
    {
        step(camera);
        EXPECT_TRUE(camera.isFollowInterpolating()) << i;
    }
    step(camera);
    EXPECT_FALSE(camera.isFollowInterpolating());
    EXPECT_NEAR(camera.getPosition().z, start.z + 3, 0.001f);

    // A camera that keeps to its point at once takes the same three units
    // in one frame.
    camera.setFollowKind(GameCamera::FOLLOW_AT_ONCE);
    camera.setFollowPoint(camera.getTarget().x, camera.getTarget().z + 3);
    step(camera);
    EXPECT_FALSE(camera.isFollowInterpolating());
    EXPECT_NEAR(camera.getPosition().z, start.z + 6, 0.001f);
}

// Orbiting turns a degree a frame; limits of 4 hold the swing within 4
// degrees each way of where the orbits began, however long the key is held
// or however often it is pressed again; no limit leaves the orbit free.
TEST_F(CameraMovement, OrbitLimitsHoldTheSwingEachWay)
{
    GameCamera limited(scene(), &map, controllers), free(scene(), &map, controllers);
    limited.setOrbitLimits(4, 4);
    const auto orbit = [&](GameCamera &camera, int type, int frames)
    {
        camera.setMovement(type, true);
        for (int i = 0; i < frames; ++i)
            step(camera);
        camera.setMovement(type, false);
    };
    const auto heading = [](const GameCamera &camera) { return ui::wrapAngle360(360 - camera.getAngle()); };
    orbit(limited, GameCamera::CAMERA_MOVE_ORBIT_LEFT, 10);
    orbit(free, GameCamera::CAMERA_MOVE_ORBIT_LEFT, 10);
    EXPECT_NEAR(heading(limited), 4, 0.01f);
    EXPECT_NEAR(heading(free), 10, 0.01f);
    orbit(limited, GameCamera::CAMERA_MOVE_ORBIT_LEFT, 3);
    EXPECT_NEAR(heading(limited), 4, 0.01f) << "pressed again";
    orbit(limited, GameCamera::CAMERA_MOVE_ORBIT_RIGHT, 20);
    EXPECT_NEAR(heading(limited), 356, 0.01f);
    orbit(limited, GameCamera::CAMERA_MOVE_ORBIT_LEFT, 2);
    EXPECT_NEAR(heading(limited), 358, 0.01f);
}

TEST_F(CameraMovement, FirstPersonKeepsThePlaceButFollowsTheControls)
{
    controllers[0]->bindKey(control("camera_move_rotate_left"), KEY_A, 0, false);
    controllers[0]->bindKey(control("camera_move_rotate_down"), KEY_S, 0, false);
    controllers[0]->bindKey(control("camera_move_zoom_in"), KEY_D, 0, false);
    controllers[0]->bindKey(control("camera_move_fov_in"), KEY_F, 0, false);
    controllers[0]->bindKey(control("camera_move_forward"), 17, 0, false);
    options().setIntOptionValue(game::OPTION_CAMERA_MAX_BETA_ANGLE, 85);
    GameCamera camera(scene(), &map, controllers);
    camera.setTargetZoom(-1);
    camera.setBetaAngle(60);
    step(camera);
    const Vector3 position = camera.getPosition(), target = camera.getTarget();
    const Vector3 output = camera.getActualPosition();
    const float beta = camera.getBetaAngle();

    camera.setFirstPersonMode(true);
    for (int i = 0; i < 5; ++i)
        step(camera, {KEY_A, KEY_S, KEY_D, KEY_F, 17});
    EXPECT_NEAR(camera.getAngle(), 10, 0.01f);
    EXPECT_NEAR(camera.getBetaAngle(), beta + 5, 0.01f);
    EXPECT_LT(camera.getZoom(), 40);
    EXPECT_NEAR(camera.getFOV(), 115, 0.01f);
    EXPECT_GT(camera.getForwardSpeed(), 0);
    expectNear(camera.getPosition(), position);
    expectNear(camera.getTarget(), target);
    expectNear(camera.getActualPosition(), output);
}

TEST_F(CameraMovement, DisabledControlsKeepTheirLastState)
{
    controllers[0]->bindKey(control("camera_move_rotate_right"), KEY_A, 0, false);
    GameCamera camera(scene(), &map, controllers);
    step(camera, {KEY_A});
    camera.setControlsEnabled(false);
    step(camera);
    EXPECT_NEAR(camera.getAngle(), 360 - 4, 0.01f) << "the held turn goes on";
    camera.setControlsEnabled(true);
    step(camera);
    EXPECT_NEAR(camera.getAngle(), 360 - 4, 0.01f);
}

TEST_F(CameraMovement, ModesPlaceTheCameraOverGroundAndWater)
{
    map.height = [](float x, float) { return x > 100 ? 10.0f : 0.0f; };
    TestWater water(3, 0);
    const struct
    {
        int mode;
        Vector3 position;
        float y;       // the camera's height after one step
        float targetY; // -1000: not checked
    } cases[] = {
        {1, Vector3(200, 50, 0), 40 + 12, 12},          // zoom above ground + 2
        {1, Vector3(-200, 50, 0), 40 + 3.7f, 3.7f},     // over water: surface + 0.7
        {2, Vector3(-200, 50, 0), 40 + 3.6875f, -1000}, // the surface + 0.6875
        {2, Vector3(200, 50, 0), 40 + 12, -1000},       // dry ground: ground + 2
        {4, Vector3(-200, 1, 0), 3.6875f, -1000},       // raised out of the water
        {4, Vector3(200, 1, 0), 1, -1000},              // no water: stays
    };
    for (const auto &c : cases)
    {
        GameCamera camera(scene(), &map, controllers);
        camera.setWaterAreas(&water);
        camera.setTargetZoom(-1);
        camera.setCameraMode(c.mode);
        camera.setPosition(c.position);
        camera.setTarget(c.position);
        camera.doMovement(0);
        EXPECT_NEAR(camera.getPosition().y, c.y, 0.01f) << c.mode << " " << c.position.x;
        if (c.targetY > -1000)
        {
            EXPECT_NEAR(camera.getTarget().y, c.targetY, 0.01f);
        }
    }

    // Target-centric: backed off from the target by the zoom along the
    // pitch, never below the ground there.
    GameCamera centred(scene(), &map, controllers);
    centred.setTargetZoom(-1);
    centred.setCameraMode(3);
    centred.setBetaAngle(30);
    centred.setTarget(Vector3(300, 0, 0));
    centred.doMovement(0);
    expectNear(centred.getPosition(), Vector3(300, 12, 0) + ui::rotateByHeadingAndPitch(0, 30, -40), 0.01f);
    centred.setBetaAngle(-30);
    centred.doMovement(0);
    EXPECT_NEAR(centred.getPosition().y, 12, 0.01f);
}

TEST_F(CameraMovement, MapBoundsLimiterAndBlendShapeTheOutput)
{
    controllers[0]->bindKey(control("camera_move_left"), KEY_A, 0, false);
    GameCamera camera(scene(), &map, controllers);
    for (int i = 0; i < 2000; ++i)
        step(camera, {KEY_A});
    EXPECT_LE(std::fabs(camera.getPosition().x), 499.0001f);
    EXPECT_LE(std::fabs(camera.getPosition().z), 499.0001f);
    frame({});

    struct NoPositiveZ : ui::ICameraPositionLimiter
    {
        bool isAllowed(const Vector3 &p) const override { return p.z <= 0; }
        void getCorrection(const Vector3 &p, Vector3 &correction) const override
        {
            correction = Vector3(0, 0, -p.z);
        }
    } limiter;
    GameCamera limited(scene(), &map, controllers);
    limited.setPositionLimiter(&limiter);
    limited.setPosition(Vector3(0, 0, 30));
    limited.setTarget(Vector3(0, 0, 50));
    limited.doMovement(0);
    EXPECT_NEAR(limited.getPosition().z, 0, 0.001f);

    // A half-second blend: its first half eased as the source camera says,
    // its second as this one says; then the camera's own output.
    GameCamera from(scene(), &map, controllers), to(scene(), &map, controllers);
    from.setPosition(Vector3(-100, 0, 0));
    to.setPosition(Vector3(100, 0, 0));
    to.setPositionOffset(Vector3(0, 0, 10));
    to.interpolateFrom(&from, 0.5f);
    const float eased = std::sin(0.25f * 3.1415925f) * 0.5f + 0.5f;
    from.setSmoothInterpolation(false);
    to.doMovement(125);
    EXPECT_NEAR(to.getActualPosition().z, 2.5f, 0.001f);
    to.doMovement(125);
    EXPECT_NEAR(to.getActualPosition().x, (from.getPosition().x + to.getPosition().x) / 2, 0.01f);
    to.doMovement(125);
    EXPECT_NEAR(to.getActualPosition().z, 10 * eased, 0.001f);
    to.setSmoothInterpolation(false);
    to.doMovement(125);
    EXPECT_FALSE(to.isInterpolating());
    expectNear(to.getActualPosition(), to.getPosition() + Vector3(0, 0, 10));
}

TEST_F(CameraMovement, SetPositionNearMovesTheViewOverThePoint)
{
    GameCamera camera(scene(), &map, controllers);
    camera.setPositionNear(120, -40);
    EXPECT_NEAR(camera.getTarget().x, 120, 0.01f);
    EXPECT_NEAR(camera.getTarget().z, -40, 0.01f);
    EXPECT_EQ(camera.getForwardSpeed(), 0);
}
