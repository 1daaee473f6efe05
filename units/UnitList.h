// Every unit of the running game: ids (which are the units' unified
// handles) from one process-wide counter, the list of all units and one per
// owner 0..3, and a loose quadtree through which others ask for the units
// near a position. Holds the units; never deletes them.
#pragma once
#include "core/Quadtree.h"
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "game/GameObject.h"
#include "game/UnifiedHandle.h"
#include "physics/Trackable.h"
#include "units/IUnitRemovalListener.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class LinkedList;

namespace game
{

class Unit;
class UnitList;
class UnitType;

// The result of an area query; the caller deletes it.
class IUnitListIterator
{
  public:
    virtual ~IUnitListIterator() = default;
    // Null when none is left.
    virtual Unit *iterateNext() = 0;
    virtual bool iterateAvailable() = 0;
};

using UnitQuadtree = Quadtree<Unit *>;

// What the sight pass first asks of a unit of an owner, kept densely beside
// the owner's packed units in the same order: its place on the ground and its
// kind, an index into the owner's sight kinds. A hole left by a unit that
// went has kind 0.
struct UnitSightRecord
{
    float x = 0.0f, z = 0.0f;
    uint32_t kind = 0;
};

// A type and group order that an owner's units have or had; kind 0 stands for
// none (a hole). Kinds stay until the owner has no units left, so the
// sight pass works out a reach once a kind rather than once a unit.
struct UnitSightKind
{
    const UnitType *type = nullptr;
    bool groupOrderFlag = false;
};

// Where a unit stands, whose it is, its type id and whether it is active or
// destroyed, kept densely beside the packed list of all units in the same
// order, for walks that test every unit: only a unit that passes need be read.
// The owner is also a bit: owners 0..3 their own, any other the fifth; a unit
// whose tree record is not this list's is not followed (no bit), nor is a hole.
struct UnitPlaceRecord
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint32_t ownerBit = 0;
    int owner = 0;
    int unitTypeId = 0;
    bool active = false, destroyed = false;
    static uint32_t bitOf(int owner) { return owner >= 0 && owner < 4 ? 1u << unsigned(owner) : 1u << 4; }
    static constexpr uint32_t anyOwner = 0x1F;
};

// Listens to a unit list while it lives: the units removed meanwhile, for a
// walk over units that runs scripts (which may remove any unit).
class UnitRemovalWatch final : public IUnitRemovalListener
{
  public:
    explicit UnitRemovalWatch(UnitList &list);
    ~UnitRemovalWatch() override;
    UnitRemovalWatch(const UnitRemovalWatch &) = delete;
    UnitRemovalWatch &operator=(const UnitRemovalWatch &) = delete;
    bool wasRemoved(const Unit *unit) const;
    void onUnitRemoved(Unit &unit) override { removed.insert(&unit); }

  private:
    UnitList &list;
    std::unordered_set<const Unit *> removed;
};

class UnitList : public GameObject, public physics::ITrackableObjectFactory
{
  public:
    UnitList();
    ~UnitList() override;
    int getGameObjectKind() const override { return 0; }
    const char *getTypeText() const override { return "UnitList"; }

    // Gives the unit the next free id. An owner outside 0..3 other than the
    // no-owner value is logged and kept in the list of all units only. A unit
    // already listed, here or in another list, is logged and left as it is.
    void addUnit(Unit *unit);
    // Tells the removal listeners first, then takes the unit out; the same
    // cost wherever the unit stands in the lists.
    void removeUnit(Unit *unit);
    // A listener registered twice is told twice; it removes itself before it
    // goes. Listeners hear of units joining or changing owner too.
    void addRemovalListener(IUnitRemovalListener *listener);
    void removeRemovalListener(IUnitRemovalListener *listener);
    // A unit this list does not hold only gets the owner.
    void changeOwner(Unit *unit, int owner);
    UnifiedHandle getIdForUnit(const Unit *unit) const;
    // Null (with a debug line) when no unit has the id.
    Unit *getUnitById(UnifiedHandle id) const;
    // Null, quietly, when no listed unit has the id.
    Unit *findUnitById(UnifiedHandle id) const;
    Unit *getUnitByIdString(const char *idString) const;
    // The lists are the unit list's to change: their nodes are kept by the
    // units' records.
    LinkedList *getAllUnits() const { return allUnits; }
    // The same units in the same order, packed for searches that scan them all.
    const std::vector<Unit *> &getAllUnitsPacked() const
    {
        if (packedHoles != 0)
            closePackedHoles();
        return packedUnits;
    }
    // Beside getAllUnitsPacked, one record a unit.
    const std::vector<UnitPlaceRecord> &getAllPlaceRecords() const
    {
        if (packedHoles != 0)
            closePackedHoles();
        return packedPlaces;
    }
    // Null for an owner outside 0..3.
    LinkedList *getOwnedUnits(int owner) const;
    // Packed as getAllUnitsPacked; empty for an owner outside 0..3.
    const std::vector<Unit *> &getOwnedUnitsPacked(int owner) const
    {
        if (!isListedOwner(owner))
            return noUnits;
        if (ownedHoles[owner] != 0)
            closeOwnedHoles(owner);
        return packedOwned[owner];
    }
    int getOwnedUnitAmount(int owner) const;
    // Beside getOwnedUnitsPacked, one record a unit.
    const std::vector<UnitSightRecord> &getOwnedSightRecords(int owner) const
    {
        if (!isListedOwner(owner))
            return noSightRecords;
        if (ownedHoles[owner] != 0)
            closeOwnedHoles(owner);
        return packedOwnedSight[owner];
    }
    // What the records' kinds stand for; never empty for an owner in 0..3.
    const std::vector<UnitSightKind> &getOwnedSightKinds(int owner) const
    {
        return isListedOwner(owner) ? ownedSightKinds[owner] : noSightKinds;
    }
    // Moves on with every unit added, removed or given to another owner.
    unsigned getMembershipVersion() const { return membershipVersion; }
    // A unit whose tree record another list takes is followed no more.
    // The unit tells its list when its place, type, type id, group order,
    // owner, activity or destruction changes.
    void updateSightRecord(const Unit &unit);
    int getAllUnitAmount() const { return unitAmount; }

