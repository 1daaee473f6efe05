/*
 * Switches the selection flag of a player's units, one at a time or all together, and keeps the
 * count in step by sending both ways through selectUnit.
 */
#include "units/UnitSelection.h"

#include "core/LinkedList.h"
#include "units/Unit.h"
#include "units/UnitList.h"

namespace game
{

void UnitSelection::selectUnit(Unit *unit, bool select)
{
    // Turning away a flag that already stands keeps a unit from being counted twice.
    if (unit == nullptr || unit->isSelected() == select)
        return;
    if (select && (unit->isDestroyed() || unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS))
        return;
    unit->setSelected(select);
    count += select ? 1 : -1;
    if (listener != nullptr)
        listener->selectionChanged(unit);
}

void UnitSelection::selectAllUnits(bool select)
{
    LinkedList *owned = units != nullptr ? units->getOwnedUnits(player) : nullptr;
    if (owned == nullptr)
        return;
    // A snapshot, since the listener runs during the walk and may change the list.
    LinkedListSnapshotIterator it(owned);
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (unit->isActive())
            selectUnit(unit, select);
    }
}

void UnitSelection::updateSelectionCount()
{
    count = 0;
    LinkedList *owned = units != nullptr ? units->getOwnedUnits(player) : nullptr;
    if (owned == nullptr)
        return;
    LinkedListSnapshotIterator it(owned);
    while (it.hasNext())
        count += static_cast<Unit *>(it.next())->isSelected() ? 1 : 0;
}

} // namespace game
