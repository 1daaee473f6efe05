// The unit commands: which unit a command acts on and the searches that pick
// one, the selection commands, and the dispatch to the command groups: ids 1
// to 175 in UnitScripting_movement.cpp (walking, paths, positions, jumps),
// UnitScripting_combat.cpp (combat state and the AI) and
// UnitScripting_creation.cpp (creation and part trees); ids 176 to 350 in the
// other UnitScripting_*.cpp.
#include "scripting/UnitScripting.h"
#include "scripting/UnitCommandIds.h"
#include "scripting/UnitScriptingFrame.h"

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

using namespace unitcommands;


// [SECTION] Searches

Unit *UnitScripting::nextOwnedUnit(Game *game, int player, Unit *previous, bool activeOnly)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    const LinkedList *owned = game->getUnitList()->getOwnedUnits(player);
    Unit *result = nullptr;
    // A null previous counts as already passed, so the walk can answer with the list's very first
    // unit.
    bool passed = previous == nullptr;
    forEachUnit(owned,
                [&](Unit *unit)
                {
                    // The previous unit is matched before the living test, so one that was
                    // destroyed or deactivated since the last call still marks its place and the
                    // walk goes on from there. Returning true continues the walk, false ends it.
                    if (!passed)
                    {
                        passed = unit == previous;
                        return true;
                    }
                    if (activeOnly && !isLiving(unit))
                        return true;
                    result = unit;
                    return false;
                });
    return result;
}

Unit *UnitScripting::randomOwnedUnit(Game *game, int player)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    const int count = game->getUnitList()->getOwnedUnitAmount(player);
    // The count is the divisor of the draw below, so an empty list has to leave here.
    if (count <= 0)
        return nullptr;
    // The draw picks a place in the owned list, not a living unit, so the walk below has to settle
    // what happens when that place holds a dead one.
    const int r = game->getGameRandom().nextInt() % count;
    Unit *candidate = nullptr;
    int i = 0;
    forEachUnit(game->getUnitList()->getOwnedUnits(player),
                [&](Unit *unit)
                {
                    // The index also rises for units that are skipped, which keeps it equal to the
                    // place in the list that r was drawn for.
                    const int index = i++;
                    if (!isLiving(unit))
                        return true;
                    candidate = unit;
                    // Stops at the first living unit at or after place r; when there is none, the
                    // last living one before it stays the candidate. With r = 2 and places 0, 1
                    // and 3 living, the walk passes 0 and 1, skips 2 and ends on 3; were 3 dead
                    // too, the answer would be 1. Null is left only when no owned unit is living.
                    return index < r;
                });
    return candidate;
}

Unit *UnitScripting::unitByCharacterName(Game *game, const char *name)
{
    if (game == nullptr || game->getUnitList() == nullptr || name == nullptr)
        return nullptr;
    Unit *result = nullptr;
    forEachUnit(game->getUnitList()->getAllUnits(),
                [&](Unit *unit)
                {
                    // Being active is enough here: unlike the searches that use isLiving, this one
                    // can also answer with a destroyed unit.
                    if (!unit->isActive() || unit->getCharacter() == nullptr)
                        return true;
                    const std::string &characterName = unit->getCharacter()->getName();
                    if (characterName.empty())
                        return false;
                    if (characterName == name)
                    {
                        result = unit;
                        return false;
                    }
                    return true;
                });
    return result;
}

Unit *UnitScripting::findGroup(Game *game, Unit *unit)
{
    if (game == nullptr || game->getUnitList() == nullptr || unit == nullptr)
        return nullptr;
    Unit *found = nullptr;
    forEachUnit(game->getUnitList()->getAllUnits(),
                [&](Unit *other)
                {
                    // The distance is compared squared, so 2500 stands for 50 units: a unit 49
                    // away gives 2401 and counts, one exactly 50 away does not. Height is part of
                    // the distance.
                    if (isLiving(other) && other->getOwner() == unit->getOwner() &&
                        other->getUnitType() == unit->getUnitType() &&
                        squaredDistance(other->getPosition(), unit->getPosition()) < 2500.0f)
                    {
                        found = other;
                        return false;
                    }
                    return true;
                });
    if (found == nullptr)
        return nullptr;
    // The unit joins the leader of the unit it found, so that a group keeps one leader instead of
    // forming a chain. If that leader is the unit itself, its own leader link is cleared rather
    // than pointed back at itself.
    if (Unit *leader = found->getLeader())
        unit->setLeader(leader == unit ? nullptr : leader);
    else
        unit->setLeader(found);
    return found;
}

