// Routes and walking: finding a goal cell and a route, following it, and
// turning the decision to move into velocity.
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/GameOptionIds.h"
#include "terrain/GameMap.h"
#include "terrain/Path.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace game
{

namespace
{

// Turns a goal into a route and a decision to move into velocity. setPathTo has solvePath find the
// route and stores it on the unit; actPathFollowing then compares the unit's place with its wanted
// position and decides whether to move and where to face; actWalk accelerates, brakes, or loads
// the next route point. The steps talk through the unit: path index, wanted position, approach
// distance and speed mode carry over from one tick to the next. While a route is searched, unit
// footprints are lifted from the obstacle map and must be back before solvePath returns.
constexpr float DEG = 3.14159265f / 180.0f;

bool isGrabbedType(const Unit &unit)
{
    return unit.getUnitType() != nullptr && unit.getUnitType()->getUnitTypeId() == GRABBED_UNIT_TYPE_ID;
}

// The jump timing text's digit for this point of the jump, over 8.
float jumpTimingFactor(const char *text, int length, int counter)
{
    // The length test also keeps the division below from dividing by zero.
    if (text == nullptr || length <= 0)
        return 1.0f;
    const size_t n = std::strlen(text);
    // The text is read as sixteen steps over the jump. With length 20 and counter 15 the index is
    // 5 * 16 / 20 = 4, the fifth character. Counter 0 gives index 16, past the end of a
    // 16-character text, and the factor is then 1.
    const int index = ((length - counter) * 16) / length;
    if (index < 0 || size_t(index) >= n)
        return 1.0f;
    const int digit = text[index] - '0';
    // '8' is full speed, '4' half speed and '9' slightly more than full (1.125). A character that
    // is no digit leaves the speed unchanged.
    return digit >= 0 && digit <= 9 ? float(digit) / 8.0f : 1.0f;
}

// Sideways, a unit that walks backwards not at all stops rather than walk
// away from where it aims.
bool stopsAgainstAim(const Unit &unit, const UnitTypeValues &v, bool left, bool right)
{
    // Just a factor of exactly zero counts; a unit with a small factor still backs away slowly,
    // because actWalk multiplies its top speed by it.
    if (v.backwardmovementfactor != 0.0f)
        return false;
    const float aimX = UnitActor::getAimPoint(unit).x, x = unit.getPosition().x;
    // Left is towards smaller x. An aim point at exactly the unit's x stops neither direction.
    return (left && aimX > x) || (right && aimX < x);
}

} // namespace

void UnitActor::startSideJump(Unit &unit, const UnitTypeValues &v, Vector3 &velocity, bool jumping)
{
    // A jump needs a side floor and no jump under way, unless the type may jump in the air. The
    // waiting time must have run out in both cases.
    if (!((unit.isOnSideFloor() && !jumping) || v.sidewaysjumpallowedinair) || unit.getJumpNotAllowedTime() != 0)
        return;
    // Up the side view's vertical: the map's z.
    velocity.z = v.jumpspeed / TICKS_PER_SECOND;
    // actWalk reads the speed again after this call, so its choice of top speed already sees the
    // jump in the same tick, while its jumping flag still holds the earlier state.
    unit.setSpeed(UNIT_SPEED_JUMP);
    if (UnitLevelAI *ai = unit.getUnitLevelAI())
        ai->setJumpContinuePending();
    // Counter and length start out equal, so jumpTimingFactor begins at the first digit of the
    // timing text.
    unit.setJumpCounter(SIDE_JUMP_TICKS);
    unit.setJumpLength(SIDE_JUMP_TICKS);
    unit.setJumpAnimation(0);
}

// [SECTION] Routes

Path *ArmorUnitActor::solvePath(Unit &unit, const Vector3 &startIn, Vector3 &goal, int searchDepth)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    GameMap *map = world->getMap();
    int coverAvoid = v.coveravoid;
    int coverBlock = v.coverblock;
    const int light = v.lightavoid;
    auto coverAt = [this](float x, float z) { return coverDistanceAt(x, z); };
    const Vector3 &at = unit.getPosition();
    // The limit drops to the cover distance at the unit's own spot, so a unit already close to
    // cover is not below its own limit: with coverblock 3 and a distance of 1, the search gets 1.
    if (coverBlock > 0 && map->isInsideScaledBounds(at.x, at.z))
        coverBlock = std::min(coverBlock, coverAt(at.x, at.z));
    // At -1 the cover test in suitable accepts a distance of 0 as well, so a slow unit may pick a
    // goal right at cover.
    if (coverAvoid > 2 && unit.getSpeed() == UNIT_SPEED_SLOW)
        coverAvoid = -1;
    // Sprinting replaces the type's value altogether, whether it was larger or smaller.
    if (unit.getSpeed() == UNIT_SPEED_SPRINT)
        coverAvoid = 2;

    // A point that is not a number has no cell: no route to or from it.
    if (!std::isfinite(startIn.x) || !std::isfinite(startIn.z) || !std::isfinite(goal.x) || !std::isfinite(goal.z))
    {
        Logger::getInstance()->debug("ArmorUnitActor::solvePath - Position is not a number.");
        // No footprint has been lifted yet, so there is nothing to put back on this return.
        return nullptr;
    }
    Vector3 start = startIn;
    map->clampToInnerBounds(start.x, start.z);
    // goal is the caller's variable: clamping and the search below change it, and setPathTo takes
    // the changed point as the destination.
    map->clampToInnerBounds(goal.x, goal.z);
    auto suitable = [&](float x, float z) { return !world->isBlockedAtHeight(x, z, 0.0f) && coverAt(x, z) >= coverAvoid; };
    const Vector3 requested = goal;
    bool found = suitable(goal.x, goal.z);
    // The random offset grows with i, so near points are tried first: up to 1.5 units per axis at
    // i = 100 and 15 at i = 1000. Offsets start from the requested point, not from the last try,
    // so the goal does not wander off.
    for (int i = 1; i <= 1000 && !found; i++)
    {
        const int r1 = world->nextRandom() % 31;
        const int r2 = world->nextRandom() % 31;
        goal.x = requested.x + float((r1 - 15) * i) / 1000.0f;
        goal.z = requested.z + float((r2 - 15) * i) / 1000.0f;
        map->clampToInnerBounds(goal.x, goal.z);
        found = suitable(goal.x, goal.z);
    }
    // A failed search for a goal is just logged. The goal then holds the last point tried, and the
    // route search goes on with it.
    if (!found)
        Logger::getInstance()->debug("ArmorUnitActor::solvePath - Failed to find suitable end position.");

    // Flying units need no obstacle search: the route is the goal cell followed by a point 0, 0.
    // This return comes before the unit's footprint is lifted.
    if (v.flying)
    {
        Path *path = new Path();
        path->addPoint(map->scaledToObstacleX(goal.x), map->scaledToObstacleY(goal.z));
        path->addPoint(0, 0);
        return path;
    }

    // The unit's own footprint would block its start. From here on, each return has to go through
    // addUnitObstacle first.
    removeUnitObstacle(unit);
    if (world->isBlockedAtHeight(start.x, start.z, 0.0f))
    {
        const int col = map->scaledToObstacleX(start.x), row = map->scaledToObstacleY(start.z);
        // Cells on the map's edge are left out because the loop below reads all eight neighbours.
        if (col >= 1 && row >= 1 && col < map->getObstacleSizeX() - 1 && row < map->getObstacleSizeY() - 1)
        {
            // Straight neighbours come before diagonal ones, and the first free cell wins. If none
            // is free, the start stays in its own cell.
            static const int offsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
            int useCol = col, useRow = row;
            for (const auto &o : offsets)
                if (world->getObstacleAboveHeight(col + o[0], row + o[1], 0.0f) == 0)
                {
                    useCol = col + o[0];
                    useRow = row + o[1];
                    break;
                }
            start.x = map->obstacleToScaledX(useCol);
            start.z = map->obstacleToScaledY(useRow);
        }
    }
    auto path = std::make_unique<Path>();
    // A shallow search with the other units in place comes first: a searchDepth of 100 gives
    // min(50, 30) = 30.
    if (world->findPath(*path, start.x, start.z, goal.x, goal.z, v.maxclimb, v.climbcost, coverAvoid, coverBlock,
                        std::min(searchDepth / 2, 30), light))
    {
        addUnitObstacle(unit);
        return path.release();
    }
    // A fresh path, so that nothing the failed search may have added remains in it.
    path = std::make_unique<Path>();
    // Our own units may stand in the way: lift their footprints for the
    // deeper search.
    std::vector<Unit *> lifted;
    if (UnitList *units = world->getUnits())
    {
        LinkedList *owned = units->getOwnedUnits(unit.getOwner());
        LinkedListIterator it(owned);
        while (it.hasNext())
        {
            Unit *other = static_cast<Unit *>(it.next());
            const Vector3 &p = other->getPosition();
            // The unit itself is skipped because its footprint is already lifted and is put back
            // separately at the end.
            if (other == &unit || !other->isActive() || other->isDestroyed() || !map->isInsideScaledBounds(p.x, p.z))
                continue;
            if (UnitActor *actor = getUnitActorForUnit(other))
            {
                actor->removeUnitObstacle(*other);
                // Exactly the units whose footprint was removed are remembered, so the loop after
                // the search restores those and no others.
                lifted.push_back(other);
            }
        }
    }
    // The local player's units may search twice as deep as the rest: a searchDepth of 100 stays
    // 100 for them and becomes 50 for others.
    const int depth = std::min(searchDepth, unit.getOwner() == world->getLocalPlayer() ? 100 : 50);
    const bool ok = world->findPath(*path, start.x, start.z, goal.x, goal.z, v.maxclimb, v.climbcost, coverAvoid,
                                    coverBlock, depth, light);
    // Footprints go back whether or not a route was found. The actor needs no null check here, as
    // the list holds just units that had one.
    for (Unit *other : lifted)
        getUnitActorForUnit(other)->addUnitObstacle(*other);
    addUnitObstacle(unit);
    // The caller takes ownership of a found path; a failed one is freed with the unique_ptr.
    return ok ? path.release() : nullptr;
}

