// "pcache.bin": 29 bytes a record, and a short file holding only the
// records it has whole.
#include "terrain/objects/PhysicsCacheFile.h"

#include <gtest/gtest.h>

using namespace game;

TEST(PhysicsCacheFile, RecordsOfTwentyNineBytes)
{
    std::vector<PhysicsCacheRecord> records(3);
    records[0].hasPhysics = true;
    records[0].position = Vector3(1, 2, 3);
    records[1].rotation = Quaternion(0, 0.7071068f, 0, 0.7071068f);
    const std::vector<uint8_t> bytes = writePhysicsCache(records);
    ASSERT_EQ(bytes.size(), 87u);
    // Has physics, then x = 1.0f.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5), (std::vector<uint8_t>{1, 0, 0, 0x80, 0x3f}));
    const std::vector<PhysicsCacheRecord> back = readPhysicsCache(std::span(bytes).first(58));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].hasPhysics);
    EXPECT_EQ(back[0].position.z, 3);
    EXPECT_FALSE(back[1].hasPhysics);
    EXPECT_FLOAT_EQ(back[1].rotation.w, 0.7071068f);
}
