// The position register: set from map texts, moved, read in whole or
// thousandth units, swapped with the secondary register, kept in one global
// slot or in script position variables, and traced toward the secondary.
#include "scripting/PositionScripting.h"

#include "game/Game.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "script/CheckedIntValue.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "scripting/UnitMapAccess.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "visual/models/VisualObject.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace game
{

namespace
{
// Equal to pi / 180; movePositionToAngleValue needs it because std::sin and std::cos take radians
// while the value register holds degrees.
constexpr float degreesToRadians = 0.017453292f;
constexpr int buildingAreaBit = 0x0010;
constexpr int movingObstacleAreaBit = 0x0400;

// One slot shared by every process of the game.
struct GlobalTempPosition
{
    // The position counts as pushed only while full is true; a pop puts the whole slot back to its
    // initial state.
    Vector3 position;
    bool full = false;
} globalTemp;

// The arguments of one command, bundled so that the helpers below share one parameter. It owns
// nothing and lives for a single run call. The accessors dereference gsd, value and process
// directly, so process() has to refuse a null gsd or value before building one.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *text;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;

    Vector3 &position() const { return gsd->position; }
    float floatData() const
    {
        // Some commands carry a float in the int parameter as raw bits: 0x3F800000 reads as 1.0,
        // not as 1065353216. Copying the bytes avoids both a numeric conversion and an aliasing
        // violation.
        float result;
        std::memcpy(&result, &intData, sizeof result);
        return result;
    }
    int valueRegister() const { return value->getStoredValue(); }
    void set(int result) const { *value = result; }
    // Truncated toward zero; far-off values stop at the int range.
    void setTruncated(float result) const { *value = GameMap::toCell(result); }
    void error(const std::string &message) const { process->error(message.c_str()); }
    void warning(const std::string &message) const { process->warning(message.c_str()); }
};

// Moves the three axes by separate draws, so the offset is not the same on each. With n = 1 and
// factor 0.1 the range is 30: a draw of 0 gives -1.0 and a draw of 29 gives 1.9. A parameter below
// 1, negative ones included, warns and leaves the position alone.
void randomOffset(const Frame &f, float factor, const char *zeroWarning)
{
    const int n = f.intData;
    if (n < 1)
    {
        f.warning(zeroWarning);
        return;
    }
    if (f.game == nullptr)
        return;
    // Kept in 64 bits: 20n + 10 overflows an int for large n.
    const long long range = 20LL * n + 10;
    auto offset = [&]() { return float(f.game->getGameRandom().nextInt() % range - 10LL * n) * factor; };
    Vector3 &p = f.position();
    p.x += offset();
    p.y += offset();
    p.z += offset();
}

// The clamp has to come before the height lookup, so that the ground height belongs to the point
// the position ends up at.
void setOnGround(const Frame &f)
{
    Vector3 &p = f.position();
    clampToMapInnerBounds(f.game, p.x, p.z);
    p.y = mapHeightAt(f.game, p.x, p.z);
}

// The area and obstacle words of the position's obstacle cell; false when
// the position is not strictly inside the inner bounds.
bool obstacleCell(const Frame &f, int &obstacle, int &area)
{
    // Without a game or a map the answer is false, as for a point out of bounds, and the two
    // results keep the values the caller gave them.
    const GameMap *map = f.game != nullptr ? f.game->getGameMap() : nullptr;
    const Vector3 &p = f.position();
    if (map == nullptr || !map->isInsideInnerBounds(p.x, p.z))
        return false;
    const int col = map->scaledToObstacleX(p.x), row = map->scaledToObstacleY(p.z);
    obstacle = map->getObstacleValueAt(col, row);
    // A map without an area map yields area 0, so the bit tests of the callers then find no
    // building, door or moving obstacle.
    area = map->getAreaMap() != nullptr ? map->getAreaMap()->getMaskedValue(col, row, 0xFFFF) : 0;
    return true;
}

// Writes 1 or 0 to the value register. The flags choose which obstacles count: command 1727 takes
// unmoving ones, 1728 moving ones, and 1729 unmoving ones plus doors. A position out of bounds or
// on a free cell gives 0.
void blockedTest(const Frame &f, bool unmoving, bool moving, bool doors)
{
    int obstacle = 0, area = 0;
    if (!obstacleCell(f, obstacle, area) || obstacle == 0)
    {
        f.set(0);
        return;
    }
    const bool isMoving = (area & movingObstacleAreaBit) != 0;
    bool blocked = isMoving ? moving : unmoving;
    // A moving obstacle in a building's doorway is the door.
    if (doors && isMoving)
        blocked = (area & AREA_BUILDING_DOOR) != 0;
    f.set(blocked ? 1 : 0);
}

// The mode selects both the action and the name used in messages: 0 stores the position, 1 loads
// it, 2 adds the variable to it. A new mode needs its entry in names at the same index.
void positionVariable(const Frame &f, int mode)
{
    static const char *const names[] = {"setPositionVariable", "getPositionVariable",
                                        "addPositionVariableToPosition"};
    const std::string name = names[mode];
    const std::string prefix = "PositionScripting::process - " + name;
    if (f.text == nullptr)
    {
        f.error(prefix + " parameter missing, position variable name expected.");
        return;
    }
    Vector3 &p = f.position();
    bool done;
    if (mode == 0)
        done = Script::setGlobalPositionVariableValue(f.text, p.x, p.y, p.z);
    else
    {
        // The variable is read into locals first, so a failed read leaves the position register as
        // it was.
        float x = 0, y = 0, z = 0;
        done = Script::getGlobalPositionVariableValue(f.text, &x, &y, &z);
        if (done && mode == 1)
            p = Vector3(x, y, z);
        else if (done)
            p = Vector3(p.x + x, p.y + y, p.z + z);
    }
    if (!done)
    {
        f.error(prefix + (mode == 0 ? ", failed to set" : ", failed to get") +
                " position variable value (variable does not exist or type mismatch).");
        // The error text does not say which variable failed, so its name follows as debug output.
        f.process->debug(f.text);
    }
}

// The trace over the terrain and objects from the position toward the
// secondary, with the units near the segment left out on "no_units".
void rayTrace(const Frame &f)
{
    // The value is 0 from the start, so each early return and a trace without a hit report the
    // same result.
    f.set(0);
    GameScene *scene = f.game != nullptr ? f.game->getGameScene() : nullptr;
    if (scene == nullptr)
        return;
    Vector3 &p = f.position();
    Vector3 direction = f.gsd->secondaryPosition - p;
    // The length must be taken before normalize(), which scales the vector to unit length; the
    // trace needs both the direction and the original distance.
    const float length = direction.getLength();
    direction.normalize();
    std::vector<VisualObject *> excluded;
    if (f.text != nullptr && std::strstr(f.text, "no_units") != nullptr && f.game->getUnitList() != nullptr)
    {
        // The search for units is centred halfway between the two positions: for a segment of
        // length 10 the centre lies 5 along the direction, and 100 is passed as the second
        // argument.
        const Vector3 middle = p + direction * (length * 0.5f);
        std::unique_ptr<IUnitListIterator> near(f.game->getUnitList()->getNearbyAllUnits(middle, length * length));
        while (Unit *unit = near->iterateNext())
            if (VisualObject *visual = unit->getVisualObject(); visual != nullptr && visual->getCollisionCheck())
            {
                // Units are left out by switching off their collision check for the duration of
                // the trace. Objects that already had it off are not recorded, so restoring does
                // not switch them on.
                visual->setCollisionCheck(false);
                excluded.push_back(visual);
            }
    }
    GameCollisionInfo result;
    scene->rayTrace(p, direction, length, result, true, false, false, false);
    // This must run whether or not the trace hit something, and a return added above it would
    // leave these units without collision checks.
    for (VisualObject *visual : excluded)
        visual->setCollisionCheck(true);
    if (result.hit)
    {
        // On a hit the position register moves to the hit point; otherwise it keeps the start of
        // the trace.
        p = result.position;
        f.set(1);
    }
}

// Works on the position register through a reference, so the assignments to p below take effect at
// once for later commands of the script.
void run(const Frame &f)
{
    Vector3 &p = f.position();
    switch (f.command)
    {
    case 1700: // setPosition
    {
        // Parsed into a local, so that a bad text reports an error without disturbing the
        // register.
        Vector3 at;
        if (f.text == nullptr || !parseMapPosition(f.game, f.text, &at))
        {
            f.error("PositionScripting::process - Missing or bad setPosition parameter.");
            break;
        }
        p = at;
        // The parsed point has height 0; this replaces it with the ground height after clamping to
        // the inner bounds.
        setOnGround(f);
        break;
    }
    case 1701:
        randomOffset(f, 0.1f, "PositionScripting::process - positionRandomOffset with zero parameter.");
        break;
    case 1702:
        // The parameter is in hundredths of a unit: 250 moves the position by 2.5.
        p.z += float(f.intData) / 100.0f;
        break;
    case 1703:
        p.x += float(f.intData) / 100.0f;
        break;
    case 1704:
        f.setTruncated(p.z);
        break;
    case 1705:
        f.setTruncated(p.x);
        break;
    case 1706:
        // Thousandths keep a fraction that whole units would drop: 1.2345 becomes 1234 here but 1
        // in command 1705.
        f.setTruncated(p.x * 1000.0f);
        break;
    case 1707:
        f.setTruncated(p.z * 1000.0f);
        break;
    case 1708: // setPositionHeight
        // A text that does not start with a number sets the height to 0, because std::atof returns
        // 0 for it.
        if (f.text == nullptr)
            f.error("PositionScripting::process - Missing setPositionHeight parameter.");
        else
            p.y = float(std::atof(f.text));
        break;
    case 1709:
        setOnGround(f);
        break;
    case 1710:
        randomOffset(f, 0.001f,
                     "PositionScripting::process - positionAccurateRandomOffset with zero parameter.");
        break;
    case 1711:
        p.y += float(f.intData) / 100.0f;
        break;
    case 1712:
        f.gsd->secondaryPosition = p;
        break;
    case 1713:
        p = f.gsd->secondaryPosition;
        break;
    case 1714:
        p.x = float(f.valueRegister());
        break;
    case 1715:
        p.z = float(f.valueRegister());
        break;
    case 1716:
        p.x = float(f.valueRegister()) / 1000.0f;
        break;
    case 1717:
        p.z = float(f.valueRegister()) / 1000.0f;
        break;
    case 1718: // pushGlobalTempPosition
        // There is room for one position: a second push warns and then replaces the first.
        if (globalTemp.full)
            f.warning("PositionScripting::process - pushGlobalTempPosition, stack full.");
        globalTemp.position = p;
        globalTemp.full = true;
        break;
    case 1719: // popGlobalTempPosition
        if (!globalTemp.full)
            f.warning("PositionScripting::process - popGlobalTempPosition, stack empty.");
        p = globalTemp.position;
        globalTemp = GlobalTempPosition();
        break;
    case 1720: // movePositionToAngleValue
    {
        // One turn is added or taken off, so -90 becomes 270 and 370 becomes 10. Angles further
        // out stay outside 0 to 360, which sine and cosine accept as well. Angle 0 points toward
        // negative z and 90 toward negative x: with a parameter of 250, angle 90 lowers x by 2.5.
        float angle = float(f.valueRegister());
        if (angle < 0.0f)
            angle += 360.0f;
        if (angle >= 360.0f)
            angle -= 360.0f;
        const float d = float(f.intData) / 100.0f;
        p.x -= std::sin(angle * degreesToRadians) * d;
        p.z -= std::cos(angle * degreesToRadians) * d;
        break;
    }
    case 1721:
        f.setTruncated(p.y);
        break;
    case 1722:
        p.z += f.floatData();
        break;
    case 1723:
        p.x += f.floatData();
        break;
    case 1724: // isPositionInsideBuilding
    {
        int obstacle = 0, area = 0;
        // A position out of bounds counts as not inside a building, since obstacleCell returns
        // false and the area word is not looked at.
        f.set(obstacleCell(f, obstacle, area) && (area & buildingAreaBit) != 0 ? 1 : 0);
        break;
    }
    case 1725:
        positionVariable(f, 0);
        break;
    case 1726:
        positionVariable(f, 1);
        break;
    case 1727:
        blockedTest(f, true, false, false);
        break;
    case 1728:
        blockedTest(f, false, true, false);
        break;
    case 1729:
        blockedTest(f, true, false, true);
        break;
    case 1730: // setPositionKeepingHeight
    {
        Vector3 at;
        if (f.text == nullptr || !parseMapPosition(f.game, f.text, &at))
        {
            f.error("PositionScripting::process - Missing or bad setPositionKeepingHeight parameter.");
            break;
        }
        // Takes over just x and z; unlike setPosition it neither clamps to the inner bounds nor
        // touches the height.
        p.x = at.x;
        p.z = at.z;
        break;
    }
    case 1731:
        p.x = f.floatData();
        break;
    case 1732:
        p.z = f.floatData();
        break;
    case 1733:
        positionVariable(f, 2);
        break;
    case 1734:
        p.y = float(f.valueRegister()) / 1000.0f;
        break;
    case 1735:
        f.setTruncated(p.y * 1000.0f);
        break;
    case 1736:
        rayTrace(f);
        break;
    default:
        f.error("PositionScripting::process - Unknown command.");
        break;
    }
}
} // namespace

void PositionScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                                CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // The commands dereference both pointers without further tests, so they are refused here. A
    // null game is let through, and randomOffset, obstacleCell and rayTrace test for it
    // themselves.
    if (gsd == nullptr || lastValue == nullptr)
    {
        process->error("PositionScripting::process - Unknown command.");
        return;
    }
    run(Frame{process, command, intData, stringData, lastValue, gsd, game});
}

void PositionScripting::clearGlobalTempPosition()
{
    // Also clears the full flag, so a pop after this warns of an empty stack.
    globalTemp = GlobalTempPosition();
}

} // namespace game
