// The armor actor's tick and the body motion pieces: turning, friction,
// gravity, hovering, moving by the velocity, ground contact and the air.
#include "units/UnitActor.h"
#include "units/PlatformFloor.h"
#include "units/VarnUnitActor.h"

#include "core/GameOptionIds.h"
#include "core/MathUtils.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitType.h"
#include "core/Matrix.h"
#include "physics/PhysicsObject.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/Animator.h"
#include "visual/models/VisualObject.h"

#include <cmath>

namespace game
{

namespace
{

// Multiplying by this turns degrees into radians; dividing a radian result by it, as with the atan
// calls below, gives degrees.
constexpr float DEG = 3.14159265f / 180.0f;

// Adds or takes off whole turns until the angle fits the 0..360 range the rotations are kept in:
// 725 becomes 5 and -30 becomes 330. It loops once per turn, so it suits angles only a few turns
// out.
float wrap360(float angle)
{
    while (angle >= 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

} // namespace

// [SECTION] Small shared helpers

void UnitActor::applyFriction(Vector3 &velocity, float factor)
{
    // Works on one axis at a time. Only x and z are damped, so the vertical speed stays with
    // gravity and hovering.
    auto damp = [factor](float &v) {
        if (std::fabs(v) < 0.002f)
        {
            // Proportional damping alone would only creep towards zero. Snapping small speeds lets
            // a body come to a real stop, which applyVelocity tests for exactly.
            v = 0.0f;
            return;
        }
        // A speed of 0.1 with factor 0.2 becomes 0.08. With factor 1.2 it would become -0.02, and
        // the sign test turns that into 0, so factors above 1 mean an immediate stop.
        const float next = v - v * factor;
        // Friction slows a body down; it never throws it back.
        v = (next > 0.0f) != (v > 0.0f) || next == 0.0f ? 0.0f : next;
    };
    damp(velocity.x);
    damp(velocity.z);
}

void UnitActor::applyUnitFriction(Unit &unit)
{
    const float friction = unit.getUnitType()->getValues().friction;
    Vector3 velocity = unit.getVelocity();
    // A type friction of 0.07 gives 0.105 normally, a gradual slowdown, but 1.05 on a side floor,
    // which stops the unit within one tick.
    applyFriction(velocity, unit.isOnSideFloor() ? friction * 15.0f : friction * 1.5f);
    unit.setVelocity(velocity);
}

// Levels x and z towards upright by the shorter way: angles above 180 climb to 360, the others
// fall to 0. With factor 0.05, 340 becomes 341 and 20 becomes 19. The heading in y is left alone.
// Angles must already lie in 0..360, since a negative one matches neither branch.
void UnitActor::decayAngles(Vector3 &angles, float factor)
{
    auto decay = [factor](float &a) {
        if (a > 180.0f)
        {
            a = a + factor * (360.0f - a);
            if (a >= 360.0f)
                a = 0.0f;
        }
        else if (a > 0.0f)
        {
            a = a - factor * a;
            if (a < 0.0f)
                a = 0.0f;
        }
    };
    decay(angles.x);
    decay(angles.z);
}

// Like decayAngles, but towards a target instead of zero, again for x and z only.
void UnitActor::approachAngles(const Vector3 &target, Vector3 &angles, float factor)
{
    auto approach = [factor](float t, float &a) {
        // The distance is measured from the target and wrapped, so crossing 0 needs no special
        // case. For target 350 and angle 10 it is 20; factor 0.07 shrinks it to 18.6, and adding
        // the target back gives 368.6, wrapped to 8.6.
        float diff = wrap360(a - t);
        if (diff > 180.0f)
        {
            diff = diff + factor * (360.0f - diff);
            if (diff > 360.0f)
                diff = 0.0f;
        }
        else if (diff > 0.0f)
        {
            diff = diff - factor * diff;
            if (diff < 0.0f)
                diff = 0.0f;
        }
        a = wrap360(t + diff);
    };
    approach(target.x, angles.x);
    approach(target.z, angles.z);
}

// [SECTION] Footprints, free positions, resets

void ArmorUnitActor::stopUnit(Unit &unit)
{
    // Path, wanted position and destination are reset together, so no leftover goal differs from
    // where the unit stands.
    unit.setPath(nullptr);
    unit.setWantedPosition(unit.getPosition());
    unit.setDestination(unit.getPosition());
}

namespace
{

// The footprint's shape as the world's add, remove and move calls take it. Building it in one
// place keeps a removal matching the earlier painting, as long as the unit's line block side has
// not changed in between.
struct FootprintArgs
{
    int size, height;
    bool directional, front, back;
    int halfWidth;
};

FootprintArgs footprintArgs(const Unit &unit, const GameMap *map)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    FootprintArgs a{};
    a.size = v.blockradius;
    // Two world units expressed in the map's height steps and cut to a whole number: a height
    // scale of 0.3 gives int(6.67), which is 6.
    a.height = int(2.0f / map->getScaleHeight());
    a.directional = v.lineblock;
    if (v.bothlinesides)
        a.front = a.back = true;
    else
    {
        // Without bothlinesides exactly one of the two sides blocks, chosen by the unit's current
        // line block side.
        a.front = !unit.isLineBlockSide();
        a.back = unit.isLineBlockSide();
    }
    a.halfWidth = v.lineblockwidth;
    return a;
}

// Unconscious units count as down just like destroyed ones, both for footprints and for lying
// along the slope in actGroundContact.
bool isDown(const Unit &unit)
{
    return unit.isDestroyed() || unit.getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS;
}

} // namespace

void ArmorUnitActor::addUnitObstacle(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // The type's blockifdestroyed also decides for unconscious units, because isDown covers both.
    if (!unit.isObstacleEnabled() || v.flying || (isDown(unit) && !v.blockifdestroyed))
        return;
    const FootprintArgs a = footprintArgs(unit, world->getMap());
    world->addUnitObstacle(unit, a.size, a.height, a.directional, a.front, a.back, a.halfWidth);
}

void ArmorUnitActor::removeUnitObstacle(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // Unlike adding, this does not ask whether the obstacle is enabled, so a footprint painted
    // before it was switched off can still be taken away. A unit that went down is handled only
    // while its footprint is marked as painted.
    if (v.flying || (isDown(unit) && !unit.isFootprintPainted()))
        return;
    const FootprintArgs a = footprintArgs(unit, world->getMap());
    world->removeUnitObstacle(unit, a.size, a.height, a.directional, a.front, a.back, a.halfWidth);
}

void ArmorUnitActor::moveUnitObstacle(Unit &unit, int col, int row)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // A unit that is down may still move a footprint painted earlier, even when its type would not
    // be given a new one.
    if (!unit.isObstacleEnabled() || v.flying || (isDown(unit) && !v.blockifdestroyed && !unit.isFootprintPainted()))
        return;
    const FootprintArgs a = footprintArgs(unit, world->getMap());
    world->moveUnitObstacle(unit, col, row, a.size, a.height, a.directional, a.front, a.back, a.halfWidth);
}

// Tests the spot without the unit's own footprint, which would otherwise block places close to
// where it stands. The footprint is offered again on both outcomes.
bool UnitActor::isPositionFree(Unit &unit, const Vector3 &position)
{
    removeUnitObstacle(unit);
    float x = position.x, z = position.z;
    // Only the local copies are clamped. A position outside the inner bounds is therefore judged
    // by its clamped point, and the caller's position stays as it was.
    world->getMap()->clampToInnerBounds(x, z);
    const bool blocked = world->isBlockedAtHeight(x, z, 0.0f);
    addUnitObstacle(unit);
    return !blocked;
}

// Ends jump, target, movement and hit reaction in one go. The armor actor's stopUnit takes the
// current position as the new goal, so a unit being relocated must be placed before this call, or
// its old spot becomes the goal.
void UnitActor::resetUnitMovement(Unit &unit)
{
    unit.setJumpCounter(0);
    unit.setJumpLength(0);
    unit.resetSpeed();
    unit.getTargeting().clearTarget();
    stopUnit(unit);
    unit.setVelocity(Vector3());
    unit.setTwistLimit(0.0f);
    unit.setHitReactionTime(0);
    unit.setHitDamageValue(0);
    const char *bone = partTextOrNull(unit.getUnitType()->getValues().aimbone);
    // The aim bone is released only when the type names one and the unit has a model.
    if (bone != nullptr && unit.getVisualObject() != nullptr)
        unit.getVisualObject()->releaseRotatedBone(bone);
    Animator::endBlendAnimation(&unit, 2, false);
    Animator::endBlendAnimation(&unit, 1, false);
}

// [SECTION] Turning and body motion

void UnitActor::actTurning(Unit &unit, UnitActRecord &record, bool turning, float wantedHeading, bool moving,
                           bool &turned)
{
    // Turns the body by at most one step towards the wanted heading. The result goes out three
    // ways: turned for actWalk, stand or move requests for the animation choice, and the unit's
    // own turning ticks and direction.
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    Vector3 rotation = unit.getRotation();
    // Degrees per tick from the type's degrees per second: 134 gives 2.
    float step = v.turning / TICKS_PER_SECOND;
    if (unit.isDirectControl() && world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0)
        step *= 0.5f;
    if (unit.getJumpCounter() > 0)
    {
        // The difference is the ticks since take-off, and dividing the type's time by 15 converts
        // milliseconds to ticks: 300 means the first 20 ticks. During them the jump-start rate
        // replaces the step, including any halving above; later only a fifth of the step is left.
        if (float(unit.getJumpLength() - unit.getJumpCounter()) < float(v.turntimeatjumpstart) / 15.0f)
            step = v.turningatjumpstart / TICKS_PER_SECOND;
        else
            step *= 0.2f;
    }
    // This multiplies with the jump reduction, so a late jump with a busy weapon and a target
    // turns at 0.04 of the usual step.
    if (unit.isWeaponBusy() && unit.getTargeting().hasTarget())
        step *= 0.2f;
    // Taken before the cover scaling below, so the value given to the rotation helpers does not
    // change with the distance to cover.
    const float accuracy = v.turningaccuracy * step;
    if (v.vehicle && !v.flying && !unit.isDirectControl())
    {
        const int distance = coverDistanceAt(unit);
        if (distance < 10)
            step = step * float(15 - distance) / 15.0f;
    }
    turned = false;
    if (turning)
    {
        float d;
        // Grounded vehicles turn in proportion to the remaining angle: 45 degrees gives half a
        // step, 90 or more a full one. The lower bound of 5 keeps the last degrees from slowing
        // without end. All other units turn with the full step in either direction.
        if (v.vehicle && unit.isOnGround())
        {
            d = getRotationDelta(rotation.y, wantedHeading, accuracy);
            if (d != 0.0f)
            {
                const float size = std::min(std::max(std::fabs(d), 5.0f), 90.0f);
                d = (d > 0.0f ? size : -size) / 90.0f;
            }
        }
        else
            d = float(getRotationDirection(rotation.y, wantedHeading, accuracy));
        float u = d * step;
        // In the air only flying types with a hover height can turn. For the others the zero leads
        // into the same branch as a finished turn.
        if (!unit.isOnGround() && (!v.flying || v.hover == 0.0f))
            u = 0.0f;
        rotation.y = wrap360(rotation.y + (unit.getSpeed() == UNIT_SPEED_CRAWL ? u / 3.0f : u));
        // Zero means the heading is reached or turning is impossible now. A unit that is not
        // walking then drops its turn target and asks to stand.
        if (u == 0.0f)
        {
            if (!moving)
            {
                unit.clearTurnTarget();
                record.standRequest = true;
            }
            unit.setTurningTicks(0);
            unit.setTurnDirection(0);
        }
        else
        {
            turned = true;
            // Turning on the spot requests movement too, so the animation choice does not see an
            // idle unit.
            if (!moving)
                record.moveRequest = true;
            unit.setTurningTicks(unit.getTurningTicks() + 1);
            unit.setTurnDirection(u > 0.0f ? 1 : -1);
        }
    }
    else
    {
        unit.setTurningTicks(0);
        unit.setTurnDirection(0);
    }
    unit.setRotation(rotation.x, rotation.y, rotation.z);
}

// A map without cover data also yields 255, which actTurning treats as far from cover, since it
// only reacts to distances below 10. The bounds are checked before the cover map is read.
int UnitActor::coverDistanceAt(float x, float z) const
{
    const GameMap *map = world->getMap();
    const CoverMap *cover = map->getCoverMap();
    const int col = map->scaledToObstacleX(x);
    const int row = map->scaledToObstacleY(z);
    if (cover == nullptr || col < 0 || row < 0 || col >= cover->getWidth() || row >= cover->getHeight())
        return 255;
    return cover->getDistance(col, row);
}

void UnitActor::actStopDelay(Unit &unit, UnitActRecord &record)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    // Sticky types on the ground halt at once; the others slide on under friction. A unit with a
    // physics object or lying sideways always takes the friction path.
    if (v.sticky && unit.isOnGround() && !unit.isSideways() && !hasPhysicsObject(unit))
        unit.setVelocity(Vector3());
    else
        applyUnitFriction(unit);
    if (unit.getMoveState() == UNIT_MOVE_STATE_NORMAL)
        record.standRequest = true;
}

