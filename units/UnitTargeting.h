// What a unit aims at: a position or another unit, whether the level AI
// chose it, the line of fire, the last target position and the sweep point.
#pragma once
#include "core/Vector.h"

namespace game
{

class Unit;

class UnitTargeting
{
  public:
    // The unit whose targeting this is: a target unit is noted on both.
    void setHolder(Unit *unit) { holder = unit; }
    void setTargetPosition(const Vector3 &position);
    // Null keeps the stored position as the target, which still counts.
    void setTargetUnit(Unit *unit);
    void setTargetUnitAutomatically(Unit *unit);
    // Keeps the last target position (taken from the target unit, if any).
    void clearTarget();
    // Drops the target once the lost ticks reach the lose time.
    void countLostTick();

    bool hasTarget() const { return targetSet; }
    bool isPositionTarget() const { return positionTarget; }
    // The target unit's position when there is one.
    Vector3 getTargetPosition() const;
    Unit *getTargetUnit() const { return targetUnit; }
    bool isAutomaticTarget() const { return automatic; }
    bool hasLastTargetPosition() const { return lastTargetPositionValid; }
    const Vector3 &getLastTargetPosition() const { return lastTargetPosition; }
    void clearLastTargetPosition() { lastTargetPositionValid = false; }
    void setTargetLoseTime(int ticks) { targetLoseTime = ticks; }
    int getTargetLoseTime() const { return targetLoseTime; }
    int getLostTicks() const { return lostTicks; }

    bool hasLineOfFire() const { return lineOfFire; }
    // With a lose time, a target out of sight keeps the line of fire for
    // that many ticks after it was last seen.
    void updateLineOfFire(bool seen, int loseTime, int currentTick);

    const Vector3 &getAimPosition() const { return aimPosition; }
    void setAimPosition(const Vector3 &position) { aimPosition = position; }
    const Vector3 &getFirePosition() const { return firePosition; }
    void setFirePosition(const Vector3 &position);
    bool hasFirePosition() const;
    int getFirePositionCount() const { return firePositionCount; }
    void clearFirePosition() { firePosition = Vector3(); }

  private:
    void setUnit(Unit *unit, bool automatic);

    Unit *holder = nullptr;
    Vector3 targetPosition;
    Unit *targetUnit = nullptr;
    bool positionTarget = false;
    bool targetSet = false;
    bool automatic = false;
    Vector3 lastTargetPosition;
    bool lastTargetPositionValid = false;
    bool lineOfFire = false;
    Vector3 aimPosition;
    Vector3 firePosition;
    int firePositionCount = 0;
    int lostTicks = 0;
    int targetLoseTime = 0;
    int lastLineOfFireTick = 0;
};

} // namespace game
