/*
 * Reads and writes the scene file that holds a map's ground: heights, light, fog, textures, blend
 * layers and lightmaps. readSceneFile checks the header and the grid sizes first, then fills the
 * heightmap and passes the same reader to readRest for what follows. Each count is tested against
 * the bytes left before anything is sized by it. writeSceneFile puts out the same order of fields,
 * so the two have to change together. lightmapTexels works apart from them and unpacks stored
 * lightmap bytes into texels.
 */
#include "terrain/objects/SceneFile.h"

#include "terrain/objects/Bytes.h"

#include <algorithm>
#include <cmath>

namespace game
{

namespace
{

// Larger lightmaps than this are no lightmaps a tool writes; they would only
// ask for textures of gigabytes.
constexpr int maxLightmapSize = 1024;

void readColor(ByteReader &in, uint8_t (&c)[3])
{
    for (uint8_t &v : c)
        v = in.u8();
}

void writeColor(ByteWriter &out, const uint8_t (&c)[3])
{
    for (uint8_t v : c)
        out.u8(v);
}

// Blend entry: block, layer count L, then the layer pairs k = 1, 3, ...
// while k - 1 < L, with 128 weight bytes when k < L and 64 otherwise.
bool readBlendEntry(ByteReader &in, SceneFile &scene)
{
    const int block = in.i32();
    // A count of 3 makes (3 + 1) / 2 = 2 pairs, the second with a single layer. The sum below is
    // done in long long so that the largest int cannot overflow, and a negative count makes no
    // pairs.
    const int layers = in.i32();
    // Each pair takes at least 72 bytes.
    if (!in.fits((std::max(layers, 0) + 1LL) / 2, 72))
        return false;
    // Entries that repeat a block add to one list, which writeSceneFile splits up again.
    std::vector<TerrainBlendPair> &pairs = scene.blends[block];
    for (int k = 1; k - 1 < layers; k += 2)
    {
        TerrainBlendPair pair;
        pair.texture1 = in.i32();
        pair.texture2 = in.i32();
        uint8_t weights[128];
        const bool two = k < layers;
        in.raw(weights, two ? 128 : 64);
        // The first weight goes into the low byte and the second into the top byte: 0x10 and 0x20
        // give 0x20000010. A single layer fills the low byte only.
        for (int t = 0; t < 64; ++t)
            pair.texels[t] = two ? uint32_t(weights[2 * t]) | (uint32_t(weights[2 * t + 1]) << 24)
                                 : uint32_t(weights[t]);
        // Tested before the pair is stored, so a pair cut off by the end of the file is not kept.
        if (in.isShort())
            return false;
        pairs.push_back(pair);
    }
    return true;
}

SceneReadResult readRest(ByteReader &in, SceneFile &s)
{
    const int v = s.version;
    s.detail = in.i32();
    readColor(in, s.ambient);
    readColor(in, s.sunColor);
    for (float &d : s.sunDirection)
        d = in.f32();
    s.fogEnabled = in.boolean();
    // The byte above is read in every version to keep the position right, but before version 6 its
    // value is not used.
    if (v < 6)
        s.fogEnabled = false;
    readColor(in, s.fogColor);
    s.fogStart = in.f32();
    s.fogEnd = in.f32();
    s.backgroundModel = in.str();
    s.cameraRange = in.f32();
    if (v >= 7)
    {
        s.hasNamedFogs = true;
        const int count = in.i32();
        // name length 2, two bools, colour 3, two floats
        if (!in.fits(count, 15))
            return SceneReadResult::Truncated;
        for (int i = 0; i < count && !in.isShort(); ++i)
        {
            std::string name = in.str();
            FogParameters fog;
            fog.enabled = in.boolean();
            fog.cameraRelative = in.boolean();
            fog.red = float(in.u8()) / 255.0f;
            fog.green = float(in.u8()) / 255.0f;
            fog.blue = float(in.u8()) / 255.0f;
            fog.start = in.f32();
            fog.end = in.f32();
            s.fogs.emplace_back(std::move(name), fog);
        }
    }
    const int textureCount = in.i32();
    if (!in.fits(textureCount, 2))
        return SceneReadResult::Truncated;
    for (int i = 0; i < textureCount && !in.isShort(); ++i)
        s.textures.push_back(in.str());
    const int blocks = in.i32();
    if (!in.fits(blocks, 8))
        return SceneReadResult::Truncated;
    // Counts entries, so a block that is listed twice counts twice.
    s.blockCount = blocks;
    for (int i = 0; i < blocks; ++i)
        if (!readBlendEntry(in, s))
            return SceneReadResult::Truncated;
    if (v >= 4)
    {
        const int count = in.i32();
        if (!in.fits(count, 8))
            return SceneReadResult::Truncated;
        for (int i = 0; i < count; ++i)
        {
            const int block = in.i32();
            const int n = in.i32();
            // Also refuses a negative length, which the cast below would turn into a huge size.
            if (!in.fits(n, 1))
                return SceneReadResult::Truncated;
            std::vector<uint8_t> texels(static_cast<size_t>(n), 0);
            in.raw(texels.data(), texels.size());
            // A later lightmap for the same block replaces the earlier one.
            s.lightmaps[block] = std::move(texels);
        }
        s.lightmapSize = v >= 5 ? in.i32() : 64;
        if (s.lightmapSize < 0 || s.lightmapSize > maxLightmapSize)
        {
            s.lightmapSize = 0;
            return SceneReadResult::Truncated;
        }
    }
    // Plain values are read without a test of their own. After a short read the reader stands at
    // its end and gives zeros, so later counts are 0, their loops do nothing, and the shortage is
    // reported here.
    return in.isShort() ? SceneReadResult::Truncated : SceneReadResult::Ok;
}

} // namespace

bool isSceneSizeSound(float size)
{
    return std::isfinite(size) && size > 0 && size <= maxSceneRealSize;
}

bool isSceneCellSound(float size, int cells)
{
    // Without cells the result is 0, which isnormal refuses together with NaN, infinity and
    // subnormal values.
    const float cell = cells > 0 ? size / float(cells) : 0;
    return std::isnormal(cell) && cell >= minSceneCellSize;
}

SceneReadResult readSceneFile(std::span<const uint8_t> bytes, SceneFile &s)
{
    s = SceneFile();
    if (bytes.empty())
        return SceneReadResult::NoGround;
    ByteReader in(bytes);
    s.version = in.i32();
    s.width = in.i32();
    s.height = in.i32();
    s.realSizeX = in.f32();
    s.realHeight = in.f32();
    s.realSizeZ = in.f32();
    if (in.isShort() || s.version <= 2)
        return SceneReadResult::NoGround;
    // Every grid of the map is sized from these before anything else is
    // read: a side past the limit or a size that is no number is refused
    // here, before a byte of them is allocated.
    if (s.width > maxSceneSide || s.height > maxSceneSide || !isSceneSizeSound(s.realSizeX) ||
        !isSceneSizeSound(s.realSizeZ) || !std::isfinite(s.realHeight) || s.realHeight < 0 ||
        s.realHeight > maxSceneRealSize)
        return SceneReadResult::OutOfRange;
    // The sides have an upper limit by now but can still be zero or negative, so this has to come
    // before the casts to size_t. 1LL makes the product long long.
    if (s.width <= 0 || s.height <= 0 || !in.fits(1LL * s.width * s.height, 2))
        return SceneReadResult::NoGround;
    if (!isSceneCellSound(s.realSizeX, s.width) || !isSceneCellSound(s.realSizeZ, s.height))
        return SceneReadResult::OutOfRange;
    const size_t cells = size_t(s.width) * size_t(s.height);
    s.heightmap.resize(cells);
    for (uint16_t &h : s.heightmap)
        h = in.u16();
    if (s.version <= 7)
    {
        // Older versions hold 16 values for each cell. If they do not fit, the heights read above
        // stay in s although the answer is NoGround.
        if (!in.fits(16LL * s.width * s.height, 2))
            return SceneReadResult::NoGround;
        s.legacyObstacles.assign(cells * 16, 0);
        for (uint16_t &o : s.legacyObstacles)
            o = in.u16();
    }
    return readRest(in, s);
}

std::vector<uint8_t> writeSceneFile(const SceneFile &s, int v)
{
    ByteWriter out;
    out.i32(v);
    out.i32(s.width);
    out.i32(s.height);
    out.f32(s.realSizeX);
    out.f32(s.realHeight);
    out.f32(s.realSizeZ);
    // readSceneFile takes these versions as having no ground and reads nothing after the header.
    if (v <= 2)
        return out.bytes;
    const size_t cells = size_t(std::max(s.width, 0)) * size_t(std::max(s.height, 0));
    // A heightmap shorter than the grid is filled up with zeros, because the reader works out the
    // number of heights from width and height alone.
    for (size_t i = 0; i < cells; ++i)
        out.u16(i < s.heightmap.size() ? s.heightmap[i] : 0);
    if (v <= 7)
        for (size_t i = 0; i < cells * 16; ++i)
            out.u16(i < s.legacyObstacles.size() ? s.legacyObstacles[i] : 0);
    out.i32(s.detail);
    writeColor(out, s.ambient);
    writeColor(out, s.sunColor);
    for (float d : s.sunDirection)
        out.f32(d);
    out.boolean(s.fogEnabled);
    writeColor(out, s.fogColor);
    out.f32(s.fogStart);
    out.f32(s.fogEnd);
    out.str(s.backgroundModel);
    out.f32(s.cameraRange);
    if (v >= 7)
    {
        out.i32(int(s.fogs.size()));
        for (const auto &[name, fog] : s.fogs)
        {
            out.str(name);
            out.boolean(fog.enabled);
            out.boolean(fog.cameraRelative);
            // Adding 0.5 rounds to the nearest byte, so a colour read from a byte returns to it:
            // 51 is read as 0.2 and written as 51 again. The clamp keeps the value within a byte.
            for (float c : {fog.red, fog.green, fog.blue})
                out.u8(uint8_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f));
            out.f32(fog.start);
            out.f32(fog.end);
        }
    }
    out.i32(int(s.textures.size()));
    for (const std::string &t : s.textures)
        out.str(t);
    // One entry holds two-layer pairs and at most one single layer, last.
    std::vector<std::pair<int, std::vector<const TerrainBlendPair *>>> entries;
    // An entry is closed after each single-layer pair, since the reader expects one only at the
    // end. Pairs of two, one and two layers become an entry of 3 layers and another of 2 for the
    // same block. A block without pairs gets no entry.
    for (const auto &[block, pairs] : s.blends)
    {
        std::vector<const TerrainBlendPair *> entry;
        for (const TerrainBlendPair &pair : pairs)
        {
            entry.push_back(&pair);
            if (pair.texture2 == -1)
            {
                entries.emplace_back(block, std::move(entry));
                entry.clear();
            }
        }
        if (!entry.empty())
            entries.emplace_back(block, std::move(entry));
    }
    // The number comes from the regrouped entries; s.blockCount is not used.
    out.i32(int(entries.size()));
    for (const auto &[block, pairs] : entries)
    {
        // back() is valid because no empty entry is stored above. Two pairs ending in a single
        // layer give 2 * 2 - 1 = 3 layers.
        const bool singleLast = pairs.back()->texture2 == -1;
        out.i32(block);
        out.i32(int(pairs.size()) * 2 - (singleLast ? 1 : 0));
        for (const TerrainBlendPair *pair : pairs)
        {
            const bool two = pair->texture2 != -1;
            out.i32(pair->texture1);
            out.i32(pair->texture2);
            // Only the low and the top byte of a texel are written; the 16 bits between them are
            // dropped.
            for (uint32_t t : pair->texels)
            {
                out.u8(uint8_t(t));
                if (two)
                    out.u8(uint8_t(t >> 24));
            }
        }
    }
    if (v >= 4)
    {
        out.i32(int(s.lightmaps.size()));
        for (const auto &[block, texels] : s.lightmaps)
        {
            out.i32(block);
            out.i32(int(texels.size()));
            out.raw(texels.data(), texels.size());
        }
        // Version 4 has no place for the size, and readRest takes 64 for it.
        if (v >= 5)
            out.i32(s.lightmapSize);
    }
    return out.bytes;
}

