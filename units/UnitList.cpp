// The unit list, its ids and its quadtree.
#include "units/UnitList.h"

#include "core/LinkedList.h"
#include "core/Logger.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{

namespace
{

// The range spans 0x01000000 ids, that is 16,777,216, with both ends included.
constexpr UnifiedHandle FIRST_UNIT_ID = 0x01000000;
constexpr UnifiedHandle LAST_UNIT_ID = 0x01FFFFFF;
// The id the next added unit will get. All lists in the process draw on it, and addUnit moves it
// on past the ids its own list still holds.
UnifiedHandle nextUnitId = FIRST_UNIT_ID;

// Also the smallest radius a unit can have: computeTreeRadius falls back to it and returns nothing
// below it.
constexpr float DEFAULT_TREE_RADIUS = 2.0f;
// Bit 1 of the trackable type mask: the type "burnable".
constexpr int TRACKABLE_BURNABLE = 1;

bool isOwner(int owner)
{
    return owner >= 0 && owner < 4;
}

// Walks a snapshot taken at the time of the query, so later changes to the lists or the tree don't
// disturb it. It keeps plain pointers, so the units have to stay alive while it is walked.
class VectorUnitIterator final : public IUnitListIterator
{
  public:
    VectorUnitIterator(std::vector<Unit *> units, int owner) : units(std::move(units)), owner(owner) {}
    Unit *iterateNext() override
    {
        skipOthers();
        return position < units.size() ? units[position++] : nullptr;
    }
    bool iterateAvailable() override
    {
        skipOthers();
        return position < units.size();
    }

  private:
    // The owned iterator skips units whose owner changed after the query.
    void skipOthers()
    {
        // UNIT_NO_OWNER turns the filter off. The owner is read from the unit on every call, so
        // iterateNext may still give null after iterateAvailable said true if a script changed an
        // owner in between.
        while (owner != UNIT_NO_OWNER && position < units.size() && units[position]->getOwner() != owner)
            position++;
    }
    std::vector<Unit *> units;
    size_t position = 0;
    int owner;
};

} // namespace

// No tree is made here: until createSpatialTree runs, units are listed and get ids, but area
// queries find nothing.
UnitList::UnitList() : allUnits(new LinkedList())
{
    for (LinkedList *&list : ownedUnits)
        list = new LinkedList();
    // Entry 0 stands for a hole in the sight records, so real kinds start at index 1.
    for (std::vector<UnitSightKind> &kinds : ownedSightKinds)
        kinds.resize(1);
}

UnitList::~UnitList()
{
    // Frees the records but not the units. Clearing each unit's pointer lets a unit that outlives
    // this list be added to another one, as addUnit refuses units whose record names a list.
    LinkedListIterator it(allUnits);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        delete unit->getTreeRecord();
        unit->setTreeRecord(nullptr);
    }
    tree.reset();
    delete allUnits;
    for (LinkedList *list : ownedUnits)
        delete list;
}

void UnitList::setNextUnitIdForTests(UnifiedHandle id)
{
    nextUnitId = id;
}

bool UnitList::isIdInUse(UnifiedHandle id) const
{
    return unitsById.count(id) != 0;
}

float UnitList::computeTreeRadius(const Unit *unit) const
{
    // A boned model moves its limbs about; only a rigid one is measured:
    // the farthest corner of its box from its centre.
    const UnitType *type = unit->getUnitType();
    VisualObject *visual = unit->getVisualObject();
    IVrell3D_Model *model = visual != nullptr ? visual->getVisualObjectModel() : nullptr;
    if (type == nullptr || partTextOrNull(type->getValues().bones) != nullptr || model == nullptr)
        return DEFAULT_TREE_RADIUS;
    Vector3 minimum, maximum;
    if (!model->getBoundingBox(minimum, maximum))
        return DEFAULT_TREE_RADIUS;
    const Vector3 centre = model->getPosition();
    // The larger distance on each axis leads to the farthest corner. With a box from (-1, 0, -1)
    // to (3, 2, 1) and the centre at the origin, dx = 3, dy = 2 and dz = 1, so the radius is
    // sqrt(14), about 3.74.
    const float dx = std::max(std::fabs(minimum.x - centre.x), std::fabs(maximum.x - centre.x));
    const float dy = std::max(std::fabs(minimum.y - centre.y), std::fabs(maximum.y - centre.y));
    const float dz = std::max(std::fabs(minimum.z - centre.z), std::fabs(maximum.z - centre.z));
    const float radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A small model keeps the default, so 1.5 becomes 2. The finite test keeps NaN and infinity
    // out of the tree.
    return std::isfinite(radius) && radius > DEFAULT_TREE_RADIUS ? radius : DEFAULT_TREE_RADIUS;
}

