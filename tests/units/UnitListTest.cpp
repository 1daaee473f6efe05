// The unit list: ids from one counter, owner lists, lookups, the quadtree
// and its area query, and the tracker's questions.
#include "units/UnitList.h"
#include "core/LinkedList.h"
#include "items/PartType.h"
#include "tests/support/PartTestSupport.h"
#include "units/Unit.h"
#include "units/UnitReferenceForgetter.h"
#include "units/UnitType.h"

#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace game;

namespace
{

std::vector<Unit *> unitsOf(const LinkedList *list)
{
    std::vector<Unit *> units;
    LinkedListIterator it(list);
    while (it.hasNext())
        units.push_back(static_cast<Unit *>(it.next()));
    return units;
}

// The packed lists hold what the linked lists hold, in their order.
// Each owner's sight records say what its packed units hold, in their order.
void expectSightRecordsAsUnits(const UnitList &list)
{
    for (int owner = 0; owner < 4; owner++)
    {
        const std::vector<Unit *> &units = list.getOwnedUnitsPacked(owner);
        const std::vector<UnitSightRecord> &records = list.getOwnedSightRecords(owner);
        const std::vector<UnitSightKind> &kinds = list.getOwnedSightKinds(owner);
        ASSERT_EQ(records.size(), units.size()) << "owner " << owner;
        for (size_t i = 0; i < units.size(); i++)
        {
            const Unit &unit = *units[i];
            EXPECT_EQ(records[i].x, unit.getPosition().x) << "owner " << owner << " at " << i;
            EXPECT_EQ(records[i].z, unit.getPosition().z) << "owner " << owner << " at " << i;
            ASSERT_NE(records[i].kind, 0u) << "owner " << owner << " at " << i << " is followed";
            ASSERT_LT(records[i].kind, kinds.size());
            EXPECT_EQ(kinds[records[i].kind].type, unit.getUnitType());
            EXPECT_EQ(kinds[records[i].kind].groupOrderFlag, unit.isGroupOrderFlag());
        }
    }
}

void expectPackedAsLinked(const UnitList &list)
{
    EXPECT_EQ(list.getAllUnitsPacked(), unitsOf(list.getAllUnits()));
    for (int owner = 0; owner < 4; owner++)
        EXPECT_EQ(list.getOwnedUnitsPacked(owner), unitsOf(list.getOwnedUnits(owner))) << "owner " << owner;
    EXPECT_TRUE(list.getOwnedUnitsPacked(7).empty());
    expectSightRecordsAsUnits(list);
}

std::vector<Unit *> drain(IUnitListIterator *it)
{
    std::vector<Unit *> units;
    while (it->iterateAvailable())
        units.push_back(it->iterateNext());
    EXPECT_EQ(it->iterateNext(), nullptr);
    delete it;
    return units;
}

} // namespace

TEST(UnitListIds, OneCounterThatWrapsAndSkipsUsedIds)
{
    UnitList::setNextUnitIdForTests(0x01000000);
    UnitList list;
    ArmorUnit a(0), b(1), c(2), d(3);
    list.addUnit(&a);
    list.addUnit(&b);
    EXPECT_EQ(a.getIdNumber(), 0x01000000);
    EXPECT_EQ(b.getIdNumber(), 0x01000001);
    EXPECT_TRUE(isUnifiedHandleUnit(b.getIdNumber()));
    UnitList::setNextUnitIdForTests(0x01FFFFFF);
    list.addUnit(&c);
    EXPECT_EQ(c.getIdNumber(), 0x01FFFFFF);
    // Past the top the counter starts again and steps over the ids in use.
    list.addUnit(&d);
    EXPECT_EQ(d.getIdNumber(), 0x01000002);
    EXPECT_EQ(list.getUnitById(0x01000001), &b);
    EXPECT_EQ(list.getIdForUnit(&d), 0x01000002);
    for (Unit *unit : {&a, &b, &c, &d})
        list.removeUnit(unit);
}

