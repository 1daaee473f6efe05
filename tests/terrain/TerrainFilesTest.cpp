// "scene.bin" and "objects.bin": the fields each version carries, from
// bytes laid out here by hand, and files that lie about their counts.
#include "terrain/objects/Bytes.h"
#include "terrain/objects/ObjectFile.h"
#include "terrain/objects/SceneFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace game;

namespace
{

// The fields after the header and heightmap, up to the named fogs.
void sceneMiddle(ByteWriter &w, int fogByte)
{
    w.i32(7); // detail
    for (int c : {10, 20, 30, 200, 100, 50})
        w.u8(uint8_t(c)); // ambient, sunlight
    w.f32(0);
    w.f32(-1);
    w.f32(0);
    w.u8(uint8_t(fogByte));
    for (int c : {1, 2, 3})
        w.u8(uint8_t(c));
    w.f32(10);
    w.f32(90);
    w.str("sky.v3d");
    w.f32(120);
}

// A 2 x 1 heightmap file of the given version with one texture, no blends
// and one 1 x 1 lightmap.
std::vector<uint8_t> sceneOfVersion(int v)
{
    ByteWriter w;
    w.i32(v);
    w.i32(2);
    w.i32(1);
    w.f32(64);
    w.f32(20);
    w.f32(32);
    w.u16(100);
    w.u16(60000);
    if (v <= 7)
        for (int i = 0; i < 32; ++i)
            w.u16(uint16_t(i + 1));
    sceneMiddle(w, 1);
    if (v >= 7)
        w.i32(0);
    w.i32(1);
    w.str("ground.dds");
    w.i32(0);
    if (v >= 4)
    {
        w.i32(1);
        w.i32(0);
        w.i32(3);
        for (int c : {9, 8, 7})
            w.u8(uint8_t(c));
    }
    if (v >= 5)
        w.i32(1);
    return w.bytes;
}

} // namespace

TEST(SceneFile, VersionsCarryTheirFields)
{
    struct Case
    {
        int version;
        bool fogEnabled, namedFogs;
        uint16_t firstLegacy;
        int lightmapSize;
    } cases[] = {{5, false, false, 1, 1}, {6, true, false, 1, 1}, {7, true, true, 1, 1}, {8, true, true, 0, 1},
                 {4, false, false, 1, 64}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version);
        SceneFile s;
        ASSERT_EQ(readSceneFile(sceneOfVersion(c.version), s), SceneReadResult::Ok);
        EXPECT_EQ(s.heightmap, (std::vector<uint16_t>{100, 60000}));
        // Version 8 holds none, and none is made up for it.
        ASSERT_EQ(s.legacyObstacles.size(), c.version <= 7 ? 32u : 0u);
        if (c.version <= 7)
        {
            EXPECT_EQ(s.legacyObstacles[0], c.firstLegacy);
        }
        EXPECT_EQ(s.detail, 7);
        EXPECT_EQ(s.sunColor[0], 200);
        EXPECT_EQ(s.sunDirection[1], -1);
        EXPECT_EQ(s.fogEnabled, c.fogEnabled);
        EXPECT_EQ(s.hasNamedFogs, c.namedFogs);
        EXPECT_EQ(s.fogEnd, 90);
        EXPECT_EQ(s.backgroundModel, "sky.v3d");
        EXPECT_EQ(s.cameraRange, 120);
        EXPECT_EQ(s.textures, std::vector<std::string>{"ground.dds"});
        EXPECT_EQ(s.lightmaps[0], (std::vector<uint8_t>{9, 8, 7}));
        EXPECT_EQ(s.lightmapSize, c.lightmapSize);
    }
}

