// Move states, jumps, idling, corpses and the periodic upkeep of a unit.
#include "core/GameOptionIds.h"
#include "core/MathUtils.h"
#include "items/Bullet.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{

constexpr float DEG = 3.14159265f / 180.0f;
constexpr int AREA_UNIT_GET_UP_BLOCK = 1024;

bool hasAnimation(const Unit &unit, int slot)
{
    return unit.getAnimationSet() != nullptr && unit.getAnimationSet()->isAnimationInSet(slot);
}

bool hasAnimation(const Unit &unit, const char *name)
{
    return hasAnimation(unit, getAnimNumberByName(name));
}

// An exact comparison of x and z without height: even the smallest offset counts as still being
// under way.
bool isAtDestination(const Unit &unit)
{
    return unit.getPosition().x == unit.getDestination().x && unit.getPosition().z == unit.getDestination().z;
}

// Heading 0 moves along positive z and heading 90 along positive x. The position is changed
// directly, without going through the velocity.
void moveAlongHeading(Unit &unit, float amount)
{
    const float h = unit.getRotation().y * DEG;
    unit.setPosition(unit.getPosition() + Vector3(amount * std::sin(h), 0.0f, amount * std::cos(h)));
}

// The state ends when its counter was 1; true then.
bool countDown(Unit &unit)
{
    // From 3 the calls leave 2, 1 and 0, and the third one returns true. A state has to start with
    // at least 1, because a counter already at 0 just goes on falling without ending it.
    const int counter = unit.getMoveStateCounter();
    unit.setMoveStateCounter(counter - 1);
    if (counter != 1)
        return false;
    unit.setMoveState(UNIT_MOVE_STATE_NORMAL);
    return true;
}

// Sticky types stop dead, but only upright on the ground; in the air or lying sideways they are
// slowed by friction like the others.
void stopOrSlide(UnitActor &actor, Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    if (v.sticky && unit.isOnGround() && !unit.isSideways())
        unit.setVelocity(Vector3());
    else
        actor.applyUnitFriction(unit);
}

// Ticks since the jump began: a length of 200 with 34 left gives 166.
int jumpRan(const Unit &unit)
{
    return unit.getJumpLength() - unit.getJumpCounter();
}

} // namespace

// [SECTION] Jumps

void UnitActor::startJump(Unit &unit, bool f, bool b, bool l, bool r, int length)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    unit.setSpeed(UNIT_SPEED_JUMP);
    unit.setJumpCounter(length);
    unit.setJumpLength(length);
    unit.setJumpNotAllowedTime(13);
    const float heading = unit.getRotation().y;
    // Under direct control the keys are relative to the control base and not to the body, so the
    // jump may point away from where the unit faces.
    float direction = unit.isDirectControl() ? getDirectControlBase() : heading;
    // Backward takes precedence over forward. Back with left gives 225 degrees, back with right
    // 135, forward with left 315, and left alone 270.
    if (b)
        direction += 180.0f + (l ? 45.0f : 0.0f) - (r ? 45.0f : 0.0f);
    else if (f)
        direction += (l ? 315.0f : 0.0f) + (r ? 45.0f : 0.0f);
    else
        direction += l ? 270.0f : (r ? 90.0f : 0.0f);
    // fmod keeps the sign, so a negative result is lifted by 360. A base of 300 plus 315 gives 615
    // and ends as 255.
    direction = std::fmod(direction, 360.0f);
    if (direction < 0.0f)
        direction += 360.0f;
    const float d = getRotationDelta(heading, direction, 0.0f);
    const float a = std::fabs(d);
    bool flags[4] = {};
    // The flags stand for forward, backward and the two sides as seen from the body, in sectors of
    // 45 degrees. A difference of 45 sets flags 0 and 3, one of -100 only flag 2. They choose the
    // animation and sound, while setJumpDirection below keeps the keys as pressed.
    const int side = d < 0.0f ? 2 : 3;
    if (a < 22.5f)
        flags[0] = true;
    else if (a < 67.5f)
        flags[0] = flags[side] = true;
    else if (a < 112.5f)
        flags[side] = true;
    else if (a < 157.5f)
        flags[1] = flags[side] = true;
    else
        flags[1] = true;
    unit.setJumpAnimationFlags(flags[0], flags[1], flags[2], flags[3]);
    unit.setJumpDirection(f, b, l, r);
    unit.setJumpAnimation(0);
    // Counter and length are equal here, so the jump has run 0 ticks and the second test holds for
    // every turntimeatjumpstart above 0.
    if (v.jumpturnable || float(jumpRan(unit)) < float(v.turntimeatjumpstart) / 15.0f)
    {
        Unit *target = unit.getTargeting().getTargetUnit();
        // Only a jump straight forward is steered at the target; diagonal ones keep the chosen
        // direction.
        if (target != nullptr && f && !l && !r)
        {
            unit.setWantedPosition(target->getPosition());
            unit.setDestination(target->getPosition());
        }
    }
}

