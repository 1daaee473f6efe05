// Mission files that lie: each is refused or cut down with one line naming
// the file, and the terrain that is left is one the game can use.
#include "terrain/objects/TerrainData.h"
#include "tests/core/LogCapture.h"
#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using namespace game;

namespace
{
const float notANumber = std::numeric_limits<float>::quiet_NaN();
}

// A scene whose sizes are no numbers leaves the mission without ground (it
// cannot be played), never with NaN sizes under the units.
// The refusal line is our own text.
TEST_F(Mission, SceneWithSizesThatAreNoNumbersIsRefusedByName)
{
    editScene = [](SceneFile &s) { s.realSizeZ = notANumber; };
    LogCapture log;
    load({model("Data/Models/crate.v3d", "wood", 1)});
    EXPECT_FALSE(terrain->hasGround());
    EXPECT_EQ(log.count("out of range", 1), 1);
    EXPECT_EQ(log.count("m/scene.bin", 1), 1);
}

// Lightmaps only for the blocks the ground has, and only from entries that
// hold their whole size: a file of many tiny entries makes no textures.
TEST_F(Mission, LightmapsAreBoundByTheGroundsBlocksAndTheirBytes)
{
    editScene = [](SceneFile &s)
    {
        s.lightmaps.clear();
        for (int block = 0; block < 300; ++block)
        {
            s.blends[block].push_back(TerrainBlendPair());
            s.lightmaps[block] = std::vector<uint8_t>(block == 1 ? 5 : 12, 200);
        }
    };
    LogCapture log;
    load({});
    const int blocks = terrain->getData().engineTerrain->getBlockCount();
    ASSERT_GT(blocks, 1);
    ASSERT_LT(blocks, 300);
    const auto &textures = terrain->getData().lightmapTextures;
    EXPECT_EQ(int(textures.size()), blocks - 1) << "block 1's entry holds 5 of its 12 bytes";
    EXPECT_EQ(textures.count(1), 0u);
    EXPECT_EQ(log.count("fewer bytes than its size asks, left black: m/scene.bin", 2), 1);
}

// Instances that stand nowhere are left out with one line naming the file
// and the model; a physics size that is no number and hit points near the
// bottom of int are refused, so the break chain and the cylinder names stay
// in range.
TEST_F(Mission, ObjectsThatStandNowhereOrMeasureNothingAreRefused)
{
    ObjectFileModel crate = model("Data/Models/crate.v3d", "wood", 4);
    crate.instances[1].x = notANumber;
    crate.instances[2].z = 1e38f;
    crate.physicsType = 2;
    crate.physicsSize[0] = notANumber;
    crate.hitPoints = INT_MIN;
    LogCapture log;
    load({crate});
    const TerrainObjectModel &loaded = terrain->getData().models.at(0);
    ASSERT_EQ(loaded.instances.size(), 2u);
    EXPECT_FLOAT_EQ(loaded.instances[0].x, crate.instances[0].x);
    EXPECT_FLOAT_EQ(loaded.instances[1].x, crate.instances[3].x);
    EXPECT_EQ(log.count("2 instances with a place that is no number or beyond the map left out: m/objects.bin "
                        "(Data/Models/crate.v3d)",
                        2),
              1);
    EXPECT_EQ(loaded.info.physicsType, 0);
    EXPECT_EQ(log.count("gets no physics: m/objects.bin (Data/Models/crate.v3d)", 2), 1);
    EXPECT_EQ(loaded.info.hitPoints, -1);
    EXPECT_EQ(log.count("Hit points out of range, taken as -1: m/objects.bin", 2), 1);
}
