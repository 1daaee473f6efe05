// The animation choice at the end of a unit's tick: the tick's requests
// become animations of the unit's animation set.
#include "core/MathUtils.h"
#include "items/Weapon.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"

#include <cmath>

namespace game
{

namespace
{

// The numbers of the animation name table this choice uses.
namespace anim
{
// Each TYPE0 number used with a weapon type starts a run of eight, one for each type from 0 to 7:
// aiming with type 3 is 59 + 3 = 62. Changing a start shifts its whole run.
constexpr int STAND = 1, WALK = 2, RUN = 3, AIM_LEFT_ARM = 14, AIM_RIGHT_ARM = 15, IDLE1 = 16, SHOOT = 32,
              PRONE = 35, CRAWL = 37, GO_PRONE = 38, RISE_PRONE = 39, DRIVE = 40, SPRINT = 42, AIM_PRONE = 45,
              AIM_BOTH_ARMS = 50, AIM = 53, STRAFE_LEFT = 55, STRAFE_RIGHT = 56, RUN_BACKWARD = 57, AIM_TYPE0 = 59,
              SHOOT_TYPE0 = 67, STAND_TYPE0 = 75, WALK_TYPE0 = 83, RUN_TYPE0 = 91, SPRINT_TYPE0 = 99,
              RUN_BACKWARD_TYPE0 = 107, JUMP = 115, SPECIAL2 = 117, STRAFE_LEFT_TYPE0 = 161,
              STRAFE_RIGHT_TYPE0 = 169, JUMP_BACKWARD = 177, JUMP_LEFT = 178, JUMP_RIGHT = 179,
              ELECTRIFIED = 181, STUNNED = 182, TURN_LEFT = 183, TURN_RIGHT = 184, TURN_LEFT_TYPE0 = 185,
              TURN_RIGHT_TYPE0 = 193, SHOOT_TYPE0_STANDING = 206;
} // namespace anim

// The plain animations that have weapon variants, with their type-0 number.
struct Variant
{
    int plain, type0;
};
// Animations missing from this table, such as the jumps and the crawl, look the same with every
// weapon.
constexpr Variant variants[] = {{anim::STAND, anim::STAND_TYPE0},
                                {anim::WALK, anim::WALK_TYPE0},
                                {anim::RUN, anim::RUN_TYPE0},
                                {anim::SPRINT, anim::SPRINT_TYPE0},
                                {anim::RUN_BACKWARD, anim::RUN_BACKWARD_TYPE0},
                                {anim::STRAFE_LEFT, anim::STRAFE_LEFT_TYPE0},
                                {anim::STRAFE_RIGHT, anim::STRAFE_RIGHT_TYPE0},
                                {anim::TURN_LEFT, anim::TURN_LEFT_TYPE0},
                                {anim::TURN_RIGHT, anim::TURN_RIGHT_TYPE0},
                                {anim::SHOOT, anim::SHOOT_TYPE0},
                                {anim::AIM, anim::AIM_TYPE0}};

// The selected visible weapon's animation type, or -1.
bool hasShownWeapon(const Unit &unit);

// The -1 stands for no shown weapon, but a weapon's own type may lie outside 0..7 as well. Callers
// therefore test the range before adding the type to a number, and ask hasShownWeapon where the
// two cases differ.
int weaponAnimationType(const Unit &unit)
{
    if (!hasShownWeapon(unit))
        return -1;
    return unit.getWeaponType(unit.getSelectedWeapon())->getValues().weaponAnimationType;
}

bool hasShownWeapon(const Unit &unit)
{
    const int slot = unit.getSelectedWeapon();
    // The slot is tested first, so a negative one never reaches the lookups.
    return slot >= 0 && unit.isWeaponVisible(slot) && unit.getWeaponType(slot) != nullptr;
}

// The launch charge runs for a launch weapon with a launch animation in
// the selected or the second selected slot.
bool isHoldingLaunchPose(const Unit &unit)
{
    if (!(unit.getLaunchCharge() > 0.0f))
        return false;
    for (int slot : {unit.getSelectedWeapon(), unit.getSelectedSecondaryWeapon()})
        if (slot >= 0 && slot < UNIT_MAX_WEAPONS && unit.getWeaponType(slot) != nullptr &&
            unit.getWeaponType(slot)->hasLaunchSpeedAnimation())
            return true;
    return false;
}

} // namespace

// Maps a plain animation to the one for the shown weapon, or returns it unchanged if it has no
// variant.
int UnitActor::getWeaponVariant(const Unit &unit, int animation)
{
    const AnimationSet *set = unit.getAnimationSet();
    const int t = weaponAnimationType(unit);
    for (const Variant &v : variants)
        if (v.plain == animation)
        {
            // Only the type-0 entry is looked up and stands for the whole run. Walking with type 3
            // gives 83 + 3 = 86 if 83 is in the set, else plain 2.
            if (set != nullptr && set->isAnimationInSet(v.type0) && t >= 0 && t <= 7)
                return v.type0 + t;
            return animation;
        }
    return animation;
}

// An early return leaves the tick's requests unplayed: first for a shot still holding the unit,
// then for a forced animation. After those the stand, move, idle, state and aim requests are
// played in that order, and last the blends that no longer apply are ended.
void UnitActor::actAnimation(Unit &unit, UnitActRecord &record)
{
    AnimationSet *set = unit.getAnimationSet();
    if (set == nullptr)
        return;
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    auto has = [set](int a) { return set->isAnimationInSet(a); };
    auto play = [&](int a) { set->animate(&unit, a); };
    const int t = weaponAnimationType(unit);
    const bool jumping = unit.getSpeed() == UNIT_SPEED_JUMP;
    // How much of the jump has passed: a length of 40 with the counter at 25 gives 15.
    const int jumpRan = unit.getJumpLength() - unit.getJumpCounter();

    // While the unit is stopped, a shooting animation with blend number 0 must not be replaced, so
    // nothing is played at all, not even a forced animation. Typed weapons also hold when the set
    // has their standing variant and the unit's animation flag is set.
    if (unit.getStopDelay() > 0)
    {
        if (t >= 0 && t <= 7 && has(anim::SHOOT_TYPE0))
        {
            if ((has(anim::SHOOT_TYPE0_STANDING + t) && unit.isAnimationFlag()) ||
                set->getAnimationBlendNumber(anim::SHOOT_TYPE0 + t) == 0)
                return;
        }
        else if (has(anim::SHOOT) && set->getAnimationBlendNumber(anim::SHOOT) == 0)
            return;
    }

    // Zero means no forced animation. Destroyed and unconscious units ignore it and go on to the
    // tick's requests.
    const int special = unit.getForcedAnimation();
    if (special != 0 && !unit.isDestroyed() && unit.getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
    {
        // Only the playing depends on the set. Even if the animation is missing, blends 2 and 1
        // are ended and the tick's requests are dropped.
        if (has(special))
        {
            play(special);
            if (set->isAnimationStaticFactor(special))
                Animator::changeAnimationSpeedFactor(&unit, set->getAnimationStaticFactor(special) * unit.getTimeFactor());
        }
        // While the unit is proning, this one animation leaves the blends running.
        if (unit.getVariable("proning") > 0 && special == anim::SPECIAL2)
            return;
        for (int pass = 0; pass < 2; pass++)
        {
            Animator::endBlendAnimation(&unit, 2, true);
            Animator::endBlendAnimation(&unit, 1, true);
        }
        return;
    }

    const bool crawling = unit.getSpeed() == UNIT_SPEED_CRAWL;
    if (record.standRequest)
    {
        if (!crawling)
        {
            int a = getWeaponVariant(unit, anim::STAND);
            // The turns replace the stand only if the set has them. The right turn is tested last,
            // so it wins if both flags are set.
            if (record.turnedLeft && has(anim::TURN_LEFT))
                a = getWeaponVariant(unit, anim::TURN_LEFT);
            if (record.turnedRight && has(anim::TURN_RIGHT))
                a = getWeaponVariant(unit, anim::TURN_RIGHT);
            play(a);
        }
        else if (has(anim::PRONE))
            play(anim::PRONE);
    }

    if (record.moveRequest)
        playLocomotion(unit, v, jumping, jumpRan);

    // The idle numbers start at 1, so 1 gives 15 + 1 = 16, which is IDLE1.
    if (record.idleAnimation > 0)
        play(anim::AIM_RIGHT_ARM + record.idleAnimation);
    // States 5 and 6 fall back to standing if the set lacks their animation; state 2 then plays
    // nothing.
    switch (record.stateAnimation)
    {
    case 5:
        play(has(anim::ELECTRIFIED) ? anim::ELECTRIFIED : anim::STAND);
        break;
    case 6:
        play(has(anim::STUNNED) ? anim::STUNNED : anim::STAND);
        break;
    case 2:
        if (has(anim::GO_PRONE))
            play(anim::GO_PRONE);
        break;
    case 1:
        play(anim::RISE_PRONE);
        break;
    default:
        break;
    }

    // A state animation or the noAim flag suppresses the aim pose. A crawling unit has a single
    // aim pose, whatever the aim kind.
    if (record.aimKind != 0 && !record.noAim && record.stateAnimation == 0)
    {
        if (crawling)
            play(anim::AIM_PRONE);
        else if (record.aimKind == 2)
            play(anim::AIM_RIGHT_ARM);
        else if (record.aimKind == 1)
            play(anim::AIM_LEFT_ARM);
        else if (record.aimKind == 3)
            play(anim::AIM_BOTH_ARMS);
        else if (record.aimKind == 4)
        {
            // A shown weapon whose type lies outside 0..7 (below 0 too)
            // holds no aim pose at all.
            if (has(anim::AIM_TYPE0) && hasShownWeapon(unit))
            {
                if (t >= 0 && t <= 7)
                    play(anim::AIM_TYPE0 + t);
            }
            else
                play(anim::AIM);
        }
    }

    // On the ground the aim blends are ended when the tick no longer needs them. In a jump they
    // are left alone, except for unit types that roll.
    if (!jumping)
    {
        // A charging launch weapon holds its launch pose.
        if (isHoldingLaunchPose(unit))
            return;
        if (record.torsoTwistAvailable || record.stateAnimation != 0)
            Animator::endBlendAnimation(&unit, 0, true);
        // Blend 2 is spared while reloading. Without aiming blend 1 ends too, whereas a blend
        // request on its own ends only blend 2. The end-blend record is set in both cases,
        // reloading or not.
        if (record.noAim || record.stateAnimation != 0)
        {
            if (!unit.isReloading())
                Animator::endBlendAnimation(&unit, 2, true);
            Animator::endBlendAnimation(&unit, 1, true);
            unit.setAniRecordEndBlend(true);
        }
        else if (record.aimBlendRequest)
        {
            if (!unit.isReloading())
                Animator::endBlendAnimation(&unit, 2, true);
            unit.setAniRecordEndBlend(true);
        }
    }
    else if (v.rolljump)
    {
        Animator::endBlendAnimation(&unit, 2, false);
        Animator::endBlendAnimation(&unit, 1, false);
    }
}

// Returns a plain animation number; playLocomotion applies the weapon variant. It also records the
// walk direction on the unit and, in a jump, the jump animation to keep.
int UnitActor::chooseLocomotion(Unit &unit, const UnitTypeValues &v, bool jumping, int jumpRan)
{
    const AnimationSet *set = unit.getAnimationSet();
    auto has = [set](int a) { return set->isAnimationInSet(a); };
    const Vector3 &vel = unit.getVelocity();
    // A set with a drive animation knows only driving and standing, judged by the horizontal
    // velocity. Like the crawl below, it returns before the walk direction is touched.
    if (has(anim::DRIVE))
        return vel.x != 0.0f || vel.z != 0.0f ? anim::DRIVE : anim::STAND;
    int base;
    switch (unit.getSpeed())
    {
    case UNIT_SPEED_CRAWL:
        return anim::CRAWL;
    case UNIT_SPEED_SLOW:
        base = anim::WALK;
        break;
    case UNIT_SPEED_FAST:
        // A fast unit that is not moving horizontally walks instead of running on the spot.
        base = vel.x == 0.0f && vel.z == 0.0f ? anim::WALK : anim::RUN;
        break;
    case UNIT_SPEED_SPRINT:
        base = anim::SPRINT;
        break;
    case UNIT_SPEED_JUMP:
        base = anim::JUMP;
        break;
    default:
        base = anim::RUN;
        break;
    }
    const float heading = unit.getRotation().y;
    float w;
    if (unit.isSideways())
        w = (vel.x < -0.01f && heading < 180.0f) || (vel.x > 0.01f && heading >= 180.0f) ? 180.0f : 0.0f;
    else
    {
        // The heading a unit faces while moving along the velocity: a unit
        // with heading h faces (-sin h, -cos h).
        float direction = std::atan2(-vel.x, -vel.z) * 57.295776f;
        // atan2 gives -180..180, while headings are compared in 0..360. A velocity along +x gives
        // -90, hence 270, and a unit with heading 270 does face +x.
        if (direction < 0.0f)
            direction += 360.0f;
        w = getRotationDelta(heading, direction, 50.0f);
    }
    const bool mechBack = v.mechcontrols && unit.isMovingBackward();
    // From 10 to 100 into the jump the direction can be stored. Before that it is chosen anew on
    // each call, so the first moments do not fix it.
    const bool inJumpWindow = jumpRan > 9 && jumpRan <= 100;
    int chosen = base;
    if (w == 0.0f && !mechBack)
    {
        unit.setWalkDirection(true, false, false);
        if (jumping)
        {
            // Storing the forward jump also settles the matter: later sideways movement finds a
            // stored animation and gets the base jump, not a sideways one.
            if (unit.getJumpAnimation() == 0 && has(anim::JUMP) && inJumpWindow)
                unit.setJumpAnimation(anim::JUMP);
            // A sideways or backward jump already stored is kept, even though the unit now moves
            // forward.
            const int stored = unit.getJumpAnimation();
            if (stored == anim::JUMP_RIGHT || stored == anim::JUMP_LEFT || stored == anim::JUMP_BACKWARD)
                chosen = stored;
        }
        return chosen;
    }
    int candidate;
    // Beyond 130 degrees to either side counts as backward; the rest is left for negative values
    // and right for positive ones. So 150 runs backward and -90 strafes left. Mech controls moving
    // backward force the first case at any angle.
    if (std::fabs(w) > 130.0f || mechBack)
    {
        unit.setWalkDirection(false, true, false);
        candidate = jumping ? anim::JUMP_BACKWARD : anim::RUN_BACKWARD;
    }
    else
    {
        unit.setWalkDirection(false, false, true);
        candidate = w < 0.0f ? (jumping ? anim::JUMP_LEFT : anim::STRAFE_LEFT)
                             : (jumping ? anim::JUMP_RIGHT : anim::STRAFE_RIGHT);
    }
    if (jumping)
    {
        // At 5 into the jump the candidate is played but not stored, so a change of direction
        // still shows; at 10 it is stored and then kept.
        if (unit.getJumpAnimation() == 0 && has(candidate))
        {
            if (inJumpWindow)
                unit.setJumpAnimation(candidate);
            return candidate;
        }
        const int stored = unit.getJumpAnimation();
        if (stored == anim::JUMP_RIGHT || stored == anim::JUMP_LEFT || stored == anim::JUMP_BACKWARD)
            return stored;
        return base;
    }
    return has(candidate) ? candidate : base;
}

// Plays the chosen animation first and then sets its speed, since the speed calls name only the
// unit and not the animation.
void UnitActor::playLocomotion(Unit &unit, const UnitTypeValues &v, bool jumping, int jumpRan)
{
    AnimationSet *set = unit.getAnimationSet();
    int a = chooseLocomotion(unit, v, jumping, jumpRan);
    a = getWeaponVariant(unit, a);
    set->animate(&unit, a);
    float f = 1.0f;
    // A slowdown of 0.25 gives a factor of 0.75. In a jump it applies only to unit types that
    // allow it.
    if (unit.getSlowdown() != 0.0f && (!jumping || v.slowdownjump))
        f = 1.0f - unit.getSlowdown();
    const bool scaled = set->isAnimationSpeedFactored(a);
    float moved = 0.0f;
    if (scaled)
    {
        // The ground actually covered since the last sample, so the steps slow down when a unit is
        // held back. The sample is renewed only for speed-scaled animations and may be old after
        // another one; taking the smaller of distance and velocity caps the jump this would cause.
        Vector3 since = unit.getPosition() - unit.getSpeedSamplePosition();
        since.y = 0.0f;
        Vector3 vel = unit.getVelocity();
        vel.y = 0.0f;
        moved = std::min(since.getLength(), vel.getLength());
        unit.setSpeedSamplePosition(unit.getPosition());
    }
    // With 0.05 moved and a static factor of 0.8, a scaled animation gets 0.05 * 100 * 0.8 = 4,
    // times slowdown and time factor. Without a static factor the distance alone sets the pace and
    // f is left out. An animation with neither is touched only during a slowdown.
    if (set->isAnimationStaticFactor(a))
    {
        float s = set->getAnimationStaticFactor(a);
        if (scaled)
            s = moved * 100.0f * s;
        Animator::changeAnimationSpeedFactor(&unit, s * f * unit.getTimeFactor());
    }
    else if (scaled)
        Animator::changeAnimationSpeedFactor(&unit, moved * 100.0f * unit.getTimeFactor());
    else if (unit.getSlowdown() != 0.0f)
        Animator::changeAnimationSpeedFactor(&unit, unit.getTimeFactor() * f);
}

} // namespace game
