// Trigger areas in a loose quadtree, checked against their tracked objects.
#include "core/AreaTriggerTree.h"
#include "core/ClippedArea.h"

#include "core/IUnitPositionSource.h"
#include "core/Logger.h"
#include "core/Quadtree.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{

// Reports to listeners when an object an area tracks is inside that area. Areas sit in fixed slots
// whose number is the caller's handle, and are also entered in a quadtree so that a check visits
// only those near an object. Areas and tracked records point at each other, so adding and removing
// must change both sides together. Time passed to update builds up until a check is due; the check
// collects the areas hit and calls their listeners afterwards.
struct TriggerArea;

struct TrackedObject
{
    IUnitPositionSource *object = nullptr;
    // Goes up with each listing and down as listing areas are removed. At 0, update no longer
    // touches the object pointer and addTrackedObject may hand the record to another object.
    int useCount = 0;
    // The areas that list it, once for each time they list it.
    std::vector<TriggerArea *> areas;
};

struct TriggerArea
{
    TriggerAreaShape shape;
    IAreaTriggerListener *listener = nullptr;
    std::vector<std::shared_ptr<TrackedObject>> trackedList;
    // Null marks a free slot: getArea refuses it, getAreaCount skips it and addArea may fill it
    // again.
    Quadtree<TriggerArea *>::Cell *cell = nullptr;
    int index = -1;
    game::Unit *owner = nullptr;
};

constexpr int CHECK_INTERVAL_MS = 200;

} // namespace

bool TriggerAreaShape::containsPoint(const Vector3 &point) const
{
    return isInsideClippedArea(point, centre, range, clip);
}

struct AreaTriggerTree::Data
{
    Quadtree<TriggerArea *> tree;
    // Slots are emptied but never erased, so an index stays valid while its area lives, and raw
    // TriggerArea pointers in the tree and in tracked records stay good when the vector grows.
    std::vector<std::shared_ptr<TriggerArea>> areas;
    std::vector<std::shared_ptr<TrackedObject>> trackedObjects;
    // Whose areas and which entry tracks an object, so that a unit that
    // goes visits only its own.
    std::unordered_map<const game::Unit *, std::vector<int>> areasByOwner;
    std::unordered_map<const IUnitPositionSource *, std::shared_ptr<TrackedObject>> trackedByObject;
    int elapsed = 0;
    float extentX, extentZ;

    Data(float sx, float sz) : tree(sx, sz), extentX(sx), extentZ(sz) {}

    // Returns null with a warning for an index out of range or a slot already emptied. A slot
    // filled again passes, so an index kept after removeArea may name a newer area.
    TriggerArea *getArea(int index, const char *method)
    {
        if (index < 0 || index >= int(areas.size()) || areas[size_t(index)]->cell == nullptr)
        {
            Logger::getInstance()->warning(std::string("AreaTriggerTree::") + method +
                                           " - Area index not in use.");
            return nullptr;
        }
        return areas[size_t(index)].get();
    }

    void indexOwner(const TriggerArea &area)
    {
        if (area.owner != nullptr)
            areasByOwner[area.owner].push_back(area.index);
    }
    // Needs the owner and index still as they were when indexed. An area without an owner was
    // never entered, so the lookup ends there. The owner's entry goes with its last area.
    void unindexOwner(const TriggerArea &area)
    {
        auto entry = areasByOwner.find(area.owner);
        if (entry == areasByOwner.end())
            return;
        std::vector<int> &own = entry->second;
        auto found = std::find(own.begin(), own.end(), area.index);
        if (found != own.end())
            own.erase(found);
        if (own.empty())
            areasByOwner.erase(entry);
    }
};

namespace
{
float saneExtent(float s)
{
    using Tree = Quadtree<TriggerArea *>;
    if (Tree::isSaneExtent(s))
        return s;
    Logger::getInstance()->warning("AreaTriggerTree - Area size " + std::to_string(s) +
                                   " not finite or too large, cut to what the tree reaches.");
    return Tree::saneExtent(s);
}
} // namespace

// The extent after any cut by saneExtent, which may be less than the constructor was given.
float AreaTriggerTree::getExtentX() const
{
    return data->extentX;
}

float AreaTriggerTree::getExtentZ() const
{
    return data->extentZ;
}

AreaTriggerTree::AreaTriggerTree(float sx, float sz)
    : data(std::make_unique<Data>(saneExtent(sx), saneExtent(sz)))
{
}

// Defaulted here because destroying Data needs its full definition, which only this file has.
AreaTriggerTree::~AreaTriggerTree() = default;

int AreaTriggerTree::addArea(const TriggerAreaShape &shape, IAreaTriggerListener *listener, game::Unit *owner)
{
    std::shared_ptr<TriggerArea> area;
    int index = -1;
    // The first free slot is taken before the list grows: with areas 0, 1 and 2, removing 1 makes
    // the next call return 1, not 3.
    for (size_t i = 0; i < data->areas.size(); i++)
        if (data->areas[i]->listener == nullptr || data->areas[i]->cell == nullptr)
        {
            area = data->areas[i];
            index = int(i);
            break;
        }
    if (!area)
    {
        area = std::make_shared<TriggerArea>();
        data->areas.push_back(area);
        index = int(data->areas.size()) - 1;
    }
    if (area->cell != nullptr)
        data->unindexOwner(*area);
    area->index = index;
    area->listener = listener;
    area->shape = shape;
    area->owner = owner;
    data->indexOwner(*area);
    for (auto &tracked : area->trackedList)
    {
        auto found = std::find(tracked->areas.begin(), tracked->areas.end(), area.get());
        if (found != tracked->areas.end())
            tracked->areas.erase(found);
    }
    area->trackedList.clear();
    // Only the tree's entry gets the fixed height; the stored shape keeps its own centre for
    // containsPoint.
    const Vector3 centre(shape.centre.x, 15.0f, shape.centre.z);
    area->cell = data->tree.insert(centre, shape.range, area.get())->cell;
    return index;
}

