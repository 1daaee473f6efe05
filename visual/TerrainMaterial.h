// The terrain material palette: the area map keeps a palette slot (bits
// 0..3) per cell, and the mission's palette says which terrain material
// each slot stands for. Until a mission fills it slot i is material i.
#pragma once
#include "core/Vector.h"

namespace game
{
class GameMap;
} // namespace game

// Slots outside 0..15 read material 0.
int getTerrainMaterialForPaletteSlot(int slot);
// Slots outside 0..15 are ignored.
void setTerrainMaterialForPaletteSlot(int slot, int material);
void resetTerrainMaterialPalette();

// The material under the position; 0 without a map or an area map.
int getTerrainMaterialAt(const game::GameMap *map, const Vector3 &position);
bool isTerrainMaterialAt(const game::GameMap *map, const Vector3 &position, int material);