TEST(UnitListOwners, ListsCountsAndOwnerChanges)
{
    LogCapture log;
    UnitList list;
    ArmorUnit mine(1), neutral(UNIT_NO_OWNER), odd(7);
    mine.setIdString("player1");
    list.addUnit(&mine);
    list.addUnit(&neutral);
    list.addUnit(&odd);
    EXPECT_TRUE(log.contains("UnitList::addUnit - Unit owner out of range."));
    EXPECT_EQ(list.getAllUnitAmount(), 3);
    EXPECT_EQ(list.getOwnedUnitAmount(1), 1);
    EXPECT_EQ(list.getOwnedUnits(7), nullptr);
    EXPECT_EQ(list.getUnitByIdString("player1"), &mine);
    EXPECT_EQ(list.getUnitByIdString("player2"), nullptr);
    EXPECT_EQ(list.getUnitById(0x00000005), nullptr);
    EXPECT_TRUE(log.contains("UnitList::getUnitById - Given id did not match any unit.", 4));

    list.changeOwner(&mine, 3);
    EXPECT_EQ(list.getOwnedUnitAmount(1), 0);
    EXPECT_EQ(list.getOwnedUnitAmount(3), 1);
    EXPECT_EQ(mine.getOwner(), 3);
    list.changeOwner(&neutral, 0);
    EXPECT_EQ(list.getOwnedUnits(0)->peekFirst(), &neutral);
    expectPackedAsLinked(list);
    list.removeUnit(&mine);
    EXPECT_EQ(list.getOwnedUnitAmount(3), 0);
    EXPECT_EQ(list.getAllUnitAmount(), 2);
    expectPackedAsLinked(list);
    list.removeUnit(&neutral);
    list.removeUnit(&odd);
    expectPackedAsLinked(list);
}

// A second add would give the unit a second id, and the first would still
// name it after the unit left the list.
TEST(UnitListOwners, AUnitAddedTwiceIsListedOnce)
{
    LogCapture log;
    UnitList list;
    ArmorUnit a(1), b(1);
    list.addUnit(&a);
    const UnifiedHandle id = a.getIdNumber();
    list.addUnit(&b);
    list.addUnit(&a);
    EXPECT_TRUE(log.contains("UnitList::addUnit - Unit already listed, not added again."));
    EXPECT_EQ(a.getIdNumber(), id);
    EXPECT_EQ(list.getAllUnitAmount(), 2);
    EXPECT_EQ(list.getOwnedUnitAmount(1), 2);
    EXPECT_EQ(list.getOwnedUnitsPacked(1), (std::vector<Unit *>{&a, &b}));
    expectPackedAsLinked(list);
    list.removeUnit(&a);
    EXPECT_EQ(list.findUnitById(id), nullptr);
    EXPECT_EQ(list.getAllUnitAmount(), 1);
    expectPackedAsLinked(list);
    list.removeUnit(&b);
}

TEST(UnitListOwners, PackedListsFollowAddsRemovalsAndOwnerChanges)
{
    UnitList list;
    ArmorUnit a(0), b(1), c(0), d(3), e(1);
    for (Unit *unit : {&a, &b, &c, &d, &e})
        list.addUnit(unit);
    expectPackedAsLinked(list);
    list.removeUnit(&c);
    list.removeUnit(&c); // not listed any more: nothing changes
    expectPackedAsLinked(list);
    list.changeOwner(&a, 1);
    list.changeOwner(&e, 0);
    list.addUnit(&c);
    expectPackedAsLinked(list);
    EXPECT_EQ(list.getOwnedUnitsPacked(1), (std::vector<Unit *>{&b, &a}));
    for (Unit *unit : {&a, &b, &c, &d, &e})
        list.removeUnit(unit);
    expectPackedAsLinked(list);
    EXPECT_TRUE(list.getAllUnitsPacked().empty());
}

