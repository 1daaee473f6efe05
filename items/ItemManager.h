// Items lying in the world: creation and deletion, pick-up by a nearby unit
// of the players' side, execute and tip ranges, and disable timers.
#pragma once
#include "core/Vector.h"
#include "game/GameObject.h"
#include "items/ItemType.h"

#include <memory>
#include <vector>

namespace physics
{
class GamePhysics;
}

namespace game
{

class Item;
class Unit;
class UnitList;

// The game's items in the world, in the order they were made. Deleting the
// list empties it without deleting the items.
class ItemList final : public GameObject
{
  public:
    int getGameObjectKind() const override { return 0x312a; }
    const char *getTypeText() const override { return "ItemList"; }
    std::vector<Item *> items;
};

// What the item manager asks of the scripts and the interface.
class IItemHost
{
  public:
    virtual ~IItemHost() = default;
    virtual void runItemPickupScript(Unit *unit, Item *item) = 0;
    // True when the item's "execute" sub ran.
    virtual bool runItemExecuteScript(Unit *unit, Item *item) = 0;
    // The tip text (a locale key) on the execute-tip channel.
    virtual void showItemTip(const char *tipText, int priority) = 0;
    // Told of every item before it is deleted.
    virtual void itemDeleted(Item *item) { (void)item; }
};

class ItemManager
{
  public:
    // host may be null (no scripts, no tips); the types load when needed.
    ItemManager(ItemList &list, UnitList *units, IItemHost *host, int playerSide = 0);
    ~ItemManager();
    ItemManager(const ItemManager &) = delete;
    ItemManager &operator=(const ItemManager &) = delete;

    ItemTypeTable &getItemTypes();
    const ItemType *getItemTypeById(int id);
    int getItemIdByName(const char *name);
    // Null for a type id outside 0..63.
    Item *createNewItem(int typeId, const Vector3 &position);
    Item *getNearestItemOfType(const Vector3 &position, const ItemType *type);
    // Once per game tick.
    void run(int tick);
    bool executeItemNearUnit(Unit *unit);
    void deleteItem(Item *item);
    // A box body for a type with physics: half extents (1, 1, 1) until items
    // have visuals, the type's mass, group 5, the item's place and turn.
    void createItemPhysics(Item *item, int typeId, physics::GamePhysics *physics);
    // Whether the item lies in the world (not deleted, not carried).
    bool isInWorld(const Item *item) const;
    // 0 ticks: stays disabled until something enables it.
    void disableItem(Item *item, int ticks);
    void deleteLongTimeDisabledItems();
    void reEnableTimeDisabledItems();
    void deleteAllItems();

  private:
    Unit *playerUnitNear(const Item *item, float rangeSquared) const;

    ItemList &list;
    UnitList *units;
    IItemHost *host;
    int playerSide;
    ItemTypeTable types;
};

} // namespace game
