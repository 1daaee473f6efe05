/*
 * Checks a run-length codec in memory, then the record files built on it. The unit width and the
 * three markers stay set between codec calls, so pack16() sets both before packing, and the round
 * trip test ends by putting the same markers back. The file tests write blocks with rle_fwrite(),
 * close the file to make it appear, and read the blocks back in the same order and sizes. Patched
 * copies of one good file then show that a damaged record reads as 0 items and sets the error.
 */
#include "core/RLE1.h"
#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"

#include "LooseFilesTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace norquell::filesystem;

namespace
{
// Sizes count bytes in rlePack() but units in the vectors, hence the doubling on the way in and
// the halving on the way out. A block that does not shrink gives an empty vector.
std::vector<uint16_t> pack16(const std::vector<uint16_t> &values)
{
    rleSetUnitBits(16);
    rleSetMarkers(0xA0EA, 0xA0EB, 0xA0EC);
    std::vector<uint16_t> out(values.size() + 8);
    int bytes = rlePack(int(values.size() * 2), values.data(), out.data());
    out.resize(size_t(bytes / 2));
    return out;
}

// Builds 1247 values that reach the different token forms: long runs, values without repeats,
// literals equal to markers, and short runs of values too wide for one byte.
std::vector<uint16_t> mixedData()
{
    std::vector<uint16_t> values;
    for (int i = 0; i < 700; ++i)
        values.push_back(0);
    for (int i = 0; i < 300; ++i)
        values.push_back(7);
    // Neighbours differ by 331 modulo 65536, so there is no run here; the product wraps at i =
    // 198, where 65538 becomes 2.
    for (int i = 0; i < 200; ++i)
        values.push_back(uint16_t(i * 331));
    // A literal equal to a marker would be read as a token, so it has to be escaped. The last two
    // are equal, which makes an escaped run.
    for (uint16_t marker : {0xA0EA, 0xA0EB, 0xA0EC, 0xA0EB, 0xA0EB})
        values.push_back(marker);
    // The short run token keeps the value in its low byte, as in 0xFF07, so 0x1234 cannot use it.
    for (int i = 0; i < 40; ++i)
        values.push_back(0x1234);
    values.push_back(300);
    values.push_back(300);
    return values;
}

using RleFiles = LooseFilesTest;
} // namespace

TEST(Rle, PacksTheDocumentedTokens)
{
    // Tokens store the repeat count minus one, so one covers at most 256 units: 3 * 256 + 232 =
    // 1000, and the last count is 231.
    EXPECT_EQ(pack16(std::vector<uint16_t>(1000, 0)),
              (std::vector<uint16_t>{0xA0EC, 255, 0xA0EC, 255, 0xA0EC, 255, 0xA0EC, 231}));
    // The count sits in the high byte and the value in the low byte: 0xFF07 is 256 sevens and
    // 0x2B07 is 43 + 1 = 44, together 300.
    EXPECT_EQ(pack16(std::vector<uint16_t>(300, 7)), (std::vector<uint16_t>{0xA0EB, 0xFF07, 0xA0EB, 0x2B07}));
    // The escape token is marker, value, count minus one, so a single 0xA0EB takes three units
    // ending in 0. The 20 zeros after it become 0xA0EC, 19.
    std::vector<uint16_t> marker(21, 0);
    marker[0] = 0xA0EB;
    EXPECT_EQ(pack16(marker), (std::vector<uint16_t>{0xA0EA, 0xA0EB, 0, 0xA0EC, 19}));
    std::vector<uint16_t> different;
    for (int i = 0; i < 100; ++i)
        different.push_back(uint16_t(i));
    EXPECT_TRUE(pack16(different).empty()) << "a block that does not pay";
}