// Holds the unit at ground height plus the type's offset every tick. act leaves out its whole
// motion block for stationary types, so neither gravity nor ground contact would correct the
// height.
void UnitActor::actStationary(Unit &unit)
{
    Vector3 position = unit.getPosition();
    position.y = world->getMap()->getScaledHeightAt(position.x, position.z) + unit.getUnitType()->getValues().heightoffset;
    unit.setVelocity(Vector3());
    unit.setPosition(position);
}

void UnitActor::applyVelocity(Unit &unit, const Vector3 &tickStart)
{
    const Vector3 &velocity = unit.getVelocity();
    if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f)
        return;
    // Velocity is distance per tick, so it is added unscaled. A step off the map puts the unit
    // back where the tick began, which also drops any other position change made since then.
    Vector3 next = unit.getPosition() + velocity;
    if (!world->getMap()->isInsideScaledBounds(next.x, next.z))
        next = tickStart;
    unit.setPosition(next);
}

void UnitActor::actGravity(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const Vector3 &position = unit.getPosition();
    // The tolerance equals the one in isOnGroundForTick, so a unit resting on the ground gathers
    // no falling speed.
    if (position.y <= world->getMap()->getScaledHeightAt(position.x, position.z) + 0.001f)
        return;
    // Flying and hovering types are held up by actHover instead, until they are destroyed and fall
    // like the rest.
    if ((v.flying || v.hover > 0.0f) && !unit.isDestroyed())
        return;
    Vector3 velocity = unit.getVelocity();
    // The limit is tested before subtracting, so the speed may end slightly past -1: with gravity
    // 5, -0.99 becomes -1.04 and then stays.
    if (velocity.y > -1.0f)
    {
        velocity.y -= v.gravity * 0.01f;
        unit.setVelocity(velocity);
    }
}

