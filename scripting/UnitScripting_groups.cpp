// The unit commands that pick units by id text, owner and type, switch them
// in and out of combat and act on all hostiles at once (lookup and groups),
// and those that place, turn and time the current unit and copy its stored
// paths (placement).
#include "core/Conversion.h"
#include "core/Logger.h"
#include "core/MathUtils.h"
#include "game/GameRandom.h"
#include "scripting/UnitScripting.h"
#include "scripting/UnitScriptingFrame.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "units/UnitActor.h"
#include "units/UnitLevelAI.h"
#include "units/UnitList.h"
#include "units/UnitSpawner.h"
#include "units/UnitType.h"
#include "visual/models/AnimationSet.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <string>
#include <vector>

namespace game
{
namespace unitcommands
{

namespace
{
// A distance to move a unit by is a number: NaN or infinity would put the
// unit nowhere.
bool finiteDistance(const Frame &frame)
{
    // The four float move commands ask this after their null unit test and before they move the
    // unit. On false the warning has been given and the unit stays where it is.
    if (std::isfinite(frame.floatData()))
        return true;
    frame.warning(std::string("UnitScripting::process - ") + frame.name() + " distance is not a number.");
    return false;
}

// The numbers are the ids that arrive in the frame, so they can't be renumbered freely. They have
// gaps, such as 181 and 184 to 192, and a new entry must not reuse an id that another group
// handles.
enum SecondHalfCommand
{
    IsUnitFacingPosition = 176,
    SetClosestOwnedUnit = 177,
    GetUnitIdString = 178,
    WarpUnitToPositionFromSecondaryUsingOffset = 179,
    SetUnitByIdStringValue = 180,
    DoIdle = 182,
    NoUnitAIDisableRange = 183,
    WarpUnitToUnit = 193,
    MoveUnitLeftFloat = 194,
    MoveUnitRightFloat = 195,
    MoveUnitForwardFloat = 196,
    MoveUnitBackwardFloat = 197,
    SetAreaCenterToPosition = 198,
    SetAreaClipToValue = 199,
    SetAreaRangeToValue = 200,
    HasAreaTriggered = 201,
    AreaListenToPlayerUnits = 202,
    StartFollowPlayer = 203,
    StopFollowPlayer = 204,
    SetTargetByIdString = 205,
    CanUnitWarpToPosition = 208,
    MarkAliveHostileUnits = 209,
    RespawnMarkedHostileUnitsAlive = 210,
    StopAllHostiles = 218,
    ClearTargetForAllHostiles = 219,
    HideAllHostiles = 220,
    HideAllUnits = 221,
    DisableUnitAITemporarilyForAllHostiles = 224,
    EnableUnitAITemporarilyForAllHostiles = 225,
    ShowAllHostiles = 226,
    ShowAllUnits = 227,
    GetUnitExecuteTip = 228,
    SetUnitExecuteTipToStringValue = 229,
    ClearUnitExecuteTip = 230,
    FindClosestUnitWithVariableNotSet = 231,
    FindClosestUnitOfTypeWithStringValueVariableSet = 232,
    FindClosestUnitOfTypeWithStringValueVariableNotSet = 233,
    IsUnitExecutableByPlayer = 234,
    IsUnitTargetInsideBuilding = 236,
    CopyExtPathFromOriginalUnit = 237,
    SetTargetByIdValue = 238,
    SetUnitWalkStopTimeToValue = 240,
    GetUnitWalkStopTime = 241,
    MoveOriginalUnitToUnitHelper = 254,
    DoesUnitExistWithIdString = 269,
    InterpolatePositionByValue = 270,
    SetUnitRotationToFaceUnit = 271,
    ResetUnitNormalState = 272,
    RotateUnitAroundUnitByValue = 273,
    GetRelativeAngleToPosition = 277,
    UpdateUnitSidewaysFlag = 280,
    SetUnitSidewaysFlagToValue = 281,
    UpdateUnitSideGravity = 282,
    SetUnitSideGravityXToValue = 283,
    SetUnitSideGravityZToValue = 284,
    CopyExtPathToOriginalUnit = 292,
    DeactivateUnit = 294,
    ActivateUnitByIdString = 295,
    SetFirstPersonControlledUnit = 296,
    SetUnitSideVelocityMaxToValue = 297,
    SetUnitJumpNotAllowedTime = 298,
    SetUnitJumpNotAllowedTimeToValue = 299,
    GetUnitJumpNotAllowedTime = 300,
    ActivateUnit = 301,
    SetFirstOwnedUnitOfTypeIncludingInActiveUnits = 302,
    SetUnitJumpCounterTime = 303,
    SetUnitSide = 307,
    SetOwnedUnitOfType = 308,
    SetOwnedUnitOfTypeIncludingInActiveUnits = 309,
    GetUnitType = 310,
    WarpUnitToAbsolutePosition = 320,
    RestoreDefaultSpeed = 329,
    SetUnitStunned = 330,
    GetUnitOwner = 331,
    DisableUnitAIWithHitScript = 333,
    GetAngleToPosition = 336,
    InterpolatedUnitPosition = 342,
    SetCustomUnitVariable = 349,
    GetCustomUnitVariable = 350,
};

// restoreDefaultSpeed hands this id to UnitScripting::process to run the speed command from within
// a command.
constexpr int setSpeedCommand = 11;
// The move state that setUnitStunned sets, together with a counter of ticks.
constexpr int stunnedMoveState = 15;

// A unit named by a text: a number of 1 or more is an id, anything else an
// id string.
Unit *unitByIdText(const Frame &frame, const char *text)
{
    UnitList *units = unitsOf(frame);
    if (units == nullptr || text == nullptr)
        return nullptr;
    // The error state is read right after the conversion it belongs to. "12" is looked up as id
    // 12, while "0", "-3" and "player1" are looked up as id strings. A unit whose id string is
    // "12" can't be reached this way.
    const int number = stringToInt(text);
    if (!getStringToIntError() && number >= 1)
        return units->getUnitById(UnifiedHandle(number));
    return units->getUnitByIdString(text);
}

// Unlike unitByIdText this doesn't read numbers: "12" is an id string here. It gives null when the
// list or the text is missing, so callers need a single null test.
Unit *unitByIdString(const Frame &frame, const char *text)
{
    UnitList *units = unitsOf(frame);
    return units != nullptr && text != nullptr ? units->getUnitByIdString(text) : nullptr;
}

// Every living unit whose owner is hostile to the current player.
template <typename Visit> void forEachHostile(const Frame &frame, Visit visit)
{
    // With no unit list or no game nothing is visited and no message is given, so the group
    // commands quietly do nothing.
    if (unitsOf(frame) == nullptr || frame.game == nullptr)
        return;
    forEachUnit(unitsOf(frame)->getAllUnits(),
                [&](Unit *unit)
                {
                    // The owner is checked for being 0 or more before it is passed to isHostile,
                    // so units without a player are skipped. Hostility is measured from the
                    // script's current player, not from the local one.
                    if (isLiving(unit) && unit->getOwner() >= 0 && frame.game->isHostile(frame.gsd->player, unit->getOwner()))
                        visit(unit);
                    // The callback's true keeps the walk going to the next unit; the visitor has
                    // no way to stop it early.
                    return true;
                });
}

// This differs from forEachHostile in asking neither owner nor hostility, so it needs no game and
// reaches the player's own units as well.
template <typename Visit> void forEachLiving(const Frame &frame, Visit visit)
{
    if (unitsOf(frame) == nullptr)
        return;
    forEachUnit(unitsOf(frame)->getAllUnits(),
                [&](Unit *unit)
                {
                    if (isLiving(unit))
                        visit(unit);
                    return true;
                });
}

// The active units of every player hostile to the local client, players in
// order 0 to 3.
template <typename Visit> void forEachActiveOfHostilePlayers(const Frame &frame, Visit visit)
{
    if (unitsOf(frame) == nullptr || frame.game == nullptr)
        return;
    for (int owner = 0; owner < Game::playerCount; owner++)
    {
        // Hostility is measured from the local player here, so a change of the script's current
        // player doesn't alter which units are marked or respawned.
        if (!frame.game->isHostile(frame.game->getLocalPlayer(), owner))
            continue;
        forEachUnit(unitsOf(frame)->getOwnedUnits(owner),
                    [&](Unit *unit)
                    {
                        // The test is for active, not for living. Destroyed units that are still
                        // active are visited too, which respawnMarked depends on to bring them
                        // back.
                        if (unit->isActive())
                            visit(unit);
                        return true;
                    });
    }
}

void setVisualVisible(Unit *unit, bool visible)
{
    // A unit without a visual is passed over, so hiding it leaves no trace: a visual made later
    // isn't hidden by this.
    if (unit->getVisualObject() != nullptr)
        unit->getVisualObject()->setVisible(visible);
}

void stopUnit(Unit *unit)
{
    // The path is dropped and both the waypoint and the final destination become the unit's own
    // position, so it has nowhere left to go. Clearing the path alone would leave the old
    // destination set. The position is read now, so any move must come before this call.
    unit->setPath(nullptr);
    unit->setWaypoint(unit->getPosition());
    unit->setFinalDestination(unit->getPosition());
}

// The warp search is the unit actor's; a unit without collision checks is
// placed at once.
// The actor lifts the unit's footprint for the move and paints it again.
void moveWithFootprint(Unit *unit, const Vector3 &position)
{
    UnitActor *actor = getUnitActorForUnit(unit);
    // A unit without an actor is just moved, with no footprint to care for. There is no search for
    // a free spot here, in contrast to warpUnit.
    if (actor != nullptr)
        actor->removeUnitObstacle(*unit);
    unit->setPosition(position);
    if (actor != nullptr)
        actor->addUnitObstacle(*unit);
}

bool warpUnit(const Frame &, Unit *unit, const Vector3 &wanted)
{
    UnitActor *actor = getUnitActorForUnit(unit);
    // Without an actor there is nothing to search with, so the unit is put on the wanted position
    // and this counts as success. With an actor the result can be false, and the callers decide
    // whether to warn.
    if (actor == nullptr)
    {
        unit->setPosition(wanted);
        return true;
    }
    return actor->placeUnitOnFreePosition(*unit, wanted);
}

// The owned unit of the type: the first (n = 1) or the n-th in list order.
void selectOwnedOfType(const Frame &frame, int n, bool activeOnly)
{
    // One function serves three commands, so the command id picks the wording of the messages and
    // whether a miss is an error.
    const bool first = frame.command == SetFirstOwnedUnitOfTypeIncludingInActiveUnits;
    UnitType *type = readUnitType(
        frame,
        first ? "UnitScripting::process - setFirstOwnedUnitOfTypeIncludingInActiveUnits parameter missing (unit type "
                "expected)."
              : "UnitScripting::process - setOwnedUnitOfType / setOwnedUnitOfTypeIncludingInActiveUnits parameter "
                "missing (unit type expected).",
        first ? "UnitScripting::process - setFirstOwnedUnitOfTypeIncludingInActiveUnits, reference to unknown unit "
                "type."
              : "UnitScripting::process - setOwnedUnitOfType / setOwnedUnitOfTypeIncludingInActiveUnits, reference to "
                "unknown unit type.");
    // With no usable type the current unit and the value register both keep their old contents.
    if (type == nullptr)
        return;
    // The walk counts just units of the wanted type. For owned units of types A, B, A, A and type
    // A with n = 2, the third unit is found and the walk stops. An n of 0 or less never equals the
    // count, so nothing is found.
    Unit *found = nullptr;
    int count = 0;
    for (Unit *unit = UnitScripting::nextOwnedUnit(frame.game, frame.gsd->player, nullptr, activeOnly);
         unit != nullptr && found == nullptr;
         unit = UnitScripting::nextOwnedUnit(frame.game, frame.gsd->player, unit, activeOnly))
        if (unit->getUnitType() == type && ++count == n)
            found = unit;
    // A miss clears the current unit instead of keeping the old one, so a script should test the
    // value before it goes on.
    frame.gsd->unit = found;
    frame.setBool(found != nullptr);
    // A miss is an error just for the first-unit command. The n-th unit commands stay silent, so a
    // script can raise n until the value turns false.
    if (found == nullptr && first)
        frame.error("UnitScripting::process - setFirstOwnedUnitOfTypeIncludingInActiveUnits, could not find unit type.");
}

void areaListen(const Frame &frame)
{
    Unit *unit = frame.unit;
    GameScriptData &gsd = *frame.gsd;
    // The script is only warned; the area is still set up for the current unit.
    if (gsd.originalUnit != nullptr && gsd.originalUnit != unit)
        frame.warning("UnitScripting::process - areaListenToPlayerUnits, unit is not the original script unit "
                      "(possibly missing restoreUnit somewhere).");
    // The area commands store clip and range unchecked, so this is where they are tested. Center,
    // clip and range must therefore be set before the script starts to listen.
    const int clip = unit->getAreaValue();
    const float range = unit->getAreaRange();
    // The range test is written as a negation so that NaN, which compares false with everything,
    // is refused along with zero and negative ranges.
    if (clip < 1 || clip > 15 || !(range > 0.0f))
    {
        frame.warning("UnitScripting::process - areaListenToPlayerUnits, bad area range/clip parameters.");
        // The range is shown in whole hundredths, cut off: 2.5 is printed as 250.
        frame.debug("range cm = " + std::to_string(int(range * 100.0f)) + ", clip = " + std::to_string(clip));
        return;
    }
    UnitList *units = unitsOf(frame);
    if (units == nullptr || units->getOwnedUnitAmount(gsd.player) <= 0)
    {
        frame.warning("UnitScripting::process - areaListenToPlayerUnits, player has no units to track.");
        return;
    }
    // The listeners are gathered once, when the command runs. A unit the player gains later isn't
    // among them until the script gives the command again.
    std::vector<Unit *> listeners;
    forEachUnit(units->getOwnedUnits(gsd.player),
                [&](Unit *other)
                {
                    if (isLiving(other))
                        listeners.push_back(other);
                    return true;
                });
    if (frame.game->getGameScripting() != nullptr)
        frame.game->getGameScripting()->setUnitArea(unit, unit->getAreaCenter(), range, clip, listeners);
}

void respawnMarked(const Frame &frame)
{
    forEachActiveOfHostilePlayers(
        frame,
        [&](Unit *unit)
        {
            // A destroyed unit comes back just when markAliveHostileUnits saw it alive and its
            // type allows respawning. A unit that isn't destroyed skips this block and is healed
            // and sent home whatever its mark.
            if (unit->isDestroyed())
            {
                if (!unit->isAliveMark() || unit->getUnitType() == nullptr || !unit->getUnitType()->getValues().allowrespawn)
                    return;
                unit->setDestroyed(false);
                unit->setDestroyedTime(0);
                // The delay is raised to 2 if it was shorter; a longer one is kept.
                if (unit->getStopDelay() < 2)
                    unit->setStopDelay(2);
                if (AnimationSet *set = unit->getAnimationSet(); set != nullptr && set->isAnimationInSet(1))
                    unit->setAnimation(1);
            }
            unit->setHP(unit->getMaxHP());
            // The result isn't used: when no free place is found the respawn goes on without a
            // warning.
            warpUnit(frame, unit, unit->getSpawnCoordinates());
            unit->getTargeting().clearTarget();
            // This has to follow the warp. stopUnit takes the unit's position as its destination,
            // so called earlier it would make the unit walk back to where it was before.
            stopUnit(unit);
        });
}

void setTargetByIdString(const Frame &frame)
{
    if (frame.stringData == nullptr)
    {
        frame.set(0);
        frame.error("GameScripting::process - setTargetByIdString, parameter missing (unit id string expected).");
        return;
    }
    if (frame.unit == nullptr)
    {
        frame.error("GameScripting::process - Attempt to setTargetByIdString for null unit.");
        return;
    }
    // Both forms of the text work here, a number from 1 up or an id string.
    Unit *target = unitByIdText(frame, frame.stringData);
    if (target == nullptr)
    {
        frame.set(0);
        frame.warning("GameScripting::process - setTargetByIdString, No unit found with given id.");
        return;
    }
    // A unit can't be its own target. The value becomes 0 and the target it already had stays, as
    // it does when no unit is found.
    if (target == frame.unit)
    {
        frame.set(0);
        frame.error("GameScripting::process - setTargetByIdString, Unit with given id is the same as current unit "
                    "(cannot target self).");
        return;
    }
    frame.unit->getTargeting().setTargetUnit(target);
    frame.set(1);
}

void setTargetByIdValue(const Frame &frame)
{
    if (frame.unit == nullptr)
    {
        frame.warning("GameScripting::process - Attempt to setTargetByIdValue for null unit.");
        frame.set(0);
        return;
    }
    // Only values of the unit id range name units; any other value of 2 or
    // more would be read as an id it is not.
    const int id = frame.valueRegister();
    // Values below 2 are an error, as they can't be unit ids here. Larger ones that name no unit
    // just give a warning.
    if (id < 2)
    {
        frame.error("GameScripting::process - Attempt to setTargetByIdValue for non-unit-id value.");
        frame.set(0);
        return;
    }
    // The range test comes before the handle is built, so a value outside the id range becomes a
    // null target without a lookup.
    Unit *target = isUnitIdValue(id) && unitsOf(frame) ? unitsOf(frame)->getUnitById(UnifiedHandle(id)) : nullptr;
    if (target == nullptr)
    {
        frame.warning("GameScripting::process - setTargetByIdValue, no unit found with given id number.");
        frame.set(0);
        return;
    }
    if (target == frame.unit)
    {
        frame.set(0);
        frame.error("GameScripting::process - setTargetByIdValue, Unit with given id is the same as current unit "
                    "(cannot target self).");
        return;
    }
    frame.unit->getTargeting().setTargetUnit(target);
    frame.set(1);
}

void deactivateUnit(const Frame &frame)
{
    Unit *unit = frame.unit;
    if (unit == nullptr)
    {
        frame.warning("GameScripting::process - Attempt to deactivateUnit for null unit.");
        return;
    }
    // An inactive unit is only reported, so retireUnit doesn't run a second time for it.
    if (!unit->isActive())
    {
        frame.warning("GameScripting::process - deactivateUnit, unit is already inactive.");
        return;
    }
    // The four clients are checked before the unit is retired, since the unit may be gone
    // afterwards and the interface would keep pointing at it.
    if (ui::GameUI *gameUI = frame.game != nullptr ? frame.game->getGameUI() : nullptr)
        for (int client = 0; client < 4; client++)
            if (gameUI->getFirstPersonUnit(client) == unit)
                gameUI->setFirstPersonUnit(client, nullptr);
    if (frame.game == nullptr || frame.game->getUnitList() == nullptr)
        return;
    // The watch must exist before retireUnit runs in order to notice the removal. Afterwards the
    // unit pointer is only compared, not followed, because the object may no longer exist.
    UnitRemovalWatch removed(*frame.game->getUnitList());
    // The flag is raised just around the one call, so retirements elsewhere don't see it. An early
    // return added between the two calls would leave it set.
    UnitSpawner::setDeactivating(true);
    UnitSpawner::retireUnit(*frame.game, *unit);
    UnitSpawner::setDeactivating(false);
    // A unit that was not a permanent one is gone: the script forgets it.
    if (removed.wasRemoved(unit) && frame.gsd->unit == unit)
        frame.gsd->unit = nullptr;
}

} // namespace

// As in the other command groups, true means the id was handled, even if with an error, and false
// that it has no case here.
bool runLookupAndGroups(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case SetClosestOwnedUnit:
    {
        // The current unit is handed over as well, and is then replaced by the result. When none
        // is found it becomes null and the value 0 or false.
        Unit *found = UnitScripting::closestOwnedUnit(game, gsd.position, gsd.player, unit);
        gsd.unit = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case GetUnitIdString:
        if (frame.needUnit("GameScripting::process - Attempt to getUnitIdString for null unit."))
            gsd.setStringValue(unit->getIdString());
        return true;
    case SetUnitByIdStringValue:
    {
        // The id text comes from the script's string value, not from the command's parameter.
        // getUnitIdString fills that value, so the two can be used to store a unit and select it
        // again later.
        const char *idText = gsd.getStringValue();
        if (idText == nullptr)
        {
            frame.set(0);
            frame.error("GameScripting::process - setUnitByIdStringValue, null string value encountered.");
            return true;
        }
        // The text is copied first, so the lookup and the debug line below work on the same name
        // whatever becomes of the string value.
        const std::string name = idText;
        Unit *found = unitByIdText(frame, name.c_str());
        gsd.unit = found;
        frame.setBool(found != nullptr);
        if (found == nullptr)
        {
            frame.warning("GameScripting::process - setUnitByIdStringValue, No unit found with given id.");
            Logger::getInstance()->debug(name.c_str());
        }
        return true;
    }
    case NoUnitAIDisableRange:
        if (frame.needUnit())
            unit->setAIDisableRangeEnabled(false);
        return true;
    case SetAreaCenterToPosition:
        if (frame.needUnit())
            unit->setAreaCenter(gsd.position);
        return true;
    case SetAreaClipToValue:
        // The clip is stored as it comes; a value outside 1 to 15 is noticed when
        // areaListenToPlayerUnits runs.
        if (frame.needUnit("UnitScripting::process - Attempt to setAreaClip for null unit."))
            unit->setAreaValue(frame.valueRegister());
        return true;
    case SetAreaRangeToValue:
        // The register holds whole numbers, so a range set this way has no fraction.
        if (frame.needUnit("UnitScripting::process - Attempt to setAreaRange for null unit."))
            unit->setAreaRange(float(frame.valueRegister()));
        return true;
    case HasAreaTriggered:
        if (frame.needUnit())
            frame.setBool(unit->isAreaTriggered());
        return true;
    case AreaListenToPlayerUnits:
        if (frame.needUnit())
            areaListen(frame);
        return true;
    case StartFollowPlayer:
        if (frame.needUnit("UnitScripting::process - Attempt to followPlayer for null unit."))
            unit->setFollowPlayer(true);
        return true;
    case StopFollowPlayer:
        if (frame.needUnit("UnitScripting::process - Attempt to setFollowPlayer for null unit."))
            unit->setFollowPlayer(false);
        return true;
    case SetTargetByIdString:
        setTargetByIdString(frame);
        return true;
    case MarkAliveHostileUnits:
        // The mark is written both ways: a destroyed unit loses a mark from an earlier call. Each
        // call thus records the present state anew, and respawnMarkedHostileUnitsAlive acts on the
        // latest one.
        forEachActiveOfHostilePlayers(frame, [](Unit *other) { other->setAliveMark(!other->isDestroyed()); });
        return true;
    case RespawnMarkedHostileUnitsAlive:
        respawnMarked(frame);
        return true;
    case StopAllHostiles:
        // The units stop where they stand, but keep their targets; clearTargetForAllHostiles is
        // the separate step for those.
        forEachHostile(frame, stopUnit);
        return true;
    case ClearTargetForAllHostiles:
        forEachHostile(frame, [](Unit *other) { other->getTargeting().clearTarget(); });
        return true;
    case HideAllHostiles:
        forEachHostile(frame, [](Unit *other) { setVisualVisible(other, false); });
        return true;
    case ShowAllHostiles:
        forEachHostile(frame, [](Unit *other) { setVisualVisible(other, true); });
        return true;
    case HideAllUnits:
        forEachLiving(frame, [](Unit *other) { setVisualVisible(other, false); });
        return true;
    case ShowAllUnits:
        forEachLiving(frame, [](Unit *other) { setVisualVisible(other, true); });
        return true;
    case DisableUnitAITemporarilyForAllHostiles:
    case EnableUnitAITemporarilyForAllHostiles:
    {
        // Two commands share this case, and the flag tells them apart. Units without a level AI
        // are skipped.
        const bool disable = frame.command == DisableUnitAITemporarilyForAllHostiles;
        forEachHostile(frame, [&](Unit *other) {
            if (UnitLevelAI *ai = other->getUnitLevelAI())
                ai->setTemporarilyDisabled(disable);
        });
        return true;
    }
    case GetUnitExecuteTip:
        if (frame.needUnit())
            gsd.setStringValue(unit->getExecuteTip());
        return true;
    case SetUnitExecuteTipToStringValue:
        if (!frame.needUnit())
            return true;
        // A null string isn't taken as a wish to clear the tip: the old tip stays and the script
        // is pointed to clearUnitExecuteTip, which sets null on purpose.
        if (gsd.getStringValue() == nullptr)
            frame.warning("UnitScripting::process - Attempt to setUnitExecuteTipToStringValue for null string value "
                          "(use clearUnitExecuteTip instead).");
        else
            unit->setExecuteTip(gsd.getStringValue());
        return true;
    case ClearUnitExecuteTip:
        if (frame.needUnit())
            unit->setExecuteTip(nullptr);
        return true;
    case FindClosestUnitWithVariableNotSet:
    {
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - findClosestUnitWithVariableNotSet parameter missing.");
            return true;
        }
        // The last argument asks for units on which the variable is not set. The search starts
        // from the script's position, so that must be set beforehand.
        Unit *found = UnitScripting::closestUnitWithVariable(game, gsd.position, text, false);
        gsd.unit = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case FindClosestUnitOfTypeWithStringValueVariableSet:
    case FindClosestUnitOfTypeWithStringValueVariableNotSet:
    {
        const bool set = frame.command == FindClosestUnitOfTypeWithStringValueVariableSet;
        const std::string name = frame.name();
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - " + name + " parameter missing.");
            return true;
        }
        if (gsd.getStringValue() == nullptr)
        {
            frame.warning("UnitScripting::process - " + name +
                          " called with null string value (unitvariable name expected).");
            return true;
        }
        // The parameter names the unit type and the string value names the variable, so the script
        // has to fill the string value first. The two earlier returns leave the current unit and
        // the value unchanged.
        Unit *found = UnitScripting::closestUnitOfTypeWithVariable(game, gsd.position, text, gsd.getStringValue(), set);
        gsd.unit = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case IsUnitExecutableByPlayer:
    {
        // The answer starts as 0 and turns to 1 only if every test passes, so a missing player, a
        // missing unit or the player itself all read as no.
        frame.set(0);
        Unit *player = unitByIdString(frame, "player1");
        if (player != nullptr && unit != nullptr && player != unit && UnitActor::isInExecuteReach(*player, *unit))
            frame.set(1);
        return true;
    }
    case IsUnitTargetInsideBuilding:
    {
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to isUnitTargetInsideBuilding for null unit."))
            return true;
        Unit *target = targetUnitOf(unit);
        const GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
        // A unit without a target, or a game without a map, answers no without a message.
        if (target == nullptr || map == nullptr)
        {
            frame.set(0);
            return true;
        }
        const Vector3 &at = target->getPosition();
        // The bounds are tested first, so the obstacle lookup isn't made for a target outside the
        // inner bounds. The map is flat: the world's x and z become the obstacle map's X and Y,
        // and height plays no part.
        frame.setBool(map->isInsideInnerBounds(at.x, at.z) &&
                      map->isAreaAnySet(map->scaledToObstacleX(at.x), map->scaledToObstacleY(at.z), 16));
        return true;
    }
    case SetTargetByIdValue:
        setTargetByIdValue(frame);
        return true;
    case DoesUnitExistWithIdString:
    {
        if (text == nullptr)
        {
            frame.set(0);
            frame.error("GameScripting::process - doesUnitExistWithIdString, parameter missing (unit id string "
                        "expected).");
            return true;
        }
        Unit *found = unitByIdText(frame, text);
        // A unit that is in the list but not active counts as not existing. A script that gets
        // false may still be able to activate that unit by its id string.
        frame.setBool(found != nullptr && found->isActive());
        return true;
    }
    case DeactivateUnit:
        deactivateUnit(frame);
        return true;
    case ActivateUnitByIdString:
    {
        if (text == nullptr)
        {
            frame.set(0);
            frame.error("GameScripting::process - activateUnitByIdString, parameter missing (unit id string "
                        "expected).");
            return true;
        }
        // The lookup takes id strings only, so a number that doesUnitExistWithIdString accepts as
        // an id isn't understood here.
        Unit *found = unitByIdString(frame, text);
        if (found == nullptr)
            frame.warning("GameScripting::process - activateUnitByIdString, No unit found with given id.");
        else if (found->isActive())
            frame.warning("GameScripting::process - activateUnitByIdString, unit is already active.");
        else if (game != nullptr)
            UnitSpawner::spawnUnit(*game, *found);
        return true;
    }
    case SetFirstPersonControlledUnit:
    {
        const int controller = frame.valueRegister();
        ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
        // The register is tested for having been set at all before its number is used. On either
        // warning the current unit is kept; otherwise it becomes the controller's unit, which can
        // be null.
        if (!frame.value->isInitialized() || controller < 0 || controller > 3)
            frame.warning("UnitScripting::process - setFirstPersonControledUnit last value (controller number) out of "
                          "range.");
        else if (gameUI == nullptr)
            frame.warning("UnitScripting::process - setFirstPersonControledUnit, no game interface to read.");
        else
            gsd.unit = gameUI->getFirstPersonUnit(controller);
        return true;
    }
    case ActivateUnit:
        // A missing unit is passed over without a message, unlike in deactivateUnit, which warns.
        if (unit == nullptr)
            return true;
        if (unit->isActive())
            frame.warning("GameScripting::process - activateUnit, unit is already active.");
        else if (game != nullptr)
            UnitSpawner::spawnUnit(*game, *unit);
        return true;
    case SetFirstOwnedUnitOfTypeIncludingInActiveUnits:
        selectOwnedOfType(frame, 1, false);
        return true;
    case SetOwnedUnitOfType:
    case SetOwnedUnitOfTypeIncludingInActiveUnits:
        // The value register gives n, counted from 1. The plain command looks at active units, the
        // other one at inactive units too.
        selectOwnedOfType(frame, frame.valueRegister(), frame.command == SetOwnedUnitOfType);
        return true;
    case SetUnitSide:
        if (!frame.needUnit())
            return true;
        // The owner is changed through the list and not on the unit itself, because the list also
        // hands out units by owner and has to keep the two in step.
        if (unitsOf(frame) == nullptr)
            frame.warning("UnitScripting::process - setUnitSide, UnitList missing.");
        else
            unitsOf(frame)->changeOwner(unit, frame.intData);
        return true;
    case GetUnitType:
        // A unit without a type sets the string value to null, so commands that need a string
        // value will then report it missing.
        if (frame.needUnit("GameScripting::process - Attempt to getUnitType for null unit."))
            gsd.setStringValue(unit->getUnitType() != nullptr ? unit->getUnitType()->getName() : nullptr);
        return true;
    case GetUnitOwner:
        if (frame.needUnit())
            frame.set(unit->getOwner());
        return true;
    case DisableUnitAIWithHitScript:
        if (frame.needUnit("UnitScripting::process - disableUnitAIWithHitScript for null unit."))
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->setEnabled(false, true);
        return true;
    case SetCustomUnitVariable:
    case GetCustomUnitVariable:
    {
        const bool setting = frame.command == SetCustomUnitVariable;
        if (!frame.needUnitOrError(setting ? "UnitScripting::process - Attempt to setCustomUnitVariable for null unit."
                                           : "UnitScripting::process - Attempt to getCustomUnitVariable for null unit."))
            return true;
        // A missing parameter is treated as the empty name instead of an error, so setting and
        // reading without a name use the same variable.
        const std::string name = text != nullptr ? text : "";
        if (setting)
            unit->setCustomVariable(name, frame.valueRegister());
        else
            frame.set(unit->getCustomVariable(name));
        return true;
    }
    default:
        return false;
    }
}

namespace
{

// The original and current unit's stored path of the parameter's name
// copied from one to the other, leg by leg.
void copyExtPath(const Frame &frame, bool fromOriginal)
{
    GameScriptData &gsd = *frame.gsd;
    // The direction decides just which unit is read and which is written; everything after the
    // checks is the same for both commands.
    Unit *source = fromOriginal ? gsd.originalUnit : frame.unit;
    Unit *destination = fromOriginal ? frame.unit : gsd.originalUnit;
    const std::string name = frame.name();
    if (fromOriginal)
    {
        if (frame.unit == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to " + name + " for null unit.");
            return;
        }
        if (gsd.originalUnit == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to " + name + " for null original unit.");
            return;
        }
    }
    else if (gsd.originalUnit == nullptr || frame.unit == nullptr)
    {
        frame.warning("UnitScripting::process - Attempt to " + name + " for null unit.");
        return;
    }
    // Copying onto itself is refused, since the loop below would write to slots of the very path
    // it reads.
    if (source == destination)
    {
        frame.warning("UnitScripting::process - Attempt to " + name + " when unit is the same as original unit.");
        return;
    }
    if (frame.stringData == nullptr)
    {
        frame.error("UnitScripting::process - " + name + " parameter missing, path name expected.");
        return;
    }
    // Slot 0 serves as scratch space for the copy, so real paths are looked for in slots 1 to 63
    // and a start of 0 can mean not found. A slot counts when it is used, marked as a start and
    // carries the wanted name.
    int start = 0;
    for (int slot = 1; slot < 64 && start == 0; slot++)
        if (source->isStoredPathUsed(slot) && source->isStoredPathStart(slot) &&
            equals(source->getStoredPathName(slot), frame.stringData))
            start = slot;
    if (start == 0)
    {
        frame.warning("UnitScripting::process - " + name + " failed to find path with given name.");
        return;
    }
    // The destination gets the path under the fixed name ext_path. An earlier ext_path is written
    // over from its start slot; otherwise the copy goes behind the highest used slot. With slots 1
    // to 4 used and no ext_path, target becomes 5.
    int target = 0, highest = 0;
    for (int slot = 1; slot < 64; slot++)
    {
        if (!destination->isStoredPathUsed(slot))
            continue;
        highest = slot;
        if (target == 0 && destination->isStoredPathStart(slot) && equals(destination->getStoredPathName(slot), "ext_path"))
            target = slot;
    }
    if (target == 0)
        target = highest + 1;
    // The end is the source's first end-marked slot from slot 1 on: when it
    // lies before the start (the named path follows another), the name and
    // index are set and no leg is copied. A path is a start and an end, so
    // a source of fewer than two slots has none.
    int end = 0, used = 0;
    for (int slot = 1; slot < 64; slot++)
        if (source->isStoredPathUsed(slot))
        {
            ++used;
            if (end == 0 && source->isStoredPathEnd(slot))
                end = slot;
        }
    if (end == 0 || used < 2)
    {
        frame.error("UnitScripting::process - " + name +
                    " failed to find end point for given path (internal error).");
        return;
    }
    int index = target;
    gsd.setPathName("ext_path");
    // Source and destination slots advance together. A path in source slots 3 to 6 copied to
    // target 5 fills slots 5 to 8. The bound on the index keeps every write within the 63 slots.
    for (int slot = start; slot <= end && index < 64; slot++)
    {
        const Vector3 a = source->getStoredPathStartPosition(slot);
        const Vector3 b = source->getStoredPathEndPosition(slot);
        // The start and end slots are markers that need one position each. The slots between them
        // are the legs, for which a route has to be found.
        if (slot == start)
            destination->setStoredPathStart(0, b, gsd.getPathName());
        else if (slot == end)
            destination->setStoredPathEnd(0, b);
        else
        {
            UnitActor *actor = getUnitActorForUnit(destination);
            Vector3 goal = b;
            // The route isn't copied but solved anew for the destination unit, from the same start
            // to the same end. The goal is passed as a separate variable, so that b still holds
            // the source's end position for the stored leg.
            Path *path = actor != nullptr ? actor->solvePath(*destination, a, goal, 100) : nullptr;
            // A leg without a route doesn't stop the copy: it is stored with a null path and its
            // two end positions, and just a debug line tells of it.
            if (path == nullptr)
                frame.debug("UnitScripting::process - " + name + " failed to find path.");
            destination->setStoredPath(0, path, a, b);
        }
        // Each slot is built in slot 0 and then moved to its place, so the setters above all name
        // slot 0.
        destination->moveStoredPath(0, index);
        ++index;
    }
    // The index has already gone one past the last slot written. After filling slots 5 to 8 it is
    // 9, and the path number becomes 8.
    gsd.pathNumber = index - 1;
}

void moveOriginalToHelper(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    if (frame.stringData == nullptr)
    {
        frame.warning("UnitScripting::process - moveOriginalUnitToUnitHelper parameter missing, helper name expected.");
        return;
    }
    if (unit == nullptr)
    {
        frame.warning("UnitScripting::process - Attempt to moveOriginalUnitToUnitHelper for null unit.");
        return;
    }
    if (gsd.originalUnit == nullptr)
    {
        frame.warning("UnitScripting::process - Attempt to moveOriginalUnitToUnitHelper for null original unit.");
        return;
    }
    if (gsd.originalUnit == unit)
    {
        frame.warning("UnitScripting::process - Attempt to moveOriginalUnitToUnitHelper for same unit and original "
                      "unit.");
        return;
    }
    // The helper is looked up in the model of the visual, so a unit without a visual can't be
    // used.
    if (unit->getVisualObject() == nullptr)
    {
        frame.warning("UnitScripting::process - Attempt to moveOriginalUnitToUnitHelper for unit with no visual "
                      "object or model.");
        return;
    }
    Vector3 at;
    // Two cases fall back to the unit's own position: a helper that isn't found, with a warning,
    // and one reported at exactly 0, 0, 0, without one. In both the original unit is still moved.
    if (!getModelHelperPosition(unit->getVisualObject()->getVisualObjectModel(), frame.stringData, at))
    {
        at = unit->getPosition();
        frame.warning("UnitScripting::process - moveOriginalUnitToUnitHelper, helper with given name not found.");
    }
    else if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f)
        at = unit->getPosition();
    gsd.originalUnit->setPosition(at);
    // The heading is the bone aim added to the body's turn, brought back by one full turn when it
    // leaves 0 to 360: 350 + 20 = 370 becomes 10, and 10 - 30 = -20 becomes 340.
    float heading = unit->getLastBoneAimDirection() + unit->getRotation().y;
    if (heading >= 360.0f)
        heading -= 360.0f;
    else if (heading < 0.0f)
        heading += 360.0f;
    const Vector3 r = unit->getRotation();
    // The tilt in x and z is taken over from the current unit; just y is replaced by the combined
    // heading.
    gsd.originalUnit->setRotation(r.x, heading, r.z);
}

} // namespace

bool runPlacement(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case IsUnitFacingPosition:
        if (frame.needUnit())
        {
            const float yaw = calculateYawBetweenPositions(unit->getPosition(), gsd.position);
            // The parameter is the allowed deviation to either side, and the test is strict: with
            // 30, a difference of 29.9 passes and 30 doesn't. A parameter of 0 can't be met. The
            // sign is dropped, so left and right count alike.
            frame.setBool(float(frame.intData) > std::fabs(getRotationDelta(unit->getRotation().y, yaw, 0.0f)));
        }
        return true;
    case WarpUnitToPositionFromSecondaryUsingOffset:
        if (!frame.needUnit())
            return true;
        // The warning doesn't stop the warp; an origin that was meant still works.
        if (gsd.secondaryPosition.x == 0.0f && gsd.secondaryPosition.y == 0.0f && gsd.secondaryPosition.z == 0.0f)
            frame.warning("UnitScripting::process - warpUnitToPositionFromSecondaryUsingOffset, secondary position is "
                          "origo, probably an error.");
        // The unit keeps its offset from the secondary position. At (12, 0, 5) with the secondary
        // position (10, 0, 5) and the position (50, 0, 20), it is sent to (52, 0, 20). Several
        // units moved with the same two positions so keep their formation.
        if (!warpUnit(frame, unit, gsd.position + (unit->getPosition() - gsd.secondaryPosition)))
            frame.warning("UnitScripting::process - warpUnitToPositionFromSecondaryUsingOffset did not find suitable "
                          "place for unit.");
        return true;
    case DoIdle:
        if (!frame.needUnit())
            return true;
        // Requests from 1 to 8 are accepted; anything else leaves the unit's present request
        // alone.
        if (frame.intData < 1 || frame.intData > 8)
            frame.warning("UnitScripting::process - doIdle parameter bad.");
        else
            unit->setIdleRequest(frame.intData);
        return true;
    case WarpUnitToUnit:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - warpUnitToUnit parameter missing, another unit id string expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        Unit *other = unitByIdString(frame, text);
        if (other == nullptr)
            frame.warning("UnitScripting::process - warpUnitToUnit, no unit found with given id string.");
        else if (!warpUnit(frame, unit, other->getPosition()))
            frame.warning("UnitScripting::process - warpUnitToUnit did not find suitable place for unit.");
        return true;
    }
    case MoveUnitLeftFloat:
        // The four moves share one helper and differ in its direction number, 1 to 4 in the order
        // left, right, forward, backward. The unit test stands first, so a bad distance isn't
        // reported when there is no unit.
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitLeft for null unit.") &&
            finiteDistance(frame))
            UnitScripting::moveUnitRelative(unit, 1, frame.floatData());
        return true;
    case MoveUnitRightFloat:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitRight for null unit.") &&
            finiteDistance(frame))
            UnitScripting::moveUnitRelative(unit, 2, frame.floatData());
        return true;
    case MoveUnitForwardFloat:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitForward for null unit.") &&
            finiteDistance(frame))
            UnitScripting::moveUnitRelative(unit, 3, frame.floatData());
        return true;
    case MoveUnitBackwardFloat:
        if (frame.needUnit("GameScripting::process - Attempt to moveUnitBackward for null unit.") &&
            finiteDistance(frame))
            UnitScripting::moveUnitRelative(unit, 4, frame.floatData());
        return true;
    case CanUnitWarpToPosition:
        if (frame.needUnit())
        {
            // This only asks about the place and moves nothing. A unit without an actor answers 0,
            // although warpUnit would place such a unit at once.
            UnitActor *actor = getUnitActorForUnit(unit);
            frame.set(actor != nullptr && actor->isPositionFree(*unit, gsd.position) ? 1 : 0);
        }
        return true;
    case CopyExtPathFromOriginalUnit:
        copyExtPath(frame, true);
        return true;
    case CopyExtPathToOriginalUnit:
        copyExtPath(frame, false);
        return true;
    case SetUnitWalkStopTimeToValue:
        // The value is divided by 15 and the rest is cut off; reading multiplies by 15 again. A
        // value of 100 is stored as 6 and read back as 90, and anything from 0 to 14 is stored as
        // 0.
        if (frame.needUnit())
            unit->setStopDelay(frame.valueRegister() / 15);
        return true;
    case GetUnitWalkStopTime:
        if (frame.needUnit())
            frame.set(unit->getStopDelay() * 15);
        return true;
    case MoveOriginalUnitToUnitHelper:
        moveOriginalToHelper(frame);
        return true;
    case InterpolatePositionByValue:
    {
        if (!frame.needUnit())
            return true;
        // The value is a percentage of the way from the unit to the script's position. Below 0 the
        // point lies behind the unit, and no debug line is given for that.
        const int p = frame.valueRegister();
        if (p >= 101)
            frame.debug("UnitScripting::process - interpolatePositionByValue value over 100, thus extrapolating.");
        Vector3 d = gsd.position - unit->getPosition();
        // The length is taken before the vector is normalized, since afterwards the distance would
        // be lost. For a distance of 10 and a value of 50 it is 5.
        const float length = d.getLength() * float(p) / 100.0f;
        // A vector of almost no length is left as it is, because normalizing it would divide by
        // nearly zero. The result then stays very close to the unit.
        if (d.getLengthSquared() > 0.0001f)
            d.normalize();
        // The script's position is overwritten, so a second call measures toward the new point:
        // two calls with 50 end at a quarter of the way.
        gsd.position = unit->getPosition() + Vector3(d.x * length, d.y * length, d.z * length);
        return true;
    }
    case SetUnitRotationToFaceUnit:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - setUnitRotationToFace parameter missing, another unit id string "
                        "expected.");
            return true;
        }
        if (!frame.needUnit("UnitScripting::process - Attempt to setUnitRotationToFace for null unit."))
            return true;
        Unit *other = unitByIdString(frame, text);
        if (other == nullptr)
        {
            frame.warning("UnitScripting::process - setUnitRotationToFace, no unit found with given id string.");
            return true;
        }
        const float yaw = calculateYawBetweenPositions(unit->getPosition(), other->getPosition());
        // A turn of half a degree or less is skipped, which also leaves any tilt as it was. Beyond
        // that the rotation is set with x and z at 0. The difference isn't wrapped, so 359.9
        // against 0.1 counts as a large one and sets the rotation.
        if (std::fabs(unit->getRotation().y - yaw) > 0.5f)
            unit->setRotation(0.0f, yaw, 0.0f);
        return true;
    }
    case ResetUnitNormalState:
        if (frame.needUnit())
            unit->setMoveState(UNIT_MOVE_STATE_NORMAL);
        return true;
    case RotateUnitAroundUnitByValue:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - rotateUnitAroundUnitByValue parameter missing, another unit id "
                        "string expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        Unit *other = unitByIdString(frame, text);
        if (other == nullptr)
        {
            frame.warning("UnitScripting::process - rotateUnitAroundUnitByValue, no unit found with given id string.");
            return true;
        }
        // With no angle there is nothing to turn, so the unit isn't moved at all and its footprint
        // stays untouched.
        if (*frame.value == 0)
            return true;
        const Vector3 offset = unit->getPosition() - other->getPosition();
        // The value is in hundredths of a degree, turned into radians here: 9000 is 90 degrees,
        // about 1.571.
        const float a = float(frame.valueRegister()) / 100.0f * 3.1415f / 180.0f;
        // The offset is turned about the vertical axis and keeps its height and length. With 90
        // degrees an offset of (1, 0, 0) becomes about (0, 0, -1).
        const Vector3 turned(std::cos(a) * offset.x + std::sin(a) * offset.z, offset.y,
                             std::cos(a) * offset.z - std::sin(a) * offset.x);
        // Just the position changes: the unit keeps facing the way it did, and the new spot isn't
        // tested for being free.
        moveWithFootprint(unit, other->getPosition() + turned);
        return true;
    }
    case GetRelativeAngleToPosition:
        // The angle is measured from the unit's present facing, and getAngleToPosition gives the
        // plain heading instead. Both cut the fraction off toward zero, so 12.9 gives 12 and -0.6
        // gives 0. Without a unit the old value stays, with no message.
        if (unit != nullptr)
            frame.set(int(getRotationDelta(unit->getRotation().y, unit->getHeadingTo(gsd.position), 0.0f)));
        return true;
    case GetAngleToPosition:
        if (unit != nullptr)
            frame.set(int(unit->getHeadingTo(gsd.position)));
        return true;
    case UpdateUnitSidewaysFlag:
        // This puts the flag back to what the unit's type says, undoing
        // setUnitSidewaysFlagToValue. A unit without a type keeps its flag.
        if (frame.needUnit() && unit->getUnitType() != nullptr)
            unit->setSideways(unit->getUnitType()->getValues().sideways);
        return true;
    case SetUnitSidewaysFlagToValue:
        if (frame.needUnit())
            unit->setSideways(frame.valueRegister() != 0);
        return true;
    case UpdateUnitSideGravity:
        if (frame.needUnit() && unit->getUnitType() != nullptr)
        {
            unit->setSideGravityX(unit->getUnitType()->getValues().sidegravityx);
            unit->setSideGravityZ(unit->getUnitType()->getValues().sidegravityz);
        }
        return true;
    case SetUnitSideGravityXToValue:
        // The register holds whole numbers, so the side values are given in hundredths: 250 sets
        // 2.5, and -50 sets -0.5.
        if (frame.needUnit())
            unit->setSideGravityX(float(frame.valueRegister()) / 100.0f);
        return true;
    case SetUnitSideGravityZToValue:
        if (frame.needUnit())
            unit->setSideGravityZ(float(frame.valueRegister()) / 100.0f);
        return true;
    case SetUnitSideVelocityMaxToValue:
        if (frame.needUnit())
            unit->setSideVelocityMax(float(frame.valueRegister()) / 100.0f);
        return true;
    case SetUnitJumpNotAllowedTime:
        // The parameter is divided by 15 just like the walk stop time, so 100 is stored as 6 and
        // getUnitJumpNotAllowedTime gives 90.
        if (frame.needUnit())
            unit->setJumpNotAllowedTime(frame.intData / 15);
        return true;
    case SetUnitJumpNotAllowedTimeToValue:
        if (frame.needUnit())
            unit->setJumpNotAllowedTime(frame.valueRegister() / 15);
        return true;
    case GetUnitJumpNotAllowedTime:
        if (frame.needUnit())
            frame.set(unit->getJumpNotAllowedTime() * 15);
        return true;
    case SetUnitJumpCounterTime:
        if (!frame.needUnit())
            return true;
        // The counter is set first and the warning follows each time, so the command works but is
        // always reported.
        unit->setJumpCounter(frame.intData / 15);
        frame.warning("UnitScripting::process - setUnitJumpCounterTime, should not be used (inteded to use "
                      "setUnitJumpNotAllowedTime?).");
        return true;
    case WarpUnitToAbsolutePosition:
        if (!frame.needUnit())
            return true;
        // The unit goes to exactly this position. The warp commands search for a free place
        // instead and can fail.
        moveWithFootprint(unit, gsd.position);
        return true;
    case RestoreDefaultSpeed:
    {
        if (!frame.needUnit())
            return true;
        static const char *const words[] = {"crawl", "slow", "fast", "sprint"};
        // A unit without a type gets -1 and so ends in the same warning as a type with a speed out
        // of range. The test has to come before words is indexed, which has entries 0 to 3.
        const int speed = unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().defaultspeed : -1;
        if (speed < 0 || speed > 3)
        {
            frame.warning("UnitScripting::process - restoreDefaultSpeed, invalid default speed type (internal error).");
            return true;
        }
        // The speed change goes through setSpeed with its own messages.
        UnitScripting::process(frame.process, setSpeedCommand, 0, words[speed], frame.value, frame.gsd, frame.game,
                               frame.pause);
        return true;
    }
    case SetUnitStunned:
    {
        if (!frame.needUnit())
            return true;
        // The parameter is scaled by 67 / 1000 to ticks: 1000 gives 67, 15 gives 1 and 14 gives 0.
        // The product is taken in 64 bits, because in 32 bits it would overflow from about 32
        // million on.
        const int ticks = int(int64_t(frame.intData) * 67 / 1000);
        if (ticks < 1)
        {
            // Less than one tick, negative values included, ends the stun: state and counter are
            // both reset, so no old count is left over.
            unit->setMoveState(UNIT_MOVE_STATE_NORMAL);
            unit->setMoveStateCounter(0);
        }
        else
        {
            unit->setMoveState(stunnedMoveState);
            unit->setMoveStateCounter(ticks);
        }
        return true;
    }
    case InterpolatedUnitPosition:
        // The script gets the position at which the visual is displayed, which can differ from the
        // unit's own. Without a visual the unit's own position is used.
        if (frame.needUnit())
            gsd.position = unit->getVisualObject() != nullptr ? unit->getVisualObject()->getDisplayedPosition()
                                                               : unit->getPosition();
        return true;
    default:
        return false;
    }
}

} // namespace unitcommands
} // namespace game