void UnitActor::endJump(Unit &unit)
{
    if (unit.getJumpCounter() <= 0)
        return;
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // A rolling jump can no longer be cut short after 165 ticks and has to run out in actJump.
    if (v.rolljump && jumpRan(unit) > 165)
        return;
    unit.setJumpCounter(0);
    unit.setJumpLength(0);
    unit.resetSpeed();
    // The delay is turned into ticks of 15, so 300 becomes 20.
    unit.setStopDelay(v.jumplanddelay / 15);
}

// Adjusts the caller's movement for the running jump through the reference arguments, then counts
// the jump down. It has to run once per tick, as the counters are in ticks.
void UnitActor::actJump(Unit &unit, bool &moving, bool &turning, bool dir[4])
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    if (unit.getSpeed() == UNIT_SPEED_JUMP)
    {
        moving = true;
        // A type that cannot turn in a jump may do so only during the first turntimeatjumpstart /
        // 15 ticks.
        if (!v.jumpturnable && float(jumpRan(unit)) > float(v.turntimeatjumpstart) / 15.0f)
            turning = false;
        // The keys held now are replaced by those stored at the start. Only a unit lying sideways
        // whose type has sidewaysjumpmovable keeps its current ones.
        if (!unit.isSideways() || !v.sidewaysjumpmovable)
            for (int i = 0; i < 4; i++)
                dir[i] = unit.getJumpDirection(i);
        unit.setStopDelay(0);
    }
    // This wait runs on after the jump has ended, so it is counted before the return below.
    if (unit.getJumpNotAllowedTime() > 0)
        unit.setJumpNotAllowedTime(unit.getJumpNotAllowedTime() - 1);
    const int counter = unit.getJumpCounter();
    if (counter <= 0)
        return;
    Unit *target = unit.getTargeting().getTargetUnit();
    // The target may be moving, so the aim is renewed on every eighth count for as long as the
    // jump may still turn.
    if (counter % 8 == 0 && (v.jumpturnable || float(jumpRan(unit)) < float(v.turntimeatjumpstart) / 15.0f) &&
        target != nullptr)
    {
        unit.setWantedPosition(target->getPosition());
        unit.setDestination(target->getPosition());
    }
    // Tested for one exact tick, so the sound plays once, and jumps of 166 ticks or less end
    // without it. In a diagonal jump the forward or backward sound wins over the sideways one.
    if (jumpRan(unit) == 166)
    {
        const char *sound = nullptr;
        if (unit.getJumpAnimationFlag(0))
            sound = partTextOrNull(v.jumpsoundforward);
        else if (unit.getJumpAnimationFlag(1))
            sound = partTextOrNull(v.jumpsoundbackward);
        else if (unit.getJumpAnimationFlag(2) || unit.getJumpAnimationFlag(3))
            sound = partTextOrNull(v.jumpsoundsideways);
        if (sound != nullptr)
            world->playSound(sound, unit.getPosition(), 100, v.soundrange, 5);
    }
    unit.setJumpCounter(counter - 1);
    if (counter == 1)
    {
        unit.resetSpeed();
        unit.setStopDelay(v.jumplanddelay / 15);
    }
}

