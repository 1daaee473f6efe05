// The mission checkpoint's near tests over a player's units, and the cached
// damage level's factor.
#include "units/CheckpointQueries.h"
#include "core/Vector.h"
#include "game/MissionCheckpoint.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <gtest/gtest.h>

#include <vector>

using namespace game;

TEST(MissionCheckpoint, NearTestsOverAPlayersUnits)
{
    MissionCheckpoint checkpoint;
    checkpoint.x = 10;
    checkpoint.z = 20;
    checkpoint.set = true;
    // The point (13, 24) is 3 and 4 away from the checkpoint at (10, 20), so its distance is
    // exactly 5: range 5 takes it in and 4.99 does not.
    const struct
    {
        float range, x, y, z;
        bool near;
    } points[] = {
        {5, 13, 0, 24, true},                               // exactly on the range
        {4.99f, 13, 0, 24, false},  {0, 10, 0, 20, true},   // range 0: only the point itself
        {0, 10.001f, 0, 20, false}, {1, 10, 500, 20, true}, // the height is ignored
    };
    for (const auto &p : points)
        EXPECT_EQ(isPositionNearCheckpoint(checkpoint, p.range, Vector3(p.x, p.y, p.z)), p.near)
            << p.range << " " << p.x << "," << p.z;
    // Cleared: measured from the last position all the same.
    checkpoint.set = false;
    EXPECT_TRUE(isPositionNearCheckpoint(checkpoint, 1, Vector3(10, 0, 20)));

    UnitList list;
    // The number is the player. Player 1 has one unit in range and two far off that must not
    // count, one destroyed and one inactive. Player 2 has a single live unit, far away.
    ArmorUnit nearUnit(1), farDestroyed(1), farInactive(1), other(2);
    nearUnit.setActive(true);
    nearUnit.setPosition(Vector3(11, 0, 20));
    farDestroyed.setActive(true);
    farDestroyed.setPosition(Vector3(100, 0, 100));
    farDestroyed.setDestroyed(true);
    farInactive.setActive(false);
    farInactive.setPosition(Vector3(-100, 0, 0));
    other.setActive(true);
    other.setPosition(Vector3(100, 0, 100));
    for (Unit *unit : std::vector<Unit *>{&nearUnit, &farDestroyed, &farInactive, &other})
        list.addUnit(unit);

    EXPECT_TRUE(isAnyUnitNearCheckpoint(checkpoint, &list, 2, 1));
    // True only because the destroyed and the inactive unit are passed over; either would fail it
    // at range 2.
    EXPECT_TRUE(isEveryUnitNearCheckpoint(checkpoint, &list, 2, 1));
    EXPECT_FALSE(isAnyUnitNearCheckpoint(checkpoint, &list, 2, 2));
    EXPECT_FALSE(isEveryUnitNearCheckpoint(checkpoint, &list, 2, 2));
    // A player without units.
    EXPECT_FALSE(isAnyUnitNearCheckpoint(checkpoint, &list, 2, 3));
    // With no unit to fail the test, "every" holds while "any" does not, so a caller that needs a
    // unit there must ask for both.
    EXPECT_TRUE(isEveryUnitNearCheckpoint(checkpoint, &list, 2, 3));
    EXPECT_FALSE(isAnyUnitNearCheckpoint(checkpoint, nullptr, 2, 1));

    // The list holds addresses of locals that are destroyed before it, so they are taken out
    // first.
    for (Unit *unit : std::vector<Unit *>{&nearUnit, &farDestroyed, &farInactive, &other})
        list.removeUnit(unit);
}

TEST(DamageAmountCache, ReadOnTheFirstTickThenEvery101st)
{
    int level = 75, reads = 0;
    // The reader refers to level and reads, so a change of level is seen at the next read and not
    // before.
    DamageAmountCache cache(
        [&]
        {
            reads++;
            return level;
        });
    // Nothing has been read yet. The factors in this test fit (level + 25) / 100: 0.25 with no
    // level, 1.0 for 75 and 1.25 for 100.
    EXPECT_FLOAT_EQ(cache.getDamageFactor(), 0.25f);
    cache.update();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.getDamageFactor(), 1.0f);
    level = 100;
    // These are 100 updates, ticks 2 to 101, and all of them keep the old factor although the
    // level has changed.
    for (int tick = 2; tick <= 101; ++tick)
        cache.update();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(cache.getDamageFactor(), 1.0f);
    cache.update(); // the 102nd
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(cache.getDamageFactor(), 1.25f);
    // A reset forgets the level, which brings back the factor from before the first read.
    cache.reset();
    EXPECT_EQ(cache.getDamageFactor(), 0.25f);
}
