// Putting flat things on the ground: the terrain normal, the decal's place
// and rotation, and the obstacle cell view.
#include "core/Quaternion.h"
#include "platform/engine/IVrell3D_Model.h"
#include "terrain/AreaMap.h"
#include "terrain/GameMap.h"
#include "ui/GeometryHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// A 128 x 128 map whose ground height is given by a function.
class SlopedMap : public game::GameMap
{
  public:
    explicit SlopedMap(float slope = 0) : slope(slope)
    {
        setData(heights.data(), floors.data(), 16, 16, 128, 128, 10, nullptr);
    }
    float getScaledHeightAt(float x, float) const override { return 5.0f + slope * x; }

  private:
    float slope;
    std::vector<uint16_t> heights = std::vector<uint16_t>(256, 0);
    std::vector<uint16_t> floors = std::vector<uint16_t>(16 * 256, 0);
};

struct RecordedRay
{
    int calls = 0;
    Vector3 origin, direction;
    float length = 0;
};

ui::DecalRayTest missingRay(RecordedRay &record)
{
    return [&record](const Vector3 &origin, const Vector3 &direction, float length, Vrell3D_RayHit &)
    {
        ++record.calls;
        record.origin = origin;
        record.direction = direction;
        record.length = length;
        return false;
    };
}

