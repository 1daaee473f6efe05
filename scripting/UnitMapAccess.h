// What the unit commands ask of the level's map: position texts, bounds,
// ground heights, building cells and cover. Answers that need a map say so
// (false or -1) while the game has none or it holds no data yet.
#pragma once
#include "core/Vector.h"

namespace game
{

class Game;
class Unit;

bool hasGameMap(Game *game);
// "x,y" heightmap cells (both at least 1) or "s,x,z" world units, strictly
// inside the map's scaled bounds; the point at height 0.
bool parseMapPosition(Game *game, const char *text, Vector3 *out);
void clampToMapInnerBounds(Game *game, float &x, float &z);
float mapHeightAt(Game *game, float x, float z);
// The ground height when (x, z) lies inside the map's inner rectangle.
bool groundHeightInside(Game *game, float x, float z, float &height);
// 1 with the cover cell's centre at ground height, 0 when the unit's cell is
// far from any cover, -1 without a map.
int findCoverFrom(Game *game, const Vector3 &from, const Vector3 &threat, Vector3 &cover);
// 1 or 0; -1 without a map.
int isInsideBuildingArea(Game *game, const Vector3 &position);
int isCoveredFrom(Game *game, const Vector3 &position, const Unit *target, const Vector3 &targetPosition);
// The distance to cover in world units (at most 120 cells' worth); -1 without a map.
int distanceToCover(Game *game, const Vector3 &position);
// Whether the unit can jump along the ground to the target: nine points
// between them free of obstacles above the ground (or fire-through cells),
// and with a radius above 0 the near point within it of the line. False
// without a map; without a combat scene nothing blocks.
bool isLineOfJumpClear(Game *game, const Unit &unit, const Vector3 &target, const Vector3 &near, float radius);

} // namespace game
