// The line-of-sight pass: decay over passes, who looks at whom, range and
// movement factors, the field of view, and units deleted during a pass.
#include "units/UnitVisibility.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <cmath>
#include <memory>
#include <vector>

using namespace game;

namespace
{

class OpenWorld : public IVisibilityWorld
{
  public:
    UnitList *getUnits() const override { return const_cast<UnitList *>(&list); }
    bool isHostile(int player, int other) const override
    {
        return player != other && player >= 0 && player < 4 && other >= 0 && other < 4;
    }
    int getLocalPlayer() const override { return 0; }
    bool isSightBlocked(const Vector3 &, const Vector3 &, float) override
    {
        rays++;
        return wall;
    }
    bool isInsideMap(const Vector3 &) const override { return true; }
    bool isInBuilding(const Vector3 &) const override { return false; }
    bool isShowAllUnits() const override { return false; }
    bool isTopdownShooter() const override { return false; }
    Unit *getFirstPersonUnit(int) const override { return nullptr; }
    bool isFirstPersonView(int) const override { return false; }
    void requestCombatWindowUpdate(int) override {}
    void notifyUnitSpotted(int, Unit *) override { spotted++; }
    void notifyUnitLost(int, Unit *) override { lost++; }
    void hideVisualObject(Unit *) override {}

    UnitList list;
    bool wall = false;
    int rays = 0, spotted = 0, lost = 0;
};

struct Field
{
    Field()
    {
        UnitTypeValues &v = type.getValues();
        v.visionrange = 20;
        v.eyeheight = 1.7f;
    }
    ~Field()
    {
        for (auto &u : units)
            world.list.removeUnit(u.get());
    }
    Unit &add(int owner, const Vector3 &at)
    {
        units.push_back(std::make_unique<ArmorUnit>(owner));
        Unit &u = *units.back();
        u.setUnitType(&type);
        u.setActive(true);
        u.setPosition(at);
        world.list.addUnit(&u);
        return u;
    }
    // Steps until the pass count moves on.
    void runPass()
    {
        const int passes = updater.getPassCount();
        for (int i = 0; i < 10000 && updater.getPassCount() == passes; i++)
            updater.step();
    }
    OpenWorld world;
    ArmorUnitType type;
    std::vector<std::unique_ptr<Unit>> units;
    UnitVisibilityUpdater updater{&world};
};

} // namespace

TEST(UnitVisibilityPass, SeenBitLastsSixPassesAfterTheLastSighting)
{
    Field f;
    f.add(0, Vector3(0, 0, 0));
    Unit &enemy = f.add(1, Vector3(0, 0, -5));
    f.updater.reset();
    f.runPass();
    EXPECT_TRUE(enemy.getVisibility().isSeenByPlayer(0));
    EXPECT_EQ(enemy.getVisibility().isSeenByPlayer(1), true);
    f.world.wall = true;
    int passesSeen = 0;
    for (int i = 0; i < 10 && enemy.getVisibility().isSeenByPlayer(0); i++)
    {
        f.runPass();
        passesSeen += enemy.getVisibility().isSeenByPlayer(0);
    }
    EXPECT_EQ(passesSeen, 6);
    EXPECT_TRUE(enemy.getVisibility().isSeenByPlayer(1)) << "the owner always sees its own";
}

TEST(UnitVisibilityPass, WhoLooksAtWhom)
{
    struct Case
    {
        int seer, target;
        bool seen;
    } cases[] = {{0, 1, true}, {0, 3, false}, {1, 0, true}, {1, 3, true}, {2, 1, false}, {2, 0, false}, {3, 1, true},
                 {3, 0, false}};
    for (const Case &c : cases)
    {
        Field f;
        f.add(c.seer, Vector3(0, 0, 0)).setRotation(0, 0, 0);
        Unit &target = f.add(c.target, Vector3(0, 0, -15));
        f.updater.reset();
        f.runPass();
        EXPECT_EQ(target.getVisibility().isSeenByPlayer(c.seer), c.seen) << c.seer << " -> " << c.target;
    }
}

