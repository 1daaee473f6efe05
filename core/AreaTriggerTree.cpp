// Trigger areas in a loose quadtree, checked against their tracked objects.
#include "core/AreaTriggerTree.h"
#include "core/ClippedArea.h"

#include "core/IUnitPositionSource.h"
#include "core/Logger.h"
#include "core/Quadtree.h"

#include <algorithm>
#include <vector>

namespace
{

struct TrackedObject
{
    IUnitPositionSource *object = nullptr;
    int useCount = 0;
};

struct TriggerArea
{
    TriggerAreaShape shape;
    IAreaTriggerListener *listener = nullptr;
    std::vector<std::shared_ptr<TrackedObject>> trackedList;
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
    std::vector<std::shared_ptr<TriggerArea>> areas;
    std::vector<std::shared_ptr<TrackedObject>> trackedObjects;
    int elapsed = 0;
    float extentX, extentZ;

    Data(float sx, float sz) : tree(sx, sz), extentX(sx), extentZ(sz) {}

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

AreaTriggerTree::~AreaTriggerTree() = default;

int AreaTriggerTree::addArea(const TriggerAreaShape &shape, IAreaTriggerListener *listener, game::Unit *owner)
{
    std::shared_ptr<TriggerArea> area;
    int index = -1;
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
    area->index = index;
    area->listener = listener;
    area->shape = shape;
    area->owner = owner;
    area->trackedList.clear();
    const Vector3 centre(shape.centre.x, 15.0f, shape.centre.z);
    area->cell = data->tree.insert(centre, shape.range, area.get())->cell;
    return index;
}

void AreaTriggerTree::addTrackedObject(int areaIndex, IUnitPositionSource *object)
{
    if (object == nullptr)
        return;
    TriggerArea *area = data->getArea(areaIndex, "addTrackedObject");
    if (area == nullptr)
        return;
    std::shared_ptr<TrackedObject> tracked;
    for (auto &candidate : data->trackedObjects)
        if (candidate->object == object)
        {
            tracked = candidate;
            break;
        }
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
    tracked->object = object;
    tracked->useCount++;
    area->trackedList.push_back(tracked);
}

void AreaTriggerTree::removeArea(int areaIndex)
{
    TriggerArea *area = data->getArea(areaIndex, "removeArea");
    if (area == nullptr)
        return;
    for (auto &tracked : area->trackedList)
        tracked->useCount--;
    area->trackedList.clear();
    data->tree.erase(area->cell->entry);
    area->cell = nullptr;
    area->listener = nullptr;
}

void AreaTriggerTree::removeAreasOwnedBy(const game::Unit *owner)
{
    if (owner == nullptr)
        return;
    for (auto &area : data->areas)
        if (area->cell != nullptr && area->owner == owner)
            removeArea(area->index);
}

void AreaTriggerTree::removeTrackedObject(const IUnitPositionSource *object)
{
    if (object == nullptr)
        return;
    for (auto &tracked : data->trackedObjects)
    {
        if (tracked->object != object)
            continue;
        for (auto &area : data->areas)
        {
            auto &list = area->trackedList;
            list.erase(std::remove(list.begin(), list.end(), tracked), list.end());
        }
        tracked->object = nullptr;
        tracked->useCount = 0;
    }
}

void AreaTriggerTree::update(int milliseconds)
{
    data->elapsed += milliseconds;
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
        data->tree.visitNear(
            position, margin,
            [&](Quadtree<TriggerArea *>::Entry *entry)
            {
                TriggerArea *area = entry->payload;
                if (!area->shape.containsPoint(position))
                    return;
                const bool listens = std::find(area->trackedList.begin(), area->trackedList.end(), tracked) !=
                                     area->trackedList.end();
                if (listens && std::find(triggered.begin(), triggered.end(), area) == triggered.end())
                    triggered.push_back(area);
            });
    }
    for (TriggerArea *area : triggered)
        if (area->listener != nullptr)
            area->listener->areaTriggered(area->index, area->owner);
}

int AreaTriggerTree::getAreaCount() const
{
    return int(std::count_if(data->areas.begin(), data->areas.end(),
                             [](const std::shared_ptr<TriggerArea> &area) { return area->cell != nullptr; }));
}
