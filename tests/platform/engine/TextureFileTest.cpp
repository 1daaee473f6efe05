// Texture files: DDS of every kind we read, with their mip levels, and TGA
// through stb_image; short and lying files give an empty texture.
#include "../../core/MemoryFileSource.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/IVrell3D.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Cells of 4 x 4 pixels in two colours, (0, 128, 255) and (255, 128, 0). The cells match the
// blocks of the DXT formats, so each block holds a single colour and loses little. A height of 0
// or less means a square.
vrell::Image checker(int size, int height = 0)
{
    vrell::Image image;
    image.width = size;
    image.height = height > 0 ? height : size;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Whole cells are counted: (0, 0) is dark, (4, 0) gives 1 + 0 and is light, (4, 4)
            // gives 2 and is dark again.
            bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(dark ? 0 : 255), 128,
                                                 static_cast<uint8_t>(dark ? 255 : 0), 255});
        }
    return image;
}

// Keeps the text of warnings and errors without marking which is which.
struct Logged : IVrell3D_Logger
{
    std::vector<std::string> lines;
    void debug(const char *) override {}
    void info(const char *) override {}
    void warning(const char *text) override { lines.push_back(text); }
    void error(const char *text) override { lines.push_back(text); }
};
} // namespace

TEST(DdsTest, EveryFormatDecodesWithItsMipLevels)
{
    vrell::Image image = checker(16);
    for (vrell::DdsFormat format :
         {vrell::DdsFormat::Rgba32, vrell::DdsFormat::Dxt1, vrell::DdsFormat::Dxt3, vrell::DdsFormat::Dxt5})
    {
        // Adds the format's number to any failure message from this turn of the loop.
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<unsigned char> bytes;
        // Three levels of a 16 pixel picture: 16, 8 and 4 wide.
        ASSERT_TRUE(vrell::encodeDds(image, format, 3, bytes));
        std::vector<vrell::Image> levels;
        std::string error;
        ASSERT_TRUE(vrell::decodeDds(bytes, levels, error)) << error;
        ASSERT_EQ(levels.size(), 3u);
        EXPECT_EQ(levels[0].width, 16);
        EXPECT_EQ(levels[2].width, 4);
        // 4 x 4 cells of one colour survive block compression within a step.
        for (int pixel : {0, 5, 16 * 4 + 4, 255})
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(levels[0].rgba[pixel * 4 + c], image.rgba[pixel * 4 + c], 8) << pixel << "/" << c;
        // Only the uncompressed format must give back every byte exactly.
        if (format == vrell::DdsFormat::Rgba32)
        {
            EXPECT_EQ(levels[0].rgba, image.rgba);
        }
    }
}

// Sides that are no multiple of the 4-pixel block keep their edge pixels;
// only the levels asked for are decoded, but all must be in the file.
TEST(DdsTest, KeptLevelsAndPartBlocksDecode)
{
    // 10 x 6 pixels take 3 x 2 blocks. The right-hand blocks span x 8 to 11, of which only 8 and 9
    // belong to the picture, and the lower ones span y 4 to 7, of which only 4 and 5 do.
    vrell::Image image = checker(10, 6);
    for (vrell::DdsFormat format : {vrell::DdsFormat::Dxt1, vrell::DdsFormat::Dxt5, vrell::DdsFormat::Rgba32})
    {
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(vrell::encodeDds(image, format, 3, bytes));
        std::vector<vrell::Image> levels;
        std::string error;
        int inFile = 0;
        // The 1 limits how many levels are kept; inFile still reports all that the file has.
        ASSERT_TRUE(vrell::decodeDds(bytes, levels, error, 1, &inFile)) << error;
        EXPECT_EQ(inFile, 3);
        ASSERT_EQ(levels.size(), 1u);
        ASSERT_EQ(levels[0].width, 10);
        ASSERT_EQ(levels[0].height, 6);
        ASSERT_EQ(levels[0].rgba.size(), image.rgba.size());
        for (size_t i = 0; i < image.rgba.size(); ++i)
            ASSERT_NEAR(levels[0].rgba[i], image.rgba[i], 8) << "byte " << i;
        // The missing byte belongs to the smallest level, which was not asked for, and the file is
        // refused all the same.
        std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(vrell::decodeDds(cut, levels, error, 1, &inFile));
    }
}

