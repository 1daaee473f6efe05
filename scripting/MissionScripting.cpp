// The mission commands: results and what follows, hostility, spawns, the
// player's parts, and unit counts around positions and the checkpoint.
#include "scripting/MissionScripting.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "game/Building.h"
#include "game/Game.h"
#include "game/GameScene.h"
#include "items/Part.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/MissionQueries.h"
#include "scripting/SaveGameScripting.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"
#include "units/CheckpointQueries.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

namespace
{
// Converts between script seconds and game ticks: setCounter multiplies by it and the elapsed time
// command divides by it.
constexpr int ticksPerSecond = 67;
// Counts characters without the terminator, so "1234567,1234567" with its 15 characters still
// passes, while a text of 16 is refused before any parsing.
constexpr int spawnTextMaxLength = 15;

// Process-wide copy of the last material name a script set, empty until then. getTerrainMaterial
// hands out a reference to it, so whoever keeps that reference sees later changes too.
std::string terrainMaterial;

// Commands arrive as plain integers, so changing a value here changes which command a script runs.
// 1633 and 1635 have no entry; unless processSaveGameCommand takes them first, they end in the
// default case of run.
enum MissionCommandId
{
    SET_MISSION_SUCCESS_COUNTER = 1600,
    SET_MISSION_FAILURE_COUNTER = 1601,
    COUNT_ALIVE_UNITS = 1602,
    COUNT_ALIVE_HOSTILE_UNITS = 1603,
    IS_MISSION_SUCCESS = 1604,
    IS_MISSION_FAILURE = 1605,
    ELAPSED_MISSION_TIME = 1606,
    SET_MISSION = 1607,
    END_COMBAT = 1608,
    HOSTILES_NEAR_POSITION = 1609,
    FRIENDLYS_NEAR_POSITION = 1610,
    IS_EVERY_UNIT_NEAR_CHECKPOINT = 1611,
    IS_ANY_UNIT_NEAR_CHECKPOINT = 1612,
    IS_POSITION_NEAR_CHECKPOINT = 1613,
    SET_CHECKPOINT_TO_POSITION = 1614,
    CLEAR_CHECKPOINT = 1615,
    IS_EVERY_UNIT_NEAR_POSITION = 1616,
    IS_ANY_UNIT_NEAR_POSITION = 1617,
    ADD_BUILDING_TO_POSITION = 1618,
    ADD_MONEY = 1619,
    SET_HOSTILE = 1620,
    SET_FRIENDLY = 1621,
    SET_SPAWN = 1622,
    ALLOW_PART_TYPE = 1623,
    ADD_STORAGE_PART = 1624,
    CONSCIOUS_HOSTILES_NEAR_POSITION = 1625,
    PLAYER_UNITS_IN_ACTION = 1626,
    COUNT_CONSCIOUS_UNITS = 1627,
    OWNED_NEAR_POSITION = 1628,
    IS_MISSION_RUNNING = 1629,
    OWNED_NEAR_POSITION_BY_VALUE = 1630,
    SET_TERRAIN_CUT = 1631,
    SET_MISSION_FILE = 1632,
    GET_MISSION_ID_STRING = 1634,
    SET_TERRAIN_MATERIAL = 1636,
    SET_PHYSICS_WATER_SETTINGS = 1637,
    SET_ALPHA_TEST_PASS_ENABLED = 1638,
    SET_SUCCESS_MISSION = 1639,
    UNLOCK_SURVIVAL_MISSION = 1640,
    SET_MISSION_ABORT_COUNTER = 1641,
    PLAYER_SPAWN_POSITION = 1642,
};

// The arguments of one command, bundled so the helpers below need a single parameter. It owns
// nothing and lives for one call of run. The methods are const yet write results, because they
// write through the pointers and not into the frame. process has ruled out a null value, gsd and
// game, but text may still be null when the script gave no string.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *text;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game &game;

    int player() const { return gsd->player; }
    void set(int result) const { *value = result; }
    void setBool(bool result) const { *value = result ? 1 : 0; }
    void error(const char *message) const { process->error(message); }
    void warning(const char *message) const { process->warning(message); }
};

