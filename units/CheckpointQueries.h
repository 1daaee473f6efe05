// Whether a player's units have come within a range of the mission
// checkpoint; inactive and destroyed units do not count either way.
#pragma once

class Vector3;

namespace game
{

struct MissionCheckpoint;
class UnitList;

bool isPositionNearCheckpoint(const MissionCheckpoint &checkpoint, float range, const Vector3 &position);
// False when the player has no unit that counts.
bool isAnyUnitNearCheckpoint(const MissionCheckpoint &checkpoint, const UnitList *units, float range,
                             int player);
// True when the player has no unit that counts.
bool isEveryUnitNearCheckpoint(const MissionCheckpoint &checkpoint, const UnitList *units, float range,
                               int player);

} // namespace game