// [SECTION] Idling

void UnitActor::actIdleAnimation(Unit &unit, UnitActRecord &record)
{
    const bool forced = unit.getForcedIdleAnimation() != 0;
    // Animation 16 is the first idle slot, and without it nothing happens, not even when forced.
    // Unforced checks run every eighth tick, and not under direct control.
    if (!hasAnimation(unit, 16) || !((world->getTick() % 8 == 0 && !unit.isDirectControl()) || forced))
        return;
    const bool idle = forced || (!unit.getTargeting().hasTarget() && unit.getSeenEnemy() == nullptr &&
                                 isAtDestination(unit) && unit.getSpeed() != UNIT_SPEED_CRAWL);
    if (!idle)
    {
        unit.setIdleTime(0);
        return;
    }
    // 120 is the eight ticks between two checks at 15 each. After 41 checks the sum is 4920, and
    // the 42nd passes the limit with 5040.
    unit.setIdleTime(unit.getIdleTime() + 120);
    if (unit.getIdleTime() <= 5000 && !forced)
        return;
    unit.setIdleTime(0);
    int k;
    if (forced)
    {
        // A forced number counts from 1: 3 gives k = 2, slot 18 and 3 in the record. The request
        // is cleared even if that animation turns out to be missing.
        k = unit.getForcedIdleAnimation() - 1;
        unit.setForcedIdleAnimation(0);
    }
    else
        k = world->nextRandom() & 15;
    // The random draw runs from 0 to 15 but only 0 to 7 can play, so about half the draws start
    // nothing and the idle time begins anew.
    if (k >= 0 && k < 8 && hasAnimation(unit, 16 + k))
    {
        record.idleAnimation = k + 1;
        unit.setMoveState(6);
        unit.setMoveStateCounter(400);
    }
}

void UnitActor::actIdleState(Unit &unit)
{
    if (unit.getMoveState() != 6)
        return;
    // A target, a seen enemy or a new destination empties the counter, so the idle state ends
    // within this same call.
    if (unit.getTargeting().hasTarget() || unit.getSeenEnemy() != nullptr || !isAtDestination(unit))
        unit.setMoveStateCounter(0);
    else
        unit.setMoveStateCounter(unit.getMoveStateCounter() - 1);
    if (unit.getMoveStateCounter() <= 0)
        unit.setMoveState(UNIT_MOVE_STATE_NORMAL);
}

// [SECTION] Timed move states

void UnitActor::actProneTransition(Unit &unit, UnitActRecord &record)
{
    const int state = unit.getMoveState();
    if (state != UNIT_MOVE_STATE_GOING_PRONE && state != UNIT_MOVE_STATE_GETTING_UP)
        return;
    int counter = unit.getMoveStateCounter() - 1;
    // Without a prone animation there is nothing to wait for, and the transition ends at once.
    if (!hasAnimation(unit, "prone"))
        counter = 0;
    unit.setMoveStateCounter(counter);
    if (counter > 0)
        record.stateAnimation = state == UNIT_MOVE_STATE_GOING_PRONE ? 2 : 1;
    else
    {
        unit.setMoveState(UNIT_MOVE_STATE_NORMAL);
        record.standRequest = true;
    }
    // Aiming stays off for the whole transition, including the call that ends it.
    record.aimKind = 0;
    record.noAim = true;
}

void UnitActor::actElectrified(Unit &unit, UnitActRecord &record)
{
    if (unit.getMoveState() != 14)
        return;
    // Withdraws requests already placed in this record, so steps that make them must run before
    // this one to be overruled.
    record.standRequest = false;
    record.moveRequest = false;
    record.stateAnimation = 5;
    countDown(unit);
}

