// The map-backed particle area tester and colliders.
#include "terrain/ParticleColliders.h"

#include "game/GameScene.h"
#include "terrain/CoverMap.h"
#include "terrain/GameMap.h"

#include <cmath>

namespace game
{

namespace
{
constexpr int areaInsideBuilding = 0x0010;
constexpr int areaNoRepulsion = 0x0100;
constexpr int areaFireThrough = 0x0200;
constexpr int areaMovingObstacle = 0x0400;

struct Cell
{
    int col, row;
};

Cell cellOf(const GameMap &map, const Vector3 &p)
{
    // The map's rows run along world z; y is height.
    return {map.scaledToObstacleX(p.x), map.scaledToObstacleY(p.z)};
}

int floorOf(const GameMap &map, const Vector3 &p)
{
    // The ground has its own grid conversion, separate from the obstacle cells. The result is in
    // whole height units, which getScaleHeight turns into world units.
    return map.getObstacleHeightAt(map.scaledToObstacleHeightX(p.x), map.scaledToObstacleHeightY(p.z));
}

bool inside(const GameMap &map, const Vector3 &p)
{
    return map.isInsideInnerBounds(p.x, p.z);
}
} // namespace

// [area tester]

void MapParticleAreaTester::applyWallRepulsion(Vector3 &position, Vector3 &velocity)
{
    if (!inside(map, position) || map.getCoverMap() == nullptr)
        return;
    const Cell c = cellOf(map, position);
    const int d = map.getCoverMap()->getDistance(c.col, c.row);
    const int k = map.getCoverMap()->getDirection(c.col, c.row);
    // Cells outside distances 1 to 7 must leave before the direction is used as an index into
    // steps.
    if (d < 1 || d > 7)
        return;
    // A diagonal step covers about 1.41 cells, so even directions take fewer steps: distance 4
    // becomes 2 steps each way.
    const int g = int(float(d) * 0.7071f);
    static const int steps[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int reach = (k % 2 == 0) ? g : d;
    const int col = c.col + steps[k - 1][0] * reach, row = c.row + steps[k - 1][1] * reach;
    // Looks at the cell the distance and direction lead to, and pushes only if an obstacle of at
    // least 20 height units stands there and its area permits it.
    if (map.isAreaAnySet(col, row, areaNoRepulsion) || map.getObstacleValueAt(col, row) < 20)
        return;
    const float a = float(k - 1) * 45.0f * 3.1415927f / 180.0f;
    const float s = velocity.getLength();
    const float r = (1.0f - float(d) * 0.125f) * 0.04f;
    // Swaps a share r of the velocity for the same share of the speed, pointing away from the
    // wall. Distance 4 gives r = 0.5 * 0.04 = 0.02; direction 3 steps towards +x and so pushes
    // towards -x.
    velocity = velocity * (1.0f - r) + Vector3(-std::sin(a) * s * r, 0.0f, std::cos(a) * s * r);
}

float MapParticleAreaTester::getObstacleHeight(const Vector3 &position)
{
    if (!inside(map, position))
        return 0;
    const Cell c = cellOf(map, position);
    const int obstacle = map.isAreaAnySet(c.col, c.row, areaFireThrough) ? 0 : map.getObstacleValueAt(c.col, c.row);
    return map.getScaleHeight() * float(floorOf(map, position) + obstacle);
}

float MapParticleAreaTester::getTerrainHeight(const Vector3 &position)
{
    if (!inside(map, position))
        return 0;
    return map.getScaleHeight() * float(floorOf(map, position));
}

bool MapParticleAreaTester::isInside(const Vector3 &position)
{
    // The enabled switch affects only this query; heights and wall repulsion ignore it.
    if (!enabled || !inside(map, position))
        return false;
    const Cell c = cellOf(map, position);
    return map.isAreaAnySet(c.col, c.row, areaInsideBuilding);
}

// [colliders]

MapParticleCollider::MapParticleCollider(GameMap &map, GameScene *scene, bool unitsLeftOut)
    : map(map), scene(scene), unitsLeftOut(unitsLeftOut)
{
    // A scale of 0 or less falls back to 1 instead of dividing. A scale of 0.25 gives 4 units per
    // world unit, step 6 and ceiling 14.
    units = map.getScaleHeight() > 0 ? 1.0f / map.getScaleHeight() : 1.0f;
    unit = int(units);
    step = int(units * 1.5f);
    ceiling = int(units * 3.5f);
    small = int(units * 0.2f);
    rim = int(units * 0.3f);
}

int MapParticleCollider::heightUnits(float y) const
{
    return GameMap::toCell(y * units);
}

int MapParticleCollider::floorAt(const Vector3 &position) const
{
    return floorOf(map, position);
}

int MapParticleCollider::topAt(const Vector3 &position) const
{
    const Cell c = cellOf(map, position);
    return floorOf(map, position) + map.getObstacleValueAt(c.col, c.row);
}

bool MapParticleCollider::rests(const Vector3 &position) const
{
    const Cell c = cellOf(map, position);
    // A moving obstacle counts as a resting place at once, without the height and neighbour tests.
    if (map.isAreaAnySet(c.col, c.row, areaMovingObstacle))
        return true;
    if (heightUnits(position.y) < topAt(position))
        return false;
    // The eight neighbours may differ from this cell's obstacle height by at most step, which
    // keeps pieces from settling beside a wall or on an edge.
    const int here = map.getObstacleValueAt(c.col, c.row);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if ((dr != 0 || dc != 0) && std::abs(map.getObstacleValueAt(c.col + dc, c.row + dr) - here) > step)
                return false;
    return true;
}

bool GroundParticleCollider::findRestingPosition(Vector3 &previousPosition, Vector3 &velocity, Vector3 &position)
{
    if (!inside(map, position))
        return false;
    if (rests(position))
        return true;
    // Fallbacks go back along the path: halfway, the previous position, then one velocity further.
    // The first that rests replaces position; if none does, position is unchanged.
    const Vector3 candidates[3] = {(position + previousPosition) * 0.5f, previousPosition,
                                   previousPosition - velocity};
    for (const Vector3 &candidate : candidates)
        if (rests(candidate))
        {
            position = candidate;
            return true;
        }
    return false;
}

bool MapParticleCollider::collide(const Vector3 &previous, Vector3 &position, Vector3 &velocity, float groundFriction,
                                  float bounce, float wallFriction)
{
    if (!inside(map, position))
        return false;
    const int h = heightUnits(position.y);
    const int floor = floorAt(position);
    const Cell c = cellOf(map, position);
    // Under a building's ceiling a rising piece turns back.
    if (h > floor + ceiling && velocity.y > 0.0078125f && map.isAreaAnySet(c.col, c.row, areaInsideBuilding))
    {
        velocity = velocity * -1.0f;
        return true;
    }
    const int top = topAt(position);
    if (h > top)
        return false;
    // At or below the floor the piece is set onto it and bounced: with bounce 0.5, a vertical
    // speed of -2 becomes 1. Heights between floor and top go on to the wall test.
    if (h <= floor)
    {
        position.y = float(floor) * map.getScaleHeight();
        velocity.x *= groundFriction;
        velocity.z *= groundFriction;
        velocity.y = -bounce * velocity.y;
        return true;
    }
    // A wall: what the ray finds just ahead of the previous position.
    Vector3 d = position - previous;
    const float length = d.getLength();
    if (length == 0 || scene == nullptr)
        return false;
    d = d * (1.0f / length);
    GameCollisionInfo hit;
    // The ray starts 0.3 behind the previous position so that a surface already touched still lies
    // ahead. A hit at distance 0.4 is thus 0.1 ahead and counts; beyond 0.2 ahead it is ignored.
    scene->rayTrace(previous - d * 0.3f, d, 1.0f, hit, true, false, unitsLeftOut, unitsLeftOut);
    if (!hit.hit || hit.distance - 0.3f > 0.2f)
        return false;
    const Vector3 &n = hit.normal;
    // Mirrors the velocity at the surface, given a unit normal: (-3, 0, 1) against (1, 0, 0)
    // becomes (3, 0, 1).
    velocity = velocity - n * (2.0f * n.getDotWith(velocity));
    // Blends by slope: 1 on a level top uses ground friction and bounce, 0 on an upright wall uses
    // wall friction sideways.
    const float up = n.y > 0 ? n.y : 0.0f;
    const float side = groundFriction * up + wallFriction * (1 - up);
    velocity.x *= side;
    velocity.z *= side;
    velocity.y *= bounce * up + groundFriction * (1 - up);
    // Back out of the obstacle, halving towards the previous position.
    Vector3 in = position, out = previous, found = previous;
    bool any = false;
    // Five halvings narrow the gap to 1/32 of the move. Only a midpoint at or above the local top
    // is accepted; without one the piece returns to previous.
    for (int i = 0; i < 5; ++i)
    {
        const Vector3 middle = (in + out) * 0.5f;
        if (heightUnits(middle.y) < topAt(middle))
            in = middle;
        else
        {
            out = middle;
            found = middle;
            any = true;
        }
    }
    position = any ? found : previous;
    return true;
}

} // namespace game
