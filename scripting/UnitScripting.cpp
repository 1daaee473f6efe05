// The unit commands: which unit a command acts on and the searches that pick
// one, then the commands of ids 1 to 175 (selection, walking and stored
// paths, positions and jumps, combat state and the AI, creation and part
// trees); the command groups of ids 176 to 350 are in UnitScripting_*.cpp.
#include "scripting/UnitScripting.h"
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

namespace
{
// The unit command ids of the first half of the area.
enum UnitCommand
{
    SetMode = 1,
    FindGroup = 2,
    HasTarget = 3,
    SetTarget = 4,
    Repath = 5,
    PathTo = 6,
    StorePath = 7,
    GroupCenterPosition = 8,
    MoveToPosition = 9,
    NextPath = 10,
    SetSpeed = 11,
    TargetCloserTo = 12,
    UnitPosition = 13,
    TurnToward = 14,
    TargetPosition = 15,
    TurnByAngle = 16,
    ChoosePath = 17,
    PathStart = 18,
    PathEnd = 19,
    AtPathEnd = 20,
    MoveToPath = 21,
    Alert = 22,
    HasGroup = 23,
    AdaptGroupScript = 24,
    ChooseGroupPath = 25,
    PositionCloserThan = 26,
    PositionCloser = 27,
    DistanceToPosition = 28,
    InterpolatePosition = 29,
    SolvePathNumberByOrder = 30,
    MoveToPositionCut = 31,
    HealthPercentage = 32,
    HeatPercentage = 33,
    AmmoPercentage = 34,
    IsHostile = 35,
    OtherUnitPosition = 36,
    DestinationPosition = 37,
    FindClosestPath = 38,
    IsUnitDestroyed = 39,
    AlertAtPosition = 40,
    IsMode = 41,
    StopMovement = 42,
    SetUnitVariable = 43,
    GetUnitVariable = 44,
    FindCover = 45,
    LastTargetPosition = 46,
    SetUnit = 47,
    RestoreUnit = 48,
    SetClosestFriendlyUnit = 49,
    SetClosestHostileUnit = 50,
    UnitOwnerPlayer = 51,
    IsUnitCharacterName = 52,
    SetNextOwnedUnit = 53,
    SetRandomOwnedUnit = 54,
    IsUnitAvailable = 55,
    SetUnitByCharacterName = 56,
    AddCharacter = 57,
    AddUnit = 58,
    AddUnitRootPart = 59,
    AddSubPart = 60,
    ToParentPart = 61,
    ToRootPart = 62,
    SetUnitAngle = 63,
    SpawnUnit = 64,
    SetUnitScript = 65,
    SetUnitSpawnCoordinates = 66,
    IsSpeed = 67,
    IsUnitInsideBuilding = 68,
    IsUnitHidden = 69,
    IsUnitVeryHidden = 70,
    IsUnitCovered = 71,
    IsUnitInVegetation = 72,
    UnitSpawnPosition = 73,
    GiveUnitSightBonus = 74,
    IsTargetUnconscious = 75,
    IsUnitType = 76,
    PositionDistanceToNearestCover = 77,
    IsUnitUnconscious = 78,
    MoveToPositionNoWait = 79,
    WarpUnitToPosition = 80,
    SetUnitRotationYToValue = 81,
    SetUnitRotationXToValue = 82,
    SetUnitRotationZToValue = 83,
    SlideUnitRotationYTowardValue = 84,
    SlideUnitRotationXTowardValue = 85,
    SlideUnitRotationZTowardValue = 86,
    SetFirstOwnedUnit = 87,
    WarpUnitToHeight = 88,
    StopUnitVelocity = 89,
    MakeUnitVisible = 90,
    AbsoluteInterpolatePosition = 91,
    StoreNextPath = 92,
    PathName = 93,
    SolvePathNumberByName = 94,
    SetFirstOwnedUnitOfType = 95,
    SeekSubPart = 96,
    IsPartAvailable = 97,
    AddHealth = 98,
    AddArmor = 99,
    GetArmor = 100,
    SetArmorClass = 101,
    GetArmorClass = 102,
    SetArmorAtLeastTo = 103,
    SetArmorClassAtLeastTo = 104,
    SetHealth = 105,
    AddAmmoToPart = 106,
    SetUnitSpawnCoordinatesToPosition = 107,
    PathToPosition = 108,
    GetUnitAngle = 109,
    IsPartType = 110,
    MoveUnitLeft = 111,
    MoveUnitRight = 112,
    ForceUnitAnimation = 113,
    EndForcedUnitAnimation = 114,
    DisableUnitAI = 115,
    EnableUnitAI = 116,
    ClearTarget = 117,
    MoveUnitForward = 118,
    MoveUnitBackward = 119,
    GiveUnitItem = 120,
    SetSelectedWeapon = 121,
    SetSelectedSecondaryWeapon = 122,
    DestroyUnit = 123,
    FindClosestUnitOfType = 124,
    GetUnitId = 125,
    SetUnitById = 126,
    MakeUnitExecute = 127,
    GetPathPosition = 128,
    MoveToPositionCutNoWait = 129,
    WasLastPathfindSuccess = 130,
    SetFlashlightEnergy = 131,
    GetFlashlightEnergy = 132,
    ChoosePathByValue = 133,
    AbsoluteInterpolatePositionClockwise = 134,
    AbsoluteInterpolatePositionAnticlockwise = 135,
    InterpolatePositionClockwise = 136,
    InterpolatePositionAnticlockwise = 137,
    DeformPathForDarkness = 138,
    WaitForPathComplete = 139,
    IsUnitImmortal = 140,
    MakeUnitMortal = 141,
    MakeUnitImmortal = 142,
    MakeJump = 143,
    IsLineOfJumpForward = 144,
    IsLineOfJumpForwardAtTarget = 145,
    SkipMainScriptWait = 146,
    DoesUnitObstacleOverlap = 147,
    FindDoorCounterpart = 148,
    ClearUnitObstacleOverlapFlag = 149,
    SetUnitFirstPersonControl = 150,
    FindClosestUnitWithVariableSet = 151,
    SelectUnitWeapon = 152,
    SetUnitByIdString = 153,
    SetUnitIdString = 154,
    SetFlashlightOn = 155,
    SetFlashlightOff = 156,
    WarpUnitToFloatHeight = 157,
    IsUnitDoorExecuteType = 158,
    SkipUnitWeaponReloadDelay = 159,
    GetUnitWeaponReloadDelay = 160,
    GetUnitWeaponFireTime = 161,
    GetUnitWeaponWaitDelay = 162,
    ListenToEvent = 163,
    MakeJumpTowardPosition = 164,
    IsLineOfJumpTowardPosition = 165,
    IsUnitFacingTarget = 166,
    GhostPredictFuture = 167,
    IsTargetFacingUnit = 168,
    SelectUnitWeaponByValue = 169,
    ReScriptMain = 170,
    ChangeMainScript = 171,
    TerminateMainScript = 172,
    IsFlashlightOn = 173,
    HasFlashlight = 174,
    AccurateDistanceToPosition = 175,
};


} // namespace

