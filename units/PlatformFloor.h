// The floor under a unit in sideways mode, where z is the height: the
// obstacle cells around the position are matched against ten patterns of
// blocked, free and don't-care cells.
#pragma once
#include "core/Vector.h"

namespace game
{

class GameMap;
class IUnitWorld;

// Touch: the unit stands on a floor; ledge: at an edge of it; pattern: the
// match (1..10, or the last tried). With touch (but for pattern 9) the
// floor's surface height goes into corrected.z. A blocked position itself
// touches nothing.
void testPlatformFloor(const GameMap &map, const IUnitWorld &world, const Vector3 &position, bool &touch,
                       bool &ledge, int &pattern, Vector3 &corrected);

} // namespace game
