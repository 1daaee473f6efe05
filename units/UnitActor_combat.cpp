// Shooting: the line of fire, the fire decision and the fire and reload
// timers a shot starts.
#include "core/GameOptionIds.h"
#include "core/LinkedList.h"
#include "terrain/ColorMap.h"
#include "terrain/GameMap.h"
#include "units/UnitList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "items/Bullet.h"
#include "items/Flashlight.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitControls.h"
#include "units/UnitLevelAI.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace game
{

// [SECTION] Services

namespace
{
// Shared by all units and merely stored here, so whoever sets it keeps ownership. While it is
// null, no line is traced and remote triggers are passed over.
IUnitCombatServices *combatServices = nullptr;

// Multiply by it to get radians, divide by it to get degrees.
constexpr float DEG = 3.14159265f / 180.0f;

bool isParabolic(const Bullet *bullet)
{
    return bullet != nullptr && bullet->getPathType() == Bullet::PATH_PARABOLIC;
}

bool isJumping(const Unit &unit) { return unit.getJumpCounter() > 0; }
} // namespace

// False just for a jumping unit whose type has neither firestopjump nor firewhilejumping.
bool countsAsFired(const Unit &unit, const UnitTypeValues &v)
{
    return !(isJumping(unit) && !v.firestopjump && !v.firewhilejumping);
}

void setUnitCombatServices(IUnitCombatServices *services) { combatServices = services; }
IUnitCombatServices *getUnitCombatServices() { return combatServices; }

// [SECTION] Timer arithmetic

int computeFireWait(int fireWaitTime, int fireWaitVary, int r)
{
    // In 64 bits: long waits and wide variations would wrap in int and let the
    // weapon fire every tick.
    const long long vary = std::max(fireWaitVary, 0);
    // Clearing the sign bit keeps a negative random number from giving a negative pick.
    const long long pick = static_cast<long long>(r & 0x7fffffff) % (vary + 1);
    // The variation is a percentage that only shortens: time 200 with vary 30 gives 70 to 100
    // percent, so 140 to 200. A vary above 100 can go below zero, which startShot raises to 1.
    const long long wait = (pick - vary + 100) * static_cast<long long>(fireWaitTime) / 100;
    return static_cast<int>(std::clamp<long long>(wait, INT_MIN, INT_MAX));
}

// Same arithmetic as the wait; startShot passes a fresh random number, so the two vary
// independently.
int computeFireReload(int fireReloadTime, int fireReloadVary, int r)
{
    return computeFireWait(fireReloadTime, fireReloadVary, r);
}

int adjustReloadForCloseTarget(int reload, float squaredDistance)
{
    if (squaredDistance < 0.0f || squaredDistance >= 150.0f)
        return reload;
    return std::max(static_cast<int>(squaredDistance * static_cast<float>(reload) / 150.0f), 100);
}

// Maps a value between minimum and peak to a number from 1 to steps. With 0, 100 and 4 steps, 50
// gives 3, and 100 gives 5, which is clamped to 4. The 0 for bad settings lies outside that range,
// so callers can tell it apart.
int rechargeBulletNumber(int value, int minimum, int peak, int steps)
{
    // Also keeps the division below from having a zero or negative divisor.
    if (steps < 1 || minimum >= peak)
    {
        Logger::getInstance()->error(
            "UnitActor::actWeaponry - Erronous recharge min/peak/step values given for recharging weapon.");
        return 0;
    }
    const long long n = static_cast<long long>(value - minimum) * steps / (peak - minimum) + 1;
    return static_cast<int>(std::clamp<long long>(n, 1, steps));
}

// [SECTION] Line of fire

void UnitActor::updateLineOfFire(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    UnitTargeting &targeting = unit.getTargeting();
    const bool proning = unit.getVariable("proning") >= 1;
    // The time is turned into ticks of 15 units each, so 300 becomes 20 ticks. A proning unit gets
    // no grace time.
    const int loseTime = proning ? 0 : static_cast<int>(v.lineoffirelosetime / 15.0f);
    const int tick = world->getTick();
    Vector3 eye = unit.getPosition();
    // The eye height must match the stance; decideFire places its own fire point at the same 1.7.
    eye.y += proning ? 0.6f : 1.7f;
    // Starts by reporting no sight. If hasLineOfFire() still holds after this, the function
    // returns further down without a new trace; otherwise a trace has to win the sight back.
    targeting.updateLineOfFire(false, loseTime, tick);

    Unit *target = targeting.getTargetUnit();
    Vector3 point = targeting.getTargetPosition();
    if (target != nullptr)
    {
        point = target->getPosition();
        const UnitTypeValues &tv = target->getUnitType()->getValues();
        // A crawling target is aimed at lower, by its own type's height.
        point.y += target->getSpeed() == UNIT_SPEED_CRAWL ? tv.aimheightcrawling : tv.aimheightstanding;
        // Player 0's own unit is aimed at where its model shows it.
        Vector3 helper;
        if (getFirstPersonAimPoint(*target, helper))
            point = helper;
    }
    const Vector3 d = point - eye;
    const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
    // Within 2 units the line counts as clear without a trace, and within 5 if the target is also
    // the enemy this unit has seen.
    if (lengthSq < 4.0f || (lengthSq < 25.0f && target != nullptr && unit.getSeenEnemy() == target))
    {
        targeting.updateLineOfFire(true, loseTime, tick);
        return;
    }
    const float range = unit.getMaxWeaponRange();
    // The trace is skipped if sight still holds, the point is out of range or there is no service
    // to ask.
    if (targeting.hasLineOfFire() || lengthSq >= range * range || combatServices == nullptr)
        return;
    // The check for near points has returned for anything under 2 units, so this length is never
    // zero.
    const float length = std::sqrt(lengthSq);
    const Vector3 dir(d.x / length, d.y / length, d.z / length);
    Unit *hitUnit = nullptr;
    Vector3 hitPoint;
    bool clear = !combatServices->traceLineOfFire(unit, target, eye, dir, length, hitUnit, hitPoint);
    // Another unit in the way does not spoil the shot if its owner is hostile; any other unit
    // except the target does.
    if (!clear && hitUnit != nullptr)
        clear = hitUnit == target || combatServices->isHostile(unit.getOwner(), hitUnit->getOwner());
    // When a bare position is aimed at, hitting terrain within 5 units of it is good enough. With
    // a target unit this leniency does not apply.
    if (!clear && hitUnit == nullptr && target == nullptr)
    {
        const Vector3 off = hitPoint - point;
        clear = off.x * off.x + off.y * off.y + off.z * off.z < 25.0f;
    }
    if (clear)
        targeting.updateLineOfFire(true, loseTime, tick);
}

// [SECTION] Aiming and the fire decision

Vector3 UnitActor::getAimPoint(const Unit &unit)
{
    const UnitTargeting &targeting = unit.getTargeting();
    // Direct control comes first, so its aim position is used even if a target is set.
    if (unit.isDirectControl())
        return targeting.getAimPosition();
    if (targeting.hasTarget())
        return targeting.getTargetPosition();
    return targeting.getLastTargetPosition();
}

// Decides whether the unit is in a firing stance, refreshes the line of fire, lets decideFire
// shoot, then turns body and aim bone towards the target or relaxes them. The launch release comes
// last, so it sees the charge fireAtTarget may have added in the same call.
void UnitActor::actAiming(Unit &unit, UnitActRecord &record, bool fireRequest, bool turning, bool moving,
                          const bool *dir)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    UnitTargeting &targeting = unit.getTargeting();
    const Vector3 &vel = unit.getVelocity();
    // A target is enough for a unit acting on its own, while a directly controlled one needs a
    // fire request. Sprinting rules the stance out unless the unit has no horizontal speed or its
    // type has allowfireonsprint.
    const bool stance = ((targeting.hasTarget() && !unit.isDirectControl()) || fireRequest) &&
                        (unit.getSpeed() != UNIT_SPEED_SPRINT || (vel.x == 0.0f && vel.z == 0.0f) ||
                         v.allowfireonsprint);
    const int counter = combatServices != nullptr ? combatServices->getUnitActCounter() : 1;
    if (stance)
    {
        // True when the low five bits of tick and counter match, so once in 32 ticks: counter 5
        // gives ticks 5, 37 and 69. Differing counters spread the costly traces over the ticks.
        if (((world->getTick() ^ counter) & 31) == 0)
            updateLineOfFire(unit);
        bool parabolic = false;
        for (int i = 0; i < UNIT_MAX_WEAPONS && !parabolic; i++)
        {
            const Weapon *w = unit.getWeaponType(i);
            parabolic = w != nullptr && unit.isWeaponActive(i) && isParabolic(w->getBulletType());
        }
        // Parabolic weapons, types with alwayslof and direct fire requests may shoot without a
        // clear line.
        if (targeting.hasLineOfFire() || v.alwayslof || parabolic || fireRequest)
            decideFire(unit, record, fireRequest, turning, moving);
    }
    else if (targeting.hasTarget() && ((world->getTick() ^ counter) & 31) == 0)
        updateLineOfFire(unit);
    if (targeting.hasTarget() || unit.isDirectControl())
    {
        // Under direct control the arms are raised only while firing or recharging.
        if (!unit.isDirectControl() || fireRequest || unit.getRechargeWeaponState().active)
            chooseAimKinds(unit, record);
        aimBody(unit, record, dir);
    }
    else
    {
        // With no target the burst ends, so the next shot draws a full wait in startShot again.
        unit.setBurstFlag(false);
        targeting.clearFirePosition();
        unit.restoreSpeed();
        record.noAim = true;
        const AnimationSet *set = unit.getAnimationSet();
        // The twist is offered only if the set has both directions.
        record.torsoTwistAvailable =
            set != nullptr && set->isAnimationInSet(ANIM_TORSOTWIST_LEFT) && set->isAnimationInSet(ANIM_TORSOTWIST_RIGHT);
        const char *bone = partTextOrNull(v.aimbone);
        // During a hit reaction the bone stays driven, with the unit's own heading as the wanted
        // yaw, so the hit twist can show. Otherwise it is given back to the animation.
        if (unit.getHitReactionTime() > 0)
            actAimBone(unit, unit.getRotation().y);
        else if (bone != nullptr && unit.getVisualObject() != nullptr)
            unit.getVisualObject()->releaseRotatedBone(bone);
    }
    if (unit.getHitReactionTime() > 0)
    {
        // Clears the twist on the last tick, after actAimBone has stored its value, so the next
        // hit eases in from zero.
        if (unit.getHitReactionTime() == 1)
            unit.setHitReactionTwist(0.0f);
        unit.setHitReactionTime(unit.getHitReactionTime() - 1);
    }
    releaseLaunchWeapon(unit);
}

