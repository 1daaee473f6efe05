// The unit: new-unit defaults, clamps, paths, fades, hits, the part tree
// sums and the armour rating, position history, slowdown and target lock.
#include "units/Unit.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "terrain/Path.h"
#include "tests/support/PartTestSupport.h"
#include "units/UnitType.h"
#include "visual/effects/VisualEffect.h"
#include "visual/effects/VisualEffectType.h"

#include <functional>

using namespace game;

// Checks the unit's own rules by calling setters and reading the results back, from a bare unit up
// to one with a type and a part tree. Time never passes by itself: fades, hits, target lock,
// slowdown and effects move on only when a test calls them, so each expected value can be worked
// out by hand. Tests that need a type set its data by name, and the part test loads its part types
// from text. For a new unit, -1 mostly means nothing chosen or not set, and having no path counts
// as being at its end.
TEST(UnitDefaults, NewUnitStartsAsDocumented)
{
    ArmorUnit unit(UNIT_NO_OWNER);
    EXPECT_EQ(unit.getOwner(), -15233);
    EXPECT_EQ(unit.getSpeed(), UNIT_SPEED_FAST);
    EXPECT_EQ(unit.getMoveState(), 1);
    EXPECT_EQ(unit.getMode(), UNIT_MODE_DEFENSIVE);
    EXPECT_EQ(unit.getWeight(), 1);
    EXPECT_FLOAT_EQ(unit.getCriticalHitPercent(), -1.0f);
    EXPECT_EQ(unit.getSelectedWeapon(), -1);
    EXPECT_EQ(unit.getSelectedSecondaryWeapon(), -1);
    EXPECT_EQ(unit.getSelectedItem(), -1);
    EXPECT_FLOAT_EQ(unit.getCurrentLightingFade(), 1.0f);
    EXPECT_FLOAT_EQ(unit.getCurrentVisibilityFade(), 1.0f);
    EXPECT_FLOAT_EQ(unit.getLastLightingPosition().x, -999999.0f);
    EXPECT_FLOAT_EQ(unit.getLastLightingPosition().z, -999999.0f);
    EXPECT_TRUE(unit.isAtPathEnd());
    EXPECT_FALSE(unit.isActive());
    EXPECT_EQ(unit.getAreaId(), -1);
    EXPECT_EQ(unit.getHPGainTimer(), -1);
    EXPECT_EQ(unit.getWeaponSlotPosition(0), 12);
    EXPECT_EQ(unit.getWeaponAmmoSlot(23), -1);
    EXPECT_EQ(unit.getTypeTag(), Unit::getUnitTypeTag());
    EXPECT_STREQ(unit.getDebugText(), "Unit (-, no_owner)");
    unit.setIdString("player1");
    unit.setOwner(2);
    EXPECT_STREQ(unit.getTypeText(), "Unit (player1, 2)");
}

TEST(UnitDefaults, DebugTextOfALongIdIsWhole)
{
    ArmorUnit unit(0);
    const std::string longId(5000, 'q');
    unit.setIdString(longId.c_str());
    // The text is built from the whole id: 5000 characters come back uncut, with the owner after
    // them.
    EXPECT_EQ(std::string(unit.getDebugText()), "Unit (" + longId + ", 0)");
}