namespace
{
// An uncompressed DDS of one level: its pixel format (flags, bits a pixel,
// the four masks) and its pixels' bytes as the file holds them.
std::vector<unsigned char> plainDds(int width, int height, uint32_t formatFlags, uint32_t bits,
                                    const uint32_t masks[4], const std::vector<unsigned char> &body)
{
    // The header and the body in one block (the optimiser misjudges a
    // vector grown by an insert after it).
    std::vector<unsigned char> bytes(128 + body.size(), 0);
    // The pixels start after the 4 byte mark and the 124 byte header.
    std::copy(body.begin(), body.end(), bytes.begin() + 128);
    // Writes the lowest byte first on any machine: 124 becomes 7C 00 00 00.
    auto put = [&bytes](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
    put(4, 124);
    put(8, 0x1007);
    // Height stands before width in a DDS header.
    put(12, uint32_t(height));
    put(16, uint32_t(width));
    put(76, 32);
    put(80, formatFlags);
    put(88, bits);
    // Red, green, blue and alpha masks at 92, 96, 100 and 104. The fields not written stay zero,
    // the mip level count among them, and such a file is read as one level.
    for (int i = 0; i < 4; ++i)
        put(92 + 4 * size_t(i), masks[i]);
    return bytes;
}
} // namespace

// Uncompressed pixels of any mask layout read each channel from its mask,
// stretched to 8 bits: byte orders, 16-bit 565 and 4444, 24 bits without
// alpha, luminance with and without alpha.
TEST(DdsTest, UncompressedPixelsReadEveryMaskLayout)
{
    // One case: the header values, the bytes of two pixels as stored, and the RGBA expected from
    // them.
    struct Layout
    {
        const char *name;
        uint32_t flags, bits;
        uint32_t masks[4];
        std::vector<unsigned char> body; // two pixels
        std::vector<unsigned char> rgba;
    };
    // Masks apply to the pixel read as a little-endian number. In the 565 case bytes 01 FC make
    // 0xFC01; green is 32, and 32 * 255 / 63 = 129.5 is cut to 129, not rounded up. In the 4444
    // case 40 F8 makes 0xF840, and red 8 becomes 8 * 255 / 15 = 136. A luminance mask feeds all
    // three colours, and a missing alpha mask means 255.
    const Layout layouts[] = {
        {"RGBA", 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {1, 2, 3, 4, 250, 251, 252, 253},
         {1, 2, 3, 4, 250, 251, 252, 253}},
        {"BGRA", 0x41, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4, 250, 251, 252, 253},
         {3, 2, 1, 4, 252, 251, 250, 253}},
        {"RGB without alpha", 0x40, 32, {0xFF, 0xFF00, 0xFF0000, 0}, {1, 2, 3, 4, 250, 251, 252, 253},
         {1, 2, 3, 255, 250, 251, 252, 255}},
        {"BGR 24", 0x40, 24, {0xFF0000, 0xFF00, 0xFF, 0}, {10, 20, 30, 40, 50, 60}, {30, 20, 10, 255, 60, 50, 40, 255}},
        // 565: red 31, green 32 of 63, blue 1 of 31; then all set.
        {"565", 0x40, 16, {0xF800, 0x07E0, 0x001F, 0}, {0x01, 0xFC, 0xFF, 0xFF}, {255, 129, 8, 255, 255, 255, 255, 255}},
        // 4444: alpha 15, red 8, green 4, blue 0.
        {"4444", 0x41, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x40, 0xF8, 0x00, 0x00}, {136, 68, 0, 255, 0, 0, 0, 0}},
        {"luminance", 0x20000, 8, {0xFF, 0, 0, 0}, {7, 200}, {7, 7, 7, 255, 200, 200, 200, 255}},
        {"luminance with alpha", 0x20001, 16, {0xFF, 0, 0, 0xFF00}, {7, 9, 200, 0}, {7, 7, 7, 9, 200, 200, 200, 0}},
        {"alpha flag, no alpha mask", 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0}, {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 255, 5, 6, 7, 255}},
    };
    for (const Layout &layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        std::vector<vrell::Image> levels;
        std::string error;
        // Two pixels in one row; the 24 bit case shows that pixels step by three bytes.
        ASSERT_TRUE(vrell::decodeDds(plainDds(2, 1, layout.flags, layout.bits, layout.masks, layout.body), levels,
                                     error))
            << error;
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_EQ(levels[0].rgba, layout.rgba);
    }
}

