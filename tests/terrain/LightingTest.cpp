// The colour map from "color.bin", the brightness map made from it, the
// light footprints and the light amount at a position.
#include "TerrainTestSupport.h"

#include "terrain/ColorMap.h"
#include "tests/core/LogCapture.h"
#include "tests/core/TestHelpers.h"

#include <gtest/gtest.h>

#include <array>

using namespace game;

namespace
{
// Builds the file image: the number 1, width and height as 32-bit values, then three bytes per
// texel, row by row. The declared sizes let the header disagree with the texels that follow; left
// at -1, the real sizes are written.
std::string colorFile(int width, int height, const std::function<std::array<int, 3>(int, int)> &texel,
                      int declaredWidth = -1, int declaredHeight = -1)
{
    std::string bytes;
    auto put = [&](int32_t v)
    {
        // Low byte first, so 4 becomes 04 00 00 00. The cast to unsigned keeps the shift well
        // defined for negative values.
        for (int k = 0; k < 4; ++k)
            bytes.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
    };
    put(1);
    put(declaredWidth < 0 ? width : declaredWidth);
    put(declaredHeight < 0 ? height : declaredHeight);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c : texel(x, y))
                bytes.push_back(char(c));
    return bytes;
}

void expectColor(const Vector3 &c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.x, r);
    EXPECT_FLOAT_EQ(c.y, g);
    EXPECT_FLOAT_EQ(c.z, b);
}

class Lighting : public ::testing::Test
{
  protected:
    void SetUp() override { usePlainFilePackage(); }
    // Each test gets a fixture of its own, and this member is constructed before SetUp runs.
    LoggedWorkingDir dir;
};
} // namespace

TEST_F(Lighting, TexelsReadBackIn565AndTheEdgesAreBlack)
{
    // Texel (x, y) of a 4 x 4 map: red 8x, green 4y, blue 255 at (2, 2).
    writeWholeFile("c.bin", colorFile(4, 4, [](int x, int y) -> std::array<int, 3> {
                       return {x == 3 && y == 3 ? 255 : 8 * x, x == 3 && y == 3 ? 255 : 4 * y, x == 2 && y == 2 ? 255 : 0};
                   }));
    ColorMap map(nullptr, "c.bin", 100, 100);
    ASSERT_TRUE(map.hasData());
    // Red 255 / 8 = 31 and green 255 / 4 = 63 fill the upper eleven bits, and blue stays 0.
    EXPECT_EQ(map.getTexel(3, 3), 0xFFE0);
    EXPECT_EQ(ColorMap::packTexel(255, 255, 255), 0xFFFF);
    // 8 and 4 are the smallest red and green values that survive packing, one step each. Reads
    // divide by 32 and 64, so a full channel comes back as 31/32, not 1.
    EXPECT_EQ(ColorMap::packTexel(8, 4, 0), (1 << 11) | (1 << 5));
    // The centre reads texel (2, 2) three times.
    expectColor(map.getRawColorAt(0.5f, 0.5f), 2.0f / 32, 2.0f / 64, 31.0f / 32);
    // Near the high edge: (2, 2), (3, 2) and (2, 3) averaged.
    expectColor(map.getRawColorAt(0.7f, 0.7f), (2 + 3 + 2) / 3.0f / 32, (2 + 2 + 3) / 3.0f / 64, 31.0f / 3 / 32);
    // Raw reads are black up to 0.01 from either edge.
    const struct
    {
        float u, v;
        bool black;
    } raw[] = {{0.01f, 0.5f, true}, {0.5f, 0.99f, true}, {0.011f, 0.5f, false}, {0.989f, 0.5f, false}};
    // Row 2 has some green in every column and column 2 some red in every row, so a zero length
    // here can only come from the border rule, not from a black texel.
    for (const auto &c : raw)
        EXPECT_EQ(map.getRawColorAt(c.u, c.v).getLength() == 0, c.black) << c.u << " " << c.v;
    // With multipliers: black from 0.995 on, 0.98 still reads the map.
    map.setMultiplierValue(ColorMap::Outdoor, 2);
    EXPECT_GT(map.getColorAt(0.98f, 0.5f).getLength(), 0);
    EXPECT_EQ(map.getColorAt(0.995f, 0.5f).getLength(), 0);
    // Scaled coordinates have their origin at the map's centre, so (0, 0) reads the blue of texel
    // (2, 2), doubled by the outdoor multiplier.
    EXPECT_FLOAT_EQ(map.getColorAtScaled(0, 0).z, 2 * 31.0f / 32);
    EXPECT_FLOAT_EQ(map.getMultiplier(ColorMap::Outdoor).y, 2);
    EXPECT_FLOAT_EQ(map.getMultiplier(ColorMap::Indoor).y, 1);
}

