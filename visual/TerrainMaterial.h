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