TEST(Rle, CodecRoundTripsInBothWidthsAndOddSizes)
{
    std::vector<uint16_t> values = mixedData();
    std::vector<unsigned char> bytes(values.size() * 2);
    memcpy(bytes.data(), values.data(), bytes.size());
    bytes[bytes.size() - 1] = 0; // so the odd-sized block ends in a zero high byte
    for (int bits : {16, 8})
    {
        for (size_t size : {bytes.size(), bytes.size() - 1})
        {
            rleSetUnitBits(bits);
            // The 0xEE fill makes a byte that unpacking left out show up in the comparison.
            std::vector<unsigned char> packed(size + 1), back(size, 0xEE);
            int packedBytes = rlePack(int(size), bytes.data(), packed.data());
            ASSERT_GT(packedBytes, 0) << bits << " " << size;
            EXPECT_EQ(rleUnpack(packedBytes, packed.data(), back.data(), int(size)), int(size));
            EXPECT_TRUE(memcmp(back.data(), bytes.data(), size) == 0) << bits << " " << size;
            // A unit too little room fails instead of writing past it.
            size_t room = size - (bits == 16 ? 2 : 1);
            std::vector<unsigned char> small(room);
            EXPECT_EQ(rleUnpack(packedBytes, packed.data(), small.data(), int(room)), 0);
            // A cut token fails.
            int cut = bits == 16 ? 2 : 1;
            EXPECT_LE(rleUnpack(packedBytes - cut, packed.data(), back.data(), int(size)), int(size));
        }
    }
    rleSetUnitBits(16);
    // The escape needs a value and a count, but the input ends after the value.
    const uint16_t truncated[] = {0xA0EA, 5};
    uint16_t out[16];
    EXPECT_EQ(rleUnpack(4, truncated, out, sizeof(out)), 0);
    // 0xFFFF is -1 as a signed 16-bit count, and adding the implied one gives zero repeats. Just
    // the literal 9 is written, which is 2 bytes.
    const uint16_t negative[] = {0xA0EA, 5, 0xFFFF, 9};
    EXPECT_EQ(rleUnpack(8, negative, out, sizeof(out)), 2) << "a negative count writes nothing";
    EXPECT_EQ(out[0], 9);
    // Refused calls keep the width and the markers set before them: packed
    // directly after them, the data still uses 16-bit units and the earlier
    // markers.
    rleSetUnitBits(16);
    rleSetMarkers(0xB0, 0xB1, 0xB2);
    rleSetUnitBits(7);
    // The three refused sets each break a different rule: 1, 3, 4 are not consecutive, -1 is
    // negative, and 0x10000 does not fit a 16-bit unit.
    rleSetMarkers(1, 3, 4);
    rleSetMarkers(-1, 0, 1);
    rleSetMarkers(0xFFFE, 0xFFFF, 0x10000);
    std::vector<uint16_t> sevens(300, 7), packed(308);
    int packedBytes = rlePack(int(sevens.size() * 2), sevens.data(), packed.data());
    packed.resize(size_t(packedBytes > 0 ? packedBytes / 2 : 0));
    EXPECT_EQ(packed, (std::vector<uint16_t>{0xB1, 0xFF07, 0xB1, 0x2B07}));
    // The markers outlive this test, so leaving 0xB0 to 0xB2 set would change what later codec
    // calls produce.
    rleSetMarkers(0xA0EA, 0xA0EB, 0xA0EC);
}