// A counter set in seconds stays put once its result is reached.
void setCounter(const Frame &f, bool success, bool abort)
{
    // A negative countdown means the result has been reached. Returning here also skips the abort
    // flag below, so a mission that has already failed is not marked as aborted afterwards.
    const int current = success ? f.game.getSuccessCountdown() : f.game.getFailureCountdown();
    if (current < 0)
        return;
    // Multiplied in long long because the product can leave the int range: 3 seconds give 201
    // ticks, but from 32051995 seconds on the product exceeds INT_MAX and is clamped. A negative
    // argument gives a negative countdown, which the result queries read as reached at once.
    const long long ticks = (long long)f.intData * ticksPerSecond;
    const int clamped = ticks > INT_MAX ? INT_MAX : ticks < INT_MIN ? INT_MIN : int(ticks);
    if (success)
        f.game.setSuccessCountdown(clamped);
    else
        f.game.setFailureCountdown(clamped);
    if (abort)
        f.game.setMissionAborted(true);
}

// The counts need a radius of at least 1.
bool radiusInRange(const Frame &f, int radius, const char *warningText)
{
    // On false the callers skip their count, so the value register keeps what it held before the
    // command.
    if (radius >= 1)
        return true;
    f.warning(warningText);
    return false;
}

// Reads the half-open range from begin to end as a number from 1 to INT_MAX. On failure out is
// left untouched, and the caller reports the error.
bool readPositiveInt(const char *begin, const char *end, int &out)
{
    if (begin == end)
        return false;
    // strtol needs a terminated text, and the range for x ends at a comma inside a longer one,
    // hence the copy.
    std::string digits(begin, end);
    char *stop = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would look like a failure here.
    errno = 0;
    const long number = std::strtol(digits.c_str(), &stop, 10);
    // The INT_MAX test matters where long is wider than int; without it the cast below could
    // change the number. Zero is refused along with negatives.
    if (errno != 0 || stop == digits.c_str() || number <= 0 || number > INT_MAX)
        return false;
    out = int(number);
    return true;
}

// Takes "x,y" in map cells for the script's own player. "10,20" splits at the comma into 10 and
// 20; "10," fails because the second range is empty, and "0,5" because zero is not positive. The
// cell is stored after both numbers have been read, so a bad text changes nothing.
void setSpawn(const Frame &f)
{
    if (f.text == nullptr)
    {
        f.error("GameScripting::process - setSpawn parameter missing.");
        return;
    }
    if (std::strlen(f.text) > spawnTextMaxLength)
    {
        f.error("GameScripting::process - setSpawn parameter format bad.");
        return;
    }
    const char *comma = std::strchr(f.text, ',');
    int x = 0, y = 0;
    if (comma == nullptr || !readPositiveInt(f.text, comma, x) ||
        !readPositiveInt(comma + 1, comma + std::strlen(comma), y))
    {
        f.error("GameScripting::process - setSpawn parameter bad.");
        return;
    }
    f.game.setSpawnCell(f.player(), x, y);
}

// intData names the other player, 0 to 3. Outside that range the caller's error text is reported
// and the hostility stays as it was.
void setHostility(const Frame &f, bool hostile, const char *errorText)
{
    if (f.intData < 0 || f.intData > 3)
    {
        f.error(errorText);
        return;
    }
    f.game.setHostile(f.player(), f.intData, hostile);
}

void playerParts(const Frame &f, bool storage)
{
    if (f.text == nullptr)
    {
        f.error(storage ? "GameScripting::process - addStoragePart parameter missing."
                        : "GameScripting::process - allowPartType parameter missing.");
        return;
    }
    // Starts as false so that a game without its part lists ends in the same failure message as a
    // part the manager refuses.
    bool done = false;
    if (f.game.getPartList() != nullptr && f.game.getPartTypeAvailabilityList() != nullptr)
    {
        // Built for this one call over the game's own lists, which is why both pointers are tested
        // before they are dereferenced.
        PlayerPartsManager parts(*f.game.getPartList(), *f.game.getPartTypeAvailabilityList());
        if (storage)
        {
            // The new part becomes the script's current part. After a failure gsd keeps the part
            // it had, so later commands still refer to the earlier one.
            Part *part = parts.addStoragePart(f.player(), f.text);
            if (part != nullptr)
                f.gsd->part = part;
            done = part != nullptr;
        }
        else
            done = parts.allowPartType(f.player(), f.text);
    }
    if (!done)
        f.error(storage ? "GameScripting::process - addStoragePart failed."
                        : "GameScripting::process - allowPartType failed.");
}

