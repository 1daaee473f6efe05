// The item manager: the items of the world and their per-tick behaviour.
#include "items/ItemManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Quaternion.h"
#include "items/Item.h"
#include "items/ItemProgress.h"
#include "physics/PhysicsObjects.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{

// Ground distance below the range, from 2 below to 1 above the item.
bool standsAt(const Unit *unit, const Item *item, float rangeSquared)
{
    const Vector3 &u = unit->getPosition();
    const Vector3 &p = item->getPosition();
    const float dx = u.x - p.x, dz = u.z - p.z;
    const float dy = u.y - p.y;
    return dx * dx + dz * dz < rangeSquared && dy >= -2.0f && dy <= 1.0f;
}

// Both ranges are squared, which spares standsAt a square root: 1.44 means 1.2 units on the ground
// and 1.96 means 1.4.
constexpr float pickupRangeSquared = 1.44f;
constexpr float tipRangeSquared = 1.96f;
constexpr int itemCollisionGroup = 5;
constexpr int spawnTries = 10;

} // namespace

// The list is held by reference and walked again in the destructor, so it must outlive the
// manager. A null units or host is allowed; the methods test for it before use.
ItemManager::ItemManager(ItemList &list, UnitList *units, IItemHost *host, int playerSide)
    : list(list), units(units), host(host), playerSide(playerSide)
{
    if (!list.items.empty())
        Logger::getInstance()->warning("ItemManager - Items already exist at manager creation.");
}

// The spawn entries are owned by the groups in this manager, so a pointer kept by a surviving item
// would dangle and a later deleteItem would write through it.
ItemManager::~ItemManager()
{
    // The entries go with the manager; items left in the list forget them.
    for (Item *item : list.items)
        item->setSpawnEntry(nullptr);
}

ItemTypeTable &ItemManager::getItemTypes()
{
    // The table is read on first use. load() marks it loaded even when the file cannot be read, so
    // a failure is not repeated on every call.
    if (!types.isLoaded())
        types.load();
    return types;
}

const ItemType *ItemManager::getItemTypeById(int id)
{
    return getItemTypes().getById(id);
}

int ItemManager::getItemIdByName(const char *name)
{
    return getItemTypes().getIdByName(name);
}

Item *ItemManager::createNewItem(int typeId, const Vector3 &position)
{
    // The range is tested before the table is asked, because the result of getById is dereferenced
    // below and is null for an id outside the table.
    if (typeId < 0 || typeId >= ITEM_TYPE_AMOUNT)
    {
        Logger::getInstance()->warning("ItemManager::createNewItem - Item id number out of range.");
        return nullptr;
    }
    const ItemType &type = *getItemTypes().getById(typeId);
    auto *item = new Item(typeId);
    list.items.push_back(item);
    if (type.halo && !type.halo->empty() && host != nullptr)
        item->setHalo(host->createItemHalo(type.halo->c_str()));
    if (type.model && !type.model->empty())
        giveVisual(item, type, type.model->c_str());
    if (type.weapon)
    {
        // The angles are in degrees; createItemPhysics turns them into radians when the item gets
        // a body.
        item->setRotation(Vector3(0.0f, 90.0f, 90.0f));
        item->setWeaponOffset(true);
    }
    item->setPosition(position);
    item->setHighlightStyle(type.highlightStyle);
    item->setHighlightText(type.highlightText);
    item->setBlinking(type.blinking);
    return item;
}

// Returns the closest item of the type, or null when none lies in the world. Disabled and hidden
// items count too.
Item *ItemManager::getNearestItemOfType(const Vector3 &position, const ItemType *type)
{
    // getIdOf compares addresses, so the type must be a pointer into this manager's own table; a
    // copy with the same contents gives -1.
    const int id = getItemTypes().getIdOf(type);
    if (id < 0)
    {
        Logger::getInstance()->warning(
            "ItemManager::getNearestItemOfType - Failed to solve proper id for given "
            "itemType (internal error?).");
        return nullptr;
    }
    Item *best = nullptr;
    float bestDistance = 0.0f;
    for (Item *item : list.items)
    {
        if (item->getTypeId() != id)
            continue;
        const float d = (item->getPosition() - position).getLengthSquared();
        // Squared distances order the same way as real ones. The strict comparison lets the item
        // made first win a tie.
        if (best == nullptr || d < bestDistance)
        {
            best = item;
            bestDistance = d;
        }
    }
    return best;
}

