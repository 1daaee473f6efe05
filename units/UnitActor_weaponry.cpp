// Weaponry per tick: the shots, salvo copies and numbered recharge bullets
// that leave on the ticks the fire and reload timers give, their muzzle
// flashes, ejected shells and recharge effects, the pointer weapon and the
// target lock.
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
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace game
{

namespace
{
// Steps a unit's weapon timers by one tick and turns the ones that come due into shots and
// effects. For each slot actWeaponry runs down the wait delay to the first shot, or else the fire
// time for the repeats together with the reload delay. A due shot then passes through sound,
// barrel change, flash and shell, choice of bullet and aim, and ends in launchShot. The barrel and
// the ticks since the last flash live on the unit and are read by the effect methods, so the order
// of these steps matters. Without combat services the timers and effects still run, but no shot
// leaves.
constexpr float DEG = 3.14159265f / 180.0f;
} // namespace

// Appends the number to the bullet's own id and looks that part type up: "B_Shot" with 2 becomes
// "B_Shot2". Number 0, an unknown id or a type that is no bullet gives the original bullet back,
// so a valid bullet never turns into null here.
Bullet *UnitActor::chooseRechargeBullet(Bullet *bullet, int number)
{
    if (number <= 0 || bullet == nullptr)
        return bullet;
    const std::string id = bullet->getPartTypeIdString() + std::to_string(number);
    // Ids outside 3 to 12 characters are not looked up, and the plain bullet is used without a log
    // entry.
    if (id.size() < 3 || id.size() > 12)
        return bullet;
    PartType *type = getPartTypeById(partTypeIdFromString(id.c_str()));
    if (type == nullptr)
    {
        Logger::getInstance()->error(
            "UnitActor::actWeaponry - Given part-type id has no numbered part-types for recharging weapon.");
        return bullet;
    }
    Bullet *numbered = dynamic_cast<Bullet *>(type);
    if (numbered == nullptr)
    {
        Logger::getInstance()->error(
            "UnitActor::actWeaponry - Non-bullet type part-type id given for recharging weapon.");
        return bullet;
    }
    return numbered;
}

void UnitActor::actWeaponry(Unit &unit, UnitActRecord &record, bool fireRequest, bool moving)
{
    IUnitCombatServices *combatServices = getUnitCombatServices();
    (void)fireRequest;
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    handlePointerWeapon(unit);
    actTargetLock(unit);
    if (unit.getUnitTypeId() == GRABBED_UNIT_TYPE_ID)
    {
        const Vector3 &vel = unit.getVelocity();
        // The speed is compared squared: 0.00356 corresponds to about 0.06 per tick. A grabbed
        // unit that moves faster returns before the loop, so its weapon timers stand still too,
        // though the pointer and target lock above have already run.
        if (unit.isLockedToPhysicsObject() || unit.getMoveState() == 7 || unit.getHP() < 0 ||
            vel.x * vel.x + vel.y * vel.y + vel.z * vel.z > 0.00356f ||
            !UnitLevelAI::isEnabledForPlayer(unit.getOwner()))
            return;
    }
    actSpreadRecovery(unit);
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        Weapon *w = unit.getWeaponType(i);
        if (w == nullptr)
            continue;
        const Weapon::Values &wv = w->getValues();
        Bullet *bullet = wv.bulletType;
        // After longer fire than the set time the weapon changes to its second bullet type, if it
        // has one.
        if (wv.continuousFireTime > 0 && unit.getContinuousFireTicks() > wv.continuousFireTime &&
            wv.continuousFireBulletType != nullptr)
            bullet = wv.continuousFireBulletType;
        if (bullet == nullptr)
        {
            Logger::getInstance()->error("ArmorUnitActor::act - Weapon or bullet type null.");
            // Leaves the whole method, so the slots after this one are not stepped in this tick
            // either.
            return;
        }
        // This one bullet type leaves as four parallel rays per real shot; the others leave as
        // one.
        const int sideBySide = bullet->getPartTypeIdString() == "B_Xenon1" ? 4 : 1;
        bool realShot = false, firstShot = false;
        // A further ray of a many-ray shot: no sound or flash of its own.
        int copies = 0, burstIndex = 0;
        if (unit.getWeaponWaitDelay(i) >= 1)
        {
            // The shot falls on the tick that takes the delay from 1 to 0: a delay of 3 fires on
            // the third call. While it runs, neither the fire time nor the reload delay of this
            // slot moves.
            unit.setWeaponWaitDelay(i, unit.getWeaponWaitDelay(i) - 1);
            if (countsAsFired(unit, v))
                record.fired = true;
            if (unit.getWeaponWaitDelay(i) > 0)
                continue;
            realShot = firstShot = true;
            if (wv.walkStopAtPhase == 1)
                unit.setStopDelay(wv.walkStopTime);
            // With no delay between repeats, the first shot already takes one spread copy along.
            if (wv.repeatDelay == 0 && wv.repeatAmount > 1)
                copies = 1;
        }
        else
        {
            const int f = unit.getWeaponFireTime(i);
            if (f > 0)
            {
                const int m = f - 1;
                unit.setWeaponFireTime(i, m);
                // The tick on which the fire time reaches 0 gives no shot, because the first shot
                // has already been fired from the wait delay.
                if (m >= 1)
                {
                    const int d = wv.repeatDelay;
                    if (d > 0 && m % d == 0)
                    {
                        // k numbers the repeats upwards while the time runs down. With a delay of
                        // 5, an amount of 3 and a fire time of 15, m = 10 gives k = 1 and m = 5
                        // gives k = 2; with the first shot that makes three.
                        const int k = wv.repeatAmount - m / d;
                        const int r = std::max(wv.raytraceAmount, 1);
                        // The repeats per real ray, rounded up. An amount of 6 with 2 rays gives
                        // (2 + 6 - 1) / 2 = 3, so k = 3 is a real shot and 1, 2, 4 and 5 are
                        // spread copies.
                        const int period = std::max((r + wv.repeatAmount - 1) / r, 1);
                        burstIndex = k;
                        if (k % period != 0)
                            copies = 1;
                        else
                            realShot = true;
                    }
                    else if (d == 0 && wv.repeatAmount > 1)
                    {
                        // With no delay, a real shot and its copies leave on each remaining tick.
                        // For 3 rays, m = 2 gives burst index 1 and m = 1 gives 2.
                        realShot = true;
                        copies = wv.repeatAmount;
                        burstIndex = std::max(wv.raytraceAmount, 1) - m;
                    }
                }
            }
            // Reloading also runs on ticks without a shot, which is why the test for nothing to
            // fire comes after it.
            if (unit.getWeaponReloadDelay(i) > 0)
            {
                unit.setWeaponReloadDelay(i, unit.getWeaponReloadDelay(i) - 1);
                if (countsAsFired(unit, v))
                    record.fired = true;
                // Reached once per reload, on the step from 1 to 0, so the sound and the dropping
                // of the stored shot do not repeat.
                if (unit.getWeaponReloadDelay(i) == 0)
                {
                    if (wv.reloadFinishedSound)
                        world->playSound(wv.reloadFinishedSound->c_str(), unit.getPosition(), 100, v.soundrange, 10);
                    if (combatServices != nullptr)
                        combatServices->dropStoredShot(unit, i);
                }
            }
            if (!realShot && copies == 0)
                continue;
        }
        unit.setLaunchFire(false);
        playWeaponSound(unit, i, partTextOrNull(firstShot ? wv.fireSound : wv.repeatSound));
        // The barrel moves on before the flash is made, so that createMuzzleflash reads the barrel
        // of this shot and not of the last one.
        unit.advanceWeaponBarrel(i);
        // A burst without delay shows one flash and one shell, with its first shot; repeats with a
        // delay between them get their own.
        if (wv.repeatAmount == 1 || wv.repeatDelay > 0 || firstShot)
        {
            if (wv.muzzleflashEffect[0])
            {
                // The model's light flash goes with every muzzle flash.
                createMuzzleflash(unit, i);
                unit.getLightFlash().startMuzzleFlash(unit.getRotation().y);
            }
            createEject(unit, i);
            // Reset after createEject, which reads this count to tell fast fire from a single
            // shot. Reset earlier, each shot would look like fast fire.
            unit.setTicksSinceMuzzleflash(0);
        }
        if (wv.rechargeBulletSteps > 0 && wv.rechargePeakTime > 0)
        {
            const Unit::RechargeState &rs = unit.getRechargeWeaponState();
            // The recharge state picks the number, and chooseRechargeBullet keeps the current
            // bullet when there is no numbered one.
            bullet = chooseRechargeBullet(bullet, rechargeBulletNumber(rs.value, rs.minimum, rs.peak, rs.steps));
        }
        if (combatServices == nullptr)
            continue;
        // Aimed once; the real rays and the copies below all start from this request, so they
        // share one aim before their own offset or spread.
        ShotRequest shot = aimShot(unit, i, bullet, burstIndex, moving);
        if (realShot)
            for (int k = 0; k < sideBySide; k++)
            {
                ShotRequest one = shot;
                if (sideBySide > 1)
                {
                    const float side = (unit.getRotation().y + 90.0f) * DEG;
                    // For four rays the offsets are -0.24, -0.07, 0.10 and 0.27, at right angles
                    // to the heading. A unit turned right gets them mirrored.
                    float offset = static_cast<float>(k % sideBySide) * 0.17f - sideBySide * 0.06f;
                    if (record.turnedRight)
                        offset = -offset;
                    one.barrel += Vector3(-std::sin(side) * offset, 0.0f, -std::cos(side) * offset);
                    // The eye shifts along with the barrel, so the rays run side by side instead
                    // of starting apart from one shared eye point.
                    one.eye += Vector3(-std::sin(side) * offset, 0.0f, -std::cos(side) * offset);
                }
                one.salvoCleared = k > 0 && wv.repeatDelay == 0;
                combatServices->launchShot(one);
            }
        for (int c = 0; c < copies; c++)
        {
            ShotRequest copy = shot;
            copy.copy = true;
            copy.salvoCleared = wv.repeatDelay == 0;
            // repeatSpread counts in ten-thousandths for a random number from -100 to 100: a value
            // of 50 gives up to 0.5 either way on each axis.
            const float s = static_cast<float>(wv.repeatSpread) / 10000.0f;
            copy.spread.x = static_cast<float>(world->nextRandom() % 201 - 100) * s;
            copy.spread.y = static_cast<float>(world->nextRandom() % 201 - 100) * s;
            copy.spread.z = static_cast<float>(world->nextRandom() % 201 - 100) * s;
            // The spread is added to the direction and also stays in the request, so launchShot
            // receives both. The direction's length is not set back to 1 here.
            copy.direction += copy.spread;
            combatServices->launchShot(copy);
        }
    }
}