// Finds the launch weapon and the control that charges it: the selected slot, then that weapon's
// attachment, then the second weapon. It fires once the control is no longer held and some charge
// has built up.
void UnitActor::releaseLaunchWeapon(Unit &unit)
{
    const int selected = unit.getSelectedWeapon(), second = unit.getSelectedSecondaryWeapon();
    auto launching = [&unit](int slot)
    {
        return slot >= 0 && slot < UNIT_MAX_WEAPONS && unit.getWeaponType(slot) != nullptr &&
               unit.getWeaponType(slot)->isLaunchSpeedSet();
    };
    int slot = -1, code = 0;
    if (launching(selected))
    {
        slot = selected;
        code = CONTROL_FIRE;
    }
    else if (selected >= 0 && selected < UNIT_MAX_WEAPONS && unit.getWeaponType(selected) != nullptr &&
             unit.getWeaponType(selected)->getAttachedWeaponType() != nullptr &&
             unit.getWeaponType(selected)->getAttachedWeaponType()->isLaunchSpeedSet())
    {
        const Weapon *attached = unit.getWeaponType(selected)->getAttachedWeaponType();
        // The attachment is a weapon type, so the slot carrying it is searched for by pointer or
        // part type id. If none has it, slot stays -1 and nothing happens.
        for (int i = 0; i < UNIT_MAX_WEAPONS && slot < 0; i++)
            if (unit.getWeaponType(i) != nullptr &&
                (unit.getWeaponType(i) == attached || unit.getWeaponType(i)->getPartTypeId() == attached->getPartTypeId()))
                slot = i;
        code = CONTROL_FIRE_SECONDARY;
    }
    else if (launching(second))
    {
        slot = second;
        code = CONTROL_FIRE_SECOND_WEAPON;
    }
    if (slot < 0)
        return;
    IUnitControlInput *input = getUnitControlInput();
    auto held = [&](int c) { return input != nullptr && input->isControlHeld(c, unit); };
    // When both selections are the same slot, either fire control keeps the charge held.
    const bool holding = second == selected && code != CONTROL_FIRE_SECOND_WEAPON
                             ? held(CONTROL_FIRE) || held(CONTROL_FIRE_SECOND_WEAPON)
                             : held(code);
    if (holding || unit.getWeaponWaitDelay(slot) >= 1)
        return;
    // A weapon that ran dry or began reloading loses its charge instead of firing.
    if (unit.isWeaponOutOfAmmo(slot) || unit.getWeaponReloadDelay(slot) > 0)
    {
        unit.setLaunchCharge(0.0f);
        return;
    }
    // Without charge the control was not held before, so there is nothing to let go.
    if (!(unit.getLaunchCharge() > 0.0f))
        return;
    // Let go: the charged weapon alone fires at the target position.
    unit.setLaunchFire(true);
    // fireAtTarget walks all active slots, so the others are switched off for this one call. The
    // saved flags must be restored whether or not the shot succeeds.
    bool active[UNIT_MAX_WEAPONS];
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        active[i] = unit.isWeaponActive(i);
        unit.setWeaponActive(i, i == slot);
    }
    fireAtTarget(unit, unit.getTargeting().getTargetPosition());
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
        unit.setWeaponActive(i, active[i]);
}

