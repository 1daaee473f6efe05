// "obstacle.bin" and "cover.bin" beside a mission's "scene.bin": the round
// trip, a truncated file, and when the caches are trusted, rebuilt and
// written.
#include "TerrainTestSupport.h"

#include "core/GameConfigs.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/RLE1.h"
#include "platform/win/Window.h"
#include "terrain/CoverMap.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

using namespace game;

namespace
{

struct Counters final : IObstacleCounters
{
    std::vector<int> cells = std::vector<int>(64 * 64, 0);
    int getObstacleCount(int x, int y) const override { return cells[size_t(x + 64 * y)]; }
    void setObstacleCount(int x, int y, int count) override { cells[size_t(x + 64 * y)] = count; }
};

class CacheFiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        usePlainFilePackage();
        GameOptionManager::getInstance()->load();
        writeWholeFile("m/scene.bin", "scene");
    }
    void TearDown() override
    {
        GameOptionManager::cleanInstance();
        GameConfigs::cleanInstance();
    }
    // A 8 x 8 heightmap map: 64 x 64 obstacle cells, a 32 x 32 floor map.
    std::unique_ptr<TestTerrain> mission() { return std::make_unique<TestTerrain>(8, 8, 64, 64, 10, "m/scene.bin"); }
    static void paint(GameMap &map, Counters &counters)
    {
        map.setObstacleValueAt(5, 7, 300);
        map.setObstacleValueAt(63, 63, 2);
        map.getAreaMap()->setMaskedValue(5, 7, 0x1F00, 0x1800);
        map.setObstacleHeightAt(31, 30, 1234);
        counters.setObstacleCount(5, 7, 3);
    }
    LoggedWorkingDir dir;
};

} // namespace