void UnitActor::actHover(Unit &unit, bool hover)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    if (v.hover <= 0.0f || unit.isDestroyed())
        return;
    Vector3 position = unit.getPosition();
    const float ground = world->getMap()->getScaledHeightAt(position.x, position.z);
    // The height swings once every 360 ticks. With hover 2 and hovervary 0.5 it runs between 1.5
    // and 2.5 above the ground.
    float target = ground + v.hover + std::sin(float(world->getTick() % 360) * DEG) * v.hovervary;
    if (unit.getSpeed() == UNIT_SPEED_CRAWL)
        target = ground;
    // The largest height change per tick. The min and max below stop exactly at the target, so the
    // unit does not swing past it. A flying type with the hover flag set may rise but does not
    // sink.
    const float e = v.elevationspeed / TICKS_PER_SECOND;
    if (target > position.y)
        position.y = std::min(position.y + e, target);
    else if (target < position.y && (!v.flying || !hover))
        position.y = std::max(position.y - e, target);
    Vector3 velocity = unit.getVelocity();
    // Leftover vertical speed fades by the same amount per tick and stops at zero without changing
    // sign.
    if (velocity.y > 0.0f)
        velocity.y = std::max(velocity.y - e, 0.0f);
    else if (velocity.y < 0.0f)
        velocity.y = std::min(velocity.y + e, 0.0f);
    unit.setVelocity(velocity);
    unit.setPosition(position);
}

