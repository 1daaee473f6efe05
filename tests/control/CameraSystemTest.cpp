// Camera areas, the area and close-up systems, their springs and the mixer.
#include "control/CameraSystem.h"
#include "control/CameraNameLookup.h"

#include "CameraTestSupport.h"
#include "control/GameCamera_local.h"

#include "../core/LogCapture.h"

#include <cmath>

using namespace ui;

namespace
{
// A square area of 2 x half corners on the ground, looked along -z.
CameraAreaParameters square(float half, float cx = 0, float cz = 0)
{
    // The corners run round the square: 1 and 2 share the +z end, 3 and 4 the -z end. The order
    // matters because the ends fade along z, so swapping corners would move the fades. A half of 1
    // gives the +-1 corners of the default parameters.
    CameraAreaParameters p;
    p.corner1 = Vector3(cx - half, 0, cz + half);
    p.corner2 = Vector3(cx + half, 0, cz + half);
    p.corner3 = Vector3(cx + half, 0, cz - half);
    p.corner4 = Vector3(cx - half, 0, cz - half);
    return p;
}
} // namespace

using CameraSystemTest = CameraFixture;

// Each row expects one kind of weight at most: a point counts as inside or as edge, and far away
// as neither. The inside weight is compared exactly because it is 0 or 1 in these rows, while the
// edge weight is a rounded fade.
TEST_F(CameraSystemTest, AreaWeightsInsideNearTheEndsAndOutside)
{
    const struct
    {
        float half;
        Vector3 point;
        float inside, edge;
    } cases[] = {
        {20, Vector3(0, 0, 0), 1, 0},       // deep inside
        {20, Vector3(0, 0, 16), 1, 0},      // still clear of the end
        {20, Vector3(0, 0, 18), 0, 0.988f}, // near the end: edge
        {20, Vector3(0, 0, 24), 0, 0.381f}, // beyond it, fading out
        {20, Vector3(0, 0, 30), 0, 0},      // far beyond
        {20, Vector3(50, 0, 0), 0, 0},      // far off a side
        // The default area is so small that its centre lies in both end
        // fades.
        {1, Vector3(0, 0, 0), 0, 1},
    };
    for (const auto &c : cases)
    {
        // A fresh area for every row keeps anything a former update left behind out of the next
        // result.
        CameraArea area(square(c.half));
        area.update(c.point.x, c.point.y, c.point.z, 0, 15);
        EXPECT_EQ(area.getInsideWeight(), c.inside) << c.half << " " << c.point.z;
        EXPECT_NEAR(area.getEdgeWeight(), c.edge, 0.001f) << c.half << " " << c.point.z;
    }
    // The default parameters are the corners at +-1.
    const CameraAreaParameters defaults;
    EXPECT_EQ(defaults.corner1.x, -1);
    EXPECT_EQ(defaults.corner3.z, -1);
    EXPECT_EQ(defaults.distance, 10);
}

TEST_F(CameraSystemTest, AreaReportsTheViewBackAtThePointAndItsAdjustments)
{
    CameraAreaParameters p = square(20);
    p.angle = 30;
    p.betaAngle = -40;
    p.distance = 12;
    CameraArea area(p);
    area.update(0, 0, 0, 0, 15);
    // Backed off 12 along the angles, so the view back has that length.
    EXPECT_NEAR(area.getDistance(), 12, 0.001f);
    // The adjustments add to what the area already has: distance 12 + 5 = 17, field of view 90 -
    // 20 = 70, and offset (0, 2, 0) + (1, 0, 0) = (1, 2, 0). The 90 and the height of 2 are
    // defaults, so changing either default breaks these expectations.
    area.addDistance(5);
    area.addAngle(10);
    area.addBank(3);
    area.addFOV(-20);
    area.addOffset(1, 0, 0);
    area.update(0, 0, 0, 0, 15);
    EXPECT_NEAR(area.getDistance(), 17, 0.001f);
    EXPECT_EQ(area.getBank(), 3);
    EXPECT_EQ(area.getFOV(), 70);
    expectNear(area.getOffset(), Vector3(1, 2, 0));
}