TEST(DdsTest, ShortAndLyingFilesAreRefused)
{
    std::vector<unsigned char> whole;
    ASSERT_TRUE(vrell::encodeDds(checker(8), vrell::DdsFormat::Dxt5, 2, whole));
    std::vector<vrell::Image> levels;
    std::string error;
    // Every length short of the whole is tried, so cuts inside the mark, the header and both
    // levels are all covered.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
        EXPECT_FALSE(vrell::decodeDds(cut, levels, error)) << length;
    }
    struct Lie
    {
        size_t offset;
        uint32_t value;
    };
    // Each entry overwrites one header field of an 8 x 8 file. Offset 16 is the width, claimed far
    // larger than the data can fill; 12 is a height of zero; 28 asks for 40 levels; 84 turns the
    // DXT1 code into EXT1; 4 gives a header size other than 124.
    for (Lie lie : {Lie{16, 16384}, Lie{12, 0}, Lie{16, 20000}, Lie{28, 40}, Lie{84, 0x31545844 + 1},
                    Lie{112, 0x200}, Lie{4, 100}})
    {
        // A fresh copy each time, so only one field is wrong at once.
        std::vector<unsigned char> bad = whole;
        for (int i = 0; i < 4; ++i)
            bad[lie.offset + i] = static_cast<unsigned char>(lie.value >> (8 * i));
        EXPECT_FALSE(vrell::decodeDds(bad, levels, error)) << "offset " << lie.offset;
        // A refused file leaves no levels behind, not even those from an earlier decode.
        EXPECT_TRUE(levels.empty());
    }
}

TEST(DdsTest, EngineLoadsDdsAndTgaAndGivesAnEmptyTextureForABadDds)
{
    setenv("VARN_RENDERER", "null", 1);
    MemoryFiles files;
    // Levels of 8, 4, 2 and 1 pixels. At 8 bytes a block that is 32 + 8 + 8 + 8 = 56 bytes after
    // the 128 of mark and header.
    ASSERT_TRUE(vrell::encodeDds(checker(8), vrell::DdsFormat::Dxt1, 4, files.files["Data/good.dds"]));
    // 140 bytes keep the header whole but only 12 of the 32 bytes the first level needs, so the
    // fault is found in the pixel data.
    files.files["Data/short.dds"] = std::vector<unsigned char>(files.files["Data/good.dds"].begin(),
                                                               files.files["Data/good.dds"].begin() + 140);
    vrell::Image small = checker(4);
    stbi_write_tga_to_func(
        [](void *context, void *data, int size)
        {
            auto *out = static_cast<std::vector<unsigned char> *>(context);
            out->insert(out->end(), static_cast<unsigned char *>(data),
                        static_cast<unsigned char *>(data) + size);
        },
        &files.files["Data/picture.tga"], 4, 4, 4, small.rgba.data());
    Logged logger;
    IVrell3D *engine = IVrell3D::Create_Vrell3D_Interface(true, &files, &logger);
    IVrell3D_Texture *good = engine->loadTexture("Data/good.dds");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getWidth(), 8);
    EXPECT_EQ(good->getMipLevelCount(), 4);
    IVrell3D_Texture *tga = engine->loadTexture("Data/picture.tga");
    ASSERT_NE(tga, nullptr);
    EXPECT_EQ(tga->getHeight(), 4);
    IVrell3D_Texture *shortOne = engine->loadTexture("Data/short.dds");
    // A bad file still gives a texture object, of width 0, which is released below like the
    // others.
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->getWidth(), 0);
    // Exactly one line, so the good DDS and the TGA loaded without complaint.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0], "Vrell3D::loadTexture - Bad DDS file Data/short.dds: pixel data cut short");
    // Textures are released before the engine that made them.
    for (IVrell3D_Texture *texture : {good, tga, shortOne})
        texture->release();
    engine->release();
    unsetenv("VARN_RENDERER");
}