// Returns false if there is no route, and the unit then has no path, with its wanted position and
// destination where it stands, which ends any earlier order.
bool UnitActor::setPathTo(Unit &unit, const Vector3 &target)
{
    Vector3 goal = target;
    Path *path = solvePath(unit, unit.getPosition(), goal, 100);
    if (path == nullptr)
    {
        unit.setPath(nullptr);
        unit.setWantedPosition(unit.getPosition());
        unit.setDestination(unit.getPosition());
        return false;
    }
    unit.setPath(path);
    // The index moves on before a route point is read, so actWalk begins with the point after the
    // one setPath left it at.
    unit.setPathIndex(unit.getPathIndex() + 1);
    // Wanting its own position makes the unit count as arrived in actPathFollowing, and that lets
    // actWalk load the first route point.
    unit.setWantedPosition(unit.getPosition());
    unit.setDestination(Vector3(goal.x, world->getMap()->getScaledHeightAt(goal.x, goal.z), goal.z));
    return true;
}

// [SECTION] Path following

void UnitActor::actPathFollowing(Unit &unit, bool &moving, bool &turning, float &wantedHeading)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const Vector3 &position = unit.getPosition();
    const Vector3 &wanted = unit.getWantedPosition();
    float a = v.pathaccuracy;
    if (unit.isAtPathEnd())
    {
        // The last point is approached more exactly. If ten more ticks at the present velocity
        // would end close to it, the tolerance shrinks again: an accuracy of 1.0 becomes 0.6, then
        // 0.18.
        a *= 0.6f;
        Vector3 predicted = unit.getVelocity();
        predicted.scale(10.0f);
        predicted += position;
        if (std::fabs(predicted.x - wanted.x) <= 0.3f * a && std::fabs(predicted.z - wanted.z) <= 0.3f * a)
            a *= 0.3f;
    }
    else if (unit.getSpeed() == UNIT_SPEED_SPRINT)
        a *= 1.4f;
    // Faster movement gets a wider tolerance, 1.4 times when sprinting before the last point and
    // double in a jump, since a longer step could otherwise skip over the point.
    const float tolerance = unit.getSpeed() == UNIT_SPEED_JUMP ? 2.0f * a : a;
    if (std::fabs(wanted.x - position.x) > tolerance || std::fabs(wanted.z - position.z) > tolerance)
    {
        // This method sets the flags but does not clear them, so the caller must pass them in as
        // false.
        moving = turning = true;
        wantedHeading = unit.getHeadingTo(wanted);
        return;
    }
    // A set turn target applies on arrival, but the look target further down overrides it.
    if (unit.isTurnTarget())
    {
        turning = true;
        wantedHeading = unit.getTurnTarget();
    }
    const UnitTargeting &targeting = unit.getTargeting();
    const bool facing = (unit.isRushing() && targeting.hasTarget()) || unit.isFollowPlayer();
    const bool fast = unit.getSpeed() == UNIT_SPEED_FAST || unit.getSpeed() == UNIT_SPEED_SPRINT;
    const float approach = unit.getApproachDistance();
    // An approach distance between 0 and 5 means actWalk is closing in without a route. During
    // that run the unit keeps turning towards whatever it is chasing.
    if (!facing || !fast || approach <= 0.0f || approach >= 5.0f)
        return;
    Vector3 look;
    bool haveLook = false;
    if (unit.isFollowPlayer() && world->getUnits() != nullptr)
    {
        Unit *player = world->getUnits()->getUnitByIdString("player1");
        // Compared squared: 9 stands for 3 units. Closer than that, a follower looks at its own
        // target instead, if it has one.
        if (player != nullptr && (player->getPosition() - position).getLengthSquared() > 9.0f)
        {
            look = player->getPosition();
            haveLook = true;
        }
    }
    if (!haveLook && targeting.hasTarget())
    {
        // A target unit's current position goes before the stored target position, so the heading
        // follows a moving target.
        look = targeting.getTargetUnit() != nullptr ? targeting.getTargetUnit()->getPosition()
                                                    : targeting.getTargetPosition();
        haveLook = true;
    }
    if (haveLook)
    {
        turning = true;
        wantedHeading = unit.getHeadingTo(look);
    }
}

