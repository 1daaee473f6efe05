// DDS textures: our own reader over the documented header; DXT1, DXT3 and
// DXT5 blocks are decoded with libsquish, uncompressed pixels by their bit
// masks. Cube maps and volume textures are not read.
//
//   offset size  field
//   0      4     magic "DDS "
//   4      4     uint32 header size, 124
//   8      4     uint32 flags (0x20000: the mip count is valid)
//   12     4     uint32 height (1..16384)
//   16     4     uint32 width (1..16384)
//   20     4     uint32 pitch or linear size (not trusted)
//   24     4     uint32 depth (volume textures only)
//   28     4     uint32 mip level count (0 reads as 1, at most 16)
//   32     44    11 uint32 reserved
//   76     4     uint32 pixel format size, 32
//   80     4     uint32 pixel format flags (0x1 alpha, 0x4 four-cc, 0x40 RGB,
//                0x20000 luminance)
//   84     4     four-cc "DXT1", "DXT3" or "DXT5"
//   88     4     uint32 bits a pixel (uncompressed: 8, 16, 24 or 32)
//   92     16    uint32 red, green, blue and alpha masks
//   108    4     uint32 caps
//   112    4     uint32 caps2 (0x200 cube map, 0x200000 volume: refused)
//   116    12    uint32 caps3, caps4, reserved
//   128    ...   the levels, largest first, each rows top-down without
//                padding: blocks of 4 x 4 pixels (8 bytes for DXT1, 16 for
//                DXT3 and DXT5) or width x height pixels of bits / 8 bytes
#pragma once
#include "platform/engine/World.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrell
{

enum class DdsFormat
{
    Rgba32,
    Dxt1,
    Dxt3,
    Dxt5
};

bool isDdsData(const std::vector<unsigned char> &data);
// The first keptLevels levels decoded to RGBA, largest first (every level
// must still be in the file); false with the reason for a short or lying
// file (levels is then empty). levelsInFile gets the file's level count.
bool decodeDds(const std::vector<unsigned char> &data, std::vector<Image> &levels, std::string &error,
               int keptLevels = 16, int *levelsInFile = nullptr);
// Writes the picture with that many levels (each half the last) for tools
// and tests.
bool encodeDds(const Image &image, DdsFormat format, int mipLevels, std::vector<unsigned char> &data);

} // namespace vrell
