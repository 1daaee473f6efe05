// Reading and writing DDS textures (layout in DdsFile.h).
#include "platform/engine/DdsFile.h"

#include <squish.h>

#include <algorithm>
#include <cstring>

namespace vrell
{
namespace
{
// Converts between DDS bytes and RGBA images with four bytes a pixel. Decoding checks the header,
// then that the data of every mip level is present, and only then unpacks the levels asked for,
// through libsquish for DXT blocks or through channel masks for plain pixels. Encoding writes a
// header that the decoder accepts, then each level after the last, shrinking the picture as it
// goes. The little-endian helpers do no bounds checks, so the buffer must be long enough before
// they are called.
uint32_t u32(const std::vector<unsigned char> &data, size_t offset)
{
    return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
           static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
}

void put32(std::vector<unsigned char> &data, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The 4 magic bytes plus the 124 bytes of header that follow them.
constexpr size_t headerBytes = 128;
// Keeps the largest level at 16384 * 16384 * 4 = 2^30 bytes, so the size sums can't overflow and
// sides fit an int.
constexpr uint32_t maxSide = 16384;

// The bits of a mask as an 8-bit channel (255 when the mask is empty and
// full is set); where the mask lies is found once a picture, not a pixel.
struct MaskChannel
{
    // For mask 0xF800 the shift becomes 11 and bits 31. An empty mask must leave early, as the
    // search for its lowest set bit would never end.
    MaskChannel(uint32_t mask, bool full) : mask(mask), empty(full ? 255 : 0)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        bits = mask >> shift;
    }
    uint8_t operator()(uint32_t pixel) const
    {
        if (mask == 0)
            return empty;
        const uint32_t value = (pixel & mask) >> shift;
        // Stretches the channel to 0..255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 =
        // 131. An 8-bit channel needs no scaling and skips the division.
        return static_cast<uint8_t>(bits == 255 ? value : value * 255 / bits);
    }

    uint32_t mask;
    uint8_t empty;
    int shift = 0;
    uint32_t bits = 0;
};
} // namespace

// Looks at the magic only, so a true result says nothing about the rest of the header.
bool isDdsData(const std::vector<unsigned char> &data)
{
    return data.size() >= 4 && memcmp(data.data(), "DDS ", 4) == 0;
}

namespace
{
// DXT blocks one by one on the calling thread (libsquish's whole-image
// decoder may spread over threads of its own).
void decodeBlocks(Image &image, const unsigned char *source, int squishFlags, size_t blockBytes)
{
    unsigned char pixels[16 * 4];
    const int width = image.width, height = image.height;
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4)
        {
            squish::Decompress(pixels, source, squishFlags);
            source += blockBytes;
            // A block always unpacks to 16 pixels, but those beyond the picture are dropped. At
            // width 6 the second block gives only 2 columns; a 1x1 level still uses up a whole
            // block.
            const int columns = std::min(4, width - bx);
            for (int y = 0; y < 4 && by + y < height; ++y)
                memcpy(&image.rgba[(static_cast<size_t>(by + y) * width + bx) * 4], &pixels[y * 16],
                       static_cast<size_t>(columns) * 4);
        }
}
} // namespace