// Combines the active weapons into one aim pose for the record, slot by slot, so the result can
// depend on slot order.
void UnitActor::chooseAimKinds(Unit &unit, UnitActRecord &record)
{
    const Vector3 &vel = unit.getVelocity();
    const bool moving = vel.x * vel.x + vel.y * vel.y + vel.z * vel.z > 0.0001f || unit.isLockedToPhysicsObject();
    const bool lof = unit.getTargeting().hasLineOfFire();
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        const Weapon *w = unit.getWeaponType(i);
        if (w == nullptr || !unit.isWeaponActive(i))
            continue;
        const bool idle = unit.getWeaponReloadDelay(i) <= 1400 && unit.getWeaponWaitDelay(i) == 0;
        // Without a clear line or while moving no aim kind is set; an idle weapon asks for the aim
        // to be dropped instead.
        if (!lof || moving)
        {
            if (idle)
                record.noAim = true;
            continue;
        }
        // Such a weapon gets its pose from the charge and release animations in fireAtTarget.
        if (w->isLaunchSpeedSet() && w->getValues().launchSpeedAnimation)
            continue;
        switch (unit.getWeaponSlotPosition(i))
        {
        case 3:
            // Slot position 3 alone gives 2 and position 2 alone gives 1; the two together give 3
            // in either order.
            record.aimKind = record.aimKind == 1 ? 3 : 2;
            break;
        case 2:
            record.aimKind = record.aimKind == 2 ? 3 : 1;
            break;
        default:
            record.aimKind = 4;
            break;
        }
    }
}

