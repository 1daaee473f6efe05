// Bringing a created unit into combat and taking it out again.
#pragma once

namespace game
{

class Game;
class Unit;
class UnitType;

namespace UnitSpawner
{
// True at once for an active unit; else whether the unit got a physics
// body (false while physics is off). Never fails: problems are logged.
bool spawnUnit(Game &game, Unit &unit);
// Deletes the unit, except a permanent player unit of the local player
// (or one being deactivated), which stays inactive in the list.
void retireUnit(Game &game, Unit &unit);
// Every unit is deleted, permanent ones too.
void retireUnitCompletely(Game &game, Unit &unit);
// Stored paths and variables to defaults, retired as deactivated, id text
// cleared: "addUnit" reuses it. False when the unit was deleted (a type
// that is not a permanent player unit).
bool recycleUnit(Game &game, Unit &unit);
void setDeactivating(bool on);
// The owner's first destroyed, faded-out unit of the type; null when none.
Unit *findReusableUnit(Game &game, const UnitType *type, int owner);
void markAliveHostileUnits(Game &game, int player);
void respawnMarkedHostileUnitsAlive(Game &game, int player);
} // namespace UnitSpawner

} // namespace game
