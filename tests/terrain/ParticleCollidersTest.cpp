// The map-backed particle area tester and colliders.
#include "TerrainTestSupport.h"

#include "terrain/AreaMap.h"
#include "terrain/ParticleColliders.h"

#include <gtest/gtest.h>

namespace
{
// 16 x 16 samples over 64 x 64 units, flat at 0; a height unit is 0.001.
struct ColliderFixture : ::testing::Test
{
    TestTerrain ground{16, 16, 64, 64, 65.536f};
    game::GameMap &map = ground.map;
};
} // namespace

TEST_F(ColliderFixture, FallingPiecesLandAndBounce)
{
    game::GroundParticleCollider collider(map, nullptr);
    Vector3 previous(1, 0.2f, 1), position(1, -0.1f, 1), velocity(0.2f, -0.3f, 0);
    EXPECT_TRUE(collider.collide(previous, position, velocity, 0.5f, 0.4f, 0.3f));
    EXPECT_FLOAT_EQ(position.y, 0.0f);
    EXPECT_FLOAT_EQ(velocity.y, 0.12f);
    EXPECT_FLOAT_EQ(velocity.x, 0.1f);
    // Free flight above the ground, and nothing outside the map.
    Vector3 flying(1, 2, 1), v(0, -0.1f, 0);
    EXPECT_FALSE(collider.collide(previous, flying, v, 0.5f, 0.4f, 0.3f));
    Vector3 away(500, -1, 0);
    EXPECT_FALSE(collider.collide(previous, away, v, 0.5f, 0.4f, 0.3f));
}

TEST_F(ColliderFixture, CeilingsTurnRisingPiecesInsideBuildings)
{
    const int col = map.scaledToObstacleX(2), row = map.scaledToObstacleY(2);
    map.getAreaMap()->setMaskedValue(col, row, 0x10, 0x10);
    game::OpenParticleCollider collider(map, nullptr);
    Vector3 previous(2, 3.4f, 2), position(2, 3.6f, 2), velocity(0.1f, 0.2f, 0);
    map.setObstacleValueAt(col, row, 5000); // a wall 5 high stands there
    EXPECT_TRUE(collider.collide(previous, position, velocity, 0.5f, 0.4f, 0.3f));
    EXPECT_FLOAT_EQ(velocity.y, -0.2f);
    EXPECT_FLOAT_EQ(velocity.x, -0.1f);

    game::MapParticleAreaTester tester(map, nullptr);
    EXPECT_TRUE(tester.isInside(Vector3(2, 0, 2)));
    EXPECT_FLOAT_EQ(tester.getObstacleHeight(Vector3(2, 0, 2)), 5.0f);
    EXPECT_FLOAT_EQ(tester.getTerrainHeight(Vector3(2, 0, 2)), 0.0f);
    static_cast<particle::ParticleAreaTester &>(tester).setEnabled(false);
    EXPECT_FALSE(tester.isInside(Vector3(2, 0, 2)));
    map.getAreaMap()->setMaskedValue(col, row, 0x0200, 0x0200); // fire-through
    EXPECT_FLOAT_EQ(tester.getObstacleHeight(Vector3(2, 0, 2)), 0.0f);
}

TEST_F(ColliderFixture, RestingNeedsLevelGround)
{
    game::GroundParticleCollider collider(map, nullptr);
    Vector3 previous(5, 0.5f, 5), velocity(0, -0.1f, 0), position(5, 0.01f, 5);
    EXPECT_TRUE(collider.findRestingPosition(previous, velocity, position));
    // A step higher than 1.5 units next to it: no rest there, but at the
    // previous position's half way.
    const int col = map.scaledToObstacleX(5), row = map.scaledToObstacleY(5);
    map.setObstacleValueAt(col + 1, row, 2000);
    Vector3 at(5, 0.01f, 5);
    Vector3 from(5, 0.01f, 3);
    EXPECT_TRUE(collider.findRestingPosition(from, velocity, at));
    EXPECT_LT(at.z, 5.0f);
    Vector3 off(500, 0, 0);
    EXPECT_FALSE(collider.findRestingPosition(from, velocity, off));
}