// [SECTION] Walking

void UnitActor::actWalk(Unit &unit, UnitActRecord &record, bool moving, bool forward, bool backward, bool left,
                        bool right, bool turned, bool &hover)
{
    const UnitTypeValues &v = unit.getUnitType()->getValues();
    const GameMap *map = world->getMap();
    Vector3 position = unit.getPosition();
    Vector3 velocity = unit.getVelocity();
    const Vector3 rotation = unit.getRotation();
    const float heading = rotation.y;
    const bool jumping = unit.getSpeed() == UNIT_SPEED_JUMP;
    // Friction on a side floor is ten times as strong as elsewhere: a value of 0.01 gives 0.15
    // against 0.015.
    const float frictionFactor = unit.isOnSideFloor() ? v.friction * 15.0f : v.friction * 1.5f;
    hover = false;

    if (moving)
    {
        float direction = heading;
        if (world->getIntOption(OPTION_GAME_MODE_TOPDOWN_SHOOTER) != 0 && unit.isDirectControl())
            direction = getDirectControlBase();
        // Angles are added to the heading: at heading 90, backward and left gives 90 + 180 + 45 =
        // 315, and forward and left gives 405, wrapped to 45 below. Left and right together cancel
        // out when backing, while otherwise left wins.
        if (backward)
            direction += 180.0f + (left ? 45.0f : 0.0f) - (right ? 45.0f : 0.0f);
        else if (!forward)
            direction += left ? 270.0f : (right ? 90.0f : 0.0f);
        else
            direction += left ? 315.0f : (right ? 45.0f : 0.0f);
        // Mech controls drop the sideways part: such a unit moves along its body's heading or
        // straight against it.
        if (v.mechcontrols)
            direction = unit.isMovingBackward() ? heading + 180.0f : heading;
        // fmod keeps the sign, so a negative rest needs the full turn added: -30 becomes 330.
        direction = std::fmod(direction, 360.0f);
        if (direction < 0.0f)
            direction += 360.0f;

        // Sticky units are pushed in the chosen direction and held to a top speed. The others, in
        // the else branch, are driven along their heading, and friction is what limits them.
        if (v.sticky || (isGrabbedType(unit) && jumping))
        {
            // Without ground under it the unit cannot steer and just loses speed, except in the
            // side view when the type allows jumps in the air.
            if (!unit.isOnGround() && !(unit.isSideways() && v.sidewaysjumpallowedinair))
                applyFriction(velocity, frictionFactor);
            else
            {
                // A standing unit that is still turning waits until it faces the right way. Direct
                // control, or speed already gained on either axis, lifts this wait.
                const bool accelerate = !turned || unit.isDirectControl() || std::fabs(velocity.x) > 0.01f ||
                                        std::fabs(velocity.z) > 0.01f;
                if (accelerate)
                {
                    float acc = v.acceleration / TICKS_PER_SECOND * unit.getTimeFactor();
                    if (unit.isSideways())
                    {
                        const float push = -std::sin(direction * DEG);
                        if (jumping)
                        {
                            acc = v.jumpacceleration / TICKS_PER_SECOND;
                            // Past the limit there is no further push in the direction of flight,
                            // but pushing the other way still works, so a jump can be slowed.
                            if ((push > 0.0f && velocity.x > v.jumpaccelerationspeedlimit) ||
                                (push < 0.0f && velocity.x < -v.jumpaccelerationspeedlimit))
                                acc = 0.0f;
                        }
                        if (stopsAgainstAim(unit, v, left, right))
                        {
                            acc = 0.0f;
                            applyFriction(velocity, frictionFactor);
                            record.standRequest = true;
                        }
                        velocity.x += push * acc;
                        if (forward)
                            startSideJump(unit, v, velocity, jumping);
                    }
                    else
                    {
                        velocity.x -= std::sin(direction * DEG) * acc;
                        velocity.z -= std::cos(direction * DEG) * acc;
                    }
                    hover = true;
                }
                record.moveRequest = true;

                float top;
                switch (unit.getSpeed())
                {
                case UNIT_SPEED_CRAWL:
                    top = v.crawlspeed;
                    break;
                case UNIT_SPEED_SLOW:
                    top = v.slowspeed;
                    break;
                case UNIT_SPEED_SPRINT:
                    // The sprint ends on the last leg, which keeps the unit from running over its
                    // goal.
                    top = unit.isAtPathEnd() ? v.maxspeed : v.sprintspeed;
                    break;
                case UNIT_SPEED_JUMP:
                    top = unit.isSideways() ? v.maxspeed : v.jumpspeed;
                    break;
                default:
                    top = v.maxspeed;
                    break;
                }
                top /= TICKS_PER_SECOND;
                if (jumping)
                {
                    const char *timing = partTextOrNull(v.jumptiming);
                    if (!unit.isSideways())
                    {
                        // Jumps back or to a side run on their own timing.
                        const bool ahead = unit.getJumpAnimationFlag(0), back = unit.getJumpAnimationFlag(1);
                        const bool side = unit.getJumpAnimationFlag(2) || unit.getJumpAnimationFlag(3);
                        // Back goes before side, and side counts just without ahead, so a diagonal
                        // jump forwards keeps the ordinary timing.
                        if (back)
                            timing = partTextOrNull(v.jumptimingbackward);
                        else if (side && !ahead)
                            timing = partTextOrNull(v.jumptimingsideways);
                    }
                    top *= jumpTimingFactor(timing, unit.getJumpLength(), unit.getJumpCounter());
                }
                // A slowdown of 0.25 leaves three quarters of the speed; jumps are exempt unless
                // the type has slowdownjump.
                if (!(jumping && !v.slowdownjump))
                    top *= 1.0f - unit.getSlowdown();
                if (unit.isWalkingBackward())
                    top *= v.backwardmovementfactor;
                const int t = unit.getTurningTicks();
                if (t > 50)
                    top *= t - 50 > 100 ? 0.5f : 1.0f - float(t) / 200.0f;
                if (unit.isSideways())
                {
                    // Just x is limited, as z carries the jump and must keep its own speed.
                    if (std::fabs(velocity.x) > top)
                        velocity.x = velocity.x > 0.0f ? top : -top;
                }
                else
                {
                    top *= unit.getTimeFactor();
                    const float length = velocity.getLength();
                    if (length > top && length > 0.0f)
                        velocity.scale(top / length);
                }
            }
        }
        else
        {
            if (unit.isOnGround() || v.flying)
            {
                float a = v.acceleration / TICKS_PER_SECOND;
                if (v.vehicle && !v.flying)
                {
                    const int distance = coverDistanceAt(unit);
                    if (distance < 10)
                    {
                        // Near cover a ground vehicle drives more gently: at distance 4 with 60
                        // turning ticks the thrust is 0.4 * 0.7 = 0.28 of normal. The minimum of 1
                        // keeps a tenth of it, so the vehicle can still get away.
                        a *= float(std::max(distance, 1)) / 10.0f;
                        const int t = unit.getTurningTicks();
                        a *= t <= 100 ? 1.0f - float(t) / 200.0f : 0.5f;
                    }
                }
                if (unit.isSideways())
                {
                    if (stopsAgainstAim(unit, v, left, right))
                    {
                        a = 0.0f;
                        record.standRequest = true;
                    }
                    velocity.x -= std::sin(heading * DEG) * a;
                    // Up the side view's vertical, without a jump.
                    if (forward && unit.isOnSideFloor())
                        velocity.z = v.jumpspeed / TICKS_PER_SECOND;
                }
                else
                {
                    velocity.x -= std::sin(heading * DEG) * a;
                    velocity.z -= std::cos(heading * DEG) * a;
                }
            }
            record.moveRequest = true;
            hover = true;
            applyFriction(velocity, frictionFactor);
        }
        // The unit still carries last tick's velocity here; the new one is stored at the end of
        // the method.
        actFootsteps(unit);
    }
    else if (unit.isAtPathEnd())
    {
        const Vector3 &destination = unit.getDestination();
        // Arrival has a tolerance, so the destination is pulled to where the unit stopped. The
        // comparison keeps the window update from being requested again each tick while it stands.
        if (destination.x != position.x || destination.z != position.z)
        {
            unit.setDestination(position);
            unit.setWantedPosition(position);
            world->requestCombatWindowUpdate(unit.getOwner());
        }
        // Sticky units stop at once on the ground. Units with a physics object slide to a halt, so
        // that outside pushes are not wiped out.
        if (v.sticky && unit.isOnGround() && !unit.isSideways() && !hasPhysicsObject(unit))
            velocity = Vector3();
        else
            applyFriction(velocity, frictionFactor);
        bool approach = false;
        if (unit.isFollowPlayer())
        {
            Unit *player = world->getUnits() != nullptr ? world->getUnits()->getUnitByIdString("player1") : nullptr;
            if (player != nullptr && (player->getPosition() - position).getLengthSquared() > 9.0f)
                approach = true;
            else
                unit.setApproachDistance(5.0f);
        }
        if ((unit.isRushing() && unit.getTargeting().hasTarget()) || approach)
        {
            const int speed = unit.getSpeed();
            // Slow, crawling and jumping units do not close in; they stand.
            if (speed == UNIT_SPEED_SLOW || speed == UNIT_SPEED_CRAWL || speed == UNIT_SPEED_JUMP)
                record.standRequest = true;
            else if (unit.getApproachDistance() < 5.0f)
            {
                const bool sprint = speed == UNIT_SPEED_SPRINT;
                const float acc = v.acceleration / TICKS_PER_SECOND * (sprint ? 2.0f : 1.0f);
                float top = (sprint ? v.sprintspeed : v.maxspeed) / TICKS_PER_SECOND;
                if (!(speed == UNIT_SPEED_JUMP && !v.slowdownjump))
                    top *= 1.0f - unit.getSlowdown();
                velocity.x -= std::sin(heading * DEG) * acc;
                velocity.z -= std::cos(heading * DEG) * acc;
                const float length = velocity.getLength();
                if (length > top && length > 0.0f)
                    velocity.scale(top / length);
                record.moveRequest = true;
                hover = true;
                record.standRequest = false;
                // The run is limited to about 5 units: with a top speed of 0.05 per tick it ends
                // after about 100 ticks. The count adds the top speed, not the way really covered,
                // so a blocked unit stops too.
                unit.setApproachDistance(unit.getApproachDistance() + top);
            }
            else
                record.standRequest = true;
        }
        else
            record.standRequest = true;
    }
    else
    {
        // The wanted point is reached but the route goes on. Velocity is left alone for this tick,
        // so the unit does not brake between points. The path is read unchecked, so isAtPathEnd()
        // has to be true for a unit without one.
        const Path *path = unit.getPath();
        const int index = unit.getPathIndex();
        const float x = map->obstacleToScaledX(path->getPointX(index));
        const float z = map->obstacleToScaledY(path->getPointY(index));
        unit.setWantedPosition(Vector3(x, map->getScaledHeightAt(x, z), z));
        unit.setPathIndex(index + 1);
        // A new leg gives back the full closing distance for the next time the unit arrives.
        unit.setApproachDistance(0.0f);
    }
    // Just the velocity has changed; position and rotation go back as they were read at the top.
    unit.setVelocity(velocity);
    unit.setPosition(position);
    unit.setRotation(rotation.x, rotation.y, rotation.z);
}

} // namespace game
