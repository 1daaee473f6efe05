// The game camera's state, setters, follow candidates, obstacle probe,
// direct placement and hand-over to the engine camera.
#include "CameraTestSupport.h"

#include "control/GameCamera_local.h"

#include "../core/LogCapture.h"

#include <cmath>

using ui::GameCamera;

namespace
{
// The engine camera hands its vectors out as three separate floats. Reading them back through this
// helper shows what the engine was given, not what GameCamera keeps for itself.
Vector3 enginePosition(IVrell3D_Camera *camera)
{
    Vector3 v;
    camera->getPosition(v.x, v.y, v.z);
    return v;
}
Vector3 engineTarget(IVrell3D_Camera *camera)
{
    Vector3 v;
    camera->getTarget(v.x, v.y, v.z);
    return v;
}
Vector3 engineUp(IVrell3D_Camera *camera)
{
    Vector3 v;
    camera->getUpVector(v.x, v.y, v.z);
    return v;
}
} // namespace

using GameCameraTest = CameraFixture;

// The options are written before the camera is constructed, since the test expects it to start
// with them already in force.
TEST_F(GameCameraTest, StartsFromTheOptionsAndHoldsFieldOfViewAndAngles)
{
    options().setIntOptionValue(game::OPTION_CAMERA_DEFAULT_BETA_ANGLE, 70);
    options().setFloatOptionValue(game::OPTION_CAMERA_DEFAULT_POSITION_OFFSET_X, 1.5f);
    options().setFloatOptionValue(game::OPTION_CAMERA_DEFAULT_TARGET_OFFSET_Z, -2.5f);
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    EXPECT_EQ(camera.getCameraMode(), GameCamera::CAMERA_MODE_ZOOM_CENTRIC);
    EXPECT_EQ(camera.getBetaAngle(), 70);
    EXPECT_EQ(camera.getMinBetaAngle(), 65);
    expectNear(camera.getPosition(), Vector3(-80, 80, 0));
    // Only the x offset was set as an option, so y and z stay 0. The target offset below mirrors
    // this with z alone.
    expectNear(camera.getPositionOffset(), Vector3(1.5f, 0, 0));
    expectNear(camera.getTargetOffset(), Vector3(0, 0, -2.5f));
    EXPECT_EQ(camera.getFOV(), 120);

    // The field of view is clamped to 1 to 359 degrees: 0.5 becomes 1 and 400 becomes 359, while
    // the two ends pass unchanged.
    const struct
    {
        float given, held;
    } fovs[] = {{0.5f, 1}, {400, 359}, {90, 90}, {1, 1}, {359, 359}};
    for (const auto &c : fovs)
    {
        camera.setFOV(c.given);
        EXPECT_EQ(camera.getFOV(), c.held) << c.given;
    }

    // Angles wrap instead of being clamped, so 400 is reported as 400 - 360 = 40.
    const struct
    {
        float given, reported;
    } angles[] = {{90, 90}, {0, 0}, {400, 40}, {359.5f, 359.5f}};
    for (const auto &c : angles)
    {
        camera.setAngle(c.given);
        EXPECT_NEAR(camera.getAngle(), c.reported, 0.0001f) << c.given;
    }
    // Locked: the stored angle is the locked value itself.
    options().setBooleanOptionValue(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED, true);
    // The reported angle is 360 minus the stored one. With 30 locked in, the 90 passed below is
    // ignored and getAngle gives 360 - 30 = 330.
    options().setFloatOptionValue(game::OPTION_CAMERA_ALPHA_ANGLE_LOCKED_VALUE, 30);
    camera.setAngle(90);
    EXPECT_NEAR(camera.getAngle(), 330, 0.0001f);
}

