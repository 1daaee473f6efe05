// Shooting on a recording shot launcher: the fire gates, the fire and reload
// timers, the line of fire and its 32-tick cadence, salvos, numbered
// recharge bullets and side-by-side shots.
#include "tests/units/UnitCombatFixture.h"
#include "../support/EngineTestSupport.h"

TEST(UnitCombatTimers, FireWaitReloadAndCloseTargets)
{
    // A negative variation counts as none; with none the time stands exactly.
    EXPECT_EQ(computeFireWait(40, 0, 12345), 40);
    EXPECT_EQ(computeFireWait(40, -5, 12345), 40);
    EXPECT_EQ(computeFireWait(100, 10, 0), 90);
    EXPECT_EQ(computeFireWait(100, 10, 10), 100);
    EXPECT_EQ(computeFireReload(300, 0, 77), 300);
    // Long times hold in full: a wait of 33,333,333 ticks must not wrap to a
    // negative one that fires every tick.
    EXPECT_EQ(computeFireWait(33333333, 0, 5), 33333333);
    EXPECT_EQ(computeFireReload(2147483647, 0, 5), 2147483647);
    EXPECT_EQ(computeFireWait(2147483647, 2147483647, 2147483647), 2147483647);
    EXPECT_LT(computeFireWait(1000, 2147483647, 0), 0); // far below, so held at one tick by the caller

    struct Case
    {
        int reload;
        float squaredDistance;
        int expected;
    } cases[] = {
        {600, 50.0f, 200},  // a third
        {300, 50.0f, 100},  // a third, floored at 100
        {90, 50.0f, 100},   // never below 100
        {600, 150.0f, 600}, // not close
        {600, -1.0f, 600},  // no target unit
    };
    for (const Case &c : cases)
        EXPECT_EQ(adjustReloadForCloseTarget(c.reload, c.squaredDistance), c.expected) << c.reload;
}

TEST(UnitCombatTimers, RechargeBulletNumber)
{
    LogCapture log;
    EXPECT_EQ(rechargeBulletNumber(50, 0, 100, 4), 3);
    EXPECT_EQ(rechargeBulletNumber(0, 0, 100, 4), 1);
    EXPECT_EQ(rechargeBulletNumber(100, 0, 100, 4), 4);
    EXPECT_EQ(rechargeBulletNumber(500, 0, 100, 4), 4);
    EXPECT_EQ(rechargeBulletNumber(50, 100, 100, 4), 0);
    EXPECT_EQ(rechargeBulletNumber(50, 0, 100, 0), 0);
}

TEST_F(UnitCombatFixture, FireGatesInOrder)
{
    struct Case
    {
        const char *name;
        int heat;
        float distance;
        int energy;
        bool operable;
        bool fires;
    } cases[] = {
        {"ready", 0, 20.0f, 100, true, true},
        {"heat 91 %", 91, 20.0f, 100, true, false},
        {"heat 89 %", 89, 20.0f, 100, true, true},
        {"out of range", 0, 31.0f, 100, true, false},
        {"low energy", 0, 20.0f, 9, true, false},
        {"no ammunition", 0, 20.0f, 100, false, false},
    };
    for (const Case &c : cases)
    {
        arm("W_Rifle");
        shooter.setWeaponWaitDelay(0, 0);
        shooter.setWeaponReloadDelay(0, 0);
        shooter.setBurstFlag(false);
        shooter.setHeat(c.heat);
        shooter.setEnergy(c.energy);
        shooter.setWeaponOperable(0, c.operable);
        EXPECT_EQ(actor.fireAtTarget(shooter, Vector3(0.0f, 0.0f, -c.distance)), c.fires) << c.name;
        if (c.fires)
        {
            EXPECT_EQ(shooter.getWeaponWaitDelay(0), 10) << c.name;
            EXPECT_EQ(shooter.getWeaponReloadDelay(0), 300) << c.name;
            EXPECT_EQ(shooter.getEnergy(), c.energy - 10) << c.name;
            EXPECT_EQ(shooter.getHeat(), c.heat + 5) << c.name;
        }
        else
            EXPECT_EQ(shooter.getWeaponWaitDelay(0), 0) << c.name;
    }
    // A busy weapon does not fire again.
    EXPECT_FALSE(actor.fireAtTarget(shooter, Vector3(0.0f, 0.0f, -5.0f)));
}

