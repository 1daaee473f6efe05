// Where a shot goes: the target point (the pointer, straight ahead or the
// target, with a burst's drift from its first fire position), the aim pitch
// and the direction limit, the spread of the unit's and the weapon's
// accuracy, flattening, sweeps and the lead on a moving target.
#include "core/GameOptionIds.h"
#include "core/LinkedList.h"
#include "core/MathUtils.h"
#include "game/Character.h"
#include "items/Bullet.h"
#include "items/Weapon.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitCombat.h"
#include "units/UnitControls.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{
// Multiplying by this turns degrees into radians and dividing by it turns radians into degrees;
// the code below does both, since angles are held in degrees.
constexpr float DEG = 3.14159265f / 180.0f;

// A null bullet counts as not parabolic, so a shot without one has its direction spread rather
// than its target point.
bool isParabolic(const Bullet *bullet)
{
    return bullet != nullptr && bullet->getPathType() == Bullet::PATH_PARABOLIC;
}

// The fallback covers a zero-length vector, which would otherwise be divided by zero.
Vector3 normalised(const Vector3 &v, const Vector3 &fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vector3(v.x / length, v.y / length, v.z / length) : fallback;
}

float dot(const Vector3 &a, const Vector3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The way the unit aims: its heading and the aim bone's yaw, and the bone's
// pitch (down for positive values).
Vector3 boneAimDirection(const Unit &unit)
{
    // Yaw 0 with pitch 0 gives (0, 0, -1) and yaw 90 gives (-1, 0, 0); a pitch of 30 gives y =
    // -0.5, which points down.
    const float yaw = (unit.getRotation().y + unit.getLastBoneAimDirection()) * DEG;
    const float pitch = unit.getBoneAimValue() * DEG;
    return Vector3(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
}

// Turns v about the vertical axis by the angle (degrees).
Vector3 turnedAboutVertical(const Vector3 &v, float degrees)
{
    // Turns the same way as the unit's heading grows: (0, 0, -1) turned by 90 degrees becomes (-1,
    // 0, 0). The height part and the length stay as they are.
    const float c = std::cos(degrees * DEG), s = std::sin(degrees * DEG);
    return Vector3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}
} // namespace

// Gives the world position of the model's helper 0. On false, out is left untouched, so a caller
// can keep the point it already has.
bool UnitActor::getAimPointHelper(const Unit &unit, Vector3 &out)
{
    VisualObject *visual = unit.getVisualObject();
    IVrell3D_Model *model = visual != nullptr ? visual->getVisualObjectModel() : nullptr;
    if (model == nullptr || model->getHelperCount() < 1 || model->getHelper(0) == nullptr)
        return false;
    out = model->getHelper(0)->getWorldPosition();
    return true;
}

// True only for the unit the input reports as first person unit 0, and only if its model has a
// helper to aim at.
bool UnitActor::getFirstPersonAimPoint(const Unit &target, Vector3 &out)
{
    IUnitControlInput *input = getUnitControlInput();
    return input != nullptr && input->getFirstPersonUnit(0) == &target && getAimPointHelper(target, out);
}

// Picks the nearest active hostile unit near the aim line. The result is precise if the unit lies
// in the narrow cone; a unit only in the wide cone is still found, but aimShot then takes nothing
// but its height.
bool UnitActor::findAutoAimTarget(Unit &unit, const Vector3 &aimPoint, Unit *&found, bool &precise)
{
    found = nullptr;
    precise = false;
    const bool horizontal = world->getIntOption(OPTION_AUTOAIM_HORIZONTAL) != 0;
    if (!horizontal && world->getIntOption(OPTION_AUTOAIM_VERTICAL) == 0)
        return false;
    UnitList *units = world->getUnits();
    if (units == nullptr)
        return false;
    const Vector3 &pos = unit.getPosition();
    const float aimYaw = calculateYawBetweenPositions(pos, aimPoint);
    // A squared distance, so the search reaches 20 units. It shrinks only when a unit is accepted,
    // so a nearer unit in the wide cone replaces a farther precise one: 15 degrees off at 5 units
    // beats 3 degrees off at 10.
    float best = 400.0f;
    LinkedListIterator it(units->getAllUnits());
    while (it.hasNext())
    {
        Unit *other = static_cast<Unit *>(it.next());
        if (other == &unit || !other->isActive() || other->isDestroyed())
            continue;
        IUnitCombatServices *services = getUnitCombatServices();
        if (services == nullptr || !services->isHostile(unit.getOwner(), other->getOwner()))
            continue;
        const Vector3 d = other->getPosition() - pos;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        if (squared >= best)
            continue;
        // Within 2 units both cones are 25 degrees wide, so any match there is precise.
        const bool close = squared < 4.0f;
        const float narrow = close ? 25.0f : (horizontal ? 10.0f : 5.0f);
        const float wide = close ? 25.0f : 20.0f;
        // Only yaw is compared. A difference in height never rules a unit out by angle, though it
        // does count in the distance.
        const float off = std::fabs(getRotationDelta(aimYaw, calculateYawBetweenPositions(pos, other->getPosition()), 0.0f));
        if (off < narrow)
        {
            found = other;
            precise = true;
            best = squared;
        }
        else if (off < wide)
        {
            found = other;
            precise = false;
            best = squared;
        }
    }
    return found != nullptr;
}

ShotRequest UnitActor::aimShot(Unit &unit, int slot, Bullet *bullet, int burstIndex, bool moving)
{
    const Weapon *weapon = unit.getWeaponType(slot);
    const Weapon::Values &wv = weapon->getValues();
    const Vector3 &pos = unit.getPosition();
    const bool crawling = unit.getSpeed() == UNIT_SPEED_CRAWL;
    ShotRequest shot;
    shot.shooter = &unit;
    shot.bullet = bullet;
    shot.slot = slot;
    shot.eye = pos + Vector3(0.0f, crawling ? 0.4f : 1.7f, 0.0f);
    shot.barrel = pos + Vector3(0.0f, crawling ? 0.3f : 1.6f, 0.0f);
    if (wv.fireFromWeaponBarrel)
        findWeaponBarrel(unit, *weapon, unit.getWeaponBarrel(slot), "UnitActor::actWeaponry", shot.barrel);
    // Must follow the barrel lookup, as the eye is taken from shot.barrel: either the whole point
    // or just its height.
    if (wv.raytraceFromWeaponBarrel)
        shot.eye = shot.barrel;
    else if (wv.weaponRayHeightFromBarrel)
        shot.eye.y = shot.barrel.y;
    UnitTargeting &targeting = unit.getTargeting();
    const Vector3 rot = unit.getRotation();
    IUnitControlInput *input = getUnitControlInput();
    IUnitCombatServices *services = getUnitCombatServices();
    const bool pointerAim = unit.isDirectControl() && input != nullptr &&
                            world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0 &&
                            input->isFirstPersonView(unit.getOwner()) == unit.isSideways();
    const IUnitControlInput::PointerTarget pointed =
        pointerAim ? input->getPointerTarget(unit.getOwner()) : IUnitControlInput::PointerTarget();
    // Only the branch that aims at the targeting's unit can set this; pointer and straight-ahead
    // shots never count as a surprise.
    bool surprise = false;
    if (pointed.valid)
    {
        if (pointed.unit != nullptr)
        {
            shot.targetUnit = pointed.unit;
            shot.point = pointed.unit->getPosition() + pointed.unit->getAimOffset();
        }
        else
        {
            shot.point = pointed.position;
            Unit *found = nullptr;
            bool precise = false;
            if (!wv.noAutoAim && findAutoAimTarget(unit, shot.point, found, precise))
            {
                // A precise match becomes the target unit, which turns off the flattening below.
                // Otherwise the shot keeps the pointer's x and z and borrows only the height.
                if (precise)
                {
                    shot.targetUnit = found;
                    shot.point = found->getPosition() + found->getAimOffset();
                }
                else
                    shot.point.y = found->getPosition().y + found->getAimOffset().y;
            }
            if (isParabolic(bullet))
            {
                const GameMap *map = world->getMap();
                // Lobbed shots go half as far again as the point: from x = 10 with the point at x
                // = 20, the new x is 25. The clamp comes before the height lookup, so the height
                // belongs to the final place.
                Vector3 far = pos + (shot.point - pos) * 1.5f;
                if (map != nullptr)
                {
                    map->clampToInnerBounds(far.x, far.z);
                    far.y = map->getScaledHeightAt(far.x, far.z);
                }
                shot.point = far;
            }
        }
    }
    else if (unit.isDirectControl())
    {
        // Both angles count downwards, so a positive sum lowers the point. The pitch changes only
        // the height; the horizontal distance stays at reach.
        const float p = (rot.x + unit.getInterfaceAimValue()) * DEG;
        const float reach = wv.range - 0.1f;
        shot.point = Vector3(pos.x - reach * std::sin(rot.y * DEG), pos.y + 1.7f - reach * std::sin(p),
                             pos.z - reach * std::cos(rot.y * DEG));
    }
    else
    {
        shot.targetUnit = targeting.getTargetUnit();
        shot.point = targeting.getTargetPosition();
        Vector3 helper;
        if (shot.targetUnit != nullptr && getFirstPersonAimPoint(*shot.targetUnit, helper))
            shot.point = helper;
        // A burst drifts from where it began towards where the target is now.
        if (burstIndex > 0 && targeting.hasFirePosition() && wv.repeatAmount > 0)
        {
            // With a repeat amount of 4, shot 2 gives t = 0.4, so the point lies 40 percent of the
            // way from the first position to the target. With more than one fire position it
            // becomes 1.0, the target itself.
            float t = float(burstIndex) / float(wv.repeatAmount) * 0.8f;
            if (targeting.getFirePositionCount() > 1)
                t = std::min(t + 0.6f, 1.0f);
            const Vector3 &first = targeting.getFirePosition();
            shot.point = first + (shot.point - first) * t;
        }
        Unit *target = shot.targetUnit;
        // The target is hostile but has neither a target nor a seen enemy of its own;
        // computeShotSpread halves the spread for this.
        surprise = target != nullptr && services != nullptr &&
                   services->isHostile(unit.getOwner(), target->getOwner()) && !target->getTargeting().hasTarget() &&
                   target->getSeenEnemy() == nullptr;
    }
    const Vector3 ahead(-std::sin(rot.y * DEG), 0.0f, -std::cos(rot.y * DEG));
    Vector3 d = normalised(shot.point - shot.eye, ahead);
    // The bone's pitch has to turn first, because limitShotDirection measures its cone around the
    // pitch set here. The limit may also move the point, and the spread's recon check then uses
    // the moved one.
    turnAimPitch(unit, d);
    limitShotDirection(unit, wv.shootDirectionLimit, shot.eye, shot.point, d);

    // Spread: the point of lobbed shots moves, other shots turn.
    const int spread = static_cast<int>(computeShotSpread(unit, *weapon, bullet, moving, surprise, shot.point));
    // The cast drops the fraction, so a spread below 1 leaves the shot exact and draws no random
    // numbers.
    if (spread > 0)
    {
        // The mask clears the sign bit, so the remainder is never negative. A spread of 10 gives n
        // = 21, remainders 0 to 20 and deviations from -10 to 10.
        const int n = 2 * spread + 1;
        auto deviation = [&] { return (world->nextRandom() & 0x7fffffff) % n - spread; };
        if (isParabolic(bullet))
        {
            // A spread of 10 moves the point by up to 2.5 units along each axis. The height is
            // then read again so that the point stays on the ground; outside the map's bounds the
            // old height is kept.
            shot.point.x += float(deviation()) * 0.25f;
            shot.point.z += float(deviation()) * 0.25f;
            const GameMap *map = world->getMap();
            if (map != nullptr && map->isInsideScaledBounds(shot.point.x, shot.point.z))
                shot.point.y = map->getScaledHeightAt(shot.point.x, shot.point.z);
        }
        else
        {
            // A spread of 10 shifts each component by up to 0.01, and normalising restores the
            // unit length. Here shot.point keeps its place.
            d.x += float(deviation()) / 1000.0f;
            d.y += float(deviation()) / 1000.0f;
            d.z += float(deviation()) / 1000.0f;
            d = normalised(d, ahead);
        }
    }

    shot.range = wv.projectileRange > 0.0f ? wv.projectileRange : wv.range;
    const float flatten = wv.flattenShootDirection;
    // At 1 the shot is level with the eye. At 0.5, an eye height of 2 and a point height of 0 give
    // a point height of 1, and the direction's slope part is halved.
    if (flatten > 0.0f && flatten <= 1.0f && shot.targetUnit == nullptr)
    {
        shot.point.y = flatten * shot.eye.y + (1.0f - flatten) * shot.point.y;
        d.y *= 1.0f - flatten;
    }

    if (wv.sweep)
    {
        // The side is drawn once, on the first shot, and kept on the unit so that the whole burst
        // sweeps the same way.
        if (burstIndex == 0)
        {
            targeting.setFirePosition(shot.point);
            unit.setSweepDirection((world->nextRandom() & 1) != 0 ? 1 : -1);
        }
        // With a repeat amount of 4 and a sweep angle of 40, shot 0 is at -20 degrees, shot 2 at 0
        // and shot 4 at 20. The max keeps a repeat amount of 0 from dividing by zero.
        float angle = (float(burstIndex) / float(std::max(wv.repeatAmount, 1)) - 0.5f) * float(wv.sweepAngle);
        if (unit.getSweepDirection() < 0)
            angle = -angle;
        if (targeting.getFirePositionCount() > 1)
            angle /= 10.0f;
        d = turnedAboutVertical(d, angle);
        // The point turns about the eye by the same angle as the direction, so the two stay in
        // step.
        shot.point = shot.eye + turnedAboutVertical(shot.point - shot.eye, angle);
    }

    if (shot.targetUnit != nullptr)
    {
        const Vector3 &tv = shot.targetUnit->getVelocity();
        const float tl = std::sqrt(dot(tv, tv));
        if (tl > 0.001f)
            d = normalised(d - tv * (0.06f / tl), d);
    }
    shot.direction = d;
    shot.launchFactor = weapon->isLaunchSpeedSet() ? unit.getLaunchCharge() + 1.0f : 1.0f;
    return shot;
}

// Moves the bone's pitch at most one step of s degrees per call towards the shot's pitch, so a
// large change takes several shots.
void UnitActor::turnAimPitch(Unit &unit, const Vector3 &direction)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const float s = v.aimbetarotspeed, a = v.aimbetarotaccuracy;
    // The product alone would let two negative values through, hence the second test. Without a
    // turn speed or accuracy the pitch is left alone.
    if (!(s * a > 0.0f) || s < 0.0f)
        return;
    // Pitches count downwards, kept in 0..360 for the turn.
    const float wanted = std::asin(std::clamp(-direction.y, -1.0f, 1.0f)) / DEG;
    float pitch = std::fmod(unit.getBoneAimValue() + 360.0f, 360.0f);
    pitch += float(getRotationDirection(pitch, std::fmod(wanted + 360.0f, 360.0f), s * a)) * s;
    pitch = std::fmod(pitch + 360.0f, 360.0f);
    // Back to a signed pitch, which the symmetric limit needs: 350 becomes -10. The limit must not
    // be negative, as std::clamp requires its low bound not to exceed the high one.
    if (pitch > 180.0f)
        pitch -= 360.0f;
    unit.setBoneAimValue(std::clamp(pitch, -v.aimbetarotlimit, v.aimbetarotlimit));
}