void UnitActor::actStunned(Unit &unit, UnitActRecord &record)
{
    if (unit.getMoveState() != 15)
        return;
    record.stateAnimation = 6;
    countDown(unit);
    // A stunned unit neither turns its aim bone nor points.
    if (unit.getTurningSoundHandle() != -1)
    {
        // The handle is set to -1 after stopping, so the sound is stopped just once although this
        // runs on every tick of the stun.
        world->stopSound(unit.getTurningSoundHandle());
        unit.setTurningSoundHandle(-1);
    }
    world->clearPointer(unit);
}

void UnitActor::actStagger(Unit &unit, UnitActRecord &record)
{
    const int state = unit.getMoveState();
    if (state != 2 && state != 3)
        return;
    if (countDown(unit))
        record.standRequest = true;
    // The unit stands still for the last 30 counts. Starting at 100, it moves while the counter
    // goes from 99 to 31, which is 69 steps or 0.69 units, forward in state 2 and backward in
    // state 3.
    if (unit.getMoveStateCounter() > 30)
        moveAlongHeading(unit, state == 2 ? 0.01f : -0.01f);
}

void UnitActor::actSlide(Unit &unit)
{
    const int state = unit.getMoveState();
    if (state != 4 && state != 5)
        return;
    countDown(unit);
    // Unlike the stagger, this moves on every count including the last: 50 counts shift the unit
    // by 0.5.
    moveAlongHeading(unit, state == 4 ? 0.01f : -0.01f);
}