// [SECTION] Searches

Unit *UnitScripting::nextOwnedUnit(Game *game, int player, Unit *previous, bool activeOnly)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    const LinkedList *owned = game->getUnitList()->getOwnedUnits(player);
    Unit *result = nullptr;
    bool passed = previous == nullptr;
    forEachUnit(owned,
                [&](Unit *unit)
                {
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
    if (count <= 0)
        return nullptr;
    const int r = game->getGameRandom().nextInt() % count;
    Unit *candidate = nullptr;
    int i = 0;
    forEachUnit(game->getUnitList()->getOwnedUnits(player),
                [&](Unit *unit)
                {
                    const int index = i++;
                    if (!isLiving(unit))
                        return true;
                    candidate = unit;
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
        for (int i = 0; i < 4; i++)
            owner[i] = game != nullptr && game->isHostile(player, i);
    }
    bool of(const Unit *unit) const { return unit->getOwner() >= 0 && unit->getOwner() < 4 && owner[unit->getOwner()]; }
};
} // namespace

Unit *UnitScripting::closestHostileUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    const Hostility hostility(game, player);
    return closestUnit(game, position, 0.0f, false,
                       [&](Unit *unit) { return unit != excluded && hostility.of(unit); });
}

Unit *UnitScripting::closestFriendlyUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    const Hostility hostility(game, player);
    return closestUnit(game, position, 0.0f, false,
                       [&](Unit *unit) { return unit != excluded && !hostility.of(unit); });
}

Unit *UnitScripting::closestOwnedUnit(Game *game, const Vector3 &position, int player, Unit *excluded)
{
    return closestUnit(game, position, 0.0f, false,
                       [&](Unit *unit) { return unit != excluded && unit->getOwner() == player; });
}

Unit *UnitScripting::closestUnitOfType(Game *game, const Vector3 &position, const char *typeName)
{
    return closestUnit(game, position, unsetDistance, true,
                       [&](Unit *unit)
                       {
                           return unit->getUnitType() != nullptr && equals(unit->getUnitType()->getName(), typeName);
                       });
}

Unit *UnitScripting::closestUnitWithVariable(Game *game, const Vector3 &position, const char *variable, bool set)
{
    return closestUnit(game, position, unsetDistance, true,
                       [&](Unit *unit) { return (unit->getVariable(variable) != 0) == set; });
}

Unit *UnitScripting::closestUnitOfTypeWithVariable(Game *game, const Vector3 &position, const char *typeName,
                                                   const char *variable, bool set)
{
    return closestUnit(game, position, unsetDistance, true,
                       [&](Unit *unit)
                       {
                           return unit->getUnitType() != nullptr &&
                                  equals(unit->getUnitType()->getName(), typeName) &&
                                  (unit->getVariable(variable) != 0) == set;
                       });
}

void UnitScripting::moveUnitRelative(Unit *unit, int direction, float distance)
{
    float angle = unit->getRotation().y;
    if (direction == 1)
        angle += 270.0f;
    else if (direction == 2)
        angle += 90.0f;
    else if (direction == 4)
        angle += 180.0f;
    while (angle >= 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    const float radians = angle * degreesToRadians;
    Vector3 position = unit->getPosition();
    position.x -= std::sin(radians) * distance;
    position.z -= std::cos(radians) * distance;
    unit->setPosition(position);
    unit->setWaypoint(position);
    unit->setFinalDestination(position);
}

// The point that far ahead of the unit along its facing.
Vector3 aheadOf(const Unit &unit, float distance)
{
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
    if (ui::GameUI *gameUI = frame.game != nullptr ? frame.game->getGameUI() : nullptr)
        gameUI->requestUnitHealthUpdate(frame.unit->getOwner());
}

// The map and cover queries before a mission map is loaded: value 0.
void noMap(const Frame &frame)
{
    frame.warning(std::string("UnitScripting::process - ") + frame.name() + ", no mission map loaded.");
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
        id = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }
    else
        id = partTypeIdFromString(text);
    PartType *type = getPartTypeById(id);
    if (type == nullptr)
        frame.error(prefix + ", reference to unloaded part type.");
    return type;
}


// Reads a position text, clamps it into the map and lifts it to the ground.
UnitType *readUnitType(const Frame &frame, const char *missingText, const char *unknownText)
{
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
    clampToMapInnerBounds(frame.game, out.x, out.z);
    out.y = mapHeightAt(frame.game, out.x, out.z);
    return true;
}

void setSelection(const Frame &frame, Unit *found)
{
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
    switch (frame.command)
    {
    case FindGroup:
        if (unit == nullptr)
            frame.set(0);
        else
            frame.setBool(UnitScripting::findGroup(game, unit) != nullptr);
        return true;
    case HasGroup:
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
        setSelection(frame, UnitScripting::closestFriendlyUnit(game, gsd.position, gsd.player, unit));
        return true;
    case SetClosestHostileUnit:
        setSelection(frame, UnitScripting::closestHostileUnit(game, gsd.position, gsd.player, unit));
        return true;
    case UnitOwnerPlayer:
        if (frame.needUnit())
            gsd.player = unit->getOwner();
        return true;
    case IsUnitCharacterName:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - isUnitCharacterName parameter missing.");
            return true;
        }
        if (frame.needUnit())
            frame.setBool(unit->getCharacter() != nullptr && !unit->getCharacter()->getName().empty() &&
                          unit->getCharacter()->getName() == text);
        return true;
    case SetNextOwnedUnit:
        setSelection(frame, UnitScripting::nextOwnedUnit(game, gsd.player, unit, true));
        return true;
    case SetRandomOwnedUnit:
        setSelection(frame, UnitScripting::randomOwnedUnit(game, gsd.player));
        return true;
    case IsUnitAvailable:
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
                        if (other != unit && other->getSpawnCoordinates().x == unit->getSpawnCoordinates().x &&
                            other->getSpawnCoordinates().z == unit->getSpawnCoordinates().z &&
                            other->getUnitType() != nullptr && other->getUnitType()->getValues().doorexecute)
                        {
                            found = other;
                            return false;
                        }
                        return true;
                    });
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
        if (!getStringToIntError() && number >= 1)
        {
            gsd.unit = units ? units->getUnitById(UnifiedHandle(number)) : nullptr;
            Logger::getInstance()->warning("GameScripting::process - setUnitByIdString, integer parameter given, "
                                           "treating it as id number (deprecated).");
        }
        else
        {
            const char *idString = equals(text, "$") ? gsd.getStringValue() : text;
            if (idString == nullptr)
                Logger::getInstance()->warning("GameScripting::process - setUnitByIdString, null string value.");
            else
                gsd.unit = units ? units->getUnitByIdString(idString) : nullptr;
        }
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
    default:
        return false;
    }
}