// Returns the first match in the order of the side's unit list, which need not be the nearest
// unit.
Unit *ItemManager::playerUnitNear(const Item *item, float rangeSquared) const
{
    if (units == nullptr)
        return nullptr;
    LinkedList *owned = units->getOwnedUnits(playerSide);
    if (owned == nullptr)
        return nullptr;
    LinkedListIterator it(owned);
    while (it.hasNext())
    {
        auto *unit = static_cast<Unit *>(it.next());
        if (unit->isActive() && !unit->isDestroyed() && standsAt(unit, item, rangeSquared))
            return unit;
    }
    return nullptr;
}

void ItemManager::giveVisual(Item *item, const ItemType &type, const char *model)
{
    VisualObject *visual = host != nullptr ? host->createItemVisual(model) : nullptr;
    if (visual == nullptr)
        return;
    if (type.weapon)
        visual->setScale(Vector3(1.2f, 1.2f, 1.2f));
    visual->setInScene(true);
    // Sight lines and shots pass the model (its body, when it has one,
    // takes the hits), as they pass the units' models.
    visual->setCollisionCheck(false);
    // The model takes over the item's present visibility, so an item hidden while disabled stays
    // hidden when its model is changed.
    visual->setVisible(item->isVisible());
    item->setVisual(visual);
}

void ItemManager::changeItemModel(Item *item, const char *model)
{
    if (item == nullptr)
        return;
    // The old model goes before the new name is looked at, so an empty name, or a host that makes
    // no visual, leaves the item without one.
    item->setVisual(nullptr);
    const ItemType *type = getItemTypeById(item->getTypeId());
    if (model != nullptr && model[0] != '\0' && type != nullptr)
        giveVisual(item, *type, model);
}

void ItemManager::updateItemLighting(const GameMap *map, int timeMs)
{
    // The option is a percentage: 25 gives a floor of 0.25 for each colour channel.
    const float minimum = float(getOptionInt(OPTION_ITEM_MIN_LIGHTING)) / 100.0f;
    // The sine divided by 5 spans -0.2 to 0.2, so the pulse runs from 0.1 to 0.5 and only ever
    // brightens. One cycle takes 350 times 2 pi, about 2200 ms.
    const float pulse = std::sin(float(timeMs) / 350.0f) / 5.0f + 0.3f;
    const ColorMap *colours = map != nullptr ? map->getColorMap() : nullptr;
    for (Item *item : list.items)
    {
        VisualObject *visual = item->getVisual();
        if (visual == nullptr)
            continue;
        Vector3 c(1.0f, 1.0f, 1.0f);
        // The sizes are divisors below, so a map without extent leaves the item at full white.
        if (colours != nullptr && map->getScaledSizeX() > 0.0f && map->getScaledSizeY() > 0.0f)
        {
            const Vector3 &p = item->getPosition();
            // The world's origin is the middle of the map, while the colour map is addressed from
            // 0 to 1. On a map 200 wide, x = -100 gives 0, x = 0 gives 0.5 and x = 50 gives 0.75.
            c = colours->getColorAt(p.x / map->getScaledSizeX() + 0.5f, p.z / map->getScaledSizeY() + 0.5f);
        }
        float *parts[3] = {&c.x, &c.y, &c.z};
        // The floor is applied before the pulse: a channel of 0.2 with a minimum of 0.4 and a
        // pulse of 0.3 ends at 0.7. The clamp to 1 is for blinking items only.
        for (float *v : parts)
        {
            *v = std::max(*v, minimum);
            if (item->isBlinking())
                *v = std::clamp(*v + pulse, 0.0f, 1.0f);
        }
        visual->setSelfIllumination(c.x, c.y, c.z);
        // Its place and turn reach the model: without this every item
        // would be drawn where its model was made.
        visual->prepareForRender(1.0f);
    }
    // A separate pass, because the loop above skips items without a model and those may still have
    // a halo.
    for (Item *item : list.items)
        if (Spotlight *halo = item->getHalo())
            halo->updateFakelight();
}

