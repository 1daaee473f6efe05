// The shared random table: from "Data/Misc/Grand.dat", generated without it,
// and a short file that keeps its entries and generates the rest.
#include "game/GameRandom.h"

#include "../core/LogCapture.h"
#include "../core/TestFiles.h"
#include "../core/TestHelpers.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using game::GameRandom;

namespace
{
std::string tableBytes(int entries, int32_t (*entry)(int))
{
    std::string bytes;
    for (int i = 0; i < entries; ++i)
    {
        uint32_t v = uint32_t(entry(i));
        for (int b = 0; b < 4; ++b)
            bytes.push_back(char((v >> (8 * b)) & 0xff));
    }
    return bytes;
}
int32_t fixtureEntry(int i)
{
    return int32_t(0x80000000u | uint32_t(i * 7919));
}
} // namespace

TEST(GameRandom, GeneratedTableWithoutTheFile)
{
    GameRandom::cleanTable(); // a game of an earlier test may have made it
    testFiles().files.erase(GameRandom::tableFile);
    GameRandom random;
    const int32_t *table = GameRandom::getTable();
    EXPECT_EQ(table[0], 31);
    EXPECT_EQ(table[1], 4856);
    EXPECT_EQ(table[7], 24);
    EXPECT_EQ(table[16], int32_t(16u ^ 24689u));

    // The first number is the entry after the position.
    EXPECT_EQ(random.nextInt(), 4856);
    random.seed(32767);
    EXPECT_EQ(random.nextInt(), 31);
    random.seed(-1);
    EXPECT_EQ(random.getPosition(), 32767);
    random.seed(32768 + 6);
    EXPECT_EQ(random.nextInt(), 24);
    GameRandom::cleanTable();
}

TEST(GameRandom, TableFromTheFileIsSharedAndMasked)
{
    GameRandom::cleanTable();
    testFiles().files[GameRandom::tableFile] = tableBytes(GameRandom::tableSize, fixtureEntry);
    GameRandom first;
    GameRandom second;
    EXPECT_EQ(GameRandom::getTable()[5], fixtureEntry(5));
    EXPECT_EQ(first.nextInt(), 7919);
    EXPECT_EQ(second.nextInt(), 7919) << "each instance keeps its own position";
    first.seed(32766);
    EXPECT_EQ(first.nextInt(), int(uint32_t(fixtureEntry(32767)) & 0x7fffffff));
    // Every float is below 1, the largest entry included.
    testFiles().files[GameRandom::tableFile] =
        tableBytes(GameRandom::tableSize, [](int) { return int32_t(0x7fffffff); });
    GameRandom::cleanTable();
    GameRandom top;
    for (int i = 0; i < 100; ++i)
    {
        float f = top.nextFloat();
        EXPECT_LT(f, 1.0f);
        EXPECT_GE(f, 0.0f);
    }
    GameRandom::cleanTable();
}

TEST(GameRandom, ShortFileKeepsItsEntriesAndLogsTheFile)
{
    GameRandom::cleanTable(); // a game of an earlier test may have made it
    for (int bytes : {0, 10, 131068})
    {
        testFiles().files[GameRandom::tableFile] =
            tableBytes(GameRandom::tableSize, fixtureEntry).substr(0, bytes);
        LogCapture log;
        GameRandom random;
        const int32_t *table = GameRandom::getTable();
        int whole = bytes / 4;
        if (whole > 0)
        {
            EXPECT_EQ(table[whole - 1], fixtureEntry(whole - 1));
        }
        // 10 bytes: two entries read, the rest generated (entry 2 is 2 XOR 24689).
        if (bytes == 10)
        {
            EXPECT_EQ(table[2], int32_t(2u ^ 24689u));
        }
        EXPECT_EQ(table[32767], int32_t(8u ^ 31u)) << bytes;
        EXPECT_TRUE(log.contains("(file Data/Misc/Grand.dat)", 2)) << bytes;
        GameRandom::cleanTable();
    }
}

// A loose table file far past the media size cap (sparse here) still gives
// its table: only the table's bytes are read.
TEST(GameRandom, OnlyTheTableIsReadOfAHugeFile)
{
    LoggedWorkingDir dir;
    testFiles().files.erase(GameRandom::tableFile);
    norquell::filesystem::FilePackageManager::getInstance().addPackage(
        std::make_shared<norquell::filesystem::StandardPackage>(), 999);
    writeWholeFile(GameRandom::tableFile, tableBytes(GameRandom::tableSize, fixtureEntry));
    std::filesystem::resize_file(GameRandom::tableFile, std::uintmax_t(300) << 20);
    LogCapture log;
    GameRandom random;
    EXPECT_EQ(GameRandom::getTable()[5], fixtureEntry(5));
    EXPECT_EQ(GameRandom::getTable()[32767], fixtureEntry(32767));
    EXPECT_FALSE(log.contains("Grand.dat"));
    GameRandom::cleanTable();
}
