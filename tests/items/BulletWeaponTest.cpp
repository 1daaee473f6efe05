// Bullet and weapon keys: conversions, refusals, chains and fallbacks.
#include "items/Bullet.h"
#include "items/Part.h"
#include "items/Weapon.h"
#include "tests/support/PartTestSupport.h"

#include <functional>

using namespace game;

TEST_F(PartTypesFixture, BulletKeysAsTableOfCases)
{
    // The two loaded types serve the rows that refer to another type: B_Other is a bullet and is
    // accepted, W_Some exists but is a weapon and is refused.
    load("Data/Parts/b.krp",
         "part : Bull\n{\ntype = Bull\nid = B_Other\n}\npart : Weap\n{\ntype = Weap\nid = W_Some\n}\n");
    // Some values are converted on the way in: a velocity of 67 reads back as 1.0, a push of 50 as
    // 0.5, and a lifetime of 100 as 6, while a lifetime of 10 comes out as 0.
    struct Case
    {
        // The block the key stands in, or null for the top level. A key is valid only at its own
        // level, so "velocity" is refused inside "hit".
        const char *level;
        const char *key;
        const char *value;
        bool accepted;
        // Reads the result as a float, so that one table can hold numbers, enums and yes or no
        // answers.
        std::function<float(const Bullet &)> read;
        // Refused rows state a value as well, because the return value alone does not tell what
        // the bullet holds afterwards.
        float expected;
    } cases[] = {
        {nullptr, "lifetimemsec", "100", true, [](const Bullet &b) { return float(b.getLifeTime()); }, 6},
        {nullptr, "lifetimemsec", "10", true, [](const Bullet &b) { return float(b.getLifeTime()); }, 0},
        {nullptr, "velocity", "67", true, [](const Bullet &b) { return b.getVelocity(); }, 1.0f},
        {nullptr, "pathtype", "gravity", true, [](const Bullet &b) { return float(b.getPathType()); }, 3},
        {nullptr, "pathtype", "sideways", false, [](const Bullet &b) { return float(b.getPathType()); }, 5},
        {nullptr, "proximitycheckrate", "3", false,
         [](const Bullet &b) { return float(b.getValues().proximityCheckRate); }, 3},
        {nullptr, "proximitycheckrate", "8", true,
         [](const Bullet &b) { return float(b.getValues().proximityCheckRate); }, 8},
        {nullptr, "proximitydroplifetimeticks", "0", false,
         [](const Bullet &b) { return float(b.getValues().proximityDropLifeTime); }, 1},
        {nullptr, "fluidpushradius", "-2", false,
         [](const Bullet &b) { return b.getValues().fluidPushRadius; }, 0},
        {nullptr, "hitbyprojectilebullet", "B_Self", false,
         [](const Bullet &b) { return b.getHitByProjectileBullet() == nullptr ? 1.0f : 0.0f; }, 1},
        {nullptr, "hitbyprojectilebullet", "W_Some", false,
         [](const Bullet &b) { return b.getHitByProjectileBullet() == nullptr ? 1.0f : 0.0f; }, 1},
        {nullptr, "hitbyprojectilebullet", "B_Other", true,
         [](const Bullet &b) { return b.getHitByProjectileBullet() != nullptr ? 1.0f : 0.0f; }, 1},
        {"hit", "push", "50", true, [](const Bullet &b) { return b.getPush(); }, 0.5f},
        {"hit", "heat", "9", true, [](const Bullet &b) { return float(b.getDamage(1)); }, 9},
        {"hit", "goreprobability_partial_fall", "30", true,
         [](const Bullet &b) { return float(b.getGoreProbability(10)); }, 30},
        {"hit", "goreprobability_lava", "30", false, [](const Bullet &) { return 0.0f; }, 0},
        {"hit", "delayedhitprojectilebullet", "B_Self", false,
         [](const Bullet &b) { return b.getDelayedHitProjectileBullet() == nullptr ? 1.0f : 0.0f; }, 1},
        {"hit", "physicsimpulseradius", "-1", false,
         [](const Bullet &b) { return b.getValues().physicsImpulse ? 1.0f : 0.0f; }, 1},
        {"hit", "terrainholetype", "cube", false,
         [](const Bullet &b) { return float(b.getValues().terrainHoleType); }, 0},
        {"hit", "velocity", "67", false, [](const Bullet &b) { return b.getVelocity(); }, 0},
        {"chain", "hitsound", "bang.wav", false,
         [](const Bullet &b) { return float(b.getHitSoundAmount(1)); }, 0},
    };
    for (const Case &c : cases)
    {
        // A new bullet for each row keeps one key's effect out of the next. The id is set first
        // because two rows name B_Self, the bullet itself, and expect a refusal.
        Bullet bullet;
        bullet.setData("id", "B_Self");
        if (c.level != nullptr)
            bullet.setSub(c.level);
        EXPECT_EQ(bullet.setData(c.key, c.value), c.accepted) << c.key << " = " << c.value;
        EXPECT_FLOAT_EQ(c.read(bullet), c.expected) << c.key << " = " << c.value;
    }
}

