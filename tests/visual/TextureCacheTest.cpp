// The texture cache and switcher over the engine.
#include "VisualTestSupport.h"

#include "visual/models/TextureCache.h"

#include <cstring>

namespace
{
// Puts two small pictures under lower-case names. The tests then ask for them in other spellings
// or put a different picture over one of them.
class TextureCacheTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        put("data/textures/red.png", tinyPng());
        put("data/textures/blue.png", tinyPng());
    }
};
} // namespace

TEST_F(TextureCacheTest, NamesDifferingInCaseAreOneEntry)
{
    TextureCache cache(engine);
    IVrell3D_Texture *first = cache.getTexture("Data/Textures/RED.png", false);
    ASSERT_NE(first, nullptr);
    // Equal pointers prove that one texture is shared, not loaded twice.
    EXPECT_EQ(cache.getTexture("data/textures/red.PNG", false), first);
    EXPECT_EQ(cache.findTexture("DATA/TEXTURES/RED.PNG"), first);
    std::string name = "MiXeD";
    toLowerCase(name);
    EXPECT_EQ(name, "mixed");
}

// A temporary request adds one use, and the cache gives it back when the time is up. The time is
// the sum of the update steps: 19999 + 1 reaches the limit, and exactly 20000 is enough.
TEST_F(TextureCacheTest, TemporaryTexturesArePinnedFor20Seconds)
{
    TextureCache cache(engine);
    IVrell3D_Texture *texture = cache.getTexture("Data/Textures/Blue.png", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getUseCount(), 1);
    cache.update(19999);
    EXPECT_EQ(cache.getPinnedCount(), 1);
    EXPECT_EQ(texture->getUseCount(), 1);
    cache.update(1);
    EXPECT_EQ(cache.getPinnedCount(), 0);
    EXPECT_EQ(texture->getUseCount(), 0);
    EXPECT_EQ(cache.findTexture("data/textures/blue.png"), texture) << "still cached until cleaned";

    // 20000 ms at once also releases the pin; cleaning drops the textures.
    cache.getTexture("data/textures/red.png", true);
    cache.update(20000);
    EXPECT_EQ(cache.getPinnedCount(), 0);
    // Asking without the temporary flag adds no pin, so this does not keep red through the
    // cleaning.
    cache.getTexture("data/textures/red.png", false);
    cache.clearTemporary();
    EXPECT_EQ(cache.findTexture("data/textures/blue.png"), nullptr);
}

// A failed load is not remembered, so the second request searches and logs again, and a null
// texture is not pinned. The logged name is in lower case although the request was not.
TEST_F(TextureCacheTest, MissingTextureIsLoggedOnEveryRequestAndNeverCached)
{
    TextureCache cache(engine);
    EXPECT_EQ(cache.getTexture("Data/none.png", false), nullptr);
    EXPECT_EQ(cache.getTexture("Data/none.png", true), nullptr);
    EXPECT_EQ(log.count("TextureCache::loadTexture - Can't find texture: data/none.png", 2), 2);
    EXPECT_EQ(cache.getPinnedCount(), 0);
}

TEST_F(TextureCacheTest, SwappingTwiceRestoresLookAndMapping)
{
    // Replaces the fixture's picture with one 4 wide, before the cache first loads it. Width then
    // tells which picture a texture is showing.
    put("data/textures/blue.png", tinyPng(4));
    TextureCache cache(engine);
    // Both pointers stay the same throughout. A swap exchanges what the textures hold, so code
    // that already has a pointer sees the new picture.
    IVrell3D_Texture *red = cache.getTexture("data/textures/red.png", true);
    IVrell3D_Texture *blue = cache.getTexture("data/textures/blue.png", true);
    ASSERT_EQ(red->getWidth(), 2);
    ASSERT_EQ(blue->getWidth(), 4);
    TextureSwitcher switcher(cache);
    EXPECT_EQ(switcher.swap("data/textures/red.png", "data/textures/blue.png"), 1);
    EXPECT_EQ(red->getWidth(), 4) << "the pictures changed places";
    EXPECT_EQ(blue->getWidth(), 2);
    // The same call undoes the first, giving 2 and 4 again.
    EXPECT_EQ(switcher.swap("data/textures/red.png", "data/textures/blue.png"), 1);
    EXPECT_EQ(red->getWidth(), 2);
    EXPECT_EQ(blue->getWidth(), 4);
    // A third swap through the mapping: the names follow their pictures, so
    // swapping again exchanges them again.
    EXPECT_EQ(switcher.swap("data/textures/blue.png", "data/textures/red.png"), 1);
    EXPECT_EQ(red->getWidth(), 4);

    // Cleaning the temporary cache leaves the switcher's textures alive.
    cache.clearTemporary();
    // Starts from red 4 and blue 2 after the third swap, so this one restores the original widths.
    EXPECT_EQ(switcher.swap("data/textures/red.png", "data/textures/blue.png"), 1);
    EXPECT_EQ(red->getWidth(), 2);
    EXPECT_EQ(blue->getWidth(), 4);

    // One missing texture is enough to refuse the swap, with 0 and a log entry. A null name gives
    // 0 as well.
    EXPECT_EQ(switcher.swap("data/textures/red.png", "data/none.png"), 0);
    EXPECT_TRUE(log.contains("TextureSwitcher: Can't swap data/textures/red.png and data/none.png", 2));
    EXPECT_EQ(switcher.swap(nullptr, "x"), 0);
}