// Units leave from anywhere in the lists, in any order: the rest keep their
// order in every list, and units joining afterwards come last.
TEST(UnitListOwners, RemovalsInAnyOrderKeepTheOrderOfTheRest)
{
    UnitList list;
    std::vector<std::unique_ptr<ArmorUnit>> units;
    for (int i = 0; i < 12; i++)
    {
        units.push_back(std::make_unique<ArmorUnit>(i % 3));
        units.back()->setPosition(Vector3(float(i), 0, float(-i)));
        list.addUnit(units.back().get());
    }
    const auto at = [&](int i) { return static_cast<Unit *>(units[size_t(i)].get()); };
    for (int gone : {7, 0, 11, 4, 5})
        list.removeUnit(at(gone));
    const std::vector<Unit *> rest{at(1), at(2), at(3), at(6), at(8), at(9), at(10)};
    EXPECT_EQ(unitsOf(list.getAllUnits()), rest);
    EXPECT_EQ(list.getOwnedUnitsPacked(0), (std::vector<Unit *>{at(3), at(6), at(9)}));
    EXPECT_EQ(list.getOwnedUnitsPacked(2), (std::vector<Unit *>{at(2), at(8)}));
    expectPackedAsLinked(list);
    // More leave after the holes were closed up, and two come back.
    list.removeUnit(at(6));
    list.removeUnit(at(2));
    list.addUnit(at(0));
    list.addUnit(at(7));
    at(9)->setPosition(Vector3(-3, 0, 3));
    EXPECT_EQ(unitsOf(list.getAllUnits()), (std::vector<Unit *>{at(1), at(3), at(8), at(9), at(10), at(0), at(7)}));
    EXPECT_EQ(list.getOwnedUnitsPacked(0), (std::vector<Unit *>{at(3), at(9), at(0)}));
    expectPackedAsLinked(list);
    EXPECT_EQ(list.getOwnedUnitAmount(0), 3);
    EXPECT_EQ(list.getAllUnitAmount(), 7);
    for (auto &unit : units)
        list.removeUnit(unit.get());
    EXPECT_TRUE(list.getAllUnits()->isEmpty());
    expectPackedAsLinked(list);
}

// Only the list's own units sit in its lists: a unit of another list is not
// taken, an unlisted one given an owner only gets it, and one whose owner was
// set behind the list's back still leaves the owner's list it sits in.
TEST(UnitListOwners, OnlyListedUnitsSitInTheOwnersLists)
{
    LogCapture log;
    UnitList list, other;
    ArmorUnit a(1), b(1), stray(0), elsewhere(2);
    list.addUnit(&a);
    list.addUnit(&b);
    other.addUnit(&elsewhere);
    list.addUnit(&elsewhere);
    EXPECT_TRUE(log.contains("UnitList::addUnit - Unit listed in another unit list, not added."));
    EXPECT_EQ(list.getAllUnitAmount(), 2);
    EXPECT_EQ(list.getOwnedUnitAmount(2), 0);
    list.changeOwner(&stray, 1);
    EXPECT_EQ(stray.getOwner(), 1);
    EXPECT_EQ(unitsOf(list.getOwnedUnits(1)), (std::vector<Unit *>{&a, &b}));
    a.setOwner(3);
    list.removeUnit(&a);
    EXPECT_EQ(unitsOf(list.getOwnedUnits(1)), (std::vector<Unit *>{&b}));
    EXPECT_EQ(list.getOwnedUnitAmount(1), 1);
    expectPackedAsLinked(list);
    list.removeUnit(&b);
    other.removeUnit(&elsewhere);
    expectPackedAsLinked(list);
}

// A tree made while units are listed leaves them followed as before.
TEST(UnitListOwners, SightRecordsFollowUnitsListedBeforeTheTree)
{
    UnitList list;
    ArmorUnit a(1), b(1), c(0);
    for (Unit *unit : {&a, &b, &c})
        list.addUnit(unit);
    list.createSpatialTree(100, 100);
    b.setPosition(Vector3(12, 0, 30));
    expectSightRecordsAsUnits(list);
    list.removeUnit(&a);
    b.setPosition(Vector3(-6, 0, 2));
    list.changeOwner(&c, 1);
    c.setPosition(Vector3(4, 0, 4));
    expectPackedAsLinked(list);
    for (Unit *unit : {&b, &c})
        list.removeUnit(unit);
}