// Needs a tree and a unit that already has its record, as the cell and position are written into
// it.
void UnitList::insertIntoTree(Unit *unit)
{
    const float radius = computeTreeRadius(unit);
    unit->setTreeRadius(radius);
    UnitQuadtree::Entry *entry = tree->insert(unit->getPosition(), radius, unit);
    // The record keeps the cell, through which removeUnit, updateSpatialTree and updateUnitRadius
    // get back to the entry without a search.
    unit->getTreeRecord()->cell = entry->cell;
    unit->getTreeRecord()->position = unit->getPosition();
}

// Closes the gaps in one pass and keeps the order: A, null, C, null, E becomes A, C, E. Const
// because the getters call it, which is why the packed members are mutable.
void UnitList::closePackedHoles() const
{
    size_t kept = 0;
    for (size_t k = 0; k < packedUnits.size(); k++)
    {
        if (packedUnits[k] == nullptr)
            continue;
        packedUnits[kept] = packedUnits[k];
        packedPlaces[kept] = packedPlaces[k];
        // The unit's record has to follow the move, as removeUnit and updateSightRecord index the
        // packed vectors by it.
        packedUnits[kept]->getTreeRecord()->packedIndex = kept;
        kept++;
    }
    packedUnits.resize(kept);
    packedPlaces.resize(kept);
    packedHoles = 0;
}

// Same pass as closePackedHoles for one owner. Units and sight records move together, so an index
// still means the same unit in both; the kinds stay put, so the records' kind numbers remain
// valid.
void UnitList::closeOwnedHoles(int owner) const
{
    std::vector<Unit *> &units = packedOwned[owner];
    std::vector<UnitSightRecord> &records = packedOwnedSight[owner];
    size_t kept = 0;
    for (size_t k = 0; k < units.size(); k++)
    {
        if (units[k] == nullptr)
            continue;
        units[kept] = units[k];
        records[kept] = records[k];
        units[kept]->getTreeRecord()->sightIndex = kept;
        kept++;
    }
    units.resize(kept);
    records.resize(kept);
    ownedHoles[owner] = 0;
}

const std::vector<Unit *> UnitList::noUnits;
const std::vector<UnitSightRecord> UnitList::noSightRecords;
const std::vector<UnitSightKind> UnitList::noSightKinds;

// The kind the unit had before is asked first: a unit that only moved keeps it.
UnitSightRecord UnitList::sightRecordOf(const Unit &unit, int owner, uint32_t kindBefore)
{
    const Vector3 &at = unit.Unit::getPosition();
    UnitSightRecord record{at.x, at.z, 0};
    std::vector<UnitSightKind> &kinds = ownedSightKinds[owner];
    const UnitSightKind kind{unit.getUnitType(), unit.isGroupOrderFlag()};
    const auto same = [&](uint32_t k) {
        return kinds[k].type == kind.type && kinds[k].groupOrderFlag == kind.groupOrderFlag;
    };
    // The bound is tested because the owner's kinds may have been cut back since the number was
    // given.
    if (kindBefore != 0 && kindBefore < kinds.size() && same(kindBefore))
        record.kind = kindBefore;
    else
    {
        // A linear search from 1, past the hole entry. With one known kind (type T, flag false), a
        // unit of type T with the flag set runs on to 2, the size, and the push puts its kind at
        // exactly that index.
        record.kind = 1;
        while (record.kind < kinds.size() && !same(record.kind))
            record.kind++;
        if (record.kind == kinds.size())
            kinds.push_back(kind);
    }
    return record;
}

