// The processes of unit events: the event subs, the door groups that pass an
// execute or a hit on, the alert of a unit's comrades; the unit trigger
// areas; and the arrival a unit process waits for.
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/HitChainScripting.h"
#include "scripting/TrackingScripting.h"
#include "units/UnitLevelAI.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <cmath>
#include <cstring>

namespace game
{

namespace
{
// Height takes no part: doors stacked on one x and z still count as one group. The floats are
// compared exactly, so spawn points that differ by a fraction stay apart.
bool sameSpawnSpot(const Unit *a, const Unit *b)
{
    return a->getSpawnCoordinates().x == b->getSpawnCoordinates().x &&
           a->getSpawnCoordinates().z == b->getSpawnCoordinates().z;
}

// The other units of the unit's owner on its spawn x and z, in list order.
std::vector<Unit *> doorGroup(Game *game, Unit *unit)
{
    // The list walk is over before a caller runs a sub, so a sub that changes the owner's units
    // cannot disturb the iterator.
    std::vector<Unit *> group;
    UnitList *units = game ? game->getUnitList() : nullptr;
    LinkedList *owned = units ? units->getOwnedUnits(unit->getOwner()) : nullptr;
    // Without a game, a unit list or a list for this owner the group is empty, and the caller goes
    // on with the unit alone.
    if (!owned)
        return group;
    LinkedListIterator it(owned);
    while (it.hasNext())
    {
        auto *other = static_cast<Unit *>(it.next());
        if (other && other != unit && sameSpawnSpot(other, unit))
            group.push_back(other);
    }
    return group;
}
} // namespace

// Starts the sub, lets prepare fill the new process's registers, then runs it to its end or first
// stop through runToCompletion. True means that the sub was started; it says nothing about the
// value the sub left.
bool GameScripting::runUnitEvent(Unit *unit, const char *subName, RunEntry entry,
                                 void (*prepare)(GameScriptData &, void *), void *context)
{
    if (!unit || !unit->getScript())
        return false;
    ScriptProcess *process = startUnitScript(unit, unit->getScript(), subName);
    if (!process)
    {
        // The other entries fail quietly here, so a unit script may leave out "hit" or "spotted"
        // without a warning for each such event.
        if (entry == RunEntry::Event)
        {
            Logger::getInstance()->warning(
                "GameScripting::runEventScript - Could not start event script process "
                "(requested script/sub does not exist?).");
            Logger::getInstance()->debug(subName ? subName : "(null)");
        }
        return false;
    }
    // The registers must be written between start and run, as the sub's first command may already
    // read them. The context is used only during this call, so a caller may pass the address of a
    // local.
    if (prepare)
        prepare(*static_cast<GameScriptData *>(process->getData()), context);
    runToCompletion(process, entry, unit->getScript(), subName, nullptr);
    return true;
}

void GameScripting::runEventScript(Unit *unit, const char *subName)
{
    runUnitEvent(unit, subName, RunEntry::Event, nullptr, nullptr);
}

// The executor ends up in eventUnit. A unit with a script answers with its own run; the group's
// result counts only when the unit has no script.
bool GameScripting::runExecuteScript(Unit *unit, Unit *executor)
{
    if (!unit)
        return false;
    bool groupResult = false;
    // Group members find this unit in their own groups too. With doors A and B on one spot,
    // executing A raises the guard and runs B, and the raised guard keeps B from calling A back.
    if (!groupGuard && unit->getUnitType() && unit->getUnitType()->getValues().doorexecute)
    {
        groupGuard = true;
        // The call stands left of the ||, so a member still runs after an earlier one has
        // succeeded; swapped, the first success would skip the rest.
        for (Unit *other : doorGroup(game, unit))
            groupResult = runExecuteScript(other, executor) || groupResult;
        groupGuard = false;
    }
    if (!unit->getScript())
        return groupResult;
    return runUnitEvent(
        unit, "execute", RunEntry::Execute,
        [](GameScriptData &gsd, void *context) { gsd.eventUnit = static_cast<Unit *>(context); }, executor);
}

// Doors are known here by their type name, while runExecuteScript goes by the type's doorexecute
// value. The shooter travels in eventUnit, the register that holds the executor for "execute".
void GameScripting::runHitScript(Unit *unit, Unit *shooter, const Bullet *bullet)
{
    if (!unit)
        return;
    const UnitType *type = unit->getUnitType();
    if (!groupGuard && type && type->getName() && std::strcmp(type->getName(), "Door") == 0)
    {
        groupGuard = true;
        for (Unit *other : doorGroup(game, unit))
            runHitScript(other, shooter, bullet);
        groupGuard = false;
    }
    // A hit sub can cause another hit before it ends. Keeping the former bullet and putting it
    // back afterwards lets the outer sub go on with its own.
    const Bullet *previous = currentHitBullet;
    currentHitBullet = bullet;
    runUnitEvent(
        unit, "hit", RunEntry::Hit,
        [](GameScriptData &gsd, void *context) { gsd.eventUnit = static_cast<Unit *>(context); }, shooter);
    currentHitBullet = previous;
}

void GameScripting::runHitMissScript(Unit *unit, Unit *shooter)
{
    runUnitEvent(
        unit, "hitmiss", RunEntry::HitMiss,
        [](GameScriptData &gsd, void *context) { gsd.eventUnit = static_cast<Unit *>(context); }, shooter);
}

// The value goes in by the address of the parameter, which lives until the run returns.
void GameScripting::runPointedScript(Unit *unit, int value)
{
    runUnitEvent(
        unit, "pointed", RunEntry::Pointed,
        [](GameScriptData &gsd, void *context) { gsd.pointedValue = *static_cast<int *>(context); }, &value);
}

void GameScripting::runHearNoiseScript(Unit *unit, Unit *noiseMaker)
{
    runUnitEvent(
        unit, "hearnoise", RunEntry::HearNoise,
        [](GameScriptData &gsd, void *context) { gsd.noiseValue = static_cast<Unit *>(context); },
        noiseMaker);
}

void GameScripting::runSpottedScript(Unit *unit, Unit *spotted)
{
    runUnitEvent(
        unit, "spotted", RunEntry::Spotted,
        [](GameScriptData &gsd, void *context) { gsd.spottedUnit = static_cast<Unit *>(context); }, spotted);
}

// Runs "alerted" for the alerter's comrades around the position, which need not be the alerter's
// own. Units of the alerter's type hear it over the full radius, others over about two thirds of
// it.
void GameScripting::makeAlert(Unit *alerter, int radius, const Vector3 &position)
{
    Logger *log = Logger::getInstance();
    if (!alerter)
    {
        log->error("GameScripting::makeAlert - Internal error, makeAlert called for null unit.");
        return;
    }
    UnitList *units = game ? game->getUnitList() : nullptr;
    if (!units)
        return;
    // The 64-bit product keeps a large radius from overflowing when doubled. Radius 10 gives 6; a
    // radius below 3 is kept whole, since 1 would shrink to 0.
    const int otherTypeRadius = radius >= 3 ? int(2 * int64_t(radius) / 3) : radius;
    // Both ranges are squared to match the squared distance below, which saves the root. With
    // radius 10 they are 100 and 36, so a comrade 8 away (64) is alerted only if it has the
    // alerter's type.
    const float sameTypeRange = float(radius) * float(radius);
    const float otherTypeRange = float(otherTypeRadius) * float(otherTypeRadius);
    // A sub run below may add or remove units: walk a copy, and pass over
    // the units removed meanwhile; the walk ends when the alerter goes.
    UnitRemovalWatch removed(*units);
    LinkedListSnapshotIterator it(units->getAllUnits());
    while (it.hasNext() && !removed.wasRemoved(alerter))
    {
        auto *unit = static_cast<Unit *>(it.next());
        if (!unit)
        {
            log->error(
                "GameScripting::makeAlert - Fatal internal error. Unit list contains null unit pointer.");
            continue;
        }
        // This has to come before the unit is first read: the snapshot can still hold a pointer to
        // a unit that an earlier sub removed.
        if (removed.wasRemoved(unit))
            continue;
        if (!unit->isActive() || unit->isDestroyed() || unit->getOwner() != alerter->getOwner() ||
            unit == alerter)
            continue;
        const Vector3 d = unit->getPosition() - position;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        const bool sameType = unit->getUnitType() == alerter->getUnitType();
        if (!((sameType && distance < sameTypeRange) || distance < otherTypeRange))
            continue;
        // A unit without a level AI, or with its AI off, is not alerted.
        if (!unit->getScript() || !unit->getUnitLevelAI() || !unit->getUnitLevelAI()->isActive())
            continue;
        ScriptProcess *process = startUnitScript(unit, unit->getScript(), "alerted");
        if (!process)
            break;
        static_cast<GameScriptData *>(process->getData())->alertingUnit = alerter;
        runToCompletion(process, RunEntry::Alert, unit->getScript(), "alerted", nullptr);
    }
}

// The unit must not be null. Height is ignored, so a unit above or below its destination can count
// as arrived.
bool GameScripting::hasUnitArrived(Unit *unit) const
{
    const UnitType *type = unit->getUnitType();
    const Vector3 &at = unit->getPosition();
    const Vector3 &destination = unit->getDestination();
    // A sticky type has to stand exactly on the destination's x and z; a near miss keeps the wait.
    if (type && type->getValues().sticky)
    {
        if (at.x != destination.x || at.z != destination.z)
            return false;
    }
    else
    {
        // Each axis is checked alone, so the zone is a square: with accuracy 1, an offset of 0.9
        // on both axes arrives, though the distance is about 1.27.
        const float accuracy = type ? type->getValues().pathaccuracy : 1.0f;
        if (!(std::fabs(at.x - destination.x) < accuracy && std::fabs(at.z - destination.z) < accuracy))
            return false;
    }
    // 2. A facing request still pending keeps the wait.
    return !unit->isTurnTarget();
}

// [SECTION] Unit trigger areas

void GameScripting::setUnitAreaExtent(float halfX, float halfZ)
{
    // Units hold ids into the present tree, so it is not replaced while it has areas. A new extent
    // takes effect only on an empty or absent tree.
    if (unitAreas && unitAreas->getAreaCount() > 0)
        return;
    unitAreas = std::make_unique<AreaTriggerTree>(halfX, halfZ);
}

void GameScripting::setUnitArea(Unit *unit, const Vector3 &centre, float range, int clip,
                                const std::vector<Unit *> &listeners)
{
    if (!unit || !unitAreas)
        return;
    // A unit owns one area at most, and -1 stands for none. The old area goes first, because its
    // id is lost once the new one is stored.
    if (unit->getAreaId() != -1)
    {
        unitAreas->removeArea(unit->getAreaId());
        unit->setAreaId(-1);
    }
    // Cleared so that the trigger of the former area is not taken for one of the new area.
    unit->setAreaTriggered(false);
    int id = unitAreas->addArea(TriggerAreaShape(centre, range, clip), this, unit);
    for (Unit *listener : listeners)
        if (listener)
            unitAreas->addTrackedObject(id, listener);
    unit->setAreaId(id);
}

// An area fires once: it is removed here, and the owner's id returns to -1 so that a later
// setUnitArea does not remove it again.
void GameScripting::areaTriggered(int areaIndex, Unit *owner)
{
    if (unitAreas)
        unitAreas->removeArea(areaIndex);
    if (!owner)
        return;
    owner->setAreaId(-1);
    owner->setAreaTriggered(true);
    // Comes after the flag is set, so a main script that goes on from its wait finds the area
    // triggered.
    if (UnitLevelAI *ai = owner->getUnitLevelAI())
        ai->skipMainScriptWait();
}

// The unit must still be a live object here, as its area id is written below.
void GameScripting::onUnitRemoved(Unit &unit)
{
    // Every live process's registers let go of it.
    GameScriptData::forgetUnitEverywhere(&unit);
    // The process-wide holders: the running hit chains and the shooter of
    // the next projectile tracker.
    HitChainContextScope::forgetUnit(unit);
    if (TrackingScripting::projectileShooter == &unit)
        TrackingScripting::projectileShooter = nullptr;
    // The registers, hit chains and tracker shooter are cleared above this return, because they
    // can name the unit even when no area tree exists.
    if (!unitAreas)
        return;
    // A unit can be in the tree in two roles, as the owner of an area and as a listener in the
    // areas of others; both have to go.
    unitAreas->removeAreasOwnedBy(&unit);
    unit.setAreaId(-1);
    unitAreas->removeTrackedObject(&unit);
}

void GameScripting::updateUnitAreas()
{
    if (unitAreas)
        unitAreas->update(15);
}

} // namespace game