void ArmorUnitActor::applySideGravity(Unit &unit)
{
    const GameMap *map = world->getMap();
    Vector3 position = unit.getPosition();
    Vector3 velocity = unit.getVelocity();
    // The depth of one heightmap row in world units. A sideways unit is tested one row lower in z,
    // and the same amount is added back before the position is stored.
    const float cell = map->getScaledSizeY() / float(map->getSizes().heightmapHeight);
    if (unit.isSideways())
        position.z -= cell;
    // The probe lies one tick of side gravity ahead: a pull of -6.7 looks 0.1 ahead in the
    // negative direction.
    const Vector3 moved(position.x + unit.getSideGravityX() / TICKS_PER_SECOND, position.y,
                        position.z + unit.getSideGravityZ() / TICKS_PER_SECOND);
    // On the first tick of a jump the unit still touches the floor it leaves. Testing then would
    // count as a landing and cancel the jump straight away.
    const bool firstJumpTick = unit.getSpeed() == UNIT_SPEED_JUMP && unit.getJumpCounter() >= unit.getJumpLength() - 1;
    if (map->isInsideScaledBounds(moved.x, moved.z) && !firstJumpTick)
    {
        // The unit's own footprint is lifted for the floor test, so it cannot stand on itself, and
        // offered again at the end of this branch.
        removeUnitObstacle(unit);
        bool touch = false, ledge = false;
        int pattern = 0;
        testPlatformFloor(*map, *world, moved, touch, ledge, pattern, position);
        // Without a floor under the pattern the body's last contact counts.
        const bool touching = touch || unit.isFloorContact();
        unit.setLedgeContact(ledge);
        if (touching)
        {
            // Only the axis that gravity pulls along is stopped, so a unit can keep running along
            // the floor.
            if (unit.getSideGravityX() != 0.0f)
                velocity.x = 0.0f;
            if (unit.getSideGravityZ() != 0.0f)
                velocity.z = 0.0f;
            unit.setOnSideFloor(true);
            // Landing ends the jump: speed mode and both counters return to their resting values.
            if (unit.getSpeed() == UNIT_SPEED_JUMP)
            {
                unit.resetSpeed();
                unit.setJumpCounter(0);
                unit.setJumpLength(0);
            }
        }
        else
        {
            velocity.x += unit.getSideGravityX() / TICKS_PER_SECOND;
            velocity.z += unit.getSideGravityZ() / TICKS_PER_SECOND;
            unit.setOnSideFloor(false);
        }
        // A per-second limit turned into one per tick, 134 giving 2. It holds on both axes, so it
        // bounds running as well as falling.
        const float limit = unit.getSideVelocityMax() / TICKS_PER_SECOND;
        velocity.x = std::min(std::max(velocity.x, -limit), limit);
        velocity.z = std::min(std::max(velocity.z, -limit), limit);
        addUnitObstacle(unit);
    }
    if (unit.isSideways())
        position.z += cell;
    unit.setPosition(position);
    unit.setVelocity(velocity);
}