// The records follow a unit's place, type and group order wherever it sits,
// also after the units before it left; a unit out of the list is not followed.
TEST(UnitListOwners, SightRecordsFollowPlaceTypeAndGroupOrder)
{
    UnitList list;
    ArmorUnitType scout;
    ArmorUnit a(1), b(1), c(1), d(0);
    for (Unit *unit : {&a, &b, &c, &d})
        list.addUnit(unit);
    a.setPosition(Vector3(1, 2, 3));
    c.setPosition(Vector3(-4, 0, 5));
    c.setUnitType(&scout);
    d.setGroupOrderFlag(true);
    expectSightRecordsAsUnits(list);
    list.removeUnit(&a);
    c.setPosition(Vector3(7, 0, -8)); // now first but one in its list
    list.changeOwner(&b, 0);
    b.setPosition(Vector3(9, 0, 9));
    b.setGroupOrderFlag(true);
    expectSightRecordsAsUnits(list);
    a.setPosition(Vector3(100, 0, 100));
    EXPECT_EQ(list.getOwnedSightRecords(1).size(), 1u);
    EXPECT_EQ(list.getOwnedSightRecords(1)[0].x, 7.0f);
    for (Unit *unit : {&b, &c, &d})
        list.removeUnit(unit);
}

TEST(UnitListTree, AreaQueryComparesWithSquaredDistances)
{
    UnitList list;
    ArmorUnit centre(0), near(0), far(0);
    near.setPosition(Vector3(9, 0, 0));
    far.setPosition(Vector3(11, 0, 0));
    list.addUnit(&centre);
    list.addUnit(&near);
    list.addUnit(&far);
    // Before the tree exists the query finds nothing.
    EXPECT_TRUE(drain(list.getNearbyAllUnits(Vector3(), 100)).empty());
    list.createSpatialTree(64, 64);
    std::vector<Unit *> found = drain(list.getNearbyAllUnits(Vector3(), 100));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(std::count(found.begin(), found.end(), &far), 0);

    // The owned query skips a unit whose owner changed after it was made.
    IUnitListIterator *owned = list.getNearbyOwnedUnits(0, Vector3(), 1000);
    list.changeOwner(&near, 2);
    std::vector<Unit *> ownedFound = drain(owned);
    EXPECT_EQ(std::count(ownedFound.begin(), ownedFound.end(), &near), 0);
    EXPECT_EQ(ownedFound.size(), 2u);
    for (Unit *unit : {&centre, &near, &far})
        list.removeUnit(unit);
}

TEST(UnitListTree, EntriesMoveOnlyAfterHalfAUnitSideways)
{
    UnitList list;
    ArmorUnit unit(0);
    unit.setActive(true);
    unit.setPosition(Vector3(10, 0, 10));
    list.addUnit(&unit);
    list.createSpatialTree(64, 64);
    const Vector3 placed = unit.getTreeRecord()->position;
    unit.setPosition(Vector3(10, 30, 10.4f));
    list.updateSpatialTree();
    EXPECT_FLOAT_EQ(unit.getTreeRecord()->position.y, placed.y);
    unit.setPosition(Vector3(-20, 0, -20));
    list.updateSpatialTree();
    EXPECT_FLOAT_EQ(unit.getTreeRecord()->position.x, -20.0f);
    EXPECT_EQ(drain(list.getNearbyAllUnits(Vector3(-20, 0, -20), 1)).size(), 1u);
    EXPECT_TRUE(drain(list.getNearbyAllUnits(Vector3(10, 0, 10), 1)).empty());
    // Far outside the map the entry stays in the root and is still found.
    unit.setPosition(Vector3(5000, 0, 0));
    list.updateSpatialTree();
    EXPECT_EQ(drain(list.getNearbyAllUnits(Vector3(5000, 0, 0), 1)).size(), 1u);
    list.removeUnit(&unit);
}

