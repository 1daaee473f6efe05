// Building maps: the cache file names, the BMAP file by version, and the
// interiors no door reaches.
#include "terrain/BuildingMap.h"
#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace game;

TEST(BuildingMap, CacheFileNames)
{
    const struct
    {
        const char *model;
        int rx, ry, rz;
        const char *file;
    } cases[] = {
        {"Data/Models/house.v3d", 0, 90, 0, "Data/Models/house_R_0_90_0.bin"},
        {"Data/Models/house.v3d", 0, -90, 0, "Data/Models/house_R_0_270_0.bin"},
        {"Data/Models/house.v3d", 720, 0, 360, "Data/Models/house.bin"},
        {"Data/Models/house.v3d", 1, 2, -721, "Data/Models/house_R_1_2_359.bin"},
        {"Data/Models/house.v3d@12_0_0", 0, 90, 0, "Data/Models/house_R_12_0_0.bin"},
        // Fewer than four characters before the '@' or the end stay.
        {"ab@x", 0, 0, 0, "ab_R_x.bin"},
        {"abc", 0, 0, 0, "abc.bin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(buildingMapFileName(c.model, c.rx, c.ry, c.rz), c.file) << c.model;
}

namespace
{
// A 5 x 4 room: walls round the edge, one door in the lower wall.
BuildingMapData room(bool withDoor)
{
    BuildingMapData data;
    data.resize(5, 4);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            if (c == 0 || r == 0 || c == 4 || r == 3)
            {
                data.obstacleAt(c, r) = 1;
                data.heightAt(c, r) = 30;
            }
    if (withDoor)
    {
        data.obstacleAt(2, 0) = 0;
        data.heightAt(2, 0) = 0;
        data.doors.emplace_back(0, -2); // cell (5 / 2 + 0, 4 / 2 - 2)
    }
    return data;
}
} // namespace

TEST(BuildingMap, InteriorsNoDoorReachesAreFilled)
{
    BuildingMapData open = room(true);
    floodfillInteriors(open);
    BuildingMapData closed = room(false);
    floodfillInteriors(closed);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 2; ++r)
        {
            EXPECT_EQ(open.obstacleAt(c, r), 0) << c << "," << r;
            EXPECT_EQ(closed.obstacleAt(c, r), 2) << c << "," << r;
            // Inside a closed room there is a roof over every cell.
            EXPECT_EQ(closed.heightAt(c, r), 1);
            EXPECT_EQ(open.heightAt(c, r), 0);
        }
    EXPECT_EQ(open.obstacleAt(2, 0), 0);
    EXPECT_EQ(closed.obstacleAt(0, 0), 1);
    EXPECT_EQ(open.heightAt(1, 0), 30);
}

TEST(BuildingMap, FilesByVersion)
{
    LoggedWorkingDir dir;
    BuildingMapData data = room(true);
    data.obstacleAt(1, 2) = 2;
    std::vector<unsigned char> bytes;
    writeBuildingMap(data, bytes);
    ASSERT_EQ(bytes.size(), size_t(21 + 2 * 20 + 4 + 8));
    EXPECT_EQ(bytes[9], 0); // no floor layer
    // Row by row: (1, 2) is byte 2 * 5 + 1 of the obstacle layer.
    EXPECT_EQ(bytes[21 + 11], 2);

    BuildingMapData back;
    ASSERT_TRUE(readBuildingMap(bytes, "room.bin", false, back));
    EXPECT_EQ(back.obstacle, data.obstacle);
    EXPECT_EQ(back.heights, data.heights);
    EXPECT_EQ(back.doors, data.doors);
    EXPECT_FALSE(back.hasFloorLayer);
    EXPECT_EQ(back.floor, std::vector<uint8_t>(20, 130));

    // With a floor layer.
    data.hasFloorLayer = true;
    data.floorAt(3, 1) = 250; // -6 tenths
    writeBuildingMap(data, bytes);
    ASSERT_TRUE(readBuildingMap(bytes, "room.bin", false, back));
    EXPECT_TRUE(back.hasFloorLayer);
    EXPECT_EQ(back.floorAt(3, 1), 250);

    // Version 0: no magic, no version and flags words.
    std::vector<unsigned char> old(bytes.begin() + 13, bytes.end());
    old.erase(old.begin() + 8 + 40, old.begin() + 8 + 60); // no floor layer either
    ASSERT_TRUE(readBuildingMap(old, "old.bin", false, back));
    EXPECT_EQ(back.obstacle, data.obstacle);
    EXPECT_FALSE(back.hasFloorLayer);
    EXPECT_FALSE(back.oldVersion);
    // With "old_model_bin_recreate" on it is refused as old.
    EXPECT_FALSE(readBuildingMap(old, "old.bin", true, back));
    EXPECT_TRUE(back.oldVersion);
    EXPECT_NE(dir.log().find("BuildingMap - Buildingmap version is old so it will be recreated."),
              std::string::npos);

    // Sizes and door counts the file cannot hold are refused.
    const struct
    {
        size_t offset;
        int value;
    } lies[] = {{13, 1000}, {17, -1}, {13, 0x40000000}, {21 + 40 + 20, 2}, {21 + 40 + 20, -1}};
    for (const auto &lie : lies)
    {
        std::vector<unsigned char> bad = bytes;
        for (int i = 0; i < 4; ++i)
            bad[lie.offset + size_t(i)] = (unsigned char)(uint32_t(lie.value) >> (8 * i));
        EXPECT_FALSE(readBuildingMap(bad, "bad.bin", false, back)) << lie.offset << " " << lie.value;
    }
    // No columns but many rows: an empty map.
    std::vector<unsigned char> thin = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
    ASSERT_TRUE(readBuildingMap(thin, "thin.bin", false, back));
    EXPECT_EQ(back.width, 0);
    EXPECT_EQ(back.height, 0);
    bytes.resize(bytes.size() - 1);
    EXPECT_FALSE(readBuildingMap(bytes, "short.bin", false, back));
}

TEST(BuildingMap, OldFilesAreRecreatedWhenAsked)
{
    LoggedWorkingDir dir;
    usePlainFilePackage();
    GameOptionManager::getInstance()->load();
    BuildingMapData data = room(true);
    std::vector<unsigned char> bytes;
    writeBuildingMap(data, bytes);
    {
        std::ofstream model("house.v3d");
        model << "model";
        std::ofstream out("house.bin", std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data() + 13), std::streamsize(bytes.size() - 13));
    }
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_OLD_MODEL_BIN_RECREATE, false);
    {
        BuildingMap map("house.v3d", nullptr, 0, 0, 0);
        EXPECT_EQ(map.getData().obstacle, data.obstacle);
        EXPECT_EQ(map.getDoors(), data.doors);
    }
    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_OLD_MODEL_BIN_RECREATE, true);
    {
        BuildingMap map("house.v3d", nullptr, 0, 0, 0);
        // The rebuild needs the model's probes: nothing to save yet.
        EXPECT_EQ(map.getData().width, 0);
    }
    GameOptionManager::cleanInstance();
    GameConfigs::cleanInstance();
    EXPECT_NE(dir.log().find("BuildingMap - Buildingmap version is old so it will be recreated."),
              std::string::npos);
    EXPECT_NE(dir.log().find("BuildingMap - About to recalculate data."), std::string::npos);
}