// The path cut to the first points that reach p percent of its length.
void cutPath(const Frame &frame, int percent)
{
    Unit *unit = frame.unit;
    UnitActor *actor = getUnitActorForUnit(unit);
    if (actor == nullptr)
        return;
    Vector3 goal = frame.gsd->position;
    std::unique_ptr<Path> path(actor->solvePath(*unit, unit->getPosition(), goal, 100));
    if (!path || path->getSize() == 0)
    {
        unit->setPath(nullptr);
        unit->setFinalDestination(unit->getPosition());
        unit->setWaypoint(unit->getPosition());
        unit->setLastPathfindSuccess(false);
        return;
    }
    const auto step = [&path](int i)
    {
        const double dx = path->getPointX(i) - path->getPointX(i - 1), dy = path->getPointY(i) - path->getPointY(i - 1);
        return std::sqrt(dx * dx + dy * dy);
    };
    double total = 0;
    for (int i = 1; i < path->getSize(); ++i)
        total += step(i);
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
    auto *cut = new Path;
    for (int i = kept - 1; i >= 0; --i)
        cut->addPoint(path->getPointX(i), path->getPointY(i));
    unit->setPath(cut);
    unit->setPathIndex(1);
    unit->setWaypoint(unit->getPosition());
    const GameMap *map = frame.game->getGameMap();
    const float x = map->obstacleToScaledX(cut->getPointX(kept - 1));
    const float z = map->obstacleToScaledY(cut->getPointY(kept - 1));
    unit->setFinalDestination(Vector3(x, map->getScaledHeightAt(x, z), z));
    unit->setLastPathfindSuccess(true);
}