void UnitActor::limitShotDirection(const Unit &unit, float limit, const Vector3 &eye, Vector3 &point,
                                   Vector3 &direction)
{
    // The limit is the half angle of a cone around the bone's aim, in degrees. A negative limit,
    // or one of practically 180, means no limit.
    if (!(limit >= 0.0f) || limit >= 179.999f)
        return;
    const Vector3 aim = boneAimDirection(unit);
    // A limit of 0 fires exactly along the bone. The point moves onto that line at its old
    // distance from the eye.
    if (limit == 0.0f)
    {
        const Vector3 reach = point - eye;
        direction = aim;
        point = eye + aim * std::sqrt(dot(reach, reach));
        return;
    }
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const float c = std::clamp(dot(direction, aim), -1.0f, 1.0f);
    if (std::acos(c) / DEG <= limit)
        return;
    // Back onto the cone's edge in the plane of the two directions.
    Vector3 side = direction - aim * c;
    // Zero if the direction runs exactly along the aim or against it, which leaves no plane to
    // turn in; a horizontal vector at right angles to the aim is used instead.
    const float sideLength = std::sqrt(dot(side, side));
    if (sideLength <= 0.0f)
        side = Vector3(aim.z, 0.0f, -aim.x);
    else
        side = side * (1.0f / sideLength);
    const Vector3 reach = point - eye;
    // Aim and side are unit vectors at right angles, so the result has unit length too. A limit of
    // 30 gives about 0.87 of aim plus 0.5 of side.
    direction = aim * std::cos(limit * DEG) + side * std::sin(limit * DEG);
    point = eye + direction * std::sqrt(dot(reach, reach));
}