TEST(UnitClamps, SettersClampAsTableOfCases)
{
    struct Case
    {
        const char *what;
        std::function<void(Unit &, int)> set;
        std::function<int(const Unit &)> get;
        int value;
        int expected;
    } cases[] = {
        {"hp above max", [](Unit &u, int v) { u.setHP(v); }, [](const Unit &u) { return u.getHP(); }, 500,
         100},
        {"hp below max", [](Unit &u, int v) { u.setHP(v); }, [](const Unit &u) { return u.getHP(); }, -5, -5},
        {"heat above", [](Unit &u, int v) { u.setHeat(v); }, [](const Unit &u) { return u.getHeat(); }, 999,
         0},
        {"heat below", [](Unit &u, int v) { u.setHeat(v); }, [](const Unit &u) { return u.getHeat(); }, -4,
         0},
        {"energy", [](Unit &u, int v) { u.setEnergy(v); }, [](const Unit &u) { return u.getEnergy(); }, 7, 0},
        {"armor above", [](Unit &u, int v) { u.setArmor(v); }, [](const Unit &u) { return u.getArmor(); },
         250, 100},
        {"armor below", [](Unit &u, int v) { u.setArmor(v); }, [](const Unit &u) { return u.getArmor(); }, -1,
         0},
        {"armor class", [](Unit &u, int v) { u.setArmorClass(v); },
         [](const Unit &u) { return u.getArmorClass(); }, -2, 0},
        {"armor class above", [](Unit &u, int v) { u.setArmorClass(v); },
         [](const Unit &u) { return u.getArmorClass(); }, 9, 3},
    };
    // Each case gets a fresh unit with a maximum HP of 100 and no type. HP is capped only from
    // above, so 500 becomes 100 while -5 stays. Heat and energy have a maximum of 0 here, so 999
    // and 7 both become 0. Armour is held to 0 to 100 and armour class to 0 to 3.
    for (const Case &c : cases)
    {
        ArmorUnit unit(0);
        // This has to come before the setter under test, since setHP clamps against the maximum in
        // force at that moment.
        unit.setMaxHP(100);
        c.set(unit, c.value);
        EXPECT_EQ(c.get(unit), c.expected) << c.what;
    }
}

TEST(UnitPaths, SetPathOwnsAndReplaces)
{
    ArmorUnit unit(0);
    Path *first = new Path();
    first->addPoint(1, 2);
    // The unit takes the path over and frees it when replaced, so the test deletes none of its
    // paths.
    unit.setPath(first);
    EXPECT_FALSE(unit.isAtPathEnd());
    // The path has one point, so index 0 still has somewhere to go and index 1 is past the last
    // point.
    unit.setPathIndex(1);
    EXPECT_TRUE(unit.isAtPathEnd());
    // A path without points is at its end from the start, just as having no path is.
    unit.setPath(new Path());
    EXPECT_TRUE(unit.isAtPathEnd());
    unit.setPath(nullptr);
    EXPECT_EQ(unit.getPath(), nullptr);
    EXPECT_TRUE(unit.isAtPathEnd());
}

TEST(UnitFades, ZeroTicksFadeAsOneAndVisibilityKeepsItsStart)
{
    ArmorUnit unit(0);
    // A length of 0 is taken as 1, so a single advance reaches the target.
    unit.fadeLighting(0.0f, 0);
    unit.advanceFades();
    EXPECT_FLOAT_EQ(unit.getCurrentLightingFade(), 0.0f);
    // From 0 to 1 over 4 ticks is 0.25 a tick.
    unit.fadeLighting(1.0f, 4);
    unit.advanceFades();
    EXPECT_FLOAT_EQ(unit.getCurrentLightingFade(), 0.25f);
    // The fade starts from the current 1.0, so half of the way to 0.5 is 0.75.
    unit.fadeVisibility(0.5f, 2);
    unit.advanceFades();
    EXPECT_FLOAT_EQ(unit.getCurrentVisibilityFade(), 0.75f);
    // Setting the visibility takes effect at once, without an advance.
    unit.setVisibility(0.3f);
    EXPECT_FLOAT_EQ(unit.getCurrentVisibilityFade(), 0.3f);
    // By now the last lighting position has been overwritten: it is -99999, while a new unit
    // starts with -999999.
    EXPECT_FLOAT_EQ(unit.getLastLightingPosition().x, -99999.0f);
}

