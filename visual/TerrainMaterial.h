// The terrain material under a point: the area map keeps a palette slot
// (bits 0..3) per cell and the game scene's palette says which material it
// stands for.
#pragma once
#include "core/Vector.h"

namespace game
{
class GameMap;
} // namespace game

// The material under the position; 0 without a map or an area map.
int getTerrainMaterialAt(const game::GameMap *map, const Vector3 &position);
bool isTerrainMaterialAt(const game::GameMap *map, const Vector3 &position, int material);

namespace game
{
class Game;
class GameScene;
class Unit;
} // namespace game

// Whether the unit can jump straight along the ground to the target: nine
// points between them (not the ends) clear of obstacles above the ground,
// or on cells that let jumps through (area bit 0x400). With a radius above
// 0 the proximity point must also lie that near the line.
bool isLineOfJumpClear(const game::Unit &unit, const Vector3 &target, const game::Game &game,
                       const Vector3 &proximity, float radius);
// The same between two points over the map and the combat's scene.
bool isLineOfJumpClear(const game::GameMap *map, const game::GameScene *scene, Vector3 from, Vector3 to,
                       const Vector3 &proximity, float radius);