void expectNear(const Vector3 &a, const Vector3 &b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(GeometryHelpers, TerrainNormalOnFlatAndSlopedGround)
{
    SlopedMap flat;
    for (float offset : {0.5f, 2.0f})
        expectNear(ui::getTerrainNormal(&flat, Vector3(3, 0, -7), offset, offset), Vector3(0, 1, 0), 1e-6f);
    // Rising one unit per unit in x: the normal leans back toward -x.
    SlopedMap slope(1.0f);
    const float h = std::sqrt(0.5f);
    expectNear(ui::getTerrainNormal(&slope, Vector3(0, 0, 0), 0.5f, 0.5f), Vector3(-h, h, 0), 1e-5f);
    // The triangle normal keeps its length and order.
    expectNear(ui::getTriangleNormal(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 1)), Vector3(0, 1, 0), 0);
    // Flat ground lays a flat object with its yaw only.
    Vector3 normal;
    const Quaternion q = ui::getTerrainAlignedRotation(&flat, Vector3(), 0.0f, &normal);
    const Quaternion expected(-1.5707964f, 0.0f, 0.0f);
    EXPECT_NEAR(q.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
    expectNear(normal, Vector3(0, 1, 0), 1e-6f);
}

TEST(GeometryHelpers, RotationBetweenVectors)
{
    const Quaternion same = ui::makeRotationBetweenVectors(Vector3(0, 1, 0), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(same.w, 1.0f);
    // Nearly opposite vectors give the identity, not a division by zero.
    const Quaternion opposite = ui::makeRotationBetweenVectors(Vector3(0, 1, 0), Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(opposite.w, 1.0f);
    EXPECT_FLOAT_EQ(opposite.x, 0.0f);
    // A quarter turn: (x, y, z, w) = (from x to, 1 + from . to) normalised.
    const Quaternion quarter = ui::makeRotationBetweenVectors(Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_NEAR(quarter.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter.w, std::sqrt(0.5f), 1e-6f);
}

TEST(GeometryHelpers, DecalAlongTheVelocity)
{
    SlopedMap map;
    Vector3 position;
    Quaternion rotation;
    RecordedRay ray;
    // Without random spread the ray is twice the velocity: 0.2 straight down.
    EXPECT_TRUE(ui::placeDecal(&map, missingRay(ray), Vector3(1, 8, 2), Vector3(0, -0.1f, 0),
                               ui::DECAL_POSITIONING_VELOCITY, 0, position, rotation));
    EXPECT_EQ(ray.calls, 1);
    EXPECT_NEAR(ray.length, 0.2f, 1e-6f);
    expectNear(ray.direction, Vector3(0, -1, 0), 1e-6f);
    // No hit: the end of the ray, put down on the ground.
    expectNear(position, Vector3(1, 5, 2), 1e-5f);
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    EXPECT_NEAR(length, 1.0f, 1e-5f);

    // With a spread of 10 the velocity counts 67 times, each axis moving by
    // up to 0.1 (0.2 once doubled) and y by a further 0.05 down.
    std::srand(7);
    for (int i = 0; i < 20; ++i)
    {
        ray = RecordedRay();
        ui::placeDecal(&map, missingRay(ray), Vector3(1, 20, 2), Vector3(0, -0.1f, 0),
                       ui::DECAL_POSITIONING_VELOCITY, 10, position, rotation);
        EXPECT_NEAR(ray.length, 13.5f, 0.35f);
        EXPECT_NEAR(position.x, 1.0f, 0.2001f);
        EXPECT_NEAR(position.z, 2.0f, 0.2001f);
    }

    // A hit takes the hit point.
    const ui::DecalRayTest hits = [](const Vector3 &, const Vector3 &, float, Vrell3D_RayHit &hit)
    {
        hit.position = Vector3(4, 6, 4);
        hit.normal = Vector3(0, 1, 0);
        return true;
    };
    EXPECT_TRUE(ui::placeDecal(&map, hits, Vector3(4, 8, 4), Vector3(0.1f, -0.1f, 0),
                               ui::DECAL_POSITIONING_VELOCITY, 0, position, rotation));
    expectNear(position, Vector3(4, 6, 4), 0);
}

TEST(GeometryHelpers, DecalPlacesAndRefusals)
{
    SlopedMap map;
    Vector3 position;
    Quaternion rotation;
    RecordedRay ray;
    // "origin" keeps the origin and the flat rotation whatever the ground.
    EXPECT_TRUE(ui::placeDecal(&map, missingRay(ray), Vector3(3, 40, -3), Vector3(1, 1, 1),
                               ui::DECAL_POSITIONING_ORIGIN, 50, position, rotation));
    expectNear(position, Vector3(3, 40, -3), 0);
    const Quaternion flat(-1.5707964f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(rotation.x, flat.x);
    EXPECT_FLOAT_EQ(rotation.w, flat.w);
    EXPECT_EQ(ray.calls, 0);
    // "downward" lies on the ground.
    EXPECT_TRUE(ui::placeDecal(&map, missingRay(ray), Vector3(3, 40, -3), Vector3(), ui::DECAL_POSITIONING_DOWNWARD,
                               0, position, rotation));
    expectNear(position, Vector3(3, 5, -3), 0);
    // Outside the map's inner area, and on terrain material 10 (water), no
    // decal; the place is written all the same.
    EXPECT_FALSE(ui::placeDecal(&map, missingRay(ray), Vector3(500, 0, 0), Vector3(), ui::DECAL_POSITIONING_ORIGIN,
                                0, position, rotation));
    expectNear(position, Vector3(500, 0, 0), 0);
    const Vector3 wet(10, 0, 10);
    map.getAreaMap()->setMaskedValue(map.scaledToObstacleX(wet.x), map.scaledToObstacleY(wet.z), 15, 10);
    EXPECT_FALSE(
        ui::placeDecal(&map, missingRay(ray), wet, Vector3(), ui::DECAL_POSITIONING_ORIGIN, 0, position, rotation));
    EXPECT_FALSE(ui::placeDecal(nullptr, missingRay(ray), Vector3(), Vector3(), ui::DECAL_POSITIONING_ORIGIN, 0,
                                position, rotation));
}

TEST(GeometryHelpers, ObstacleCellsWithinTenUnits)
{
    SlopedMap map;
    // Cells are 1 unit; the cell at column c has its centre at c - 64 + 0.5.
    const int col = map.scaledToObstacleX(0.5f), row = map.scaledToObstacleY(0.5f);
    map.setObstacleValueAt(col, row, 3);
    int dim = 0, bright = 0;
    float farthest = 0;
    ui::visualizeObstacleMap(&map, Vector3(0.5f, 0, 0.5f),
                             [&](const Vector3 &from, const Vector3 &, const Vector3 &colour)
                             {
                                 (colour.z == 1.0f ? bright : dim)++;
                                 farthest = std::max(farthest, std::fabs(from.x - 0.5f));
                             });
    // 19 x 19 cells strictly within 10 units: two edges for free cells, four
    // for the obstacle.
    EXPECT_EQ(bright, 4);
    EXPECT_EQ(dim, (19 * 19 - 1) * 2);
    EXPECT_LT(farthest, 10.0f);
}
