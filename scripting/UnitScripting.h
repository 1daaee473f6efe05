// The handler of the unit commands (ids 1 to 350) and the unit searches the
// commands share.
#pragma once
#include "core/Vector.h"

class CheckedIntValue;
class ScriptProcess;

namespace game
{

class Game;
class GameScriptData;
class Unit;

class UnitScripting
{
  public:
    // Units of this type jump only sideways.
    static constexpr int sidewaysJumpType = 455611187;

    static void process(ScriptProcess *process, int command, int intData, const char *stringData,
                        CheckedIntValue *lastValue, GameScriptData *gsd, Game *game, bool *pause);

    // Searches walk the unit list in order and skip inactive or destroyed
    // units unless said otherwise. Distances are squared.
    // The unit after `previous` in the player's list (the first for null);
    // null past the end or when `previous` is not in the list.
    static Unit *nextOwnedUnit(Game *game, int player, Unit *previous, bool activeOnly);
    static Unit *randomOwnedUnit(Game *game, int player);
    // The first active unit whose character has the name.
    static Unit *unitByCharacterName(Game *game, const char *name);
    // The first unit of the unit's owner and type within 50 of it; sets or
    // clears the unit's leader.
    static Unit *findGroup(Game *game, Unit *unit);
    // Without a distance limit; ties keep the earlier unit.
    static Unit *closestHostileUnit(Game *game, const Vector3 &position, int player, Unit *excluded);
    static Unit *closestFriendlyUnit(Game *game, const Vector3 &position, int player, Unit *excluded);
    static Unit *closestOwnedUnit(Game *game, const Vector3 &position, int player, Unit *excluded);
    // Only units nearer than 1000.
    static Unit *closestUnitOfType(Game *game, const Vector3 &position, const char *typeName);
    static Unit *closestUnitWithVariable(Game *game, const Vector3 &position, const char *variable, bool set);
    static Unit *closestUnitOfTypeWithVariable(Game *game, const Vector3 &position, const char *typeName,
                                               const char *variable, bool set);
    // Directions 1 left, 2 right, 3 forward, 4 back, relative to the facing;
    // the unit's waypoint and destination follow.
    static void moveUnitRelative(Unit *unit, int direction, float distance);
    // The jump directions for a turn of delta degrees toward the target.
    static void jumpDirection(float delta, bool &forward, bool &backward, bool &left, bool &right);
};

} // namespace game
