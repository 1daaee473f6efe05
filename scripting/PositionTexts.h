// The position texts of commands: "x,y" heightmap cells or "s,x,z" world
// units, and "x,y,z" vectors. Each refuses a text it cannot read with false
// and no message; the calling command reports.
#pragma once
#include "core/Vector.h"

namespace game
{

class GameMap;

// "s," starts world units (floats, worldFlag set), else two decimal ints;
// split at the first comma after the start. Texts over 79 characters, an
// int part that does not read and a text without the comma are refused.
bool parsePositionPair(const char *text, int *x, int *y, bool *worldFlag, float *worldX, float *worldY);

// Three floats separated by commas; texts of 64 characters or more are
// refused, and so is a text with fewer than two commas.
bool parseVector3(const char *text, Vector3 *result);

// "x,y" heightmap cells (both at least 1; the cell's centre) or "s,x,z"
// world units, as the point (x, 0, z) strictly inside the map's scaled
// bounds; false for a null map or text.
bool parseMapPosition(const GameMap *map, const char *text, Vector3 *out);

} // namespace game