TEST_F(GameCameraTest, MovementTypesShakeAndBlendsFollowTheirRules)
{
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    LogCapture log;
    // None of these numbers is a movement type. Each of the four calls must log once, which gives
    // the count of 4 below.
    for (int type : {0, 15, 18, -1})
        camera.setMovement(type, true);
    EXPECT_EQ(log.count("GameCamera::setMovement - Unknown movement type.", 1), 4);
    camera.setMovement(GameCamera::CAMERA_MOVE_FOV_OUT, true);
    EXPECT_TRUE(camera.isMovementSet(GameCamera::CAMERA_MOVE_FOV_OUT));
    EXPECT_FALSE(camera.isMovementSet(GameCamera::CAMERA_MOVE_ZOOM_NEXT));

    // Shake: full strength at the camera, none from 15 units.
    camera.setPosition(Vector3(0, 10, 0));
    // Strength falls off linearly over 15 units and is cut to an integer: at 7.5 it is 10 * (1 -
    // 7.5 / 15) = 5, and at 14.9 it is about 0.07, so 0.
    const struct
    {
        float distance;
        int strength;
    } shakes[] = {{7.5f, 5}, {0, 10}, {15, 0}, {14.9f, 0}};
    for (const auto &c : shakes)
    {
        // A fresh camera for each row keeps the shake of an earlier row from showing up in the
        // strength read here.
        GameCamera shaken(scene(), &map, controllers);
        shaken.setPosition(Vector3(0, 10, 0));
        // The shake lies at height 99 and the camera at 10. Only the horizontal distance counts,
        // otherwise each row would be out of range and give 0.
        shaken.shakeNearPosition(10, 1000, Vector3(c.distance, 99, 0));
        EXPECT_EQ(shaken.getShakeStrength(), c.strength) << c.distance;
    }
    // The movement step ends it at its duration.
    camera.shakeNearPosition(10, 100, Vector3(0, 0, 0));
    // Elapsed time adds up over calls: after 60 of 100 ms the strength still reads 10, and the
    // next 40 ms reach the duration exactly, which already ends the shake.
    camera.doMovement(60);
    EXPECT_EQ(camera.getShakeStrength(), 10);
    camera.doMovement(40);
    EXPECT_EQ(camera.getShakeStrength(), 0);

    GameCamera other(scene(), &map, controllers);
    // A second argument of 0.5 gives a duration of 25. Passing 0 afterwards cancels the blend that
    // is running instead of leaving it to finish.
    camera.interpolateFrom(&other, 0.5f);
    EXPECT_TRUE(camera.isInterpolating());
    EXPECT_FLOAT_EQ(camera.getInterpolationDuration(), 25);
    camera.interpolateFrom(&other, 0);
    EXPECT_FALSE(camera.isInterpolating());
}