// Turns the aim bone towards wantedYaw by at most one speed step per call, adds the hit twist and
// applies the result to the model. The direction reached is kept on the unit, so the turn goes on
// from there in the next call.
void UnitActor::actAimBone(Unit &unit, float wantedYaw)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const char *bone = partTextOrNull(v.aimbone);
    if (bone == nullptr)
        return;
    const float heading = unit.getRotation().y;
    float relative;
    const float half = float(v.aimbonefof) / 2.0f;
    // Yaws outside the bone's field stop at its edge: a field of 90 allows 45 to either side. A
    // field of 360 or more has no edge. In between, heading 350 and wanted yaw 10 give 20, less
    // the bone's own direction.
    const int side = v.aimbonefof <= 359 ? getRotationDirection(heading, wantedYaw, half) : 0;
    if (side < 0)
        relative = -half;
    else if (side > 0)
        relative = half;
    else
        relative = std::fmod(wantedYaw - heading + 720.0f, 360.0f) - float(v.aimbonedirection);
    // Nothing to aim at: straight ahead.
    if (!unit.getTargeting().hasTarget() && !unit.isDirectControl())
        relative = 0.0f;
    const float s = std::max(float(v.aimrotspeed), 0.0f);
    // The tolerance grows with the step size, as a fast bone could otherwise step back and forth
    // across its target.
    const float accuracy = std::max(float(v.aimrotaccuracy) * s, 0.0f);
    // Brings negative angles into 0 to 360: -45 becomes 315.
    const float target = std::fmod(relative + 720.0f, 360.0f);
    float b = unit.getLastBoneAimDirection();
    const float before = b;
    b = std::fmod(b + float(getRotationDirection(b, target, accuracy)) * s + 360.0f, 360.0f);
    // The sound follows real movement of the bone: an unchanged angle counts as not turning.
    actTurningSound(unit, b != before);
    unit.setLastBoneAimDirection(v.vehicle ? 180.0f : b);
    float yaw = b + unit.getTwistLimit(), pitch = unit.getBoneAimValue();
    if (unit.getHitReactionTime() > 0)
    {
        const float twist = computeHitTwist(unit.getHitReactionTime(), float(v.hitanimationtime) / 15.0f,
                                            float(v.hitanimationangle));
        // The shown twist eases towards the curve.
        const float previous = unit.getHitReactionTwist();
        // Closes a quarter of the gap plus at most 1 degree, without overshooting: from 0 towards
        // 8 it goes to 2, then 3.
        float shown = previous + (twist - previous) * 0.25f;
        shown = shown < twist ? std::min(shown + 1.0f, twist) : std::max(shown - 1.0f, twist);
        Vector3 from = unit.getHitReactionDirection();
        from.y = 0.0f;
        const float length = std::sqrt(from.x * from.x + from.z * from.z);
        float forward = 0.0f, side = 0.0f;
        if (length > 0.0f)
        {
            const float h = heading * DEG;
            // Splits the hit direction into parts along and across the facing, which is (-sin,
            // -cos) of the heading. At heading 0, a direction of (0, -1) is all forward and (1, 0)
            // all side. A zero direction leaves both at 0, so nothing twists.
            forward = (from.x * -std::sin(h) + from.z * -std::cos(h)) / length;
            side = (from.x * std::cos(h) - from.z * std::sin(h)) / length;
        }
        // A reaction value of 0 still shows half the twist, and 1 shows it in full.
        const float value = shown * (unit.getHitReactionValue() * 0.5f + 0.5f);
        yaw += v.hitanimationtwistfactor * value * side;
        pitch += value * forward;
        unit.setHitReactionTwist(value);
    }
    if (unit.getVisualObject() != nullptr)
        unit.getVisualObject()->rotateBone(bone, yaw, pitch);
}

// Rises to the full angle in the first quarter of the reaction and falls back to 0 over the rest.
// With 20 reaction ticks and angle 30, 20 ticks left give 0, 15 left give 30 and none left gives
// about 0. Both curves meet at a quarter, so the twist does not jump.
float computeHitTwist(int ticksLeft, float reactionTicks, float angle)
{
    // The floor of 1 keeps a reaction time of zero from dividing by zero.
    const float p = 1.0f - float(ticksLeft) / std::max(reactionTicks, 1.0f);
    const float shape = p < 0.25f ? std::sin(2.0f * p * 3.1415f)
                                  : std::sin(((p - 0.25f) * 1.333f + 0.5f) * 3.1415f) * 0.5f + 0.5f;
    return shape * angle;
}

// Starts, steers and fades one turning sound per unit. Handle, volume, base frequency and last
// turning tick live on the unit, and a handle of -1 means no sound.
void UnitActor::actTurningSound(Unit &unit, bool turning)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    int handle = unit.getTurningSoundHandle();
    // A sound that has ended is forgotten first, so the same call can start a new one.
    if (handle != -1 && !world->isSoundPlaying(handle))
    {
        handle = -1;
        unit.setTurningSoundHandle(-1);
    }
    if (handle == -1)
    {
        const char *sound = partTextOrNull(v.turningsound);
        if (!turning || sound == nullptr)
            return;
        handle = world->startSound(sound, unit.getPosition(), 100, v.soundrange, 5);
        // The handle stays -1 on failure, and the next turning call tries again.
        if (handle == -1)
            return;
        unit.setTurningSoundHandle(handle);
        unit.setTurningSoundVolume(100);
        // The starting frequency is kept as the base that later changes are measured from.
        unit.setTurningSoundFrequency(world->getSoundFrequency(handle));
        unit.setTurningSoundStartTime(world->getTick());
        return;
    }
    const int base = unit.getTurningSoundFrequency();
    int volume = unit.getTurningSoundVolume();
    int frequency = world->getSoundFrequency(handle);
    if (turning)
    {
        volume = std::min(volume + 10, 100);
        frequency = std::min(frequency + 1600, base);
        // Refreshed during the turn, so the minimum play time counts from the last turning tick.
        unit.setTurningSoundStartTime(world->getTick());
    }
    else if ((world->getTick() - unit.getTurningSoundStartTime()) * 15 >
             static_cast<int>(v.turningsoundminplaytime * 1000.0f))
    {
        // The pitch sinks with the volume as the turn winds down.
        volume = std::max(volume - 2, 0);
        // Taken from the base, not the present frequency: at volume 50 it is half the base.
        frequency = base * volume / 100;
    }
    unit.setTurningSoundVolume(volume);
    world->steerSound(handle, unit.getPosition(), volume, frequency);
}