// Expects an owner in 0..3 and a unit that sits in no owner's lists. The unit's type and group
// order are read here, so they go into the sight record as they are now.
void UnitList::packOwned(Unit *unit, int owner)
{
    UnitTreeRecord &record = *unit->getTreeRecord();
    record.ownedNode = ownedUnits[owner]->append(unit);
    record.sightOwner = owner;
    // Taken before the push, so it is the index the unit is about to get.
    record.sightIndex = packedOwned[owner].size();
    packedOwned[owner].push_back(unit);
    packedOwnedSight[owner].push_back(sightRecordOf(*unit, owner, 0));
    ownedAmount[owner]++;
    membershipVersion++;
}

void UnitList::unpackOwned(Unit *unit)
{
    UnitTreeRecord &record = *unit->getTreeRecord();
    // Goes by the owner the unit was filed under, not by unit->getOwner(), which may already
    // differ. For a unit in no owner's lists it does nothing, so removeUnit and changeOwner can
    // call it without asking.
    const int owner = record.sightOwner;
    if (!isOwner(owner))
        return;
    ownedUnits[owner]->removeNode(record.ownedNode);
    record.ownedNode = nullptr;
    record.sightOwner = -1;
    ownedAmount[owner]--;
    std::vector<Unit *> &units = packedOwned[owner];
    const size_t index = record.sightIndex;
    // Only blanked, not erased: the indices in the other units' records stay right until
    // closeOwnedHoles rewrites them.
    units[index] = nullptr;
    packedOwnedSight[owner][index].kind = 0;
    ownedHoles[owner]++;
    if (ownedHoles[owner] == units.size())
    {
        // The last one went: nothing is left to close up.
        units.clear();
        packedOwnedSight[owner].clear();
        ownedHoles[owner] = 0;
    }
    // With no units left, no record refers to a kind any more, so the numbers can start afresh.
    // Cutting them earlier would leave records pointing at missing or different kinds.
    if (units.empty())
        ownedSightKinds[owner].resize(1);
    membershipVersion++;
}

namespace
{
UnitPlaceRecord placeOf(const Unit &unit)
{
    const Vector3 &at = unit.Unit::getPosition();
    UnitPlaceRecord place;
    place.x = at.x;
    place.y = at.y;
    place.z = at.z;
    // Owner 2 gives bit 4; no owner, or one out of range such as 7, gives 16.
    place.ownerBit = UnitPlaceRecord::bitOf(unit.getOwner());
    place.owner = unit.getOwner();
    place.unitTypeId = unit.getUnitTypeId();
    place.active = unit.isActive();
    place.destroyed = unit.isDestroyed();
    return place;
}
} // namespace

// Rewrites the unit's entries in place in both packed sets. changeOwner writes no place record
// itself, so a new owner reaches packedPlaces through this call.
void UnitList::updateSightRecord(const Unit &unit)
{
    const UnitTreeRecord *record = unit.getTreeRecord();
    if (record == nullptr || record->list != this)
        return;
    // The slot must really hold this unit before it is written; otherwise an index not yet set
    // could overwrite another unit's record.
    if (record->packedIndex < packedUnits.size() && packedUnits[record->packedIndex] == &unit)
        packedPlaces[record->packedIndex] = placeOf(unit);
    if (!isOwner(record->sightOwner))
        return;
    const int owner = record->sightOwner;
    std::vector<UnitSightRecord> &records = packedOwnedSight[owner];
    // Passing the old kind spares the search when only the position changed.
    if (record->sightIndex < records.size() && packedOwned[owner][record->sightIndex] == &unit)
        records[record->sightIndex] = sightRecordOf(unit, owner, records[record->sightIndex].kind);
}

void UnitList::tellMembershipChanging()
{
    // Goes by index and reads the size each round, since a listener that registers another may
    // make the vector reallocate.
    for (size_t i = 0; i < removalListeners.size(); i++)
        removalListeners[i]->onMembershipChanging();
}