// The spread is what the weighted mean accuracy lacks to 100, then scaled by the circumstances.
// Besides returning it, this sets the unit's recon flag for weapons that need recon.
float UnitActor::computeShotSpread(Unit &unit, const Weapon &weapon, const Bullet *bullet, bool moving,
                                   bool surprise, const Vector3 &point)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const Weapon::Values &wv = weapon.getValues();
    const Character *character = unit.getCharacter();
    const float weaponAccuracy =
        float(moving && unit.getSpeed() != UNIT_SPEED_CRAWL ? wv.lowAccuracy : wv.accuracy);
    // The unit's own aiming has a fixed weight of 1. Aiming 60 and weapon accuracy 80 at weight 1
    // give 140 / 2 = 70, a spread of 30; a character skill of 100 at weight 2 lifts that to 340 /
    // 4 = 85, a spread of 15.
    float sum = float(v.aiming) + weaponAccuracy * v.weaponaim;
    float weights = v.weaponaim + 1.0f;
    if (character != nullptr)
    {
        sum += float(character->getSkillAmount(0)) * v.characteraim;
        weights += v.characteraim;
    }
    const float accuracy = weights != 0.0f ? sum / weights : 100.0f;
    float spread = std::max(100.0f - accuracy, 0.0f);
    const bool parabolic = isParabolic(bullet);
    if (world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0)
    {
        IUnitControlInput *input = getUnitControlInput();
        if (wv.heavyWeapon)
            spread /= 3.0f;
        else if (!parabolic && unit.isDirectControl() && input != nullptr && input->isFirstPersonView(unit.getOwner()))
            spread *= unit.getSpread();
    }
    // A surprise shot under direct control is halved once, not twice.
    if (!parabolic && (surprise || unit.isDirectControl()))
        spread *= 0.5f;
    if (wv.needsRecon)
    {
        IUnitCombatServices *services = getUnitCombatServices();
        const bool seen = unit.getReconValue() > 0 || unit.getTargeting().hasLineOfFire() ||
                          (services != nullptr && services->isPointInFriendlySight(unit.getOwner(), point));
        unit.setReconFlag(seen);
        if (!seen)
            spread *= 2.0f;
    }
    // Subtracted after all the factors, so its effect is not scaled: 30 halved to 15, less 5,
    // leaves 10.
    if (bullet != nullptr)
        spread = std::max(spread - float(bullet->getAccuracyChange()), 0.0f);
    // Beyond this every direction is as likely; the bound keeps 2R + 1 an int.
    return std::isnan(spread) ? 0.0f : std::min(spread, MAX_SHOT_SPREAD);
}

// Brings the unit's spread factor, which computeShotSpread multiplies by, back down by 0.03 per
// call.
void UnitActor::actSpreadRecovery(Unit &unit)
{
    if (world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) == 0 || !(unit.getSpread() > 1.0f))
        return;
    float floor = 1.0f;
    for (int i = 0; i < UNIT_MAX_WEAPONS; i++)
    {
        // A reload delay in any slot stops the recovery, even if that slot's weapon is not active.
        if (unit.getWeaponReloadDelay(i) > 0)
            return;
        const Weapon *w = unit.getWeaponType(i);
        if (w != nullptr && unit.isWeaponActive(i))
            floor = std::max(floor, w->getValues().minSpread);
    }
    // The largest minimum spread among the active weapons wins, and never less than 1. A spread
    // already below that minimum is raised to it.
    unit.setSpread(std::max(unit.getSpread() - 0.03f, floor));
}

} // namespace game
