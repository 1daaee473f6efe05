// Unified handles: the kind each query acts on, in the fixed test orders,
// and what the resolver answers while no owner has the object.
#include "game/UnifiedHandleResolver.h"
#include "game/Game.h"

#include <gtest/gtest.h>

using namespace game;
using Kind = UnifiedHandleKind;

TEST(UnifiedHandle, KindsInTheirTestOrders)
{
    struct Case
    {
        uint32_t handle;
        Kind query;
        Kind move;
    };
    const Case cases[] = {
        {0x00000000, Kind::None, Kind::None},
        {0x01000005, Kind::Unit, Kind::Unit},
        // Bit 24 wins for existence and position; moving asks trackers first.
        {0x49000005, Kind::Unit, Kind::Tracker},
        {0x48000010, Kind::Tracker, Kind::Tracker},
        {0x02000000 | 5 | (9 << 11), Kind::TerrainObject, Kind::TerrainObject},
        {0x03000000, Kind::Unit, Kind::Unit},
        {0x58000003, Kind::Light, Kind::Light},
        // A light pattern with bit 26 set is still a light.
        {0x5C000003, Kind::Light, Kind::Light},
        {0x04000002, Kind::DynamicLight, Kind::DynamicLight},
        {0x4C000001, Kind::DynamicLight, Kind::Tracker},
        {0x28000007, Kind::ParticleSpawner, Kind::ParticleSpawner},
        {0x2A000007, Kind::TerrainObject, Kind::TerrainObject},
        {0x30000000, Kind::None, Kind::None},
        {0x08000000, Kind::None, Kind::None},
        {0x80000000, Kind::None, Kind::None},
    };
    for (const Case &c : cases)
    {
        UnifiedHandle h = UnifiedHandle(c.handle);
        EXPECT_EQ(getUnifiedHandleKindForQuery(h), c.query) << std::hex << c.handle;
        EXPECT_EQ(getUnifiedHandleKindForMove(h), c.move) << std::hex << c.handle;
    }
}

TEST(UnifiedHandle, TerrainObjectPacking)
{
    UnifiedHandle h = makeTerrainObjectHandle(1023, 4095);
    EXPECT_EQ(uint32_t(h), 0x02000000u | 1023u | (4095u << 11));
    EXPECT_EQ(terrainObjectModelIndex(h), 1023);
    EXPECT_EQ(terrainObjectInstanceIndex(h), 4095);
    // Out-of-range indices are cut to their bit fields, never into the kind.
    h = makeTerrainObjectHandle(1024 + 3, 4096 + 2);
    EXPECT_EQ(getUnifiedHandleKindForQuery(h), Kind::TerrainObject);
    EXPECT_EQ(terrainObjectModelIndex(h), 3);
    EXPECT_EQ(terrainObjectInstanceIndex(h), 2);
}

TEST(UnifiedHandle, NothingExistsWithoutItsOwner)
{
    Game game;
    const UnifiedHandleResolver &resolver = game.getHandleResolver();
    for (uint32_t handle : {0x30000000u, 0x58000001u, 0x04000001u, 0x48000002u, 0x28000001u, 0u})
    {
        EXPECT_FALSE(resolver.doesObjectExist(UnifiedHandle(handle))) << std::hex << handle;
        Vector3 position = resolver.getObjectPosition(UnifiedHandle(handle));
        EXPECT_EQ(position.x, 0.0f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_EQ(position.z, 0.0f);
        resolver.setObjectPosition(UnifiedHandle(handle), Vector3(1, 2, 3));
    }
}