TEST_F(CacheFiles, ObstacleAndCoverMapsRoundTrip)
{
    auto first = mission();
    Counters counters;
    paint(first->map, counters);
    ASSERT_TRUE(first->map.saveObstacleAndAreaImpl("m/obstacle.bin", &counters));
    first->map.getCoverMap()->calculate(first->map.getObstacleMap());
    ASSERT_TRUE(first->map.getCoverMap()->save("m/cover.bin"));
    // One packed record a row: 64 + 64 + 64 + 32.
    RleFile *file = rle_fopen("m/obstacle.bin", "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint16_t> row(64);
    int records = 0;
    for (int k = 0; k < 192; ++k)
        records += rle_fread(row.data(), k < 128 ? 2 : 1, 64, file) == 64;
    for (int k = 0; k < 32; ++k)
        records += rle_fread(row.data(), 2, 32, file) == 32;
    EXPECT_EQ(records, 224);
    EXPECT_EQ(rle_fread(row.data(), 1, 1, file), 0);
    rle_fclose(file);

    auto second = mission();
    Counters read;
    ASSERT_TRUE(second->map.loadObstacleAndAreaImpl("m/obstacle.bin", &read));
    EXPECT_EQ(second->map.getObstacleValueAt(5, 7), 300);
    EXPECT_EQ(second->map.getObstacleValueAt(63, 63), 2);
    EXPECT_TRUE(second->map.getAreaMap()->isValue(5, 7, 0x1F00, 0x1800));
    EXPECT_EQ(read.getObstacleCount(5, 7), 3);
    // The floors wait for saveObstacleAndAreaMap, which puts them in place.
    EXPECT_EQ(second->map.getObstacleHeightAt(31, 30), 0);
    ASSERT_TRUE(second->map.getCoverMap()->load("m/cover.bin"));
    EXPECT_EQ(second->map.getCoverMap()->getCell(5, 8), first->map.getCoverMap()->getCell(5, 8));
    EXPECT_EQ(second->map.getCoverMap()->getDistance(5, 8), 1);
}

// Lines that end with the file (": NAME") are ours.
TEST_F(CacheFiles, ATruncatedCacheIsNotUsed)
{
    auto first = mission();
    Counters counters;
    paint(first->map, counters);
    ASSERT_TRUE(first->map.saveObstacleAndAreaImpl("m/obstacle.bin", &counters));
    std::string bytes = readWholeFile("m/obstacle.bin");
    writeWholeFile("m/obstacle.bin", bytes.substr(0, bytes.size() - 20));

    auto second = mission();
    second->map.setObstacleHeightAt(31, 30, 77);
    Counters read;
    LogCapture log;
    EXPECT_FALSE(second->map.loadObstacleAndAreaImpl("m/obstacle.bin", &read));
    EXPECT_TRUE(log.contains("GameMap::loadObstacleAndAreaImpl - Error reading file (at heightmap): ", 1));
    // Nothing that was read stays, for the scene to paint; the floors are
    // not touched, not even later.
    EXPECT_EQ(second->map.getObstacleValueAt(5, 7), 0);
    EXPECT_FALSE(second->map.getAreaMap()->isValue(5, 7, 0x1F00, 0x1800));
    EXPECT_EQ(read.getObstacleCount(5, 7), 0);
    second->map.saveObstacleAndAreaMap(&read);
    EXPECT_EQ(second->map.getObstacleHeightAt(31, 30), 77);

    // A short cover file fails too, and leaves none of its cells.
    first->map.getCoverMap()->calculate(first->map.getObstacleMap());
    ASSERT_TRUE(first->map.getCoverMap()->save("m/cover.bin"));
    ASSERT_NE(first->map.getCoverMap()->getCell(5, 8), 0);
    const std::string cover = readWholeFile("m/cover.bin");
    writeWholeFile("m/cover.bin", cover.substr(0, cover.size() / 2));
    EXPECT_FALSE(second->map.getCoverMap()->load("m/cover.bin"));
    EXPECT_TRUE(log.contains("CoverMap::load - Error reading file: ", 1));
    EXPECT_EQ(second->map.getCoverMap()->getCell(5, 8), 0);
    EXPECT_FALSE(second->map.getCoverMap()->load("m/none.bin"));
    EXPECT_TRUE(log.contains("CoverMap::load - Could not open file: ", 1));
}

// A request to end the program cuts the cover map short, and nothing of it
// is written (in a child process, which the request ends).
TEST_F(CacheFiles, TerminationRequestLeavesNoCoverMap)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto run = mission();
            Counters counters;
            paint(run->map, counters);
            win::installTerminationHandler();
            std::raise(SIGTERM);
            LogCapture log;
            run->map.createCoverMap();
            const bool cut = !std::filesystem::exists("m/cover.bin") &&
                             log.contains("Covermap not made, termination requested: m/cover.bin", 3);
            std::exit(cut ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CacheFiles, OptionsDecideWhetherTheCachesAreReadAndWritten)
{
    enum State
    {
        UpToDate,
        Missing,
        Corrupt
    };
    const struct
    {
        bool force, automatic;
        State state;
        bool loaded;  // the scene skips painting
        bool written; // the files are written anew
        const char *warning;
    } cases[] = {
        {false, true, UpToDate, true, false, nullptr},
        {false, true, Missing, false, true, nullptr},
        {false, true, Corrupt, false, true, "Failed to load obstacle/area map (will attempt to recreate it): m/obstacle.bin"},
        {true, true, UpToDate, false, true, nullptr},
        {true, true, Missing, false, true, nullptr},
        {true, true, Corrupt, false, true, nullptr},
        {true, false, UpToDate, false, true, nullptr},
        {true, false, Missing, false, true, "will not be recreated (auto recreate off)."},
        {true, false, Corrupt, false, true, nullptr},
        // Both off: the files are only read, and a missing one is not
        // written; one that is there but refused is made again all the same.
        {false, false, UpToDate, true, false, nullptr},
        {false, false, Missing, false, false, "will not be recreated (auto recreate off)."},
        {false, false, Corrupt, false, true, "Failed to load obstacle/area map (will attempt to recreate it): m/obstacle.bin"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "force " << c.force << " auto " << c.automatic << " state " << c.state);
        std::filesystem::remove("m/obstacle.bin");
        std::filesystem::remove("m/cover.bin");
        norquell::filesystem::DirectoryCache::getInstance().clear();
        if (c.state == UpToDate)
        {
            auto maker = mission();
            Counters counters;
            paint(maker->map, counters);
            ASSERT_TRUE(maker->map.saveObstacleAndAreaImpl("m/obstacle.bin", &counters));
            maker->map.getCoverMap()->calculate(maker->map.getObstacleMap());
            ASSERT_TRUE(maker->map.getCoverMap()->save("m/cover.bin"));
        }
        else if (c.state == Corrupt)
        {
            writeWholeFile("m/obstacle.bin", "not a cache");
            writeWholeFile("m/cover.bin", "not a cache");
        }
        norquell::filesystem::DirectoryCache::getInstance().clear();
        const std::string before = readWholeFile("m/obstacle.bin"), coverBefore = readWholeFile("m/cover.bin");
        GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_FORCE_OBSTACLE_BIN_RECREATE, c.force);
        GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_AUTO_OBSTACLE_BIN_RECREATE, c.automatic);
        GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_FORCE_COVER_BIN_RECREATE, c.force);
        GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_AUTO_COVER_BIN_RECREATE, c.automatic);

        // The combat start's order.
        auto run = mission();
        Counters counters;
        LogCapture log;
        run->map.loadObstacleAndAreaMap(&counters);
        EXPECT_EQ(run->map.isObstacleMapLoaded(), c.loaded);
        if (!run->map.isObstacleMapLoaded())
            run->map.setObstacleValueAt(1, 1, 9); // the scene paints
        run->map.createCoverMap();
        run->map.saveObstacleAndAreaMap(&counters);
        EXPECT_FALSE(run->map.isObstacleMapLoaded());
        if (c.warning != nullptr)
        {
            EXPECT_TRUE(log.contains(c.warning, 2));
        }
        const std::string after = readWholeFile("m/obstacle.bin"), coverAfter = readWholeFile("m/cover.bin");
        EXPECT_EQ(after != before, c.written);
        EXPECT_EQ(coverAfter != coverBefore, c.written);
        if (c.loaded)
        {
            EXPECT_EQ(run->map.getObstacleValueAt(5, 7), 300);
            EXPECT_EQ(run->map.getObstacleHeightAt(31, 30), 1234);
        }
    }
}

TEST_F(CacheFiles, CacheNamesFollowTheScenePath)
{
    const struct
    {
        const char *scene;
        const char *obstacle;
    } cases[] = {
        {"m/scene.bin", "m/obstacle.bin"},
        {"Missions/a/scene.bin", "Missions/a/obstacle.bin"},
        {"x/scene.bin", "x/obstacle.bin"},   // 11 characters: replaced
        {"/scene.bin", "/scene.binobstacle.bin"}, // 10: appended
        {"", "obstacle.bin"},
    };
    for (const auto &c : cases)
    {
        TestTerrain t(2, 2, 16, 16, 1, c.scene);
        EXPECT_EQ(t.map.getCachePath("obstacle.bin"), c.obstacle) << c.scene;
    }
}