TEST_F(GameCameraTest, CopyStateTakesTheViewButNotTheFieldOfView)
{
    TestMap map(100, 100);
    GameCamera from(scene(), &map, controllers), to(scene(), &map, controllers);
    from.setAngle(45);
    from.setBetaAngle(12);
    from.setCameraMode(3);
    from.setPosition(Vector3(1, 2, 3));
    from.setZoom(7);
    // 33 differs from the starting value of 120, so the check after the copy can tell that the
    // receiving camera kept its own field of view.
    from.setFOV(33);
    from.setPositionOffset(Vector3(4, 0, 4));
    to.copyStateFrom(from);
    EXPECT_NEAR(to.getAngle(), 45, 0.0001f);
    EXPECT_EQ(to.getBetaAngle(), 12);
    EXPECT_EQ(to.getCameraMode(), 3);
    expectNear(to.getPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(to.getZoom(), 7);
    EXPECT_EQ(to.getFOV(), 120);
    expectNear(to.getPositionOffset(), Vector3(4, 0, 4));

    // A quarter turn about a point.
    to.setPosition(Vector3(10, 2, 0));
    // The turn takes +x to -z and keeps both the height of 2 and the radius of 10. With pi cut to
    // 3.14 a quarter turn misses by about 0.008 at this radius, which the tolerance of 0.01 still
    // admits.
    to.rotateAroundPoint(Vector3(0, 0, 0), 90);
    expectNear(to.getPosition(), Vector3(0, 2, -10), 0.01f);
}

// A positive pitch turns the distance downward, so the camera backed off
// from its target stands above it.
TEST_F(GameCameraTest, RotationFromHeadingAndPitchTurnsTheDistanceDownward)
{
    const struct
    {
        float heading, pitch;
    } cases[] = {{0, 0}, {90, 0}, {30, 45}, {200, -20}, {359, 80}};
    for (const auto &c : cases)
    {
        // Pi is cut to 3.14 here. At heading 200 and pitch -20 that moves the result by about
        // 0.008 compared with full pi, so the constant matters when the comparison is tight.
        const float a = c.heading * 3.14f / 180, b = c.pitch * 3.14f / 180;
        // Heading 0 points along +x and heading 90 along -z, hence the minus on the sine of the
        // heading.
        expectNear(ui::rotateByHeadingAndPitch(c.heading, c.pitch, 5),
                   Vector3(5 * std::cos(b) * std::cos(a), -5 * std::sin(b), -5 * std::cos(b) * std::sin(a)));
    }
}

TEST_F(GameCameraTest, FollowCandidatesAreAveragedAndHandedToTheEngine)
{
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    IVrell3D_Camera *view = engineCamera();

    // Without the top-down mode the view stands at the point, 20 units
    // ahead along the heading.
    camera.clearFollowCandidates();
    // The point is passed as x, z and then height, so 10, 5, 2 means (10, 2, 5). The 90 after it
    // is the heading.
    camera.addFollowCandidate(0, 0, 10, 5, 2, 90, 0);
    expectNear(camera.getTarget(), Vector3(10, 2, 5) + ui::rotateByHeadingAndPitch(90, 0, 20));
    camera.addFollowCandidate(0, 0, 20, 5, 2, 90, 0);
    // The position offset is set to zero so that the engine position checked below is the plain
    // average of the candidates.
    camera.setPositionOffset(Vector3());
    camera.doMovement(0); // outputs and offsets
    camera.clearFollowCandidates();
    // The candidates are entered again after the clear, because the averaged result is wanted from
    // exactly these two: x is (10 + 20) / 2 = 15, while y and z agree already.
    camera.addFollowCandidate(0, 0, 10, 5, 2, 90, 0);
    camera.addFollowCandidate(0, 0, 20, 5, 2, 90, 0);
    camera.applyToScene();
    expectNear(enginePosition(view), Vector3(15, 2, 5));
    expectNear(camera.getOutputPosition(), Vector3(15, 2, 5));
    // The engine takes half the field of view in radians: 120 degrees become about 1.047.
    EXPECT_NEAR(view->getFieldOfView(), 120 * 3.1415f / 180 * 0.5f, 0.0001f);
    EXPECT_EQ(view->getFieldOfViewFactor(), 1);

    // The factor goes with the field of view when their product changes.
    GameCamera::setFOVFactor(0.5f);
    camera.applyToScene();
    EXPECT_EQ(view->getFieldOfViewFactor(), 0.5f);
    // This writes to the engine behind the camera's back. If applyToScene sent the unchanged value
    // again, the 1 would turn back into about 1.047.
    view->setFieldOfView(1, 1);
    camera.applyToScene();
    EXPECT_EQ(view->getFieldOfView(), 1) << "sent again although nothing changed";

    // No candidate: the camera's own view stands.
    camera.clearFollowCandidates();
    camera.setPosition(Vector3(3, 4, 5));
    camera.setTarget(Vector3(3, 0, 9));
    camera.applyToScene();
    expectNear(enginePosition(view), Vector3(3, 4, 5));
    expectNear(engineTarget(view), Vector3(3, 0, 9));
}

TEST_F(GameCameraTest, TopDownCandidatesTurnTowardTheHeadingAndStayAboveGround)
{
    TestMap map(100, 100);
    // The ground is 6 high everywhere, so the lowest height allowed for the view is 7 wherever it
    // stands.
    map.height = [](float, float) { return 6.0f; };
    options().setBooleanOptionValue(game::OPTION_GAME_MODE_TOPDOWN_SHOOTER, false); // 8 units, no tilt
    GameCamera camera(scene(), &map, controllers);
    camera.setTopdownShooterMode(true);
    camera.setAngle(360); // stored 0
    camera.setBetaAngle(-30);
    // 2 degrees a call when more than 2 off, 4 when more than 25 off.
    const struct
    {
        float heading, turned;
    } turns[] = {{30, 4}, {5, 2}, {1, 0}, {330, -4}};
    // The reported angle runs against the heading, so 360 minus it is the stored one. For heading
    // 30 the stored angle goes from 0 to 4. For 330 the shorter way is backwards, hence -4, and
    // for 1 the difference is too small to turn at all.
    for (const auto &c : turns)
    {
        // Each candidate turns the camera itself, so the angle is put back to a stored 0 before
        // every row.
        camera.setAngle(360);
        camera.addFollowCandidate(0, 0, 0, 0, 0, c.heading, 0);
        EXPECT_NEAR(ui::wrapAngle360(360 - camera.getAngle() - c.turned), 0, 0.001f) << c.heading;
    }
    // Without auto-rotation the heading is left to the player.
    camera.setAutoRotation(false);
    camera.setAngle(360);
    camera.addFollowCandidate(0, 0, 0, 0, 0, 30, 0);
    EXPECT_NEAR(ui::wrapAngle360(360 - camera.getAngle()), 0, 0.001f);
    camera.setAutoRotation(true);
    // Eight units back and below the point the view is held 1 above ground.
    camera.addFollowCandidate(0, 0, 0, 0, 0, 0, 0);
    // With the pitch at -30 the view would stand 8 * sin(30) = 4 below the point, at height -4.
    // The ground limit lifts it to 6 + 1 = 7.
    EXPECT_NEAR(camera.getPosition().y, 7, 0.0001f);
    expectNear(camera.getTarget(), Vector3(0, 0, 0));
    // The limit changes the height alone: the horizontal distance stays 8 * cos(30), about 6.93.
    EXPECT_NEAR(Vector3(camera.getPosition().x, 0, camera.getPosition().z).getLength(),
                8 * std::cos(30 * 3.14f / 180), 0.01f);
}

TEST_F(GameCameraTest, ObstacleProbeTiltsAwayFromObstaclesSmoothly)
{
    // Autotilt 1: answers move by 0.0002 a ms and settle within 0.04.
    options().setIntOptionValue(game::OPTION_CAMERA_AUTOTILT_AMOUNT, 1);
    // The answers follow 10 minus the distance in cells. Column 47 is 3 cells from the point's
    // column 50, which leaves 7: doubled to -14 in front and -7 to the side. Column 52 leaves 8
    // for the side and nothing in front. Column 41 leaves 1, giving -2 and -1.
    const struct
    {
        std::vector<int> columns; // obstacle cells on the probe line, row 50
        float front, side;
    } cases[] = {
        {{47}, -14, -7},    // three cells before the point
        {{52}, 0, 8},       // two cells on the other side
        {{47, 53}, -14, 0}, // the same distance on both sides
        {{41}, -2, -1},     // nine cells away
        {{}, 0, 0},
    };
    for (const auto &c : cases)
    {
        TestMap map(100, 100);
        for (int column : c.columns)
            map.setObstacle(column, 50, 5);
        // These two cells must be ignored. Counting the low one at column 49, a single cell away,
        // would raise the front answer to -18 in every case.
        map.setObstacle(45, 50, 5, 0x400); // marked as passable
        map.setObstacle(49, 50, 1);        // too low
        // The probe keeps its answer between calls, so each case needs a new one that starts from
        // zero.
        ui::CameraObstacleProbe probe(&map);
        Vector3 tilt;
        // Each pass advances the clock by 100 ms, which allows a step of 0.02. Reaching -14 takes
        // about 700 steps, so 1000 are enough for every case to settle.
        for (int i = 0; i < 1000; ++i)
        {
            Timer::addSkipTime(-100);
            Timer::update();
            tilt = probe.probe(Vector3(0.5f, 0, 0.5f), 0);
        }
        EXPECT_NEAR(tilt.x, c.front, 0.05f);
        EXPECT_NEAR(tilt.y, c.side, 0.05f);
    }

    // Off the grid: zero, and the settled answer is kept for the next call.
    TestMap map(100, 100);
    map.setObstacle(47, 50, 5);
    ui::CameraObstacleProbe probe(&map);
    Timer::addSkipTime(-100);
    Timer::update();
    // The first step after 100 ms is 100 * 0.0002 = 0.02 towards -14.
    EXPECT_NEAR(probe.probe(Vector3(0.5f, 0, 0.5f), 0).x, -0.02f, 0.0001f);
    Timer::addSkipTime(-100);
    Timer::update();
    expectNear(probe.probe(Vector3(-50, 0, 0.5f), 0), Vector3());
    expectNear(probe.probe(Vector3(5000, 0, 0.5f), 0), Vector3());
    Timer::addSkipTime(-100);
    Timer::update();
    // Three steps of 100 ms have passed, but only the two calls on the grid moved the answer: 2 *
    // 0.02 = 0.04. Had the calls off the grid reset it, this would be -0.02 again.
    EXPECT_NEAR(probe.probe(Vector3(0.5f, 0, 0.5f), 0).x, -0.04f, 0.0001f);
}

TEST_F(GameCameraTest, DirectPlacementSetsAnglesZoomAndTheEngineCamera)
{
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    // The factor is set before the placement, because setFromPositionAndTarget sends it to the
    // engine along with the field of view.
    GameCamera::setFOVFactor(0.8f);
    // Looking along +x is angle 0, along +z 90 and along -x 180. The second row looks down 10 over
    // a distance of 10, which gives the beta of 45.
    const struct
    {
        Vector3 position, target;
        float angle, beta;
    } cases[] = {
        {Vector3(0, 10, 0), Vector3(0, 10, 10), 90, 0},
        {Vector3(0, 10, 0), Vector3(0, 0, 10), 90, 45},
        {Vector3(0, 0, 0), Vector3(-10, 0, 0), 180, 0},
        {Vector3(0, 0, 0), Vector3(10, 0, 0), 0, 0},
    };
    for (const auto &c : cases)
    {
        camera.setFromPositionAndTarget(c.position, c.target, Vector3(0, 1, 0), 70);
        // Adding 180 before the wrap and taking it off afterwards gives a signed difference, so
        // 359.98 compared with 0 counts as -0.02 and not as nearly a full turn.
        EXPECT_NEAR(ui::wrapAngle360(camera.getAngle() - c.angle + 180) - 180, 0, 0.05f) << c.target.x;
        EXPECT_NEAR(camera.getBetaAngle(), c.beta, 0.05f);
        EXPECT_NEAR(camera.getZoom(), (c.target - c.position).getLength(), 0.0001f);
        expectNear(camera.getActualPosition(), c.position);
    }
    // There is no applyToScene here: the placement reaches the engine by itself. The values
    // checked are those of the last row.
    IVrell3D_Camera *view = engineCamera();
    EXPECT_NEAR(view->getFieldOfView(), 70 * 3.1415f / 180 * 0.5f, 0.0001f);
    EXPECT_FLOAT_EQ(view->getFieldOfViewFactor(), 0.8f);
    expectNear(enginePosition(view), Vector3(0, 0, 0));
    expectNear(engineTarget(view), Vector3(10, 0, 0));

    // The up vector goes to the engine; with no scene it is an error.
    camera.setUpVector(Vector3(0, 0, 1));
    expectNear(engineUp(view), Vector3(0, 0, 1));
    GameCamera sceneless(nullptr, &map, controllers);
    // The capture starts after the camera without a scene is built, so the message found comes
    // from the setUpVector call.
    LogCapture log;
    sceneless.setUpVector(Vector3(0, 1, 0));
    EXPECT_TRUE(log.contains("GameCamera::setUpVector() failed - no vrell scene or camera", 1));
}

TEST_F(GameCameraTest, MapViewLooksDownOrthographicallyAndComesBack)
{
    TestMap map(100, 200);
    GameCamera camera(scene(), &map, controllers);
    IVrell3D_Camera *view = engineCamera();
    // This up vector differs from the one the map view uses, so the check at the end can tell that
    // leaving the view brings it back.
    view->setUpVector(0, 0, 1);
    float bounds[4];

    // No render target yet: the taller side fills the view (screen aspect 1
    // without a window).
    camera.setMapView(true, -1, 0, 1, 1, 1);
    camera.applyToScene();
    EXPECT_TRUE(view->isOrthographic());
    view->getOrthographicBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_FLOAT_EQ(bounds[0], -100);
    EXPECT_FLOAT_EQ(bounds[1], 100);
    EXPECT_FLOAT_EQ(bounds[2], -100);
    EXPECT_FLOAT_EQ(bounds[3], 100);
    expectNear(enginePosition(view), Vector3(0, 500, 0));
    expectNear(engineUp(view), Vector3(1, 0, 0));
    float x = 0, y = 0;
    ASSERT_TRUE(view->projectPoint(0, 0, 0, x, y));
    EXPECT_NEAR(x, 0.5f, 0.0001f);
    EXPECT_NEAR(y, 0.5f, 0.0001f);

    // With a render target: the whole map, or one section of a grid.
    ASSERT_NE(engine->getRenderTargetTexture(0), nullptr);
    // A column of -1 means the whole map. Otherwise it is divided evenly: with 2 columns and 4
    // rows a section is 50 by 50, so column 1, row 0 covers x from 0 to 50 and z from -100 to -50.
    const struct
    {
        int column, row, columns, rows;
        float xFrom, xTo, zFrom, zTo;
    } sections[] = {
        {-1, 0, 1, 1, -50, 50, -100, 100},
        {1, 0, 2, 4, 0, 50, -100, -50},
        {0, 3, 2, 4, -50, 0, 50, 100},
    };
    for (const auto &c : sections)
    {
        camera.setMapView(true, c.column, c.row, c.columns, c.rows, 1);
        camera.applyToScene();
        view->getOrthographicBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
        EXPECT_FLOAT_EQ(bounds[0], c.xFrom);
        EXPECT_FLOAT_EQ(bounds[1], c.xTo);
        EXPECT_FLOAT_EQ(bounds[2], c.zFrom);
        EXPECT_FLOAT_EQ(bounds[3], c.zTo);
    }
    // The section's corner (x from, z from) lands in a corner of the picture.
    ASSERT_TRUE(view->projectPoint(-50, 0, 50, x, y));
    // Taking the smaller of x and 1 - x accepts either edge, so the check does not depend on which
    // way round the picture lies.
    EXPECT_NEAR(std::min(x, 1 - x), 0, 0.0001f);
    EXPECT_NEAR(std::min(y, 1 - y), 0, 0.0001f);

    camera.setMapView(false, -1, 0, 1, 1, 1);
    camera.applyToScene();
    EXPECT_FALSE(view->isOrthographic());
    expectNear(engineUp(view), Vector3(0, 0, 1));
}

TEST_F(GameCameraTest, MapViewLightsTheLevelGroundWhileItLasts)
{
    TestMap map(100, 100);
    IVrell3D_Terrain *ground = engine->createTerrain(4);
    scene()->addTerrain(ground);
    GameCamera camera(scene(), &map, controllers);
    camera.setMapView(true, -1, 0, 1, 1, 1);
    camera.applyToScene();
    EXPECT_FLOAT_EQ(ground->getLightingParameter(2), game::getOptionFloat(game::OPTION_MAPVIEW_AMBIENT_LIGHTING));
    camera.setMapView(false, -1, 0, 1, 1, 1);
    camera.applyToScene();
    // Leaving the map view puts the parameter back to 0, so the map's lighting does not linger in
    // the normal view.
    EXPECT_FLOAT_EQ(ground->getLightingParameter(2), 0.0f);
    ground->release();
}

TEST_F(GameCameraTest, OptionsMenuLocksTheYAxisAndAutozoomGlides)
{
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    EXPECT_TRUE(camera.isYAxisLocked()); // 65 and 65 by default
    // Locked means that the smallest and largest angle are equal. Unlocking the pair of 65 and 65
    // opens the range to 55 and 85.
    camera.setYAxisLocked(false);
    EXPECT_EQ(game::getOptionInt(game::OPTION_CAMERA_MIN_BETA_ANGLE), 55);
    EXPECT_EQ(game::getOptionInt(game::OPTION_CAMERA_MAX_BETA_ANGLE), 85);
    EXPECT_EQ(camera.getMaxBetaAngle(), 85);
    // 95 lies beyond the upper limit of 85. Once the axis is locked the angle is 85, and the
    // minimum has moved up to meet it.
    camera.setBetaAngle(95);
    camera.setYAxisLocked(true);
    EXPECT_EQ(camera.getBetaAngle(), 85);
    EXPECT_EQ(game::getOptionInt(game::OPTION_CAMERA_MIN_BETA_ANGLE), 85);
    EXPECT_TRUE(camera.isYAxisLocked());

    // The option is flipped from whatever it is now, so the test holds for either default.
    const bool aimUpward = GameCamera::isAimUpward();
    GameCamera::setAimUpwardOption(!aimUpward);
    EXPECT_NE(game::getOptionBool(game::OPTION_GAME_MODE_AIM_UPWARD), aimUpward);

    ui::initCameraAutozoom();
    ui::applyCameraAutozoom(camera);
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), 11.5f);
    // The saved state is the one that gives 11.5. It has to be saved before the mode and value
    // change, for the restore below to bring it back.
    ui::saveCameraAutozoom();
    ui::setCameraAutozoomMode(1);
    ui::setCameraAutozoomValue(1, 5);
    ui::applyCameraAutozoom(camera);
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), 5);
    ui::setCameraAutozoomMode(0);
    // -1 serves as a marker: with autozoom mode 0 the apply call must leave the target zoom alone,
    // and any write would replace it.
    camera.setTargetZoom(-1);
    ui::applyCameraAutozoom(camera);
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), -1);
    ui::restoreCameraAutozoom();
    ui::applyCameraAutozoom(camera);
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), 11.5f);
}