void UnitList::addUnit(Unit *unit)
{
    // A second entry would give the unit a second id and leave the first
    // pointing at it after it is removed; a unit another list holds would
    // lose its places there.
    if (const UnitTreeRecord *held = unit->getTreeRecord(); held != nullptr && held->list != nullptr)
    {
        Logger::getInstance()->warning(held->list == this
                                           ? "UnitList::addUnit - Unit already listed, not added again."
                                           : "UnitList::addUnit - Unit listed in another unit list, not added.");
        return;
    }
    // Told before anything changes, so listeners still see the old membership.
    tellMembershipChanging();
    // The record has to be on the unit before insertIntoTree and packOwned, which both write to
    // it.
    auto *record = new UnitTreeRecord();
    record->list = this;
    unit->setTreeRecord(record);
    if (tree)
        insertIntoTree(unit);
    record->allNode = allUnits->append(unit);
    // Units and places are pushed as a pair, so one index serves both vectors.
    record->packedIndex = packedUnits.size();
    packedUnits.push_back(unit);
    packedPlaces.push_back(placeOf(*unit));
    const int owner = unit->getOwner();
    if (isOwner(owner))
        packOwned(unit, owner);
    else if (owner != UNIT_NO_OWNER)
        Logger::getInstance()->warning("UnitList::addUnit - Unit owner out of range.");
    // An owned unit moves the version twice, here and in packOwned. Compare versions for being
    // different; the step is no count of changes.
    membershipVersion++;
    unitAmount++;
    unit->setIdNumber(nextUnitId);
    // Entered before the search below, so the id just given counts as taken.
    unitsById[nextUnitId] = unit;
    // On to the next id no listed unit holds; the range has room for all.
    for (int steps = 0; steps <= LAST_UNIT_ID - FIRST_UNIT_ID + 1; steps++)
    {
        // After 0x01FFFFFF comes 0x01000000 again; if a unit still has that one, the search goes
        // on to 0x01000001.
        nextUnitId = nextUnitId >= LAST_UNIT_ID ? FIRST_UNIT_ID : nextUnitId + 1;
        if (!isIdInUse(nextUnitId))
            break;
    }
}

bool UnitList::holds(const Unit *unit) const
{
    const UnitTreeRecord *record = unit->getTreeRecord();
    return record != nullptr && record->list == this;
}

void UnitList::removeUnit(Unit *unit)
{
    // A copy: listeners may come and go while they are told.
    const std::vector<IUnitRemovalListener *> listeners = removalListeners;
    // Listeners are told while the unit is still listed, so they can look it up. One that was
    // unregistered during the round is passed over, as it may no longer exist.
    for (IUnitRemovalListener *listener : listeners)
        if (std::find(removalListeners.begin(), removalListeners.end(), listener) != removalListeners.end())
            listener->onUnitRemoved(*unit);
    // The telling and the version step happen even for a unit this list doesn't hold. The test
    // comes after the listeners because one of them may have removed the unit already.
    membershipVersion++;
    if (!holds(unit))
        return;
    // Straight to the unit's places: a removal costs the same wherever the
    // unit stands in the lists.
    UnitTreeRecord *record = unit->getTreeRecord();
    if (tree && record->cell != nullptr)
        tree->erase(static_cast<UnitQuadtree::Cell *>(record->cell)->entry);
    allUnits->removeNode(record->allNode);
    packedUnits[record->packedIndex] = nullptr;
    // A zero bit matches no owner mask, not even anyOwner, so walks over the place records pass
    // the hole by.
    packedPlaces[record->packedIndex].ownerBit = 0;
    // When only holes are left, both vectors are emptied at once and no closing pass is needed.
    if (++packedHoles == packedUnits.size())
    {
        packedUnits.clear();
        packedPlaces.clear();
        packedHoles = 0;
    }
    auto listed = unitsById.find(unit->getIdNumber());
    // The entry goes only if it still names this unit, so another unit's entry under the same id
    // is left alone.
    if (listed != unitsById.end() && listed->second == unit)
        unitsById.erase(listed);
    unitAmount--;
    // Has to run before the record is detached, since it finds the unit's places through it.
    unpackOwned(unit);
    unit->setTreeRecord(nullptr);
    delete record;
}

// An owner out of range is logged but still set; the unit then stands in the list of all units
// alone. Giving a unit the owner it already has moves it to the end of that owner's lists.
void UnitList::changeOwner(Unit *unit, int owner)
{
    if (!isOwner(owner) && owner != UNIT_NO_OWNER)
        Logger::getInstance()->warning("UnitList::changeOwner - Unit owner out of range.");
    if (!holds(unit))
    {
        // Only the list's own units sit in its owners' lists.
        unit->setOwner(owner);
        return;
    }
    tellMembershipChanging();
    // Out of the old lists first, then the new owner, then into the new lists. While setOwner runs
    // the unit is filed under no owner, so an update from it touches only the place record.
    unpackOwned(unit);
    unit->setOwner(owner);
    if (isOwner(owner))
        packOwned(unit, owner);
    membershipVersion++;
}

