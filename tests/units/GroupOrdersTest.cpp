// Group orders and selections on the flat fixture map: formation sides,
// distinct cells, the move modes, self-targets and the selection count.
#include "tests/support/FlatUnitWorld.h"
#include "units/GroupOrders.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSelection.h"
#include "units/UnitType.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace game;

namespace
{
// Each test gets three active armor units with 100 HP that share one type, and an actor registered
// in slot 0 for as long as the test runs. GroupOrders and the actor work on the same FlatWorld, so
// a cell blocked in the world counts for both.
class Orders : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The slot is reached through a free function and so outlives the fixture. TearDown has to
        // empty it again, or it would keep a pointer to a destroyed actor.
        setUnitActorSlot(0, &actor);
        for (int i = 0; i < 3; i++)
        {
            units[i] = std::make_unique<ArmorUnit>(0);
            units[i]->setUnitType(&type);
            units[i]->setActive(true);
            units[i]->setHP(100);
        }
    }
    void TearDown() override { setUnitActorSlot(0, nullptr); }
    // The map's second axis is called Y but runs along world z, so rows are computed from p.z and
    // the height p.y plays no part.
    int cellX(const Vector3 &p) const { return world.map.scaledToObstacleX(p.x); }
    int cellZ(const Vector3 &p) const { return world.map.scaledToObstacleY(p.z); }

    // The order of the members matters: the actor and the orders take the address of the world,
    // and the units are given the address of the type. Destruction runs backwards, so the units go
    // before the type and the world goes last.
    FlatWorld world;
    ArmorUnitType type;
    ArmorUnitActor actor{&world};
    std::unique_ptr<Unit> units[3];
    GroupOrders orders{&world};
};
} // namespace

TEST_F(Orders, OneUnitGoesStraightToAFreePoint)
{
    Unit &u = *units[0];
    u.setPosition(Vector3(-3.0f, 0.0f, 0.0f));
    orders.moveToPosition({&u}, Vector3(10.25f, 0.0f, 0.25f), GroupOrders::MOVE_NORMAL);
    // Exact floats are compared because a lone unit has no formation offset and a free goal is not
    // moved to another place.
    EXPECT_FLOAT_EQ(u.getDestination().x, 10.25f);
    EXPECT_FLOAT_EQ(u.getDestination().z, 0.25f);
    EXPECT_EQ(u.getSpeed(), UNIT_SPEED_FAST);
    EXPECT_EQ(u.getMode(), 2);
    EXPECT_FALSE(u.isGroupOrderFlag());
}

// Sent to a building's edge, the second unit of a pair stays inside the
// building rather than taking the equally near cell outside it.
TEST_F(Orders, AGroupSentIntoABuildingStaysInIt)
{
    Unit &a = *units[0], &b = *units[1];
    const Vector3 destination(0.25f, 0.0f, -9.75f);
    // The building begins in the destination's own row, so the row just below it is already
    // outside. This makes the cells on both sides equally near for the second unit.
    world.buildingFirstRow = cellZ(destination);
    // Both units start on one spot, so their places in the formation coincide and the second one
    // has to look for another cell.
    a.setPosition(Vector3(5.0f, 0.0f, -20.0f));
    b.setPosition(Vector3(5.0f, 0.0f, -20.0f));
    orders.moveToPosition({&a, &b}, destination, GroupOrders::MOVE_NORMAL);
    const Vector3 da = a.getDestination(), db = b.getDestination();
    EXPECT_EQ(cellZ(da), cellZ(destination));
    EXPECT_TRUE(cellX(da) != cellX(db) || cellZ(da) != cellZ(db));
    EXPECT_GE(cellZ(db), world.buildingFirstRow) << "outside the building";
    // A cell is half a unit wide, so 1.01 allows two rows of distance and a little rounding.
    EXPECT_NEAR(db.z, destination.z, 1.01f);
}

