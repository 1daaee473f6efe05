// Where shots go: the spread of the unit's and the weapon's accuracy, many
// rays, bursts and sweeps, the direction limit, flattening and the aim
// pitch, and the top-down spread.
#include "tests/units/UnitCombatFixture.h"

#include <climits>

TEST_F(UnitCombatFixture, ShotSpreadFromTheUnitsAndTheWeaponsAccuracy)
{
    struct Case
    {
        const char *what;
        const char *weapon;
        bool moving;
        bool crawling;
        bool directControl;
        bool lineOfFire;
        float spread;
        bool recon;
    } cases[] = {
        {"true aim", "W_Rifle", false, false, false, false, 0.0f, false},
        {"accuracy 40: (100 + 40) / 2", "W_Wide", false, false, false, false, 30.0f, false},
        {"moving: low accuracy 10", "W_Wide", true, false, false, false, 45.0f, false},
        {"crawling keeps the accuracy", "W_Wide", true, true, false, false, 30.0f, false},
        {"a direct-controlled shooter halves it", "W_Wide", false, false, true, false, 15.0f, false},
        {"the bullet's bonus takes 10", "W_KeenWide", false, false, false, false, 20.0f, false},
        {"recon missing doubles it", "W_Recon", false, false, false, false, 60.0f, false},
        {"the line of fire is recon enough", "W_Recon", false, false, false, true, 30.0f, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        arm(c.weapon);
        shooter.setSpeed(c.crawling ? UNIT_SPEED_CRAWL : UNIT_SPEED_FAST);
        shooter.setDirectControl(c.directControl);
        shooter.getTargeting().updateLineOfFire(c.lineOfFire, 0, world.tick);
        shooter.setReconFlag(!c.recon);
        const Weapon *w = shooter.getWeaponType(0);
        EXPECT_FLOAT_EQ(actor.computeShotSpread(shooter, *w, w->getBulletType(), c.moving, false, Vector3()), c.spread);
        if (w->getValues().needsRecon)
        {
                EXPECT_EQ(shooter.isReconFlag(), c.recon);
        }
    }
    // The weapon's aim weight and the unit's aiming.
    arm("W_Wide");
    unitType.getValues().weaponaim = 3;
    unitType.getValues().aiming = 80;
    const Weapon *w = shooter.getWeaponType(0);
    shooter.setDirectControl(false);
    EXPECT_FLOAT_EQ(actor.computeShotSpread(shooter, *w, w->getBulletType(), false, false, Vector3()),
                    100.0f - (80.0f + 40.0f * 3.0f) / 4.0f);
}

TEST_F(UnitCombatFixture, ShotsSpreadEvenlyWithinTheWeaponsSpread)
{
    // Spread 30: each axis of the direction moves by -30..30 thousandths.
    arm("W_Wide");
    world.varied = true;
    shooter.getTargeting().setTargetPosition(Vector3(0.0f, 1.7f, -20.0f));
    const int shots = 3000;
    double sum = 0.0, squares = 0.0, widest = 0.0;
    for (int i = 0; i < shots; i++)
    {
        shooter.setWeaponWaitDelay(0, 1);
        runWeaponry(1);
    }
    ASSERT_EQ(services.shots.size(), size_t(shots));
    for (const auto &r : services.shots)
    {
        const double x = r.shot.direction.x;
        sum += x;
        squares += x * x;
        widest = std::max(widest, std::fabs(x));
        EXPECT_NEAR(r.shot.direction.z, -1.0f, 0.001f);
    }
    const double mean = sum / shots;
    const double deviation = std::sqrt(squares / shots - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.002);
    // A uniform spread of half width 0.03 has a deviation of 0.03 / sqrt 3.
    EXPECT_NEAR(deviation, 0.03 / std::sqrt(3.0), 0.0015);
    EXPECT_LE(widest, 0.0312);
    EXPECT_GT(widest, 0.028);

    // Without spread every shot flies at its point.
    services.shots.clear();
    arm("W_Rifle");
    shooter.setWeaponWaitDelay(0, 1);
    runWeaponry(1);
    ASSERT_EQ(services.shots.size(), 1u);
    EXPECT_FLOAT_EQ(services.shots[0].shot.direction.x, 0.0f);
}

TEST_F(UnitCombatFixture, TheWidestAimingValuesStillSpreadTheShots)
{
    // An aiming of the least int gives a spread of about two thousand
    // million: bounded, it still spreads every shot instead of none at all.
    arm("W_Rifle");
    world.varied = true;
    unitType.getValues().aiming = INT_MIN;
    const Weapon *w = shooter.getWeaponType(0);
    EXPECT_FLOAT_EQ(actor.computeShotSpread(shooter, *w, w->getBulletType(), false, false, Vector3()),
                    MAX_SHOT_SPREAD);
    shooter.getTargeting().setTargetPosition(Vector3(0.0f, 1.7f, -20.0f));
    int straight = 0;
    for (int i = 0; i < 50; i++)
    {
        shooter.setWeaponWaitDelay(0, 1);
        runWeaponry(1);
    }
    ASSERT_EQ(services.shots.size(), 50u);
    for (const auto &r : services.shots)
        straight += std::fabs(r.shot.direction.x) < 0.01f && std::fabs(r.shot.direction.y) < 0.01f;
    EXPECT_LT(straight, 5);
}

TEST_F(UnitCombatFixture, PelletsLeaveAsARepeatOfRealShotsAndRayAmountAloneFiresOnce)
{
    struct Case
    {
        const char *weapon;
        std::vector<int> ticks;
    } cases[] = {
        // Fire ticks of six without a repeat: still the one shot.
        {"W_Scatter", {2}},
        // Six a shot, one a tick, each its own real shot: the ray amount
        // makes every repeat real instead of a copy.
        {"W_Pellets", {2, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.weapon);
        services.shots.clear();
        arm(c.weapon);
        shooter.setWeaponReloadDelay(0, 0);
        shooter.setBurstFlag(false);
        shooter.getTargeting().setTargetUnit(&enemy);
        const int start = world.tick;
        ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
        runWeaponry(30);
        std::vector<int> ticks;
        for (const auto &r : services.shots)
        {
            EXPECT_FALSE(r.shot.copy);
            ticks.push_back(r.tick - start);
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

TEST_F(UnitCombatFixture, ABurstDriftsFromItsFirstFirePositionAndASweepTurnsAcross)
{
    // The burst began at x 10; the target is now at x 0.
    arm("W_Burst");
    shooter.getTargeting().setTargetPosition(Vector3(0.0f, 1.7f, -20.0f));
    shooter.getTargeting().setFirePosition(Vector3(10.0f, 1.7f, -20.0f));
    ASSERT_TRUE(actor.fireAtTarget(shooter, Vector3(0.0f, 1.7f, -20.0f)));
    runWeaponry(20);
    std::vector<float> xs;
    for (const auto &r : services.shots)
        xs.push_back(r.shot.point.x);
    ASSERT_EQ(xs.size(), 5u);
    const float expected[5] = {0.0f, 10.0f - 10.0f * 0.16f, 10.0f - 10.0f * 0.32f, 10.0f - 10.0f * 0.48f,
                               10.0f - 10.0f * 0.64f};
    for (int k = 0; k < 5; k++)
        EXPECT_NEAR(xs[k], expected[k], 1e-3f) << k;

    // A sweep turns the shots across the target: (k / 5 - 0.5) * 20 degrees.
    services.shots.clear();
    ArmorUnit sweeper(0);
    sweeper.setUnitType(&unitType);
    sweeper.setActive(true);
    sweeper.setHP(100);
    sweeper.setMaxHeat(100);
    sweeper.setWeaponType(0, static_cast<Weapon *>(type("W_Sweep")));
    sweeper.setWeaponOperable(0, true);
    sweeper.setWeaponActive(0, true);
    sweeper.getTargeting().setTargetPosition(Vector3(0.0f, 1.7f, -20.0f));
    ASSERT_TRUE(actor.fireAtTarget(sweeper, Vector3(0.0f, 1.7f, -20.0f)));
    for (int i = 0; i < 20; i++)
    {
        world.tick++;
        services.tick = world.tick;
        UnitActRecord record;
        actor.actWeaponry(sweeper, record, false, false);
    }
    ASSERT_EQ(services.shots.size(), 5u);
    EXPECT_TRUE(sweeper.getTargeting().hasFirePosition());
    const float side = float(sweeper.getSweepDirection());
    for (int k = 0; k < 5; k++)
    {
        const Vector3 &d = services.shots[size_t(k)].shot.direction;
        const float degrees = std::atan2(-d.x, -d.z) * 57.29578f;
        EXPECT_NEAR(degrees, side * (float(k) / 5.0f - 0.5f) * 20.0f, 0.05f) << k;
    }
}

TEST_F(UnitCombatFixture, DirectionLimitFlatteningAndAimPitch)
{
    // The target lies 90 degrees to the left of the unit's aim (heading 0).
    struct Case
    {
        const char *what;
        float limit;
        float degreesOff;
    } cases[] = {{"no limit", 180.0f, 90.0f}, {"limit 30", 30.0f, 30.0f}, {"limit 0: the bone's aim", 0.0f, 0.0f}};
    const Weapon *rifle = static_cast<Weapon *>(type("W_Rifle"));
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Vector3 point(-20.0f, 1.7f, 0.0f), d(-1.0f, 0.0f, 0.0f);
        actor.limitShotDirection(shooter, c.limit, Vector3(0.0f, 1.7f, 0.0f), point, d);
        EXPECT_NEAR(std::acos(std::clamp(-d.z, -1.0f, 1.0f)) * 57.29578f, c.degreesOff, 0.01f);
        EXPECT_NEAR(std::sqrt(point.x * point.x + (point.z) * (point.z)), 20.0f, 1e-3f) << "as far as before";
    }
    (void)rifle;

    // Flattening 1 levels the shot at the eye's height.
    arm("W_Flat");
    shooter.getTargeting().setTargetPosition(Vector3(0.0f, 10.0f, -20.0f));
    shooter.setWeaponWaitDelay(0, 1);
    runWeaponry(1);
    ASSERT_EQ(services.shots.size(), 1u);
    EXPECT_FLOAT_EQ(services.shots[0].shot.direction.y, 0.0f);
    EXPECT_FLOAT_EQ(services.shots[0].shot.point.y, 1.7f);

    // The aim bone pitches up towards a high shot, 2 degrees a shot, to its limit.
    unitType.getValues().aimbetarotspeed = 2.0f;
    unitType.getValues().aimbetarotaccuracy = 1.0f;
    unitType.getValues().aimbetarotlimit = 5.0f;
    arm("W_Rifle");
    shooter.getTargeting().setTargetPosition(Vector3(0.0f, 21.7f, -20.0f));
    std::vector<float> pitches;
    for (int i = 0; i < 4; i++)
    {
        shooter.setWeaponWaitDelay(0, 1);
        runWeaponry(1);
        pitches.push_back(shooter.getBoneAimValue());
    }
    EXPECT_EQ(pitches, (std::vector<float>{-2.0f, -4.0f, -5.0f, -5.0f}));
}

TEST_F(UnitCombatFixture, TopDownShotsKickTheSpreadWhichSettlesWithoutReloads)
{
    world.options[OPTION_GAME_MODE_TOPDOWN_SHOOTER] = 1;
    arm("W_Kick");
    shooter.setSpread(1.0f);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    EXPECT_FLOAT_EQ(shooter.getSpread(), 2.5f) << "1 + 150 ticks / 100";
    shooter.setWeaponReloadDelay(0, 0);
    shooter.setWeaponWaitDelay(0, 0);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    EXPECT_FLOAT_EQ(shooter.getSpread(), 4.0f) << "to the weapon's most";
    // While a reload runs the spread stays.
    shooter.setWeaponWaitDelay(0, 0);
    shooter.setWeaponReloadDelay(0, 50);
    runWeaponry(1);
    EXPECT_FLOAT_EQ(shooter.getSpread(), 4.0f);
    shooter.setWeaponReloadDelay(0, 0);
    runWeaponry(10);
    EXPECT_NEAR(shooter.getSpread(), 3.7f, 1e-4f);
    runWeaponry(100);
    EXPECT_FLOAT_EQ(shooter.getSpread(), 2.0f) << "not below the weapon's least";
}