TEST_F(UnitCombatFixture, CloseTargetUnitShortensTheReload)
{
    arm("W_Rifle");
    enemy.setPosition(Vector3(0.0f, 0.0f, -std::sqrt(50.0f)));
    shooter.getTargeting().setTargetUnit(&enemy);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    EXPECT_EQ(shooter.getWeaponReloadDelay(0), 100);
}

TEST_F(UnitCombatFixture, LineOfFireDecidesOnlyForFlatShots)
{
    struct Case
    {
        const char *weapon;
        bool blocked;
        bool fires;
    } cases[] = {
        {"W_Rifle", true, false},
        {"W_Rifle", false, true},
        {"W_Lobber", true, true},
    };
    for (const Case &c : cases)
    {
        ArmorUnit unit(0);
        unit.setUnitType(&unitType);
        unit.setActive(true);
        unit.setHP(100);
        unit.setMaxHeat(100);
        unit.setMaxEnergy(100);
        unit.setEnergy(100);
        unit.setWeaponType(0, static_cast<Weapon *>(type(c.weapon)));
        unit.setWeaponOperable(0, true);
        unit.setWeaponActive(0, true);
        unit.setMaxWeaponRange(30.0f);
        unit.getTargeting().setTargetUnit(&enemy);
        services.blocked = c.blocked;
        world.tick = 32 ^ services.counter;
        UnitActRecord record;
        actor.actAiming(unit, record, false, false, false);
        EXPECT_EQ(unit.getWeaponWaitDelay(0) > 0, c.fires) << c.weapon << " blocked " << c.blocked;
    }
}

TEST_F(UnitCombatFixture, OwnerWithLevelAIOffAimsButNeverFires)
{
    arm("W_Rifle");
    shooter.setMaxWeaponRange(30.0f);
    enemy.setPosition(Vector3(-20.0f, 0.0f, 0.0f));
    shooter.getTargeting().setTargetUnit(&enemy);
    services.blocked = false;
    unitType.getValues().turning = 670.0f;
    UnitLevelAI::setEnabledForPlayer(0, false);
    for (int i = 0; i < 64; i++)
    {
        world.tick++;
        UnitActRecord record;
        actor.actAiming(shooter, record, false, false, false);
    }
    EXPECT_NEAR(shooter.getRotation().y, 90.0f, 10.0f);
    EXPECT_EQ(shooter.getWeaponWaitDelay(0), 0);
    UnitLevelAI::setEnabledForPlayer(0, true);
    UnitActRecord record;
    actor.actAiming(shooter, record, false, false, false);
    EXPECT_GT(shooter.getWeaponWaitDelay(0), 0);
}

TEST_F(UnitCombatFixture, LineOfFireTracedOnceIn32TicksPerActSlot)
{
    arm("W_Rifle");
    shooter.setMaxWeaponRange(30.0f);
    shooter.getTargeting().setTargetUnit(&enemy);
    services.counter = 5;
    std::vector<int> traceTicks;
    for (int t = 0; t < 96; t++)
    {
        world.tick = t;
        const int before = services.traces;
        UnitActRecord record;
        actor.actAiming(shooter, record, false, false, false);
        if (services.traces != before)
            traceTicks.push_back(t);
    }
    EXPECT_EQ(traceTicks, (std::vector<int>{5, 37, 69}));
}