void ItemManager::run(int tick)
{
    // Set before any script can run, so that items deleted or disabled during this tick count
    // their respawn from it.
    currentTick = tick;
    const ItemTypeTable &table = getItemTypes();
    // Pick-up scripts may delete items: walk a snapshot, skip the gone.
    const std::vector<Item *> snapshot = list.items;
    for (Item *item : snapshot)
    {
        // Only the pointer is compared here; the item itself must not be touched until it is known
        // to be still in the list.
        if (std::find(list.items.begin(), list.items.end(), item) == list.items.end())
            continue;
        const ItemType &type = *table.getById(item->getTypeId());
        // Counts down the timer set by disableItem: with 3 ticks the item is enabled in the third
        // run after it. An item disabled with 0 never enters here and stays disabled.
        if (!item->isEnabled() && item->getDisableTicks() > 0)
        {
            item->setDisableTicks(item->getDisableTicks() - 1);
            if (item->getDisableTicks() == 0)
            {
                item->setEnabled(true);
                // Undoes what disableItem did for the same effect. Blinking comes back only if the
                // type blinks, since disableItem switches it off without noting its earlier state.
                if (type.disableEffect == ITEM_DISABLE_EFFECT_DISAPPEAR)
                    item->setVisible(true);
                else if (type.disableEffect == ITEM_DISABLE_EFFECT_NOBLINK && type.blinking)
                    item->setBlinking(true);
            }
        }
        if (ItemProgress *progress = item->getProgress(); progress != nullptr && host != nullptr)
        {
            host->runItemProgress(item, progress->getUnit());
            // Its subs may have deleted it.
            if (!isInWorld(item))
                continue;
        }
        // Tips are looked for at ticks 8, 24, 40 and so on, pick-ups at 0, 16, 32, so the two
        // walks through the player's units never fall on the same tick.
        if (tick % 16 == 8 && item->isEnabled() && type.executable)
        {
            // A custom text replaces the type's own, even if it is empty; only null falls back to
            // the type.
            const char *tip = item->getCustomTipText() != nullptr
                                  ? item->getCustomTipText()
                                  : (type.tipText ? type.tipText->c_str() : nullptr);
            if (tip != nullptr && host != nullptr && playerUnitNear(item, tipRangeSquared) != nullptr)
                host->showItemTip(tip, type.tipPriority);
        }
        // The body moves the item and turns its model.
        if (item->getPhysicsObject() != nullptr && getOptionBool(OPTION_PHYSICS_UPDATE))
        {
            item->setPosition(item->getPhysicsObject()->getPosition());
            // Only the model gets the body's turn; the item's own rotation keeps its earlier
            // value.
            if (item->getVisual() != nullptr)
                item->getVisual()->setRotationQuaternion(item->getPhysicsObject()->getRotation());
        }
        // The delay falls every tick, but pick-up is tested only at multiples of 16. A delay of 66
        // set at tick 160 reaches 0 at tick 226, so the next test is at tick 240.
        if (item->getPickupDelay() > 0)
        {
            item->setPickupDelay(item->getPickupDelay() - 1);
        }
        else if (tick % 16 == 0 && item->isEnabled())
        {
            if (Unit *unit = playerUnitNear(item, pickupRangeSquared))
            {
                // The delay is set before the script runs, because the script may delete the item.
                // Nothing may touch the item after that call.
                item->setPickupDelay(66);
                if (host != nullptr)
                    host->runItemPickupScript(unit, item);
            }
        }
    }
    // Spawning comes last: an entry queued in the loop above with 0 respawn ticks is served in
    // this same tick, and a new item gets its first turn in the next run.
    updateSpawners(tick);
}

// Tries the items in list order and stops at the first whose script ran; a false from the host
// passes the turn to the next item in reach. The type's executable flag is not consulted here,
// only for tips.
bool ItemManager::executeItemNearUnit(Unit *unit)
{
    if (unit == nullptr || !unit->isActive() || unit->isDestroyed() || host == nullptr)
        return false;
    const std::vector<Item *> snapshot = list.items;
    for (Item *item : snapshot)
        if (item->isEnabled() && standsAt(unit, item, tipRangeSquared) &&
            host->runItemExecuteScript(unit, item))
            return true;
    return false;
}

void ItemManager::deleteItem(Item *item)
{
    // A pointer that is not in the list, null included, is ignored without being dereferenced.
    auto found = std::find(list.items.begin(), list.items.end(), item);
    if (found == list.items.end())
        return;
    // The host is told while the item is still whole and in the list, so it can look at it.
    if (host != nullptr)
        host->itemDeleted(item);
    // The host may have changed the list.
    found = std::find(list.items.begin(), list.items.end(), item);
    if (found == list.items.end())
        return;
    list.items.erase(found);
    if (ItemSpawnEntry *entry = item->getSpawnEntry())
    {
        // With the entry's pointer cleared, the next spawn makes a new item instead of moving this
        // one. Deleted at tick 1000 with 500 respawn ticks, the item is replaced at tick 1500 if
        // the group is active.
        entry->item = nullptr;
        queueSpawn(*entry, currentTick + entry->respawnTicks);
    }
    delete item;
}

