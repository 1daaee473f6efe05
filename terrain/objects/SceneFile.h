// "scene.bin", a mission's ground: heightmap, lighting, fog, background
// model, textures, the texture blends of each terrain block and the block
// lightmaps. Little-endian, no magic; strings are a uint16 length and that
// many bytes, bools one byte (non-zero is true).
//
//   field                          type                      versions
//   version                        int32                     all
//   heightmap width W, height H    2 x int32                 all
//   real size X, height, size Z    3 x float                 all
//   heightmap                      W x H uint16, row by row  >= 3
//   legacy obstacle block          16 x W x H uint16         3..7
//   terrain detail                 int32                     >= 3
//   ambient colour                 3 bytes R G B             >= 3
//   sunlight colour                3 bytes R G B             >= 3
//   sunlight direction             3 x float                 >= 3
//   fog enabled                    bool (false below 6)      >= 3
//   fog colour                     3 bytes R G B             >= 3
//   fog start, fog end             2 x float                 >= 3
//   background model file          string                    >= 3
//   camera range                   float                     >= 3
//   named fogs                     int32 n, n x fog          >= 7
//     fog: name string, enabled bool, camera relative bool,
//          colour 3 bytes, start float, end float
//   textures                       int32 n, n x string       >= 3
//   block blends                   int32 B, B x blend entry  >= 3
//     blend entry: block int32, layer count L int32, then for each pair
//       (k = 1, 3, ... while k - 1 < L): texture int32, texture int32 (-1:
//       one layer), weights 128 bytes (two layers, alternating) or 64
//   lightmaps                      int32 n, n x lightmap     >= 4
//     lightmap: block int32, byte count N int32, N bytes (S x S RGB)
//   lightmap size S                int32 (64 in version 4)   >= 5
#pragma once
#include "terrain/FogManager.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace game
{

// One pair of blended layers of a block: weights of 8 x 8 texels, the first
// layer's in bits 0-7 and the second's in bits 24-31.
struct TerrainBlendPair
{
    int texture1 = -1;
    int texture2 = -1; // -1: one layer
    uint32_t texels[64] = {};
};

struct SceneFile
{
    int version = 0;
    int width = 0, height = 0;
    float realSizeX = 0, realHeight = 0, realSizeZ = 0;
    std::vector<uint16_t> heightmap;
    // 4W x 4H; empty where the file has none (version 8 on).
    std::vector<uint16_t> legacyObstacles;
    int detail = 5;
    uint8_t ambient[3] = {}, sunColor[3] = {}, fogColor[3] = {};
    float sunDirection[3] = {};
    bool fogEnabled = false;
    float fogStart = 0, fogEnd = 0;
    std::string backgroundModel;
    float cameraRange = 0;
    bool hasNamedFogs = false; // version 7 on: "Default" is made active
    std::vector<std::pair<std::string, FogParameters>> fogs;
    std::vector<std::string> textures;
    int blockCount = 0;
    std::map<int, std::vector<TerrainBlendPair>> blends;
    std::map<int, std::vector<uint8_t>> lightmaps;
    int lightmapSize = 0;
};

enum class SceneReadResult
{
    Ok,
    // The ground itself: missing or empty, version 2 or lower, or a
    // heightmap the bytes cannot hold. The mission cannot be played.
    NoGround,
    // The heightmap read but a later count overran the file; what followed
    // stays at its defaults.
    Truncated,
    // A heightmap side past maxSceneSide, or a real size that is not a
    // finite positive number (a height not finite or below zero): refused
    // before anything is allocated. The mission cannot be played.
    OutOfRange,
};

// The largest heightmap side taken: 8 x 8 obstacle cells a heightmap cell,
// so 8192 obstacle cells a side, which keeps the map's grids (obstacle,
// area, cover, brightness, heat) and the ground within about 1.5 GB.
inline constexpr int maxSceneSide = 1024;
// Real sizes beyond this are no map a tool writes; every size derived from
// them would lose its cells.
inline constexpr float maxSceneRealSize = 1.0e6f;

// The smallest heightmap cell taken, in world units: a finite real size
// spread over its cells may still round to nothing, and every sample
// coordinate is then no number.
inline constexpr float minSceneCellSize = 1.0e-3f;

// A real size (X or Z) a map can have: finite, above zero, within bounds.
bool isSceneSizeSound(float size);
// A real size over that many heightmap cells gives cells of at least
// minSceneCellSize (a normal float).
bool isSceneCellSound(float size, int cells);

// Reads the whole file; on NoGround or OutOfRange nothing in scene is to be
// used.
SceneReadResult readSceneFile(std::span<const uint8_t> bytes, SceneFile &scene);

// The file in the given version (3 to 8). A block's blend pairs go in one
// entry up to and including a single-layer pair; lightmaps in block order.
std::vector<uint8_t> writeSceneFile(const SceneFile &scene, int version);

// The texels of a block lightmap as the engine takes them, (R << 16) |
// (G << 8) | B: size x size at full size, or every second texel of every
// second row at half size ((size / 2) at least 1). Texels the bytes do not
// reach stay black.
std::vector<uint32_t> lightmapTexels(std::span<const uint8_t> bytes, int size, bool half, int &texelSize);

} // namespace game