void UnitActor::actGroundContact(Unit &unit)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const GameMap *map = world->getMap();
    Vector3 position = unit.getPosition();
    Vector3 velocity = unit.getVelocity();
    Vector3 rotation = unit.getRotation();
    position.y = map->getScaledHeightAt(position.x, position.z);
    // Sticky types count as grounded only once they have nearly stopped sliding. As actAirborne
    // leaves their flag alone, they then stay grounded.
    if (!v.sticky || (std::fabs(velocity.x) < 0.01f && std::fabs(velocity.z) < 0.01f))
        unit.setOnGround(true);
    // For sideways units this flag belongs to applySideGravity, which knows the platform floor.
    if (!unit.isSideways())
        unit.setOnSideFloor(true);
    velocity.y = 0.0f;
    if (v.groundplanedirection || isDown(unit))
    {
        // Reads the ground one unit from the centre along an angle, or opposite it for sign -1.
        // Heading 0 points along positive z.
        auto h = [&](float angle, float sign) {
            return map->getScaledHeightAt(position.x + sign * std::sin(angle * DEG),
                                          position.z + sign * std::cos(angle * DEG));
        };
        // Rise along the heading and across it, each over a span of two units.
        float w = h(rotation.y, 1.0f) - h(rotation.y, -1.0f);
        float s = h(rotation.y + 90.0f, 1.0f) - h(rotation.y + 90.0f, -1.0f);
        // More than 2 over that span is steeper than 45 degrees; sticky types then treat the
        // ground as level on both axes.
        if (v.sticky && (std::fabs(w) > 2.0f || std::fabs(s) > 2.0f))
            w = s = 0.0f;
        Vector3 target;
        if (v.groundplanedirection)
        {
            // Half the difference is the slope, as the span is two units. A rise of 1 ahead gives
            // atan(-0.5), about -26.6 degrees, stored as 333.4.
            target.x = std::atan(-0.5f * w) / DEG;
            target.z = std::atan(-0.5f * s) / DEG;
        }
        else
        {
            // Fallen bodies of other types follow the slope less: the rise is capped at 1, and the
            // sideways tilt uses half the slope, so it stays near 14 degrees at most.
            w = std::min(std::max(w, -1.0f), 1.0f);
            s = std::min(std::max(s, -1.0f), 1.0f);
            target.x = std::atan(-0.5f * w) / DEG;
            target.z = std::atan(-0.25f * s) / DEG;
        }
        if (target.x < 0.0f)
            target.x += 360.0f;
        if (target.z < 0.0f)
            target.z += 360.0f;
        const Vector3 before = rotation;
        // Seven percent of the remaining angle per tick, so the body eases into a new slope
        // instead of snapping to it.
        approachAngles(target, rotation, 0.07f);
        // The signed change by the shorter way, so going from 359 to 1 counts as 2 and not -358.
        // actAirborne keeps turning the body by these rates once it leaves the ground.
        auto change = [](float a, float b) {
            float d = a - b;
            while (d > 180.0f)
                d -= 360.0f;
            while (d < -180.0f)
                d += 360.0f;
            return d;
        };
        unit.setGroundRotationRateX(change(rotation.x, before.x));
        unit.setGroundRotationRateZ(change(rotation.z, before.z));
    }
    else
    {
        // The decay only comes ever closer to upright, so within 0.01 degrees the angles are set
        // to zero outright.
        auto tilted = [](float a) { return a > 0.01f && a < 359.99f; };
        if (tilted(rotation.x) || tilted(rotation.z))
            decayAngles(rotation, 0.05f);
        else
            rotation.x = rotation.z = 0.0f;
        unit.setGroundRotationRateX(0.0f);
        unit.setGroundRotationRateZ(0.0f);
    }
    unit.setPosition(position);
    unit.setVelocity(velocity);
    unit.setRotation(rotation.x, rotation.y, rotation.z);
}