UnifiedHandle UnitList::getIdForUnit(const Unit *unit) const
{
    return unit->getIdNumber();
}

void UnitList::addRemovalListener(IUnitRemovalListener *listener)
{
    if (listener != nullptr)
        removalListeners.push_back(listener);
}

void UnitList::removeRemovalListener(IUnitRemovalListener *listener)
{
    // Takes out one registration, the first found; a listener added twice has to be removed twice.
    auto found = std::find(removalListeners.begin(), removalListeners.end(), listener);
    if (found != removalListeners.end())
        removalListeners.erase(found);
}

UnitRemovalWatch::UnitRemovalWatch(UnitList &list) : list(list)
{
    list.addRemovalListener(this);
}

// Calls into the list, so the list must outlive the watch.
UnitRemovalWatch::~UnitRemovalWatch()
{
    list.removeRemovalListener(this);
}

bool UnitRemovalWatch::wasRemoved(const Unit *unit) const
{
    // Compares addresses and never reads the unit, so it can be asked about one that has since
    // been deleted.
    return removed.count(unit) != 0;
}

Unit *UnitList::findUnitById(UnifiedHandle id) const
{
    auto found = unitsById.find(id);
    return found != unitsById.end() ? found->second : nullptr;
}

Unit *UnitList::getUnitById(UnifiedHandle id) const
{
    if (Unit *unit = findUnitById(id))
        return unit;
    Logger::getInstance()->debug("UnitList::getUnitById - Given id did not match any unit.");
    return nullptr;
}

Unit *UnitList::getUnitByIdString(const char *idString) const
{
    if (idString == nullptr)
        return nullptr;
    // Scans the whole list and compares strings; of several units with the same id string, the one
    // added first is returned. Units without a string are passed over.
    LinkedListIterator it(allUnits);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (unit->getIdString() != nullptr && strcmp(unit->getIdString(), idString) == 0)
            return unit;
    }
    return nullptr;
}

LinkedList *UnitList::getOwnedUnits(int owner) const
{
    return isOwner(owner) ? ownedUnits[owner] : nullptr;
}

int UnitList::getOwnedUnitAmount(int owner) const
{
    return isOwner(owner) ? ownedAmount[owner] : 0;
}

// [SECTION] The quadtree

std::vector<Unit *> UnitList::queryArea(const Vector3 &p, float range) const
{
    std::vector<Unit *> found;
    if (!tree)
        return found;
    tree->visitNear(p, range,
                    [&](UnitQuadtree::Entry *entry)
                    {
                        Unit *unit = entry->payload;
                        const Vector3 d = unit->getPosition() - p;
                        // The range is already squared: for a distance of 10 the caller passes
                        // 100, and a unit exactly 10 away has a squared length of 100. Height
                        // counts too, as the difference is taken on all three axes.
                        if (unit->getTreeRecord() == nullptr ||
                            unit->getTreeRadius() + range >= d.getLengthSquared())
                            found.push_back(unit);
                    });
    return found;
}

IUnitListIterator *UnitList::getNearbyAllUnits(const Vector3 &position, float range) const
{
    return new VectorUnitIterator(queryArea(position, range), UNIT_NO_OWNER);
}

IUnitListIterator *UnitList::getNearbyOwnedUnits(int owner, const Vector3 &position, float range) const
{
    // The query collects units of every owner; the iterator sorts out the others as it is walked.
    std::vector<Unit *> units = queryArea(position, range);
    return new VectorUnitIterator(std::move(units), owner);
}

