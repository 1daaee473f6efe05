// The Varn unit's actor: its placeholder route, its stop, and under direct
// control the walk by camera-relative actions and the turn to face its arm.
#include "units/VarnUnitActor.h"
#include "physics/VarnController.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"
#include "tests/support/FlatUnitWorld.h"
#include "units/Unit.h"
#include "units/UnitControls.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace game;

namespace
{

// Switches OPTION_VARN_MOUSE on and leaves the other options to FlatWorld.
class MouseWorld final : public FlatWorld
{
  public:
    int getIntOption(int id) const override
    {
        return id == OPTION_VARN_MOUSE ? 1 : FlatWorld::getIntOption(id);
    }
};

// The camera 10 behind and above the origin, looking along +z.
class HeldActions final : public IUnitControlInput
{
  public:
    // A control counts as held while its code is in the set, whichever unit asks.
    bool isControlHeld(int code, Unit &) override { return held.count(code) != 0; }
    void setFiresPreviously(Unit &, bool, bool) override {}
    bool isFirstPersonView(int) const override { return false; }
    bool isFireMode(int) const override { return false; }
    float getCameraAngle() const override { return 0; }
    void showCombatMessage(const char *) override {}
    // Seen from above, the line from position to target runs along +z, so walking forward must
    // give speed in z and none in x.
    bool getCameraFrame(Vector3 &position, Vector3 &target) const override
    {
        position = Vector3(0, 10, -10);
        target = Vector3(0, 0, 0);
        return true;
    }
    std::set<int> held;
};

class VarnUnitActorTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { usePlainFilePackage(); }
    void SetUp() override
    {
        // The friction of 0 keeps the expected speeds free of damping.
        writeWholeFile(
            "Data/varn_settings.txt",
            "Varn\n{\n}\nControls\n{\n}\nUnit\n{\nacceleration = 67\nmax_speed = 6.7\nfriction = 0\n"
            "turn_speed = 670\nturn_accuracy = 1\naim_bone = spine\n}\n");
        varn = std::make_unique<physics::VarnController>();
        // The controller, the direct control state and the control input are set through static or
        // free functions and outlive a single test, so each test sets them anew.
        VarnUnitActor::setControllerForTests(varn.get());
        VarnUnitActor::resetDirectControlState();
        setUnitControlInput(&actions);
        unit.setUnitType(&type);
        unit.setActive(true);
        unit.setHP(100);
        unit.setPosition(Vector3(10, 0, 10));
        // With this rotation the unit looks along +z, the same way as the camera.
        unit.setRotation(0, 180, 0);
        unit.setDirectControl(true);
        unit.setDirectControlType(DIRECT_CONTROL_PLAYER);
    }
    void TearDown() override
    {
        // Both pointers lead to members of the fixture, so they are cleared before those members
        // are destroyed.
        setUnitControlInput(nullptr);
        VarnUnitActor::setControllerForTests(nullptr);
    }
    LoggedWorkingDir dir;
    LogCapture logs;
    MouseWorld world;
    HeldActions actions;
    VarnUnitType type;
    ArmorUnit unit{0};
    // Declared after world, whose address it takes, so it is destroyed before world.
    VarnUnitActor actor{&world};
    std::unique_ptr<physics::VarnController> varn;
};

} // namespace

TEST_F(VarnUnitActorTest, RouteIsAPlaceholderAndTheGoalAndStopDropsIt)
{
    // The goal's own cell is blocked, yet the route still ends there: solvePath does not search
    // around obstacles.
    world.blocked.insert({world.getMap()->scaledToObstacleX(20), world.getMap()->scaledToObstacleY(20)});
    Vector3 goal(20, 0, 20);
    std::unique_ptr<Path> path(actor.solvePath(unit, unit.getPosition(), goal, 100));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->getSize(), 2);
    // The unit stands at x = 10, so the 0 shows that the first point is not taken from its
    // position.
    EXPECT_EQ(path->getPointX(0), 0);
    EXPECT_EQ(path->getPointX(1), world.getMap()->scaledToObstacleX(20));
    EXPECT_EQ(path->getPointY(1), world.getMap()->scaledToObstacleY(20));
    EXPECT_FLOAT_EQ(goal.x, 20.0f);
    // The unit takes over the path, which is why the smart pointer lets go of it.
    unit.setPath(path.release());
    actor.stopUnit(unit);
    EXPECT_EQ(unit.getPath(), nullptr);
    // Stopping makes the unit want its own place, x = 10, and not the goal at 20.
    EXPECT_FLOAT_EQ(unit.getWantedPosition().x, 10.0f);
}

TEST_F(VarnUnitActorTest, ForwardWalksAwayFromTheCameraAndOppositeActionsCancel)
{
    varn->setToPosition(Vector3(10, 0, 12)); // the arm ahead: no turn
    actions.held = {CONTROL_FORWARD};
    actor.actDirectVarnControls(unit);
    // Acceleration 67 a second: 1 a tick, limited to 6.7 a second.
    EXPECT_NEAR(unit.getVelocity().z, 0.1f, 1e-5f);
    EXPECT_NEAR(unit.getVelocity().x, 0.0f, 1e-5f);
    // Without friction the speed from the first walk would remain and hide whether left and right
    // cancel.
    unit.setVelocity(Vector3());
    actions.held = {CONTROL_LEFT, CONTROL_RIGHT};
    actor.actDirectVarnControls(unit);
    EXPECT_FLOAT_EQ(unit.getVelocity().getLength(), 0.0f);
    EXPECT_TRUE(logs.contains("Unit has null animation set."));
}

TEST_F(VarnUnitActorTest, StandingUnitTurnsAQuarterTowardsItsArm)
{
    // Heading 180 looks along +z; the arm at +x lies at heading 270.
    varn->setToPosition(Vector3(15, 0, 10));
    // By the same scale a turn_speed of 670 is 10 degrees a tick, so the 90 degrees take 9 ticks.
    // The other 3 show that the turn stops at the arm.
    for (int i = 0; i < 12; ++i)
        actor.actDirectVarnControls(unit);
    EXPECT_NEAR(unit.getRotation().y, 270.0f, 1.0f);
    // Once the body faces the arm, the bone has no angle left to cover.
    EXPECT_NEAR(unit.getLastBoneAimDirection(), 0.0f, 1.0f);
}