void ItemManager::createItemPhysics(Item *item, int typeId, physics::GamePhysics *physics)
{
    const ItemType *type = item != nullptr && physics != nullptr ? getItemTypeById(typeId) : nullptr;
    if (type == nullptr || !type->physicsEnabled)
        return;
    // Used when the item has no model or the model gives no bounding box.
    Vector3 halfSize(1.0f, 1.0f, 1.0f);
    Vector3 low, high;
    // A box body is described by half its extents: a model 2 by 1 by 4 gives 1, 0.5 and 2.
    if (VisualObject *visual = item->getVisual(); visual != nullptr && visual->getVisualObjectModel() != nullptr &&
                                                  visual->getVisualObjectModel()->getBoundingBox(low, high))
        halfSize = (high - low) * 0.5f;
    auto body = std::make_unique<physics::BoxPhysicsObject>(physics, halfSize, type->physicsMass,
                                                            itemCollisionGroup, item->getPosition());
    const Vector3 &r = item->getRotation();
    // The factor is pi / 180: 90 degrees become about 1.571 radians.
    body->setRotation(Quaternion(r.x * 0.017453292f, r.y * 0.017453292f, r.z * 0.017453292f));
    item->setPhysicsObject(std::move(body));
}

bool ItemManager::isInWorld(const Item *item) const
{
    return std::find(list.items.begin(), list.items.end(), item) != list.items.end();
}

void ItemManager::disableItem(Item *item, int ticks)
{
    item->setEnabled(false);
    item->setDisableTicks(ticks);
    // The entry still points to this item, so the spawn moves it and enables it again. A respawn
    // time shorter than the given ticks therefore ends the disabling early.
    if (ItemSpawnEntry *entry = item->getSpawnEntry())
        queueSpawn(*entry, currentTick + entry->respawnTicks);
    const ItemType *type = getItemTypes().getById(item->getTypeId());
    if (type == nullptr)
        return;
    if (type->disableEffect == ITEM_DISABLE_EFFECT_DISAPPEAR)
        item->setVisible(false);
    else if (type->disableEffect == ITEM_DISABLE_EFFECT_NOBLINK)
        item->setBlinking(false);
}

void ItemManager::deleteLongTimeDisabledItems()
{
    // deleteItem erases from the list, which would invalidate an iterator over it, so a copy is
    // walked.
    const std::vector<Item *> snapshot = list.items;
    for (Item *item : snapshot)
        if (!item->isEnabled() && item->getDisableTicks() > 5788800)
            deleteItem(item);
}

void ItemManager::reEnableTimeDisabledItems()
{
    // Set to 1 rather than 0, because run enables an item only when its countdown arrives at 0;
    // the next run then also restores visibility and blinking. Items disabled without a timer are
    // left alone.
    for (Item *item : list.items)
        if (!item->isEnabled() && item->getDisableTicks() > 0)
            item->setDisableTicks(1);
}

void ItemManager::deleteAllItems()
{
    // The items must go before the groups, since deleteItem writes to the spawn entry of each item
    // and queues it in its group.
    while (!list.items.empty())
        deleteItem(list.items.back());
    spawnerGroups.clear();
    types.clear();
}

void ItemManager::deleteAllItemPhysics()
{
    for (Item *item : list.items)
        if (item != nullptr)
            item->setPhysicsObject(nullptr);
}

ItemSpawnerGroup *ItemManager::findSpawnerGroup(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (auto &group : spawnerGroups)
        if (group->name == name)
            return group.get();
    return nullptr;
}

// Does not look for an existing group of that name; with two alike, findSpawnerGroup returns the
// earlier. The group starts inactive, so nothing spawns until setSpawnerGroupActive.
ItemSpawnerGroup *ItemManager::createSpawnerGroup(const char *name)
{
    auto group = std::make_unique<ItemSpawnerGroup>();
    group->name = name != nullptr ? name : "";
    spawnerGroups.push_back(std::move(group));
    return spawnerGroups.back().get();
}

