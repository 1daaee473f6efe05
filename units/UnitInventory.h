// A unit's items by item type name: give, count, select, use, remove.
#pragma once

namespace game
{

class Item;
class Unit;

// What the inventory needs of the game: item type ids by name (the item
// manager) and the item use sub (the script commands).
class IUnitInventoryHost
{
  public:
    virtual ~IUnitInventoryHost() = default;
    // -1 for a name that names no item type.
    virtual int getItemIdByName(const char *name) = 0;
    virtual void runItemUseScript(Unit *unit, Item *item) = 0;
};

class UnitInventory
{
  public:
    // True whenever the name is known, even when all 64 slots are taken.
    static bool giveUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name);
    static int getUnitItemCount(IUnitInventoryHost &game, Unit *unit, const char *name);
    static bool selectUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name);
    static bool isSelectedUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name);
    static void clearSelectedUnitItem(Unit *unit);
    static bool useUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name);
    static bool useSelectedUnitItem(IUnitInventoryHost &game, Unit *unit);
    static bool removeUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name);
    static void setUnitItemCount(IUnitInventoryHost &game, Unit *unit, const char *name, int count);

  private:
    static void useUnitItemImpl(IUnitInventoryHost &game, Unit *unit, int slot);
};

} // namespace game