void UnitActor::actAirborne(Unit &unit, bool hover)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    Vector3 rotation = unit.getRotation();
    // Sticky types keep their ground flags here, which is what makes isOnGroundForTick hold them
    // to the terrain.
    if (!v.sticky)
    {
        unit.setOnGround(false);
        if (!unit.isSideways())
            unit.setOnSideFloor(false);
    }
    if (v.flying)
    {
        const float d = float(v.flyvelocityrotation);
        if (d > 0.0f)
        {
            // The x angle is kept as 0..360; below zero means above 180.
            float x = rotation.x > 180.0f ? rotation.x - 360.0f : rotation.x;
            // While hover is set, the nose tips by 0.15 degrees per tick to about -d, so a value
            // of 15 takes at least 100 ticks. Otherwise it comes back at the same pace.
            if (hover)
            {
                if (x > -d)
                    x -= 0.15f;
            }
            else if (x < 0.0f)
                x += 0.15f;
            rotation.x = x < 0.0f ? x + 360.0f : x;
        }
        decayAngles(rotation, 0.002f);
    }
    else
    {
        // A fifth of the last tilt change on the ground carries on each tick, so a body going over
        // an edge keeps tipping: a rate of 2 adds 0.4 degrees.
        rotation.x = wrap360(rotation.x + 0.2f * unit.getGroundRotationRateX());
        rotation.z = wrap360(rotation.z + 0.2f * unit.getGroundRotationRateZ());
    }
    unit.setRotation(rotation.x, rotation.y, rotation.z);
}

// Sideways units and grounded sticky types count as grounded at any height, so actGroundContact
// pulls them down to the terrain each tick rather than letting them fall.
bool UnitActor::isOnGroundForTick(const Unit &unit) const
{
    const Vector3 &p = unit.getPosition();
    return unit.isSideways() || (unit.getUnitType()->getValues().sticky && unit.isOnGround()) ||
           world->getMap()->getScaledHeightAt(p.x, p.z) + 0.001f >= p.y;
}

// [SECTION] The tick