// Map sizes past what floats split: the tree stops where a quadrant no longer
// shrinks, and sizes that are not numbers or absurd are cut, with a log line.
TEST(UnitListTree, HugeAndBrokenMapSizesStillMakeATree)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float sizeX, sizeZ;
        Vector3 at;
        bool logged;
    } cases[] = {
        {3e7f, 3e7f, Vector3(2.9e7f, 0, -2.9e7f), false}, // beyond 2^24, splitting stops by itself
        {1e30f, 1e30f, Vector3(1.6e8f, 0, 1.6e8f), true},
        {inf, 64, Vector3(5, 0, 5), true},
        {nan, nan, Vector3(5, 0, 5), true},
    };
    for (const Case &c : cases)
    {
        LogCapture log;
        UnitList list;
        ArmorUnit unit(0);
        unit.setPosition(c.at);
        list.addUnit(&unit);
        list.createSpatialTree(c.sizeX, c.sizeZ);
        EXPECT_EQ(drain(list.getNearbyAllUnits(c.at, 1)).size(), 1u) << c.sizeX;
        EXPECT_EQ(log.contains("UnitList::createSpatialTree - Map size"), c.logged) << c.sizeX;
        list.removeUnit(&unit);
    }
}

namespace
{
// Records the units it is told of, and may stop listening on the first.
struct RemovalRecorder final : IUnitRemovalListener
{
    UnitList *list = nullptr;
    bool leaveOnFirst = false;
    std::vector<std::pair<Unit *, int>> told; // the unit and its id when told
    void onUnitRemoved(Unit &unit) override
    {
        told.emplace_back(&unit, unit.getIdNumber());
        if (leaveOnFirst)
            list->removeRemovalListener(this);
    }
};
} // namespace

TEST(UnitListRemoval, ListenersAreToldWhileTheUnitIsStillListed)
{
    UnitList list;
    ArmorUnit a(0), b(1);
    list.addUnit(&a);
    list.addUnit(&b);
    RemovalRecorder stays, leaves;
    leaves.list = &list;
    leaves.leaveOnFirst = true;
    list.addRemovalListener(&leaves);
    list.addRemovalListener(&stays);
    {
        UnitRemovalWatch watch(list);
        list.removeUnit(&a);
        EXPECT_TRUE(watch.wasRemoved(&a));
        EXPECT_FALSE(watch.wasRemoved(&b));
    }
    list.removeUnit(&b);
    EXPECT_EQ(stays.told,
              (std::vector<std::pair<Unit *, int>>{{&a, a.getIdNumber()}, {&b, b.getIdNumber()}}));
    EXPECT_EQ(leaves.told.size(), 1u);
    // The ids of removed units are free and found no more.
    EXPECT_EQ(list.findUnitById(a.getIdNumber()), nullptr);
    EXPECT_EQ(list.getAllUnitAmount(), 0);
    list.removeRemovalListener(&stays);
}

TEST(UnitListTracker, AnswersByHandleAndOnlyBurnableAreas)
{
    LogCapture log;
    UnitList list;
    ArmorUnit unit(0);
    unit.setRotation(0, 90, 0);
    unit.setVelocity(Vector3(1, 2, 3));
    list.addUnit(&unit);
    list.createSpatialTree(32, 32);
    const UnifiedHandle id = unit.getIdNumber();
    EXPECT_TRUE(list.doesTrackableUnifiedHandleObjectExist(id));
    EXPECT_FALSE(list.doesTrackableUnifiedHandleObjectExist(id + 7));
    EXPECT_FLOAT_EQ(list.getTrackableUnifiedHandleObjectVelocity(id).z, 3.0f);
    const Quaternion turn = list.getTrackableUnifiedHandleObjectRotation(id);
    EXPECT_NEAR(std::fabs(turn.w), std::cos(3.1415927f / 4.0f), 0.0001f);
    EXPECT_FALSE(list.getTrackableUnifiedHandleObjectsFromArea(Vector3(), 10, 3)->hasNext());
    EXPECT_TRUE(
        log.contains("UnitList::getTrackableUnifiedHandleObjectsFromArea - Only burnable type supported."));
    ArmorUnitType burnable;
    burnable.getValues().trackabletypemask = 1;
    unit.setUnitType(&burnable);
    std::unique_ptr<physics::TrackableHandleIterator> handles =
        list.getTrackableUnifiedHandleObjectsFromArea(Vector3(), 10, 1);
    ASSERT_TRUE(handles->hasNext());
    EXPECT_EQ(handles->next(), id);
    EXPECT_FALSE(handles->hasNext());
    list.removeUnit(&unit);
}