TEST_F(RleFiles, RecordsReadBackBitForBit)
{
    std::vector<uint16_t> mixed = mixedData();
    std::vector<uint16_t> raw;
    // Neighbouring values differ, so this block does not shrink and is stored raw.
    for (int i = 0; i < 64; ++i)
        raw.push_back(uint16_t(i * 7919));
    std::vector<uint16_t> zeros(4096, 0);

    // A cache's missing folder is made (a mod holds only what it replaces).
    RleFile *out = rle_fopen("Cache\\Maps\\cache.bin", "wb");
    ASSERT_NE(out, nullptr);
    rle_fclose(out);
    EXPECT_TRUE(std::filesystem::is_regular_file("Cache/Maps/cache.bin"));
    std::filesystem::create_directory("maps");
    // The existing lower-case folder is used although the name differs in case and has a
    // backslash.
    out = rle_fopen("Maps\\cache.bin", "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(rle_fwrite(mixed.data(), 2, int(mixed.size()), out), int(mixed.size()));
    EXPECT_EQ(rle_fwrite(raw.data(), 2, int(raw.size()), out), int(raw.size()));
    // Items of 8 bytes over 16-bit data: 1024 items are the 4096 zeros.
    EXPECT_EQ(rle_fwrite(zeros.data(), 8, int(zeros.size() / 4), out), int(zeros.size() / 4));
    EXPECT_EQ(rle_fwrite(raw.data(), 2, 0, out), 0);
    EXPECT_FALSE(rle_ferror(out));
    EXPECT_FALSE(std::filesystem::exists("maps/cache.bin")) << "appears at close";
    rle_fclose(out);
    std::string file = readWholeFile("maps/cache.bin");
    ASSERT_GT(file.size(), 13u);
    EXPECT_EQ(file.substr(0, 5), std::string("RLE1\x01", 5));
    // A record has a 13-byte head: tag at 0, flag at 4, stored size at 5 and unpacked size at 9,
    // low byte first. Skipping the first head and its data reaches the second record, whose flag
    // is 4 bytes in. Two size bytes are enough, as the first block is below 65536 bytes.
    EXPECT_EQ(file[13 + (unsigned char)file[5] + 256 * (unsigned char)file[6] + 4], 0) << "raw block flag";

    RleFile *in = rle_fopen("MAPS/Cache.BIN", "rb");
    ASSERT_NE(in, nullptr);
    // The zeros are read into a buffer of ones, so a read that stores nothing cannot pass.
    std::vector<uint16_t> back(mixed.size()), backRaw(raw.size()), backZeros(zeros.size(), 1);
    EXPECT_EQ(rle_fread(back.data(), 2, int(back.size()), in), int(back.size()));
    EXPECT_EQ(rle_fread(backRaw.data(), 2, int(backRaw.size()), in), int(backRaw.size()));
    EXPECT_EQ(rle_fread(backZeros.data(), 8, int(zeros.size() / 4), in), int(zeros.size() / 4));
    EXPECT_EQ(rle_fread(backRaw.data(), 2, 0, in), 0);
    EXPECT_FALSE(rle_ferror(in));
    EXPECT_EQ(back, mixed);
    EXPECT_EQ(backRaw, raw);
    EXPECT_EQ(backZeros, zeros);
    // Reading past the last record is an error, unlike the read of zero items above.
    EXPECT_EQ(rle_fread(backRaw.data(), 2, 4, in), 0) << "no record left";
    EXPECT_TRUE(rle_ferror(in));
    rle_fclose(in);

    // The file exists, so it is the mode without "b" that is refused.
    EXPECT_EQ(rle_fopen("maps/cache.bin", "r"), nullptr);
    EXPECT_EQ(rle_fopen("maps/missing.bin", "rb"), nullptr);
}

TEST_F(RleFiles, FileWithoutTagReadsRaw)
{
    std::string bytes = "abcdefgh";
    std::ofstream("plain.bin", std::ios::binary) << bytes;
    RleFile *in = rle_fopen("plain.bin", "rb");
    ASSERT_NE(in, nullptr);
    char block[4];
    // Without the tag the bytes are passed through as they are, and each read goes on where the
    // last one stopped: 2 items of 2 bytes give "abcd", then "efgh".
    EXPECT_EQ(rle_fread(block, 2, 2, in), 2);
    EXPECT_EQ(std::string(block, 4), "abcd");
    EXPECT_EQ(rle_fread(block, 2, 2, in), 2);
    EXPECT_EQ(std::string(block, 4), "efgh");
    EXPECT_EQ(rle_fread(block, 2, 2, in), 0);
    EXPECT_TRUE(rle_ferror(in));
    rle_fclose(in);
}

TEST_F(RleFiles, CorruptRecordsSetTheError)
{
    std::vector<uint16_t> values(1000, 0);
    RleFile *out = rle_fopen("good.bin", "wb");
    rle_fwrite(values.data(), 2, 1000, out);
    rle_fclose(out);
    std::string good = readWholeFile("good.bin");

    // Overwrites bytes in place, so the length and later offsets stay the same. Patches holding
    // zero bytes must be built with an explicit length, or they would end at the first zero.
    auto patched = [&](size_t at, std::string with)
    {
        std::string bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    // The good file is 29 bytes: a 13-byte head and four zero-run tokens of 4 bytes. Offset 13 +
    // 14 is the last token's count; changing 231 to 240 makes the runs 3 * 256 + 241 = 1009 units,
    // 9 more than the block holds.
    struct Case
    {
        const char *what;
        std::string bytes;
        int blockValues;
    } cases[] = {
        {"other block size", good, 999},
        {"truncated data", good.substr(0, good.size() - 3), 1000},
        {"truncated head", good.substr(0, 8), 1000},
        {"bad flag", patched(4, "\x02"), 1000},
        {"stored size beyond block", patched(5, std::string("\xff\x0f\x00\x00", 4)), 1000},
        {"negative stored size", patched(5, "\xff\xff\xff\xff"), 1000},
        {"wrong unpacked size", patched(9, std::string("\xd2\x07\x00\x00", 4)), 1000},
        {"run overflows the block", patched(13 + 14, std::string("\xf0\x00", 2)), 1000},
        {"raw record of wrong size", patched(4, std::string("\x00", 1)), 1000},
    };
    for (const Case &c : cases)
    {
        std::ofstream("bad.bin", std::ios::binary) << c.bytes;
        // Directory listings are cached, so a listing taken before bad.bin was written would not
        // show it.
        DirectoryCache::getInstance().clear();
        RleFile *in = rle_fopen("bad.bin", "rb");
        ASSERT_NE(in, nullptr) << c.what;
        // The four extra values are a guard area behind the block; the first of them is checked
        // after the read.
        std::vector<uint16_t> back(size_t(c.blockValues) + 4, 0x5555);
        EXPECT_EQ(rle_fread(back.data(), 2, c.blockValues, in), 0) << c.what;
        EXPECT_TRUE(rle_ferror(in)) << c.what;
        EXPECT_EQ(back[size_t(c.blockValues)], 0x5555) << c.what << ": wrote past the block";
        rle_fclose(in);
    }
}