TEST_F(Lighting, SizesAreCheckedAgainstTheFile)
{
    // The header is believed only if the texels are there: a 4 x 4 body has 48 bytes, while 100000
    // x 100000 would need 30,000,000,000, more than 32 bits hold. The 1 x 1 file is consistent in
    // itself and is still refused.
    const struct
    {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"larger than the file", colorFile(4, 4, [](int, int) -> std::array<int, 3> { return {9, 9, 9}; }, 100000, 100000)},
        {"sizes whose product overflows",
         colorFile(4, 4, [](int, int) -> std::array<int, 3> { return {9, 9, 9}; }, 0x7FFFFFFF, 0x7FFFFFFF)},
        {"negative", colorFile(0, 0, [](int, int) -> std::array<int, 3> { return {0, 0, 0}; }, -5, 4)},
        {"1 x 1", colorFile(1, 1, [](int, int) -> std::array<int, 3> { return {255, 0, 0}; })},
        {"empty", ""},
    };
    for (const auto &c : cases)
    {
        writeWholeFile("c.bin", c.bytes);
        // The same name is rewritten in each pass and the cache is one shared instance, so entries
        // from the pass before must not outlive the old file.
        norquell::filesystem::DirectoryCache::getInstance().clear();
        ColorMap map(nullptr, "c.bin", 10, 10);
        EXPECT_FALSE(map.hasData()) << c.name;
        EXPECT_EQ(map.getRawColorAt(0.5f, 0.5f).getLength(), 0) << c.name;
    }
    ColorMap none(nullptr, "missing.bin", 10, 10);
    EXPECT_FALSE(none.hasData());
}

TEST_F(Lighting, BrightnessAndLightAmountFollowTheColours)
{
    // Grey 120 everywhere: brightness (120/8*8 ... ) from the 565 value.
    writeWholeFile("m/color.bin", colorFile(32, 32, [](int, int) -> std::array<int, 3> { return {128, 128, 128}; }));
    // The colours come from color.bin in the scene file's folder, which is why that file is
    // written first.
    TestTerrain t(2, 2, 16, 16, 1, "m/scene.bin");
    BrightnessMap *brightness = t.map.getBrightnessMap();
    ASSERT_NE(brightness, nullptr);
    // 128 -> 16/32 red, 32/64 green, 16/32 blue: 127 each.
    EXPECT_EQ(brightness->getBrightness(8, 8), 127);
    EXPECT_EQ(brightness->getBrightness(0, 0), 0); // the edge reads black
    // The brightness map follows the 16 x 16 terrain, not the 32 x 32 colour file: one texel per
    // unit, with world 0 at 16 / 2 = 8.
    EXPECT_EQ(brightness->scaledToMapX(0), 8);
    EXPECT_EQ(brightness->scaledToMapLength(4), 4);

    LightAmountModel *model = LightAmountModel::getInstance();
    model->setMap(&t.map, t.terrain);
    EXPECT_FLOAT_EQ(model->getStaticLightAmount(Vector3(0.1f, 0, 0.1f), 1.5f), 127.0f / 255);
    // A position far off the map gives 0 instead of reading outside it.
    EXPECT_FLOAT_EQ(model->getStaticLightAmount(Vector3(1e6f, 0, 0), 1.5f), 0);

    // Footprints: 255 at the centre, 63 at distance 3 of radius 4; one that
    // reaches the edge is dropped whole.
    brightness->darken(8, 8, 6, 1);
    EXPECT_EQ(brightness->getBrightness(8, 8), 0);
    brightness->brighten(8, 8, 4, 1);
    EXPECT_EQ(brightness->getBrightness(8, 8), 255);
    // At distance 3 the darkening took 255 * 3 / 6 = 127 and left 0, then the brightening added
    // 255 * 1 / 4 = 63. The order matters, because each step clamps to 0..255.
    EXPECT_EQ(brightness->getBrightness(11, 8), 63 + std::max(0, 127 - 255 * (6 - 3) / 6));
    brightness->brighten(3, 8, 4, 1);
    // Centre 3 with radius 4 would reach x = -1, so nothing was added. Only the earlier darkening
    // at distance 5 shows: 127 - 42 = 85.
    EXPECT_EQ(brightness->getBrightness(3, 8), 127 - 255 * (6 - 5) / 6);
    // The model is a singleton that was given pointers to this test's map and terrain, so it has
    // to go before they do.
    LightAmountModel::deleteInstance();
}