// The damping follows 2 * sqrt(stiffness * mass): sqrt(0.4) for stiffness 0.1 and mass 1, 2 *
// sqrt(0.1 * 4) = 1.2649 for mass 4, and sqrt(60) for stiffness 10 and mass 1.5.
TEST_F(CameraSystemTest, SpringsAreCriticallyDampedAndStepAsDocumented)
{
    CameraSpring spring;
    EXPECT_FLOAT_EQ(spring.getStiffness(), 0.1f);
    EXPECT_FLOAT_EQ(spring.getDamping(), std::sqrt(0.4f));
    // One second towards (1, 0, 0): force 0.1, velocity 0.1, position 0.1.
    spring.setTarget(1, 0, 0);
    // A step of no time must leave the spring where it is, even though the target is already one
    // unit away.
    spring.step(0);
    expectNear(spring.getPosition(), Vector3(0, 0, 0), 0);
    // The velocity is updated before the position, so the first step from rest already moves by
    // 0.1 * 1 s. Moving first with the old velocity would leave the position at 0. Damping has no
    // part yet, as the velocity starts at 0.
    spring.step(1000);
    Vector3 out;
    spring.copyVector(out);
    expectNear(out, Vector3(0.1f, 0, 0), 0.000001f);
    expectNear(spring.getVelocity(), Vector3(0.1f, 0, 0), 0.000001f);

    // The mass sets only the damping: the force still divides by 1.
    CameraSpring heavy;
    heavy.setMass(4);
    EXPECT_FLOAT_EQ(heavy.getDamping(), 1.2649111f);
    heavy.setTarget(1, 0, 0);
    heavy.step(1000);
    expectNear(heavy.getPosition(), Vector3(0.1f, 0, 0), 0.000001f);

    // The camera's springs: no overshoot, settled within six seconds.
    spring.setStiffness(10);
    spring.setMass(1.5f);
    EXPECT_FLOAT_EQ(spring.getDamping(), std::sqrt(60.0f));
    // The run goes on from position 0.1 and velocity 0.1 of the first step. As the force divides
    // by 1, sqrt(40) would be enough to prevent overshoot; sqrt(60) lies above it, so the position
    // creeps up to 1 without passing it. 400 steps of 15 ms make the six seconds.
    float previous = spring.getPosition().x;
    for (int i = 0; i < 400; ++i)
    {
        spring.step(15);
        EXPECT_LE(spring.getPosition().x, 1.0001f) << "overshoot";
        EXPECT_GE(spring.getPosition().x, previous - 0.0001f);
        previous = spring.getPosition().x;
    }
    EXPECT_NEAR(previous, 1, 0.01f);
    // After a reset nothing moves.
    spring.setTarget(5, 5, 5);
    // The reset puts the position on the current target and clears the velocity, so the target has
    // to be set first.
    spring.reset();
    spring.step(100);
    expectNear(spring.getPosition(), Vector3(5, 5, 5), 0);
    expectNear(spring.getVelocity(), Vector3(0, 0, 0), 0);
}

// The match is case-sensitive, and an unknown name gives 0. Movements and modes are separate
// lists: "flying" is mode 4 but movement 0, "fov_out" movement 17 but mode 0.
TEST(CameraNameLookup, ExactNamesGiveTheirIndex)
{
    const struct
    {
        const char *name;
        int movement, mode;
    } cases[] = {
        {"forward", 1, 0},      {"Forward", 0, 0},     {"", 0, 0},
        {"fov_out", 17, 0},     {"flying", 0, 4},      {"invalid", 0, 0},
        {"zoom_centric", 0, 1}, {"orbit_right", 8, 0},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(ui::getCameraMovementByName(c.name), c.movement) << c.name;
        EXPECT_EQ(ui::getCameraModeByName(c.name), c.mode) << c.name;
    }
    EXPECT_EQ(ui::getCameraModeByName(nullptr), 0);
}