// Listing the same object twice in one area counts twice, and removeArea undoes both. The object
// must stay alive until removeTrackedObject or until its last listing area is removed, since
// update calls it through the raw pointer.
void AreaTriggerTree::addTrackedObject(int areaIndex, IUnitPositionSource *object)
{
    if (object == nullptr)
        return;
    TriggerArea *area = data->getArea(areaIndex, "addTrackedObject");
    if (area == nullptr)
        return;
    std::shared_ptr<TrackedObject> tracked;
    // A record whose count fell to 0 is still found here under its old object, so that object gets
    // the same record back.
    if (auto known = data->trackedByObject.find(object); known != data->trackedByObject.end())
        tracked = known->second;
    if (!tracked)
        for (auto &candidate : data->trackedObjects)
            if (candidate->useCount == 0)
            {
                tracked = candidate;
                break;
            }
    if (!tracked)
    {
        tracked = std::make_shared<TrackedObject>();
        data->trackedObjects.push_back(tracked);
    }
    if (tracked->object != object)
    {
        // A recycled record must leave the map under its former object, or two keys would lead to
        // one record.
        if (tracked->object != nullptr)
            data->trackedByObject.erase(tracked->object);
        data->trackedByObject[object] = tracked;
    }
    tracked->object = object;
    tracked->useCount++;
    tracked->areas.push_back(area);
    area->trackedList.push_back(tracked);
}

void AreaTriggerTree::removeArea(int areaIndex)
{
    TriggerArea *area = data->getArea(areaIndex, "removeArea");
    if (area == nullptr)
        return;
    for (auto &tracked : area->trackedList)
    {
        tracked->useCount--;
        auto found = std::find(tracked->areas.begin(), tracked->areas.end(), area);
        if (found != tracked->areas.end())
            tracked->areas.erase(found);
    }
    area->trackedList.clear();
    data->unindexOwner(*area);
    // The entry is reached through the cell, so this has to come before the cell is cleared.
    data->tree.erase(area->cell->entry);
    area->cell = nullptr;
    area->listener = nullptr;
}

void AreaTriggerTree::removeAreasOwnedBy(const game::Unit *owner)
{
    if (owner == nullptr)
        return;
    auto entry = data->areasByOwner.find(owner);
    if (entry == data->areasByOwner.end())
        return;
    // A copy: each removal takes its area out of the owner's.
    const std::vector<int> owned = entry->second;
    for (int index : owned)
        removeArea(index);
}

void AreaTriggerTree::removeTrackedObject(const IUnitPositionSource *object)
{
    if (object == nullptr)
        return;
    auto known = data->trackedByObject.find(object);
    if (known == data->trackedByObject.end())
        return;
    // A copy of the pointer, because erasing the map entry destroys the one stored there.
    const std::shared_ptr<TrackedObject> tracked = known->second;
    data->trackedByObject.erase(known);
    // Only the areas that list it.
    for (TriggerArea *area : tracked->areas)
    {
        auto &list = area->trackedList;
        // Takes out every listing at once; if the area comes up again for a second listing,
        // nothing is left to remove. The area itself stays, even with an empty list.
        list.erase(std::remove(list.begin(), list.end(), tracked), list.end());
    }
    tracked->areas.clear();
    tracked->object = nullptr;
    tracked->useCount = 0;
}

void AreaTriggerTree::update(int milliseconds)
{
    data->elapsed += milliseconds;
    // A check needs more than the interval: steps of 50 ms give 200 after four calls and no check,
    // then 250 on the fifth, which checks and keeps 50. One call checks at most once, so a 1000 ms
    // step leaves 800 for later calls.
    if (data->elapsed <= CHECK_INTERVAL_MS)
        return;
    data->elapsed -= CHECK_INTERVAL_MS;

    std::vector<TriggerArea *> triggered;
    for (auto &tracked : data->trackedObjects)
    {
        if (tracked->useCount <= 0)
            continue;
        const Vector3 position = tracked->object->getTrackedPosition();
        const float margin = tracked->object->getValue();
        // The margin only affects which entries the tree visits; the exact test below uses the
        // bare position.
        data->tree.visitNear(
            position, margin,
            [&](Quadtree<TriggerArea *>::Entry *entry)
            {
                TriggerArea *area = entry->payload;
                if (!area->shape.containsPoint(position))
                    return;
                // Being inside is not enough: the area must list this object. An area already
                // collected is not added again, so several objects inside still give one call per
                // check.
                const bool listens = std::find(area->trackedList.begin(), area->trackedList.end(), tracked) !=
                                     area->trackedList.end();
                if (listens && std::find(triggered.begin(), triggered.end(), area) == triggered.end())
                    triggered.push_back(area);
            });
    }
    // Listeners run after the search, so they may add or remove areas without disturbing the loops
    // above. An area removed by an earlier listener has lost its own listener and is skipped.
    // Nothing remembers earlier hits, so an object that stays inside triggers again at the next
    // check.
    for (TriggerArea *area : triggered)
        if (area->listener != nullptr)
            area->listener->areaTriggered(area->index, area->owner);
}

int AreaTriggerTree::getAreaCount() const
{
    // Emptied slots don't count: three areas added and one removed give 2, though the list still
    // holds three.
    return int(std::count_if(data->areas.begin(), data->areas.end(),
                             [](const std::shared_ptr<TriggerArea> &area) { return area->cell != nullptr; }));
}