TEST_F(UnitCombatFixture, SalvoRealShotThenCopiesEveryRepeatDelay)
{
    arm("W_Salvo");
    shooter.getTargeting().setTargetUnit(&enemy);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    ASSERT_EQ(shooter.getWeaponWaitDelay(0), 2);
    runWeaponry(20);
    std::vector<int> ticks, copies;
    for (const auto &r : services.shots)
    {
        ticks.push_back(r.tick);
        copies.push_back(r.shot.copy);
        EXPECT_EQ(r.shot.targetUnit, &enemy);
        EXPECT_NEAR(r.shot.direction.z, -1.0f, 0.01f);
    }
    EXPECT_EQ(ticks, (std::vector<int>{2, 5, 8, 11, 14}));
    EXPECT_EQ(copies, (std::vector<int>{0, 1, 1, 1, 1}));
}

// Each shot of a salvo sounds: a plain sound cuts the slot's last one off, a
// looped one is started once and kept going.
TEST_F(UnitCombatFixture, SalvoShotsSoundThroughTheSlot)
{
    struct Case
    {
        const char *weapon;
        std::vector<std::string> definitions;
        std::vector<int> stopped;
        int continued;
    } cases[] = {
        {"W_Loud", {"bang.wav", "rep.wav", "rep.wav"}, {1, 2}, 0},
        {"W_Hum", {"!hum"}, {}, 2},
    };
    for (const Case &c : cases)
    {
        world.definitions.clear();
        world.stopped.clear();
        world.continued = 0;
        shooter.setWeaponLoopSound(0, -1, -1);
        shooter.setWeaponSoundHandle(0, -1);
        arm(c.weapon);
        shooter.setWeaponWaitDelay(0, 0);
        shooter.setWeaponReloadDelay(0, 0);
        shooter.getTargeting().setTargetUnit(&enemy);
        ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition())) << c.weapon;
        runWeaponry(12);
        EXPECT_EQ(world.definitions, c.definitions) << c.weapon;
        EXPECT_EQ(world.stopped, c.stopped) << c.weapon;
        EXPECT_EQ(world.continued, c.continued) << c.weapon;
    }
}

// A shot with a muzzle flash pulls the model's sunlight halfway toward the
// way the unit faces; a weapon without one leaves the sunlight alone.
TEST_F(UnitCombatFixture, MuzzleFlashPullsTheSunlight)
{
    for (const char *weapon : {"W_Rifle", "W_Flash"})
    {
        arm(weapon);
        shooter.getLightFlash().clear();
        shooter.getLightFlash().setSunlight(Vector3(0, -1, 0), 1);
        shooter.setWeaponReloadDelay(0, 0);
        services.shots.clear();
        ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition())) << weapon;
        for (int i = 0; i < 20 && services.shots.empty(); i++)
            runWeaponry(1);
        ASSERT_EQ(services.shots.size(), 1u) << weapon;
        Vector3 direction;
        float strength = 0;
        shooter.getLightFlash().evaluate(direction, strength);
        const bool flashed = std::string(weapon) == "W_Flash";
        EXPECT_FLOAT_EQ(direction.z, flashed ? -0.5f : 0.0f) << weapon;
        EXPECT_FLOAT_EQ(direction.y, flashed ? -0.5f : -1.0f) << weapon;
    }
}

// The weapon's muzzle flash is made at its barrel for four ticks; one still
// showing only gets more time.
TEST_F(UnitCombatFixture, MuzzleFlashEffectsAtTheBarrel)
{
    arm("W_Flash");
    shooter.setWeaponReloadDelay(0, 0);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    for (int i = 0; i < 20 && services.shots.empty(); i++)
        runWeaponry(1);
    ASSERT_EQ(services.shots.size(), 1u);
    EXPECT_EQ(world.muzzleflashes, std::vector<std::string>{"muzzleflash 1 4"});
    // Shot again while it shows: the same flash, and its effect, last longer.
    shooter.setMuzzleflashVisualEffect(nullptr, 2);
    shooter.setWeaponReloadDelay(0, 0);
    services.shots.clear();
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    for (int i = 0; i < 20 && services.shots.empty(); i++)
        runWeaponry(1);
    EXPECT_EQ(world.muzzleflashes.size(), 1u);
    EXPECT_EQ(world.extensions, std::vector<int>{4});
}