namespace
{
// Whether each owner 0..3 is hostile to the player, read once per search.
struct Hostility
{
    bool owner[4] = {};
    Hostility(Game *game, int player)
    {
        // Without a game all four entries stay false, so every owner then counts as not hostile.
        for (int i = 0; i < 4; i++)
            owner[i] = game != nullptr && game->isHostile(player, i);
    }
    // The range test guards the array index; an owner outside 0 to 3 is reported as not hostile.
    bool of(const Unit *unit) const { return unit->getOwner() >= 0 && unit->getOwner() < 4 && owner[unit->getOwner()]; }
    // The place records' owner bits of the hostile owners.
    uint32_t hostileBits() const
    {
        // The mask has to agree with of(): closestUnitByPlace drops units by these bits before the
        // accept test sees them, so an owner missing here could not be found. With owners 0 and 2
        // hostile the result is bitOf(0) | bitOf(2).
        uint32_t bits = 0;
        for (int i = 0; i < 4; i++)
            if (owner[i])
                bits |= UnitPlaceRecord::bitOf(i);
        return bits;
    }
};
} // namespace

Unit *UnitScripting::closestHostileUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    const Hostility hostility(game, player);
    // The 0.0f is no limit: with limited false the first accepted unit is taken at whatever
    // distance, and its distance then replaces the 0 as the one to beat.
    return closestUnitByPlace(game, position, 0.0f, false, hostility.hostileBits(),
                              [&](Unit *unit) { return unit != excluded && hostility.of(unit); });
}

Unit *UnitScripting::closestFriendlyUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    const Hostility hostility(game, player);
    // Friendly means no more than not hostile: the mask is the complement of the hostile bits and
    // the test is the negated hostility, so units of any owner not hostile to the player qualify.
    return closestUnitByPlace(game, position, 0.0f, false, UnitPlaceRecord::anyOwner & ~hostility.hostileBits(),
                              [&](Unit *unit) { return unit != excluded && !hostility.of(unit); });
}

Unit *UnitScripting::closestOwnedUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    // The owner is tested again although the mask already selects it, because place records with
    // an owner bit of 0 pass the quick scan whatever the mask says and reach the accept test.
    return closestUnitByPlace(game, position, 0.0f, false, UnitPlaceRecord::bitOf(player),
                              [&](Unit *unit) { return unit != excluded && unit->getOwner() == player; });
}

Unit *UnitScripting::closestUnitOfType(Game *game, const Vector3 &position, const char *typeName)
{
    // With limited true even the first unit must beat the starting distance. That is a squared
    // value, 999999, which puts the limit just under 1000 units. The type name is handed to
    // strcmp, so callers must rule out null first.
    return closestUnitByPlace(game, position, unsetDistance, true, UnitPlaceRecord::anyOwner,
                              [&](Unit *unit)
                              {
                                  return unit->getUnitType() != nullptr &&
                                         equals(unit->getUnitType()->getName(), typeName);
                              });
}

Unit *UnitScripting::closestUnitWithVariable(Game *game, const Vector3 &position, const char *variable, bool set)
{
    // The place scan asks for a test that writes no log line and skips it for units that are too
    // far away. The variable test therefore goes through closestUnit, which runs it on every
    // living unit. With set false, the units whose variable reads 0 qualify.
    return closestUnit(game, position, unsetDistance, true,
                       [&](Unit *unit) { return (unit->getVariable(variable) != 0) == set; });
}