// Shows the flash of the weapon in the slot for a few ticks. A slot out of range, an empty slot or
// a weapon without an effect name shows nothing.
void UnitActor::createMuzzleflash(Unit &unit, int slot)
{
    Weapon *weapon = slot >= 0 && slot < UNIT_MAX_WEAPONS ? unit.getWeaponType(slot) : nullptr;
    const char *name = weapon != nullptr ? weapon->getMuzzleflashEffect() : nullptr;
    if (name == nullptr)
        return;
    // Effects whose name begins with "flamer" last 46 ticks instead of 4, and a refresh passes 6
    // instead of 0 for them.
    const bool flamer = std::strncmp(name, "flamer", 6) == 0;
    const int ticks = flamer ? 46 : 4;
    // A unit shows one muzzle flash at a time, so rapid fire lengthens the present one instead of
    // stacking effects.
    if (unit.isMuzzleflashVisible())
    {
        Logger::getInstance()->debug(
            "UnitActor::createMuzzleflash - Unit's muzzleflash already visible while trying to create another.");
        unit.refreshMuzzleflash(ticks, flamer ? 6 : 0);
        // The effect itself must not end before the unit's time.
        world->extendUnitEffect(unit.getMuzzleflashVisualEffect(), ticks);
        return;
    }
    // The dimmer "_low" flash where the flashlight already lights the scene
    // or the ground is bright.
    bool bright = unit.getFlashlight() != nullptr && unit.getFlashlight()->isFlashlightOn();
    GameMap *map = world->getMap();
    if (!bright && map != nullptr && map->getColorMap() != nullptr)
    {
        const Vector3 ground = map->getColorMap()->getColorAtScaled(unit.getPosition().x, unit.getPosition().z);
        // All three colour parts must be above 0.1, so ground with strong red but hardly any blue
        // does not count as bright.
        bright = ground.x > 0.1f && ground.y > 0.1f && ground.z > 0.1f;
    }
    std::string chosen = name;
    // The dimmer effect is optional: where it does not exist, or the name would reach 60
    // characters, the normal flash stays.
    if (bright && chosen.size() + 4 < 60 && world->hasVisualEffect((chosen + "_low").c_str()))
        chosen += "_low";
    const int barrel = unit.getWeaponBarrel(slot);
    // The unit's own position is the fallback for weapons that do not fire from a barrel and for
    // units without a model.
    Vector3 at = unit.getPosition();
    if (weapon->getValues().fireFromWeaponBarrel)
        findWeaponBarrel(unit, *weapon, barrel, "UnitActor::createMuzzleflash", at);
    // The aim bone's yaw is added to the body's heading, so the flash points where the weapon aims
    // and not where the legs do.
    const Vector3 rotation(unit.getRotation().x, unit.getRotation().y + unit.getLastBoneAimDirection(),
                           unit.getRotation().z);
    // The barrel is passed as at least 1. If no effect could be made, the unit's flash state stays
    // as it was.
    if (::VisualEffect *effect =
            world->createUnitEffect(unit, chosen.c_str(), at, rotation, std::max(barrel, 1), ticks))
        unit.setMuzzleflashVisualEffect(effect, ticks);
}