namespace
{
vrell::ModelFileHelper helperAt(const char *name, const Vector3 &offset)
{
    vrell::ModelFileHelper helper;
    helper.name = name;
    helper.parentBone = 0; // the root bone, at (0, 1, 0)
    helper.transform.m[12] = offset.x;
    helper.transform.m[13] = offset.y;
    helper.transform.m[14] = offset.z;
    return helper;
}

// A shooter drawn by a figure with a second barrel ahead of it and an eject
// helper of that barrel on its side (null renderer).
class ModelledShooterFixture : public UnitCombatFixture
{
  protected:
    void SetUp() override
    {
        UnitCombatFixture::SetUp();
        vrell::ModelFile figure = vrell::makeRiggedFigure();
        figure.helpers.push_back(helperAt("HELPER_MODEL_WeaponBarrel2", Vector3(0, 0.5f, -1)));
        figure.helpers.push_back(helperAt("HELPER_BONE_WeaponEject2", Vector3(0.3f, 0.2f, 0)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(vrell::writeModelFile(figure, bytes));
        serveFiles({{"Data/Models/twin.v3d", std::string(bytes.begin(), bytes.end())}});
        setenv("VARN_RENDERER", "null", 1);
        engine = IVrell3D::Create_Vrell3D_Interface(true, &norquell::filesystem::FilePackageManager::getInstance(),
                                                    &engineLog);
        VisualObjectModel::setEngine(engine, engine->getScene());
        model = std::make_unique<VisualObjectModel>("Data/Models/twin.v3d");
        visual.reset(model->getNewObjectInstance());
        shooter.setVisualObject(visual.get());
        world.options[OPTION_WEAPON_EJECT_EFFECT_LEVEL] = 100;
    }
    void TearDown() override
    {
        shooter.setVisualObject(nullptr);
        visual.reset();
        model.reset();
        VisualObjectModel::setEngine(nullptr, nullptr);
        engine->release();
        unsetenv("VARN_RENDERER");
        UnitCombatFixture::TearDown();
    }
    // Fires the weapon once and runs the ticks until its shot left.
    void fireOnce()
    {
        services.shots.clear();
        shooter.setWeaponReloadDelay(0, 0);
        shooter.setWeaponWaitDelay(0, 0);
        ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
        for (int i = 0; i < 20 && services.shots.empty(); i++)
            runWeaponry(1);
        ASSERT_EQ(services.shots.size(), 1u);
    }

    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
    std::unique_ptr<VisualObjectModel> model;
    std::unique_ptr<VisualObject> visual;
};
} // namespace

// The barrels take turns. Barrel 1's flash and shot leave the bone's barrel
// helper on the right hand; its shell, with no eject helper of its own,
// falls from the unit with a warning. Barrel 2's flash and shot leave its
// own helper ahead of the figure, its shell barrel 2's eject helper, turned
// by that barrel's eject angle.
TEST_F(ModelledShooterFixture, FlashesShotsAndShellsLeaveTheBarrelInTurn)
{
    arm("W_Twin");
    world.effectNames = {"muzzleflash", "shell"};
    struct Case
    {
        int barrel;
        Vector3 flash, shell;
        float shellYaw;
        int ejectWarnings;
    } cases[] = {
        {1, Vector3(0.6f, 0.4f, 0), Vector3(0, 0, 0), 10.0f, 1},
        {2, Vector3(0, 1.5f, -1), Vector3(0.3f, 1.2f, 0), 25.0f, 1},
    };
    for (const Case &c : cases)
    {
        world.muzzleflashes.clear();
        world.positions.clear();
        world.rotations.clear();
        fireOnce();
        const std::string n = std::to_string(c.barrel);
        ASSERT_EQ(world.muzzleflashes, (std::vector<std::string>{"muzzleflash " + n + " 4", "shell " + n + " 2"}));
        for (const auto &[made, wanted] : {std::pair{world.positions[0], c.flash},
                                           std::pair{services.shots[0].shot.barrel, c.flash},
                                           std::pair{world.positions[1], c.shell}})
        {
            EXPECT_NEAR(made.x, wanted.x, 1e-4f) << n;
            EXPECT_NEAR(made.y, wanted.y, 1e-4f) << n;
            EXPECT_NEAR(made.z, wanted.z, 1e-4f) << n;
        }
        EXPECT_FLOAT_EQ(world.rotations[1].y, c.shellYaw) << n;
        EXPECT_EQ(log.count("UnitActor::createEject - Weapon eject helper not found."), c.ejectWarnings) << n;
    }
    EXPECT_EQ(log.count("Weapon barrel helper not found."), 0);
}

// A pointer weapon's beam leaves its helper (the bone's: the model has no
// model helper of that name) along the aim: 20 units when its 100-unit ray
// meets nothing, else up to what it meets. A hidden unit, or a weapon without
// a pointer, takes the beam away.
TEST_F(ModelledShooterFixture, PointerBeamFromItsHelperUpToWhatItMeets)
{
    arm("W_Point");
    shooter.setSelectedWeapon(0);
    visual->setVisible(true);
    runWeaponry(1);
    ASSERT_EQ(world.pointers.size(), 1u);
    const MinimalWorld::Pointer &free = world.pointers[0];
    EXPECT_EQ(free.beam + " " + free.hit + " " + free.helper, "beam beam_hit HELPER_BONE_WeaponBarrel");
    EXPECT_NEAR(free.start.x, 0.6f, 1e-4f);
    EXPECT_NEAR(free.start.y, 0.4f, 1e-4f);
    EXPECT_NEAR(free.end.z, -20.0f, 1e-4f) << "heading 0 aims along -z";
    EXPECT_NEAR((free.end - free.start).getLength(), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(services.pointerRange, 100.0f);

    services.pointerMeetsSomething = true;
    services.pointerMeets = Vector3(0.6f, 0.4f, -5);
    runWeaponry(1);
    ASSERT_EQ(world.pointers.size(), 2u);
    EXPECT_NEAR(world.pointers[1].end.z, -5.0f, 1e-4f);

    visual->setVisible(false);
    runWeaponry(1);
    EXPECT_EQ(world.pointerClears, 1);
    visual->setVisible(true);
    arm("W_Rifle");
    runWeaponry(1);
    EXPECT_EQ(world.pointerClears, 2);
    EXPECT_EQ(world.pointers.size(), 2u);
}

// A beam shot by the unit is anchored at the barrel helper of its model.
TEST_F(ModelledShooterFixture, BeamsAnchorAtTheBarrelHelper)
{
    ProjectileList list;
    UnitList units;
    GameRandom random;
    IProjectileWorld projectileWorld;
    ProjectileActor projectiles(list, &units, random, &projectileWorld);
    Projectile beam(&shooter, static_cast<Bullet *>(type("B_Slug")));
    beam.setParentUnit(&shooter);
    beam.setPath(Vector3(0, 1, 0), Vector3(0, 1, -10), 1);
    beam.setLifeTime(10);
    projectiles.act(&beam);
    EXPECT_NEAR(beam.getStartPoint().x, 0.6f, 1e-4f);
    EXPECT_NEAR(beam.getStartPoint().y, 0.4f, 1e-4f);
    EXPECT_EQ(log.count("Parent unit weapon barrel helper not found."), 0);
}

// The dimmer "_low" flash is taken when the flashlight is on and such an
// effect exists; otherwise the plain one. With the eject level at 0 no
// shell leaves.
TEST_F(ModelledShooterFixture, LowFlashUnderTheFlashlightAndNoShellsAtLevelZero)
{
    arm("W_Twin");
    world.options[OPTION_WEAPON_EJECT_EFFECT_LEVEL] = 0;
    struct Case
    {
        bool flashlight;
        bool lowExists;
        const char *made;
    } cases[] = {
        {true, true, "muzzleflash_low"},
        {true, false, "muzzleflash"},
        {false, true, "muzzleflash"},
    };
    for (const Case &c : cases)
    {
        auto light = std::make_unique<Flashlight>(&shooter, FlashlightLightLevel(), [] { return 0; },
                                                  [] { return 0; });
        light->setOn(c.flashlight);
        shooter.setFlashlight(std::move(light));
        world.effectNames = {"muzzleflash", "shell"};
        if (c.lowExists)
            world.effectNames.insert("muzzleflash_low");
        world.muzzleflashes.clear();
        fireOnce();
        ASSERT_EQ(world.muzzleflashes.size(), 1u) << c.made;
        EXPECT_EQ(world.muzzleflashes[0].substr(0, world.muzzleflashes[0].find(' ')), c.made);
    }
}

TEST_F(UnitCombatFixture, TurningSoundRunsWithTheAimBoneAndFadesAfterIt)
{
    unitType.setData("aimbone", "turret");
    unitType.setData("turningsound", "servo.wav");
    unitType.getValues().aimbonefof = 360;
    unitType.getValues().aimrotspeed = 2;
    unitType.getValues().aimrotaccuracy = 1;
    unitType.getValues().turningsoundminplaytime = 0.1f; // 7 ticks
    shooter.getTargeting().setTargetUnit(&enemy);
    auto tick = [&](float yaw) {
        world.tick++;
        actor.actAimBone(shooter, yaw);
    };
    tick(0.0f);
    EXPECT_TRUE(world.started.empty()) << "a bone at rest starts nothing";
    tick(90.0f);
    ASSERT_EQ(world.started, (std::vector<std::string>{"servo.wav 100 5"}));
    tick(90.0f);
    EXPECT_EQ(world.started.size(), 1u) << "one sound while it runs";

    // The bone reaches its aim; after the minimum play time the sound fades
    // 2 a tick, the pitch with it.
    shooter.setLastBoneAimDirection(90.0f);
    for (int t = 0; t < 6; t++)
        tick(90.0f);
    EXPECT_EQ(world.soundVolume, 100);
    tick(90.0f);
    tick(90.0f);
    EXPECT_EQ(world.soundVolume, 96);
    EXPECT_EQ(world.soundFrequency, 22050 * 96 / 100);
    // Turning again brings the volume back up by 10 a tick.
    tick(180.0f);
    EXPECT_EQ(world.soundVolume, 100);

    // A sound that ended is forgotten and the next turn starts a new one.
    world.soundPlaying = false;
    tick(270.0f);
    EXPECT_EQ(world.started.size(), 2u);
}

TEST_F(UnitCombatFixture, NumberedRechargeBulletAndSideBySideShots)
{
    arm("W_Charge", 0);
    arm("W_Xenon", 1);
    shooter.getRechargeWeaponState() = {true, 50, 0, 100, 4};
    shooter.getTargeting().setTargetUnit(&enemy);
    ASSERT_TRUE(actor.fireAtTarget(shooter, enemy.getPosition()));
    runWeaponry(3);
    std::vector<std::string> bullets;
    float left = 1e9f, right = -1e9f;
    for (const auto &r : services.shots)
    {
        bullets.push_back(r.shot.bullet->getPartTypeIdString());
        if (r.shot.slot == 1)
        {
            left = std::min(left, r.shot.barrel.x);
            right = std::max(right, r.shot.barrel.x);
        }
    }
    // The second weapon of the burst waits a single tick.
    EXPECT_EQ(bullets, (std::vector<std::string>{"B_Xenon1", "B_Xenon1", "B_Xenon1", "B_Xenon1", "B_Chrg3"}));
    EXPECT_NEAR(right - left, 3 * 0.17f, 1e-4f);
}
