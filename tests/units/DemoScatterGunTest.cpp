// The demo's own scatter gun, read from its part files, on the recording
// world of the shooting tests: its shot is heard on the tick after the
// click, and the gun keeps its pace between shots.
#include "tests/units/UnitCombatFixture.h"

#include <cstdio>

namespace
{

// Sets up a walker with the gun and a raider 20 units in front of it, on a world that records
// sounds and services that record shots. Time moves only through tick, so the tests can count in
// ticks.
class DemoScatterGun : public PartTypesFixture
{
  protected:
    void SetUp() override
    {
        PartTypesFixture::SetUp();
        for (const char *file : {"demo_base.krp", "demo_weapons.krp"})
        {
            // The path starts from the source folder, so the test does not depend on the directory
            // it is run from.
            const std::string path = std::string(VARN_SOURCE_DIR) + "/demo/Data/Parts/Demo/" + file;
            std::FILE *in = std::fopen(path.c_str(), "rb");
            ASSERT_NE(in, nullptr) << path;
            std::string text;
            char buffer[4096];
            // The last piece is usually shorter than the buffer, so only the n bytes read are
            // added. A read of 0 ends the loop.
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
                text.append(buffer, n);
            std::fclose(in);
            load(std::string("Data/Parts/Demo/") + file, text);
        }
        // The services are reached through a global pointer to a member of this fixture, so
        // TearDown sets it to null before the member is gone.
        setUnitCombatServices(&services);
        UnitLevelAI::resetAllPlayers();
        unitType.getValues().preferfof = 40.0f;
        unitType.getValues().aimingfof = 90.0f;
        for (Unit *u : {static_cast<Unit *>(&walker), static_cast<Unit *>(&raider)})
        {
            u->setUnitType(&unitType);
            u->setActive(true);
            u->setHP(100);
        }
        walker.setMaxHeat(100);
        walker.setMaxEnergy(100);
        walker.setEnergy(100);
        walker.setPosition(Vector3());
        raider.setPosition(Vector3(0.0f, 0.0f, -20.0f));
        auto *gun = dynamic_cast<Weapon *>(type("W_Scatter"));
        ASSERT_NE(gun, nullptr);
        // The type goes in first, as the calls after it describe the weapon in that slot. The clip
        // starts full, so the second shot does not wait for a reload.
        walker.setWeaponType(0, gun);
        walker.setWeaponOperable(0, true);
        walker.setWeaponActive(0, true);
        walker.setWeaponClip(0, gun->getClipSize());
    }
    void TearDown() override
    {
        setUnitCombatServices(nullptr);
        UnitLevelAI::resetAllPlayers();
        PartTypesFixture::TearDown();
    }
    // One step of time. The world and the services each keep a tick and must agree on it before
    // the weapons act.
    void tick()
    {
        world.tick++;
        services.tick = world.tick;
        UnitActRecord record;
        actor.actWeaponry(walker, record, false, false);
    }

    // The actor is given the address of the world, so the world is declared before it and outlives
    // it.
    unit_combat_test::MinimalWorld world;
    unit_combat_test::RecordingServices services;
    ArmorUnitType unitType;
    ArmorUnit walker{0};
    ArmorUnit raider{1};
    ArmorUnitActor actor{&world};
};

} // namespace

TEST_F(DemoScatterGun, ItsShotIsHeardOnTheTickAfterTheClickAndTheGunKeepsItsPace)
{
    walker.getTargeting().setTargetUnit(&raider);
    // This is only the click. The sound and the pellets come from the ticks that follow.
    ASSERT_TRUE(actor.fireAtTarget(walker, raider.getPosition()));
    int ticks = 0;
    // The limit of 100 ends the loop when no sound ever comes, and the assertion after it then
    // reports that.
    while (world.definitions.empty() && ticks < 100)
    {
        tick();
        ++ticks;
    }
    ASSERT_FALSE(world.definitions.empty()) << "the shot was never heard";
    EXPECT_EQ(world.definitions.front(), "Data/Sounds/Demo/scatter_shot.wav");
    EXPECT_LE(ticks, 2) << "the shot was heard " << ticks << " ticks after the click";
    EXPECT_EQ(services.shots.size(), 1u) << "its first pellet leaves with its sound";
    // The next shot waits about as long as before: 450 ms, 30 ticks.
    int ready = ticks;
    // Counting goes on from the ticks already spent, so ready is measured from the click. At 450
    // ms for 30 ticks a tick is 15 ms. The bounds of 29 and 33 leave room for the tick or two
    // before the shot was heard.
    while (!walker.hasWeaponReadyToFire() && ready < 200)
    {
        tick();
        ++ready;
    }
    EXPECT_GE(ready, 29);
    EXPECT_LE(ready, 33);
}
