// Starting a shot: launch weapons charge while held and fire once let go,
// remote triggers set off what is in flight, the prepare-fire sound, the
// shot animations and the aim bone's hit twist.
#include "tests/units/UnitCombatFixture.h"

#include "units/UnitControls.h"
#include "visual/models/AnimationSet.h"

namespace
{

// Scripted player input: fire is the one control that can read as held, and a test flips the held
// flag between ticks to press or release it. The other answers stay fixed, so the outcome depends
// on that flag alone.
class HeldFire : public IUnitControlInput
{
  public:
    bool isControlHeld(int code, Unit &) override { return held && code == CONTROL_FIRE; }
    void setFiresPreviously(Unit &, bool, bool) override {}
    bool isFirstPersonView(int) const override { return false; }
    bool isFireMode(int) const override { return true; }
    float getCameraAngle() const override { return 0.0f; }
    void showCombatMessage(const char *) override {}
    bool held = true;
};

} // namespace

// The shot leaves in two steps: letting go sets a wait delay of 1, and the weaponry run that
// follows makes the shot with the charge reached by then. Each case goes through hold, release,
// shot and reload on the same shooter.
TEST_F(UnitCombatFixture, ALaunchWeaponChargesWhileHeldAndFiresAtTheChargeWhenLetGo)
{
    // launchspeedadd 0.5 a tick, up to a charge of 2 (a multiplier of 3).
    struct Case
    {
        int heldTicks;
        // The factor is 1 plus the charge, and the release tick adds a step of its own. One held
        // tick gives 0.5 + 0.5 = 1.0, so 2.0; two give 1.5, so 2.5; ten would pass the limit, so
        // the charge stops at 2 and the factor at 3.0.
        float launchFactor;
    } cases[] = {{1, 2.0f}, {2, 2.5f}, {10, 3.0f}};
    HeldFire input;
    setUnitControlInput(&input);
    shooter.setDirectControl(true);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.heldTicks);
        // Shots, charge and reload are left over from the case before. An old shot would break the
        // count of exactly one below, and a running reload would take the new charge away.
        services.shots.clear();
        arm("W_Launch");
        shooter.setSelectedWeapon(0);
        shooter.setLaunchCharge(0.0f);
        shooter.setWeaponReloadDelay(0, 0);
        shooter.getTargeting().setTargetPosition(Vector3(0.0f, 0.0f, -20.0f));
        input.held = true;
        for (int i = 0; i < c.heldTicks; i++)
        {
            EXPECT_FALSE(actor.fireAtTarget(shooter, Vector3(0.0f, 0.0f, -20.0f))) << "no shot while held";
            UnitActRecord record;
            actor.actAiming(shooter, record, false, false, false);
        }
        // Still 0 after the held ticks: holding must charge the weapon without scheduling a shot.
        EXPECT_EQ(shooter.getWeaponWaitDelay(0), 0);
        // Let go: the charge grows once more and the weapon fires.
        input.held = false;
        UnitActRecord record;
        // No fireAtTarget call is made here, so the aiming step by itself has to notice the
        // release and start the shot.
        actor.actAiming(shooter, record, false, false, false);
        EXPECT_EQ(shooter.getWeaponWaitDelay(0), 1);
        runWeaponry(1);
        ASSERT_EQ(services.shots.size(), 1u);
        EXPECT_FLOAT_EQ(services.shots[0].shot.launchFactor, c.launchFactor);
        EXPECT_FALSE(shooter.isLaunchFire());
        // The reload that follows takes the charge away.
        actor.actAiming(shooter, record, false, false, false);
        EXPECT_FLOAT_EQ(shooter.getLaunchCharge(), 0.0f);
    }
    setUnitControlInput(nullptr);
}