TEST_F(GameCameraTest, ShakeMovesPositionAndTargetTogetherWithinItsAmplitude)
{
    TestMap map(100, 100);
    GameCamera camera(scene(), &map, controllers);
    IVrell3D_Camera *view = engineCamera();
    camera.setPosition(Vector3(0, 10, 0));
    camera.setTarget(Vector3(0, 0, 10));
    // The camera is 10 above this point, but height does not count, so the shake has its full
    // strength of 100.
    camera.shakeNearPosition(100, 1000, Vector3(0, 0, 0));
    camera.doMovement(500); // half-way: amplitude 50, so at most 0.25 a component
    float largest = 0;
    // A single offset could happen to be close to zero, so the largest of fifty is compared with
    // the bounds.
    for (int i = 0; i < 50; ++i)
    {
        camera.applyToScene();
        const Vector3 eye = enginePosition(view) - camera.getPosition();
        const Vector3 look = engineTarget(view) - camera.getTarget();
        // Eye and target must move by the same amount, so that the shake shifts the view without
        // turning it.
        expectNear(eye, look, 0.0001f);
        largest = std::max({largest, std::fabs(eye.x), std::fabs(eye.y), std::fabs(eye.z)});
    }
    EXPECT_LE(largest, 0.25f + 0.0001f);
    // Without this lower bound a camera that never shook would pass the other checks too.
    EXPECT_GT(largest, 0.05f);
}