// Plays a weapon's sound definition while keeping track of one sound per slot, either looping or
// plain. A running loop is continued if possible; a plain sound is cut off before the new one
// starts.
void UnitActor::playWeaponSound(Unit &unit, int slot, const char *definition)
{
    if (definition == nullptr || slot < 0 || slot >= UNIT_MAX_WEAPONS)
        return;
    const float range = unit.getUnitType()->getValues().soundrange;
    bool looping = false;
    int loopSlot = unit.getWeaponLoopSoundHandle(slot), loopKey = unit.getWeaponLoopSoundValue(slot);
    if (loopSlot != -1)
    {
        // Offers the running loop to be carried on; a result of -1 means that failed, and a new
        // sound is started below.
        if (world->playSoundDefinition(definition, unit.getPosition(), range, 10, true, looping, loopSlot, loopKey) !=
            -1)
            return;
    }
    else if (unit.getWeaponSoundHandle(slot) != -1)
    {
        world->stopSound(unit.getWeaponSoundHandle(slot));
        unit.setWeaponSoundHandle(slot, -1);
    }
    // The old loop's values must not reach the fresh start.
    loopSlot = -1;
    loopKey = -1;
    const int handle =
        world->playSoundDefinition(definition, unit.getPosition(), range, 10, false, looping, loopSlot, loopKey);
    // The loop's key is stored with its handle, as both are needed to continue it in a later call.
    if (looping)
    {
        unit.setWeaponLoopSound(slot, handle, loopKey);
        unit.setWeaponSoundHandle(slot, -1);
    }
    else
        unit.setWeaponSoundHandle(slot, handle);
}

// Turns the body if its controls call for it, then the aim bone, and afterwards settles how long
// the weapon stays raised. It relies on a target or direct control, which actAiming checks first.
void UnitActor::aimBody(Unit &unit, UnitActRecord &record, const bool *dir)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    Vector3 rotation = unit.getRotation();
    const Vector3 &pos = unit.getPosition();
    const Vector3 point = getAimPoint(unit);
    // Yaw counts from -z towards -x: a point straight along -z gives 0, one along -x gives 90.
    float aimYaw = std::fmod(std::atan2(-(point.x - pos.x), -(point.z - pos.z)) / DEG + 360.0f, 360.0f);
    if (unit.isDirectControl() && unit.getDirectControlType() == DIRECT_CONTROL_PLAYER &&
        world->getIntOption(OPTION_GAME_MODE_AIM_UPWARD) != 0)
        aimYaw = getDirectControlBase();
    if (unit.isDirectControl() && isDirectControlViewAim(unit))
    {
        // A missing dir counts as no direction held.
        const bool none[4] = {};
        const bool *d = dir != nullptr ? dir : none;
        actDirectControlTurning(unit, rotation, aimYaw, d[2], d[3], d[0], d[1]);
    }
    // These types snap to the target yaw at once, overriding whatever turn was worked out above.
    if (v.sentryguncontrols)
        rotation.y = aimYaw;
    // Must be written before actAimBone, which reads the heading from the unit.
    unit.setRotation(rotation.x, rotation.y, rotation.z);
    actAimBone(unit, aimYaw);

    if (!unit.hasWeaponReadyToFire() && !unit.isReloading())
        return;
    if (!unit.isDirectControl())
    {
        record.aimBlendRequest = true;
        return;
    }
    const int since = unit.getTicksSinceMuzzleflash();
    // The weapon is lowered after 268 of these calls, or at once on a reload, and the count starts
    // over.
    if (since >= 268 || unit.isReloading())
    {
        unit.setTicksSinceMuzzleflash(0);
        record.noAim = true;
    }
    else
        unit.setTicksSinceMuzzleflash(since + 1);
    record.aimBlendRequest = true;
    const int selected = unit.getSelectedWeapon();
    const Weapon *w = selected >= 0 && selected < UNIT_MAX_WEAPONS ? unit.getWeaponType(selected) : nullptr;
    // With the burst flag cleared, startShot treats the next shot as a first one, with its full
    // wait.
    if (unit.hasWeaponReadyToFire() || w == nullptr || w->getClipSize() > 0)
    {
        unit.setBurstFlag(false);
        unit.getTargeting().clearFirePosition();
    }
    unit.restoreSpeed();
}

// To be called only after fireAtTarget reported a shot. It also ends a running single reload.
void UnitActor::afterShot(Unit &unit, UnitActRecord &record)
{
    if (countsAsFired(unit, unit.getUnitType()->getValues()))
        record.fired = true;
    unit.setSingleReloadActive(false);
}