TEST_F(CameraSystemTest, MixerCrossFadesBetweenTheSystems)
{
    CameraSystemMixer mixer;
    EXPECT_EQ(mixer.getCurrentSystem(), 0);
    EXPECT_EQ(mixer.getWeight(0), 1);

    mixer.setMode(1);
    EXPECT_EQ(mixer.getTransitionDuration(), 600);
    // The fading system's weight is cos(t * pi) * 0.5 + 0.5, with t the elapsed share of the
    // transition. 300 of 600 ms gives 0.5, and 450 of 600 ms gives about 0.146.
    mixer.update(0, 0, 0, 300);
    EXPECT_NEAR(mixer.getWeight(0), 0.5f, 0.0001f);
    EXPECT_NEAR(mixer.getWeight(1), 0.5f, 0.0001f);
    mixer.update(0, 0, 0, 150);
    EXPECT_NEAR(mixer.getWeight(0), std::cos(0.75f * 3.1415927f) * 0.5f + 0.5f, 0.0001f);
    mixer.update(0, 0, 0, 150);
    EXPECT_NEAR(mixer.getWeight(1), 1, 0.0001f);
    // The close-up view alone.
    EXPECT_NEAR(mixer.getFOV(), 70, 0.0001f);

    mixer.setMode(1); // the same mode again changes nothing
    EXPECT_EQ(mixer.getWeight(1), 1);
    mixer.setMode(2); // no such system
    EXPECT_EQ(mixer.getCurrentSystem(), 1);

    // The way back takes 4000 ms instead of 600, so 1000 ms is a quarter and leaves the close-up
    // about 0.854. The 5000 ms update then runs past the end, where the weights must stop at
    // exactly 1 and 0.
    mixer.setMode(0);
    EXPECT_EQ(mixer.getTransitionDuration(), 4000);
    mixer.update(0, 0, 0, 1000);
    EXPECT_NEAR(mixer.getWeight(1), std::cos(0.25f * 3.1415927f) * 0.5f + 0.5f, 0.0001f);
    mixer.update(0, 0, 0, 5000);
    EXPECT_EQ(mixer.getWeight(0), 1);
    EXPECT_EQ(mixer.getWeight(1), 0);
}

TEST_F(CameraSystemTest, LookTargetScrollsBetweenTheFocusAndTheGrabTarget)
{
    const struct
    {
        int scroll;
        Vector3 expected;
    } cases[] = {
        {100, Vector3(7, 1, -3) + Vector3(0, 2, 0)},
        {0, Vector3(2, 0, 4) + Vector3(0, 2, 0)},
        {50, Vector3(4.5f, 0.5f, 0.5f) + Vector3(0, 2, 0)},
    };
    for (const auto &c : cases)
    {
        // The option is a percentage from the focus to the grab target: at 50, (2, 0, 4) and (7,
        // 1, -3) meet at (4.5, 0.5, 0.5). The area's default offset then adds 2 to the height.
        options().setIntOptionValue(game::OPTION_CAMERA_SCROLLY_AMOUNT, c.scroll);
        CameraSystemMixer mixer;
        mixer.addArea(std::make_unique<CameraArea>(square(20)));
        mixer.setTarget(7, 1, -3);
        // The second update at the same focus no longer moves the offset.
        mixer.update(2, 0, 4, 15);
        mixer.update(2, 0, 4, 15);
        expectNear(mixer.getAreaSystem().getUnsmoothedTarget(), c.expected);
    }
}

TEST_F(CameraSystemTest, AreaSystemTakesTheAreaViewAndSmoothsIt)
{
    CameraSystemMixer mixer;
    CameraAreaParameters p = square(20);
    p.distance = 12;
    p.fov = 60;
    mixer.addArea(std::make_unique<CameraArea>(p));
    // The second area is centred 100 units away, too far to have a weight at the origin. Otherwise
    // its default distance of 10 would pull the blended 12 down.
    mixer.addArea(std::make_unique<CameraArea>(square(20, 100)));
    for (int i = 0; i < 400; ++i)
        mixer.update(0, 0, 0, 15);
    // Six seconds of updates have let the springs settle, which is why the smoothed position can
    // be compared with the unsmoothed one.
    AreaCameraSystem &areas = mixer.getAreaSystem();
    EXPECT_EQ(areas.getCurrentArea(), 0);
    EXPECT_NEAR(areas.getBlendedDistance(), 12, 0.001f);
    EXPECT_NEAR(mixer.getFOV(), 60, 0.01f);
    expectNear(mixer.getPosition(), areas.getUnsmoothedPosition(), 0.01f);
    EXPECT_NEAR((mixer.getPosition() - mixer.getTarget()).getLength(), 12, 0.01f);

    // Every area reports the moved distance.
    std::vector<float> before;
    for (int i = 0; i < areas.getAreaCount(); ++i)
        before.push_back(areas.getArea(i)->getDistance());
    mixer.moveDistance(5);
    // A single 15 ms update is enough here, since the blended distance is read before any
    // smoothing: 12 + 5 = 17 at once. The far area must move too, although it has no weight.
    mixer.update(0, 0, 0, 15);
    for (int i = 0; i < areas.getAreaCount(); ++i)
        EXPECT_NEAR(areas.getArea(i)->getDistance(), before[size_t(i)] + 5, 0.001f);
    EXPECT_NEAR(areas.getBlendedDistance(), 17, 0.001f);

    mixer.clearAreas();
    EXPECT_EQ(mixer.getAreaSystem().getAreaCount(), 0);
    EXPECT_EQ(mixer.getAreaSystem().getCurrentArea(), -1);
}