TEST_F(PartTypesFixture, BulletChainsAndMaterialFallback)
{
    // The first chain covers terrain objects and the second units. The second names its own bullet
    // as the follower, which is allowed in a chain although the table above refuses it for other
    // keys.
    load("Data/Parts/chains.krp",
         "part : Bull\n{\ntype = Bull\nid = B_Hit\n}\n"
         "part : Bull\n{\ntype = Bull\nid = B_Main\nchain\n{\nhittype = terrainobject\n"
         "hitbullet = B_Hit\nhitsound = a.wav\nhitsound2 = b.wav\nhitsound9 = c.wav\n"
         "hitsoundrange = 12\n}\nchain\n{\nhittype = unit\nhitbullet = B_Main\n"
         "hitsoundpriority = high\n}\n}\n");
    Bullet *main = dynamic_cast<Bullet *>(type("B_Main"));
    ASSERT_NE(main, nullptr);
    // No chain names wood, so its bullet and its two sounds come from the terrain object chain.
    const int wood = bulletHitTypeByName("material_wood");
    EXPECT_EQ(main->getHitBullet(wood), type("B_Hit"));
    EXPECT_EQ(main->getHitSoundAmount(wood), 2);
    // The range does not follow that fallback: wood reads 40, while type 4 reads the 12 set in the
    // chain.
    EXPECT_FLOAT_EQ(main->getHitSoundRange(wood), 40.0f);
    EXPECT_FLOAT_EQ(main->getHitSoundRange(4), 12.0f);
    // Type 1 reads the values of the unit chain, whose priority "high" becomes 20. Type 2 has no
    // chain and gives null.
    EXPECT_EQ(main->getHitBullet(1), main);
    EXPECT_EQ(main->getHitSoundPriority(1), 20);
    EXPECT_EQ(main->getHitBullet(2), nullptr);
    EXPECT_EQ(log.count("Bad key or value. (file Data/Parts/chains.krp, line 16)"), 1);
    // An index past the end gives 0 and a log line, with no read outside the table.
    EXPECT_EQ(main->getGoreProbability(13), 0);
    EXPECT_TRUE(log.contains("Bullet::getGoreProbability - gore type parameter out of range."));
    EXPECT_EQ(main->getPathType(), Bullet::PATH_STATIC);
}

