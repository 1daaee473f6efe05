// Shifts the rest of a unit's route sideways, one world unit per point at
// most, towards darker ground.
#pragma once
#include <functional>

class Vector3;

namespace game
{

class GameMap;
class Path;

// The light amount at a position for a sampling height.
using LightAmountAt = std::function<float(const Vector3 &position, float height)>;

// Points from firstIndex to the end; the first half of them pick the offset,
// the second half keep the one reached at the middle. New cells are clamped
// into the grid and a point whose new cell holds an obstacle keeps its cell.
// True when any offset change was chosen.
bool deformPathForDarkness(Path &path, int firstIndex, float samplingHeight, const GameMap &map,
                           const LightAmountAt &lightAt);
// With the process's light amount model.
bool deformPathForDarkness(Path &path, int firstIndex, float samplingHeight, const GameMap &map);

} // namespace game
