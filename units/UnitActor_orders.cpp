// The combat window's orders for a group of units, given through the
// actor of one of them on the group orders of its world.
#include "units/UnitActor.h"

#include "units/GroupOrders.h"

namespace game
{

void UnitActor::orderGroupMove(const std::vector<Unit *> &units, const Vector3 &point, int mode)
{
    if (!units.empty())
        GroupOrders(world).moveToPosition(units, point, mode);
}

void UnitActor::orderGroupAttack(const std::vector<Unit *> &units, Unit *target, int attackMode)
{
    if (!units.empty())
        GroupOrders(world).targetUnit(units, target, attackMode);
}

void UnitActor::orderGroupAttackPosition(const std::vector<Unit *> &units, const Vector3 &point, int attackMode)
{
    if (!units.empty())
        GroupOrders(world).targetPosition(units, point, attackMode);
}

} // namespace game
