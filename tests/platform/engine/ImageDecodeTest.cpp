// The picture decoder over damaged JPEG files: a Huffman table with more
// codes than a table holds, or a scan naming a table never defined, is
// refused before the decoder writes or reads past its arrays; good files
// (baseline and progressive), and such bytes inside a segment the decoder
// skips, still decode. A picture without a compressor claiming far more
// pixels than its bytes can hold is refused too.
#include "platform/engine/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> corpusFile(const std::string &name)
{
    std::ifstream in(std::string(VARN_SOURCE_DIR) + "/fuzz/corpus/engine_image/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both the size query and the decode: the decoder builds the tables already
// when it reads the size, and a table that overran its arrays still passes
// that query (the decode fails later, after the damage is done).
bool decodes(const std::vector<unsigned char> &bytes)
{
    vrell::Image image;
    int width = 0, height = 0;
    bool sized = vrell::readImageSize(bytes, width, height);
    bool decoded = vrell::decodeImage(bytes, image);
    EXPECT_EQ(sized, decoded) << "the size query and the decode disagree";
    return sized || decoded;
}
} // namespace

TEST(ImageDecode, JpegWithAnOverlongOrUndefinedHuffmanTableIsRefused)
{
    const std::vector<unsigned char> red = corpusFile("red.jpg");
    ASSERT_GT(red.size(), 100u);
    EXPECT_TRUE(decodes(red));
    EXPECT_TRUE(vrell::jpegHuffmanTablesFit(red));
    EXPECT_TRUE(decodes(corpusFile("progressive.jpg")));

    // Found by the fuzz target: a table of 4 × 255 codes after the frame, one
    // in a file that starts with fill bytes before its start marker, and a
    // progressive scan that names an AC table no segment defined.
    for (const char *name :
         {"huffman_table_overflow.jpg", "huffman_table_after_fill.jpg", "scan_with_undefined_table.jpg"})
    {
        const std::vector<unsigned char> found = corpusFile(name);
        ASSERT_FALSE(found.empty()) << name;
        // The decoder may refuse such a file itself, after it wrote past the
        // table: the check has to say so before.
        EXPECT_FALSE(vrell::jpegHuffmanTablesFit(found)) << name;
        EXPECT_FALSE(decodes(found)) << name;
    }

    // The first table of a good file given more codes than it may hold, its
    // segment lengthened to match: a table the decoder would build.
    std::vector<unsigned char> lengthened = red;
    size_t table = 0;
    for (size_t i = 2; i + 1 < lengthened.size() && table == 0; ++i)
        if (lengthened[i] == 0xFF && lengthened[i + 1] == 0xC4)
            table = i;
    ASSERT_NE(table, 0u);
    const size_t length = size_t(lengthened[table + 2]) << 8 | lengthened[table + 3];
    int codes = 0;
    for (size_t i = 0; i < 16; ++i)
        codes += lengthened[table + 5 + i];
    ASSERT_GE(length, size_t(19 + codes));
    // 257 codes: the last counts raised, the table's values grown to match.
    int added = 0;
    for (size_t i = 15; codes + added < 257; --i)
    {
        const int more = std::min(255 - lengthened[table + 5 + i], 257 - codes - added);
        lengthened[table + 5 + i] = static_cast<unsigned char>(lengthened[table + 5 + i] + more);
        added += more;
    }
    lengthened.insert(lengthened.begin() + std::ptrdiff_t(table + 21 + size_t(codes)), size_t(added), 0);
    lengthened[table + 2] = static_cast<unsigned char>((length + size_t(added)) >> 8);
    lengthened[table + 3] = static_cast<unsigned char>(length + size_t(added));
    EXPECT_FALSE(vrell::jpegHuffmanTablesFit(lengthened));
    EXPECT_FALSE(decodes(lengthened));

    // The same bytes inside a comment segment are not a table.
    std::vector<unsigned char> comment = {0xFF, 0xFE, 0x00, 0x17, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    comment.insert(comment.end(), 16, 0xFF);
    std::vector<unsigned char> commented = red;
    commented.insert(commented.begin() + 2, comment.begin(), comment.end());
    EXPECT_TRUE(vrell::jpegHuffmanTablesFit(commented));
    EXPECT_TRUE(decodes(commented));
}

namespace
{
// A TGA header of 32-bit pixels: type 2 plain, 10 run-length.
std::vector<unsigned char> tgaHeader(unsigned char type, int width, int height)
{
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = type;
    bytes[12] = static_cast<unsigned char>(width & 0xFF);
    bytes[13] = static_cast<unsigned char>(width >> 8);
    bytes[14] = static_cast<unsigned char>(height & 0xFF);
    bytes[15] = static_cast<unsigned char>(height >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    return bytes;
}
} // namespace

// A file of a few kilobytes claiming a picture of megabytes is refused
// before it is decoded from nothing; run-length pictures as packed as real
// ones still decode.
TEST(ImageDecode, ATgaClaimingMorePixelsThanItsBytesHoldIsRefused)
{
    const std::vector<unsigned char> header = tgaHeader(2, 2048, 2048);
    std::vector<unsigned char> cut(4096, 0x40);
    std::copy(header.begin(), header.end(), cut.begin());
    EXPECT_FALSE(decodes(cut));

    const int side = 512;
    std::vector<unsigned char> runs = tgaHeader(10, side, side);
    for (int packet = 0; packet < side * side / 128; ++packet)
        runs.insert(runs.end(), {0xFF, 30, 20, 10, 255}); // 128 pixels of one colour (BGRA)
    vrell::Image image;
    ASSERT_TRUE(vrell::decodeImage(runs, image));
    ASSERT_EQ(image.width, side);
    ASSERT_EQ(image.height, side);
    EXPECT_EQ(std::vector<unsigned char>(image.rgba.end() - 4, image.rgba.end()),
              (std::vector<unsigned char>{10, 20, 30, 255}));
}
