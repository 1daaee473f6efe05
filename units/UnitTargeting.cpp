// Unit targeting rules.
#include "units/UnitTargeting.h"

#include "units/Unit.h"

namespace game
{

void UnitTargeting::setTargetPosition(const Vector3 &position)
{
    targetPosition = position;
    lastTargetPosition = position;
    targetUnit = nullptr;
    targetSet = true;
    positionTarget = true;
    lastTargetPositionValid = true;
    automatic = false;
    lostTicks = 0;
}

void UnitTargeting::setUnit(Unit *unit, bool isAutomatic)
{
    targetUnit = unit;
    if (holder != nullptr)
        holder->noteReferenceTo(unit);
    if (unit != nullptr)
        targetPosition = unit->getPosition();
    lastTargetPosition = targetPosition;
    targetSet = true;
    lastTargetPositionValid = true;
    positionTarget = false;
    automatic = isAutomatic;
    lostTicks = 0;
}

void UnitTargeting::setTargetUnit(Unit *unit)
{
    setUnit(unit, false);
}

void UnitTargeting::setTargetUnitAutomatically(Unit *unit)
{
    setUnit(unit, true);
}

void UnitTargeting::clearTarget()
{
    // Must run before the pointer is dropped below. A position target needs no such step, as its
    // point was stored when it was set.
    if (targetUnit != nullptr)
        lastTargetPosition = targetUnit->getPosition();
    targetSet = false;
    positionTarget = false;
    automatic = false;
    targetUnit = nullptr;
    firePositionCount = 0;
    lostTicks = 0;
}

void UnitTargeting::countLostTick()
{
    lostTicks++;
    // With a lose time of 3 the third lost tick clears the target; with 0 the first one does.
    // Clearing also restarts the count.
    if (lostTicks >= targetLoseTime)
        clearTarget();
}

Vector3 UnitTargeting::getTargetPosition() const
{
    return targetUnit != nullptr ? targetUnit->getPosition() : targetPosition;
}

void UnitTargeting::updateLineOfFire(bool seen, int loseTime, int currentTick)
{
    // Last seen at tick 100 with a lose time of 20, an unseen target keeps the earlier result
    // through tick 119, and tick 120 stores false. Without a lose time the result follows sight at
    // once.
    if (loseTime > 0 && seen)
        lastLineOfFireTick = currentTick;
    else if (loseTime > 0 && currentTick < lastLineOfFireTick + loseTime)
        return;
    lineOfFire = seen;
}

void UnitTargeting::setFirePosition(const Vector3 &position)
{
    firePosition = position;
    firePositionCount++;
}

bool UnitTargeting::hasFirePosition() const
{
    // The zero vector stands for "no fire position", so a point exactly at the origin reads as
    // unset.
    return firePosition.x != 0.0f || firePosition.y != 0.0f || firePosition.z != 0.0f;
}

} // namespace game
