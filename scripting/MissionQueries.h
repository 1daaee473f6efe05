// The unit counts and proximity tests of the mission commands. A unit
// counts while it is active and not destroyed; the counts compare strictly
// (below the distance), the near tests inclusively (at most).
#pragma once
#include "core/Vector.h"

namespace game
{

class Game;

int countAliveUnits(const Game &game, int owner);
// Alive units of the owner that are not unconscious (move state 7).
int countConsciousUnits(const Game &game, int owner);
// Alive units of every other owner the player holds hostile.
int countAliveHostileUnits(const Game &game, int player);
// An alive unit of the player has a target, or an alive unit the player
// holds hostile targets one of the player's units.
bool isPlayerInAction(const Game &game, int player);

int countHostilesNearPosition(const Game &game, const Vector3 &position, int player, int distance,
                              bool skipUnconscious);
// Units the player does not hold hostile, its own included.
int countFriendlysNearPosition(const Game &game, const Vector3 &position, int player, int distance);
int countOwnedNearPosition(const Game &game, const Vector3 &position, int owner, int distance);

// True also when the owner has no alive unit.
bool isEveryUnitNearPosition(const Game &game, int owner, float distance, const Vector3 &position);
bool isAnyUnitNearPosition(const Game &game, int owner, float distance, const Vector3 &position);

// False for an id outside the option table.
bool setOptionFloatById(int id, float value);

} // namespace game