    // The range is compared with squared distances: pass the square of the
    // wanted distance. Without a tree the iterators are empty.
    IUnitListIterator *getNearbyAllUnits(const Vector3 &position, float range) const;
    IUnitListIterator *getNearbyOwnedUnits(int owner, const Vector3 &position, float range) const;
    // At combat start, over the map's scaled size. A size that is not a
    // number is 0 (one cell), one beyond the tree's reach is cut to it; both
    // with a log line.
    void createSpatialTree(float sizeX, float sizeZ);
    bool hasSpatialTree() const { return tree != nullptr; }
    // Once per game tick: re-places units that moved more than 0.5 in x or z.
    void updateSpatialTree();
    void updateUnitRadius(Unit *unit);

    // What the object tracker asks of units by handle.
    bool doesTrackableUnifiedHandleObjectExist(UnifiedHandle handle) const override;
    // Zero vectors and the identity for a handle that names no unit.
    Vector3 getTrackableUnifiedHandleObjectPosition(UnifiedHandle handle) const override;
    Quaternion getTrackableUnifiedHandleObjectRotation(UnifiedHandle handle) const override;
    Vector3 getTrackableUnifiedHandleObjectVelocity(UnifiedHandle handle) const override;
    // Burnable units only (mask exactly 1); another mask logs and gives none.
    std::unique_ptr<physics::TrackableHandleIterator>
    getTrackableUnifiedHandleObjectsFromArea(const Vector3 &position, float range,
                                             int typeMask) const override;

    // The process-wide id counter, for tests that check its wrap.
    static void setNextUnitIdForTests(UnifiedHandle id);

  private:
    static bool isListedOwner(int owner) { return owner >= 0 && owner < 4; }
    UnitSightRecord sightRecordOf(const Unit &unit, int owner, uint32_t kindBefore);
    // The unit's record is this list's: the unit is listed here.
    bool holds(const Unit *unit) const;
    float computeTreeRadius(const Unit *unit) const;
    void insertIntoTree(Unit *unit);
    std::vector<Unit *> queryArea(const Vector3 &position, float range) const;
    bool isIdInUse(UnifiedHandle id) const;
    void tellMembershipChanging();
    void packOwned(Unit *unit, int owner);
    // Out of the owner's lists it sits in, if any.
    void unpackOwned(Unit *unit);
    void closePackedHoles() const;
    void closeOwnedHoles(int owner) const;

    LinkedList *allUnits;
    // A removal leaves a hole (null, and a record of kind 0) where the unit
    // stood, found by the place its record keeps; the holes are closed up
    // at the next read, so that many removals cost one pass instead of a
    // shift each.
    mutable std::vector<Unit *> packedUnits;
    mutable std::vector<UnitPlaceRecord> packedPlaces;
    mutable size_t packedHoles = 0;
    mutable std::vector<Unit *> packedOwned[4];
    mutable std::vector<UnitSightRecord> packedOwnedSight[4];
    mutable size_t ownedHoles[4] = {};
    std::vector<UnitSightKind> ownedSightKinds[4];
    static const std::vector<Unit *> noUnits;
    static const std::vector<UnitSightRecord> noSightRecords;
    static const std::vector<UnitSightKind> noSightKinds;
    unsigned membershipVersion = 0;
    LinkedList *ownedUnits[4];
    // The listed units by id: the ids in use.
    std::unordered_map<UnifiedHandle, Unit *> unitsById;
    std::vector<IUnitRemovalListener *> removalListeners;
    int unitAmount = 0;
    int ownedAmount[4] = {};
    std::unique_ptr<UnitQuadtree> tree;
};

} // namespace game