TEST_F(CameraSystemTest, AreaSystemHoldsAtMostItsRoomAndLogsTheDebugLine)
{
    AreaCameraSystem system;
    for (int i = 0; i < AreaCameraSystem::MAX_AREAS; ++i)
        system.addArea(std::make_unique<CameraArea>(square(1, float(i) * 10)));
    LogCapture log;
    system.addArea(std::make_unique<CameraArea>(square(1)));
    EXPECT_EQ(system.getAreaCount(), AreaCameraSystem::MAX_AREAS);
    EXPECT_TRUE(log.contains("AreaCameraSystem::addArea - Too many camera areas", 2));

    options().setBooleanOptionValue(game::OPTION_CAMERA_SYSTEM_DEBUG, true);
    // The origin is the centre of area 0, a square of half 1, whose weights there are inside 0 and
    // edge 1. Those are the two numbers after the index in the logged line.
    system.update(0, 0, 0, 15);
    EXPECT_TRUE(log.contains("0: 0.000000, 1.000000, ", 1));
}

TEST_F(CameraSystemTest, CloseUpLooksPastThePointTowardTheGrabArm)
{
    CloseUpCameraSystem closeUp;
    closeUp.setTarget(0, 0, 10);
    closeUp.setFloatParameter(0);
    closeUp.update(0, 0, 0, 15);
    // Position and target share the height 1.395, so the view is level along +z. The values hold
    // after one update, without a settling time.
    expectNear(closeUp.getPosition(), Vector3(0, 1.395f, -1.687f));
    expectNear(closeUp.getTarget(), Vector3(0, 1.395f, 10));
    EXPECT_EQ(closeUp.getFOV(), 70);
    // Banked a little about the view direction.
    EXPECT_NEAR(closeUp.getUp().getLength(), 1, 0.0001f);
    EXPECT_NEAR(closeUp.getUp().y, std::cos(0.13439035f), 0.0001f);
    EXPECT_NEAR(std::fabs(closeUp.getUp().x), std::sin(0.13439035f), 0.0001f);
}

TEST_F(CameraSystemTest, GameTickFeedFollowsTheFocusWithTheResponseOption)
{
    // A response of 20 makes the push 300 / 20 = 15 times the move of (1, 0, 1), which gives the
    // 15 in x and z below.
    options().setFloatOptionValue(game::OPTION_CAMERA_SYSTEM_RESPONSE, 20);
    CameraSystemMixer mixer;
    mixer.addArea(std::make_unique<CameraArea>(square(20)));
    feedCameraSystem(mixer, Vector3(1, 0, 1));
    EXPECT_EQ(mixer.getCurrentSystem(), 0);
    // The first move pushes the offset by 300 / response of it.
    expectNear(mixer.getAreaSystem().getUnsmoothedTarget(), Vector3(15, 2, 15));
    feedCameraSystem(mixer, Vector3(1, 0, 1));
    // With scroll 0 the look target is the focus itself plus the height of 2. The point has not
    // moved since the first feed, so nothing of the push of 15 may remain.
    options().setIntOptionValue(game::OPTION_CAMERA_SCROLLY_AMOUNT, 0);
    feedCameraSystem(mixer, Vector3(1, 0, 1));
    expectNear(mixer.getAreaSystem().getUnsmoothedTarget(), Vector3(1, 2, 1));
}

// Both areas cover the same square and so weigh the same: the distances 10 and 20 blend to 15. A
// plain mean of the angles 10 and 350 would give 180 and look the opposite way; the short way
// round gives 0.
TEST_F(CameraSystemTest, OverlappingAreasShareTheViewTheShortWayRound)
{
    CameraAreaParameters a = square(20), b = square(20);
    a.angle = 10;
    b.angle = 350;
    b.distance = 20;
    AreaCameraSystem system;
    system.addArea(std::make_unique<CameraArea>(a));
    system.addArea(std::make_unique<CameraArea>(b));
    for (int i = 0; i < 3; ++i)
    {
        system.update(0, 0, 0, 15);
        // Shifting by 180 before the wrap lets 359.99 and 0.01 both count as close to 0, since
        // 359.99 becomes -0.01.
        EXPECT_NEAR(ui::wrapAngle360(system.getBlendedAngle() + 180) - 180, 0, 0.01f) << i;
        EXPECT_NEAR(system.getBlendedDistance(), 15, 0.001f);
        // On equal weights the area added later is the current one.
        EXPECT_EQ(system.getCurrentArea(), 1);
    }
}