// The height before the first comma; the damping after it. A text without
// a comma keeps the damping rather than reading it out of the height.
void setPhysicsWaterSettings(const Frame &f)
{
    if (f.text == nullptr)
    {
        f.error("GameScripting::process - setPhysicsWaterSettings parameter missing.");
        return;
    }
    const char *comma = std::strchr(f.text, ',');
    // The height is stored before the comma is checked, so it takes effect even when the damping
    // is missing: "1.5" sets the height to 1.5 and then warns, while "1.5,0.2" sets both. Cutting
    // the text at the comma keeps atof from reading on into the damping under a locale with a
    // decimal comma.
    setOptionFloatById(OPTION_PHYSICS_WATER_HEIGHT,
                       float(std::atof(std::string(f.text, comma != nullptr ? comma : f.text + std::strlen(f.text))
                                           .c_str())));
    if (comma == nullptr)
    {
        f.warning("GameScripting::process - setPhysicsWaterSettings, no damping given (height, comma, damping "
                  "expected); damping kept.");
        return;
    }
    setOptionFloatById(OPTION_PHYSICS_WATER_DAMPING, float(std::atof(comma + 1)));
}

// Answers through gsd->position instead of the value register. A bad player number leaves the
// position unchanged, while a game without a map sets it to the origin.
void playerSpawnPosition(const Frame &f)
{
    const int player = f.player();
    if (player < 0 || player > 3)
    {
        f.error("MissionScripting::process - playerSpawnPosition, internal error (invalid player number).");
        return;
    }
    const GameMap *map = f.game.getGameMap();
    if (map == nullptr)
    {
        f.gsd->position = Vector3(0, 0, 0);
        return;
    }
    // The cell's second coordinate becomes world z, since y is the height. The bounds are tested
    // before the height is looked up, and a spawn outside them gets height 0.
    const float x = map->cellToWorldX(f.game.getSpawnCellX(player));
    const float z = map->cellToWorldZ(f.game.getSpawnCellY(player));
    const float y = map->isInsideScaledBounds(x, z) ? map->getScaledHeightAt(x, z) : 0.0f;
    f.gsd->position = Vector3(x, y, z);
}

// Accepts two exact, case-sensitive keywords and copies the matching stored mission into the
// mission file. A file name given directly belongs to SET_MISSION_FILE.
void setNextMission(const Frame &f)
{
    if (f.text == nullptr)
        f.error("GameScripting::process - setMission parameter expected.");
    else if (std::strcmp(f.text, "successMission") == 0)
        f.game.setMissionFile(f.game.getSuccessMission());
    else if (std::strcmp(f.text, "failureMission") == 0)
        f.game.setMissionFile(f.game.getFailureMission());
    else
        f.error("GameScripting::process - setMission parameter bad.");
}