// A unit leaving the list is forgotten by every unit that named it in any
// role, and only those are visited; a unit deleted earlier is not among
// them, whatever it had named.
TEST(UnitReferences, ALeavingUnitIsForgottenInEveryRoleByThoseThatNamedIt)
{
    UnitList list;
    UnitReferenceForgetter forgetter(list, nullptr);
    list.addRemovalListener(&forgetter);
    ArmorUnitType type;
    ArmorUnit gone(1), holder(0), other(0);
    auto early = std::make_unique<ArmorUnit>(0);
    for (ArmorUnit *unit : {&gone, &holder, &other, early.get()})
    {
        unit->setUnitType(&type);
        list.addUnit(unit);
    }
    holder.getTargeting().setTargetUnit(&gone);
    holder.setSeenEnemy(&gone);
    holder.setSeenEnemyCandidate(&gone);
    holder.setHitByUnit(&gone, nullptr);
    holder.setHitMissByUnit(&gone);
    holder.setNearMissByUnit(&gone);
    holder.setNoiseByUnit(&gone);
    holder.setPointedBy(&gone);
    holder.setLockedUnit(&gone);
    other.setSeenEnemy(&holder);
    early->setSeenEnemy(&gone);
    EXPECT_EQ(gone.getReferringUnits().size(), 2u);
    list.removeUnit(early.get());
    early.reset(); // named gone, and goes first
    EXPECT_EQ(gone.getReferringUnits().size(), 1u);

    list.removeUnit(&gone);
    EXPECT_EQ(holder.getTargeting().getTargetUnit(), nullptr);
    EXPECT_EQ(holder.getSeenEnemy(), nullptr);
    EXPECT_EQ(holder.getSeenEnemyCandidate(), nullptr);
    EXPECT_EQ(holder.getHitByUnit(), nullptr);
    EXPECT_EQ(holder.getHitMissByUnit(), nullptr);
    EXPECT_EQ(holder.getNearMissByUnit(), nullptr);
    EXPECT_EQ(holder.getNoiseByUnit(), nullptr);
    EXPECT_EQ(holder.getPointedBy(), nullptr);
    EXPECT_EQ(holder.getLockedUnit(), nullptr);
    EXPECT_TRUE(gone.getReferringUnits().empty());
    EXPECT_EQ(other.getSeenEnemy(), &holder) << "a reference to another unit stays";
    // Named again after it left, it is forgotten again when the holder goes.
    holder.setSeenEnemy(&other);
    list.removeUnit(&other);
    EXPECT_EQ(holder.getSeenEnemy(), nullptr);
    list.removeUnit(&holder);
    list.removeRemovalListener(&forgetter);
}

// Past the few notes a unit keeps in place: a unit named by many, and one
// naming many, each forgotten by all when it goes, whoever goes first; those
// gone before, still about until they are deleted, forget it too.
TEST(UnitReferences, ManyHoldersAndManyNamedAreAllForgotten)
{
    UnitList list;
    UnitReferenceForgetter forgetter(list, nullptr);
    list.addRemovalListener(&forgetter);
    ArmorUnit star(1), watcher(1);
    std::vector<std::unique_ptr<ArmorUnit>> crowd;
    list.addUnit(&star);
    list.addUnit(&watcher);
    for (int i = 0; i < 10; i++)
    {
        crowd.push_back(std::make_unique<ArmorUnit>(0));
        list.addUnit(crowd.back().get());
        crowd.back()->setSeenEnemy(&star);
        crowd.back()->setNoiseByUnit(&watcher);
        watcher.setHitByUnit(crowd.back().get(), nullptr);
        watcher.setSeenEnemy(crowd.back().get());
    }
    EXPECT_EQ(star.getReferringUnits().size(), 10u);
    EXPECT_EQ(watcher.getReferringUnits().size(), 10u);
    // Three of the crowd go first, then the star, then the watcher.
    for (int i : {9, 0, 4})
        list.removeUnit(crowd[size_t(i)].get());
    EXPECT_EQ(watcher.getSeenEnemy(), nullptr) << "it named the last of the crowd";
    EXPECT_EQ(watcher.getHitByUnit(), nullptr);
    list.removeUnit(&star);
    list.removeUnit(&watcher);
    EXPECT_TRUE(star.getReferringUnits().empty());
    EXPECT_TRUE(watcher.getReferringUnits().empty());
    for (auto &unit : crowd)
    {
        EXPECT_EQ(unit->getSeenEnemy(), nullptr);
        EXPECT_EQ(unit->getNoiseByUnit(), nullptr);
    }
    crowd[8]->setSeenEnemy(crowd[1].get());
    list.removeUnit(crowd[1].get());
    EXPECT_EQ(crowd[8]->getSeenEnemy(), nullptr);
    for (auto &unit : crowd)
        list.removeUnit(unit.get());
    list.removeRemovalListener(&forgetter);
}

