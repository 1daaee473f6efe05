// The per-frame look of a unit: its blob shadow on the ground, the light
// that falls on it and its flashlight's pitch from the player's cursor.
#pragma once
#include "core/Vector.h"

namespace game
{
class GameMap;
} // namespace game

namespace ui
{

// Where the model is and what lies under it.
struct ShadowInput
{
    Vector3 position;       // the visual object's position
    float groundHeight = 0; // the map height under it
    Vector3 normal = Vector3(0, 1, 0);
    float width = 0, depth = 0, strength = 0; // the unit type's shadow
    Vector3 reference;      // the model's reference point (zero without a model)
    float lightAmount = 0;  // 0..1 at the shadow point
    float visibility = 1;   // the visual object's visibility factor
};

struct ShadowResult
{
    bool draw = false;
    Vector3 point;
    float width = 0, depth = 0, strength = 0;
};

// Units 2.0 or more above (or below) the ground cast none; nearer they grow
// wider and fainter with height.
ShadowResult computeFakeShadow(const ShadowInput &input);

// The flashlight through a somersault at that share of the jump (0..1): the
// turn added to its yaw (radians, one full turn over the jump, the other
// way round for a jump backwards or to the left), the nod added to its
// pitch and its strength.
struct SomersaultAim
{
    float yaw = 0, pitch = 0, strength = 1;
};
SomersaultAim somersaultAim(float progress, bool forwards);

// Players' own units keep at least 0.1 per channel in dark spots.
Vector3 applyLightingFloor(const Vector3 &colour);
// Units more than 2.0 above or below player 0's unit darken over 5 units.
Vector3 applyHeightDarkening(const Vector3 &colour, float heightDifference);

// The flashlight pitch (radians) of a unit r pixels from its player's
// cursor on screen: 0.47123894 - r x 0.002, at least -0.2.
float flashlightPitchForCursorDistance(float r);

// How much of the ground round (x, z) is sand (material 0), 0..1: the
// obstacle cells one before and one after the even cell line nearest to the
// point, in both directions, each 1 for sand, blended by the point's place
// between those lines.
float groundTerrainBlend(const game::GameMap &map, float x, float z);
// A unit's terrain blend moved from its last value towards the ground's by
// the frame's interpolation factor (0..1).
float nextTerrainBlend(float previous, float ground, float factor);

// The frame's share of the game tick for the models: 1.0 at the normal time
// factor, else the time since the last tick over one tick at that factor.
float unitInterpolationFactor(float timeFactor, int now, int lastTickTime);

} // namespace ui