TEST(UnitVisibilityLook, RangeMovementAndFieldOfView)
{
    struct Case
    {
        const char *what;
        int seerOwner;
        float distance;
        int speed;
        int fov;
        bool sightBonus;
        float bearing;
        bool seen;
    } cases[] = {
        {"in range", 0, 19.0f, UNIT_SPEED_FAST, 360, false, 0, true},
        {"out of range", 0, 21.0f, UNIT_SPEED_FAST, 360, false, 0, false},
        {"crawler inside 0.8", 0, 15.5f, UNIT_SPEED_CRAWL, 360, false, 0, true},
        {"crawler beyond 0.8", 0, 16.5f, UNIT_SPEED_CRAWL, 360, false, 0, false},
        {"enemy seer ignores crawl", 1, 16.5f, UNIT_SPEED_CRAWL, 360, false, 0, true},
        {"100 off a 180 view", 0, 10.0f, UNIT_SPEED_FAST, 180, false, 100, false},
        {"100 off with the bonus", 0, 10.0f, UNIT_SPEED_FAST, 180, true, 100, true},
        {"80 off a 180 view", 0, 10.0f, UNIT_SPEED_FAST, 180, false, 80, true},
        {"wrap past 360", 0, 10.0f, UNIT_SPEED_FAST, 90, false, -40, true},
    };
    for (const Case &c : cases)
    {
        Field f;
        f.type.getValues().visionfov = c.fov;
        Unit &seer = f.add(c.seerOwner, Vector3(0, 0, 0));
        seer.setRotation(0, 10.0f, 0);
        seer.setSightBonus(c.sightBonus);
        // Heading h faces (-sin h, -cos h); eyes at equal height.
        const float h = (10.0f + c.bearing) * 3.14159265f / 180.0f;
        Unit &target = f.add(c.seerOwner == 0 ? 1 : 0, Vector3(-std::sin(h) * c.distance, 0, -std::cos(h) * c.distance));
        target.setSpeed(c.speed);
        if (c.speed == UNIT_SPEED_CRAWL)
            seer.setSpeed(UNIT_SPEED_CRAWL);
        EXPECT_EQ(f.updater.look(seer, target).seen, c.seen) << c.what;
    }
}

TEST(UnitVisibilityPass, UnitDeletedDuringAPassIsPassedOver)
{
    Field f;
    for (int i = 0; i < 6; i++)
        f.add(i % 2, Vector3(float(i), 0, 0));
    f.updater.reset();
    f.updater.step();
    f.updater.step();
    // The fourth unit goes between steps: the pass must not reach it.
    Unit *gone = f.units[3].get();
    f.world.list.removeUnit(gone);
    f.units.erase(f.units.begin() + 3);
    f.runPass();
    f.runPass();
    EXPECT_TRUE(f.units[0]->getVisibility().isSeenByPlayer(1));
    EXPECT_EQ(f.units[0]->getSeenEnemy() != nullptr, true);
    for (auto &u : f.units)
        EXPECT_NE(u->getSeenEnemy(), gone);
}

// A seer picked in one step looks in the next; a target that leaves the
// list in between (retired, and in the game then deleted) is not looked at.
TEST(UnitVisibilityPass, TargetRemovedBetweenPickAndLookIsNotLookedAt)
{
    Field f;
    Unit &seer = f.add(0, Vector3(0, 0, 0));
    f.add(1, Vector3(0, 0, -5));
    Unit &gone = f.add(1, Vector3(0, 0, -3));
    f.updater.reset();
    f.updater.step(); // picks the seer and its candidates
    f.world.list.removeUnit(&gone);
    f.updater.step();
    EXPECT_FALSE(gone.getVisibility().isSeenByPlayer(0));
    EXPECT_NE(seer.getSeenEnemyCandidate(), &gone);
    // Now freed, as a retire frees it: the rest of the pass must not reach it.
    f.units.erase(f.units.begin() + 2);
    f.runPass();
    f.runPass();
    EXPECT_TRUE(f.units[1]->getVisibility().isSeenByPlayer(0));
}