TEST(UnitHits, SecondHitOnDestroyedUnitClearsTheShooter)
{
    ArmorUnit unit(0), shooter(1);
    PartType bullet;
    unit.setHitByUnit(&shooter, &bullet);
    EXPECT_EQ(unit.getHitByUnit(), &shooter);
    unit.setDestroyed(true);
    // A nonzero delay is set so the next hit can be seen to reset it. That first hit after
    // destruction still keeps the shooter; the one after it clears both shooter and bullet type.
    unit.setHitDelay(9);
    unit.setHitByUnit(&shooter, &bullet);
    EXPECT_EQ(unit.getHitByUnit(), &shooter);
    EXPECT_EQ(unit.getHitDelay(), 0);
    unit.setHitByUnit(&shooter, &bullet);
    EXPECT_EQ(unit.getHitByUnit(), nullptr);
    EXPECT_EQ(unit.getHitByBulletType(), nullptr);
}

TEST(UnitMotion, HeadingPositionHistoryAndEveryNthCall)
{
    ArmorUnit unit(0);
    // Heading h faces (-sin h, 0, -cos h): straight down -z is 0.
    EXPECT_NEAR(unit.getHeadingTo(Vector3(0, 0, -5)), 0.0f, 0.001f);
    // With h = 90, (-sin h, 0, -cos h) is (-1, 0, 0), the direction of this point.
    EXPECT_NEAR(unit.getHeadingTo(Vector3(-5, 0, 0)), 90.0f, 0.001f);
    // 64 steps of 0.01 cover 0.64 in all. The distance check still says no for 0.6, so it looks at
    // less than the whole walk, but yes for 0.2.
    for (int tick = 0; tick < 64; tick++)
    {
        const Vector3 before = unit.getPosition();
        unit.setPosition(before + Vector3(0.01f, 0, 0));
        unit.recordPositionHistory(unit.getPosition(), before);
    }
    EXPECT_TRUE(unit.hasKeptMoving());
    EXPECT_FALSE(unit.hasMovedFurtherThan(0.6f));
    EXPECT_TRUE(unit.hasMovedFurtherThan(0.2f));
    // The unit counts the calls itself, so two answer false and the third true; any extra call in
    // between would shift the result.
    EXPECT_FALSE(unit.isEveryNthCall(3));
    EXPECT_FALSE(unit.isEveryNthCall(3));
    EXPECT_TRUE(unit.isEveryNthCall(3));
}

TEST(UnitTargetLock, LevelGrowsOnHitsAndDecaysAfterward)
{
    ArmorUnit unit(0);
    unit.setTargetLockValues(3, 10, 5);
    // Four updates with a hit end at level 3, the first of the lock values.
    for (int t = 1; t <= 4; t++)
        unit.updateTargetLock(t, true);
    EXPECT_EQ(unit.getTargetLockLevel(), 3);
    unit.setTargetLockFull(true);
    // The last hit was at tick 4, so 16 ticks have passed, more than the 10 set above. The level
    // drops by one step only, from 3 to 2, and the full flag goes with it.
    unit.updateTargetLock(20, false);
    EXPECT_EQ(unit.getTargetLockLevel(), 2);
    EXPECT_FALSE(unit.isTargetLockFull());
    // Another 10 ticks without a hit take one more level.
    unit.updateTargetLock(30, false);
    EXPECT_EQ(unit.getTargetLockLevel(), 1);
}