// Two ways to fire: a direct request shoots straight ahead, while a unit with a target turns
// towards it and shoots once it lies within the firing cone. Both go through fireAtTarget, which
// applies the per-weapon conditions.
void UnitActor::decideFire(Unit &unit, UnitActRecord &record, bool fireRequest, bool turning, bool moving)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    UnitTargeting &targeting = unit.getTargeting();
    const Vector3 rot = unit.getRotation();
    const Vector3 &pos = unit.getPosition();
    if (fireRequest)
    {
        if (!v.firewhilejumping && isJumping(unit))
            return;
        float pitch = rot.x + unit.getInterfaceAimValue();
        if (pitch >= 360.0f)
            pitch -= 360.0f;
        // One unit ahead of the eye along the facing. A positive pitch lowers the point, so it
        // aims down.
        const Vector3 point(pos.x - std::sin(rot.y * DEG), pos.y + 1.7f - std::sin(pitch * DEG),
                            pos.z - std::cos(rot.y * DEG));
        // The target position is set just for this shot and cleared after it, so it must be in
        // place before fireAtTarget runs.
        targeting.setTargetPosition(point);
        if (fireAtTarget(unit, point))
            afterShot(unit, record);
        targeting.clearTarget();
        return;
    }
    Unit *target = targeting.getTargetUnit();
    Vector3 point = targeting.getTargetPosition();
    Vector3 helper;
    if (target != nullptr && getFirstPersonAimPoint(*target, helper))
        point = helper;
    else if (target != nullptr)
        point.y = target->getPosition().y + 1.0f;
    const float dx = point.x - pos.x, dz = point.z - pos.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    // Headings count from -z towards -x, as the fire point above.
    const float wanted = std::fmod(std::atan2(-dx, -dz) / DEG + 360.0f, 360.0f);
    float heading = rot.y;
    // A unit already turning or moving keeps its rotation; one standing still turns on the spot
    // towards the target.
    if (!turning && !moving)
    {
        float step = v.turning / TICKS_PER_SECOND;
        // While a weapon is busy on a fire position, the body turns at a tenth of its speed.
        if (unit.isWeaponBusy() && targeting.hasFirePosition())
            step *= 0.1f;
        heading += static_cast<float>(getRotationDirection(heading, wanted, v.turningaccuracy * step)) * step;
        heading = std::fmod(heading + 360.0f, 360.0f);
        unit.setRotation(rot.x, heading, rot.z);
    }
    bool inCone = true;
    // A target straight above or below has no flat direction; it counts as inside the cone, and
    // the division is skipped.
    if (flat > 0.0f)
    {
        // Cosine of the angle between facing and target. A field of 60 allows 30 degrees to each
        // side, so c must reach about 0.866.
        const float c = (-std::sin(heading * DEG) * dx - std::cos(heading * DEG) * dz) / flat;
        const float fof = moving ? v.aimingfof : v.preferfof;
        inCone = c >= std::cos(fof * 0.5f * DEG);
    }
    if (isJumping(unit) && !v.firewhilejumping)
        inCone = false;
    // Only owners for whom UnitLevelAI is enabled get automatic fire.
    if (UnitLevelAI::isEnabledForPlayer(unit.getOwner()) && inCone)
    {
        // Returns with the burst flag untouched, so a burst survives the ticks in which its weapon
        // is still waiting.
        if (!fireAtTarget(unit, point))
            return;
        afterShot(unit, record);
        if (unit.getSpeed() == UNIT_SPEED_SPRINT && v.firestopsprint)
            unit.setSpeed(UNIT_SPEED_FAST);
        if (isJumping(unit) && v.firestopjump)
        {
            // The shot ends the jump, and the stop delay takes the place of the landing.
            unit.setJumpCounter(0);
            unit.setJumpLength(0);
            unit.setSpeed(UNIT_SPEED_FAST);
            unit.setStopDelay(static_cast<int>(v.jumplanddelay / 15.0f));
        }
    }
    else if (unit.isBurstFlag())
    {
        // The burst is broken off, for example because the target left the cone. Weapons with
        // fireWaitReset drop the rest of their wait.
        for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
        {
            const Weapon *w = unit.getWeaponType(i);
            if (w != nullptr && w->getValues().fireWaitReset)
                unit.setWeaponWaitDelay(i, 0);
        }
        unit.setBurstFlag(false);
    }
}

// [SECTION] Starting a shot

void UnitActor::shareFireDelays(Unit &unit, int slot, int total)
{
    const Weapon *w = unit.getWeaponType(slot);
    // Raising only lengthens a delay, so a slot already blocked for longer keeps its own time.
    auto raise = [&](int i) {
        if (unit.getWeaponReloadDelay(i) < total)
            unit.setWeaponReloadDelay(i, total);
    };
    // A weapon with the value 1 holds nobody up. Otherwise the slots whose attachment is this
    // weapon have to wait as well.
    if (w->getIndependentFireDelay() != 1)
        for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
        {
            const Weapon *o = unit.getWeaponType(i);
            if (o != nullptr && o->getAttachedWeaponType() != nullptr &&
                o->getAttachedWeaponType()->getPartTypeId() == w->getPartTypeId())
                raise(i);
        }
    const Weapon *attached = w->getAttachedWeaponType();
    const int secondary = unit.getSelectedSecondaryWeapon();
    const int selected = unit.getSelectedWeapon();
    if (attached != nullptr)
    {
        // With the value 2 the second weapon's delay is set outright, even if it was longer.
        if (w->getIndependentFireDelay() == 2)
        {
            if (secondary >= 0 && secondary < UNIT_MAX_WEAPONS)
                unit.setWeaponReloadDelay(secondary, total);
        }
        else if (attached->getIndependentFireDelay() != 1)
            for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
            {
                const Weapon *o = unit.getWeaponType(i);
                if (o != nullptr && o->getPartTypeId() == attached->getPartTypeId())
                    raise(i);
            }
    }
    // The same link the other way round: a shot from the second slot sets the selected weapon's
    // delay.
    if (slot == secondary && selected >= 0 && selected < UNIT_MAX_WEAPONS && unit.getWeaponType(selected) != nullptr &&
        unit.getWeaponType(selected)->getIndependentFireDelay() == 2)
        unit.setWeaponReloadDelay(selected, total);
    if (w->getValues().delayAllWeapons)
        for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
            if (unit.getWeaponType(i) != nullptr)
                raise(i);
}

