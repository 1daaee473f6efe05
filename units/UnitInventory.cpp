// Unit items by name. Every operation resolves the name before it looks at
// a slot, so an unknown name never reaches the slot tables.
#include "units/UnitInventory.h"

#include "core/Logger.h"
#include "items/Item.h"
#include "units/Unit.h"

namespace game
{

namespace
{

// Works on a unit's carried items for callers that know only the item type's name. The host turns
// the name into a type id, the unit turns the id into a slot, and the stack in that slot is then
// counted, grown, shrunk, selected or used. Once an item has been taken out of its slot, the code
// here owns it and deletes it, after dropping a selection that points at that slot. Both ways of
// using an item end in useUnitItemImpl, and setUnitItemCount is built from the count, give and
// remove operations. A null name counts as unknown.
int solveItemId(IUnitInventoryHost &game, const char *name)
{
    return name != nullptr ? game.getItemIdByName(name) : -1;
}

} // namespace

bool UnitInventory::giveUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->error(
            "UnitInventory::giveUnitItem - giveUnitItem item by given name not found.");
        return false;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    if (slot >= 0)
    {
        unit->getItem(slot)->addOne();
        return true;
    }
    // A type the unit does not carry yet goes into the lowest free slot: with slots 0 and 1 taken,
    // the search stops at 2. With no free slot, empty ends at UNIT_MAX_ITEMS, which is not a valid
    // slot.
    int empty = 0;
    while (empty < UNIT_MAX_ITEMS && unit->getItem(empty) != nullptr)
        empty++;
    Item *item = new Item(id);
    if (empty == UNIT_MAX_ITEMS)
    {
        // Slot 0 is taken: the unit refuses it with its own error.
        unit->addItem(0, item);
        // If slot 0 still holds another object, the unit did not take the new item over, so it is
        // freed here.
        if (unit->getItem(0) != item)
            delete item;
        return true;
    }
    unit->addItem(empty, item);
    return true;
}

int UnitInventory::getUnitItemCount(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->error("UnitInventory::getUnitItemCount - Item by given name not found.");
        return 0;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    return slot >= 0 ? unit->getItem(slot)->getCount() : 0;
}

bool UnitInventory::selectUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    // Cleared before the lookup, so an unknown name or an item the unit does not carry leaves
    // nothing selected instead of the earlier choice.
    unit->setSelectedItem(-1);
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->error("UnitInventory::selectUnitItem - Item by given name not found.");
        return false;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    if (slot < 0)
        return false;
    unit->setSelectedItem(slot);
    return true;
}

bool UnitInventory::isSelectedUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->error("UnitInventory::isSelectedUnitItem - Item by given name not found.");
        return false;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    // The sign test matters: an item that is not carried gives a negative slot, which could
    // otherwise equal the -1 of "nothing selected".
    return slot >= 0 && slot == unit->getSelectedItem();
}

void UnitInventory::clearSelectedUnitItem(Unit *unit)
{
    unit->setSelectedItem(-1);
}

bool UnitInventory::useUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->warning("UnitInventory::useUnitItem - No item type found with given name.");
        return false;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    if (slot < 0)
        return false;
    useUnitItemImpl(game, unit, slot);
    return true;
}

bool UnitInventory::useSelectedUnitItem(IUnitInventoryHost &game, Unit *unit)
{
    const int slot = unit->getSelectedItem();
    if (slot < 0)
        return false;
    useUnitItemImpl(game, unit, slot);
    return true;
}

void UnitInventory::useUnitItemImpl(IUnitInventoryHost &game, Unit *unit, int slot)
{
    Item *item = unit->getItem(slot);
    if (item == nullptr)
    {
        Logger::getInstance()->error("UnitInventory::useUnitItemImpl - Requested unit item was null.");
        return;
    }
    if (item->getCount() >= 2)
    {
        // The piece is taken off before the script runs, so the script sees the lowered count. The
        // stack keeps its slot and its selection.
        item->takeOne();
        game.runItemUseScript(unit, item);
        return;
    }
    if (unit->removeItem(slot) != item)
    {
        Logger::getInstance()->warning("UnitInventory::useUnitItemImpl - Unit item remove failed.");
        return;
    }
    // The selection is a slot number, so it would otherwise point at an empty slot, or at whatever
    // item lands there next.
    if (unit->getSelectedItem() == slot)
        unit->setSelectedItem(-1);
    game.runItemUseScript(unit, item);
    // The script is handed this item after it has left the unit, so the delete must follow the
    // call.
    delete item;
}

bool UnitInventory::removeUnitItem(IUnitInventoryHost &game, Unit *unit, const char *name)
{
    const int id = solveItemId(game, name);
    if (id < 0)
    {
        Logger::getInstance()->error("UnitInventory::removeUnitItem - Item by given name not found.");
        return false;
    }
    const int slot = unit->getItemNumberByTypeId(id);
    if (slot < 0)
        return false;
    Item *item = unit->getItem(slot);
    if (item->getCount() >= 2)
    {
        item->takeOne();
        return true;
    }
    if (unit->removeItem(slot) != item)
    {
        Logger::getInstance()->warning("GameScripting::process - Unit item remove failed.");
        return true;
    }
    if (unit->getSelectedItem() == slot)
        unit->setSelectedItem(-1);
    delete item;
    return true;
}

void UnitInventory::setUnitItemCount(IUnitInventoryHost &game, Unit *unit, const char *name, int count)
{
    // An unknown name can never reach the count: one error, not a thousand.
    if (solveItemId(game, name) < 0)
    {
        Logger::getInstance()->error("UnitInventory::getUnitItemCount - Item by given name not found.");
        return;
    }
    // Each pass moves the count by at most one and then measures again. Going from 0 to 1000 takes
    // 1000 gives, and the last pass finds the count right and returns. The cap also ends the loop
    // when the count cannot move, as when other types fill the slots.
    for (int pass = 0; pass < 1001; pass++)
    {
        const int current = getUnitItemCount(game, unit, name);
        if (current < count)
        {
            giveUnitItem(game, unit, name);
            continue;
        }
        if (current <= count)
            return;
        removeUnitItem(game, unit, name);
    }
    Logger::getInstance()->error(
        "UnitInventory::setUnitItemCount - Failed to set proper item count (internal error).");
}

} // namespace game