TEST_F(PartTypesFixture, PartTreeSumsAndArmourRating)
{
    load("Data/Parts/tree.krp",
         "part : Tors\n{\nid = T_Body\nweight = 10\narmorrating = 40\nmaxdamage = 100\n"
         "stealtheffect = -5\nmaxheat = 3\n}\n"
         "part : Arm\n{\nid = T_Plate\nweight = 5\narmorrating = 20\nmaxdamage = 0\n}\n"
         "part : Reac\n{\ntype = Reac\nid = R_Core\nenergyamount = 50\n}\n"
         "part : Powe\n{\ntype = Powe\nid = P_Cell\namount = 7\n}\n");
    ArmorUnitType unitType;
    unitType.setData("energy", "100");
    unitType.setData("maxheat", "20");
    ArmorUnit unit(0);
    unit.setUnitType(&unitType);
    Part body, plate, core, cell, deep;
    body.setType(type("T_Body"));
    plate.setType(type("T_Plate"));
    core.setType(type("R_Core"));
    cell.setType(type("P_Cell"));
    deep.setType(type("T_Plate"));
    // The tree is body with plate and core, then cell below core and deep below cell. The extra
    // depth separates sums over the whole tree from rules that stop at the root's direct sub
    // parts.
    body.setSubPart(0, &plate);
    body.setSubPart(5, &core);
    core.setSubPart(0, &cell);
    cell.setSubPart(0, &deep);
    unit.setRootPart(&body);

    unit.calculateWeight();
    unit.calculateStealthValue();
    unit.calculateMaxHeat();
    unit.calculateMaxEnergy();
    // 10 for the body and 5 for each of the two plates, including the one three levels down.
    EXPECT_EQ(unit.getWeight(), 20);
    // The body's -5 would make the sum negative; the result stops at 0.
    EXPECT_EQ(unit.getStealthValue(), 0);
    // 20 from the unit type, 3 from the body, and 1 for each of the four parts whose text gives no
    // maxheat.
    EXPECT_EQ(unit.getMaxHeat(), 20 + 3 + 1 + 1 + 1 + 1);
    // 100 from the type, 50 from the reactor and 7 from the cell beneath it.
    EXPECT_EQ(unit.getMaxEnergy(), 100 + 50 + 7);
    // Two parts have this type; the one nearer the root is returned, not deep.
    EXPECT_EQ(unit.findPartOfType(type("T_Plate")), &plate);

    // The root and its direct sub parts only; damage halves a rating at most,
    // and a part without maximum damage keeps its full rating.
    body.setDamage(100);
    plate.setDamage(1000);
    // The body is at full damage, so its 40 counts as 20. The plate has a maximum damage of 0 and
    // keeps its 20 despite the 1000. The core adds 0, and deep is too far down to add its 20.
    EXPECT_EQ(unit.getArmorRating(), 20 + 20 + 0);
    unit.setRootPart(nullptr);
    EXPECT_EQ(unit.getArmorRating(), 0);
}

TEST_F(PartTypesFixture, SlowdownStaysWithinItsLimits)
{
    ArmorUnitType unitType;
    unitType.setData("slowdownaddfactor", "10");
    unitType.setData("maxslowdown", "25");
    unitType.setData("slowdownwearoff", "4");
    ArmorUnit unit(0);
    unit.setUnitType(&unitType);
    // 5 * 10 = 50 is cut to the maximum of 25.
    unit.addSlowdown(5.0f);
    EXPECT_FLOAT_EQ(unit.getSlowdown(), 25.0f);
    // 25 - 200 = -175 is cut to the lower limit, which is -50 here, so the two limits are not
    // symmetric.
    unit.addSlowdown(-20.0f);
    EXPECT_FLOAT_EQ(unit.getSlowdown(), -50.0f);
    // -50 + 48 = -2, inside the limits and therefore kept as it is.
    unit.addSlowdown(4.8f);
    EXPECT_FLOAT_EQ(unit.getSlowdown(), -2.0f);
    // The wear-off of 4 is more than the 2 left, so the value stops at 0 instead of crossing to
    // the other side.
    unit.wearOffSlowdown();
    EXPECT_FLOAT_EQ(unit.getSlowdown(), 0.0f);
}

