// Putting flat things onto the ground: the terrain normal at a point, the
// rotation that lays a flat object onto the terrain, and the place of a
// decal a visual effect leaves behind; and the two developer views drawn as
// scene lines (the obstacle cells and the terrain object boxes near a
// point). Free functions without state of their own.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <functional>

class IVrell3D_Scene;
struct Vrell3D_RayHit;

namespace game
{
class GameMap;
} // namespace game

namespace ui
{

// Decal positioning of a visual effect type.
enum DecalPositioning
{
    DECAL_POSITIONING_VELOCITY = 2,
    DECAL_POSITIONING_DOWNWARD = 3,
    DECAL_POSITIONING_ORIGIN = 4
};

// (a - b) x (c - b), not normalised.
Vector3 getTriangleNormal(const Vector3 &a, const Vector3 &b, const Vector3 &c);

// The unit normal of the ground at position's x and z from the map's
// heights at four points offset by (+-offsetX, +-offsetZ); (0, 1, 0)
// without a map, zero where the heights give no normal.
Vector3 getTerrainNormal(const game::GameMap *map, const Vector3 &position, float offsetX, float offsetZ);

// (from x to, 1 + from . to) normalised: the shortest turn between two unit
// vectors; the identity when they are nearly opposite (dot below -0.99).
Quaternion makeRotationBetweenVectors(const Vector3 &from, const Vector3 &to);

// The rotation of a flat object lying on the ground at the position, turned
// by yaw radians; normal gets the ground normal used.
Quaternion getTerrainAlignedRotation(const game::GameMap *map, const Vector3 &position, float yaw,
                                     Vector3 *normal = nullptr);

// A ray along a unit direction within length: true with the hit filled.
using DecalRayTest =
    std::function<bool(const Vector3 &origin, const Vector3 &direction, float length, Vrell3D_RayHit &hit)>;

// Fills the position and rotation of a new decal (positioning as above,
// positionRandom in hundredths of a unit) and tells whether one may be
// placed there: false outside the map's inner area and on terrain material
// 10. Position and rotation are written either way. The ray is the scene's
// models and the map's engine terrain, the nearer hit winning.
bool placeDecal(const game::GameMap *map, IVrell3D_Scene *scene, const Vector3 &origin, const Vector3 &velocity,
                int positioning, int positionRandom, Vector3 &position, Quaternion &rotation);
// The same with the ray given (tests, and callers with a ray of their own).
bool placeDecal(const game::GameMap *map, const DecalRayTest &rayTest, const Vector3 &origin,
                const Vector3 &velocity, int positioning, int positionRandom, Vector3 &position,
                Quaternion &rotation);

// One coloured line of a developer view.
using DebugLineSink = std::function<void(const Vector3 &from, const Vector3 &to, const Vector3 &colour)>;

// The obstacle cells within 10 units (strictly) of the position: free cells
// as two dim edges, obstacle cells as four bright edges at their top.
void visualizeObstacleMap(const game::GameMap *map, const Vector3 &position, const DebugLineSink &line);

} // namespace ui