// Walking and stored-path commands.
bool runMovement(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    const char *text = frame.stringData;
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
        const Vector3 from = gsd.position;
        gsd.position = to;
        UnitActor *actor = unit != nullptr ? getUnitActorForUnit(unit) : nullptr;
        if (actor != nullptr)
        {
            Vector3 goal = to;
            Path *path = actor->solvePath(*unit, from, goal, 100);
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
            frame.needUnit();
            if (frame.command == MoveToPosition)
                *frame.pause = true;
            return true;
        }
        if (UnitActor *actor = getUnitActorForUnit(unit))
            unit->setLastPathfindSuccess(actor->setPathTo(*unit, gsd.position));
        if (frame.command == MoveToPosition)
            waitTicks(frame, 0, true);
        return true;
    case NextPath:
        if (frame.needUnit())
        {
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
        if (unit->getJumpCounter() != 0)
        {
            frame.debug("UnitScripting::process - setSpeed ignored as unit is currently jumping.");
            return true;
        }
        if (unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS)
            return true;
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
        gsd.position = at;
        if (unit == nullptr)
            return true;
        if (frame.command == PathStart)
            unit->setStoredPathStart(0, at, gsd.getPathName());
        else
            unit->setStoredPathEnd(0, at);
        return true;
    }
    case AtPathEnd:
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
        if (!isLiving(leader))
        {
            frame.set(0);
            frame.debug("UnitScripting::process - groupPath for unit with no leader.");
        }
        else if (unit->getScript() != nullptr && leader->getScript() != nullptr &&
                 std::strcmp(unit->getScript(), leader->getScript()) == 0)
        {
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
        const int n = frame.intData == 0 ? frame.valueRegister() : frame.intData;
        if (n >= 0)
        {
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
        if (UnitActor *actor = getUnitActorForUnit(unit))
        {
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
        if (frame.game != nullptr && frame.game->isInCombat() && !unit->isAtPathEnd() && unit->getPath() != nullptr)
        {
            const UnitType *type = unit->getUnitType();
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
    const float length = d.getLength();
    if (turn != 0)
    {
        d.normalize();
        const float t = turn * 1.5707963f;
        d = Vector3(std::cos(t) * d.x + std::sin(t) * d.z, d.y, std::cos(t) * d.z - std::sin(t) * d.x);
    }
    else if (d.getLengthSquared() > 0.0001f)
        d.normalize();
    const float scale = relative ? amount / 100.0f * length : amount;
    frame.gsd->position = unit->getPosition() + Vector3(d.x * scale, d.y * scale, d.z * scale);
}

// Whether the unit faces the point within the tolerance.
bool faces(const Unit *unit, const Vector3 &point, int tolerance)
{
    const float toward = calculateYawBetweenPositions(unit->getPosition(), point);
    return float(tolerance) > std::fabs(getRotationDelta(unit->getRotation().y, toward, 0.0f));
}

void jump(const Frame &frame, bool towardPosition)
{
    Unit *unit = frame.unit;
    if (frame.intData < 1)
    {
        frame.warning("UnitScripting::process - Attempt to makeJump/makeJumpTowardPosition with zero length "
                      "parameter.");
        return;
    }
    if (unit->getJumpCounter() >= 1)
        frame.warning("UnitScripting::process - makeJump/makeJumpTowardPosition command when already jumping.");
    bool forward = true, backward = false, left = false, right = false;
    if (towardPosition)
    {
        const float delta = getRotationDelta(unit->getRotation().y,
                                             calculateYawBetweenPositions(unit->getPosition(), frame.gsd->position), 0.0f);
        UnitScripting::jumpDirection(delta, forward, backward, left, right);
        if (unit->getUnitType() != nullptr && unit->getUnitType()->getUnitTypeId() == UnitScripting::sidewaysJumpType)
        {
            const float a = (unit->getRotation().y + 90.0f) * degreesToRadians;
            const float b = (unit->getRotation().y - 90.0f) * degreesToRadians;
            Vector2 w(unit->getPosition().x - frame.gsd->position.x, unit->getPosition().z - frame.gsd->position.z);
            if (w.x * w.x + w.y * w.y > 0.0f)
                w.normalize();
            const float p = -std::sin(a) * w.x - std::cos(a) * w.y;
            const float q = -std::sin(b) * w.x - std::cos(b) * w.y;
            left = 1.0f - q > 1.0f - p;
            right = !left;
            forward = backward = false;
        }
    }
    if (UnitActor *actor = getUnitActorForUnit(unit))
        actor->startJump(*unit, forward, backward, left, right, frame.intData / 15);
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
        const float d = float(frame.command == PositionCloser ? frame.valueRegister() : frame.intData);
        frame.setBool(squaredDistance(gsd.position, unit->getPosition()) < d * d);
        return true;
    }
    case DistanceToPosition:
        if (frame.needUnit())
            frame.set(int((gsd.position - unit->getPosition()).getLength()));
        return true;
    case AccurateDistanceToPosition:
        if (frame.needUnit())
            frame.set(int((gsd.position - unit->getPosition()).getLength() * 100.0f));
        return true;
    case InterpolatePosition:
        if (!frame.needUnit())
            return true;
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
        Vector3 threat = unit->getPosition();
        if (Unit *target = targetUnitOf(unit))
            threat = target->getPosition();
        else if (unit->getTargeting().hasTarget() && unit->getSeenEnemy() != nullptr)
            threat = unit->getSeenEnemy()->getPosition();
        Vector3 cover;
        const int found = findCoverFrom(game, unit->getPosition(), threat, cover);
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
            const int inside = isInsideBuildingArea(game, unit->getPosition());
            if (inside < 0)
            {
                noMap(frame);
                frame.set(0);
            }
            else
                frame.set(inside);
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
            const int covered = isCoveredFrom(game, unit->getPosition(), target, target ? target->getPosition() : Vector3());
            if (covered < 0)
            {
                noMap(frame);
                frame.set(0);
            }
            else
                frame.set(covered);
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
            const int distance = distanceToCover(game, unit->getPosition());
            if (distance < 0)
            {
                noMap(frame);
                frame.set(0);
            }
            else
                frame.set(distance);
        }
        return true;
    case WarpUnitToPosition:
        if (frame.needUnit())
        {
            UnitActor *actor = getUnitActorForUnit(unit);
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
        if (groundHeightInside(game, position.x, position.z, ground))
            position.y = ground + height;
        unit->setPosition(position);
        unit->setOnGround(height == 0.0f);
        return true;
    }
    case SetUnitSpawnCoordinatesToPosition:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitSpawnCoordinatesToPosition for null "
                                  "unit."))
            unit->setSpawnCoordinates(gsd.position);
        return true;
    case GetUnitAngle:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to getUnitAngle for null unit."))
            frame.set(int(unit->getRotation().y));
        return true;
    case MoveUnitLeft:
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
        if (targetUnitOf(unit) == nullptr)
        {
            frame.set(0);
            return true;
        }
        {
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

int modeOfWord(const char *word)
{
    if (equals(word, "aggressive"))
        return UNIT_MODE_AGGRESSIVE;
    if (equals(word, "defensive"))
        return UNIT_MODE_DEFENSIVE;
    if (equals(word, "holdfire"))
        return UNIT_MODE_HOLD_FIRE;
    if (equals(word, "keeptarget"))
        return UNIT_MODE_KEEP_TARGET;
    return 0;
}

void setTarget(const Frame &frame)
{
    Unit *unit = frame.unit;
    GameScriptData &gsd = *frame.gsd;
    const char *text = frame.stringData;
    UnitTargeting &targeting = unit->getTargeting();
    if (equals(text, "spottedTarget") || equals(text, "alerter") || equals(text, "shooter") || equals(text, "noisy"))
    {
        targeting.clearTarget();
        targeting.setTargetUnit(namedUnit(frame, text, false, false));
    }
    else if (equals(text, "alertTarget"))
    {
        targeting.clearTarget();
        if (Unit *target = targetUnitOf(gsd.alertingUnit))
            targeting.setTargetUnit(target);
    }
    else if (equals(text, "idvalue"))
    {
        const int id = frame.valueRegister();
        if (!isUnitIdValue(id))
        {
            frame.warning("GameScripting::process - setTarget idvalue, value is not a valid id number.");
            return;
        }
        targeting.clearTarget();
        Unit *target = unitsOf(frame) ? unitsOf(frame)->getUnitById(UnifiedHandle(id)) : nullptr;
        if (target != nullptr)
            targeting.setTargetUnit(target);
        else
            frame.warning("GameScripting::process - setTarget idvalue, no unit found with given id number.");
    }
    else if (equals(text, "idstring"))
    {
        if (gsd.getStringValue() == nullptr)
        {
            frame.error("UnitScripting::process - setTarget called with idstring parameter, but string value is "
                        "null.");
            return;
        }
        targeting.clearTarget();
        Unit *target = unitsOf(frame) ? unitsOf(frame)->getUnitByIdString(gsd.getStringValue()) : nullptr;
        if (target != nullptr)
            targeting.setTargetUnit(target);
        else
            frame.warning(std::string("UnitScripting::process - setTarget idstring, no unit found with given id "
                                      "string: ") +
                          gsd.getStringValue());
    }
    else if (equals(text, "position"))
    {
        targeting.clearTarget();
        targeting.setTargetPosition(gsd.position);
    }
    else if (equals(text, "nearest_to_position") || equals(text, "nearest_of_player_to_position"))
    {
        targeting.clearTarget();
        const bool ownedOnly = equals(text, "nearest_of_player_to_position");
        UnitList *units = unitsOf(frame);
        if (units == nullptr)
            return;
        Unit *best = nullptr;
        float bestDistance = 0.0f;
        forEachUnit(ownedOnly ? units->getOwnedUnits(gsd.player) : units->getAllUnits(),
                    [&](Unit *other)
                    {
                        if (other == unit || !isLiving(other))
                            return true;
                        const float d = squaredDistance(other->getPosition(), unit->getPosition());
                        if (best == nullptr || d < bestDistance)
                        {
                            best = other;
                            bestDistance = d;
                        }
                        return true;
                    });
        if (best != nullptr)
            targeting.setTargetUnit(best);
    }
    else
        frame.warning("UnitScripting::process - setTarget parameter invalid.");
}

void destroyUnit(const Frame &frame)
{
    Unit *unit = frame.unit;
    unit->setHP(unit->getUnitType() != nullptr ? unit->getUnitType()->getValues().minhp : 0);
    unit->setDestroyed(true);
    int animation;
    if (unit->getSpeed() == UNIT_SPEED_CRAWL)
        animation = 54;
    else
        animation = (frame.game != nullptr && (frame.game->getGameRandom().nextInt() & 1)) ? 5 : 4;
    if (AnimationSet *set = unit->getAnimationSet())
    {
        if (!set->isAnimationInSet(animation))
            animation = set->isAnimationInSet(41) ? 41 : 0;
        set->animate(unit, animation);
    }
}

void selectWeapon(const Frame &frame, int n)
{
    Unit *unit = frame.unit;
    int count = UNIT_MAX_WEAPONS;
    for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        if (unit->getWeaponType(slot) == nullptr)
        {
            count = slot;
            break;
        }
    if ((n == -1 || (n >= 0 && n < count)) && n != unit->getSelectedWeapon())
    {
        unit->setSelectedWeapon(n);
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            unit->setWeaponActive(slot, slot == n);
    }
}

void selectWeaponOfType(const Frame &frame, bool secondary)
{
    Unit *unit = frame.unit;
    PartType *type = readPartType(frame);
    if (type == nullptr)
        return;
    if (!frame.needUnitOrError(secondary
                                   ? "UnitScripting::process - Attempt to setSelectedSecondaryWeapon for null unit."
                                   : "UnitScripting::process - Attempt to setSelectedWeapon for null unit."))
        return;
    const int slot = unit->getWeaponByWeaponType(type->getPartTypeId());
    if (slot < 0)
    {
        frame.warning(secondary ? "UnitScripting:process - setSelectedSecondaryWeapon, unit did not have such weapon"
                                : "UnitScripting:process - setSelectedWeapon, unit did not have such weapon");
        return;
    }
    if (secondary)
        unit->setSelectedSecondaryWeapon(slot);
    else
        unit->setSelectedWeapon(slot);
    if (unit->isActive())
        for (int k = 0; k < UNIT_MAX_WEAPONS; k++)
            unit->setWeaponActive(k, k == slot);
}

// The reload, fire and wait timers of the selected weapon, in ms.
int selectedWeaponTimer(const Unit *unit, int command)
{
    const int slot = unit->getSelectedWeapon();
    if (slot < 0 || slot >= UNIT_MAX_WEAPONS)
        return 0;
    if (command == GetUnitWeaponReloadDelay)
        return unit->getWeaponReloadDelay(slot) * 15;
    if (command == GetUnitWeaponFireTime)
        return unit->getWeaponFireTime(slot) * 15;
    return unit->getWeaponWaitDelay(slot) * 15;
}

// Combat state, weapon, level AI and main script commands.
bool runCombat(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case SetMode:
    {
        if (!frame.needUnit())
            return true;
        const int mode = modeOfWord(text);
        if (mode == 0)
            frame.warning("UnitScripting::process - setMode parameter invalid.");
        else
            unit->setMode(mode);
        return true;
    }
    case IsMode:
    {
        if (!frame.needUnit())
            return true;
        frame.set(0);
        const int mode = modeOfWord(text);
        if (mode == 0)
            frame.warning("UnitScripting::process - isMode parameter invalid.");
        else
            frame.setBool(unit->getMode() == mode);
        return true;
    }
    case HasTarget:
        if (frame.needUnit())
            frame.setBool(unit->getTargeting().hasTarget());
        return true;
    case SetTarget:
        if (text == nullptr)
            frame.warning("UnitScripting::process - setTarget parameter expected.");
        else if (frame.needUnit())
            setTarget(frame);
        return true;
    case TargetCloserTo:
    {
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - targetCloserTo parameter expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        float own = unsetDistance, other = unsetDistance;
        if (unit->getTargeting().hasTarget())
        {
            Unit *target = unit->getTargeting().getTargetUnit();
            own = squaredDistance(unit->getPosition(),
                                  target ? target->getPosition() : unit->getTargeting().getTargetPosition());
        }
        Unit *named = isNamedUnitWord(text) ? namedUnit(frame, text, false, false) : nullptr;
        if (named != nullptr)
            other = squaredDistance(unit->getPosition(), named->getPosition());
        else if (equals(text, "position"))
            other = squaredDistance(unit->getPosition(), gsd.position);
        else
            frame.warning("UnitScripting::process - targetCloserTo parameter invalid.");
        frame.setBool(own < other);
        return true;
    }
    case Alert:
    case AlertAtPosition:
        if (frame.intData < 1)
        {
            frame.error(frame.command == Alert ? "UnitScripting::process - alert value out of range."
                                               : "UnitScripting::process - alertAtPosition value out of range.");
            return true;
        }
        if (unit == nullptr)
        {
            frame.warning(frame.command == Alert
                              ? "UnitScripting::process - Attempt to call alert for null unit."
                              : "UnitScripting::process - Attempt to call alertAtPosition for null unit.");
            return true;
        }
        if (game != nullptr && game->getGameScripting() != nullptr)
            game->getGameScripting()->makeAlert(unit, frame.intData,
                                                frame.command == Alert ? unit->getPosition() : gsd.position);
        return true;
    case AdaptGroupScript:
    {
        if (!frame.needUnit())
            return true;
        Unit *leader = unit->getLeader();
        if (!isLiving(leader))
        {
            frame.debug("UnitScripting::process - adaptGroupScript for unit with no leader.");
            frame.set(0);
            return true;
        }
        const char *mine = unit->getScript();
        const char *theirs = leader->getScript();
        const bool same = (mine == nullptr && theirs == nullptr) ||
                          (mine != nullptr && theirs != nullptr && std::strcmp(mine, theirs) == 0);
        if (same)
        {
            frame.set(0);
            return true;
        }
        unit->setScript(theirs);
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        frame.set(1);
        return true;
    }
    case HealthPercentage:
        if (frame.needUnit())
            frame.set(unit->getMaxHP() != 0 ? unit->getHP() * 100 / unit->getMaxHP() : 0);
        return true;
    case HeatPercentage:
        if (frame.needUnit())
            frame.set(unit->getMaxHeat() < 1 ? 0 : unit->getHeat() * 100 / unit->getMaxHeat());
        return true;
    case AmmoPercentage:
    {
        if (!frame.needUnit())
            return true;
        int result = -1;
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
        {
            if (unit->getWeaponType(slot) == nullptr)
                continue;
            const int maximum = unit->getWeaponMaxAmmoAmount(slot);
            if (maximum >= 1)
                result = std::max(result, unit->getWeaponAmmoAmount(slot) * 100 / maximum);
        }
        frame.set(result);
        return true;
    }
    case IsUnitDestroyed:
        if (frame.needUnit())
            frame.setBool(unit->isDestroyed());
        return true;
    case SetUnitVariable:
    case GetUnitVariable:
    {
        if (text == nullptr)
        {
            frame.warning(frame.command == SetUnitVariable ? "UnitScripting::process - setUnitVariable parameter missing."
                                                           : "UnitScripting::process - getUnitVariable parameter missing.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        const bool byNumber = text[0] >= '0' && text[0] <= '9';
        if (frame.command == SetUnitVariable)
        {
            if (byNumber)
                unit->setVariable(stringToInt(text), frame.valueRegister());
            else
                unit->setVariable(text, frame.valueRegister());
        }
        else
            frame.set(byNumber ? unit->getVariable(stringToInt(text)) : unit->getVariable(text));
        return true;
    }
    case IsTargetUnconscious:
        if (frame.needUnit())
        {
            Unit *target = targetUnitOf(unit);
            frame.setBool(target != nullptr && target->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS);
        }
        return true;
    case IsUnitUnconscious:
        if (frame.needUnit())
            frame.setBool(unit->getMoveState() == UNIT_MOVE_STATE_UNCONSCIOUS);
        return true;
    case MakeUnitVisible:
        if (!frame.needUnit())
            return true;
        unit->getVisibility().setSeenByPlayer(0, true);
        unit->getVisibility().setVisible(true);
        if (unit->getVisualObject() != nullptr)
            unit->getVisualObject()->setVisible(true);
        return true;
    case AddHealth:
        if (!frame.needUnit())
            return true;
        if (frame.intData == 0)
        {
            frame.warning("UnitScripting::process - addHealth with zero value.");
            return true;
        }
        unit->setHP(saturatedInt(int64_t(unit->getHP()) + frame.intData));
        requestHealthUpdate(frame);
        return true;
    case AddArmor:
        if (!frame.needUnit())
            return true;
        if (frame.intData == 0)
            frame.warning("UnitScripting::process - addArmor with zero value.");
        else
            unit->setArmor(saturatedInt(int64_t(unit->getArmor()) + frame.intData));
        return true;
    case GetArmor:
        if (frame.needUnit())
            frame.set(unit->getArmor());
        return true;
    case SetArmorClass:
        if (frame.needUnit())
            unit->setArmorClass(frame.intData);
        return true;
    case GetArmorClass:
        if (frame.needUnit())
            frame.set(unit->getArmorClass());
        return true;
    case SetArmorAtLeastTo:
    case SetArmorClassAtLeastTo:
    {
        if (!frame.needUnit())
            return true;
        frame.set(0);
        const bool armor = frame.command == SetArmorAtLeastTo;
        if (frame.intData == 0)
        {
            frame.warning(armor ? "UnitScripting::process - setArmorAtLeastTo with zero value."
                                : "UnitScripting::process - setArmorClassAtLeastTo with zero value.");
            return true;
        }
        if (armor && unit->getArmor() < frame.intData)
        {
            unit->setArmor(frame.intData);
            frame.set(1);
        }
        else if (!armor && unit->getArmorClass() < frame.intData)
        {
            unit->setArmorClass(frame.intData);
            frame.set(1);
        }
        return true;
    }
    case SetHealth:
        if (!frame.needUnit())
            return true;
        unit->setHP(frame.intData);
        requestHealthUpdate(frame);
        if (frame.intData < 0)
        {
            unit->setMoveState(UNIT_MOVE_STATE_UNCONSCIOUS);
            unit->setMoveStateCounter(0);
        }
        return true;
    case ForceUnitAnimation:
    {
        if (!frame.needUnit("GameScripting::process - Attempt to forceUnitAnimation for null unit."))
            return true;
        if (text == nullptr)
        {
            frame.warning("GameScripting::process - forceUnitAnimation parameter missing.");
            return true;
        }
        const int number = getAnimNumberByName(text);
        if (number == -1)
            frame.warning("GameScripting::process - forceUnitAnimation anim by given name not found.");
        else
            unit->setForcedAnimation(number);
        return true;
    }
    case EndForcedUnitAnimation:
        if (frame.needUnit("GameScripting::process - Attempt to endForcedUnitAnimation for null unit."))
            unit->setForcedAnimation(0);
        return true;
    case DisableUnitAI:
        if (frame.needUnit("GameScripting::process - Attempt to disableUnitAI for null unit."))
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->setEnabled(false, false);
        return true;
    case EnableUnitAI:
        if (frame.needUnit("GameScripting::process - Attempt to enableUnitAI for null unit."))
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->setEnabled(true, false);
        return true;
    case ClearTarget:
        if (frame.needUnit("GameScripting::process - Attempt to clearTarget for null unit."))
            unit->getTargeting().clearTarget();
        return true;
    case GiveUnitItem:
        if (text == nullptr)
        {
            frame.error("GameScripting::process - giveUnitItem parameter missing, item type name expected.");
            return true;
        }
        if (frame.needUnit("GameScripting::process - Attempt to giveUnitItem for null unit."))
        {
            if (IUnitInventoryHost *items = frame.game->getInventoryHost())
                UnitInventory::giveUnitItem(*items, unit, text);
        }
        return true;
    case SetSelectedWeapon:
        selectWeaponOfType(frame, false);
        return true;
    case SetSelectedSecondaryWeapon:
        selectWeaponOfType(frame, true);
        return true;
    case DestroyUnit:
        if (frame.needUnit("GameScripting::process - Attempt to destroyUnit for null unit."))
            destroyUnit(frame);
        return true;
    case MakeUnitExecute:
        if (frame.needUnit("GameScripting::process - Attempt to makeUnitExecute for null unit."))
            if (UnitActor *actor = getUnitActorForUnit(unit); actor != nullptr && game != nullptr)
            {
                GameScripting *scripting = game->getGameScripting();
                actor->executeNearestUnit(*unit, [scripting, unit](Unit &other) {
                    return scripting != nullptr && scripting->runExecuteScript(&other, unit);
                });
            }
        return true;
    case SetFlashlightEnergy:
    case SetFlashlightOn:
    case SetFlashlightOff:
        if (Flashlight *light = frame.needUnit() ? unit->getFlashlight() : nullptr)
        {
            if (frame.command == SetFlashlightEnergy)
                light->setEnergy(frame.valueRegister());
            else
                light->setOn(frame.command == SetFlashlightOn);
        }
        return true;
    case GetFlashlightEnergy:
    case IsFlashlightOn:
    case HasFlashlight:
        if (frame.needUnit())
        {
            const Flashlight *light = unit->getFlashlight();
            if (frame.command == HasFlashlight)
                frame.setBool(light != nullptr);
            else if (light == nullptr)
            {
                frame.set(0);
                if (frame.command == IsFlashlightOn)
                    frame.warning("UnitScripting::process - isFlashlightOn called for unit that has no flashlight.");
            }
            else
                frame.set(frame.command == IsFlashlightOn ? int(light->isFlashlightOn())
                                                          : light->getFlashlightEnergy());
        }
        return true;
    case IsUnitImmortal:
        if (frame.needUnit())
            frame.setBool(unit->isImmortal());
        return true;
    case MakeUnitMortal:
        if (frame.needUnit())
            unit->setImmortal(false, false);
        return true;
    case MakeUnitImmortal:
        if (frame.needUnit("UnitScripting::process - Attempt to makeUnitImmortal / makeUnitImmortalWithHitScript "
                           "for null unit."))
            unit->setImmortal(true, false);
        return true;
    case SkipMainScriptWait:
        if (frame.needUnit())
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->skipMainScriptWait();
        return true;
    case DoesUnitObstacleOverlap:
        if (frame.needUnit())
            frame.setBool(unit->isFootprintOverlap());
        return true;
    case ClearUnitObstacleOverlapFlag:
        if (frame.needUnit())
            unit->setFootprintOverlap(false);
        return true;
    case SelectUnitWeapon:
    case SelectUnitWeaponByValue:
        if (frame.needUnitOrError("UnitScripting::process - Attempt to setUnitWeapon/setUnitWeaponByValue for null "
                                  "unit."))
            selectWeapon(frame, frame.command == SelectUnitWeapon ? frame.intData : frame.valueRegister());
        return true;
    case SkipUnitWeaponReloadDelay:
    {
        if (!frame.needUnit())
            return true;
        const int slot = unit->getSelectedWeapon();
        if (slot >= 0 && slot < UNIT_MAX_WEAPONS && unit->getWeaponReloadDelay(slot) >= 2)
            unit->setWeaponReloadDelay(slot, std::max(1, unit->getWeaponReloadDelay(slot) - frame.intData / 15));
        return true;
    }
    case GetUnitWeaponReloadDelay:
    case GetUnitWeaponFireTime:
    case GetUnitWeaponWaitDelay:
        if (frame.needUnit())
            frame.set(selectedWeaponTimer(unit, frame.command));
        return true;
    case ListenToEvent:
        if (text == nullptr)
        {
            frame.warning("UnitScripting::process - listenToEvent parameter missing, event name expected.");
            return true;
        }
        if (!frame.needUnit())
            return true;
        if (equals(text, "event_fire_complete") || equals(text, "event_jump_start") ||
            equals(text, "event_jump_continue") || equals(text, "event_jump_end"))
        {
            if (UnitLevelAI *ai = unit->getUnitLevelAI())
                ai->listenToEvent(equals(text, "event_fire_complete") ? UnitLevelAI::EVENT_FIRE_COMPLETE
                                  : equals(text, "event_jump_start")  ? UnitLevelAI::EVENT_JUMP_START
                                  : equals(text, "event_jump_end")    ? UnitLevelAI::EVENT_JUMP_END
                                                                      : UnitLevelAI::EVENT_JUMP_CONTINUE);
        }
        else
        {
            frame.warning("UnitScripting::process - listenToEvent parameter invalid, no such event name.");
            frame.debug(text);
        }
        return true;
    case GhostPredictFuture:
    {
        if (!frame.needUnit() || frame.game == nullptr || frame.game->getGameUI() == nullptr)
            return true;
        for (int round = 0; round < 4; ++round)
        {
            Unit *player = frame.game->getGameUI()->getFirstPersonUnit(0);
            Unit *playerGhost = player != nullptr ? frame.game->createGhostUnit(player) : nullptr;
            Unit *unitGhost = playerGhost != nullptr ? frame.game->createGhostUnit(unit) : nullptr;
            if (playerGhost != nullptr && unitGhost != nullptr)
            {
                unitGhost->getTargeting().setTargetUnit(playerGhost);
                playerGhost->getTargeting().setTargetUnit(unitGhost);
            }
        }
        return true;
    }
    case ReScriptMain:
        if (!frame.needUnit())
            return true;
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        frame.debug("UnitScripting::process - reScriptMain, main script will restart once the current main script "
                    "process finishes.");
        return true;
    case ChangeMainScript:
        if (!frame.needUnit())
            return true;
        unit->setScript(text != nullptr && text[0] != '\0' ? text : nullptr);
        if (UnitLevelAI *ai = unit->getUnitLevelAI())
            ai->requestRestart();
        return true;
    case TerminateMainScript:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to terminateScriptMain for null unit."))
            return true;
        UnitLevelAI *ai = unit->getUnitLevelAI();
        if (ai != nullptr && ai->isMainScriptProcess(frame.process))
        {
            frame.warning("UnitScripting::process - terminateMainScript, main script self termination not allowed.");
            return true;
        }
        frame.warning("UnitScripting::process - terminateMainScript, main script process will be immediately "
                      "terminated.");
        frame.warning("Unexpected behaviour may appear due to unclean exit.");
        if (ai != nullptr)
            ai->terminateMainScript();
        return true;
    }
    default:
        return false;
    }
}

// The visuals and weapons of an active unit after its part tree grew.
void refreshActiveUnitParts(const Frame &frame, Part *added)
{
    Unit *unit = frame.unit;
    if (unit->isActive())
    {
        if (frame.game != nullptr && unit->getRootPart() != nullptr)
            frame.game->rebuildVisualForParts(unit, unit->getRootPart(), false);
        if (unit->getStopDelay() < 2)
            unit->setStopDelay(2);
        if (AnimationSet *set = unit->getAnimationSet(); set != nullptr && set->isAnimationInSet(1))
            unit->setAnimation(1);
        if (added->getType() != nullptr && added->getType()->isInheritedFrom(partTypeIdFromString("Weap")))
        {
            unit->returnAmmoToParts();
            unit->initWeapons();
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            {
                const Weapon *weapon = unit->getWeaponType(slot);
                if (weapon != nullptr && weapon->getValues().throwable)
                    unit->setSelectedSecondaryWeapon(slot);
            }
            for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            {
                unit->reloadWeapon(slot, true);
                unit->setWeaponActive(slot, slot == unit->getSelectedWeapon());
            }
        }
    }
    if (added->getType() != nullptr && added->getType()->getPartTypeId() == partTypeIdFromString("DoorDirR"))
        unit->setDoorRight(true);
}

// A part of the type for the current player, in the game's part list and
// the part register.
Part *newPart(const Frame &frame, PartType *type)
{
    Part *part = type->createPart();
    if (part == nullptr)
        return nullptr;
    if (frame.game != nullptr && frame.game->getPartList() != nullptr)
        frame.game->getPartList()->addPart(part);
    frame.gsd->part = part;
    part->setOwner(frame.gsd->player);
    return part;
}

// Creation, character and part commands.
bool runCreation(const Frame &frame)
{
    GameScriptData &gsd = *frame.gsd;
    Unit *unit = frame.unit;
    Game *game = frame.game;
    const char *text = frame.stringData;
    switch (frame.command)
    {
    case AddCharacter:
    {
        if (text == nullptr)
        {
            frame.error("UnitScripting::process - addCharacter parameter missing.");
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to addCharacter for null unit."))
            return true;
        // The unit owns its character: the game deletes it with the unit.
        Character *old = unit->getCharacter();
        unit->setCharacter(new Character(text));
        delete old;
        return true;
    }
    case AddUnit:
    {
        UnitType *type = readUnitType(frame, "UnitScripting::process - addUnit parameter missing (unit type expected).",
                                      "UnitScripting::process - addUnit, reference to unknown unit type.");
        if (type == nullptr)
            return true;
        if (type->getValues().allowrespawn)
        {
            if (!type->getValues().removedestroyed)
            {
                frame.warning("UnitScripting::process - addUnit, unit type has \"allowrespawn\" on, but does not "
                              "have \"removedestroyed\" on (useless combination).");
                frame.debug(text);
            }
            Unit *reused = game != nullptr ? UnitSpawner::findReusableUnit(*game, type, gsd.player) : nullptr;
            if (reused != nullptr && UnitSpawner::recycleUnit(*game, *reused))
            {
                gsd.unit = reused;
                return true;
            }
        }
        Unit *created = type->newUnitInstance(gsd.player);
        gsd.unit = created;
        if (created == nullptr || unitsOf(frame) == nullptr)
        {
            delete created;
            gsd.unit = nullptr;
            frame.error("UnitScripting::process - addUnit, internal error while creating unit.");
            return true;
        }
        unitsOf(frame)->addUnit(created);
        created->setActive(false);
        return true;
    }
    case AddUnitRootPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        if (!frame.needUnitOrError("UnitScripting::process - addUnitRootPart, attempted to add root part to null "
                                   "unit."))
            return true;
        if (Part *old = unit->getRootPart())
        {
            frame.debug("UnitScripting::process - addUnitRootPart, detaching old root part and sub parts.");
            // The player's own parts go back to storage, the rest are freed.
            if (game != nullptr)
            {
                game->deleteVisualOfParts(unit, old, false);
                game->detachParts(unit, old);
            }
            else
            {
                unit->setRootPart(nullptr);
                GameScriptData::forgetPartTreeEverywhere(old);
                deletePartTree(old, nullptr);
            }
        }
        Part *part = newPart(frame, type);
        if (part == nullptr)
            return true;
        unit->setRootPart(part);
        if (unit->isActive() && game != nullptr)
        {
            game->deleteVisualOfParts(unit, part, false);
            game->createVisualForParts(unit, part, false);
        }
        return true;
    }
    case AddSubPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        Part *parent = gsd.part;
        if (parent == nullptr)
        {
            frame.error("UnitScripting::process - addSubPart, attempted to add sub-part to null parent part.");
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - addSubPart, attempted to add sub-part to null unit."))
            return true;
        PartType *parentType = parent->getType();
        int slot = -1;
        for (int i = 0; parentType != nullptr && i < parentType->getSlotAmount() && slot < 0; i++)
            if (parent->getSubPart(i) == nullptr && parentType->getSlotType(i) != nullptr &&
                type->isInheritedFrom(parentType->getSlotType(i)))
                slot = i;
        if (slot < 0)
        {
            frame.error("UnitScripting::process - addSubPart, added sub-part does not fit parent part.");
            return true;
        }
        Part *part = newPart(frame, type);
        if (part == nullptr)
            return true;
        parent->setSubPart(slot, part);
        refreshActiveUnitParts(frame, part);
        return true;
    }
    case ToParentPart:
        if (gsd.part == nullptr)
            frame.error("UnitScripting::process - toParentPart, attempted to select parent for null part.");
        else
            gsd.part = gsd.part->getParent();
        return true;
    case ToRootPart:
        if (frame.needUnitOrError("UnitScripting::process - toRootPart, attempted to select root part for null unit."))
            gsd.part = unit->getRootPart();
        return true;
    case SpawnUnit:
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to spawnUnit for null unit."))
            return true;
        if (game == nullptr || !game->isInCombat())
        {
            frame.error("UnitScripting::process - spawnUnit not allowed in menu mode.");
            return true;
        }
        if (unit->isActive())
        {
            frame.error("UnitScripting::process - spawnUnit for unit that is already active.");
            return true;
        }
        UnitSpawner::spawnUnit(*game, *unit);
        return true;
    case SetUnitScript:
        if (text == nullptr)
        {
            if (unit != nullptr)
                unit->setScript(nullptr);
            return true;
        }
        if (!frame.needUnitOrError("UnitScripting::process - Attempt to setUnitScript for null unit."))
            return true;
        unit->setScript(text[0] == '\0' || equals(text, "null") ? nullptr : text);
        return true;
    case SeekSubPart:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        Part *parent = gsd.part;
        if (parent == nullptr)
        {
            frame.error("UnitScripting::process - seekSubPart, attempted to seek sub-part to null parent part.");
            return true;
        }
        Part *found = nullptr;
        const int slots = parent->getType() != nullptr ? parent->getType()->getSlotAmount() : 0;
        for (int i = 0; i < slots && found == nullptr; i++)
        {
            Part *sub = parent->getSubPart(i);
            if (sub != nullptr && sub->getType() != nullptr &&
                (sub->getType() == type || sub->getType()->isInheritedFrom(type)))
                found = sub;
        }
        gsd.part = found;
        frame.setBool(found != nullptr);
        return true;
    }
    case IsPartAvailable:
        frame.setBool(gsd.part != nullptr);
        return true;
    case AddAmmoToPart:
    {
        if (!frame.needUnit("UnitScripting::process - Attempt to addAmmoToPart for null unit."))
            return true;
        if (gsd.part == nullptr)
        {
            frame.warning("UnitScripting::process - Attempt to addAmmoToPart for null part.");
            return true;
        }
        if (frame.intData == 0)
        {
            frame.warning("UnitScripting::process - addAmmoToPart with zero value.");
            return true;
        }
        PartType *type = gsd.part->getType();
        if (type == nullptr || !type->isInheritedFrom(partTypeIdFromString("Ammo")))
        {
            frame.warning("UnitScripting::process - Attempt to addAmmoToPart to non-ammo part.");
            return true;
        }
        frame.setBool(unit->addAmmo(type, frame.intData));
        return true;
    }
    case IsPartType:
    {
        PartType *type = readPartType(frame);
        if (type == nullptr)
            return true;
        if (gsd.part == nullptr)
        {
            frame.error("UnitScripting::process - isPartType, attempted to check type for null part.");
            return true;
        }
        frame.setBool(gsd.part->getType() == type);
        return true;
    }
    default:
        return false;
    }
}

} // namespace unitcommands

void UnitScripting::jumpDirection(float delta, bool &forward, bool &backward, bool &left, bool &right)
{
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
    const Frame frame{process, command, intData, stringData, lastValue, gsd, game, pause, gsd->unit};
    if (command < 1 || command > 350)
    {
        process->error("UnitScripting::process - Unknown command.");
        return;
    }
    if (runSelection(frame) || runMovement(frame) || runPosition(frame) || runCombat(frame) || runCreation(frame) ||
        runLookupAndGroups(frame) || runPlacement(frame) || runHealth(frame) ||
        runLooks(frame) || runDodge(frame))
        return;
    // An id of the area that names no command.
    process->error("UnitScripting::process - Unknown command.");
}

} // namespace game