ItemSpawnEntry *ItemManager::addSpawnEntry(const char *groupName, int typeId, const char *typeName, int respawnTicks,
                                           const Vector3 &centre, float radius)
{
    // A null name is never found, so each call with one makes a new group with an empty name.
    ItemSpawnerGroup *group = findSpawnerGroup(groupName);
    if (group == nullptr)
        group = createSpawnerGroup(groupName);
    auto entry = std::make_unique<ItemSpawnEntry>();
    entry->typeId = typeId;
    entry->typeName = typeName != nullptr ? typeName : "";
    entry->respawnTicks = respawnTicks;
    entry->centre = centre;
    entry->radius = radius;
    entry->group = group;
    group->entries.push_back(std::move(entry));
    // Entries are held by unique_ptr, so their addresses stay good while the vector grows. The
    // queue, the items and the caller rely on that.
    ItemSpawnEntry *added = group->entries.back().get();
    queueSpawn(*added, currentTick);
    return added;
}

void ItemManager::setSpawnerGroupActive(ItemSpawnerGroup *group, bool active)
{
    if (group == nullptr)
        return;
    group->active = active;
    // Switching on starts afresh: pending respawn times are dropped and every entry becomes due at
    // once. One whose item still lies in the world has it moved and, if disabled, enabled again.
    group->queue.clear();
    if (active)
        for (auto &entry : group->entries)
            queueSpawn(*entry, currentTick);
}

void ItemManager::unqueue(ItemSpawnEntry &entry)
{
    auto &queue = entry.group->queue;
    queue.erase(std::remove(queue.begin(), queue.end(), &entry), queue.end());
}

void ItemManager::queueSpawn(ItemSpawnEntry &entry, int dueTick)
{
    // An entry waits once, at its latest due tick.
    unqueue(entry);
    entry.dueTick = dueTick;
    auto &queue = entry.group->queue;
    // Keeps the queue sorted by due tick, new entries going behind equal ones. With 100, 200, 200
    // waiting, a new 150 goes second and a new 200 goes last.
    auto at = std::upper_bound(queue.begin(), queue.end(), dueTick,
                               [](int due, const ItemSpawnEntry *e) { return due < e->dueTick; });
    queue.insert(at, &entry);
}

void ItemManager::updateSpawners(int tick)
{
    for (size_t g = 0; g < spawnerGroups.size(); ++g)
    {
        ItemSpawnerGroup *group = spawnerGroups[g].get();
        if (!group->active)
            continue;
        // The front is the earliest, so the loop can stop at the first entry that is not yet due.
        while (!group->queue.empty() && group->queue.front()->dueTick <= tick)
        {
            ItemSpawnEntry *entry = group->queue.front();
            // A served entry leaves the queue and returns only when its item is deleted or
            // disabled, or its group is switched on again.
            group->queue.erase(group->queue.begin());
            spawn(*entry);
        }
    }
}

void ItemManager::spawn(ItemSpawnEntry &entry)
{
    Vector3 at = entry.centre;
    // If all tries hit blocked ground, the last position is used anyway. Without a host the item
    // goes to the exact centre.
    for (int attempt = 0; attempt < spawnTries; ++attempt)
    {
        at = entry.centre;
        if (host != nullptr)
        {
            // Uniform in -radius .. radius, from the game's random table.
            const float rx = float(host->nextRandom() % 10001) / 10000.0f;
            const float rz = float(host->nextRandom() % 10001) / 10000.0f;
            // A draw of 7500 gives 0.75, then 0.5, so with a radius of 4 the item lands 2 from the
            // centre on this axis. The axes are drawn separately, so the area is a square, not a
            // circle.
            at.x += (rx * 2.0f - 1.0f) * entry.radius;
            at.z += (rz * 2.0f - 1.0f) * entry.radius;
            host->clampToMap(at.x, at.z);
            if (!host->isPositionBlocked(at.x, at.z))
                break;
        }
        else
            break;
    }
    if (entry.item != nullptr)
    {
        // Moved, and enabled again by the next tick's countdown.
        entry.item->setPosition(at);
        // A timer of 1 leaves the enabling to run, which also brings back the visibility and
        // blinking that disableItem took away.
        if (!entry.item->isEnabled())
            entry.item->setDisableTicks(1);
        return;
    }
    Item *item = createNewItem(entry.typeId, at);
    if (item == nullptr)
        return;
    entry.item = item;
    // The link goes both ways: the entry knows its item for moving it, and the item knows its
    // entry so that deleteItem and disableItem can queue it again.
    item->setSpawnEntry(&entry);
    if (getOptionBool(OPTION_PHYSICS_ENABLED) && host != nullptr)
        createItemPhysics(item, entry.typeId, host->getItemPhysics());
}

} // namespace game