// Carries out one command. Queries answer through f.set or f.setBool; commands that call neither
// leave the value register alone, so a script can still use the number it held.
void run(const Frame &f)
{
    Game &game = f.game;
    const int player = f.player();
    // A reference into gsd and not a copy, so it follows changes that a command makes to the
    // script's position.
    const Vector3 &position = f.gsd->position;
    switch (f.command)
    {
    case SET_MISSION_SUCCESS_COUNTER:
        // With the forced failure option on, a script's success runs the failure countdown instead
        // and marks the mission as aborted.
        if (getOptionBool(OPTION_FORCE_MISSION_FAILURE))
            setCounter(f, false, true);
        else
            setCounter(f, true, false);
        break;
    case SET_MISSION_FAILURE_COUNTER:
        setCounter(f, false, false);
        break;
    case SET_MISSION_ABORT_COUNTER:
        setCounter(f, false, true);
        break;
    case COUNT_ALIVE_UNITS:
        f.set(countAliveUnits(game, player));
        break;
    case COUNT_ALIVE_HOSTILE_UNITS:
        f.set(countAliveHostileUnits(game, player));
        break;
    case COUNT_CONSCIOUS_UNITS:
        f.set(countConsciousUnits(game, player));
        break;
    case PLAYER_UNITS_IN_ACTION:
        f.setBool(isPlayerInAction(game, player));
        break;
    case IS_MISSION_SUCCESS:
        // The same sign test as in setCounter: a countdown of 0 does not count as reached yet, a
        // negative one does.
        f.setBool(game.getSuccessCountdown() < 0);
        break;
    case IS_MISSION_FAILURE:
        f.setBool(game.getFailureCountdown() < 0);
        break;
    case ELAPSED_MISSION_TIME:
        // Integer division drops the started second: 200 ticks after the combat start give 2, and
        // 201 give 3.
        f.set((game.getTickCount() - game.getCombatStartTick()) / ticksPerSecond);
        break;
    case SET_MISSION:
        setNextMission(f);
        break;
    case END_COMBAT:
        if (game.isInCombat())
            game.requestEndCombat();
        break;
    case IS_MISSION_RUNNING:
        f.setBool(game.isInCombat());
        break;
    case HOSTILES_NEAR_POSITION:
        if (radiusInRange(f, f.intData, "GameScripting::process - hostilesNearPosition parameter out of range."))
            f.set(countHostilesNearPosition(game, position, player, f.intData, false));
        break;
    case CONSCIOUS_HOSTILES_NEAR_POSITION:
        if (radiusInRange(f, f.intData,
                          "GameScripting::process - consciousHostilesNearPosition parameter out of range."))
            f.set(countHostilesNearPosition(game, position, player, f.intData, true));
        break;
    case FRIENDLYS_NEAR_POSITION:
        if (radiusInRange(f, f.intData, "GameScripting::process - friendlysNearPosition parameter out of range."))
            f.set(countFriendlysNearPosition(game, position, player, f.intData));
        break;
    case OWNED_NEAR_POSITION:
        if (radiusInRange(f, f.intData, "GameScripting::process - ownedNearPosition parameter out of range."))
            f.set(countOwnedNearPosition(game, position, player, f.intData));
        break;
    case OWNED_NEAR_POSITION_BY_VALUE:
    {
        // The value register is input and output here: it holds the radius on entry and the count
        // afterwards. If the radius is refused, it still holds the radius.
        const int radius = f.value->getStoredValue();
        if (radiusInRange(f, radius, "GameScripting::process - ownedNearPositionByValue value out of range."))
            f.set(countOwnedNearPosition(game, position, player, radius));
        break;
    }
    case IS_EVERY_UNIT_NEAR_CHECKPOINT:
        f.setBool(isEveryUnitNearCheckpoint(game.getMissionCheckpoint(), game.getUnitList(), float(f.intData),
                                            player));
        break;
    case IS_ANY_UNIT_NEAR_CHECKPOINT:
        f.setBool(isAnyUnitNearCheckpoint(game.getMissionCheckpoint(), game.getUnitList(), float(f.intData),
                                          player));
        break;
    case IS_POSITION_NEAR_CHECKPOINT:
        f.setBool(isPositionNearCheckpoint(game.getMissionCheckpoint(), float(f.intData), position));
        break;
    case SET_CHECKPOINT_TO_POSITION:
    {
        // A reference to the game's own checkpoint, so the writes below take effect directly. The
        // height is not stored; x and z are enough for it.
        MissionCheckpoint &checkpoint = game.getMissionCheckpoint();
        checkpoint.x = position.x;
        checkpoint.z = position.z;
        checkpoint.set = true;
        break;
    }
    case CLEAR_CHECKPOINT:
        // Lowers the flag and leaves the old x and z in place, so code reading the checkpoint has
        // to look at the flag first.
        game.getMissionCheckpoint().set = false;
        break;
    case IS_EVERY_UNIT_NEAR_POSITION:
        f.setBool(isEveryUnitNearPosition(game, player, float(f.intData), position));
        break;
    case IS_ANY_UNIT_NEAR_POSITION:
        f.setBool(isAnyUnitNearPosition(game, player, float(f.intData), position));
        break;
    case ADD_BUILDING_TO_POSITION:
        if (f.text == nullptr)
            f.warning("GameScripting::process - addBuildingToPosition parameter missing.");
        else
        {
            const GameMap *map = game.getGameMap();
            // The building stands on the ground: the height of the script's position is replaced
            // by the terrain height, or by 0 without a map or outside its bounds.
            const float y = map != nullptr && map->isInsideScaledBounds(position.x, position.z)
                                ? map->getScaledHeightAt(position.x, position.z)
                                : 0.0f;
            createBuilding(&game, Vector3(position.x, y, position.z), f.text, game.getGamePhysics());
        }
        break;
    case ADD_MONEY:
        f.set(game.addMoney(player, f.intData));
        break;
    case SET_HOSTILE:
        setHostility(f, true, "GameScripting::process - setHostile parameter value out of range.");
        break;
    case SET_FRIENDLY:
        setHostility(f, false, "GameScripting::process - setFriendly parameter value out of range.");
        break;
    case SET_SPAWN:
        setSpawn(f);
        break;
    case ALLOW_PART_TYPE:
        playerParts(f, false);
        break;
    case ADD_STORAGE_PART:
        playerParts(f, true);
        break;
    case SET_TERRAIN_CUT:
        setTerrainCut(f.intData != 0);
        break;
    case SET_MISSION_FILE:
        if (f.text == nullptr)
            f.error("GameScripting::process - setMissionFile parameter expected.");
        else
            game.setMissionFile(f.text);
        break;
    case GET_MISSION_ID_STRING:
        // The result goes to the script's string value, not to the value register.
        f.gsd->setStringValue(game.getMissionId());
        break;
    case SET_TERRAIN_MATERIAL:
        if (f.text == nullptr)
            f.error("GameScripting::process - setTerrainMaterial parameter missing.");
        else
        {
            // Kept twice: here for getTerrainMaterial, and in GameScene through its own setter.
            // Both have to change together.
            terrainMaterial = f.text;
            GameScene::setTerrainMaterialName(f.text);
        }
        break;
    case SET_PHYSICS_WATER_SETTINGS:
        setPhysicsWaterSettings(f);
        break;
    case SET_ALPHA_TEST_PASS_ENABLED:
        if (ui::GameUI *gameUI = game.getGameUI())
            gameUI->setAlphaTestPassEnabled(f.intData != 0);
        break;
    case SET_SUCCESS_MISSION:
        game.setSuccessMission(f.text);
        break;
    case UNLOCK_SURVIVAL_MISSION:
        break;
    case PLAYER_SPAWN_POSITION:
        playerSpawnPosition(f);
        break;
    default:
        f.error("MissionScripting::process - Unknown command.");
        break;
    }
}
} // namespace

bool MissionScripting::isTerrainCutEnabled()
{
    // The qualifier is needed. Without it the name would find this member function first, and the
    // call would recurse without end.
    return game::isTerrainCutEnabled();
}

const std::string &MissionScripting::getTerrainMaterial()
{
    return terrainMaterial;
}

// Entry point for one command. The save game handler is asked first and returns true for a command
// it has dealt with; the rest goes to run.
void MissionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                               CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    if (processSaveGameCommand(process, command, stringData, lastValue, game))
        return;
    // Tested after the save game handler, so its commands are not held back by a missing gsd. From
    // here on the frame binds game as a reference and uses gsd and the register without further
    // checks.
    if (game == nullptr || gsd == nullptr || lastValue == nullptr)
    {
        process->error("MissionScripting::process - Unknown command.");
        return;
    }
    // The values fill the fields of Frame by position, so their order has to match the declaration
    // there.
    run(Frame{process, command, intData, stringData, lastValue, gsd, *game});
}

} // namespace game