TEST_F(Orders, TwoUnitsKeepTheirSidesAndTakeDistinctCells)
{
    Unit &left = *units[0], &right = *units[1];
    left.setPosition(Vector3(-1.0f, 0.0f, 0.0f));
    right.setPosition(Vector3(1.0f, 0.0f, 0.0f));
    orders.moveToPosition({&left, &right}, Vector3(0.0f, 0.0f, -10.0f), GroupOrders::MOVE_SNEAK);
    // The pair stands one unit left and right of its middle. Around a goal at x = 0 the places are
    // thus expected near -1 and 1, and the bound of 0.5 leaves room for moving to a cell.
    EXPECT_LT(left.getDestination().x, -0.5f);
    EXPECT_GT(right.getDestination().x, 0.5f);
    EXPECT_NEAR(left.getDestination().z, -10.0f, 0.5f);
    EXPECT_EQ(right.getMode(), 2) << "no stealth value: defensive";

    // Two units on one spot: the second one takes a near cell; of the
    // equal costs the first in row order, two rows up.
    Unit &a = *units[0], &b = *units[1];
    a.setPosition(Vector3(5.0f, 0.0f, 5.0f));
    b.setPosition(Vector3(5.0f, 0.0f, 5.0f));
    orders.moveToPosition({&a, &b}, Vector3(0.0f, 0.0f, -10.0f), GroupOrders::MOVE_NORMAL);
    const Vector3 da = a.getDestination(), db = b.getDestination();
    EXPECT_TRUE(cellX(da) != cellX(db) || cellZ(da) != cellZ(db));
    EXPECT_EQ(cellX(db), cellX(da));
    EXPECT_EQ(cellZ(db), cellZ(da) - 2);
}

TEST_F(Orders, BlockedCellsAreAvoidedAndWallsSnapped)
{
    Unit &u = *units[0], &v = *units[1];
    u.setPosition(Vector3(-1.0f, 0.0f, 0.0f));
    v.setPosition(Vector3(1.0f, 0.0f, 0.0f));
    const Vector3 goal(0.25f, 0.0f, -9.75f);
    // Seven cells of half a unit reach 1.75 to each side of the goal. That is wider than the
    // one-unit offset of either unit, so neither formation place in this row is free.
    for (int c = -3; c <= 3; c++)
        world.blocked.insert({cellX(goal) + c, cellZ(goal)});
    orders.moveToPosition({&u, &v}, goal, GroupOrders::MOVE_NORMAL);
    for (Unit *x : {&u, &v})
        EXPECT_EQ(world.blockedCell(cellX(x->getDestination()), cellZ(x->getDestination())), false);
}

TEST_F(Orders, TargetsAndSelection)
{
    Unit &u = *units[0];
    orders.targetUnit({&u}, &u, 0);
    EXPECT_FALSE(u.getTargeting().hasTarget()) << "no weapon of kind 0: skipped";

    UnitList list;
    // The list gets plain pointers, while the fixture's unique_ptrs remain the owners.
    for (auto &x : units)
        list.addUnit(x.get());
    struct Count : IUnitSelectionListener
    {
        // Counts the calls whichever unit they name, so a needless notification shows up as well
        // as a lacking one.
        void selectionChanged(Unit *) override { changes++; }
        int changes = 0;
    } listener;
    UnitSelection selection(&list, 0);
    selection.setListener(&listener);
    // Must come before selectAllUnits, so that the call meets three listed units of which two can
    // be selected.
    units[2]->setDestroyed(true);
    selection.selectAllUnits(true);
    EXPECT_EQ(selection.getSelectionCount(), 2) << "a destroyed unit cannot be selected";
    selection.selectUnit(units[2].get(), false);
    EXPECT_EQ(selection.getSelectionCount(), 2);
    // Read after both calls: the total equals the number of units that became selected, and the
    // refused one adds nothing.
    EXPECT_EQ(listener.changes, 2);
    // This changes the unit behind the selection's back. updateSelectionCount then recounts from
    // the units and goes from 2 to 1.
    units[0]->setSelected(false);
    selection.updateSelectionCount();
    EXPECT_EQ(selection.getSelectionCount(), 1);
    for (auto &x : units)
        list.removeUnit(x.get());
}