Unit *UnitScripting::closestUnitOfTypeWithVariable(Game *game, const Vector3 &position, const char *typeName,
                                                   const char *variable, bool set)
{
    return closestUnit(game, position, unsetDistance, true,
                       [&](Unit *unit)
                       {
                           // The type is checked before the variable, so the variable is read only
                           // from units of the wanted type.
                           return unit->getUnitType() != nullptr &&
                                  equals(unit->getUnitType()->getName(), typeName) &&
                                  (unit->getVariable(variable) != 0) == set;
                       });
}

void UnitScripting::moveUnitRelative(Unit *unit, int direction, float distance)
{
    // The direction becomes a turn added to the unit's facing. Direction 3, like any value other
    // than 1, 2 and 4, adds nothing and moves straight ahead. The unit must not be null.
    float angle = unit->getRotation().y;
    if (direction == 1)
        angle += 270.0f;
    else if (direction == 2)
        angle += 90.0f;
    else if (direction == 4)
        angle += 180.0f;
    // Brings the sum back into 0 to below 360: a facing of 300 with direction 2 gives 390 and ends
    // as 30.
    while (angle >= 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    const float radians = angle * degreesToRadians;
    Vector3 position = unit->getPosition();
    // Facing 0 looks toward negative z, hence the subtractions. At angle 90 a distance of 10
    // lowers x by 10 and leaves z as it was, apart from rounding. The height is not adjusted to
    // the ground.
    position.x -= std::sin(radians) * distance;
    position.z -= std::cos(radians) * distance;
    unit->setPosition(position);
    // Waypoint and destination move along with the unit; left at their old values they would still
    // name the place it was to walk to before.
    unit->setWaypoint(position);
    unit->setFinalDestination(position);
}

// The point that far ahead of the unit along its facing.
Vector3 aheadOf(const Unit &unit, float distance)
{
    // Uses the same facing convention as moveUnitRelative: at facing 180 the cosine is -1, so z
    // grows by the distance. The height stays the unit's own.
    const float radians = unit.getRotation().y * degreesToRadians;
    const Vector3 &at = unit.getPosition();
    return Vector3(at.x - std::sin(radians) * distance, at.y, at.z - std::cos(radians) * distance);
}

// [SECTION] The command groups

namespace unitcommands
{

// The interface refreshes the health display of the unit's owner.
void requestHealthUpdate(const Frame &frame)
{
    // Does nothing without a game or an interface, but reads the frame's unit unchecked once there
    // is one, so a command must have made sure of its unit first.
    if (ui::GameUI *gameUI = frame.game != nullptr ? frame.game->getGameUI() : nullptr)
        gameUI->requestUnitHealthUpdate(frame.unit->getOwner());
}

// The map and cover queries before a mission map is loaded: value 0.
void noMap(const Frame &frame)
{
    // This writes the warning alone and leaves the value register as it is; storing the 0 is up to
    // the caller, as setMapAnswer does.
    frame.warning(std::string("UnitScripting::process - ") + frame.name() + ", no mission map loaded.");
}

void setMapAnswer(const Frame &frame, int answer)
{
    // A script sees the same 0 for a missing map as for a plain no; the warning is what tells the
    // two apart.
    if (answer < 0)
    {
        noMap(frame);
        frame.set(0);
    }
    else
        frame.set(answer);
}

// The part type of a command's id text; null after the command's own
// error, which names the command.
PartType *readPartType(const Frame &frame)
{
    const std::string prefix = std::string("UnitScripting::process - ") + frame.name();
    const char *text = frame.stringData;
    if (text == nullptr)
    {
        frame.error(prefix + ", expected part type id.");
        return nullptr;
    }
    const size_t length = std::strlen(text);
    // Both length limits are checked before any conversion; the lower one keeps texts too short
    // for the four byte form out of the lookup.
    if (length < 3 || length > 12)
    {
        frame.error(prefix + ", illegal part type id.");
        return nullptr;
    }
    int id;
    if (length <= 4)
    {
        // Short ids are the text's own four bytes, the end zero of a three
        // character text included.
        unsigned char bytes[4] = {};
        std::memcpy(bytes, text, length);
        // The first character lands in the lowest byte whatever the machine's byte order: "ABC"
        // gives 0x00434241. The bytes are unsigned so that a character above 127 does not spread
        // its sign bit over the higher ones.
        id = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }
    else
        id = partTypeIdFromString(text);
    // Both id forms end in the same lookup, so a well formed id whose part type is not loaded gets
    // the error below and returns null.
    PartType *type = getPartTypeById(id);
    if (type == nullptr)
        frame.error(prefix + ", reference to unloaded part type.");
    return type;
}


// Reads a position text, clamps it into the map and lifts it to the ground.
UnitType *readUnitType(const Frame &frame, const char *missingText, const char *unknownText)
{
    // The caller supplies both error texts and has nothing left to report on null; it can simply
    // end its command.
    if (frame.stringData == nullptr)
    {
        frame.error(missingText);
        return nullptr;
    }
    UnitType *type = getUnitTypeByName(frame.stringData);
    if (type == nullptr)
        frame.error(unknownText);
    return type;
}

bool readGroundPosition(const Frame &frame, const char *text, Vector3 &out)
{
    if (!parseMapPosition(frame.game, text, &out))
        return false;
    // The clamp has to come before the height lookup, so that the height belongs to the point
    // handed back and not to one outside the inner bounds.
    clampToMapInnerBounds(frame.game, out.x, out.z);
    out.y = mapHeightAt(frame.game, out.x, out.z);
    return true;
}

void setSelection(const Frame &frame, Unit *found)
{
    // A search that found nothing clears the selection as well as answering 0. The frame's own
    // unit is a copy read earlier and does not change with it.
    frame.gsd->unit = found;
    frame.setBool(found != nullptr);
}

// Selection and identity commands.
bool runSelection(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    // Returning true means the id belongs to this group, even when the command failed with a
    // warning. Commands that end in a warning without calling set leave the value register at its
    // earlier content.
    switch (frame.command)
    {
    case FindGroup:
        // A missing unit is an ordinary answer of 0 here, without the warning other commands give.
        if (unit == nullptr)
            frame.set(0);
        else
            frame.setBool(UnitScripting::findGroup(game, unit) != nullptr);
        return true;
    case HasGroup:
        // A leader that has been destroyed or is inactive counts as no group, and so does having
        // no leader, since isLiving accepts null.
        if (frame.needUnit())
            frame.setBool(isLiving(unit->getLeader()));
        return true;
    case IsHostile:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - isHostile parameter expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        // Neither "target" nor "current" is allowed here. A known word whose unit is null at the
        // moment ends in the same warning as an unknown word.
        if (Unit *other = namedUnit(frame, text, false, false))
            frame.setBool(game != nullptr && unit->getOwner() >= 0 && other->getOwner() >= 0 &&
                          game->isHostile(unit->getOwner(), other->getOwner()));
        else
            frame.warning("UnitScripting::process - isHostile parameter invalid.");
        return true;
    case SetUnit:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - setUnit parameter expected.");
            return true;
        }
        // Clearing the selection on request is a success and answers 1, unlike a word that names
        // no unit, which answers 0 and keeps the old selection.
        if (equals(text, "null"))
        {
            gsd.unit = nullptr;
            frame.set(1);
            return true;
        }
        if (Unit *other = namedUnit(frame, text, true, false))
        {
            gsd.unit = other;
            frame.set(1);
        }
        else
        {
            frame.set(0);
            frame.warning("UnitScripting::process - setUnit parameter invalid or null unit.");
        }
        return true;
    case RestoreUnit:
        gsd.unit = gsd.originalUnit;
        return true;
    case SetClosestFriendlyUnit:
        // The position and the player come from the script's registers, not from the current unit.
        // That unit is excluded because it could otherwise be its own nearest match.
        setSelection(frame, UnitScripting::closestFriendlyUnit(game, gsd.position, gsd.player, unit));
        return true;
    case SetClosestHostileUnit:
        setSelection(frame, UnitScripting::closestHostileUnit(game, gsd.position, gsd.player, unit));
        return true;
    case UnitOwnerPlayer:
        // Changes the script's player register, which the owned, friendly and hostile searches of
        // later commands read.
        if (frame.needUnit())
            gsd.player = unit->getOwner();
        return true;
    case IsUnitCharacterName:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - isUnitCharacterName parameter missing.");
            return true;
        }
        // The test for an empty name keeps an empty text from matching a character that has no
        // name.
        if (frame.needUnit())
            frame.setBool(unit->getCharacter() != nullptr && !unit->getCharacter()->getName().empty() &&
                          unit->getCharacter()->getName() == text);
        return true;
    case SetNextOwnedUnit:
        // Repeated calls walk the player's units: with living units A and B and nothing selected
        // they give A, then B, then 0 with the selection cleared, and after that A again.
        setSelection(frame, UnitScripting::nextOwnedUnit(game, gsd.player, unit, true));
        return true;
    case SetRandomOwnedUnit:
        setSelection(frame, UnitScripting::randomOwnedUnit(game, gsd.player));
        return true;
    case IsUnitAvailable:
        // Tells whether the word currently stands for a unit at all; whether that unit is living
        // is not tested.
        if (text == nullptr)
            frame.warning("UnitScripting::process - isUnitAvailable parameter expected.");
        else
            frame.setBool(namedUnit(frame, text, false, true) != nullptr);
        return true;
    case SetUnitByCharacterName:
        if (text == nullptr)
            frame.warning("UnitScripting::process - setUnitByCharacterName parameter missing.");
        else
            setSelection(frame, UnitScripting::unitByCharacterName(game, text));
        return true;
    case IsUnitType:
        // The warning is for a missing unit with a type given. Without a type text the answer is 0
        // and no warning is written.
        if (unit == nullptr && text != nullptr)
        {
            frame.needUnit();
            return true;
        }
        frame.setBool(unit != nullptr && text != nullptr && unit->getUnitType() != nullptr &&
                      equals(unit->getUnitType()->getName(), text));
        return true;
    case SetFirstOwnedUnit:
        setSelection(frame, UnitScripting::nextOwnedUnit(game, gsd.player, nullptr, true));
        return true;
    case SetFirstOwnedUnitOfType:
    {
        UnitType *type =
            readUnitType(frame, "UnitScripting::process - setFirstOwnedUnitOfType parameter missing (unit type expected).",
                         "UnitScripting::process - setFirstOwnedUnitOfType, reference to unknown unit type.");
        if (type == nullptr)
            return true;
        Unit *found = UnitScripting::nextOwnedUnit(game, gsd.player, nullptr, true);
        // Each step passes the last unit back as previous and so walks the list again from its
        // head. The loop ends because nextOwnedUnit returns null past the last unit, and that null
        // then clears the selection.
        while (found != nullptr && found->getUnitType() != type)
            found = UnitScripting::nextOwnedUnit(game, gsd.player, found, true);
        setSelection(frame, found);
        return true;
    }
    case FindClosestUnitOfType:
        if (text == nullptr)
            frame.warning("UnitScripting::process - findClosestUnitOfType parameter missing.");
        else
            setSelection(frame, UnitScripting::closestUnitOfType(game, gsd.position, text));
        return true;
    case GetUnitId:
        if (frame.needUnit("GameScripting::process - Attempt to getUnitId for null unit.") && unitsOf(frame))
            frame.set(int(unitsOf(frame)->getIdForUnit(unit)));
        return true;
    case SetUnitById:
    {
        const int id = frame.valueRegister();
        // The value must lie in 0x01000000 to 0x01FFFFFF before a handle is made from it. A value
        // such as 5 is refused and keeps the selection, while for a value in range the lookup's
        // result replaces the selection, null included.
        if (!isUnitIdValue(id))
        {
            frame.set(0);
            frame.warning("GameScripting::process - setUnitById, value is not a valid id number.");
            return true;
        }
        setSelection(frame, unitsOf(frame) ? unitsOf(frame)->getUnitById(UnifiedHandle(id)) : nullptr);
        return true;
    }
    case FindDoorCounterpart:
    {
        if (!frame.needUnit() || unitsOf(frame) == nullptr)
            return true;
        Unit *found = nullptr;
        forEachUnit(unitsOf(frame)->getOwnedUnits(unit->getOwner()),
                    [&](Unit *other)
                    {
                        // A counterpart shares the exact x and z of the spawn point, with height
                        // ignored, and its type must have doorexecute set. The unit itself is left
                        // out because it would match its own coordinates.
                        if (other != unit && other->getSpawnCoordinates().x == unit->getSpawnCoordinates().x &&
                            other->getSpawnCoordinates().z == unit->getSpawnCoordinates().z &&
                            other->getUnitType() != nullptr && other->getUnitType()->getValues().doorexecute)
                        {
                            found = other;
                            return false;
                        }
                        return true;
                    });
        // Unlike setSelection, a search without a result keeps the current unit selected and only
        // answers 0.
        if (found != nullptr)
            gsd.unit = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case SetUnitFirstPersonControl:
    {
        if (!frame.needUnit())
            return true;
        const int controller = frame.valueRegister();
        if (controller < 0 || controller > 3)
        {
            frame.warning("UnitScripting::process - setUnitFirstPersonControl last value (controller number) out of "
                          "range.");
            return true;
        }
        ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
        if (gameUI == nullptr)
        {
            frame.warning("UnitScripting::process - setUnitFirstPersonControl, no game interface to control with.");
            return true;
        }
        // The unit is first released from every controller that holds it, so that it ends up with
        // one: moving it from controller 0 to 2 empties 0. The assignment must follow the loop,
        // which would otherwise undo it.
        for (int c = 0; c < 4; c++)
            if (gameUI->getFirstPersonUnit(c) == unit)
                gameUI->setFirstPersonUnit(c, nullptr);
        gameUI->setFirstPersonUnit(controller, unit);
        return true;
    }
    case FindClosestUnitWithVariableSet:
        if (text == nullptr)
            frame.warning("UnitScripting::process - findClosestUnitWithVariableSet parameter missing.");
        else
            setSelection(frame, UnitScripting::closestUnitWithVariable(game, gsd.position, text, true));
        return true;
    case SetUnitByIdString:
    {
        if (text == nullptr)
        {
            frame.set(0);
            frame.error("GameScripting::process - setUnitByIdString, parameter missing (unit id string expected).");
            return true;
        }
        UnitList *units = unitsOf(frame);
        const int number = stringToInt(text);
        // A text that converts to a number of at least 1 is taken as an id number; "0", "-3" and
        // texts that are not numbers go on to the id string lookup. The error state is asked for
        // right after the conversion it belongs to.
        if (!getStringToIntError() && number >= 1)
        {
            gsd.unit = units ? units->getUnitById(UnifiedHandle(number)) : nullptr;
            Logger::getInstance()->warning("GameScripting::process - setUnitByIdString, integer parameter given, "
                                           "treating it as id number (deprecated).");
        }
        else
        {
            // "$" stands for the script's string register, which may hold null, hence the check
            // that follows.
            const char *idString = equals(text, "$") ? gsd.getStringValue() : text;
            if (idString == nullptr)
                Logger::getInstance()->warning("GameScripting::process - setUnitByIdString, null string value.");
            else
                gsd.unit = units ? units->getUnitByIdString(idString) : nullptr;
        }
        // A unit that was found but is inactive is treated as not found. Destruction is not
        // tested, so a destroyed unit that is still active stays selected.
        if (gsd.unit != nullptr && !gsd.unit->isActive())
            gsd.unit = nullptr;
        if (gsd.unit != nullptr)
            frame.set(1);
        else
        {
            frame.set(0);
            frame.warning("GameScripting::process - setUnitByIdString, No unit found with given id.");
        }
        return true;
    }
    case SetUnitIdString:
    {
        // A missing parameter still has an effect: the unit's id string is removed, and the
        // warning follows in either case.
        if (text == nullptr)
        {
            if (unit != nullptr)
                unit->setIdString(nullptr);
            else
                frame.error("UnitScripting::process - Attempt to setUnitIdString for null unit.");
            frame.warning("UnitScripting::process - setUnitIdString parameter missing.");
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to setUnitIdString for null unit."))
            return true;
        // An empty text and the word "null" are the intended ways to remove the id string, so
        // neither can be set as one.
        if (text[0] == '\0' || equals(text, "null"))
        {
            unit->setIdString(nullptr);
            return true;
        }
        const char *idString = equals(text, "$") ? gsd.getStringValue() : text;
        if (idString == nullptr)
        {
            frame.error("UnitScripting::process - setUnitIdString, null string value.");
            return true;
        }
        if (UnitList *units = unitsOf(frame))
        {
            // A duplicate id string is reported but not refused, so two units can carry the same
            // one afterwards. Giving a unit the string it already holds draws no warning.
            Unit *holder = units->getUnitByIdString(idString);
            if (holder != nullptr && holder != unit)
                frame.warning("UnitScripting::process - setUnitIdString, Another unit with given id-string already "
                              "exists.");
        }
        unit->setIdString(idString);
        return true;
    }
    case IsUnitDoorExecuteType:
        if (frame.needUnit())
            frame.setBool(unit->getUnitType() != nullptr && unit->getUnitType()->getValues().doorexecute);
        return true;
    // False hands the id on to the next group in process, so nothing may have been changed by the
    // time this is reached.
    default:
        return false;
    }
}

} // namespace unitcommands

void UnitScripting::jumpDirection(float delta, bool &forward, bool &backward, bool &left, bool &right)
{
    // Each direction covers 45 degrees, 22.5 to either side, with both ends included. A delta of
    // 30 is 15 away from 45 and gives forward and right. Exactly 22.5 fits both 0 and 45 and goes
    // to the one tested first, plain forward.
    auto near = [delta](float c) { return std::fabs(delta - c) <= 22.5f; };
    forward = backward = left = right = false;
    if (near(0.0f))
        forward = true;
    else if (near(45.0f))
        forward = right = true;
    else if (near(-45.0f))
        forward = left = true;
    else if (near(90.0f))
        right = true;
    else if (near(-90.0f))
        left = true;
    else
    {
        // What remains lies more than 112.5 degrees off to either side. A delta of 150 is within
        // 22.5 of 135 and gives backward and right; 170 gives backward alone. The delta must
        // already be wrapped to -180 to 180, since 350 would land here although it is nearly
        // straight ahead.
        backward = true;
        if (near(135.0f))
            right = true;
        else if (near(-135.0f))
            left = true;
    }
}

void UnitScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                            CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause)
{
    // The initialisers follow the field order of Frame, so a field added there must be added here
    // at the same place. The script data is read at once for the current unit and must not be
    // null.
    const Frame frame{process, command, intData, stringData, lastValue, gsd, game, pause, gsd->unit};
    if (command < 1 || command > 350)
    {
        process->error("UnitScripting::process - Unknown command.");
        return;
    }
    // The groups are asked in turn, and the first that claims the id ends the chain, so an id
    // handled by two groups would only run in the earlier one. The error below is reached when all
    // of them decline.
    if (runSelection(frame) || runMovement(frame) || runPosition(frame) || runCombat(frame) || runCreation(frame) ||
        runLookupAndGroups(frame) || runPlacement(frame) || runHealth(frame) ||
        runLooks(frame) || runDodge(frame))
        return;
    // An id of the area that names no command.
    process->error("UnitScripting::process - Unknown command.");
}

} // namespace game
