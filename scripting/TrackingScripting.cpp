// The tracking commands: scriptable tracker types, trackers made, attached,
// moved, queried and deleted by the unified handle register, the walk over
// a tracker's trackables, scriptable tracker variables, and which trackers
// track an object. Commands that may run tracker subs leave the current
// tracker as they found it.
#include "scripting/TrackingScripting.h"
#include "items/BulletLookup.h"

#include "core/Logger.h"
#include "game/Game.h"
#include "game/UnifiedHandle.h"
#include "game/UnifiedHandleResolver.h"
#include "items/PartType.h"
#include "physics/ObjectTracker.h"
#include "physics/ScriptableTracker.h"
#include "physics/Trackable.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/UnitList.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace game
{

namespace
{
// process() tests the range by the first and last names here. A command added beyond either end is
// rejected until that test is changed too.
enum TrackingCommand
{
    CreateScriptableTrackerType = 2000,
    CreateTracker = 2001,
    CreateTrackerAttachingToTrackableByValue = 2002,
    DoesTrackerExist = 2003,
    DoesTrackerAttachedTrackableExist = 2004,
    AttachTrackerToTrackableByValue = 2005,
    SetTrackerToPosition = 2006,
    GetTrackerPosition = 2007,
    DeleteTracker = 2008,
    IsTrackerAttached = 2009,
    GetTrackerAttachedTrackable = 2010,
    DetachTracker = 2011,
    RestoreTracker = 2012,
    SetTrackerProjectileBullet = 2013,
    IterateTrackablesForTracker = 2014,
    IterateNextTrackable = 2015,
    GetIteratedTrackableUnifiedHandle = 2016,
    IsTrackerType = 2017,
    GetScriptableTrackerVariable = 2018,
    SetScriptableTrackerVariable = 2019,
    IsUnifiedHandleObjectTrackedByValue = 2020,
    IsUnifiedHandleObjectTrackedByName = 2021,
    GetTrackedByForUnifiedHandleObjectByValue = 2022,
    GetTrackedByForUnifiedHandleObjectByName = 2023,
    AddScriptableTrackerTypeVariable = 2024,
    DumpTrackingInfo = 2025,
    DeleteUnifiedHandleObjectTrackerByName = 2026,
    IsUnifiedHandleObjectTrackedByTrackerInterestedInTrackableTypes = 2027,
    GetTrackedByForUnifiedHandleObjectHavingTrackerInterestedInTrackableTypes = 2028,
    GetCurrentTrackerFloatDistanceToUnifiedHandleObject = 2029,
};

// Process-wide: the iterated handle and what the projectile tracker type reads.
UnifiedHandle iteratedHandle = 0;
std::string projectileBulletText;
// The types scripts define; the tracker refers to them for the rest of the run.
std::vector<std::unique_ptr<physics::ScriptableTrackerObjectType>> scriptedTypes;

// The arguments of one call, bundled for the helpers; the pointers are borrowed and last only for
// the call. The tracker comes from the game, so a tracker that is not null implies a game that is
// not null. process() returns early without a tracker, and the helpers under run() rely on that.
struct Context
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *text;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    physics::ObjectTracker *tracker;

    void error(const std::string &message) const { process->error(("TrackingScripting::process - " + message).c_str()); }
    void warning(const std::string &message) const
    {
        process->warning(("TrackingScripting::process - " + message).c_str());
    }
    const char *name() const { return GameScripting::getCommandName(command); }
    // The text, "$" standing for the string register.
    const char *resolvedText() const { return text != nullptr && std::strcmp(text, "$") == 0 ? gsd->getStringValue() : text; }
};

// Looks up without reporting, so each caller can word its own failure, and doesTrackerExist can
// answer 0 without an error.
physics::ITrackerObject *trackerOf(const Context &c)
{
    return c.tracker != nullptr ? c.tracker->getTrackerByUnifiedHandle(c.gsd->unifiedHandle) : nullptr;
}

// The three checks of the commands that name a tracker; the tracker or null.
physics::ITrackerObject *checkedTracker(const Context &c)
{
    // The order decides which message the script gets: first a handle that is not valid, then one
    // of another kind of object, then a tracker that is gone. A failure raises a single error, so
    // callers just stop on null.
    const UnifiedHandle handle = c.gsd->unifiedHandle;
    const std::string name = c.name();
    if (!isValidUnifiedHandle(handle))
        c.error(name + ", invalid unified handle.");
    else if (!isUnifiedHandleTracker(handle))
        c.error(name + ", object with given unified handle is not a tracker.");
    else if (physics::ITrackerObject *found = trackerOf(c))
        return found;
    else
        c.error(name + ", tracker does not exist.");
    return nullptr;
}

// A null result means that the object has no pool record to attach to or to query; callers have to
// test for it.
physics::TrackableUnifiedHandleObject *recordOf(UnifiedHandle handle)
{
    return physics::TrackableUnifiedHandleObject::getInstanceFromPool(handle);
}

// Failures up to and including addTracker leave 0 in the unified handle register, so the commands
// that follow cannot act by mistake on the object it held before.
void createTracker(const Context &c, bool attaching)
{
    const std::string name = c.name();
    if (c.text == nullptr)
    {
        c.error(name + " parameter missing.");
        c.gsd->unifiedHandle = 0;
        return;
    }
    const char *text = c.resolvedText();
    if (text == nullptr)
    {
        c.error(name + (attaching ? ", null string value parameter." : ", null string value."));
        c.gsd->unifiedHandle = 0;
        return;
    }
    const int type = c.tracker->getTrackerTypeNumberByName(text);
    if (type == -1)
    {
        c.error(name + ", no tracker type of given name.");
        c.gsd->unifiedHandle = 0;
        return;
    }
    const int valueHandle = c.value->getStoredValue();
    if (attaching)
    {
        // Cleared first, so a shooter from an earlier creation is not carried over when the value
        // names no unit. It is settled before addTracker runs; the plain createTracker leaves it
        // untouched.
        TrackingScripting::projectileShooter = nullptr;
        if (isValidUnifiedHandle(valueHandle) && isUnifiedHandleUnit(valueHandle) && c.game != nullptr &&
            c.game->getUnitList() != nullptr)
            TrackingScripting::projectileShooter = c.game->getUnitList()->getUnitById(valueHandle);
    }
    const UnifiedHandle handle = c.tracker->addTracker(type);
    c.gsd->unifiedHandle = handle;
    if (handle == 0)
    {
        c.error(name + ", failed to create a tracker (too many trackers or invalid tracker type parameter).");
        return;
    }
    physics::ITrackerObject *created = c.tracker->getTrackerByUnifiedHandle(handle);
    created->setPosition(c.gsd->position);
    // Null for tracker types that are not scriptable; those get a position and perhaps an
    // attachment, but no handle of their own and no variable values.
    auto *scriptable = dynamic_cast<physics::ScriptableTrackerObject *>(created);
    if (scriptable != nullptr)
        scriptable->setHandle(handle);
    if (attaching)
    {
        // A failed attachment does not undo the creation: the tracker stays, unattached, with its
        // handle in the register, and the script has to delete it if it is not wanted.
        if (!isValidUnifiedHandle(valueHandle))
            c.error(name + ", value is not a valid unified handle.");
        else if (physics::TrackableUnifiedHandleObject *record = recordOf(valueHandle))
            c.tracker->setTrackerAttachedTrackable(handle, record);
        else
            c.error(name + ", failed to get trackable object by given value.");
    }
    // Comes last, so the position, the handle and any attachment are already in place when the
    // variables get their first values.
    if (scriptable != nullptr)
        scriptable->initVariableValues();
}

// One path for reading and writing, so both make the same checks: the tracker exists, is
// scriptable and has a variable of that name.
void trackerVariable(const Context &c, bool setting)
{
    const std::string name = c.name();
    physics::ITrackerObject *found = trackerOf(c);
    // A failed read answers 0, so the script does not take the old value for the variable's. A
    // failed write leaves the value alone, since there it is the input.
    auto fail = [&](const std::string &message)
    {
        c.error(name + message);
        if (!setting)
            *c.value = 0;
    };
    if (found == nullptr)
        return fail(", tracker does not exist.");
    auto *scriptable = dynamic_cast<physics::ScriptableTrackerObject *>(found);
    if (scriptable == nullptr)
        return fail(", tracker is not of scriptable tracker type.");
    const int index = scriptable->getVariableNumberByName(c.text != nullptr ? c.text : "");
    if (index == -1)
        return fail(", scriptable tracker variable with given name does not exist.");
    if (setting)
        scriptable->setVariable(index, c.value->getStoredValue());
    else
        *c.value = scriptable->getVariable(index);
}

void projectileBullet(const Context &c)
{
    if (c.text == nullptr)
    {
        c.error("setTrackerProjectileBullet parameter missing.");
        return;
    }
    const char *text = c.resolvedText();
    if (text == nullptr)
    {
        c.error("setTrackerProjectileBullet, null string value.");
        return;
    }
    // The lookup serves only as a check here; its return value is dropped and the outcome comes
    // back through found. The id text is what gets stored, and only on success, so a failed
    // command keeps the bullet set before.
    BulletLookup found = BulletLookup::Found;
    findBulletByIdText(text, found);
    if (found == BulletLookup::BadIdText)
        c.process->error("UnitScripting::process - setTrackerProjectileBullet, invalid part type id.");
    else if (found == BulletLookup::Unloaded)
        c.process->error("UnitScripting::process - setTrackerProjectileBullet, reference to unloaded part type.");
    else if (found == BulletLookup::NotBullet)
        c.process->error("UnitScripting::process - setTrackerProjectileBullet, given part type is non-bullet type.");
    else
        projectileBulletText = text;
}

// The object of the unified handle register must have a pool record.
physics::TrackableUnifiedHandleObject *checkedRecord(const Context &c, const std::string &failure)
{
    physics::TrackableUnifiedHandleObject *record = recordOf(c.gsd->unifiedHandle);
    if (record == nullptr)
        c.error(failure + ", object with given unified handle is not of supported type (TrackableUnifiedHandleObject).");
    // Null is only reported here; the caller must still put 0 into its own result, which is
    // lastValue for the "is" queries and the handle register for the "get" queries.
    return record;
}

// On failure lastValue becomes 0; on success it is not written, so a script that wants to tell the
// two apart must set it to something else beforehand.
void deleteByName(const Context &c)
{
    const std::string name = "deleteUnifiedHandleObjectTrackerByName";
    auto fail = [&](const std::string &message)
    {
        c.error(name + message);
        *c.value = 0;
    };
    if (c.text == nullptr)
        return fail(" parameter missing.");
    const char *text = c.resolvedText();
    if (text == nullptr)
        return fail(", null string value.");
    const UnifiedHandle handle = c.gsd->unifiedHandle;
    if (!isValidUnifiedHandle(handle))
        return fail(", invalid unified handle.");
    if (c.game == nullptr || !c.game->getHandleResolver().doesObjectExist(handle))
        return fail(", object does not exist.");
    physics::TrackableUnifiedHandleObject *record = recordOf(handle);
    if (record == nullptr)
    {
        fail(", object with given unified handle is not of supported type (TrackableUnifiedHandleObject).");
        return;
    }
    // The text gives a type number, the type number gives the handle of the tracker of that type
    // which the record holds, and that handle is deleted. The tracked object itself stays, and so
    // does its handle in the register.
    c.tracker->deleteTrackerByUnifiedHandle(record->getTrackedByForType(c.tracker->getTrackerTypeNumberByName(text)));
}

// Expects the id and the tracker to have been checked by process(). Cases return early on failure,
// which is fine because the current tracker is put back by the caller and not here.
void run(const Context &c)
{
    GameScriptData &gsd = *c.gsd;
    physics::ObjectTracker &tracker = *c.tracker;
    switch (c.command)
    {
    case CreateScriptableTrackerType:
    {
        if (c.text == nullptr)
        {
            c.error("createScriptableTrackerType parameter missing.");
            *c.value = 0;
            return;
        }
        // Trackers are created and queried by type name, and a name resolves to a single number,
        // so a second type of the same name could not be told apart.
        if (tracker.getTrackerTypeNumberByName(c.text) != -1)
        {
            c.error("createScriptableTrackerType, another tracker type already exists with given name.");
            *c.value = 0;
            return;
        }
        physics::ScriptableTrackerObject::setGameScripting(c.game->getGameScripting());
        // The vector owns the types through unique_ptr, so when it grows only the pointers move.
        // The raw pointer handed to the tracker below therefore stays valid; taking an entry out
        // would leave the tracker with a dangling one.
        scriptedTypes.push_back(std::make_unique<physics::ScriptableTrackerObjectType>(c.text));
        physics::ScriptableTrackerObjectType *type = scriptedTypes.back().get();
        if (ScriptManager::getInstance()->getScript(c.text) == nullptr)
            c.warning("createScriptableTrackerType, no script loaded with given name (creating the scriptable "
                      "tracker type anyway, but initialization will be incomplete).");
        // Initialisation comes before registration, so the type has its variables by the time it
        // gets a number. addScriptableTrackerTypeVariable finds the type through
        // getTypeBeingInitialised and is refused when no type is being initialised.
        type->doSelfInit();
        *c.value = tracker.addTrackerType(type);
        return;
    }
    case CreateTracker:
        createTracker(c, false);
        return;
    case CreateTrackerAttachingToTrackableByValue:
        createTracker(c, true);
        return;
    case DoesTrackerExist:
        *c.value = trackerOf(c) != nullptr ? 1 : 0;
        return;
    case DoesTrackerAttachedTrackableExist:
    {
        // No attachment answers 0. A trackable of another kind answers 1 with a warning and is not
        // asked whether it exists. Only one of unified handle type is asked.
        physics::ITrackableObject *attached = tracker.getTrackerAttachedTrackable(gsd.unifiedHandle);
        if (attached == nullptr)
        {
            c.warning("doesTrackerAttachedTrackableExist, tracker is not attached to any trackable.");
            *c.value = 0;
        }
        else if (dynamic_cast<physics::TrackableUnifiedHandleObject *>(attached) == nullptr)
        {
            c.warning("doesTrackerAttachedTrackableExist, attached trackable is not of unified handle type trackable.");
            *c.value = 1;
        }
        else
            *c.value = attached->exists() ? 1 : 0;
        return;
    }
    case AttachTrackerToTrackableByValue:
    {
        // The register names the tracker and lastValue the object to follow. The first check that
        // fails is the only one reported, and the tracker then keeps the attachment it had.
        const UnifiedHandle handle = gsd.unifiedHandle;
        const int target = c.value->getStoredValue();
        if (!isValidUnifiedHandle(handle))
            c.error("attachTrackerToTrackableByValue, invalid unified handle.");
        else if (!isUnifiedHandleTracker(handle))
            c.error("attachTrackerToTrackableByValue, object with given unified handle is not a tracker.");
        else if (trackerOf(c) == nullptr)
            c.error("attachTrackerToTrackableByValue, tracker does not exist.");
        else if (!isValidUnifiedHandle(target))
            c.error("attachTrackerToTrackableByValue, value is not a valid unified handle.");
        else if (physics::TrackableUnifiedHandleObject *record = recordOf(target))
            tracker.setTrackerAttachedTrackable(handle, record);
        else
            c.error("attachTrackerToTrackableByValue, failed to get trackable object by given value.");
        return;
    }
    case SetTrackerToPosition:
        if (physics::ITrackerObject *found = trackerOf(c))
            found->setPosition(gsd.position);
        else
            c.error("setTrackerToPosition, tracker does not exist.");
        return;
    case GetTrackerPosition:
        if (physics::ITrackerObject *found = trackerOf(c))
            gsd.position = found->getPosition();
        else
        {
            c.error("getTrackerPosition, tracker does not exist.");
            // Overwritten on failure too, so the script does not go on with a position left from
            // an earlier command.
            gsd.position = Vector3();
        }
        return;
    case DeleteTracker:
        // The register still holds the handle after the deletion; doesTrackerExist can be used to
        // test it.
        if (checkedTracker(c) != nullptr)
            tracker.deleteTrackerByUnifiedHandle(gsd.unifiedHandle);
        return;
    case IsTrackerAttached:
        *c.value = tracker.getTrackerAttachedTrackable(gsd.unifiedHandle) != nullptr ? 1 : 0;
        return;
    case GetTrackerAttachedTrackable:
    {
        physics::ITrackableObject *attached = tracker.getTrackerAttachedTrackable(gsd.unifiedHandle);
        // dynamic_cast of a null pointer gives null, so the cast may come before the test. The two
        // warnings then tell a missing attachment from one of the wrong kind.
        auto *record = dynamic_cast<physics::TrackableUnifiedHandleObject *>(attached);
        if (attached == nullptr)
            c.warning("getTrackerAttachedTrackable, tracker is not attached to any trackable.");
        else if (record == nullptr)
            c.warning("getTrackerAttachedTrackable, attached trackable is not of unified handle type trackable.");
        // The tracker's handle in the register is replaced by that of its trackable, or by 0. A
        // script that still needs the tracker must keep its handle elsewhere first.
        gsd.unifiedHandle = record != nullptr ? record->getHandle() : 0;
        return;
    }
    case DetachTracker:
        if (checkedTracker(c) == nullptr)
            return;
        if (tracker.getTrackerAttachedTrackable(gsd.unifiedHandle) == nullptr)
            c.warning("detachTracker, tracker is not attached to any trackable.");
        else
            tracker.setTrackerAttachedTrackable(gsd.unifiedHandle, nullptr);
        return;
    case RestoreTracker:
        // Lets a tracker sub get its own tracker back after it has used the register for something
        // else. This works because process() does not clear the current tracker for this command.
        gsd.unifiedHandle = physics::ScriptableTrackerObject::getCurrentTracker();
        return;
    case SetTrackerProjectileBullet:
        projectileBullet(c);
        return;
    case IterateTrackablesForTracker:
        if (physics::ITrackerObject *found = trackerOf(c))
            tracker.iterateTrackablesForTracker(found);
        else
            c.error("iterateTrackablesForTracker, tracker does not exist.");
        return;
    case IterateNextTrackable:
    {
        // Without an iterator the answer is 0 and the iterated handle is kept; at the end of the
        // walk the answer is 0 and the handle is cleared.
        physics::TrackableObjectIterator *iterator = physics::ScriptableTrackerObject::getCurrentIterator();
        if (iterator == nullptr || !iterator->hasNext())
        {
            *c.value = 0;
            if (iterator != nullptr)
                iteratedHandle = 0;
            return;
        }
        *c.value = 1;
        auto *record = dynamic_cast<physics::TrackableUnifiedHandleObject *>(iterator->next());
        // A trackable without a unified handle still counts as a step: lastValue is 1 but the
        // handle is 0. Loops must therefore end on the answer of this command and not on that of
        // getIteratedTrackableUnifiedHandle.
        iteratedHandle = record != nullptr ? record->getHandle() : 0;
        return;
    }
    case GetIteratedTrackableUnifiedHandle:
        gsd.unifiedHandle = iteratedHandle;
        *c.value = iteratedHandle != 0 ? 1 : 0;
        return;
    case IsTrackerType:
    {
        // The text is compared as written; "$" does not stand for the string register here, as it
        // does when a tracker is created.
        if (c.text == nullptr)
        {
            c.error("isTrackerType parameter missing.");
            *c.value = 0;
            return;
        }
        physics::ITrackerObject *found = checkedTracker(c);
        *c.value = found != nullptr && found->getType()->getName() == c.text ? 1 : 0;
        return;
    }
    case GetScriptableTrackerVariable:
        trackerVariable(c, false);
        return;
    case SetScriptableTrackerVariable:
        trackerVariable(c, true);
        return;
    case IsUnifiedHandleObjectTrackedByValue:
        // lastValue is both input and output: it brings the type number and is overwritten with 0
        // or 1. A script has to set the type again before the next query.
        if (auto *record = checkedRecord(c, "isUnifiedHandleObjectTrackedByValue"))
            *c.value = record->getTrackedByForType(c.value->getStoredValue()) != 0 ? 1 : 0;
        else
            *c.value = 0;
        return;
    case IsUnifiedHandleObjectTrackedByName:
        if (c.text == nullptr)
        {
            c.error("isUnifiedHandleObjectTrackedByName parameter missing.");
            *c.value = 0;
        }
        else if (auto *record = checkedRecord(c, "isUnifiedHandleObjectTrackedByName"))
            *c.value = record->getTrackedByForType(tracker.getTrackerTypeNumberByName(c.resolvedText() ? c.resolvedText() : "")) != 0;
        else
            *c.value = 0;
        return;
    case GetTrackedByForUnifiedHandleObjectByValue:
        // The register goes in as the tracked object and comes out as its tracker, or 0, so the
        // object's handle is lost unless it was kept.
        if (auto *record = checkedRecord(c, "getTrackedByForUnifiedHandleObjectByValue"))
            gsd.unifiedHandle = record->getTrackedByForType(c.value->getStoredValue());
        else
            gsd.unifiedHandle = 0;
        return;
    case GetTrackedByForUnifiedHandleObjectByName:
        if (c.text == nullptr)
        {
            c.error("isUnifiedHandleObjectTrackedByName parameter missing.");
            gsd.unifiedHandle = 0;
        }
        else if (auto *record = checkedRecord(c, "getTrackedByForUnifiedHandleObjectByName"))
            gsd.unifiedHandle =
                record->getTrackedByForType(tracker.getTrackerTypeNumberByName(c.resolvedText() ? c.resolvedText() : ""));
        else
            gsd.unifiedHandle = 0;
        return;
    case AddScriptableTrackerTypeVariable:
        if (c.text == nullptr)
            c.error("addScriptableTrackerTypeVariable parameter missing.");
        else if (physics::ScriptableTrackerObjectType *type = physics::ScriptableTrackerObjectType::getTypeBeingInitialised())
            type->addVariable(c.text);
        else
            c.error("addScriptableTrackerTypeVariable called outside appropriate scriptable tracker type init script.");
        return;
    case DumpTrackingInfo:
        Logger::getInstance()->info("Tracking info follows:");
        Logger::getInstance()->info(tracker.dumpStatistics().c_str());
        return;
    case DeleteUnifiedHandleObjectTrackerByName:
        deleteByName(c);
        return;
    case IsUnifiedHandleObjectTrackedByTrackerInterestedInTrackableTypes:
        // The trackable types come from the number in the command itself, so unlike the query by
        // value this one does not use lastValue as input.
        if (auto *record = checkedRecord(c, "isUnifiedHandleObjectTrackedByTrackerInterestedInTrackableTypes"))
            *c.value = record->getTrackedByForTrackableType(c.intData) != 0;
        else
            *c.value = 0;
        return;
    case GetTrackedByForUnifiedHandleObjectHavingTrackerInterestedInTrackableTypes:
        if (auto *record =
                checkedRecord(c, "isUnifiedHandleObjectTrackedByTrackerInterestedInTrackableTypes"))
            gsd.unifiedHandle = record->getTrackedByForTrackableType(c.intData);
        else
            gsd.unifiedHandle = 0;
        return;
    case GetCurrentTrackerFloatDistanceToUnifiedHandleObject:
        if (c.game != nullptr)
        {
            // Both positions come from the resolver, the second for the current tracker, so the
            // command is meant for tracker subs. Objects 3 apart on one axis and 4 on another give
            // 5 in the float register; lastValue is not touched.
            const Vector3 a = c.game->getHandleResolver().getObjectPosition(gsd.unifiedHandle);
            const Vector3 b = c.game->getHandleResolver().getObjectPosition(physics::ScriptableTrackerObject::getCurrentTracker());
            gsd.floatValue = (a - b).getLength();
        }
        return;
    default:
        c.error("Unknown command.");
        return;
    }
}

} // namespace

