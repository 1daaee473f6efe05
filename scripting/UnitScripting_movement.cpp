// The unit commands of walking and stored paths, positions, turns and jumps.
#include "scripting/UnitScriptingFrame.h"
#include "scripting/UnitScripting.h"
#include "scripting/UnitCommandIds.h"
#include "core/Conversion.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/UnifiedHandle.h"
#include "items/Flashlight.h"
#include "items/Part.h"
#include "items/PartType.h"
#include "items/Weapon.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/GameMap.h"
#include "terrain/PathDarkness.h"
#include "terrain/Path.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitActor.h"
#include "units/UnitInventory.h"
#include "units/UnitLevelAI.h"
#include "units/UnitSpawner.h"
#include "units/UnitList.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace game
{
namespace unitcommands
{

// The path cut to the first points that reach p percent of its length.
void cutPath(const Frame &frame, int percent)
{
    // A unit without an actor leaves here with its old path, destination and pathfinding flag
    // untouched. Otherwise the route is solved from where the unit stands to the position
    // register, and the register itself is not changed.
    Unit *unit = frame.unit;
    UnitActor *actor = getUnitActorForUnit(unit);
    if (actor == nullptr)
        return;
    Vector3 goal = frame.gsd->position;
    // The solved path is only measured and copied from, so the unique_ptr frees it on each return.
    // The unit is given the separate path built further down.
    std::unique_ptr<Path> path(actor->solvePath(*unit, unit->getPosition(), goal, 100));
    if (!path || path->getSize() == 0)
    {
        // With no route the unit is made to stand still: the path is dropped and both destination
        // and waypoint become its own position, so no goal from an earlier command is left over.
        // The cleared flag is what WasLastPathfindSuccess reports.
        unit->setPath(nullptr);
        unit->setFinalDestination(unit->getPosition());
        unit->setWaypoint(unit->getPosition());
        unit->setLastPathfindSuccess(false);
        return;
    }
    // Gives the flat distance from point i - 1 to point i, so i must be at least 1. It is measured
    // in the path's own obstacle coordinates and ignores height, which is enough because the cut
    // depends only on a share of the total.
    const auto step = [&path](int i)
    {
        const double dx = path->getPointX(i) - path->getPointX(i - 1), dy = path->getPointY(i) - path->getPointY(i - 1);
        return std::sqrt(dx * dx + dy * dy);
    };
    double total = 0;
    for (int i = 1; i < path->getSize(); ++i)
        total += step(i);
    // Whole points are kept until their length reaches the target, so the cut rounds up to the
    // next point. With four steps of 10 and percent 30, the target is 12: the first step reaches
    // 10, the second 20, and three points are kept, which is half the way. A path of one point
    // skips the loop and keeps that point.
    const double target = percent * total / 100;
    double reached = 0;
    int kept = 1;
    for (int i = 1; i < path->getSize(); ++i)
    {
        reached += step(i);
        ++kept;
        if (target <= reached)
            break;
    }
    // The unit receives this path through setPath, so it is not deleted here. Points are added
    // from the farthest kept one back to the first, while the end is afterwards read at index kept
    // - 1; loop order and that index depend on each other and must change together.
    auto *cut = new Path;
    for (int i = kept - 1; i >= 0; --i)
        cut->addPoint(path->getPointX(i), path->getPointY(i));
    unit->setPath(cut);
    // Index 0 is where the route begins, at the unit itself, so following starts at the next
    // point.
    unit->setPathIndex(1);
    unit->setWaypoint(unit->getPosition());
    const GameMap *map = frame.game->getGameMap();
    // Path points are obstacle coordinates, but a destination is a world position. X and z are
    // converted first, because the height lookup takes the converted values.
    const float x = map->obstacleToScaledX(cut->getPointX(kept - 1));
    const float z = map->obstacleToScaledY(cut->getPointY(kept - 1));
    unit->setFinalDestination(Vector3(x, map->getScaledHeightAt(x, z), z));
    unit->setLastPathfindSuccess(true);
}

// True only if no coordinate is NaN or infinite. MoveToPosition and PathToPosition ask this before
// they pass the register to the pathfinder.
static bool isFinitePosition(const Vector3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Walking and stored-path commands.
bool runMovement(const Frame &frame)
{
    // The position register in gsd is how these commands pass points to each other: one command
    // writes it and a later one walks to it or measures from it. Changing when a command writes it
    // changes what the following script lines see.
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    const char *text = frame.stringData;
    // A true return means that the command belongs to this group, even if it failed or was
    // ignored. Only the default branch returns false, so a new case has to return true on its
    // error paths too.
    switch (frame.command)
    {
    case Repath:
        frame.error("UnitScripting::process - repath TODO.");
        return true;
    case PathTo:
    {
        Vector3 to;
        if (text == nullptr || !readGroundPosition(frame, text, to))
        {
            frame.error("UnitScripting::process - Missing or bad pathTo parameter.");
            return true;
        }
        // The old register value is the start of the path and the parameter is its end, so the
        // start must be saved before the register is overwritten.
        const Vector3 from = gsd.position;
        gsd.position = to;
        // Without a unit or actor the register has still moved to the new point, but no path is
        // stored and the result is not set.
        UnitActor *actor = unit != nullptr ? getUnitActorForUnit(unit) : nullptr;
        if (actor != nullptr)
        {
            Vector3 goal = to;
            Path *path = actor->solvePath(*unit, from, goal, 100);
            // Slot 0 is the work slot: PathTo, PathToPosition, PathStart and PathEnd write there,
            // and StorePath or StoreNextPath moves it to a numbered slot. A failed search is
            // stored as a null path as well, so it replaces what the slot held.
            unit->setStoredPath(0, path, from, to);
            frame.set(path != nullptr ? 1 : 0);
            if (path == nullptr)
                Logger::getInstance()->debug("UnitScripting::process - pathTo failed to find path.");
        }
        return true;
    }
    case StorePath:
        if (!frame.needUnit())
            return true;
        // Zero restarts the numbering, a negative value stores under the next number, and a
        // positive value names the slot without advancing the counter. For example 0, -1, -1 fills
        // slots 1 and 2; a 7 after that fills slot 7, and the next -1 still goes to slot 3.
        if (frame.intData == 0)
            gsd.pathNumber = 0;
        else if (frame.intData < 0)
            unit->moveStoredPath(0, ++gsd.pathNumber);
        else
            unit->moveStoredPath(0, frame.intData);
        return true;
    case StoreNextPath:
        if (frame.needUnit())
            unit->moveStoredPath(0, ++gsd.pathNumber);
        return true;
    case MoveToPosition:
    case MoveToPositionNoWait:
        if (unit == nullptr)
        {
            // needUnit is called here for its side effect, since the unit is already known to be
            // null. Only the waiting form also pauses the script.
            frame.needUnit();
            if (frame.command == MoveToPosition)
                *frame.pause = true;
            return true;
        }
        // A bad position returns before the wait and leaves the last pathfinding flag as it was.
        if (!isFinitePosition(gsd.position))
        {
            frame.error(frame.command == MoveToPosition
                            ? "UnitScripting::process - moveToPosition position is not a number."
                            : "UnitScripting::process - moveToPositionNoWait position is not a number.");
            return true;
        }
        // Without an actor the flag keeps the outcome of an earlier command, and the waiting form
        // still waits.
        if (UnitActor *actor = getUnitActorForUnit(unit))
            unit->setLastPathfindSuccess(actor->setPathTo(*unit, gsd.position));
        if (frame.command == MoveToPosition)
            waitTicks(frame, 0, true);
        return true;
    case NextPath:
        if (frame.needUnit())
        {
            // The number is raised first, so the register receives the start of the new path, not
            // of the one just finished. MoveToPath and GetPathPosition use the end position of the
            // current path instead.
            unit->setCurrentPathNumber(unit->getCurrentPathNumber() + 1);
            gsd.position = unit->getStoredPathStartPosition(unit->getCurrentPathNumber());
        }
        return true;
    case SetSpeed:
    {
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - setSpeed parameter missing.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // Speed stays fixed during a jump, and the request is dropped rather than remembered. An
        // unconscious unit ignores the command too, but without a message.
        if (unit->getJumpCounter() != 0)
        {
            frame.debug("UnitScripting::process - setSpeed ignored as unit is currently jumping.");
            return true;
        }
        if (unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS)
            return true;
        // Zero means that no upright speed word matched, which relies on none of these constants
        // being 0. Crawl is kept out of the chain because it needs an animation check and a
        // different move state.
        int speed = 0;
        if (equals(text, "slow"))
            speed = UNIT_SPEED_SLOW;
        else if (equals(text, "fast"))
            speed = UNIT_SPEED_FAST;
        else if (equals(text, "sprint"))
            speed = UNIT_SPEED_SPRINT;
        else if (equals(text, "jump"))
            speed = UNIT_SPEED_JUMP;
        if (speed != 0)
        {
            // The old speed must be tested before setSpeed overwrites it. A crawling unit first
            // has to go through the getting-up state, while other units change speed at once.
            if (unit->getSpeed() == UNIT_SPEED_CRAWL)
            {
                unit->setMoveState(UNIT_MOVE_STATE_GETTING_UP);
                unit->setMoveStateCounter(100);
            }
            unit->setSpeed(speed);
        }
        else if (equals(text, "crawl"))
        {
            constexpr int proneAnimation = 35;
            // A unit may only crawl if its animation set contains the prone animation. Otherwise
            // speed and move state stay as they are and only a warning is given.
            if (unit->getAnimationSet() != nullptr && unit->getAnimationSet()->isAnimationInSet(proneAnimation))
            {
                unit->setMoveState(UNIT_MOVE_STATE_GOING_PRONE);
                unit->setMoveStateCounter(100);
                unit->setSpeed(UNIT_SPEED_CRAWL);
            }
            else
                frame.warning("UnitScripting::process - setSpeed, attempt to set crawl speed when no proper "
                              "animation.");
        }
        else
            frame.error("UnitScripting::process - setSpeed parameter invalid.");
        return true;
    }
    case ChoosePath:
        if (!frame.needUnit())
            return true;
        // Zero cannot select path 0 directly, because it means that the number comes from the
        // value register. Older scripts using this form still work but get a warning;
        // ChoosePathByValue does the same without one.
        if (frame.intData != 0)
            unit->setCurrentPathNumber(frame.intData);
        else
        {
            unit->setCurrentPathNumber(frame.valueRegister());
            frame.warning("UnitScripting::process - choosePath with zero parameter deprecated (use choosePathByValue "
                          "instead).");
        }
        return true;
    case ChoosePathByValue:
        if (unit != nullptr)
            unit->setCurrentPathNumber(frame.valueRegister());
        return true;
    case PathStart:
    case PathEnd:
    {
        Vector3 at;
        if (text == nullptr || !readGroundPosition(frame, text, at))
        {
            frame.error(frame.command == PathStart ? "UnitScripting::process - Missing or bad pathStart parameter."
                                                   : "UnitScripting::process - Missing or bad pathEnd parameter.");
            return true;
        }
        // The register is updated even when there is no unit to receive the point.
        gsd.position = at;
        if (unit == nullptr)
            return true;
        // Both ends go to work slot 0, but only the start carries the name. A script therefore has
        // to run PathName before PathStart, or the path is stored under the name set earlier.
        if (frame.command == PathStart)
            unit->setStoredPathStart(0, at, gsd.getPathName());
        else
            unit->setStoredPathEnd(0, at);
        return true;
    }
    case AtPathEnd:
        // Without a unit the result is left alone, so a script then sees whatever an earlier
        // command set.
        if (unit != nullptr)
            frame.setBool(unit->isStoredPathEnd(unit->getCurrentPathNumber()));
        return true;
    case MoveToPath:
        if (unit == nullptr)
        {
            frame.needUnit();
            *frame.pause = true;
            return true;
        }
        // The walk goes to the end of the current stored path. A missing actor is reported, but
        // the script still enters the wait below.
        if (UnitActor *actor = getUnitActorForUnit(unit))
            unit->setLastPathfindSuccess(
                actor->setPathTo(*unit, unit->getStoredPathEndPosition(unit->getCurrentPathNumber())));
        else
            frame.error("UnitScripting::process - Unable to get actor for unit in moveToPath.");
        waitTicks(frame, 10, true);
        return true;
    case ChooseGroupPath:
    {
        if (!frame.needUnit())
            return true;
        Unit *leader = unit->getLeader();
        // The debug text speaks of no leader, but a leader who fails isLiving ends up here as
        // well.
        if (!isLiving(leader))
        {
            frame.set(0);
            frame.debug("UnitScripting::process - groupPath for unit with no leader.");
        }
        else if (unit->getScript() != nullptr && leader->getScript() != nullptr &&
                 std::strcmp(unit->getScript(), leader->getScript()) == 0)
        {
            // The leader's path number is taken over only if both units run a script of the same
            // name, compared by content and not by pointer. Otherwise the unit keeps its own
            // number and the result is 0.
            unit->setCurrentPathNumber(leader->getCurrentPathNumber());
            frame.set(1);
        }
        else
        {
            frame.set(0);
            frame.debug("UnitScripting::process - groupPath for unit running different script than leader.");
        }
        return true;
    }
    case SolvePathNumberByOrder:
    {
        if (!frame.needUnit())
            return true;
        // A zero parameter takes the order number from the value register. Numbers below -1 match
        // neither branch and leave the result as it was.
        const int n = frame.intData == 0 ? frame.valueRegister() : frame.intData;
        if (n >= 0)
        {
            // Finds the n-th slot that is in use and marked as a start. The count is last in the
            // condition so that only matching slots raise it: with starts in slots 2, 5 and 9, n =
            // 2 gives 5. An n of 0 is never matched, so it ends in the fallback to path 1.
            int result = 0;
            int count = 0;
            for (int slot = 1; slot < 64 && result == 0; slot++)
                if (unit->isStoredPathUsed(slot) && unit->isStoredPathStart(slot) && ++count == n)
                    result = slot;
            if (result == 0)
            {
                result = 1;
                frame.debug("UnitScripting::process - solvePathNumberByOrder failed to find path.");
            }
            frame.set(result);
        }
        else if (n == -1)
        {
            // For -1 the search runs downward to the highest slot holding a path end and answers
            // the number after it. Ends in slots 3 and 7 give 8, even if slots between them are
            // unused. With no stored end the answer is 1.
            int result = 0;
            for (int slot = 63; slot >= 1 && result == 0; slot--)
                if (unit->isStoredPathUsed(slot) && unit->isStoredPathEnd(slot))
                    result = slot + 1;
            if (result == 0)
            {
                result = 1;
                frame.debug("UnitScripting::process - solvePathNumberByOrder failed to find free path.");
            }
            frame.set(result);
        }
        return true;
    }
    case MoveToPositionCut:
    case MoveToPositionCutNoWait:
    {
        if (!frame.needUnit())
            return true;
        const int p = frame.intData;
        // The range check keeps cutPath from getting a zero or negative share; 100 walks the full
        // length. A value out of range neither moves the unit nor waits.
        if (p < 1 || p > 100)
        {
            frame.error(frame.command == MoveToPositionCut
                            ? "UnitScripting::process - moveToPositionCut paremeter out of range."
                            : "UnitScripting::process - moveToPositionCutNoWait paremeter out of range.");
            return true;
        }
        cutPath(frame, p);
        if (frame.command == MoveToPositionCut)
            waitTicks(frame, 50, true);
        return true;
    }
    case DestinationPosition:
        if (frame.needUnit())
            gsd.position = unit->getFinalDestination();
        return true;
    case FindClosestPath:
    {
        if (!frame.needUnit())
            return true;
        // A result of 0 also means that no candidate has been seen yet, so the first one is
        // accepted although best starts at 0. Squared distances order the slots just as real ones
        // would, and the strict comparison lets the lowest slot win a tie.
        int result = 0;
        float best = 0.0f;
        for (int slot = 1; slot < 64; slot++)
        {
            if (!unit->isStoredPathUsed(slot) || unit->isStoredPathEnd(slot))
                continue;
            const float d = squaredDistance(unit->getStoredPathStartPosition(slot), unit->getPosition());
            if (result == 0 || d < best)
            {
                result = slot;
                best = d;
            }
        }
        // Falling back to 1 means that a script cannot tell a failed search from path 1 being
        // closest. SolvePathNumberByName differs here and answers 0 when nothing matches.
        if (result == 0)
        {
            result = 1;
            frame.debug("UnitScripting::process - findClosestPath failed to find closest path.");
        }
        frame.set(result);
        return true;
    }
    case StopMovement:
        if (frame.needUnit())
        {
            // Destination and waypoint are reset along with the path, so that no old goal remains.
            // The last pathfinding flag is not changed, unlike after a failed cutPath.
            unit->setPath(nullptr);
            unit->setFinalDestination(unit->getPosition());
            unit->setWaypoint(unit->getPosition());
        }
        return true;
    case IsSpeed:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - isSpeed parameter missing.");
            return true;
        }
        // The result is cleared before the other checks, so a null unit or an unknown word reads
        // as 0. A missing parameter has already returned above and leaves the old result.
        frame.set(0);
        if (unit == nullptr)
            return true;
        int speed = 0;
        if (equals(text, "slow"))
            speed = UNIT_SPEED_SLOW;
        else if (equals(text, "fast"))
            speed = UNIT_SPEED_FAST;
        else if (equals(text, "crawl"))
            speed = UNIT_SPEED_CRAWL;
        else if (equals(text, "sprint"))
            speed = UNIT_SPEED_SPRINT;
        else if (equals(text, "jump"))
            speed = UNIT_SPEED_JUMP;
        else
        {
            frame.error("UnitScripting::process - isSpeed parameter bad.");
            return true;
        }
        frame.setBool(unit->getSpeed() == speed);
        return true;
    }
    case StopUnitVelocity:
        if (frame.needUnit("UnitScripting::process - Attempt to setUnitVelocity for null unit."))
            unit->setVelocity(Vector3());
        return true;
    case PathName:
        if (text == nullptr)
            frame.error("UnitScripting::process - pathName parameter missing.");
        else
            gsd.setPathName(text);
        return true;
    case SolvePathNumberByName:
    {
        if (text == nullptr)
        {
            frame.set(0);
            frame.error("UnitScripting::process - solvePathNumberByName parameter missing.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // Only numbered slots marked as a start are searched, so a path still in work slot 0 is
        // not found. If two paths share a name, the lower slot wins.
        int result = 0;
        for (int slot = 1; slot < 64 && result == 0; slot++)
            if (unit->isStoredPathUsed(slot) && unit->isStoredPathStart(slot) &&
                equals(unit->getStoredPathName(slot), text))
                result = slot;
        frame.set(result);
        return true;
    }
    case PathToPosition:
        if (!frame.needUnit())
            return true;
        if (!isFinitePosition(gsd.position))
        {
            frame.set(0);
            frame.error("UnitScripting::process - pathToPosition position is not a number.");
            return true;
        }
        if (UnitActor *actor = getUnitActorForUnit(unit))
        {
            // Unlike PathTo, this starts at the unit and ends at the register, which stays
            // unchanged. The parameter goes to solvePath where PathTo passes a fixed 100.
            const Vector3 from = unit->getPosition();
            Vector3 goal = gsd.position;
            Path *path = actor->solvePath(*unit, from, goal, frame.intData);
            unit->setStoredPath(0, path, from, gsd.position);
            frame.set(path != nullptr ? 1 : 0);
            if (path == nullptr)
                frame.debug("UnitScripting::process - pathTo failed to find path.");
        }
        return true;
    case GetPathPosition:
        if (frame.needUnit())
            gsd.position = unit->getStoredPathEndPosition(unit->getCurrentPathNumber());
        return true;
    case WasLastPathfindSuccess:
        if (frame.needUnit())
            frame.setBool(unit->isLastPathfindSuccess());
        return true;
    case DeformPathForDarkness:
        if (!frame.needUnit())
            return true;
        // This works on the path the unit is walking, from its current index onward, so it needs
        // combat, a path and a unit that has not arrived yet.
        if (frame.game != nullptr && frame.game->isInCombat() && !unit->isAtPathEnd() && unit->getPath() != nullptr)
        {
            const UnitType *type = unit->getUnitType();
            // Two heights are enough here: a type with a standing aim height of 0.3 gets 0.5, one
            // with 1.2 gets 1.5. A unit without a type counts as tall.
            const float height = type != nullptr && type->getValues().aimheightstanding < 0.5f ? 0.5f : 1.5f;
            deformPathForDarkness(*unit->getPath(), unit->getPathIndex(), height, *frame.game->getGameMap());
        }
        return true;
    case WaitForPathComplete:
        waitTicks(frame, 50, true);
        return true;
    default:
        return false;
    }
}

// The position register moved toward or around the unit.
void interpolate(const Frame &frame, float amount, bool relative, int turn)
{
    Unit *unit = frame.unit;
    Vector3 d = frame.gsd->position - unit->getPosition();
    // The length is taken before d is normalized, because the relative form needs the original
    // distance for its percentage.
    const float length = d.getLength();
    if (turn != 0)
    {
        d.normalize();
        // Turns the horizontal direction by a quarter circle and keeps d.y. With turn 1 the
        // direction (0, 0, 1) becomes (1, 0, 0), with turn -1 it becomes (-1, 0, 0).
        const float t = turn * 1.5707963f;
        d = Vector3(std::cos(t) * d.x + std::sin(t) * d.z, d.y, std::cos(t) * d.z - std::sin(t) * d.x);
    }
    else if (d.getLengthSquared() > 0.0001f)
        d.normalize();
    // Relative amounts are percent of the distance, others are a length. At a distance of 8, a
    // relative 25 puts the register 2 from the unit, while an absolute 25 puts it 25 away.
    const float scale = relative ? amount / 100.0f * length : amount;
    frame.gsd->position = unit->getPosition() + Vector3(d.x * scale, d.y * scale, d.z * scale);
}

// Whether the unit faces the point within the tolerance.
bool faces(const Unit *unit, const Vector3 &point, int tolerance)
{
    // The comparison is strict, so a tolerance of 45 accepts a difference of 44 but not 45, and a
    // tolerance of 0 or less accepts nothing.
    const float toward = calculateYawBetweenPositions(unit->getPosition(), point);
    return float(tolerance) > std::fabs(getRotationDelta(unit->getRotation().y, toward, 0.0f));
}

// Chooses the direction flags, starts the jump through the actor and then makes the script wait.
// The caller must have checked the unit, which is used here without a test.
void jump(const Frame &frame, bool towardPosition)
{
    Unit *unit = frame.unit;
    if (frame.intData < 1)
    {
        frame.warning("UnitScripting::process - Attempt to makeJump/makeJumpTowardPosition with zero length "
                      "parameter.");
        return;
    }
    // This only warns; the new jump is still passed on to the actor.
    if (unit->getJumpCounter() >= 1)
        frame.warning("UnitScripting::process - makeJump/makeJumpTowardPosition command when already jumping.");
    // A plain MakeJump goes straight ahead with these defaults. Only the toward-position form
    // replaces them, using the angle between the unit's facing and the register.
    bool forward = true, backward = false, left = false, right = false;
    if (towardPosition)
    {
        const float delta = getRotationDelta(unit->getRotation().y,
                                             calculateYawBetweenPositions(unit->getPosition(), frame.gsd->position), 0.0f);
        UnitScripting::jumpDirection(delta, forward, backward, left, right);
        // This type jumps only sideways, so the flags just chosen are replaced and exactly one of
        // left and right stays set.
        if (unit->getUnitType() != nullptr && unit->getUnitType()->getUnitTypeId() == UnitScripting::sidewaysJumpType)
        {
            const float a = (unit->getRotation().y + 90.0f) * degreesToRadians;
            const float b = (unit->getRotation().y - 90.0f) * degreesToRadians;
            // The vector points from the register to the unit, which is why p and q below carry
            // minus signs. The length test avoids normalizing a zero vector when both are at the
            // same place.
            Vector2 w(unit->getPosition().x - frame.gsd->position.x, unit->getPosition().z - frame.gsd->position.z);
            if (w.x * w.x + w.y * w.y > 0.0f)
                w.normalize();
            const float p = -std::sin(a) * w.x - std::cos(a) * w.y;
            const float q = -std::sin(b) * w.x - std::cos(b) * w.y;
            // The comparison picks the side, yaw + 90 or yaw - 90, that points more toward the
            // register. At yaw 0 with the register at +x, w is (-1, 0), p is 1 and q is -1, so
            // left is set. If the unit stands on the register, both are equal and right is chosen.
            left = 1.0f - q > 1.0f - p;
            right = !left;
            forward = backward = false;
        }
    }
    if (UnitActor *actor = getUnitActorForUnit(unit))
        actor->startJump(*unit, forward, backward, left, right, frame.intData / 15);
    // The division is on whole numbers, and the wait is one tick longer than the value given to
    // the jump: a length of 100 gives 6 and a wait of 7. The script waits even if there was no
    // actor to jump.
    waitTicks(frame, frame.intData / 15 + 1, false);
}

// Position, facing, cover and jump commands.
bool runPosition(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case GroupCenterPosition:
        // The center of a group is simply the leader's position, not an average over its members.
        // A unit without a leader uses its own.
        if (frame.needUnit("UnitScripting::process - Attempt to groupCenter for null unit."))
            gsd.position = unit->getLeader() ? unit->getLeader()->getPosition() : unit->getPosition();
        return true;
    case UnitPosition:
        if (frame.needUnit())
            gsd.position = unit->getPosition();
        return true;
    case TurnToward:
        if (unit != nullptr)
            unit->setTurnTarget(unit->getHeadingTo(gsd.position));
        return true;
    case TargetPosition:
        // Without a target the register keeps its value. A targeted unit gives its present
        // position; a target that is only a point gives the stored target position.
        if (frame.needUnit() && unit->getTargeting().hasTarget())
        {
            Unit *target = unit->getTargeting().getTargetUnit();
            gsd.position = target != nullptr ? target->getPosition() : unit->getTargeting().getTargetPosition();
        }
        return true;
    case TurnByAngle:
        if (unit != nullptr)
            unit->setTurnTarget(wrapDegreesOnce(unit->getRotation().y + float(frame.intData)));
        return true;
    case PositionCloserThan:
    case PositionCloser:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to positionCloser or positionCloserThan for null "
                            "unit."))
            return true;
        // PositionCloser takes its limit from the value register, the other form from the
        // parameter. Squaring avoids a root, and the test is strict: a squared distance of 25 is
        // not closer than 5 but is closer than 6. The sign is lost, so -6 acts like 6.
        const float d = float(frame.command == PositionCloser ? frame.valueRegister() : frame.intData);
        frame.setBool(squaredDistance(gsd.position, unit->getPosition()) < d * d);
        return true;
    }
    case DistanceToPosition:
        if (frame.needUnit())
            frame.set(saturatedInt((gsd.position - unit->getPosition()).getLength()));
        return true;
    case AccurateDistanceToPosition:
        // The factor keeps two decimals in a whole-number result, so 2.5 becomes 250. A bare cast
        // of a float beyond the int range is undefined in C++, which is a reason to keep
        // saturatedInt here.
        if (frame.needUnit())
            frame.set(saturatedInt((gsd.position - unit->getPosition()).getLength() * 100.0f));
        return true;
    case InterpolatePosition:
        if (!frame.needUnit())
            return true;
        // Values over 100 are allowed and put the point beyond the old one: 150 at a distance of
        // 10 lands 15 from the unit.
        if (frame.intData >= 101)
            frame.debug("UnitScripting::process - interpolatePosition parameter over 100, thus extrapolating.");
        interpolate(frame, float(frame.intData), true, 0);
        return true;
    case AbsoluteInterpolatePosition:
    case AbsoluteInterpolatePositionClockwise:
    case AbsoluteInterpolatePositionAnticlockwise:
    case InterpolatePositionClockwise:
    case InterpolatePositionAnticlockwise:
    {
        if (!frame.needUnit())
            return true;
        // Only the two turning commands without Absolute in their name use percent. The chain
        // below leaves turn at 0 for the straight form and gives -1 to the two anticlockwise ones.
        const bool relative = frame.command == InterpolatePositionClockwise ||
                              frame.command == InterpolatePositionAnticlockwise;
        int turn = 0;
        if (frame.command == AbsoluteInterpolatePositionClockwise || frame.command == InterpolatePositionClockwise)
            turn = 1;
        else if (frame.command != AbsoluteInterpolatePosition)
            turn = -1;
        interpolate(frame, float(frame.intData), relative, turn);
        return true;
    }
    case OtherUnitPosition:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - otherUnitPosition parameter expected.");
            return true;
        }
        if (Unit *other = namedUnit(frame, text, false, false))
            gsd.position = other->getPosition();
        else
            frame.warning("UnitScripting::process - otherUnitPosition parameter invalid or null unit.");
        return true;
    case FindCover:
    {
        if (!frame.needUnit())
            return true;
        // The threat is the targeted unit, or else a seen enemy if the target is not a unit. With
        // neither, the unit's own position stands in for it.
        Vector3 threat = unit->getPosition();
        if (Unit *target = targetUnitOf(unit))
            threat = target->getPosition();
        else if (unit->getTargeting().hasTarget() && unit->getSeenEnemy() != nullptr)
            threat = unit->getSeenEnemy()->getPosition();
        Vector3 cover;
        const int found = findCoverFrom(game, unit->getPosition(), threat, cover);
        // The answer has three outcomes: negative means no map, 1 means that cover was found, and
        // anything else means none was found. Only 1 moves the register.
        if (found < 0)
        {
            noMap(frame);
            frame.set(0);
            return true;
        }
        if (found == 1)
            gsd.position = cover;
        frame.setBool(found == 1);
        return true;
    }
    case LastTargetPosition:
        if (!frame.needUnit())
            return true;
        if (unit->getTargeting().hasLastTargetPosition())
        {
            gsd.position = unit->getTargeting().getLastTargetPosition();
            frame.set(1);
        }
        else
        {
            // Without a remembered target the register is still overwritten, with the unit's own
            // position, so a script has to check the result before using the point as a target.
            gsd.position = unit->getPosition();
            frame.set(0);
        }
        return true;
    case SetUnitAngle:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitAngle for null unit."))
        {
            const Vector3 r = unit->getRotation();
            unit->setRotation(r.x, wrapDegreesOnce(float(frame.intData)), r.z);
        }
        return true;
    case SetUnitSpawnCoordinates:
    {
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to setUnitSpawnCoordinates for null unit."))
            return true;
        Vector3 at;
        if (text == nullptr || !readGroundPosition(frame, text, at))
            frame.error("UnitScripting::process - Missing or bad setUnitSpawnCoordinates parameter.");
        else
            unit->setSpawnCoordinates(at);
        return true;
    }
    case IsUnitInsideBuilding:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to isUnitInsideBuilding for null unit."))
        {
            setMapAnswer(frame, isInsideBuildingArea(game, unit->getPosition()));
        }
        return true;
    case IsUnitHidden:
    case IsUnitVeryHidden:
    case IsUnitInVegetation:
        frame.set(0);
        return true;
    case IsUnitCovered:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to isUnitCovered for null unit."))
        {
            Unit *target = targetUnitOf(unit);
            setMapAnswer(frame,
                         isCoveredFrom(game, unit->getPosition(), target, target ? target->getPosition() : Vector3()));
        }
        return true;
    case UnitSpawnPosition:
        if (frame.needUnit())
            gsd.position = unit->getSpawnCoordinates();
        return true;
    case GiveUnitSightBonus:
        if (frame.needUnit())
            unit->setSightBonus(true);
        return true;
    case PositionDistanceToNearestCover:
        if (frame.needUnit())
        {
            setMapAnswer(frame, distanceToCover(game, unit->getPosition()));
        }
        return true;
    case WarpUnitToPosition:
        if (frame.needUnit())
        {
            UnitActor *actor = getUnitActorForUnit(unit);
            // Without an actor the unit is put exactly on the register. With one, the actor looks
            // for a free place, and failure brings only a warning, with no result set for the
            // script.
            if (actor == nullptr)
                unit->setPosition(gsd.position);
            else if (!actor->placeUnitOnFreePosition(*unit, gsd.position))
                frame.warning("UnitScripting::process - warpUnitToPosition did not find suitable place for unit.");
        }
        return true;
    case SetUnitRotationYToValue:
        if (frame.needUnit())
        {
            const Vector3 r = unit->getRotation();
            // The remainder keeps its sign in C++, so 450 becomes 90 and -90 stays -90. The X and
            // Z commands store the register value without reducing it.
            unit->setRotation(r.x, float(frame.valueRegister() % 360), r.z);
        }
        return true;
    case SetUnitRotationXToValue:
        if (frame.needUnit())
        {
            const Vector3 r = unit->getRotation();
            unit->setRotation(float(frame.valueRegister()), r.y, r.z);
        }
        return true;
    case SetUnitRotationZToValue:
        if (frame.needUnit())
        {
            const Vector3 r = unit->getRotation();
            unit->setRotation(r.x, r.y, float(frame.valueRegister()));
        }
        return true;
    case SlideUnitRotationYTowardValue:
        if (frame.needUnit())
        {
            const Vector3 r = unit->getRotation();
            // Each call turns the unit by a tenth of a degree per unit of direction, so a script
            // must repeat the command to complete a turn.
            const int direction = getRotationDirection(r.y, float(frame.valueRegister()), 1.0f);
            unit->setRotation(r.x, r.y + 0.1f * float(direction), r.z);
        }
        return true;
    case SlideUnitRotationXTowardValue:
    case SlideUnitRotationZTowardValue:
        if (frame.needUnit())
        {
            const Vector3 r = unit->getRotation();
            float angle = frame.command == SlideUnitRotationXTowardValue ? r.x : r.z;
            // Negative angles are moved up by 360 before they are compared with the goal, then
            // those from 180 up are moved back before storing. An angle of -10 is compared as 350,
            // returns to -10, and with direction 1 is stored as -9.95.
            if (angle < 0.0f)
                angle += 360.0f;
            const int direction = getRotationDirection(angle, float(frame.valueRegister()), 1.0f);
            if (angle >= 180.0f)
                angle -= 360.0f;
            angle += 0.05f * float(direction);
            if (frame.command == SlideUnitRotationXTowardValue)
                unit->setRotation(angle, r.y, r.z);
            else
                unit->setRotation(r.x, r.y, angle);
        }
        return true;
    case WarpUnitToHeight:
    case WarpUnitToFloatHeight:
    {
        if (!frame.needUnit())
            return true;
        const float height = frame.command == WarpUnitToHeight ? float(frame.intData) : frame.floatData();
        Vector3 position = unit->getPosition();
        float ground = 0.0f;
        // The height is counted from the ground at the unit's place. If no ground height is
        // available there, the unit keeps its old y.
        if (groundHeightInside(game, position.x, position.z, ground))
            position.y = ground + height;
        unit->setPosition(position);
        // The ground flag follows the requested height, not the resulting position, and only
        // exactly 0 sets it.
        unit->setOnGround(height == 0.0f);
        return true;
    }
    case SetUnitSpawnCoordinatesToPosition:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitSpawnCoordinatesToPosition for null "
                                  "unit."))
            unit->setSpawnCoordinates(gsd.position);
        return true;
    case GetUnitAngle:
        // The cast drops the fraction, so 359.9 reads as 359.
        if (frame.needUnitOrError("UnitScripting::process - Attempt to getUnitAngle for null unit."))
            frame.set(int(unit->getRotation().y));
        return true;
    case MoveUnitLeft:
        // The four move commands differ only in the direction number, 1 to 4 for left, right,
        // forward and backward. The parameter is in hundredths, so 150 moves by 1.5.
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitLeft for null unit."))
            UnitScripting::moveUnitRelative(unit, 1, float(frame.intData) / 100.0f);
        return true;
    case MoveUnitRight:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitRight for null unit."))
            UnitScripting::moveUnitRelative(unit, 2, float(frame.intData) / 100.0f);
        return true;
    case MoveUnitForward:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitForward for null unit."))
            UnitScripting::moveUnitRelative(unit, 3, float(frame.intData) / 100.0f);
        return true;
    case MoveUnitBackward:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitBackward for null unit."))
            UnitScripting::moveUnitRelative(unit, 4, float(frame.intData) / 100.0f);
        return true;
    case MakeJump:
    case MakeJumpTowardPosition:
        if (frame.needUnit("UnitScripting::process - Attempt to makeJump/makeJumpTowardPosition for null unit."))
            jump(frame, frame.command == MakeJumpTowardPosition);
        return true;
    case IsLineOfJumpForward:
        if (!frame.needUnit())
            return true;
        // A length below 1 gives a warning and leaves the result alone, so a script may still see
        // an older answer.
        if (frame.intData < 1)
        {
            frame.warning("UnitScripting::process - Attempt to isLineOfJumpForward with zero length parameter.");
            return true;
        }
        frame.setBool(isLineOfJumpClear(game, *unit, aheadOf(*unit, float(frame.intData)), Vector3(), 0));
        return true;
    case IsLineOfJumpForwardAtTarget:
        if (!frame.needUnit())
            return true;
        // Having no target counts as no clear line and sets 0, so the code below can use the
        // target without another null test.
        if (targetUnitOf(unit) == nullptr)
        {
            frame.set(0);
            return true;
        }
        {
            // The line is checked along the unit's facing for as far as the target is away, not
            // toward the target itself. Whether the unit faces its target is a separate question,
            // answered by IsUnitFacingTarget.
            const Vector3 &at = targetUnitOf(unit)->getPosition();
            const float distance = (at - unit->getPosition()).getLength();
            frame.setBool(isLineOfJumpClear(game, *unit, aheadOf(*unit, distance), at, 3));
        }
        return true;
    case IsLineOfJumpTowardPosition:
        if (!frame.needUnit())
            return true;
        frame.setBool(isLineOfJumpClear(game, *unit, gsd.position, Vector3(), 0));
        return true;
    case IsUnitFacingTarget:
        if (frame.needUnit())
        {
            Unit *target = targetUnitOf(unit);
            // The null test must come first, as it keeps faces from reading a missing target.
            // IsTargetFacingUnit uses the same helper with the two units swapped, and both answer
            // false without a target.
            frame.setBool(target != nullptr && faces(unit, target->getPosition(), frame.intData));
        }
        return true;
    case IsTargetFacingUnit:
        if (frame.needUnit())
        {
            Unit *target = targetUnitOf(unit);
            frame.setBool(target != nullptr && faces(target, unit->getPosition(), frame.intData));
        }
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
