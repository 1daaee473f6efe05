/*
 * Works out how flat things lie on the map's ground and where a decal ends up. Ground normals come
 * from sampled map heights, and the rotations are built from those normals. The scene form of
 * placeDecal only wraps the model and terrain rays into one callback; the form that takes a
 * callback does the placing, using the normal and rotation functions above it. The obstacle view
 * stands apart and hands its lines to a sink the caller supplies. The functions keep no state, but
 * decal spread draws from the shared Randomizer, so placing a decal with spread advances that
 * sequence.
 */
#include "ui/GeometryHelpers.h"

#include "core/Matrix.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "visual/TerrainMaterial.h"

#include <cmath>

namespace ui
{

namespace
{
constexpr float halfPi = 1.5707964f;
// Decals are never left on this terrain material (water surfaces).
constexpr int noDecalMaterial = 10;

// One random offset of a decal: (k mod (2r + 1) - r) hundredths.
float decalOffset(int r)
{
    // With r = 5 and k = 20, 20 mod 11 is 9, less 5 is 4, so the offset is 0.04. A non-negative k
    // gives -r to r, both ends included.
    const int k = Randomizer::getInstance()->nextInt();
    return float(k % (2 * r + 1) - r) / 100.0f;
}
} // namespace

Vector3 getTriangleNormal(const Vector3 &a, const Vector3 &b, const Vector3 &c)
{
    // The order of the corners decides which side the normal points to, and its length is twice
    // the triangle's area.
    return (a - b).getCrossWith(c - b);
}

Vector3 getTerrainNormal(const game::GameMap *map, const Vector3 &position, float offsetX, float offsetZ)
{
    if (map == nullptr)
        return Vector3(0, 1, 0);
    auto at = [map](float x, float z) { return Vector3(x, map->getScaledHeightAt(x, z), z); };
    const float x = position.x, z = position.z;
    const Vector3 p1 = at(x - offsetX, z - offsetZ);
    const Vector3 p2 = at(x + offsetX, z - offsetZ);
    const Vector3 p3 = at(x - offsetX, z + offsetZ);
    const Vector3 p4 = at(x + offsetX, z + offsetZ);
    // The four points form two triangles, both wound so that flat ground gives an upward normal:
    // with offsets of 0.5 each cross product is (0, 1, 0). Adding them before normalising lets the
    // larger triangle count for more.
    Vector3 n = getTriangleNormal(p1, p2, p3) + getTriangleNormal(p2, p4, p3);
    n.normalize();
    return n;
}

// Both vectors must have unit length. The cross product then has length sin(angle) and the last
// part is 1 + cos(angle), which normalises to the sine and cosine of half the angle. For a quarter
// turn the parts are 1 and 1, giving 0.707 each, the half-angle values for 45 degrees.
Quaternion makeRotationBetweenVectors(const Vector3 &from, const Vector3 &to)
{
    const float d = from.getDotWith(to);
    // Nearly opposite vectors have no one shortest turn.
    if (d < -0.99f)
        return Quaternion();
    const Vector3 c = from.getCrossWith(to);
    Quaternion q(c.x, c.y, c.z, 1.0f + d);
    q.normalize();
    return q;
}

Quaternion getTerrainAlignedRotation(const game::GameMap *map, const Vector3 &position, float yaw, Vector3 *normal)
{
    const Vector3 n = getTerrainNormal(map, position, 0.5f, 0.5f);
    if (normal != nullptr)
        *normal = n;
    const Quaternion q1(-halfPi, yaw, 0.0f);
    // A zero normal (no heights) lays the object flat.
    const Quaternion q2 =
        n.getLengthSquared() > 0.001f ? makeRotationBetweenVectors(n, Vector3(0, 1, 0)) : Quaternion();
    Quaternion result;
    // Quaternion products depend on their order, and q2 turns the normal to straight up, not the
    // reverse. Changing either one alone changes the tilt on sloping ground.
    q1.multiply(q2, result);
    return result;
}

bool placeDecal(const game::GameMap *map, IVrell3D_Scene *scene, const Vector3 &origin, const Vector3 &velocity,
                int positioning, int positionRandom, Vector3 &position, Quaternion &rotation)
{
    // The lambda holds the two pointers and is used only during this call.
    const DecalRayTest ray = [map, scene](const Vector3 &from, const Vector3 &direction, float length,
                                          Vrell3D_RayHit &hit)
    {
        bool found = false;
        if (scene != nullptr && scene->rayTest(from, direction, length, hit))
            found = true;
        IVrell3D_Terrain *terrain = map != nullptr ? map->getEngineTerrain() : nullptr;
        Vrell3D_RayHit ground;
        // The terrain's answer goes into its own record, so a farther ground hit cannot overwrite
        // a model hit. With a model at 3 and ground at 2 the ground wins; at equal distances the
        // model stays. The distance in hit is compared only after a model was found.
        if (terrain != nullptr && terrain->rayTest(from, direction, length, ground) &&
            (!found || ground.distance < hit.distance))
        {
            hit = ground;
            found = true;
        }
        return found;
    };
    return placeDecal(map, ray, origin, velocity, positioning, positionRandom, position, rotation);
}

bool placeDecal(const game::GameMap *map, const DecalRayTest &rayTest, const Vector3 &origin,
                const Vector3 &velocity, int positioning, int positionRandom, Vector3 &position,
                Quaternion &rotation)
{
    const int r = positionRandom;
    // Both outputs are set before any branch or early return. Origin positioning keeps these
    // values: the exact origin and a flat rotation.
    position = origin;
    rotation = Quaternion(-halfPi, 0.0f, 0.0f);
    bool hit = false;
    if (positioning == DECAL_POSITIONING_VELOCITY)
    {
        Vector3 d = velocity;
        if (r > 0)
        {
            d = velocity * 67.0f;
            d.x += decalOffset(r);
            d.z += decalOffset(r);
            d.y += decalOffset(r);
            // Lowers the random spread by half of r. With r = 20 the y offset of -0.2 to 0.2
            // becomes -0.3 to 0.1.
            d.y -= float(r) / 200.0f;
        }
        // The doubled vector is both the reach of the ray and the step taken when nothing is hit.
        // A velocity of (0, -0.5, 0) without spread looks 1 unit down.
        d = d * 2.0f;
        const Vector3 dir = d.getNormalized();
        Vrell3D_RayHit found;
        Vector3 n;
        if (rayTest && dir.getLengthSquared() > 0 && rayTest(origin, dir, d.getLength(), found))
        {
            position = found.position;
            n = found.normal;
            hit = true;
        }
        else
        {
            position = origin + d;
            n = getTerrainNormal(map, position, 0.5f, 0.5f);
        }
        Vector3 h(dir.x, 0.0f, dir.z);
        // Straight down has no heading: the decal's frame takes the x axis
        // rather than collapsing to a flat, non-rotation matrix.
        if (h.getLengthSquared() < 0.000001f)
            h = Vector3(1, 0, 0);
        h.normalize();
        // Takes out the part of the heading that points along the normal, leaving t in the
        // surface. For n = (0, 1, 0) and h = (1, 0, 0), t is (1, 0, 0) and s is (0, 0, 1). The
        // middle row uses -s because s itself would make the matrix a mirror image, which no
        // quaternion can express.
        const Vector3 t = h - n * n.getDotWith(h);
        const Vector3 s = t.getCrossWith(n);
        Matrix m;
        const float rows[3][3] = {{t.x, t.y, t.z}, {-s.x, -s.y, -s.z}, {n.x, n.y, n.z}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                m.m[4 * row + column] = rows[row][column];
        const Quaternion turn(0.0f, 0.0f, -halfPi);
        turn.multiply(m.getRotation(), rotation);
    }
    else if (positioning == DECAL_POSITIONING_DOWNWARD)
    {
        if (r > 0)
        {
            position.x += decalOffset(r);
            position.z += decalOffset(r);
        }
        // Comes after the random shift, so the slope is that of the place the decal really takes.
        rotation = getTerrainAlignedRotation(map, position, 0.0f);
    }
    if (map == nullptr || !map->isInsideInnerBounds(position.x, position.z))
        return false;
    // A ray hit keeps its height, since it may lie on a model above the ground. Otherwise x and z
    // stay and y drops to the terrain. This follows the bounds test, so heights are read here only
    // inside the inner area.
    if ((positioning == DECAL_POSITIONING_VELOCITY || positioning == DECAL_POSITIONING_DOWNWARD) && !hit)
        position.y = map->getScaledHeightAt(position.x, position.z);
    return !isTerrainMaterialAt(map, position, noDecalMaterial);
}

void visualizeObstacleMap(const game::GameMap *map, const Vector3 &position, const DebugLineSink &line)
{
    if (map == nullptr || !line)
        return;
    const float dx = map->getScaleX() * 0.0625f, dz = map->getScaleY() * 0.0625f;
    for (int row = 0; row < map->getObstacleSizeY(); ++row)
    {
        const float z = map->obstacleToScaledY(row);
        // Written as a negated "less than" so that a NaN distance is skipped too. Rows out of
        // range are dropped before their columns are walked.
        if (!(std::fabs(z - position.z) < 10.0f))
            continue;
        for (int col = 0; col < map->getObstacleSizeX(); ++col)
        {
            const float x = map->obstacleToScaledX(col);
            if (!(std::fabs(x - position.x) < 10.0f))
                continue;
            // Keeps the low 16 bits, so the height is not negative: a stored -1 counts as 65535.
            const int h = map->getObstacleValueAt(col, row) & 0xFFFF;
            const float y = map->getScaledHeightAt(x, z) + float(h) * map->getScaleHeight();
            const Vector3 a(x - dx, y, z + dz), b(x + dx, y, z + dz), c(x + dx, y, z - dz), d(x - dx, y, z - dz);
            const Vector3 colour = h != 0 ? Vector3(0, 0, 1) : Vector3(0, 0, 0.2f);
            line(a, b, colour);
            line(b, c, colour);
            if (h != 0)
            {
                line(c, d, colour);
                line(d, a, colour);
            }
        }
    }
}

} // namespace ui
