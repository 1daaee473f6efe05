// The item manager: the items of the world and their per-tick behaviour.
#include "items/ItemManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Quaternion.h"
#include "items/Item.h"
#include "physics/PhysicsObjects.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <algorithm>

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

constexpr float pickupRangeSquared = 1.44f;
constexpr float tipRangeSquared = 1.96f;
constexpr int itemCollisionGroup = 5;

} // namespace

ItemManager::ItemManager(ItemList &list, UnitList *units, IItemHost *host, int playerSide)
    : list(list), units(units), host(host), playerSide(playerSide)
{
    if (!list.items.empty())
        Logger::getInstance()->warning("ItemManager - Items already exist at manager creation.");
}

ItemManager::~ItemManager() = default;

ItemTypeTable &ItemManager::getItemTypes()
{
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
    if (typeId < 0 || typeId >= ITEM_TYPE_AMOUNT)
    {
        Logger::getInstance()->warning("ItemManager::createNewItem - Item id number out of range.");
        return nullptr;
    }
    const ItemType &type = *getItemTypes().getById(typeId);
    auto *item = new Item(typeId);
    list.items.push_back(item);
    // place 2: the halo light and the model instance (scaled 1.2 for a
    // weapon) join with the scene's lights and visual objects.
    if (type.weapon)
    {
        item->setRotation(Vector3(0.0f, 90.0f, 90.0f));
        item->setWeaponOffset(true);
    }
    item->setPosition(position);
    item->setHighlightStyle(type.highlightStyle);
    item->setHighlightText(type.highlightText);
    item->setBlinking(type.blinking);
    return item;
}

Item *ItemManager::getNearestItemOfType(const Vector3 &position, const ItemType *type)
{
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
        if (best == nullptr || d < bestDistance)
        {
            best = item;
            bestDistance = d;
        }
    }
    return best;
}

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

void ItemManager::run(int tick)
{
    const ItemTypeTable &table = getItemTypes();
    // Pick-up scripts may delete items: walk a snapshot, skip the gone.
    const std::vector<Item *> snapshot = list.items;
    for (Item *item : snapshot)
    {
        if (std::find(list.items.begin(), list.items.end(), item) == list.items.end())
            continue;
        const ItemType &type = *table.getById(item->getTypeId());
        if (!item->isEnabled() && item->getDisableTicks() > 0)
        {
            item->setDisableTicks(item->getDisableTicks() - 1);
            if (item->getDisableTicks() == 0)
            {
                item->setEnabled(true);
                if (type.disableEffect == ITEM_DISABLE_EFFECT_DISAPPEAR)
                    item->setVisible(true);
                else if (type.disableEffect == ITEM_DISABLE_EFFECT_NOBLINK && type.blinking)
                    item->setBlinking(true);
            }
        }
        // place 3: timed progress bars (ItemProgress) join with the item
        // commands.
        if (tick % 16 == 8 && item->isEnabled() && type.executable)
        {
            const char *tip = item->getCustomTipText() != nullptr
                                  ? item->getCustomTipText()
                                  : (type.tipText ? type.tipText->c_str() : nullptr);
            if (tip != nullptr && host != nullptr && playerUnitNear(item, tipRangeSquared) != nullptr)
                host->showItemTip(tip, type.tipPriority);
        }
        // The body moves the item (its visual's turn joins with item visuals).
        if (item->getPhysicsObject() != nullptr && getOptionBool(OPTION_PHYSICS_UPDATE))
            item->setPosition(item->getPhysicsObject()->getPosition());
        if (item->getPickupDelay() > 0)
        {
            item->setPickupDelay(item->getPickupDelay() - 1);
        }
        else if (tick % 16 == 0 && item->isEnabled())
        {
            if (Unit *unit = playerUnitNear(item, pickupRangeSquared))
            {
                item->setPickupDelay(66);
                if (host != nullptr)
                    host->runItemPickupScript(unit, item);
            }
        }
    }
    // place 5: spawner groups join here.
}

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
    auto found = std::find(list.items.begin(), list.items.end(), item);
    if (found == list.items.end())
        return;
    if (host != nullptr)
        host->itemDeleted(item);
    list.items.erase(found);
    delete item;
}

void ItemManager::createItemPhysics(Item *item, int typeId, physics::GamePhysics *physics)
{
    const ItemType *type = item != nullptr && physics != nullptr ? getItemTypeById(typeId) : nullptr;
    if (type == nullptr || !type->physicsEnabled)
        return;
    // place 6: half the visual's bounding box once items have visuals.
    auto body = std::make_unique<physics::BoxPhysicsObject>(physics, Vector3(1.0f, 1.0f, 1.0f), type->physicsMass,
                                                            itemCollisionGroup, item->getPosition());
    const Vector3 &r = item->getRotation();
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
    const std::vector<Item *> snapshot = list.items;
    for (Item *item : snapshot)
        if (!item->isEnabled() && item->getDisableTicks() > 5788800)
            deleteItem(item);
}

void ItemManager::reEnableTimeDisabledItems()
{
    for (Item *item : list.items)
        if (!item->isEnabled() && item->getDisableTicks() > 0)
            item->setDisableTicks(1);
}

void ItemManager::deleteAllItems()
{
    while (!list.items.empty())
        deleteItem(list.items.back());
    types.clear();
}

} // namespace game
