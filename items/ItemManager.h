// Items lying in the world: creation and deletion, pick-up by a nearby unit
// of the players' side, execute and tip ranges, and disable timers.
#pragma once
#include "core/Vector.h"
#include "game/GameObject.h"
#include "items/ItemType.h"

#include <memory>
#include <string>
#include <vector>

class VisualObject;

namespace physics
{
class GamePhysics;
}

namespace game
{

class GameMap;
class Item;
class ItemProgress;
class Spotlight;
class Unit;
class UnitList;
struct ItemSpawnerGroup;

// One place a spawner group keeps stocked with an item of one type.
struct ItemSpawnEntry
{
    int typeId = 0;
    std::string typeName;
    int respawnTicks = 0;
    Vector3 centre;
    float radius = 0.0f;
    int dueTick = 0;
    // The item it made, while that lies in the world.
    Item *item = nullptr;
    ItemSpawnerGroup *group = nullptr;
};

// Spawn entries under one name; inactive groups spawn nothing. The queue
// holds the entries waiting to spawn, earliest due first.
struct ItemSpawnerGroup
{
    std::string name;
    bool active = false;
    std::vector<std::unique_ptr<ItemSpawnEntry>> entries;
    std::vector<ItemSpawnEntry *> queue;
};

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
    // One tick of an item's timed use by the unit (null: the first player's
    // unit): controls, the progress subs and the bar.
    virtual void runItemProgress(Item *item, Unit *unit)
    {
        (void)item;
        (void)unit;
    }
    // A new instance of the model in the scene, shown; null without one.
    virtual VisualObject *createItemVisual(const char *model)
    {
        (void)model;
        return nullptr;
    }
    // The halo light of the named spot type; null without one.
    virtual Spotlight *createItemHalo(const char *spotType)
    {
        (void)spotType;
        return nullptr;
    }
    // What spawners place items with.
    virtual int nextRandom() { return 0; }
    virtual void clampToMap(float &x, float &z) const
    {
        (void)x;
        (void)z;
    }
    virtual bool isPositionBlocked(float x, float z) const
    {
        (void)x;
        (void)z;
        return false;
    }
    // The physics that item bodies join; null outside combat.
    virtual physics::GamePhysics *getItemPhysics() { return nullptr; }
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
    // Items, spawner groups and the type table.
    void deleteAllItems();
    // The bodies of every item, before the physics world goes; the items
    // stay where their bodies left them.
    void deleteAllItemPhysics();
    // An empty or null name only drops the old model.
    void changeItemModel(Item *item, const char *model);
    // Once per frame: the map's light at each item, at least the option
    // "item_min_lighting" / 100, blinking items pulsing with the time (ms);
    // each item's model is brought to its place.
    void updateItemLighting(const GameMap *map, int timeMs);

    // [SECTION] Spawner groups
    // Due at once; the group is found by its exact name or made.
    ItemSpawnEntry *addSpawnEntry(const char *groupName, int typeId, const char *typeName, int respawnTicks,
                                  const Vector3 &centre, float radius);
    void setSpawnerGroupActive(ItemSpawnerGroup *group, bool active);
    ItemSpawnerGroup *findSpawnerGroup(const char *name);
    ItemSpawnerGroup *createSpawnerGroup(const char *name);
    const std::vector<std::unique_ptr<ItemSpawnerGroup>> &getSpawnerGroups() const { return spawnerGroups; }

  private:
    Unit *playerUnitNear(const Item *item, float rangeSquared) const;
    void updateSpawners(int tick);
    void spawn(ItemSpawnEntry &entry);
    void queueSpawn(ItemSpawnEntry &entry, int dueTick);
    void unqueue(ItemSpawnEntry &entry);
    void giveVisual(Item *item, const ItemType &type, const char *model);

    ItemList &list;
    UnitList *units;
    IItemHost *host;
    int playerSide;
    ItemTypeTable types;
    std::vector<std::unique_ptr<ItemSpawnerGroup>> spawnerGroups;
    // The tick of the last run: spawns due "now" and respawns count from it.
    int currentTick = 0;
};

} // namespace game