TEST_F(PartTypesFixture, AimOffsetAndEffectLayerFollowTheType)
{
    ArmorUnitType unitType;
    unitType.setData("aimheightstanding", "2");
    unitType.setData("aimheightcrawling", "0.25");
    ArmorUnit unit(0);
    unit.setUnitType(&unitType);
    EXPECT_FLOAT_EQ(unit.getAimOffset().y, 2.0f);
    unit.setSpeed(UNIT_SPEED_CRAWL);
    EXPECT_FLOAT_EQ(unit.getAimOffset().y, 0.25f);
    // Back to fast speed, so the low aim height below can come only from the unconscious state.
    unit.setSpeed(UNIT_SPEED_FAST);
    unit.setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
    EXPECT_FLOAT_EQ(unit.getAimOffset().y, 0.25f);

    // A running type 6 layer keeps its place until its last tick.
    unit.setEffectLayer(6, 3);
    // Refused, because the type 6 layer still has 3 ticks left. Once its duration is down to 1,
    // the same call goes through.
    unit.setEffectLayer(2, 10);
    EXPECT_EQ(unit.getEffectLayerType(), 6);
    unit.setEffectLayerDuration(1);
    unit.setEffectLayer(2, 10);
    EXPECT_EQ(unit.getEffectLayerType(), 2);
    // From here both setters are ignored, so type 2 and its duration of 10 stay.
    unitType.setData("disableeffectlayer", "1");
    unit.setEffectLayer(4, 10);
    unit.setEffectLayerDuration(99);
    EXPECT_EQ(unit.getEffectLayerType(), 2);
    EXPECT_EQ(unit.getEffectLayerDuration(), 10);
}

// The unit holds its own reference to each of its effects: an effect the
// manager lets go of stays whole while the unit names it, and goes when the
// unit lets go (its time over, replaced, the unit deleted).
TEST(UnitEffects, UnitHoldsItsEffectsUntilItLetsGo)
{
    VisualEffectType type;
    // Made as the manager makes them, with the manager's own reference.
    auto make = [&type]() {
        auto *effect = new VisualEffect(&type, nullptr, nullptr, Vector3(), Vector3(), Vector3(), 1);
        effect->addReference();
        return effect;
    };
    // The live count covers all effects in the process, so the checks compare against its value at
    // the start.
    const int live = VisualEffect::getLiveCount();
    {
        Unit unit;
        VisualEffect *flash = make();
        unit.setMuzzleflashVisualEffect(flash, 2);
        VisualEffect *eject = make();
        unit.setEjectVisualEffect(eject, 3);
        VisualEffect *beam = make();
        unit.setPointerVisualEffect(beam);
        // The manager lets go of all three (a mission change).
        for (VisualEffect *effect : {flash, eject, beam})
            effect->freeReference();
        ASSERT_EQ(VisualEffect::getLiveCount(), live + 3);
        EXPECT_EQ(unit.getMuzzleflashVisualEffect()->getReferenceCount(), 1);
        EXPECT_FALSE(flash->isDestroyed());

        // The flash's time runs out: the unit lets go of it, unended.
        unit.advanceMuzzleflash();
        // The flash was set for 2 ticks, so the second advance ends its time. The unit held the
        // last reference, so the effect is deleted.
        unit.advanceMuzzleflash();
        EXPECT_EQ(unit.getMuzzleflashVisualEffect(), nullptr);
        EXPECT_EQ(VisualEffect::getLiveCount(), live + 2);

        // A new eject ends the old one; the manager still holds the new one.
        VisualEffect *next = make();
        unit.setEjectVisualEffect(next, 3);
        // The beam and the new eject are left: the new one added one to the count and the old
        // one's deletion took one away.
        EXPECT_EQ(VisualEffect::getLiveCount(), live + 2);
        // One reference is the manager's, from make, and the other is the unit's.
        EXPECT_EQ(next->getReferenceCount(), 2);
        // This leaves next to the unit alone, so the end of the scope must delete both it and the
        // beam to bring the count back to where it began.
        next->freeReference();
    }
    EXPECT_EQ(VisualEffect::getLiveCount(), live) << "the deleted unit let go of the rest";
}