void ArmorUnitActor::act(Unit &unit)
{
    // The order matters: controls or the path choose the intent, jumping, turning and walking act
    // on it, then the position moves, and ground contact, collisions and animation work on the
    // result.
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const GameMap *map = world->getMap();
    // Copied before anything moves, since applyVelocity falls back to it and actCollisions
    // compares against it.
    const Vector3 tickStart = unit.getPosition();
    const float headingStart = unit.getRotation().y;
    UnitActRecord record;
    bool moving = false, turning = false;
    // Forward, backward, left, right, under direct control.
    bool dir[4] = {};
    bool fireRequest = false;
    float wantedHeading = 0.0f;
    bool movementAllowed = true;
    bool hover = false;

    actOutdoorBreathingSteam(unit);
    if (unit.isAniPlaying())
    {
        // A played ani takes over the unit: only the footprint is refreshed, and every later piece
        // of the tick is skipped.
        if (map->isInsideScaledBounds(tickStart.x, tickStart.z))
        {
            removeUnitObstacle(unit);
            addUnitObstacle(unit);
        }
        return;
    }
    if (v.stationary)
        actStationary(unit);
    if (unit.isDestroyed())
    {
        // A lock without a body would keep gravity and ground contact switched off below, leaving
        // the wreck hanging in the air.
        if (unit.isLockedToPhysicsObject() && !hasPhysicsObject(unit))
            unit.setLockedToPhysicsObject(false);
        actDestroyed(unit);
    }
    else
    {
        if (unit.getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
            actIdleAnimation(unit, record);
        // Decided once per tick, so a unit that gets up further down starts walking and aiming on
        // the next tick.
        if (unit.getMoveState() != UNIT_MOVE_STATE_NORMAL)
            movementAllowed = false;
        if (unit.getStopDelay() > 0)
        {
            // The delay suspends controls, path following and the special state pieces, but
            // actJump still runs so that a jump in progress can go on.
            unit.setStopDelay(unit.getStopDelay() - 1);
            actStopDelay(unit, record);
            actJump(unit, moving, turning, dir);
        }
        else
        {
            wantedHeading = 0.0f;
            if (unit.isDirectControl())
            {
                UnitControlFlags flags;
                if (unit.getDirectControlType() == DIRECT_CONTROL_PLAYER)
                    actPlayerControls(unit, flags);
                else if (unit.getDirectControlType() == DIRECT_CONTROL_SCRIPTED)
                {
                    actScriptedControls(unit, flags);
                    // Its own sub may have retired it.
                    if (!unit.isActive())
                        return;
                }
                moving = flags.moving;
                turning = flags.turning;
                for (int i = 0; i < 4; i++)
                    dir[i] = flags.dir[i];
                fireRequest = flags.fireRequest;
                wantedHeading = flags.wantedHeading;
            }
            else
                actPathFollowing(unit, moving, turning, wantedHeading);
            // Runs before turning and walking because it receives both flags by reference and may
            // change them.
            actJump(unit, moving, turning, dir);
            if (movementAllowed)
            {
                bool turned = false;
                actTurning(unit, record, turning, wantedHeading, moving, turned);
                if (!v.stationary)
                    actWalk(unit, record, moving, dir[0], dir[1], dir[2], dir[3], turned, hover);
            }
            else
            {
                actUnconscious(unit, record);
                actGettingUp(unit, record);
                actProneTransition(unit, record);
                actStagger(unit, record);
                actSlide(unit);
                actElectrified(unit, record);
                actStunned(unit, record);
                actIdleState(unit);
                // actWalk does not run in these states, so the leftover speed has to be braked
                // here.
                if (v.sticky && unit.isOnGround() && !unit.isSideways())
                    unit.setVelocity(Vector3());
                else
                    applyUnitFriction(unit);
            }
        }
        UnitTargeting &targeting = unit.getTargeting();
        // A destroyed target is dropped before aiming and weapons run, so neither works on it in
        // this tick.
        if (targeting.hasTarget() && targeting.getTargetUnit() != nullptr && targeting.getTargetUnit()->isDestroyed())
        {
            targeting.clearTarget();
            world->requestCombatWindowUpdate(unit.getOwner());
        }
        if (movementAllowed)
            actAiming(unit, record, fireRequest, turning, moving, dir);
        actWeaponry(unit, record, fireRequest, moving);
        actRegeneration(unit);
        actLightAmount(unit);
    }

    if (!v.stationary)
    {
        const int corpseOption = world->getIntOption(OPTION_CORPSE_DISAPPEAR_TIME);
        // The option is in seconds and a tick lasts 15 ms, so 30 gives 2000 ticks and motion ends
        // at 1598. From then on ground contact no longer lifts the corpse back to the surface.
        // Option 0 switches this off.
        const bool sinking = unit.isDestroyed() && corpseOption != 0 &&
                             unit.getCorpseTime() >= corpseOption * 1000 / 15 - 402;
        if (!sinking)
        {
            applyVelocity(unit, tickStart);
            // A unit locked to a physics object gets neither gravity nor ground contact here and
            // goes through actAirborne instead.
            if (!unit.isLockedToPhysicsObject())
            {
                actGravity(unit);
                if (unit.getSideGravityX() != 0.0f || unit.getSideGravityZ() != 0.0f)
                    applySideGravity(unit);
            }
            actHover(unit, hover);
            if (isOnGroundForTick(unit) && !unit.isLockedToPhysicsObject())
                actGroundContact(unit);
            else
                actAirborne(unit, hover);
        }
    }

    actPeriodicDamage(unit);
    if (v.squashable)
        actSquashable(unit);
    if (unit.getOnFire() > 0)
        unit.setOnFire(unit.getOnFire() - 1);
    const Vector3 &now = unit.getPosition();
    // Both ends of the tick's movement must lie on the map before collisions are worked out.
    if (map->isInsideScaledBounds(tickStart.x, tickStart.z) && map->isInsideScaledBounds(now.x, now.z))
        actCollisions(unit, record, tickStart);
    actEffectLayer(unit);
    const float heading = unit.getRotation().y;
    // The second test catches the wrap at 360: from 359 to 2 the difference is -357, which is a
    // turn to the right. Changes of up to one degree count as neither side.
    record.turnedRight = heading > headingStart + 1.0f || heading < headingStart - 180.0f;
    record.turnedLeft = heading < headingStart - 1.0f || heading > headingStart + 180.0f;
    if (unit.getUnitTypeId() == GRABBED_UNIT_TYPE_ID && actGrabbedUnit(unit))
    {
        // Stored on this early way out too, so getLastRecord does not return another unit's
        // requests.
        lastRecord = record;
        return;
    }
    lastRecord = record;
    actAnimation(unit, record);
    // One value for the whole actor, so any walking unit of the class renews it.
    if (moving)
        breathTick = world->getTick();
}

// [SECTION] The grabbed unit

bool UnitActor::actGrabbedUnit(Unit &unit)
{
    // Handles three situations: held in the arm, flying free after a throw, and neither, in which
    // case a flight animation forced here earlier is released while other forced animations stay.
    const bool alive = !unit.isDestroyed();
    const bool inArm = unit.getVariable("isinvarn") != 0;
    if (inArm && alive && unit.getMoveState() != UNIT_MOVE_STATE_UNCONSCIOUS)
    {
        // Both blends end first so they do not overlay the held pose.
        Animator::endBlendAnimation(&unit, 1, true);
        Animator::endBlendAnimation(&unit, 2, true);
        if (AnimationSet *set = unit.getAnimationSet(); set != nullptr && set->isAnimationInSet(ANIM_SPECIAL1))
            set->animate(&unit, ANIM_SPECIAL1);
        return true;
    }
    physics::AbstractPhysicsObject *body = unit.getPhysicsObject();
    if (unit.isLockedToPhysicsObject() && !unit.isOnGround() && !inArm && alive && body != nullptr)
    {
        const Vector3 v = body->getVelocity();
        // Thrown straight up or down the body keeps its rotation.
        Matrix look;
        // The vertical part is dropped, so only the horizontal flight direction turns the body.
        if (look.lookAt(Vector3(), Vector3(-v.x, 0.0f, v.z), Vector3(0.0f, 1.0f, 0.0f)))
        {
            const Quaternion q = look.getRotation();
            if (unit.getVisualObject() != nullptr)
                unit.getVisualObject()->setRotationQuaternion(q);
            body->setRotation(q);
            // Heading and animation are set once, when the flight begins, while the body's
            // rotation follows the velocity every tick.
            if (unit.getForcedAnimation() == 0)
            {
                unit.setForcedAnimation(ANIM_SPECIAL11);
                // The heading of the thrown body's flight.
                const float heading = std::fmod(std::atan2(v.x, v.z) / DEG + 360.0f, 360.0f);
                const Vector3 r = unit.getRotation();
                unit.setRotation(r.x, heading, r.z);
            }
        }
    }
    else if (unit.getForcedAnimation() == ANIM_SPECIAL11)
        unit.setForcedAnimation(0);
    return false;
}

// [SECTION] The two actors

namespace
{
// These pointers own the actors; the slots are only given the same addresses.
UnitActor *armorActor = nullptr;
UnitActor *varnActor = nullptr;
} // namespace

void createUnitActors(IUnitWorld *world)
{
    // Frees an earlier pair first, so a repeated call does not leak it.
    deleteUnitActors();
    armorActor = new ArmorUnitActor(world);
    setUnitActorSlot(0, armorActor);
    varnActor = new VarnUnitActor(world);
    setUnitActorSlot(1, varnActor);
}

void deleteUnitActors()
{
    // The slots are emptied before the actors are deleted, so none keeps a dangling pointer.
    // Calling this twice does no harm, as deleting null does nothing.
    setUnitActorSlot(0, nullptr);
    setUnitActorSlot(1, nullptr);
    delete armorActor;
    armorActor = nullptr;
    delete varnActor;
    varnActor = nullptr;
}

} // namespace game