TEST(SceneFile, LiteralVersionThreeFile)
{
    // Version 3, a 1 x 1 heightmap of 0x0102, legacy block of 16 zeros,
    // then every later field empty or zero: no lightmaps in version 3.
    std::vector<uint8_t> bytes = {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0x80, 0x3f, 0, 0,
                                  0x80, 0x3f, 2, 1};
    bytes.insert(bytes.end(), 32, 0);
    bytes.insert(bytes.end(), {5, 0, 0, 0});            // detail
    bytes.insert(bytes.end(), 6, 0xff);                 // ambient, sunlight
    bytes.insert(bytes.end(), 12, 0);                   // sun direction
    bytes.insert(bytes.end(), {1, 4, 5, 6});            // fog on (kept off), colour
    bytes.insert(bytes.end(), 8, 0);                    // start, end
    bytes.insert(bytes.end(), {0, 0});                  // no background
    bytes.insert(bytes.end(), 4, 0);                    // camera range
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, 0}); // no textures, no blocks
    SceneFile s;
    ASSERT_EQ(readSceneFile(bytes, s), SceneReadResult::Ok);
    EXPECT_EQ(s.realSizeX, 1.0f);
    EXPECT_EQ(s.heightmap, std::vector<uint16_t>{0x0102});
    EXPECT_FALSE(s.fogEnabled);
    EXPECT_EQ(s.fogColor[2], 6);
    EXPECT_EQ(s.ambient[1], 0xff);
    EXPECT_EQ(s.lightmapSize, 0);
    // The writer lays the same bytes, the fog flag as it was kept.
    bytes[80] = 0;
    const std::vector<uint8_t> written = writeSceneFile(s, 3);
    ASSERT_EQ(written.size(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(written[i], bytes[i]) << i;
}

TEST(SceneFile, ThreeLayersMakeTwoPairs)
{
    ByteWriter w;
    for (int v : {8, 1, 1})
        w.i32(v);
    for (int k = 0; k < 3; ++k)
        w.f32(1);
    w.u16(0);
    sceneMiddle(w, 0);
    w.i32(1); // one named fog
    w.str("Default");
    w.u8(1);
    w.u8(0);
    for (int c : {255, 0, 51})
        w.u8(uint8_t(c));
    w.f32(5);
    w.f32(50);
    w.i32(0); // textures
    w.i32(1); // one blend entry
    w.i32(4); // block 4
    w.i32(3); // three layers
    w.i32(0);
    w.i32(1);
    for (int t = 0; t < 64; ++t)
    {
        w.u8(uint8_t(t));
        w.u8(uint8_t(255 - t));
    }
    w.i32(2);
    w.i32(-1);
    for (int t = 0; t < 64; ++t)
        w.u8(uint8_t(2 * t));
    w.i32(0); // lightmaps
    w.i32(64);
    SceneFile s;
    ASSERT_EQ(readSceneFile(w.bytes, s), SceneReadResult::Ok);
    ASSERT_EQ(s.fogs.size(), 1u);
    EXPECT_EQ(s.fogs[0].first, "Default");
    EXPECT_TRUE(s.fogs[0].second.enabled);
    EXPECT_FLOAT_EQ(s.fogs[0].second.blue, 0.2f);
    EXPECT_EQ(s.fogs[0].second.end, 50);
    ASSERT_EQ(s.blends[4].size(), 2u);
    const TerrainBlendPair &first = s.blends[4][0], &second = s.blends[4][1];
    EXPECT_EQ(first.texture2, 1);
    EXPECT_EQ(first.texels[3], 3u | (252u << 24));
    EXPECT_EQ(second.texture1, 2);
    EXPECT_EQ(second.texture2, -1);
    EXPECT_EQ(second.texels[5], 10u);
    // Written back (again one entry of three layers), it reads the same.
    SceneFile again;
    ASSERT_EQ(readSceneFile(writeSceneFile(s, 8), again), SceneReadResult::Ok);
    ASSERT_EQ(again.blends[4].size(), 2u);
    EXPECT_EQ(0, std::memcmp(again.blends[4][0].texels, first.texels, sizeof first.texels));
    EXPECT_EQ(again.blends[4][1].texture2, -1);
    EXPECT_EQ(again.blockCount, 1);
    EXPECT_EQ(writeSceneFile(again, 8).size(), w.bytes.size());
}

// The bounds are ours.
TEST(SceneFile, BadFilesLoseNoMoreThanTheyMust)
{
    struct Case
    {
        const char *what;
        std::vector<uint8_t> bytes;
        SceneReadResult result;
    };
    std::vector<uint8_t> version2 = sceneOfVersion(8);
    version2[0] = 2;
    std::vector<uint8_t> wide = sceneOfVersion(8);
    wide[4] = 0xff, wide[5] = 0xff, wide[6] = 0xff, wide[7] = 0x0f; // W beyond the bytes
    std::vector<uint8_t> textures = sceneOfVersion(8);
    // The texture count sits after the header (24), heightmap (4), middle
    // (47) and fog count (4).
    textures[79] = 0xff, textures[80] = 0xff, textures[81] = 0xff, textures[82] = 0x7f;
    std::vector<uint8_t> cut = sceneOfVersion(8);
    cut.resize(cut.size() - 6);
    // Real sizes sit at 12 (X), 16 (height) and 20 (Z).
    const auto withFloat = [](size_t at, float value)
    {
        std::vector<uint8_t> bytes = sceneOfVersion(8);
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    // A side one past the limit, its heightmap whole in the file: refused
    // before the reader allocates it.
    ByteWriter past;
    past.i32(8);
    past.i32(maxSceneSide + 1);
    past.i32(1);
    for (float f : {64.0f, 20.0f, 32.0f})
        past.f32(f);
    for (int i = 0; i <= maxSceneSide; ++i)
        past.u16(0);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Case cases[] = {{"empty", {}, SceneReadResult::NoGround},
                    {"size X NaN", withFloat(12, nan), SceneReadResult::OutOfRange},
                    {"size Z infinite", withFloat(20, inf), SceneReadResult::OutOfRange},
                    {"size X zero", withFloat(12, 0), SceneReadResult::OutOfRange},
                    {"size Z negative", withFloat(20, -5), SceneReadResult::OutOfRange},
                    {"size X huge", withFloat(12, 1e38f), SceneReadResult::OutOfRange},
                    // Finite and above zero, but its cells round to nothing.
                    {"size X of 1e-45", withFloat(12, 1e-45f), SceneReadResult::OutOfRange},
                    {"size Z cells below the floor", withFloat(20, 1e-4f), SceneReadResult::OutOfRange},
                    {"height NaN", withFloat(16, nan), SceneReadResult::OutOfRange},
                    {"side past the limit", past.bytes, SceneReadResult::OutOfRange},
                    {"version 2", version2, SceneReadResult::NoGround},
                    {"header only", std::vector<uint8_t>(cut.begin(), cut.begin() + 24), SceneReadResult::NoGround},
                    {"heightmap too wide", wide, SceneReadResult::OutOfRange},
                    {"texture count", textures, SceneReadResult::Truncated},
                    {"short lightmap", cut, SceneReadResult::Truncated}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        SceneFile s;
        EXPECT_EQ(readSceneFile(c.bytes, s), c.result);
        if (c.result == SceneReadResult::Truncated)
        {
            EXPECT_EQ(s.heightmap.size(), 2u);
        }
        if (c.result == SceneReadResult::OutOfRange)
        {
            EXPECT_TRUE(s.heightmap.empty());
        }
        EXPECT_TRUE(s.textures.empty() || s.textures.size() == 1);
    }
}

TEST(SceneFile, LightmapTexels)
{
    // A 4 x 4 lightmap whose texel j holds (j, 2j, 3j).
    std::vector<uint8_t> bytes;
    for (int j = 0; j < 16; ++j)
        bytes.insert(bytes.end(), {uint8_t(j), uint8_t(2 * j), uint8_t(3 * j)});
    int size = 0;
    std::vector<uint32_t> full = lightmapTexels(bytes, 4, false, size);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(full[5], (5u << 16) | (10u << 8) | 15u);
    std::vector<uint32_t> half = lightmapTexels(bytes, 4, true, size);
    ASSERT_EQ(size, 2);
    // Texel (1, 1) of the half map is texel (2, 2) = 10 of the stored one.
    EXPECT_EQ(half, (std::vector<uint32_t>{0, (2u << 16) | (4u << 8) | 6u, (8u << 16) | (16u << 8) | 24u,
                                           (10u << 16) | (20u << 8) | 30u}));
    // Half of 1 copies nothing: one black texel.
    EXPECT_EQ(lightmapTexels(bytes, 1, true, size), std::vector<uint32_t>{0});
    EXPECT_EQ(size, 1);
    // Bytes for only the first row: the rest stays black.
    std::vector<uint32_t> shortMap = lightmapTexels(std::span(bytes).first(12), 4, false, size);
    EXPECT_EQ(shortMap[3], (3u << 16) | (6u << 8) | 9u);
    EXPECT_EQ(shortMap[4], 0u);
    // 64 at half size is 32.
    EXPECT_EQ(lightmapTexels({}, 64, true, size).size(), 32u * 32u);
}

namespace
{

ObjectFileModel sampleModel()
{
    ObjectFileModel m;
    m.fileName = "Data/Models/crate.v3d";
    m.obstacleValue = 1;
    m.toppleMode = 1;
    m.height = 1.5f;
    m.lightingExtraRange = 0.25f;
    m.fireThrough = false;
    m.breakModel = "(disappear)";
    m.explosionEffect = "<filename>_dust";
    m.explosionScript = "crate_break";
    m.explosionProjectile = "splinters";
    m.explosionSounds = {"crack"};
    m.materialName = "wood";
    m.environmentAnimationNames[0] = "sway";
    m.hitPoints = 40;
    m.damageTextureMode = 2;
    m.physicsType = 2;
    m.mass = 12;
    m.soundMaterialName = "crate";
    m.physicsSize[0] = 1;
    m.durabilityTypeName = "wood";
    m.meta = {{"script", "crate"}, {"trackable_type", "burnable"}};
    ObjectFileInstance o;
    o.x = 3;
    o.z = -4;
    o.angles[0] = 0.1f;
    o.angles[1] = 0.5f;
    o.angles[2] = 0.2f;
    o.color[0] = 0.8f;
    o.heightOffset = 0.5f;
    o.groundHeight = 2;
    o.extraColor[2] = 1;
    o.extraColorFactor = 0.3f;
    o.firstEngineFlag = true;
    o.secondEngineFlag = false;
    o.uniqueId = 0x1122334455667788ull;
    m.instances = {o, o};
    return m;
}

} // namespace

TEST(ObjectFile, VersionsCarryTheirFields)
{
    // size: the bytes of one instance in that version.
    struct Case
    {
        int version;
        size_t instanceSize;
        bool angleX, groundHeight, sound, material, secondFlag, physics, meta;
    } cases[] = {
        {1, 12, false, false, false, false, false, false, false},
        {7, 52, false, false, true, true, false, false, false},
        {8, 56, false, true, true, true, false, false, false},
        {12, 73, false, true, true, true, false, false, false},
        {13, 81, true, true, true, true, false, false, false},
        {18, 114, true, true, true, true, true, true, false},
        {20, 58, true, true, true, true, true, true, false},
        {22, 66, true, true, true, true, true, true, true},
    };
    ObjectFile file;
    file.models = {sampleModel()};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = writeObjectFile(file, c.version);
        ObjectFile with2, with1;
        ASSERT_TRUE(readObjectFile(bytes, with2));
        // One instance fewer: the file shrinks by exactly one instance.
        ObjectFile fewer = file;
        fewer.models[0].instances.pop_back();
        EXPECT_EQ(bytes.size() - writeObjectFile(fewer, c.version).size(), c.instanceSize);
        const ObjectFileModel &m = with2.models.at(0);
        const ObjectFileInstance &o = m.instances.at(1);
        EXPECT_EQ(m.fileName, "Data/Models/crate.v3d");
        EXPECT_EQ(m.fireThrough, false);
        EXPECT_EQ(o.z, -4);
        EXPECT_EQ(o.angles[1], 0.5f);
        EXPECT_EQ(o.angles[0], c.angleX ? 0.1f : 0.0f);
        EXPECT_EQ(o.hasGroundHeight, c.groundHeight);
        EXPECT_EQ(m.explosionSounds.size(), c.sound ? 1u : 0u);
        EXPECT_EQ(m.materialName, c.material ? "wood" : "");
        EXPECT_EQ(o.secondEngineFlag, !c.secondFlag);
        EXPECT_EQ(m.physicsType, c.physics ? 2 : -1);
        EXPECT_EQ(m.meta.size(), c.meta ? 2u : 0u);
        EXPECT_EQ(o.uniqueId, c.meta ? 0x1122334455667788ull : 0u);
    }
}

TEST(ObjectFile, LiteralVersionEightFile)
{
    // One model "a/b.v3d" with an explosion sound, one instance at (1, 2)
    // turned by 0.5, ground height 3 and an obsolete block of six floats.
    ByteWriter w;
    w.i32(8);
    w.raw("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    w.i32(1);
    w.str("a/b.v3d");
    w.i32(1);
    w.i32(0);
    w.f32(2);
    w.f32(0);
    w.u8(0);
    w.str("");
    w.str("<filename>_x");
    w.str("s");
    w.str("");
    w.str("boom");
    w.str("rock");
    w.i32(7); // hit points
    w.i32(1);
    w.f32(1);
    w.f32(2);
    w.f32(0.5f);
    for (int k = 0; k < 3; ++k)
        w.f32(1);
    w.f32(0.25f);
    w.f32(3);
    for (int k = 0; k < 6; ++k)
        w.f32(99);
    ObjectFile file;
    ASSERT_TRUE(readObjectFile(w.bytes, file));
    ASSERT_EQ(file.models.size(), 1u);
    const ObjectFileModel &m = file.models[0];
    EXPECT_EQ(m.explosionSounds, std::vector<std::string>{"boom"});
    EXPECT_EQ(m.materialName, "rock");
    EXPECT_EQ(m.hitPoints, 7);
    ASSERT_EQ(m.instances.size(), 1u);
    EXPECT_EQ(m.instances[0].angles[1], 0.5f);
    EXPECT_EQ(m.instances[0].heightOffset, 0.25f);
    EXPECT_EQ(m.instances[0].groundHeight, 3);
    EXPECT_EQ(expandFilenameEffect(m.explosionEffect, m.fileName), "b_x");
    // Written back, only the obsolete block differs (it is written as 0).
    EXPECT_EQ(writeObjectFile(file, 8).size(), w.bytes.size());
}

TEST(ObjectFile, CountsBeyondTheBytesStopTheRead)
{
    ObjectFile file;
    file.models = {sampleModel(), sampleModel()};
    const std::vector<uint8_t> whole = writeObjectFile(file, 22);
    std::vector<uint8_t> models = whole;
    models[16] = 0xff, models[17] = 0xff, models[18] = 0xff, models[19] = 0x7f;
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 5);
    ObjectFile read;
    EXPECT_FALSE(readObjectFile(models, read));
    EXPECT_TRUE(read.models.empty());
    EXPECT_FALSE(readObjectFile(cut, read));
    EXPECT_EQ(read.models.size(), 1u);
    EXPECT_TRUE(readObjectFile({}, read));
    EXPECT_TRUE(read.models.empty());
}

TEST(ObjectFile, FilenameRule)
{
    struct Case
    {
        const char *effect, *file, *result;
    } cases[] = {
        {"<filename>_smoke", "Data/Models/rock_big.v3d", "rock_big_smoke"},
        {"<filename>_smoke", "Data\\Models\\rock_big.v3d", "rock_big_smoke"},
        {"<filename>_smoke", "rock.v3d", "<filename>_smoke"},
        {"<filename>", "a/b/stone.v3d", "stone"},
        {"<filename>x", "a/ab", "<filename>x"}, // too short to lose an extension
        {"<filenam>", "a/b.v3d", "<filenam>"},
        {"fire_<filename>", "a/b.v3d", "fire_<filename>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expandFilenameEffect(c.effect, c.file), c.result) << c.effect << " " << c.file;
}