void UnitActor::createEject(Unit &unit, int slot)
{
    const Weapon *weapon = unit.getWeaponType(slot);
    const int level = world->getIntOption(OPTION_WEAPON_EJECT_EFFECT_LEVEL);
    // The detail option at 0 or below turns shells off altogether.
    if (weapon == nullptr || !weapon->getValues().ejectEffect || level <= 0)
        return;
    // Fast fire ejects only every n-th shell, twice as few at half detail.
    const int rate = weapon->getValues().ejectRate * (level == 50 ? 2 : 1);
    // A last flash less than 23 ticks ago counts as fast fire. An eject rate of 3 at level 50 then
    // becomes 6; after a longer pause 0 is passed instead of the rate.
    if (!unit.isEveryNthCall(unit.getTicksSinceMuzzleflash() < 23 ? rate : 0))
        return;
    // With one shell effect per unit, a new shell is dropped while the last one is still in the
    // air.
    if (unit.isEjectVisible())
    {
        Logger::getInstance()->debug("UnitActor::createEject - Unit's eject \"already visible\" (in progress) while "
                                     "trying to create another.");
        return;
    }
    // Moved on here, after the checks, so skipped shells do not use up a barrel's turn.
    unit.advanceWeaponEjectBarrel(slot);
    const int barrel = unit.getWeaponEjectBarrel(slot);
    IVrell3D_Model *model =
        unit.getVisualObject() != nullptr ? unit.getVisualObject()->getVisualObjectModel() : nullptr;
    Vector3 at = unit.getPosition();
    if (model != nullptr)
    {
        // Tries the model helper before the bone helper and writes the position to at when it
        // finds one.
        auto find = [&](const std::string &suffix)
        {
            for (const char *kind : {"HELPER_MODEL_WeaponEject", "HELPER_BONE_WeaponEject"})
                if (getModelHelperPosition(model, (kind + suffix).c_str(), at))
                    return true;
            return false;
        };
        // The first barrel's helper has no number in its name: barrel 1 looks for
        // "HELPER_MODEL_WeaponEject", barrel 2 for "HELPER_MODEL_WeaponEject2".
        const std::string number = barrel > 1 ? std::to_string(barrel) : std::string();
        if (!find(number))
        {
            Logger::getInstance()->warning("UnitActor::createEject - Weapon eject helper not found.");
            // A model without numbered helpers lets all its barrels eject from the plain one.
            if (!number.empty())
                find(std::string());
        }
    }
    // Just the yaw is set, turned by the barrel's own eject angle, so that shells leave to the
    // proper side of the weapon.
    const Vector3 rotation(0.0f,
                           unit.getRotation().y + unit.getLastBoneAimDirection() +
                               static_cast<float>(weapon->getBarrelEjectAngle(barrel)),
                           0.0f);
    if (::VisualEffect *effect =
            world->createUnitEffect(unit, weapon->getValues().ejectEffect->c_str(), at, rotation, barrel, 2))
        unit.setEjectVisualEffect(effect, 2);
}