// With something in flight, the call returns false although it did its work: one trigger, one
// click and no wait delay, so no shot is scheduled.
TEST_F(UnitCombatFixture, ARemoteTriggerSetsOffWhatIsInFlightInsteadOfFiring)
{
    arm("W_Trigger");
    services.inFlight = true;
    EXPECT_FALSE(actor.fireAtTarget(shooter, enemy.getPosition()));
    EXPECT_EQ(services.triggers, 1);
    EXPECT_EQ(world.played, std::vector<std::string>{"click.wav"});
    EXPECT_EQ(shooter.getWeaponWaitDelay(0), 0);
    // Nothing in flight: the weapon fires as any other.
    services.inFlight = false;
    EXPECT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    // The played list is not cleared in between, so a size of 1 means the ordinary shot did not
    // click again.
    EXPECT_EQ(world.played.size(), 1u);
}

TEST_F(UnitCombatFixture, APrepareFireSoundStartsWithALongFireWait)
{
    // A fire wait of 10 ticks sounds the preparation; one of 1 tick does not.
    arm("W_Prepared");
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    EXPECT_EQ(world.definitions, std::vector<std::string>{"whine.wav"});
    arm("W_Trigger", 1);
    shooter.setWeaponActive(0, false);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    // The first whine is still in the list, so one entry means the second shot added nothing. The
    // assertion before it makes sure that shot really started.
    EXPECT_EQ(world.definitions.size(), 1u);
}