// The seer looks at the units listed when it was picked: one that joins the
// list, or the seer's hostile players, in between is looked at from the next
// pass on, and those listed then are still looked at.
TEST(UnitVisibilityPass, UnitsJoiningBetweenPickAndLookWaitForTheNextPass)
{
    for (const bool byOwnerChange : {false, true})
    {
        Field f;
        f.add(0, Vector3(0, 0, 0));
        Unit &listed = f.add(1, Vector3(0, 0, -5));
        Unit *late = nullptr;
        ArmorUnit joining(byOwnerChange ? 2 : 1);
        if (byOwnerChange)
            late = &f.add(2, Vector3(0, 0, -4));
        f.updater.reset();
        f.updater.step(); // picks the seer and its candidates
        if (byOwnerChange)
            f.world.list.changeOwner(late, 1);
        else
        {
            joining.setUnitType(&f.type);
            joining.setActive(true);
            joining.setPosition(Vector3(0, 0, -4));
            f.world.list.addUnit(&joining);
            late = &joining;
        }
        f.updater.step();
        EXPECT_TRUE(listed.getVisibility().isSeeingByPlayer(0)) << (byOwnerChange ? "owner change" : "join");
        EXPECT_FALSE(late->getVisibility().isSeeingByPlayer(0)) << (byOwnerChange ? "owner change" : "join");
        f.runPass();
        f.runPass();
        EXPECT_TRUE(late->getVisibility().isSeeingByPlayer(0)) << (byOwnerChange ? "owner change" : "join");
        if (!byOwnerChange)
            f.world.list.removeUnit(&joining);
    }
}

// Each target is seen within the reach of its own type, however the types of
// one player's units mix and change.
TEST(UnitVisibilityPass, TargetsOfMixedTypesAreEachSeenWithinTheirOwnReach)
{
    Field f;
    ArmorUnitType large, small;
    large.getValues().visibilityratio = 2.0f; // seen from 40
    small.getValues().visibilityratio = 0.5f; // seen from 10
    f.add(0, Vector3(0, 0, 0));
    struct Target
    {
        ArmorUnitType *type;
        float distance;
        bool seen;
    } targets[] = {{&large, 30, true}, {&f.type, 30, false}, {&small, 15, false}, {&large, 39, true},
                   {&f.type, 15, true}, {&small, 8, true},   {&large, 45, false}};
    std::vector<Unit *> units;
    for (const Target &t : targets)
    {
        units.push_back(&f.add(1, Vector3(0, 0, -t.distance)));
        units.back()->setUnitType(t.type);
    }
    f.updater.reset();
    f.runPass();
    for (size_t i = 0; i < units.size(); i++)
        EXPECT_EQ(units[i]->getVisibility().isSeeingByPlayer(0), targets[i].seen) << "target " << i;
    // The large ones become small and the other way about.
    for (size_t i = 0; i < units.size(); i++)
        if (targets[i].type != &f.type)
            units[i]->setUnitType(targets[i].type == &large ? &small : &large);
    for (int i = 0; i <= VISIBILITY_DECAY_PASSES + 1; i++)
        f.runPass();
    const bool seenAfter[] = {false, false, true, false, true, true, false};
    for (size_t i = 0; i < units.size(); i++)
        EXPECT_EQ(units[i]->getVisibility().isSeeingByPlayer(0), seenAfter[i]) << "target " << i << " changed";
}

