/*
 * Both group questions come down to one search that stops at the first counted unit whose nearness
 * matches what is asked. Height plays no part, as just x and z are passed on.
 */
#include "units/CheckpointQueries.h"

#include "core/LinkedList.h"
#include "game/MissionCheckpoint.h"
#include "units/Unit.h"
#include "units/UnitList.h"

namespace game
{

namespace
{
// Whether some counted unit's nearness is `nearWanted`.
bool anyCountedUnit(const MissionCheckpoint &checkpoint, const UnitList *units, float range, int player,
                    bool nearWanted)
{
    const LinkedList *owned = units != nullptr ? units->getOwnedUnits(player) : nullptr;
    // A missing list counts as no units, so the "any" question gets false and the "every" question
    // true.
    if (owned == nullptr)
        return false;
    LinkedListIterator it(owned);
    while (it.hasNext())
    {
        const Unit *unit = static_cast<const Unit *>(it.next());
        if (!unit->isActive() || unit->isDestroyed())
            continue;
        const Vector3 &p = unit->getPosition();
        if (checkpoint.isNear(range, p.x, p.z) == nearWanted)
            return true;
    }
    return false;
}
} // namespace

bool isPositionNearCheckpoint(const MissionCheckpoint &checkpoint, float range, const Vector3 &position)
{
    return checkpoint.isNear(range, position.x, position.z);
}

bool isAnyUnitNearCheckpoint(const MissionCheckpoint &checkpoint, const UnitList *units, float range,
                             int player)
{
    return anyCountedUnit(checkpoint, units, range, player, true);
}

bool isEveryUnitNearCheckpoint(const MissionCheckpoint &checkpoint, const UnitList *units, float range,
                               int player)
{
    // Every unit is near when no counted one is far: with two near and one far, the search finds
    // the far one and the answer is false.
    return !anyCountedUnit(checkpoint, units, range, player, false);
}

} // namespace game
