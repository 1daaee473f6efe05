// Direct control: a player's held controls or a unit's own scripted control
// in place of the path follower, the body turned into the aim sector, and
// rechargeable weapons charged while their fire control is held.
#include "core/GameOptionIds.h"
#include "core/MathUtils.h"
#include "items/Flashlight.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitControls.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace game
{

namespace
{
// A plain pointer that this code neither owns nor frees, shared by every unit, so the object must
// stay alive while it is set. Null is a legal state: the camera angle then counts as 0, no owner
// is in first person and actPlayerControls does nothing.
IUnitControlInput *controlInput = nullptr;

float wrap360(float angle)
{
    // fmod keeps the sign of its input, so negative angles need the extra turn: -30 stays -30 and
    // becomes 330.
    angle = std::fmod(angle, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

bool isWeaponId(const Weapon *weapon, const char *id)
{
    return weapon != nullptr && weapon->getPartTypeId() == partTypeIdFromString(id);
}

// A weapon without an ammunition slot never runs dry.
bool isOutOfAmmo(const Unit &unit, int slot) { return unit.isWeaponOutOfAmmo(slot); }

bool isClipEmpty(const Unit &unit, int slot)
{
    const Weapon *w = unit.getWeaponType(slot);
    // A clip size of 0 or less means the weapon has no clip, so it is not reported as empty here;
    // running dry is then a question for isOutOfAmmo.
    return w != nullptr && w->getClipSize() > 0 && unit.getWeaponClip(slot) <= 0;
}

// A reloading single-shell weapon with shells left is cut short to fire.
void cutSingleReload(Unit &unit, int slot)
{
    const Weapon *w = unit.getWeaponType(slot);
    if (w == nullptr)
        return;
    // For other weapons the flag is just cleared, so a leftover from a single-shell reload does
    // not make reloadWeapons treat the next reload as a follow-up shell.
    if (!w->isSingleReloading())
    {
        unit.setSingleReloadActive(false);
        return;
    }
    // At least two shells are needed because one is taken off below. With 3 shells the clip drops
    // to 2 and the remaining delay becomes 1; with 1 shell the reload simply runs on.
    if (unit.isReloading() && unit.getWeaponReloadDelay(slot) > 0 && unit.getWeaponClip(slot) > 1)
    {
        unit.setWeaponReloadDelay(slot, 1);
        unit.setWeaponClip(slot, unit.getWeaponClip(slot) - 1);
        unit.setSingleReloadActive(false);
    }
}

// The slot is compared and not used as an index, so -1 or an empty slot is acceptable and leaves
// every weapon inactive.
void activateOnly(Unit &unit, int slot)
{
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
        unit.setWeaponActive(i, i == slot && unit.getWeaponType(i) != nullptr);
}
} // namespace

void setUnitControlInput(IUnitControlInput *input) { controlInput = input; }
IUnitControlInput *getUnitControlInput() { return controlInput; }

float UnitActor::getDirectControlBase()
{
    // Heading that counts as "forward" on screen. A camera angle of 0 gives 270; 300 gives -30,
    // wrapped to 330.
    return wrap360(270.0f - (controlInput != nullptr ? controlInput->getCameraAngle() : 0.0f));
}

bool UnitActor::isDirectControlViewAim(const Unit &unit)
{
    const bool firstPerson = controlInput != nullptr && controlInput->isFirstPersonView(unit.getOwner());
    return firstPerson || unit.isSideways();
}

// [SECTION] The player's controls

void UnitActor::actPlayerControls(Unit &unit, UnitControlFlags &c)
{
    if (controlInput == nullptr)
        return;
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const bool topdown = world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0;
    auto held = [&](int code) { return controlInput->isControlHeld(code, unit); };

    // Degrees per tick, used here for the turn controls only; actDirectControlTurning works out
    // its own step.
    float k = v.turning / TICKS_PER_SECOND;
    if (topdown)
        k *= 0.5f;
    k *= v.turningaccuracy;

    c.dir[0] = held(CONTROL_FORWARD);
    c.dir[1] = held(CONTROL_BACKWARD);
    c.dir[2] = held(CONTROL_LEFT);
    c.dir[3] = held(CONTROL_RIGHT);
    if (c.dir[0] || c.dir[1] || c.dir[2] || c.dir[3])
        c.moving = true;
    const float heading = unit.getRotation().y;
    if (world->getIntOption(OPTION_GAME_MODE_AIM_UPWARD) != 0)
    {
        if (held(CONTROL_TURN_LEFT))
        {
            c.turning = c.turnLeft = true;
            c.wantedHeading = wrap360(heading - 1.1f * k);
        }
        // Tested after the left control, so with both held the right heading wins although both
        // turn flags are set.
        if (held(CONTROL_TURN_RIGHT))
        {
            c.turning = c.turnRight = true;
            c.wantedHeading = wrap360(heading + 1.1f * k);
        }
    }
    // Counts consecutive calls with the fire control held; a single call without it starts again
    // from 0.
    unit.setContinuousFireTicks(held(CONTROL_FIRE) ? unit.getContinuousFireTicks() + 1 : 0);

    const int selected = unit.getSelectedWeapon();
    Weapon *weapon = selected >= 0 && selected < UNIT_MAX_WEAPONS ? unit.getWeaponType(selected) : nullptr;
    const bool jumping = unit.getJumpCounter() > 0;
    const bool burst = unit.getBurstCount() > 0;
    // A jump needs a movement direction, no burst in progress and no pending action, where -1
    // stands for none.
    if (held(CONTROL_JUMP) && !jumping && c.moving && !burst &&
        (weapon == nullptr || !weapon->getValues().firingRequireWalk) && unit.getPendingAction() == -1 &&
        unit.getJumpNotAllowedTime() == 0)
        startJump(unit, c.dir[0], c.dir[1], c.dir[2], c.dir[3], PLAYER_JUMP_TICKS);

    bool primary = held(CONTROL_FIRE);
    bool secondary = held(CONTROL_FIRE_SECONDARY);
    // Must come before handleRechargeableWeapons, which takes both flags by reference and clears
    // them while a charge builds up.
    controlInput->setFiresPreviously(unit, primary, secondary);
    handleRechargeableWeapons(unit, primary, secondary);

    bool feedback = true;
    if (weapon != nullptr)
    {
        // Secondary fire falls back to primary when too little is loaded: the first weapon with 1
        // round in its clip, or the second with 3 rounds of ammunition in total, fires as if the
        // primary control were held.
        if (secondary && ((isWeaponId(weapon, "W_Shotg") && unit.getWeaponClip(selected) < 2) ||
                          (isWeaponId(weapon, "W_Rocket") && unit.getWeaponAmmoAmount(selected) < 4)))
        {
            secondary = false;
            primary = true;
        }
        if (weapon->getValues().fireByClick)
        {
            if (primary || secondary)
                unit.setClickTimer(0);
            else
            {
                unit.setFireLatch(false);
                feedback = false;
            }
        }
    }
    if (feedback && weapon != nullptr)
    {
        const bool pressed = primary || secondary;
        const bool operable = unit.isWeaponOperable(selected);
        // The latch limits the sound and message to once per press: it is set on the first failed
        // press and cleared when neither fire flag is set.
        if (pressed && (isClipEmpty(unit, selected) || isOutOfAmmo(unit, selected) || !operable) &&
            !unit.isFireLatch())
        {
            const Weapon::Values &wv = weapon->getValues();
            if (wv.clipEmptySound)
                world->playSound(wv.clipEmptySound->c_str(), unit.getPosition(), 100, v.soundrange, 10);
            unit.setFireLatch(true);
            if (!operable)
            {
                // An id string of "W_Shotg" yields "gui_weapon_w_shotg_inoperable_message". The
                // cast to unsigned char is needed because tolower is undefined for negative char
                // values.
                std::string key = "gui_weapon_" + weapon->getPartTypeIdString() + "_inoperable_message";
                for (char &ch : key)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                controlInput->showCombatMessage(key.c_str());
            }
        }
        else if (!pressed)
            unit.setFireLatch(false);
    }

    // Movement flags set above stay valid, but a jump blocks fire requests, and so does a pending
    // action unless a burst is still running.
    if (jumping || (unit.getPendingAction() != -1 && !burst))
        return;
    const bool viewAim = isDirectControlViewAim(unit);
    const bool fireMode = controlInput->isFireMode(unit.getOwner());
    // A burst keeps requesting fire after the control is released. The active slots are left alone
    // during it, so it ends with the weapons it began with unless another fire control below
    // changes them.
    if (primary || burst)
    {
        if (weapon != nullptr)
            cutSingleReload(unit, selected);
        if (topdown && viewAim && fireMode && !burst)
        {
            if (v.vehicle && weapon == nullptr)
                unit.selectWeaponsOfKind(2);
            else
                activateOnly(unit, selected);
        }
        c.fireRequest = true;
    }
    // Runs after primary fire, so with both controls held the slots chosen here replace the
    // earlier choice.
    if (secondary && topdown && viewAim)
    {
        const Weapon *attached = weapon != nullptr ? weapon->getAttachedWeaponType() : nullptr;
        bool any = false;
        // Activates every slot holding the attached weapon's type and switches off the rest;
        // several matching slots fire together.
        if (attached != nullptr)
            for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
            {
                const Weapon *w = unit.getWeaponType(i);
                const bool match = w != nullptr && w->getPartTypeId() == attached->getPartTypeId();
                unit.setWeaponActive(i, match);
                if (match)
                {
                    cutSingleReload(unit, i);
                    any = true;
                }
            }
        if (any)
            c.fireRequest = true;
        else
        {
            // Without a matching slot, weapons of a type other than the selected one are switched
            // off. Only vehicles then go on to request fire from this control.
            for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
            {
                const Weapon *w = unit.getWeaponType(i);
                if (w != nullptr && weapon != nullptr && w->getPartTypeId() != weapon->getPartTypeId())
                    unit.setWeaponActive(i, false);
            }
            if (v.vehicle)
            {
                unit.selectWeaponsOfKind(3);
                c.fireRequest = true;
            }
        }
    }
    // Comes last, so its single active slot overrides what the other two fire controls selected.
    if (topdown && held(CONTROL_FIRE_SECOND_WEAPON) && viewAim && fireMode)
    {
        const int second = unit.getSelectedSecondaryWeapon();
        if (second >= 0 && second < UNIT_MAX_WEAPONS && unit.getWeaponType(second) != nullptr)
        {
            activateOnly(unit, second);
            c.fireRequest = true;
        }
    }
}

// [SECTION] Scripted control

void UnitActor::actScriptedControls(Unit &unit, UnitControlFlags &c)
{
    IUnitDirectControl *control = unit.getScriptableDirectControl();
    if (control == nullptr)
        return;
    UnitDirectControlInput input;
    control->run(input);
    const bool *a = input.actions;
    // Forward wins over backward and left over right, so a script cannot set opposite directions
    // at once, unlike held player controls.
    if (a[CONTROL_FORWARD])
        c.moving = c.dir[0] = true;
    else if (a[CONTROL_BACKWARD])
        c.moving = c.dir[1] = true;
    if (a[CONTROL_LEFT])
        c.moving = c.dir[2] = true;
    else if (a[CONTROL_RIGHT])
        c.moving = c.dir[3] = true;
    if (a[CONTROL_FIRE])
        c.fireRequest = true;
    // The aim point is handed over on every run, whether or not the script fires.
    unit.getTargeting().setAimPosition(input.aimPoint);
}

// [SECTION] Turning into the aim sector

float UnitActor::chooseAimSector(bool sideways, bool &parity, float c)
{
    const bool previous = parity;
    for (int i = 1; i <= 8; i++)
    {
        if (sideways && i != 2 && i != 6)
            continue;
        // The sideways boundaries are the half turns.
        float boundary = sideways ? (i == 2 ? 180.0f : 360.0f) : float(i) * 45.0f;
        const bool odd = (i % 2) == 1;
        // Sectors of the previous parity grow by 10 degrees at both ends. For c = 50 after an even
        // sector, the first boundary is 55 and the result stays 0; after an odd one it is 35, the
        // next is 100, and the result stays 45.
        boundary += (odd != previous) ? 10.0f : -10.0f;
        if (boundary > c)
        {
            parity = !odd;
            return float(i - 1) * 45.0f;
        }
    }
    // Reached when c lies past the last shifted boundary, such as 355 against 350; that belongs to
    // sector 0 of the next turn.
    parity = false;
    return 0.0f;
}

// Changes the caller's rotation by at most one step per call. The sector parity is stored in the
// unit between calls, which is what makes the boundary shift in chooseAimSector work.
void UnitActor::actDirectControlTurning(Unit &unit, Vector3 &rotation, float aimYaw, bool left, bool right,
                                        bool forward, bool backward)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const float base = getDirectControlBase();
    const float c = wrap360(aimYaw - base);
    const bool sideways = unit.isSideways();
    bool parity = unit.isSectorParity();
    float sector = chooseAimSector(sideways, parity, c);
    unit.setSectorParity(parity);
    const bool aimUpward = world->getIntOption(OPTION_GAME_MODE_AIM_UPWARD) != 0;
    const bool diagonal = (forward || backward) && (left || right) && !sideways;
    // Moves the result to the nearest allowed facing: multiples of 90 from the base normally, odd
    // multiples of 45 when moving diagonally. For c = 60 after an even sector the sector is 45
    // with odd parity, which gives 90, or stays 45 on a diagonal.
    if (!parity)
    {
        if (!aimUpward && diagonal)
            sector += 45.0f;
    }
    else if (!(!aimUpward && diagonal))
        sector += 45.0f;

    float a;
    // These units face where their movement controls point, not where they aim; with none held the
    // heading stays as it is.
    if (v.mechcontrols)
    {
        if (backward)
            a = left ? base - 135.0f : right ? base + 135.0f : base + 180.0f;
        else if (!forward)
            a = left ? base - 90.0f : right ? base + 90.0f : rotation.y;
        else
            a = left ? base - 45.0f : right ? base + 45.0f : base;
        a = wrap360(a);
        // A target more than about 110 degrees away is reached by walking backward. Facing 0 with
        // a target of 180, the cosine is -1, so the unit is marked as moving backward and the
        // target becomes 0: it does not turn. A target at 90 is turned to normally.
        if (std::cos((a - rotation.y) * 3.14159265f / 180.0f) < -0.35f)
        {
            unit.setMovingBackward(true);
            a = wrap360(a + 180.0f);
        }
        else
            unit.setMovingBackward(false);
        unit.setTwistLimit(0.0f);
    }
    else
        a = wrap360(base + sector);

    const float s = v.turning / TICKS_PER_SECOND;
    const int towards = getRotationDirection(rotation.y, a, s / 1.8f);
    // A turn is one whole step s or nothing; it is not shortened to land exactly on the target.
    if (towards != 0)
        rotation.y = wrap360(rotation.y + float(towards) * s);

    // With this option the body skips the diagonal facings above, so the missing 45 degrees are
    // made up by twisting instead: left and forward give a twist of -45, right and forward +45. It
    // must follow the turn, as it uses the new rotation.
    if (aimUpward && !v.mechcontrols)
    {
        unit.setTwistLimit(0.0f);
        float target = rotation.y;
        if (!v.stationary)
        {
            if ((left && forward) || (right && backward))
            {
                unit.setTwistLimit(45.0f);
                target = rotation.y - 45.0f;
            }
            else if ((right && forward) || (left && backward))
            {
                unit.setTwistLimit(-45.0f);
                target = rotation.y + 45.0f;
            }
        }
        unit.setTwist(target - rotation.y);
        // The flashlight takes radians, hence the factor of pi / 180.
        if (Flashlight *light = unit.getFlashlight())
            light->setRotation(rotation.y * 0.017453292f);
    }
}

// Clears the state that direct control keeps in the unit between ticks, so the next session starts
// fresh. A charge in progress is dropped without a shot.
void UnitActor::leaveDirectControl(Unit &unit)
{
    stopUnit(unit);
    unit.setContinuousFireTicks(0);
    unit.setFireLatch(false);
    unit.getRechargeWeaponState().active = false;
    unit.setSectorParity(false);
    unit.setMovingBackward(false);
    unit.setTwistLimit(0.0f);
    unit.setTwist(0.0f);
}

// [SECTION] Reloading

namespace
{
// The weapon type's own reload animation, at the unit's speed for weapons
// that follow it.
void playClipReload(Unit &unit, const Weapon::Values &wv)
{
    constexpr int CLIP_RELOAD_TYPE0 = 214;
    AnimationSet *set = unit.getAnimationSet();
    // Animation types 0 to 7 map to consecutive slots, type 3 to slot 217. Other types, or a slot
    // missing from the set, play nothing.
    const int slot = CLIP_RELOAD_TYPE0 + wv.weaponAnimationType;
    if (set == nullptr || wv.weaponAnimationType < 0 || wv.weaponAnimationType > 7 || !set->isAnimationInSet(slot))
        return;
    set->animate(&unit, slot);
    Animator::setAnimationSpeedFactor(&unit, set->getAnimationFileNumber(slot),
                                      wv.useCustomTimeFactor ? unit.getTimeFactor() : 1.0f);
}
} // namespace

void UnitActor::reloadWeapons(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const int selected = unit.getSelectedWeapon();
    const Weapon *chosen = selected >= 0 && selected < UNIT_MAX_WEAPONS ? unit.getWeaponType(selected) : nullptr;
    // Normally just the selected weapon reloads. A weapon with attachedWeaponReload keeps the
    // current active slots, so its attachments reload along with it.
    if (chosen == nullptr || !chosen->getValues().attachedWeaponReload)
        activateOnly(unit, selected);
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
    {
        const Weapon *w = unit.getWeaponType(slot);
        if (w == nullptr || !unit.isWeaponActive(slot))
            continue;
        const Weapon::Values &wv = w->getValues();
        // An attachment that shares a clip refills the slot owning that clip, so b is the slot
        // reloaded while slot supplies times, animation and sounds.
        const int b = w->isSharedClipAttachment() ? unit.getSharedClipSource(slot) : slot;
        if (b < 0 || b >= UNIT_MAX_WEAPONS || unit.getWeaponType(b) == nullptr)
            continue;
        // Must be read before the flag is set below. It is true for the opening shell of a
        // single-shell reload and for ordinary reloads, and selects the extra time and the first
        // sound.
        const bool first = !unit.isSingleReloadActive();
        int t = wv.clipReloadTime;
        // A clipReloadTime of 20 at time factor 2 gives 10. The first-reload time is added
        // unscaled, so 10 more makes 20. The test also prevents division by zero.
        if (wv.useCustomTimeFactor && unit.getTimeFactor() > 0.0f)
            t = static_cast<int>(static_cast<float>(t) / unit.getTimeFactor());
        if (b != slot)
            unit.setWeaponReloadDelay(slot, t + (first ? wv.clipFirstReloadTime : 0));
        // If the reload is refused, the animation, burst reset and sound are skipped for this
        // slot.
        if (!unit.reloadWeapon(b, false))
            continue;
        if (first)
            unit.setWeaponReloadDelay(b, t + wv.clipFirstReloadTime);
        playClipReload(unit, wv);
        if (wv.singleReloading)
            unit.setSingleReloadActive(true);
        unit.setBurstCount(0);
        const PartText &sound = first && wv.clipFirstReloadSound ? wv.clipFirstReloadSound : wv.clipReloadSound;
        if (sound)
            world->playSound(sound->c_str(), unit.getPosition(), 100, v.soundrange, 10);
    }
}

// [SECTION] Rechargeable weapons

void UnitActor::handleRechargeableWeapons(Unit &unit, bool &primary, bool &secondary)
{
    const int selected = unit.getSelectedWeapon();
    if (selected < 0 || selected >= UNIT_MAX_WEAPONS)
        return;
    Weapon *w = unit.getWeaponType(selected);
    if (w == nullptr)
        return;
    auto rechargeable = [](const Weapon *x) {
        return x != nullptr && x->getValues().rechargeBulletSteps >= 1 && x->getValues().rechargePeakTime >= 1;
    };
    // An attached weapon takes precedence, even if it turns out not to be rechargeable, in which
    // case nothing is charged.
    Weapon *r = w->getAttachedWeaponType() != nullptr ? w->getAttachedWeaponType() : (rechargeable(w) ? w : nullptr);
    if (!rechargeable(r))
        return;
    const bool byPrimary = r == w;
    const int slot = byPrimary ? selected : unit.getWeaponByWeaponType(r->getPartTypeId());
    if (slot < 0 || slot >= UNIT_MAX_WEAPONS)
        return;
    // References, so writes reach the caller's flags. A selected weapon that charges itself uses
    // the primary control; a charging attachment uses the secondary.
    bool &own = byPrimary ? primary : secondary;
    bool &other = byPrimary ? secondary : primary;
    const Weapon::Values &rv = r->getValues();
    Unit::RechargeState &rs = unit.getRechargeWeaponState();

    if (rs.active)
    {
        other = false;
        const int value = rs.value;
        // A rate of 0 tests nothing.
        const int rate = value < rv.rechargePeakTime ? rv.rechargeAmmoRate : rv.rechargeAmmoPeakHoldRate;
        // Ammunition is drawn only on ticks divisible by the rate: a rate of 10 takes it at 10, 20
        // and so on. The short-circuit matters, since useWeaponAmmo consumes, and it also avoids a
        // modulo by zero.
        const bool ammo = rate <= 0 || value % rate != 0 || unit.useWeaponAmmo(slot);
        // Charging goes on while the control is held below the maximum, and up to the minimum even
        // after release: let go at 4 with a minimum of 10, it still runs to 10. Failing to draw
        // ammunition ends it at once.
        if (((own && value < rv.rechargeMaxTime) || value < rv.rechargeMinTime) && ammo)
        {
            own = false;
            rs.value = value + 1;
            rs.minimum = rv.rechargeMinTime;
            rs.peak = rv.rechargePeakTime;
            rs.steps = rv.rechargeBulletSteps;
            if (int loopSlot = unit.getWeaponLoopSoundHandle(selected), key = unit.getWeaponLoopSoundValue(selected);
                loopSlot != -1 && rv.rechargeSound)
            {
                bool looping = false;
                world->playSoundDefinition(rv.rechargeSound->c_str(), unit.getPosition(),
                                           unit.getUnitType()->getValues().soundrange, 10, true, looping, loopSlot,
                                           key);
            }
            if (world->getTick() % 3 == 0)
                createRechargeEffect(unit, slot);
            return;
        }
        // The shot must be released before the maximum. Held until value reaches rechargeMaxTime,
        // the charge fails and both slots get at least the penalty delay; a longer delay already
        // running is kept.
        const bool shot = value < rv.rechargeMaxTime && ammo;
        own = shot;
        if (!shot)
            for (int s : {selected, slot})
                if (unit.getWeaponReloadDelay(s) < RECHARGE_FAIL_RELOAD)
                    unit.setWeaponReloadDelay(s, RECHARGE_FAIL_RELOAD);
        if (unit.getWeaponLoopSoundHandle(selected) != -1)
            world->stopLoopedSound(unit.getWeaponLoopSoundHandle(selected), unit.getWeaponLoopSoundValue(selected),
                                   shot);
        // Reset after stopping, because the stop call still needs the handle.
        unit.setWeaponSoundHandle(selected, -1);
        rs.active = false;
        return;
    }
    if (!own)
        return;
    // An empty or reloading weapon cannot start a charge, and both flags are cleared so that the
    // press does not fire the other weapon either.
    if (isOutOfAmmo(unit, slot) || isClipEmpty(unit, slot) || unit.getWeaponReloadDelay(slot) > 0)
    {
        primary = secondary = false;
        return;
    }
    rs.active = true;
    // Starting at 1 matters: 0 is divisible by every rate and would draw ammunition on the first
    // charging tick.
    rs.value = 1;
    rs.minimum = rv.rechargeMinTime;
    rs.peak = rv.rechargePeakTime;
    rs.steps = rv.rechargeBulletSteps;
    playWeaponSound(unit, selected, partTextOrNull(rv.rechargeSound));
    // The press that begins a charge must not also fire a shot on this tick.
    primary = secondary = false;
    createRechargeEffect(unit, slot);
}

} // namespace game