// Borrowed from the unit list, not owned. Each attaching creation that finds its tracker type
// replaces it, with null if the value is not the handle of a unit.
Unit *TrackingScripting::projectileShooter = nullptr;

// Returns a reference to the shared text, so a later setTrackerProjectileBullet changes what the
// holder sees; copy it if it has to last.
const std::string &TrackingScripting::getProjectileBulletText()
{
    return projectileBulletText;
}

void TrackingScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    (void)pause;
    const Context c{process, command, intData, stringData, lastValue, gsd, game,
                    game != nullptr ? game->getObjectTracker() : nullptr};
    // Tested before the tracker, so an unknown id is an error even without a game, and the name
    // lookup below gets only ids in the range.
    if (command < CreateScriptableTrackerType || command > GetCurrentTrackerFloatDistanceToUnifiedHandleObject)
    {
        c.error("Unknown command.");
        return;
    }
    // Only a warning is given, and lastValue and the registers keep their old contents, so a
    // script cannot read a fresh answer from them.
    if (c.tracker == nullptr)
    {
        // Without a game there is no tracker to act on.
        c.warning(std::string(c.name()) + ", no object tracker.");
        return;
    }
    // Tracker subs that run inside a command see no current tracker; the
    // command leaves it as it found it.
    const UnifiedHandle current = physics::ScriptableTrackerObject::getCurrentTracker();
    // A new command that can run tracker subs belongs in this list. restoreTracker and the
    // distance command must stay out of it, since they read the current tracker and would find 0.
    const bool runsSubs = command == CreateScriptableTrackerType || command == CreateTracker ||
                          command == CreateTrackerAttachingToTrackableByValue ||
                          command == AttachTrackerToTrackableByValue || command == DeleteTracker ||
                          command == DetachTracker || command == IterateTrackablesForTracker;
    if (runsSubs)
        physics::ScriptableTrackerObject::setCurrentTracker(0);
    run(c);
    // Done for each command and not just those in the list, so a sub that changed the current
    // tracker has no effect on the script that ran the command. It is also reached when run()
    // returns early after an error.
    physics::ScriptableTrackerObject::setCurrentTracker(current);
}

} // namespace game