TEST_F(Orders, PlacingOnAFreeSpot)
{
    Unit &u = *units[0];
    // Without this flag the blocked cells would be ignored, as the last part of the test shows.
    u.setCollisionCheck(true);
    u.setPosition(Vector3(-20.0f, 0.0f, -20.0f));
    const Vector3 wanted(10.25f, 0.0f, 10.25f);
    // Blocked 6 units around: no place, the unit stays.
    for (int c = -12; c <= 12; c++)
        for (int r = -12; r <= 12; r++)
            world.blocked.insert({cellX(wanted) + c, cellZ(wanted) + r});
    EXPECT_FALSE(actor.placeUnitOnFreePosition(u, wanted));
    EXPECT_FLOAT_EQ(u.getPosition().x, -20.0f);
    // Only the wanted cell blocked: a spot within half a unit.
    world.blocked.clear();
    world.blocked.insert({cellX(wanted), cellZ(wanted)});
    EXPECT_TRUE(actor.placeUnitOnFreePosition(u, wanted));
    EXPECT_LE(std::abs(u.getPosition().x - wanted.x), 0.5f);
    EXPECT_FALSE(world.blockedCell(cellX(u.getPosition()), cellZ(u.getPosition())));
    // Without collision checks the wanted place is taken as it is.
    u.setCollisionCheck(false);
    // The wanted cell is still blocked here, so success can only come from the check being
    // switched off.
    EXPECT_TRUE(actor.placeUnitOnFreePosition(u, wanted));
    EXPECT_FLOAT_EQ(u.getPosition().x, wanted.x);
}

TEST_F(Orders, ExecuteReachInFront)
{
    Unit &executor = *units[0], &door = *units[1];
    executor.setPosition(Vector3());
    executor.setRotation(0.0f, 0.0f, 0.0f); // facing -z
    // The target 1.5 behind is nearer to the executor than the accepted one 2.0 ahead, so
    // direction counts as well as distance.
    struct Case
    {
        const char *name;
        Vector3 at;
        bool reach;
    } cases[] = {
        {"in front", Vector3(0.0f, 0.0f, -2.0f), true},
        {"behind", Vector3(0.0f, 0.0f, 1.5f), false},
        {"beyond 1.8 of the reach point", Vector3(0.0f, 0.0f, -2.9f), false},
    };
    // This spot passes as soon as the AI is set, so the refusal here is due to the absent AI
    // alone.
    door.setPosition(Vector3(0.0f, 0.0f, -2.0f));
    EXPECT_FALSE(UnitActor::isInExecuteReach(executor, door)) << "no level AI";
    // The AI is a local that dies before the fixture's units, which is why the door's pointer to
    // it is reset at the end.
    UnitLevelAI ai(nullptr, &door);
    door.setUnitLevelAI(&ai);
    for (const Case &c : cases)
    {
        door.setPosition(c.at);
        EXPECT_EQ(UnitActor::isInExecuteReach(executor, door), c.reach) << c.name;
    }
    EXPECT_FALSE(UnitActor::isInExecuteReach(door, door)) << "not itself";
    // A door is reached from further, by its spawn coordinates.
    type.getValues().doorexecute = true;
    door.setSpawnCoordinates(Vector3(0.0f, 0.0f, -3.2f));
    // The door itself now stands far out of reach. Its spawn point at 3.2 ahead is even beyond the
    // 2.9 refused above, so the result proves both the longer reach and the use of the spawn
    // coordinates.
    door.setPosition(Vector3(9.0f, 0.0f, 9.0f));
    EXPECT_TRUE(UnitActor::isInExecuteReach(executor, door));
    type.getValues().doorexecute = false;
    door.setUnitLevelAI(nullptr);
}