// Shows the recharge glow for 6 ticks. It is kept in the unit's muzzle flash slot, so a flash
// still showing is dropped first and the two do not show together.
void UnitActor::createRechargeEffect(Unit &unit, int slot)
{
    const Weapon *weapon = unit.getWeaponType(slot);
    if (weapon == nullptr || !weapon->getValues().rechargeEffect || weapon->getValues().rechargeEffect->empty())
        return;
    // The glow takes the muzzle flash's place.
    if (unit.isMuzzleflashVisible())
        unit.setMuzzleflashVisualEffect(nullptr, 0);
    const int barrel = unit.getWeaponBarrel(slot);
    Vector3 at = unit.getPosition();
    if (weapon->getValues().fireFromWeaponBarrel)
        findWeaponBarrel(unit, *weapon, barrel, "UnitActor::handleRechargeableWeapons", at);
    const Vector3 rotation(0.0f, unit.getRotation().y + unit.getLastBoneAimDirection(), 0.0f);
    if (::VisualEffect *effect = world->createUnitEffect(unit, weapon->getValues().rechargeEffect->c_str(), at,
                                                         rotation, std::max(barrel, 1), 6))
        unit.setMuzzleflashVisualEffect(effect, 6);
}

void UnitActor::handlePointerWeapon(Unit &unit)
{
    IUnitCombatServices *combatServices = getUnitCombatServices();
    const int selected = unit.getSelectedWeapon();
    const Weapon *weapon = selected >= 0 && selected < UNIT_MAX_WEAPONS ? unit.getWeaponType(selected) : nullptr;
    if (weapon == nullptr)
        return;
    auto pointing = [](const Weapon *w)
    { return w != nullptr && w->getValues().pointerVisualEffect && !w->getValues().pointerVisualEffect->empty(); };
    // The weapon's own pointer goes before that of an attached weapon, so a unit shows at most
    // one.
    const Weapon *pointer = pointing(weapon)                           ? weapon
                            : pointing(weapon->getAttachedWeaponType()) ? weapon->getAttachedWeaponType()
                                                                        : nullptr;
    if (pointer == nullptr)
    {
        // Also reached after a change to a weapon without a pointer, where the old beam has to be
        // removed.
        world->clearPointer(unit);
        return;
    }
    const Weapon::Values &pv = pointer->getValues();
    if (!pv.pointerHelper)
        Logger::getInstance()->debug("UnitActor::handlePointerWeapon - no pointer helper set");
    VisualObject *visual = unit.getVisualObject();
    if (visual == nullptr || !visual->isVisible())
    {
        world->clearPointer(unit);
        return;
    }
    const std::string name = pv.pointerHelper ? *pv.pointerHelper : std::string();
    Vector3 start;
    // helper keeps the name that was found, because showPointer needs it along with the start
    // point.
    std::string helper = "HELPER_MODEL_" + name;
    if (!getModelHelperPosition(visual->getVisualObjectModel(), helper.c_str(), start))
    {
        helper = "HELPER_BONE_" + name;
        if (!getModelHelperPosition(visual->getVisualObjectModel(), helper.c_str(), start))
        {
            Logger::getInstance()->debug("UnitActor::handlePointerWeapon - no helper found");
            Logger::getInstance()->debug(name.c_str());
            return;
        }
    }
    // Along the aim: the heading and the aim bone's yaw, and its pitch.
    const float yaw = (unit.getRotation().y + unit.getLastBoneAimDirection()) * DEG;
    const float pitch = unit.getBoneAimValue() * DEG;
    // At yaw 0 and pitch 0 this is 0, 0, -1, straight along negative z. A positive pitch points
    // down.
    Vector3 direction(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
    direction.normalize();
    // With nothing hit the beam is drawn 20 units long, while the trace looks up to 100 units
    // ahead, so a hit at 60 gives a longer beam than no hit.
    Vector3 end = start + direction * 20.0f;
    Vector3 hit;
    if (combatServices != nullptr && combatServices->tracePointer(unit, start, direction, 100.0f, hit))
        end = hit;
    world->showPointer(unit, pv.pointerVisualEffect->c_str(), partTextOrNull(pv.pointerHitVisualEffect),
                       helper.c_str(), start, end);
}

// Looks for the barrel's position on the model, with the weapon's custom helper first, then the
// model helper, then the bone helper. Returns false without a model or a match, and callers set
// out beforehand to the position they want in that case. caller just names the source in the log.
bool UnitActor::findWeaponBarrel(const Unit &unit, const Weapon &weapon, int barrel, const char *caller,
                                 Vector3 &out)
{
    IVrell3D_Model *model =
        unit.getVisualObject() != nullptr ? unit.getVisualObject()->getVisualObjectModel() : nullptr;
    if (model == nullptr)
        return false;
    const PartText &custom = weapon.getValues().customWeaponBarrelHelper;
    if (custom && !custom->empty())
    {
        if (getModelHelperPosition(model, custom->c_str(), out))
            return true;
        Logger::getInstance()->warning(std::string(caller) + " - Custom weapon barrel helper not found.");
    }
    // Barrel 2 and up carry their number in the helper's name. Unlike in createEject, a missing
    // numbered helper does not lead to the plain one.
    const std::string number = barrel > 1 ? std::to_string(barrel) : std::string();
    for (const char *kind : {"HELPER_MODEL_WeaponBarrel", "HELPER_BONE_WeaponBarrel"})
        if (getModelHelperPosition(model, (kind + number).c_str(), out))
            return true;
    Logger::getInstance()->warning(std::string(caller) + " - Weapon barrel helper not found.");
    return false;
}

void UnitActor::actTargetLock(Unit &unit)
{
    IUnitCombatServices *combatServices = getUnitCombatServices();
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const int selected = unit.getSelectedWeapon();
    const Weapon *w = selected >= 0 && selected < UNIT_MAX_WEAPONS ? unit.getWeaponType(selected) : nullptr;
    // An attached weapon can supply the lock when the selected one has none; w then stands for it,
    // and its lock times and sound are the ones used below.
    if (w != nullptr && !w->getValues().targetLock)
        w = w->getAttachedWeaponType() != nullptr && w->getAttachedWeaponType()->getValues().targetLock
                ? w->getAttachedWeaponType()
                : nullptr;
    IUnitControlInput *input = getUnitControlInput();
    if (w == nullptr || input == nullptr)
    {
        // Changing to a weapon without a lock, or having no input, lets the locked unit go.
        unit.setLockedUnit(nullptr);
        return;
    }
    // A unit that no player controls in first person uses the pointer of player 0.
    int player = 0;
    for (int p = 0; p < 4; p++)
        if (input->getFirstPersonUnit(p) == &unit)
            player = p;
    const IUnitControlInput::PointerTarget pointed = input->getPointerTarget(player);
    // Without a valid pointer the present lock is left as it is.
    if (!pointed.valid)
        return;
    Unit *candidate = nullptr;
    Unit *locked = unit.getLockedUnit();
    const GameMap *map = world->getMap();
    if (locked != nullptr && map != nullptr)
    {
        // The locked unit is kept while the pointer stays near it, so the lock does not jump to a
        // neighbour. A check radius of 9 with cells of 0.5 gives 8 * 0.5 * 0.25 = 1 unit.
        const float reach = float(locked->getUnitType()->getValues().collisioncheckradius - 1) *
                            map->getSizes().obstacleCellSizeX * 0.25f;
        if (isWithinRadius(pointed.position, locked->getPosition().x, locked->getPosition().z, reach))
            candidate = locked;
    }
    if (candidate == nullptr)
        candidate = pointed.unit;
    // Without a pointed unit, what a ray from the eye towards the pointed
    // point meets (over twice its distance).
    if (candidate == nullptr && combatServices != nullptr)
    {
        // The eye is taken 1.7 above the unit's position, and the ray aims 0.85 below the pointed
        // position.
        const Vector3 eye = unit.getPosition() + Vector3(0.0f, 1.7f, 0.0f);
        const Vector3 towards = pointed.position - Vector3(0.0f, 0.85f, 0.0f) - eye;
        const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y + towards.z * towards.z);
        Unit *hitUnit = nullptr;
        Vector3 hitPoint;
        // The length test comes first because the direction is divided by it; a pointer exactly at
        // the eye gives no ray.
        if (length > 0.0f &&
            combatServices->traceLineOfFire(unit, nullptr, eye, towards * (1.0f / length), length * 2.0f, hitUnit,
                                            hitPoint))
            candidate = hitUnit;
    }
    // Just active, undestroyed units of owner 1 can be locked. Returning here leaves the unit's
    // earlier lock in place.
    if (candidate == nullptr || !candidate->isActive() || candidate->isDestroyed() || candidate->getOwner() != 1)
        return;
    const Weapon::Values &wv = w->getValues();
    unit.setLockedUnit(candidate);
    // The progress of the lock is kept on the target, not on the weapon, so the times are handed
    // over before each update.
    candidate->setTargetLockValues(wv.targetLockTime, wv.targetLockReleaseTime, wv.targetLockCancelTime);
    candidate->updateTargetLock(world->getTick(), true);
    // The full flag makes the sound play once; without it the sound would start again on each tick
    // the level stays high enough.
    if (candidate->getTargetLockLevel() >= wv.targetLockTime && !candidate->isTargetLockFull())
    {
        if (wv.targetLockSound)
            world->playSound(wv.targetLockSound->c_str(), unit.getPosition(), 100, v.soundrange, 10);
        candidate->setTargetLockFull(true);
    }
}

} // namespace game