void UnitActor::actUnconscious(Unit &unit, UnitActRecord &record)
{
    // Comes before the state test, so conscious units are slowed or stopped here too.
    stopOrSlide(*this, unit);
    if (unit.getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
        return;
    // A unit lying down frees its cells; they are taken again below when it gets up.
    if (unit.isFootprintPainted())
        removeUnitObstacle(unit);
    if (!isAtDestination(unit))
    {
        unit.resetBlockedTicks();
        stopUnit(unit);
        world->requestCombatWindowUpdate(unit.getOwner());
    }
    unit.getTargeting().clearTarget();
    // It wakes at 10 hit points, or at its maximum if that is lower, so a unit with a maximum of 5
    // can still get up.
    if (unit.getHP() < 10 && unit.getHP() < unit.getMaxHP())
        return;
    const GameMap *map = world->getMap();
    const int w = map->getObstacleSizeX(), h = map->getObstacleSizeY();
    // The outermost cells are left out. The inner max keeps the upper bound from dropping below 1
    // on tiny maps, since std::clamp needs ordered bounds.
    const int col = std::clamp(map->scaledToObstacleX(unit.getPosition().x), 1, std::max(1, w - 2));
    const int row = std::clamp(map->scaledToObstacleY(unit.getPosition().z), 1, std::max(1, h - 2));
    // Where the area bit is set and something stands above the body, the unit stays down and tries
    // again on the next call.
    if (unit.isCollisionCheck() && map->isAreaAnySet(col, row, AREA_UNIT_GET_UP_BLOCK) &&
        world->getObstacleAboveHeight(col, row, unit.getPosition().y + 0.01f) != 0)
        return;
    unit.setMoveState(8);
    addUnitObstacle(unit);
    const int getUp = getAnimNumberByName(unit.isFallenOnBack() ? "get_up_backdown" : "get_up_facedown");
    if (hasAnimation(unit, getUp))
    {
        unit.getAnimationSet()->animate(&unit, getUp);
        // actGettingUp counts these 300 down. Without a fitting animation state 8 is left at once
        // in the branch below.
        unit.setMoveStateCounter(300);
    }
    else
    {
        unit.setMoveState(UNIT_MOVE_STATE_NORMAL);
        record.standRequest = true;
    }
}

void UnitActor::actGettingUp(Unit &unit, UnitActRecord &record)
{
    if (unit.getMoveState() != 8)
        return;
    const int before = unit.getMoveStateCounter();
    if (countDown(unit))
    {
        record.standRequest = true;
        unit.setLockedToPhysicsObject(false);
    }
    // Read before the countdown. From 300 this stretch starts after 100 ticks and lasts 66, moving
    // a unit that fell on its back 0.66 units backward.
    if (before >= 135 && before <= 200)
    {
        if (unit.isFallenOnBack())
            moveAlongHeading(unit, -0.01f);
        stopUnit(unit);
    }
}

// [SECTION] Corpses

void UnitActor::actDestroyed(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    unit.setDestroyedTime(unit.getDestroyedTime() + 1);
    if (!v.blockifdestroyed)
        removeUnitObstacle(unit);
    stopOrSlide(*this, unit);
    // The countdown runs only while the corpse lies still on all axes; movement pauses it without
    // resetting it. The projectile is sent once, when it reaches 0.
    if (unit.getDeathBleedCountdown() > 0)
    {
        const Vector3 &vel = unit.getVelocity();
        if (std::fabs(vel.x) < 0.001f && std::fabs(vel.y) < 0.001f && std::fabs(vel.z) < 0.001f)
        {
            unit.setDeathBleedCountdown(unit.getDeathBleedCountdown() - 1);
            auto *bleed = dynamic_cast<Bullet *>(v.deathbleed);
            if (unit.getDeathBleedCountdown() == 0 && bleed != nullptr)
                if (IUnitCombatServices *services = getUnitCombatServices())
                    services->sendUnitProjectile(unit, bleed, v.deathbleedoffset);
        }
    }
    if (!v.removedestroyed)
        return;
    // Seconds become ticks of 15 milliseconds, so 30 gives 2000. With 0 corpses stay, unless the
    // type has removeimmediately.
    const int t = world->getIntOption(OPTION_CORPSE_DISAPPEAR_TIME) * 1000 / 15;
    if (t <= 0 && !v.removeimmediately)
        return;
    if (unit.getCorpseTime() >= t || v.removeimmediately)
    {
        unit.setVisibility(0.0f);
        if (unit.getVisualObject() != nullptr)
            unit.getVisualObject()->setVisible(false);
        // The unit is hidden and parked far outside the map, not deleted. Its corpse time is kept,
        // so later calls end up here again.
        unit.setPosition(Vector3(-99999.0f, -99999.0f, -99999.0f));
        unit.setVelocity(Vector3());
        stopUnit(unit);
        return;
    }
    // The disappearing takes the last 402 ticks: with t = 2000 it begins at 1598. Shorter times
    // start it right away.
    const int s = t <= 401 ? 0 : t - 402;
    const Vector3 &p = unit.getPosition();
    const Vector3 camera = world->getCameraPosition();
    const float dx = p.x - camera.x, dz = p.z - camera.z;
    const bool far = dx * dx + dz * dz > 25.0f * 25.0f;
    // Corpses more than 25 units from the camera age four times as fast, but only up to s; from
    // there each tick counts once.
    unit.setCorpseTime(unit.getCorpseTime() + (far && unit.getCorpseTime() < s ? 4 : 1));
    if (unit.getCorpseTime() < s)
        return;
    // Falls from 1 to 0 over the last stretch. With t = 2000 and a corpse time of 1799 it is 1 -
    // 201 / 402 = 0.5.
    const float w = 1.0f - float(unit.getCorpseTime() - s) / float(std::max(t - s, 1));
    const GameMap *map = world->getMap();
    const float ground = map->getScaledHeightAt(p.x, p.z);
    if (map->isInsideInnerBounds(p.x, p.z) && std::fabs(p.y - ground) <= 0.2f && !unit.isSideways())
        unit.setPosition(Vector3(p.x, ground - (1.0f - w) * 1.5f, p.z));
    else
        unit.setVisibility(w);
}

// [SECTION] Periodic upkeep

void UnitActor::actLightAmount(Unit &unit)
{
    const UnitType *type = unit.getUnitType();
    if (type == nullptr || !type->isPointedWith(1))
        return;
    LightAmountModel *model = LightAmountModel::getInstance();
    const float height = type->getValues().aimheightstanding < 0.5f ? 0.5f : 1.5f;
    Unit *owner = nullptr;
    const float lit = model->getDynamicLightAmount(unit.getPosition(), owner, height);
    const float amount = std::max(model->getStaticLightAmount(unit.getPosition(), height), lit);
    // The owner comes from the dynamic light, so static light alone never marks the unit as
    // pointed at. With an owner present, though, it can lift the amount over the limit.
    if (amount > 0.25f && owner != nullptr)
        unit.setPointedBy(owner);
}

void UnitActor::actRegeneration(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const int tick = world->getTick();
    if (tick % 8 == 0 && unit.getSlowdown() != 0.0f)
        unit.wearOffSlowdown();
    // The mask stands for "every rate ticks" only if the rate is a power of two: 8 gives mask 7
    // and ticks 0, 8, 16. The cooling below works the same way.
    if ((tick & (v.rechargerate - 1)) == 0 && unit.getEnergy() < unit.getMaxEnergy())
        unit.setEnergy(std::min(unit.getEnergy() + unit.getRechargeAmount(), unit.getMaxEnergy()));
    if ((tick & (v.coolrate - 1)) == 0 && unit.getHeat() > 0)
        unit.setHeat(std::max(unit.getHeat() - unit.getCoolAmount(), 0));
    if ((tick & 0xFF) == 0 && unit.getHP() < unit.getMaxHP() && unit.getHP() < -30)
    {
        const int before = unit.getHP();
        // Values under -100 are raised straight to -100. A unit at -45 goes to -35 and then to
        // -25, where the limit of -30 stops the recovery.
        unit.setHP(before < -100 ? -100 : std::min(before + 10, unit.getMaxHP()));
        if (unit.getHP() / 10 != before / 10)
            world->requestUnitHealthUpdate(unit.getOwner());
    }
    unit.updateTargetLock(tick, false);
}

void UnitActor::actPeriodicDamage(Unit &unit)
{
    if (unit.getPeriodicDamageBullet() == nullptr || unit.getPeriodicDamageHits() <= 0 || unit.isDestroyed())
        return;
    // An interval of 500 gives 33 ticks. One below 15 gives 0, which means a hit on every call and
    // also avoids a modulo by zero. Hits follow the world's tick, so the first may come sooner
    // than a full interval.
    const int every = unit.getPeriodicDamageInterval() / 15;
    if (every > 0 && world->getTick() % every != 0)
        return;
    // Owners 2 and 3 are spared unless their type is "type2" or "metallic".
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const bool spared = (unit.getOwner() == 2 || unit.getOwner() == 3) && !v.type2 && !v.metallic;
    auto *bullet = dynamic_cast<Bullet *>(unit.getPeriodicDamageBullet());
    if (!spared && bullet != nullptr)
        if (IUnitCombatServices *services = getUnitCombatServices())
            services->sendUnitProjectile(unit, bullet, 1.0f);
    // The hit is used up even when the unit was spared, so the effect runs out for those units as
    // well.
    unit.setPeriodicDamage(unit.getPeriodicDamageBullet(), unit.getPeriodicDamageInterval(),
                           unit.getPeriodicDamageHits() - 1);
}

void UnitActor::actEffectLayer(Unit &unit)
{
    if (unit.getUnitType()->getValues().disableeffectlayer || unit.getEffectLayerDuration() <= 0)
        return;
    const int duration = unit.getEffectLayerDuration();
    unit.setEffectLayerDuration(duration - 1);
    if (duration != 1)
        return;
    // Layer 6 does not simply end but turns into layer 5, which then runs its own duration. The
    // visual is rebuilt after either change.
    if (unit.getEffectLayerType() == 6)
        unit.setEffectLayer(5, 1333);
    world->recreateVisualForParts(unit);
}

} // namespace game