// On failure error is set, levels is empty and levelsInFile is 0. On success levelsInFile counts
// the levels in the file, which may be more than the keptLevels that were decoded.
bool decodeDds(const std::vector<unsigned char> &data, std::vector<Image> &levels, std::string &error,
               int keptLevels, int *levelsInFile)
{
    levels.clear();
    if (levelsInFile)
        *levelsInFile = 0;
    auto bad = [&](const char *why)
    {
        error = why;
        levels.clear();
        return false;
    };
    // Must come before any field is read: the reads below reach up to byte 115 unchecked.
    if (!isDdsData(data) || data.size() < headerBytes)
        return bad("header cut short");
    if (u32(data, 4) != 124 || u32(data, 76) != 32)
        return bad("header sizes are wrong");
    const uint32_t flags = u32(data, 8), height = u32(data, 12), width = u32(data, 16);
    // The count field is trusted only when its flag is set; otherwise the file has one level. A
    // flagged count of 0 is also taken as one.
    uint32_t mips = (flags & 0x20000) ? u32(data, 28) : 1;
    const uint32_t formatFlags = u32(data, 80), bits = u32(data, 88);
    const uint32_t masks[4] = {u32(data, 92), u32(data, 96), u32(data, 100), u32(data, 104)};
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
        return bad("size out of range");
    if (u32(data, 112) & (0x200 | 0x200000))
        return bad("cube maps and volume textures are not read");
    if (mips == 0)
        mips = 1;
    // Also keeps the shifts by level below the 32 bits of width and height.
    if (mips > 16)
        return bad("too many mip levels");
    int squishFlags = 0;
    // Stays 0 for uncompressed pixels, and the code below uses that to tell the two kinds apart.
    size_t blockBytes = 0;
    if (formatFlags & 0x4)
    {
        const unsigned char *fourCC = &data[84];
        if (memcmp(fourCC, "DXT1", 4) == 0)
            squishFlags = squish::kDxt1, blockBytes = 8;
        else if (memcmp(fourCC, "DXT3", 4) == 0)
            squishFlags = squish::kDxt3, blockBytes = 16;
        else if (memcmp(fourCC, "DXT5", 4) == 0)
            squishFlags = squish::kDxt5, blockBytes = 16;
        else
            return bad("unknown four-cc");
    }
    else if (!(formatFlags & (0x40 | 0x20000)) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return bad("unknown pixel format");
    const bool hasAlpha = (formatFlags & 0x1) != 0;
    const bool luminance = (formatFlags & 0x20000) != 0;

    // Every level must be there before anything is decoded.
    size_t offset = headerBytes;
    std::vector<size_t> starts;
    for (uint32_t level = 0; level < mips; ++level)
    {
        size_t w = std::max<size_t>(1, width >> level), h = std::max<size_t>(1, height >> level);
        // Blocks are counted rounded up: a 10x6 DXT1 level takes 3 * 2 * 8 = 48 bytes.
        // Uncompressed rows are taken as tightly packed.
        size_t bytes = blockBytes ? ((w + 3) / 4) * ((h + 3) / 4) * blockBytes : w * h * (bits / 8);
        // The subtraction can't wrap: offset starts within the data and grows only by sizes that
        // passed this test.
        if (bytes > data.size() - offset)
            return bad("pixel data cut short");
        starts.push_back(offset);
        offset += bytes;
    }
    if (levelsInFile)
        *levelsInFile = static_cast<int>(mips);
    // At least one level is decoded, even when keptLevels is 0 or negative.
    const uint32_t decoded = std::min<uint32_t>(mips, static_cast<uint32_t>(std::max(1, keptLevels)));
    for (uint32_t level = 0; level < decoded; ++level)
    {
        Image image;
        image.width = static_cast<int>(std::max<uint32_t>(1, width >> level));
        image.height = static_cast<int>(std::max<uint32_t>(1, height >> level));
        image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
        const unsigned char *source = &data[starts[level]];
        if (blockBytes)
            decodeBlocks(image, source, squishFlags, blockBytes);
        else
        {
            const size_t step = bits / 8;
            const size_t pixels = static_cast<size_t>(image.width) * image.height;
            // Bytes already in the order kept: copied as they are.
            if (step == 4 && !luminance && hasAlpha && masks[0] == 0xFF && masks[1] == 0xFF00 &&
                masks[2] == 0xFF0000 && masks[3] == 0xFF000000)
            {
                memcpy(image.rgba.data(), source, pixels * 4);
                levels.push_back(std::move(image));
                continue;
            }
            // Missing colour masks read as 0, but a missing alpha mask reads as 255, so such
            // pixels stay opaque.
            const MaskChannel red(masks[0], false), green(masks[1], false), blue(masks[2], false),
                alpha(masks[3], true);
            for (size_t i = 0; i < pixels; ++i)
            {
                uint32_t pixel = 0;
                // Builds the pixel from its low byte up, so the same masks work for pixels of 1 to
                // 4 bytes.
                for (size_t b = 0; b < step; ++b)
                    pixel |= static_cast<uint32_t>(source[i * step + b]) << (8 * b);
                uint8_t *out = &image.rgba[i * 4];
                // Luminance has a single channel, found through the red mask and repeated as grey.
                if (luminance)
                    out[0] = out[1] = out[2] = red(pixel);
                else
                {
                    out[0] = red(pixel);
                    out[1] = green(pixel);
                    out[2] = blue(pixel);
                }
                out[3] = hasAlpha ? alpha(pixel) : 255;
            }
        }
        levels.push_back(std::move(image));
    }
    return true;
}

// Returns false with data empty when a side is not positive, the level count is outside 1..16, or
// the pixel buffer doesn't match the size.
bool encodeDds(const Image &image, DdsFormat format, int mipLevels, std::vector<unsigned char> &data)
{
    data.clear();
    if (image.width <= 0 || image.height <= 0 || mipLevels < 1 || mipLevels > 16 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    // Header fields not written below stay zero.
    data.assign(headerBytes, 0);
    memcpy(data.data(), "DDS ", 4);
    put32(data, 4, 124);
    // The mip flag goes in only for more than one level; decodeDds ignores the count without it.
    put32(data, 8, 0x1 | 0x2 | 0x4 | 0x1000 | (mipLevels > 1 ? 0x20000 : 0));
    put32(data, 12, static_cast<uint32_t>(image.height));
    put32(data, 16, static_cast<uint32_t>(image.width));
    put32(data, 28, static_cast<uint32_t>(mipLevels));
    put32(data, 76, 32);
    int squishFlags = 0;
    if (format == DdsFormat::Rgba32)
    {
        // These flags and masks describe the byte order of Image itself, so pixels are written
        // unchanged and decodeDds can copy them straight back.
        put32(data, 80, 0x40 | 0x1);
        put32(data, 88, 32);
        put32(data, 92, 0x000000ff);
        put32(data, 96, 0x0000ff00);
        put32(data, 100, 0x00ff0000);
        put32(data, 104, 0xff000000);
    }
    else
    {
        put32(data, 80, 0x4);
        const char *fourCC = format == DdsFormat::Dxt1 ? "DXT1" : format == DdsFormat::Dxt3 ? "DXT3" : "DXT5";
        memcpy(&data[84], fourCC, 4);
        squishFlags = format == DdsFormat::Dxt1   ? squish::kDxt1
                      : format == DdsFormat::Dxt3 ? squish::kDxt3
                                                  : squish::kDxt5;
    }
    put32(data, 108, 0x1000);
    // A working copy, since it is replaced by a smaller picture after each level.
    Image level = image;
    for (int i = 0; i < mipLevels; ++i)
    {
        if (format == DdsFormat::Rgba32)
            data.insert(data.end(), level.rgba.begin(), level.rgba.end());
        else
        {
            // libsquish rounds partial blocks up, which matches the level size that decodeDds
            // expects.
            std::vector<unsigned char> blocks(
                static_cast<size_t>(squish::GetStorageRequirements(level.width, level.height, squishFlags)));
            squish::CompressImage(level.rgba.data(), level.width, level.height, blocks.data(), squishFlags);
            data.insert(data.end(), blocks.begin(), blocks.end());
        }
        // The next level: every other pixel of this one.
        Image half;
        // Halves rounding down, never below 1, as decodeDds derives its level sizes: 5x3 becomes
        // 2x1, then 1x1, and further levels repeat 1x1.
        half.width = std::max(1, level.width / 2);
        half.height = std::max(1, level.height / 2);
        half.rgba.resize(static_cast<size_t>(half.width) * half.height * 4);
        for (int y = 0; y < half.height; ++y)
            for (int x = 0; x < half.width; ++x)
                memcpy(&half.rgba[(static_cast<size_t>(y) * half.width + x) * 4],
                       &level.rgba[(static_cast<size_t>(std::min(y * 2, level.height - 1)) * level.width +
                                    std::min(x * 2, level.width - 1)) *
                                   4],
                       4);
        level = std::move(half);
    }
    return true;
}

} // namespace vrell