void UnitList::createSpatialTree(float sizeX, float sizeZ)
{
    if (!UnitQuadtree::isSaneExtent(sizeX) || !UnitQuadtree::isSaneExtent(sizeZ))
    {
        Logger::getInstance()->warning("UnitList::createSpatialTree - Map size " + std::to_string(sizeX) +
                                       " x " + std::to_string(sizeZ) +
                                       " not finite or too large, cut to what the tree reaches.");
        sizeX = UnitQuadtree::saneExtent(sizeX);
        sizeZ = UnitQuadtree::saneExtent(sizeZ);
    }
    // The units keep their records, places in the lists and all; only the
    // entries in the old tree go with it.
    tree = std::make_unique<UnitQuadtree>(sizeX, sizeZ);
    LinkedListIterator it(allUnits);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        unit->getTreeRecord()->cell = nullptr;
        insertIntoTree(unit);
    }
}

void UnitList::updateSpatialTree()
{
    if (!tree)
        return;
    LinkedListIterator it(allUnits);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        UnitTreeRecord *record = unit->getTreeRecord();
        // An inactive unit keeps its old place in the tree and catches up on the first pass after
        // it is active again.
        if (!unit->isActive() || record == nullptr || record->cell == nullptr)
            continue;
        const Vector3 &p = unit->getPosition();
        // Measured from the position last given to the tree, not from the last tick, so slow
        // movement adds up: two steps of 0.3 make 0.6 and re-place the unit. Height alone never
        // does.
        if (std::fabs(p.x - record->position.x) <= 0.5f && std::fabs(p.z - record->position.z) <= 0.5f)
            continue;
        UnitQuadtree::Entry *entry = static_cast<UnitQuadtree::Cell *>(record->cell)->entry;
        entry->centre = p;
        tree->replace(entry);
        record->position = p;
    }
}

void UnitList::updateUnitRadius(Unit *unit)
{
    UnitTreeRecord *record = unit->getTreeRecord();
    if (!tree || record == nullptr || record->cell == nullptr)
        return;
    const float radius = computeTreeRadius(unit);
    UnitQuadtree::Entry *entry = static_cast<UnitQuadtree::Cell *>(record->cell)->entry;
    // The radius is kept twice, in the entry for the tree and on the unit for the test in
    // queryArea; both have to change together.
    entry->radius = radius;
    tree->replace(entry);
    unit->setTreeRadius(radius);
}

// [SECTION] Tracker answers

bool UnitList::doesTrackableUnifiedHandleObjectExist(UnifiedHandle handle) const
{
    // Goes through getUnitById, so asking for a handle that names no unit writes a debug line.
    return getUnitById(handle) != nullptr;
}

Vector3 UnitList::getTrackableUnifiedHandleObjectPosition(UnifiedHandle handle) const
{
    const Unit *unit = getUnitById(handle);
    return unit != nullptr ? unit->getPosition() : Vector3();
}

Quaternion UnitList::getTrackableUnifiedHandleObjectRotation(UnifiedHandle handle) const
{
    const Unit *unit = getUnitById(handle);
    if (unit == nullptr)
        return Quaternion();
    const Vector3 r = unit->getRotation();
    // The unit's angles are in degrees and are turned into radians here: 90 becomes about 1.5708.
    return Quaternion(r.x * 0.017453292f, r.y * 0.017453292f, r.z * 0.017453292f);
}

Vector3 UnitList::getTrackableUnifiedHandleObjectVelocity(UnifiedHandle handle) const
{
    const Unit *unit = getUnitById(handle);
    return unit != nullptr ? unit->getVelocity() : Vector3();
}

std::unique_ptr<physics::TrackableHandleIterator>
UnitList::getTrackableUnifiedHandleObjectsFromArea(const Vector3 &position, float range, int typeMask) const
{
    std::vector<UnifiedHandle> handles;
    // The whole mask is compared, so 3 is refused although it includes the burnable bit. The
    // caller then gets an empty iterator, not null.
    if (typeMask != TRACKABLE_BURNABLE)
    {
        Logger::getInstance()->error(
            "UnitList::getTrackableUnifiedHandleObjectsFromArea - Only burnable type supported.");
        return std::make_unique<physics::TrackableHandleIterator>(std::move(handles));
    }
    // The range goes straight to queryArea, so it has to be squared here as well. Units without a
    // type are left out.
    for (Unit *unit : queryArea(position, range))
        if (unit->getUnitType() != nullptr && (unit->getUnitType()->getValues().trackabletypemask & 1) != 0)
            handles.push_back(unit->getIdNumber());
    return std::make_unique<physics::TrackableHandleIterator>(std::move(handles));
}

} // namespace game