// The hit-by unit of a holder that is destroyed goes as the hit rules give
// it (the shot's type with it, the shooter-less hit script then spent), of a
// living holder alone; a holder destroyed and brought back counts as living.
TEST(UnitReferences, AHitByUnitLeavesByTheHolderHitRules)
{
    const struct
    {
        const char *name;
        std::vector<bool> destroyedSteps;
        bool typeKept;
    } cases[] = {
        {"living", {}, true},
        {"destroyed", {true}, false},
        {"destroyed, then living again", {true, false}, true},
    };
    PartType bullet;
    for (const auto &c : cases)
    {
        UnitList list;
        UnitReferenceForgetter forgetter(list, nullptr);
        list.addRemovalListener(&forgetter);
        ArmorUnitType type;
        ArmorUnit gone(1), holder(0);
        for (ArmorUnit *unit : {&gone, &holder})
        {
            unit->setUnitType(&type);
            list.addUnit(unit);
        }
        for (bool destroyed : c.destroyedSteps)
            holder.setDestroyed(destroyed);
        holder.setHitByUnit(&gone, &bullet);
        ASSERT_EQ(holder.getHitByUnit(), &gone) << c.name;
        list.removeUnit(&gone);
        EXPECT_EQ(holder.getHitByUnit(), nullptr) << c.name;
        EXPECT_EQ(holder.getHitByBulletType(), c.typeKept ? &bullet : nullptr) << c.name;
        list.removeUnit(&holder);
        list.removeRemovalListener(&forgetter);
    }
}

// Slots outside the units: one that moved on to another unit is cleared by
// that unit only, each kind by its own clearing; a copy is a slot of its own
// that outlives the first; a slot whose unit is deleted holds nothing.
TEST(UnitSlots, ASlotIsClearedByTheUnitItHoldsNow)
{
    ArmorUnit first(0), second(1);
    UnitSlot script(UnitSlot::Kind::Script), use(UnitSlot::Kind::ItemUse);
    script = &first;
    script = &second;
    use = &second;
    first.clearSlots(UnitSlot::Kind::Script);
    EXPECT_EQ(script.get(), &second) << "it moved on";
    second.clearSlots(UnitSlot::Kind::Script);
    EXPECT_EQ(script.get(), nullptr);
    EXPECT_EQ(use.get(), &second) << "another kind";
    second.clearSlots(UnitSlot::Kind::ItemUse);
    EXPECT_EQ(use.get(), nullptr);

    auto original = std::make_unique<UnitSlot>(UnitSlot::Kind::Script);
    *original = &first;
    UnitSlot copy(*original);
    original.reset();
    EXPECT_EQ(copy.get(), &first);
    first.clearSlots(UnitSlot::Kind::Script);
    EXPECT_EQ(copy.get(), nullptr);

    auto brief = std::make_unique<ArmorUnit>(0);
    copy = brief.get();
    brief.reset();
    EXPECT_EQ(copy.get(), nullptr);
    copy = &first;
    EXPECT_EQ(copy.get(), &first);
}