// A unit without a type has no eyes or ranges: it sees nothing and is seen by
// nothing, and the others see on around it.
TEST(UnitVisibilityPass, AUnitWithoutATypeSeesNothingAndIsNotSeen)
{
    Field f;
    Unit &seer = f.add(0, Vector3(0, 0, 0));
    Unit &enemy = f.add(1, Vector3(0, 0, -5));
    Unit &typeless = f.add(1, Vector3(0, 0, -4));
    typeless.setUnitType(nullptr);
    Unit &blindSeer = f.add(0, Vector3(0, 0, -3));
    blindSeer.setUnitType(nullptr);
    EXPECT_FALSE(f.updater.look(seer, typeless).seen);
    EXPECT_FALSE(f.updater.look(blindSeer, enemy).seen);
    f.updater.reset();
    f.runPass();
    EXPECT_TRUE(enemy.getVisibility().isSeeingByPlayer(0));
    EXPECT_FALSE(typeless.getVisibility().isSeeingByPlayer(0));
    EXPECT_FALSE(blindSeer.getVisibility().isSeeingByPlayer(1)) << "seen by the typeless enemy";
    EXPECT_TRUE(seer.getVisibility().isSeeingByPlayer(1));
}

TEST(UnitVisibilityPass, DisabledUpdaterFreezesResults)
{
    Field f;
    f.add(0, Vector3(0, 0, 0));
    Unit &enemy = f.add(1, Vector3(0, 0, -5));
    f.updater.reset();
    f.updater.setEnabled(false);
    for (int i = 0; i < 50; i++)
        f.updater.run();
    EXPECT_FALSE(enemy.getVisibility().isSeenByPlayer(0));
    EXPECT_EQ(f.world.rays, 0);
}

// The seer looks at targets where they stand when it looks, not where they
// stood when it was picked a step before.
TEST(UnitVisibilityPass, TargetsAreSeenWhereTheyStandWhenTheSeerLooks)
{
    Field f;
    f.add(0, Vector3(0, 0, 0));
    Unit &comes = f.add(1, Vector3(0, 0, -50));
    Unit &goes = f.add(1, Vector3(0, 0, -5));
    f.updater.reset();
    f.updater.step(); // picks the seer
    comes.setPosition(Vector3(0, 0, -6));
    goes.setPosition(Vector3(0, 0, -60));
    f.updater.step();
    EXPECT_TRUE(comes.getVisibility().isSeeingByPlayer(0));
    EXPECT_FALSE(goes.getVisibility().isSeeingByPlayer(0));
}

// Many targets at the edge of a 120 degree view, either side, some nearer the
// edge than the quick test decides: each seen exactly when inside.
// A heading past any turn a float can count (or not a number) ends the pass
// with nothing seen ahead, instead of turning it back 360 at a time forever.
TEST(UnitVisibilityPass, ASeerWithAHeadingBeyondCountingSeesNothingAhead)
{
    for (float heading : {std::numeric_limits<float>::infinity(), 1e30f, std::nanf("")})
    {
        Field f;
        f.type.getValues().visionfov = 120;
        f.add(0, Vector3(0, 0, 0)).setRotation(0, heading, 0);
        Unit &target = f.add(1, Vector3(0, 0, -10));
        f.updater.reset();
        f.updater.step();
        f.updater.step();
        EXPECT_FALSE(target.getVisibility().isSeeingByPlayer(0)) << heading;
    }
}

TEST(UnitVisibilityPass, TargetsAtTheEdgeOfTheViewEitherSide)
{
    const float offsets[] = {0.0f, 59.9f, 60.1f, 59.99f, 60.01f, -59.9f, -60.1f, -59.99f, -60.01f, 170.0f};
    Field f;
    f.type.getValues().visionfov = 120;
    f.add(0, Vector3(0, 0, 0)).setRotation(0, 10.0f, 0);
    std::vector<Unit *> targets;
    for (float off : offsets)
    {
        const double h = (10.0 + double(off)) * 3.14159265358979323846 / 180.0;
        targets.push_back(&f.add(1, Vector3(float(-std::sin(h) * 10.0), 0, float(-std::cos(h) * 10.0))));
    }
    f.updater.reset();
    f.updater.step();
    f.updater.step();
    for (size_t i = 0; i < targets.size(); i++)
        EXPECT_EQ(targets[i]->getVisibility().isSeeingByPlayer(0), std::fabs(offsets[i]) < 60.0f)
            << "off by " << offsets[i];
}