TEST_F(PartTypesFixture, WeaponKeysAsTableOfCases)
{
    // One bullet and one ammo type are loaded, so each reference key can be given a type that
    // exists but is of the wrong kind.
    load("Data/Parts/w.krp", "part : Bull\n{\ntype = Bull\nid = B_Shot\n}\npart : Ammo\n{\ntype = Ammo\nid = "
                             "A_Shot\namount = 8\n}\n");
    // A short wait is not lost: 10 becomes 1 here, although the same number as a bullet's lifetime
    // becomes 0. A wait of 30 gives 2, -30 gives -2, and 0 stays 0.
    struct Case
    {
        const char *key;
        const char *value;
        bool accepted;
        // For the keys that refer to a type, the reader gives 1 when the pointer is as expected:
        // null after a refusal, set after an accepted name.
        std::function<float(const Weapon &)> read;
        float expected;
    } cases[] = {
        {"firewaittime", "10", true, [](const Weapon &w) { return float(w.getFireWaitTime()); }, 1},
        {"firewaittime", "0", true, [](const Weapon &w) { return float(w.getFireWaitTime()); }, 0},
        {"firewaittime", "30", true, [](const Weapon &w) { return float(w.getFireWaitTime()); }, 2},
        {"firewaittime", "-30", true, [](const Weapon &w) { return float(w.getFireWaitTime()); }, -2},
        {"targetlocktime", "1000", true, [](const Weapon &w) { return float(w.getTargetLockTime()); }, 67},
        {"walkstopatphase", "3", false, [](const Weapon &w) { return float(w.getWalkStopAtPhase()); }, 0},
        {"walkstopatphase", "2", true, [](const Weapon &w) { return float(w.getWalkStopAtPhase()); }, 2},
        {"range", "12.5", true, [](const Weapon &w) { return w.getProjectileRange(); }, 12.5f},
        {"launchspeedmultiplier", "0.5", false, [](const Weapon &w) { return w.getLaunchSpeedMultiplier(); },
         -0.5f},
        {"launchspeedmultiplier", "0.5", false,
         [](const Weapon &w) { return w.isLaunchSpeedSet() ? 1.0f : 0.0f; }, 1},
        {"independentfiredelay", "2", true,
         [](const Weapon &w) { return float(w.getIndependentFireDelay()); }, 2},
        {"kickback", "5", true, [](const Weapon &w) { return float(w.getValues().kickback); }, 1},
        {"heavyweapon", "2", true, [](const Weapon &w) { return w.isHeavyWeapon() ? 1.0f : 0.0f; }, 0},
        {"bullettype", "A_Shot", false,
         [](const Weapon &w) { return w.getBulletType() == nullptr ? 1.0f : 0.0f; }, 1},
        {"bullettype", "B_Shot", true,
         [](const Weapon &w) { return w.getBulletType() != nullptr ? 1.0f : 0.0f; }, 1},
        {"ammotype", "B_Shot", false,
         [](const Weapon &w) { return w.getAmmoType() == nullptr ? 1.0f : 0.0f; }, 1},
        {"aimenddelay", "5", true, [](const Weapon &w) { return float(w.getValues().criticalHitDamageMax); },
         100},
    };
    for (const Case &c : cases)
    {
        // Each row starts from a new weapon, so the two rows for the same launch speed key do not
        // influence each other.
        Weapon weapon;
        EXPECT_EQ(weapon.setData(c.key, c.value), c.accepted) << c.key << " = " << c.value;
        EXPECT_FLOAT_EQ(c.read(weapon), c.expected) << c.key << " = " << c.value;
    }
    Weapon angles;
    // The entry "ten" is not a number and takes up no place, so the hexadecimal 0x10, which is 16,
    // becomes the second angle. Angles count from 1; index 0 and an index past the last give 0.
    angles.setData("barrelejectangles", "10,ten,0x10");
    EXPECT_EQ(angles.getBarrelEjectAngle(1), 10);
    EXPECT_EQ(angles.getBarrelEjectAngle(2), 16);
    EXPECT_EQ(angles.getBarrelEjectAngle(3), 0);
    EXPECT_EQ(angles.getBarrelEjectAngle(0), 0);
}

TEST_F(PartTypesFixture, MuzzleFlashChoiceNeverRepeatsWithThree)
{
    Weapon one, three;
    // With no effect set the result is null, so callers must check it before using it as a string.
    EXPECT_EQ(one.getMuzzleflashEffect(), nullptr);
    one.setData("muzzleflasheffect", "flash");
    // The second slot stays empty here, and the choice falls on the first name.
    one.setData("muzzleflasheffect3", "other");
    EXPECT_STREQ(one.getMuzzleflashEffect(), "flash");
    three.setData("muzzleflasheffect", "a");
    three.setData("muzzleflasheffect2", "b");
    three.setData("muzzleflasheffect3", "c");
    // The text is copied, so the comparison below is between names and not between pointers.
    // Building the string needs a non-null result, which the three effects guarantee.
    std::string last = three.getMuzzleflashEffect();
    // The choice varies from call to call, so one comparison would prove little. With free draws
    // among three names, 50 in a row without a repeat would have a chance of (2/3) to the power
    // 50, far below one in a million.
    for (int i = 0; i < 50; i++)
    {
        const std::string next = three.getMuzzleflashEffect();
        EXPECT_NE(next, last);
        last = next;
    }
}

TEST_F(PartTypesFixture, WeaponAndAmmoCreateAmmoParts)
{
    load("Data/Parts/p.krp", "part : Weap\n{\nid = W_Gun\ninitialammo = 12\n}\n");
    Part *gun = type("W_Gun")->createPart();
    // The weapon type hands back a plain Part pointer. The cast succeeds only if the part really
    // carries ammunition, and the amounts can be read only through the derived type.
    AmmoPart *ammo = dynamic_cast<AmmoPart *>(gun);
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->getAmount(), 12);
    // The initial ammunition sets both the current amount and the maximum, so a new weapon starts
    // full.
    EXPECT_EQ(ammo->getMaxAmount(), 12);
    // The caller owns the created part and has to delete it.
    delete gun;
    // A type that was never given an id creates no part and returns null.
    PartType unnamed;
    EXPECT_EQ(unnamed.createPart(), nullptr);
}