// Tries the active slots in turn and returns true if at least one shot began. Charging a launch
// weapon or setting off a remote trigger does not count, so the caller does not treat it as fired.
bool UnitActor::fireAtTarget(Unit &unit, const Vector3 &point)
{
    Unit *target = unit.getTargeting().getTargetUnit();
    const Vector3 &pos = unit.getPosition();
    const Vector3 d = point - pos;
    float g = d.x * d.x + d.y * d.y + d.z * d.z;
    // The offset is taken off the squared distance, not the distance, and cannot push it below
    // zero.
    if (target != nullptr)
        g = std::max(g - target->getUnitType()->getValues().weaponrangeoffset, 0.0f);
    bool any = false;
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        const Weapon *w = unit.getWeaponType(i);
        if (w == nullptr || !unit.isWeaponActive(i))
            continue;
        const Weapon::Values &wv = w->getValues();
        // A remote trigger sets off what the unit has in flight instead.
        if (wv.remoteTrigger && combatServices != nullptr && combatServices->triggerRemoteProjectiles(unit))
        {
            if (wv.remoteTriggerSound)
                world->playSound(wv.remoteTriggerSound->c_str(), unit.getPosition(), 100,
                                 unit.getUnitType()->getValues().soundrange, 10);
            continue;
        }
        // A launch weapon charges while held and fires once let go.
        if (w->isLaunchSpeedSet())
        {
            AnimationSet *set = unit.getAnimationSet();
            if (!unit.isWeaponOutOfAmmo(i) && unit.getWeaponWaitDelay(i) == 0 && unit.getWeaponReloadDelay(i) == 0)
            {
                // Read before the charge is added, so the charge animation starts only on the
                // first charging call.
                const bool starting = !(unit.getLaunchCharge() > 0.0f);
                // Grows by one step per call up to the cap: steps of 0.25 with a cap of 1 are full
                // after four calls.
                unit.setLaunchCharge(std::min(unit.getLaunchCharge() + wv.launchSpeedAdd, wv.launchSpeedMultiplier));
                if (starting && wv.launchSpeedAnimation && set != nullptr)
                {
                    Animator::endBlendAnimation(&unit, 2, true);
                    set->animate(&unit, ANIM_SPECIAL30);
                    unit.setAniRecordBlendAnimation(ANIM_SPECIAL30);
                }
            }
            // The flag is set in releaseLaunchWeapon, so a held weapon charges here and goes no
            // further.
            if (!unit.isLaunchFire())
                continue;
            if (wv.launchSpeedAnimation && set != nullptr)
                set->animate(&unit, ANIM_SPECIAL31);
        }
        // A range of 0 means no limit. Both sides are squared, which saves the root.
        if (wv.range > 0.0f && g > wv.range * wv.range)
            continue;
        if (unit.getWeaponWaitDelay(i) != 0 || unit.getWeaponReloadDelay(i) != 0)
            continue;
        // Heat blocks the shot from nine tenths of the maximum: with 100, from 90 on.
        if (unit.getEnergy() < wv.powerUsage || unit.getHeat() >= unit.getMaxHeat() * 9 / 10)
            continue;
        // Last: this takes the shot's ammunition.
        if (!unit.useWeaponAmmo(i))
            continue;
        startShot(unit, i, target);
        any = true;
    }
    return any;
}

