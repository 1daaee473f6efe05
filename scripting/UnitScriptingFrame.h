// The frame every unit command runs in: the registers and the game it acts
// on, the current unit as read before the command, the shared reports and
// the small helpers the command groups share. Private to the unit commands.
#pragma once
#include "core/LinkedList.h"
#include "core/Vector.h"
#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace game
{

class PartType;
class UnitType;

// The point that far ahead of the unit along its facing.
Vector3 aheadOf(const Unit &unit, float distance);

namespace unitcommands
{

constexpr float degreesToRadians = 0.017453292f;
constexpr float unsetDistance = 999999.0f;

// Everything one command works with; `unit` is the current unit as read
// before the command, for the whole command.
struct Frame
{
    ScriptProcess *process;
    int command;
    int intData;
    const char *stringData;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    bool *pause;
    Unit *unit;

    void warning(const std::string &text) const { process->warning(text.c_str()); }
    void error(const std::string &text) const { process->error(text.c_str()); }
    void debug(const std::string &text) const { process->debug(text.c_str()); }
    void set(int result) const { *value = result; }
    void setBool(bool result) const { *value = result ? 1 : 0; }
    int valueRegister() const { return value->getStoredValue(); }
    float floatData() const
    {
        float result;
        std::memcpy(&result, &intData, sizeof result);
        return result;
    }
    const char *name() const { return GameScripting::getCommandName(command); }

    // The warning of the commands that need a unit when there is none; true
    // when there is one.
    bool needUnit() const
    {
        if (unit != nullptr)
            return true;
        warning(std::string("UnitScripting::process - Attempt to ") + name() + " for null unit.");
        return false;
    }
    bool needUnit(const char *warningText) const
    {
        if (unit == nullptr)
            warning(warningText);
        return unit != nullptr;
    }
    bool needUnitOrError(const char *errorText) const
    {
        if (unit == nullptr)
            error(errorText);
        return unit != nullptr;
    }

};

inline bool equals(const char *text, const char *word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
}

inline float squaredDistance(const Vector3 &a, const Vector3 &b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

inline bool isLiving(const Unit *unit)
{
    return unit != nullptr && unit->isActive() && !unit->isDestroyed();
}

inline Unit *targetUnitOf(Unit *unit)
{
    if (unit == nullptr || !unit->getTargeting().hasTarget())
        return nullptr;
    return unit->getTargeting().getTargetUnit();
}

inline UnitList *unitsOf(const Frame &frame)
{
    return frame.game != nullptr ? frame.game->getUnitList() : nullptr;
}

// The unit a word names; "target" and "current" only where the command
// allows them.
inline Unit *namedUnit(const Frame &frame, const char *word, bool allowTarget, bool allowCurrent)
{
    const GameScriptData &gsd = *frame.gsd;
    if (equals(word, "spottedTarget"))
        return gsd.spottedUnit;
    if (equals(word, "alertTarget"))
        return targetUnitOf(gsd.alertingUnit);
    if (equals(word, "alerter"))
        return gsd.alertingUnit;
    if (equals(word, "shooter"))
        return gsd.eventUnit;
    if (equals(word, "noisy"))
        return gsd.noiseValue;
    if (allowTarget && equals(word, "target"))
        return targetUnitOf(frame.unit);
    if (allowCurrent && equals(word, "current"))
        return frame.unit;
    return nullptr;
}

inline bool isNamedUnitWord(const char *word)
{
    return equals(word, "spottedTarget") || equals(word, "alertTarget") || equals(word, "alerter") ||
           equals(word, "shooter") || equals(word, "noisy");
}

// Walks a list of units in order.
template <typename Visit> inline void forEachUnit(const LinkedList *list, Visit visit)
{
    if (list == nullptr)
        return;
    LinkedListIterator iterator(list);
    while (iterator.hasNext())
        if (!visit(static_cast<Unit *>(iterator.next())))
            return;
}

// The nearest living unit that passes the test: the first qualifying unit,
// replaced only by a strictly nearer one, starting from `best`.
template <typename Accept>
inline Unit *closestUnit(Game *game, const Vector3 &position, float best, bool limited, Accept accept)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    Unit *found = nullptr;
    // Searches run for every script every tick: they scan the packed list
    // and read the position without the virtual call.
    for (Unit *unit : game->getUnitList()->getAllUnitsPacked())
    {
        if (!isLiving(unit) || !accept(unit))
            continue;
        const float d = squaredDistance(unit->Unit::getPosition(), position);
        if ((found == nullptr && !limited) || d < best)
        {
            found = unit;
            best = d;
        }
    }
    return found;
}

// The same for a test that tells nothing (no log line), reads only the unit
// and fails for every owner outside the mask (UnitPlaceRecord's owner bits):
// it scans the list's places and reads only the units of those owners that
// would be the nearest yet.
template <typename Accept>
inline Unit *closestUnitByPlace(Game *game, const Vector3 &position, float best, bool limited, uint32_t owners,
                                Accept accept)
{
    if (game == nullptr || game->getUnitList() == nullptr)
        return nullptr;
    Unit *found = nullptr;
    const UnitList &list = *game->getUnitList();
    const std::vector<Unit *> &units = list.getAllUnitsPacked();
    const std::vector<UnitPlaceRecord> &places = list.getAllPlaceRecords();
    const size_t count = std::min(units.size(), places.size());
    const UnitPlaceRecord *place = places.data();
    // A copy the compiler keeps in registers: the records cannot change it.
    const Vector3 at = position;
    for (size_t i = 0; i < count; i++)
    {
        // The quick scan: on to the next unit not followed, or of a wanted
        // owner and either the first to count or nearer than the nearest yet.
        const bool first = found == nullptr && !limited;
        float d = 0.0f;
        for (; i < count; i++)
        {
            const uint32_t bit = place[i].ownerBit;
            if (bit == 0)
                break;
            if ((bit & owners) == 0)
                continue;
            d = squaredDistance(Vector3(place[i].x, place[i].y, place[i].z), at);
            if (first || d < best)
                break;
        }
        if (i == count)
            break;
        Unit *unit = units[i];
        if (!isLiving(unit) || !accept(unit))
            continue;
        if (place[i].ownerBit == 0)
            d = squaredDistance(unit->Unit::getPosition(), at);
        if ((found == nullptr && !limited) || d < best)
        {
            found = unit;
            best = d;
        }
    }
    return found;
}

// The value of a unit id in the value register, or an invalid id.
inline bool isUnitIdValue(int value)
{
    return value >= 0x01000000 && value <= 0x01FFFFFF;
}

inline void waitTicks(const Frame &frame, int ticks, bool forDestination)
{
    if (forDestination)
        frame.gsd->waitForDestination = true;
    frame.gsd->waitCounter = ticks;
    *frame.pause = true;
}

inline float wrapDegreesOnce(float angle)
{
    if (angle < 0.0f)
        angle += 360.0f;
    else if (angle >= 360.0f)
        angle -= 360.0f;
    return angle;
}

// The part type of a command's id text; null after the command's own
// error, which names the command.
void requestHealthUpdate(const Frame &frame);
void noMap(const Frame &frame);
// A map or cover query's answer in the value register; below 0 (no map) the
// warning and 0.
void setMapAnswer(const Frame &frame, int answer);
void setSelection(const Frame &frame, Unit *found);
PartType *readPartType(const Frame &frame);
// The unit type a command's text names; null after the command's missing
// or unknown-type error.
UnitType *readUnitType(const Frame &frame, const char *missingText, const char *unknownText);
// A position text on the map, clamped into the inner bounds, at ground height.
bool readGroundPosition(const Frame &frame, const char *text, Vector3 &out);

// The command groups; each answers whether the id was one of its own.
bool runSelection(const Frame &frame);
bool runMovement(const Frame &frame);
bool runPosition(const Frame &frame);
bool runCombat(const Frame &frame);
bool runCreation(const Frame &frame);
bool runLookupAndGroups(const Frame &frame);
bool runPlacement(const Frame &frame);
bool runHealth(const Frame &frame);
bool runLooks(const Frame &frame);
bool runDodge(const Frame &frame);

} // namespace unitcommands
} // namespace game