std::vector<uint32_t> lightmapTexels(std::span<const uint8_t> bytes, int size, bool half, int &texelSize)
{
    // Limits the allocation below, whatever size the caller passes.
    size = std::clamp(size, 0, maxLightmapSize);
    const int stored = half ? size / 2 : size;
    // At least one texel is returned: a size of 0, or a size of 1 halved, gives a single zero
    // texel.
    texelSize = std::max(stored, 1);
    std::vector<uint32_t> texels(size_t(texelSize) * size_t(texelSize), 0);
    const size_t step = half ? 6 : 3;
    for (int r = 0; r < stored; ++r)
        for (int c = 0; c < stored; ++c)
        {
            // Halving takes every second texel of every second row. With size 4, row 1 and column
            // 1 start at 24 + 6 = 30, which is texel (2 * 4 + 2) * 3 of the full map.
            const size_t at = half ? size_t(r) * 6 * size_t(size) + size_t(c) * step
                                   : (size_t(r) * size_t(size) + size_t(c)) * 3;
            // Texels beyond the end of the bytes stay 0.
            if (at + 3 > bytes.size())
                continue;
            texels[size_t(r) * size_t(texelSize) + size_t(c)] =
                (uint32_t(bytes[at]) << 16) | (uint32_t(bytes[at + 1]) << 8) | uint32_t(bytes[at + 2]);
        }
    return texels;
}

} // namespace game