// Sets the timers and everything else a shot starts, after fireAtTarget has checked the conditions
// and taken the ammunition. Delays come first, then burst, spread, movement, animation, heat and
// sound.
void UnitActor::startShot(Unit &unit, int slot, Unit *target)
{
    const Weapon *w = unit.getWeaponType(slot);
    const Weapon::Values &wv = w->getValues();
    int wait = 1;
    // Inside a running burst the wait stays at 1, unless the weapon is singleShot.
    if (!unit.isBurstFlag() || wv.singleShot)
    {
        wait = computeFireWait(wv.fireWaitTime, wv.fireWaitVary, world->nextRandom());
        if (wv.raytraceFromWeaponBarrel && !unit.isBurstFlag())
            wait = std::max(wait, 3);
    }
    // Set only after the checks above, which need to know whether this is the burst's first shot.
    unit.setBurstFlag(true);
    int reload = computeFireReload(wv.fireReloadTime, wv.fireReloadVary, world->nextRandom());
    // A time factor of 0.5 doubles the reload; zero or less is left out, as it cannot be divided
    // by.
    if (wv.useCustomTimeFactor && unit.getTimeFactor() > 0.0f)
        reload = static_cast<int>(static_cast<float>(reload) / unit.getTimeFactor());
    if (target != nullptr)
    {
        const Vector3 e = target->getPosition() - unit.getPosition();
        reload = adjustReloadForCloseTarget(reload, e.x * e.x + e.y * e.y + e.z * e.z);
    }
    // Keeps the reload from ending before the repeats do: 3 repeats with delay 4 need at least 13.
    if (unit.isDirectControl() && world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0)
        reload = std::max(reload, wv.repeatAmount * wv.repeatDelay + 1);
    // fireAtTarget takes a delay of 0 as ready, so even a weapon without times is busy for at
    // least one count.
    wait = std::max(wait, 1);
    reload = std::max(reload, 1);
    unit.setWeaponWaitDelay(slot, wait);
    unit.setWeaponReloadDelay(slot, reload);
    // Linked slots get the sum, because they do not have this slot's wait running before their
    // reload.
    shareFireDelays(unit, slot, reload + wait);

    // Burst counter, counted from the clip.
    if (wv.burstFireAmount < 1)
        unit.setBurstCount(0);
    else if (unit.getBurstCount() > 0)
        unit.setBurstCount(unit.getBurstCount() - 1);
    else
        unit.setBurstCount(std::min(unit.getWeaponClip(slot), wv.burstFireAmount));
    // Top-down shooting: each shot kicks the spread up within the weapon's bounds.
    if (world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0)
        unit.setSpread(std::clamp(unit.getSpread() + float(wv.kickback) / 100.0f, wv.minSpread,
                                  std::max(wv.minSpread, wv.maxSpread)));
    // Firing lasts for all repeats, such as 3 * 4 = 12; without a repeat delay the ray count is
    // used, at least 1.
    unit.setWeaponFireTime(slot, wv.repeatDelay != 0 ? wv.repeatAmount * wv.repeatDelay
                                                     : std::max(wv.raytraceAmount, 1));
    // Only lengthens a stop already under way.
    if (wv.walkStopAtPhase == 0 && unit.getStopDelay() < wv.walkStopTime)
        unit.setStopDelay(wv.walkStopTime);
    if (wv.firingRequireWalk)
    {
        // The speed is saved before the slow walk replaces it.
        unit.setSavedSpeed(unit.getSpeed());
        unit.setSpeed(UNIT_SPEED_SLOW);
    }
    if (!w->hasLaunchSpeedAnimation() && (!isJumping(unit) || unit.getUnitType()->getValues().firewhilejumping))
        playShotAnimation(unit, slot);
    unit.setHeat(std::min(unit.getHeat() + wv.heatGen, unit.getMaxHeat()));
    // Cannot go below zero through this shot, as fireAtTarget has checked the energy first.
    unit.setEnergy(unit.getEnergy() - wv.powerUsage);
    // The wait is at least 1 by now, so more than 1 means a real delay that the prepare sound can
    // fill.
    if (wait > 1 || wv.singleShot)
        playWeaponSound(unit, slot, partTextOrNull(wv.prepareFireSound));
    // Slots still to come in the same fireAtTarget call go on using the target pointer it read at
    // the start.
    if (wv.dropWeapon || wv.manualWeapon)
        unit.getTargeting().clearTarget();
}

// Picks the animation by precedence: crawling, then an arm slot, then the shown weapon's type, and
// last the general one.
void UnitActor::playShotAnimation(Unit &unit, int slot)
{
    AnimationSet *set = unit.getAnimationSet();
    if (set == nullptr)
        return;
    auto play = [&](int a) { set->animate(&unit, a); };
    const int selected = unit.getSelectedWeapon();
    // A hidden selected weapon counts as none, which leads to the general animation.
    const Weapon *shown = selected >= 0 && selected < UNIT_MAX_WEAPONS && unit.isWeaponVisible(selected)
                              ? unit.getWeaponType(selected)
                              : nullptr;
    int played = 0;
    bool standing = false;
    if (unit.getSpeed() == UNIT_SPEED_CRAWL)
    {
        Animator::endBlendAnimation(&unit, 2, true);
        played = ANIM_SHOOT_PRONE;
    }
    else if (unit.getWeaponSlotPosition(slot) == 3)
        played = ANIM_SHOOT_RIGHT_ARM;
    else if (unit.getWeaponSlotPosition(slot) == 2)
        played = ANIM_SHOOT_LEFT_ARM;
    else if (shown != nullptr && set->isAnimationInSet(ANIM_SHOOT_TYPE0))
    {
        // The type is an offset from the TYPE0 constants and must lie in 0 to 7; type 3 gives
        // ANIM_SHOOT_TYPE0 + 3. Any other type plays the stand animation alone.
        const int t = shown->getValues().weaponAnimationType;
        const bool typed = t >= 0 && t <= 7;
        if (!typed || set->getAnimationBlendNumber(ANIM_SHOOT_TYPE0 + t) == 0)
            play(ANIM_STAND);
        if (typed)
        {
            const Vector3 &vel = unit.getVelocity();
            // A stop delay counts as standing even if some speed is left.
            const bool still = (std::fabs(vel.x) < 0.01f && std::fabs(vel.z) < 0.01f) || unit.getStopDelay() > 0;
            if (still && set->isAnimationInSet(ANIM_SHOOT_TYPE0_STANDING + t))
            {
                play(ANIM_STAND);
                played = ANIM_SHOOT_TYPE0_STANDING + t;
                standing = true;
            }
            else
            {
                // The aim pose goes first as the base for the shot; ANIM_AIM stands in when the
                // set has none for this type.
                play(set->isAnimationInSet(ANIM_AIM_TYPE0 + t) ? ANIM_AIM_TYPE0 + t : ANIM_AIM);
                played = ANIM_SHOOT_TYPE0 + t;
            }
        }
    }
    else
    {
        // A blend number of 0 gets the stand animation first, as in the typed case above.
        if (set->getAnimationBlendNumber(ANIM_SHOOT) == 0)
            play(ANIM_STAND);
        played = ANIM_SHOOT;
    }
    // Set before the early return, so the flag is cleared even when no shot animation was found.
    unit.setAnimationFlag(standing);
    if (played == 0)
        return;
    play(played);
    unit.setAniRecordBlendAnimation(played);
}

} // namespace game