// The animation file decides which fallbacks show. Only type 0 has a standing variant, so a
// standing type 2 gets its general shot. Type 9 has no entry and plays nothing, even though a
// plain shoot animation is there; that one is for a shooter with no shown weapon selected.
TEST_F(UnitCombatFixture, TheShotAnimationFollowsTheArmThePoseAndTheWeaponType)
{
    serveFiles({{"Data/Animations/shooter.txt", "stand = 1\nshoot = 2\nshoot_prone = 3\nshoot_right_arm = 4\n"
                                                "shoot_left_arm = 5\nshoot_type0 = 6\nshoot_type2 = 7\n"
                                                "shoot_type0_standing = 8\naim_type2 = 9\nspecial30 = 10\n"}});
    AnimationSet set("shooter", "Data/Animations/shooter.txt");
    shooter.setAnimationSet(&set);
    struct Case
    {
        const char *what;
        const char *weapon;
        int slotPosition;
        bool crawling, moving, visible;
        // The blend animation expected after the call; 0 means that none was started.
        int played;
        bool standingShot;
    } cases[] = {
        {"prone", "W_Rifle", 0, true, false, true, UnitActor::ANIM_SHOOT_PRONE, false},
        {"the right arm", "W_Rifle", 3, false, false, true, UnitActor::ANIM_SHOOT_RIGHT_ARM, false},
        {"the left arm", "W_Rifle", 2, false, false, true, UnitActor::ANIM_SHOOT_LEFT_ARM, false},
        {"type 0 standing", "W_Rifle", 0, false, false, true, UnitActor::ANIM_SHOOT_TYPE0_STANDING, true},
        {"type 0 moving", "W_Rifle", 0, false, true, true, UnitActor::ANIM_SHOOT_TYPE0, false},
        {"type 2, no standing variant", "W_Type2", 0, false, false, true, UnitActor::ANIM_SHOOT_TYPE0 + 2, false},
        {"type 9 plays none", "W_Type9", 0, false, false, true, 0, false},
        {"no shown weapon: the plain shot", "W_Rifle", 0, false, false, false, UnitActor::ANIM_SHOOT, false},
        {"a launch weapon: its charge pose", "W_Launch", 0, false, false, true, UnitActor::ANIM_SPECIAL30, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        arm(c.weapon);
        // Without a shown weapon the selection is an empty slot.
        shooter.setSelectedWeapon(c.visible ? 0 : 1);
        shooter.setWeaponVisible(0, true);
        shooter.setWeaponSlotPosition(0, c.slotPosition);
        // The shooter is reused for each row, so waits, reload and charge from the last shot are
        // cleared to let the next row start fresh.
        shooter.setWeaponWaitDelay(0, 0);
        shooter.setWeaponReloadDelay(0, 0);
        shooter.setLaunchCharge(0.0f);
        shooter.setStopDelay(0);
        shooter.setSpeed(c.crawling ? UNIT_SPEED_CRAWL : UNIT_SPEED_FAST);
        shooter.setVelocity(c.moving ? Vector3(0.1f, 0.0f, 0.0f) : Vector3());
        // Cleared so that a row expecting 0 cannot be met, or spoiled, by the animation of the row
        // before.
        shooter.setAniRecordBlendAnimation(0);
        // The flag starts as the opposite of what is expected, so the check below passes only if
        // firing sets it. The standing type 0 row, for example, starts at false and must end at
        // true.
        shooter.setAnimationFlag(!c.standingShot);
        const bool fired = actor.fireAtTarget(shooter, enemy.getPosition());
        // The launch weapon is the one row that returns false: it takes up its charge pose but has
        // not fired yet.
        EXPECT_EQ(fired, c.played != UnitActor::ANIM_SPECIAL30);
        EXPECT_EQ(shooter.getAniRecordBlendAnimation(), c.played);
        if (c.played != 0 && c.played != UnitActor::ANIM_SPECIAL30)
        {
                EXPECT_EQ(shooter.isAnimationFlag(), c.standingShot);
        }
    }
    // The set is a local of this test while the shooter belongs to the fixture, so the pointer is
    // taken back before the set is destroyed.
    shooter.setAnimationSet(nullptr);
}

// Progress is the share of the reaction already spent. With 15 of 20 ticks left it is 0.25, the
// peak of 30 degrees. The remaining three quarters follow half a sine wave, with 1.333 stretching
// 0.75 to about 1. At 10 ticks left the sine is about 0.5, giving about 22.5 degrees; at 1 tick
// left about 0.3 degrees remain.
TEST(UnitHitTwist, SwingsOutQuicklyAndComesBackSlowly)
{
    // A reaction of 20 ticks and 30 degrees: out to the full angle a
    // quarter of the way through, back to half of it, then back to none.
    struct Case
    {
        int ticksLeft;
        float twist;
    } cases[] = {{20, 0.0f}, {15, 30.0f}, {10, 30.0f * (std::sin((0.25f * 1.333f + 0.5f) * 3.1415f) * 0.5f + 0.5f)},
                 {1, 30.0f * (std::sin((0.7f * 1.333f + 0.5f) * 3.1415f) * 0.5f + 0.5f)}};
    for (const Case &c : cases)
        EXPECT_NEAR(computeHitTwist(c.ticksLeft, 20.0f, 30.0f), c.twist, 0.01f) << c.ticksLeft;
    // A reaction time of 0 has to act like one of 1, so the result stays a finite angle.
    EXPECT_NEAR(computeHitTwist(5, 0.0f, 30.0f), computeHitTwist(5, 1.0f, 30.0f), 1e-6f) << "no reaction time";
}

TEST_F(UnitCombatFixture, AHitTwistsTheAimBoneEvenWithoutATarget)
{
    unitType.getValues().aimbone = std::string("Spine");
    unitType.getValues().hitanimationtime = 300;
    unitType.getValues().hitanimationangle = 30;
    shooter.setHitReactionTime(15);
    shooter.setHitReactionValue(1.0f);
    shooter.setHitReactionDirection(Vector3(0.0f, 0.0f, 1.0f));
    std::vector<float> shown;
    // Twenty passes outlast the 15 ticks of the reaction, so the countdown must stop at 0 rather
    // than run below it, and the last twist shown must be none.
    for (int i = 0; i < 20; i++)
    {
        UnitActRecord record;
        // This is the only call in the loop, so it must both count the reaction down and refresh
        // the twist that is read next.
        actor.actAiming(shooter, record, false, false, false);
        shown.push_back(shooter.getHitReactionTwist());
    }
    EXPECT_GT(shown[4], 0.0f) << "the twist shows";
    // The fifth pass shows more twist than the first, so the swing builds up over several ticks
    // instead of starting at its full angle.
    EXPECT_GT(shown[4], shown[0]);
    EXPECT_EQ(shooter.getHitReactionTime(), 0);
    EXPECT_FLOAT_EQ(shown.back(), 0.0f) << "and ends with the reaction";
}