TEST_F(Lighting, WithoutColoursEverythingIsDark)
{
    TestTerrain t(2, 2, 16, 16, 1, "m/scene.bin");
    EXPECT_EQ(t.map.getBrightnessMap()->getBrightness(8, 8), 0);
    EXPECT_EQ(t.map.getColorMap()->getColorAtScaled(0, 0).getLength(), 0);
    LightAmountModel::getInstance()->setMap(&t.map, t.terrain);
    EXPECT_FLOAT_EQ(LightAmountModel::getInstance()->getLightAmount(Vector3(), 1.5f), 0);
    LightAmountModel::deleteInstance();
}

TEST(LightAmount, DynamicSourcesAddUpAndGoneOnesDropOut)
{
    struct Source final : LightAmountSource
    {
        Source(float amount, Unit *owner) : amount(amount), owner(owner) {}
        float getLightAmount(const Vector3 &, IVrell3D_Terrain *, float) override { return amount; }
        Unit *getLightOwner() override { return owner; }
        float amount;
        Unit *owner;
    };
    // Made-up addresses that are only compared, never dereferenced.
    Unit *const first = reinterpret_cast<Unit *>(0x10), *const second = reinterpret_cast<Unit *>(0x20);
    LightAmountModel *model = LightAmountModel::getInstance();
    auto a = std::make_shared<Source>(0.25f, first);
    auto b = std::make_shared<Source>(0.5f, second);
    // Added last with no light and no owner: if a source that gives nothing could set the owner,
    // the owner below would end up null.
    auto c = std::make_shared<Source>(0, nullptr);
    model->addLightSource(a);
    model->addLightSource(b);
    model->addLightSource(c);
    Unit *owner = nullptr;
    EXPECT_FLOAT_EQ(model->getDynamicLightAmount(Vector3(), owner, 1.5f), 0.75f);
    EXPECT_EQ(owner, second); // the last one that lit it
    // The model does not keep its sources alive. Dropping the last shared pointer removes 0.5 from
    // the sum without any call to the model.
    b.reset();
    owner = nullptr;
    EXPECT_FLOAT_EQ(model->getDynamicLightAmount(Vector3(), owner, 1.5f), 0.25f);
    EXPECT_EQ(owner, first);
    // The lapsed source is gone from the list, while the one giving 0 still counts.
    EXPECT_EQ(model->getSourceCount(), 2);
    EXPECT_FLOAT_EQ(model->getLightAmount(Vector3(), 1.5f), 0.25f); // no map: static 0
    LightAmountModel::deleteInstance();
}

TEST(LightAmount, PointNearSegment)
{
    const Vector3 a(0, 0, 0), b(10, 0, 0);
    const struct
    {
        Vector3 p;
        float d;
        bool near;
    } cases[] = {
        {{5, 0.5f, 0}, 1, true},  // beside the middle
        {{5, 2, 0}, 1, false},    // too far beside
        {{10.5f, 0, 0}, 1, true}, // by the end
        {{-0.5f, 0, 0}, 1, false}, // behind the start: measured along the segment, 1 off
        {{20, 0, 0}, 1, false},   // beyond the end
    };
    // The two ends differ: with d = 1, a point 0.5 past b is near but one 0.5 before a is not, so
    // swapping a and b can change the answer.
    for (const auto &c : cases)
        EXPECT_EQ(isPointNearSegment(c.p, a, b, c.d), c.near) << c.p.x << " " << c.p.y;
}
