// The visual effect type table and its file.
#include "VisualTestSupport.h"

#include "visual/effects/VisualEffectType.h"
#include "visual/models/VisualObject.h"

#include <climits>

namespace types = visual_effect_types;

namespace
{
std::string block(const std::string &body)
{
    return "visualeffect\n{\n" + body + "\n}\n";
}
} // namespace

TEST_F(VisualTest, EffectTypesFillTheTableInFileOrder)
{
    // A key ahead of the first block is reported but still written, and it lands in entry 0. That
    // is why the first real block gets id 1.
    std::string text = "name = zero\n";
    // Block i fills entry i up to 383. The 384th block has no entry of its own and overwrites 383,
    // and so does the block added after the loop.
    for (int i = 1; i <= 384; ++i)
        text += block("name = effect" + std::to_string(i));
    // Repeated and odd values in one block: a later fadeout = 0 does not clear the flag, giving
    // additive twice leaves the same single flag, an unknown decal positioning falls back to the
    // default, "3x" is read as 3, and the deprecated lighteffect key still sets the spotlight
    // name.
    text += block("name = effect1\nfadeout = 1\nfadeout = 0\ndecalpositioning = sideways\nmodeleffect = additive\n"
                  "modeleffect = additive\ntype = ray\nfollow = origin\ndecalamount = 3x\nlighteffect = muzzleflash");
    types::loadVisualEffectTypesFromText(text, "Data/Effects/visualeffects.txt");
    EXPECT_EQ(types::getVisualEffectIdByName("zero"), 0); // keys before the first block
    EXPECT_TRUE(log.contains("key=value pair outside visualeffect block", 1));
    EXPECT_EQ(types::getVisualEffectIdByName("effect1"), 1); // the first of a duplicate name
    EXPECT_TRUE(log.contains("VisualEffectManager - Duplicate visual effect name.", 1));
    EXPECT_EQ(types::getVisualEffectIdByName("effect382"), 382);
    EXPECT_EQ(types::getVisualEffectIdByName("effect383"), -1); // overwritten: the limit is entry 383
    EXPECT_TRUE(log.contains("VisualEffectManager - Too many effects, limit reached.", 1));
    // Names are compared with their case, so a capital letter is enough to miss.
    EXPECT_EQ(types::getVisualEffectIdByName("Effect1"), -1);
    // The last entry holds the final block of the text. Its name repeats that of entry 1, and a
    // lookup by name still finds entry 1. The reference is good until the table is deleted.
    const VisualEffectType &last = *types::getVisualEffectType(383);
    EXPECT_EQ(last.getName(), "effect1");
    EXPECT_TRUE(last.isFadeOut());
    EXPECT_EQ(last.getDecalPositioning(), VisualEffectType::DecalDefault);
    EXPECT_EQ(last.getModelEffect(), unsigned(VisualObject::EffectAdditive));
    EXPECT_EQ(last.getType(), VisualEffectType::TypeRay);
    EXPECT_EQ(last.getFollow(), VisualEffectType::FollowOrigin);
    EXPECT_EQ(last.getDecalAmount(), 3);
    EXPECT_EQ(last.getSpotlightTypeName(), "muzzleflash");
    EXPECT_TRUE(log.contains("\"lighteffect\" key deprecated", 2));
    EXPECT_TRUE(log.contains("VisualEffectManager - Unknown command or bad key/value pair.", 1));
    EXPECT_EQ(types::getVisualEffectType(384), nullptr);
    EXPECT_EQ(types::getVisualEffectType(-1), nullptr);
    // The table is shared by the whole program, so each test here deletes it to keep its entries
    // out of the next one.
    types::deleteTable();
}

TEST_F(VisualTest, EffectTypeFileStructureErrorsAreReportedWithTheLine)
{
    types::loadVisualEffectTypesFromText("visualeffect\n{\n{\nname = a\nvisualeffect\n}\n}\nbogus line\nname =\n",
                                         "fx.txt");
    EXPECT_TRUE(log.contains("VisualEffectManager - Parse error, unexpected {.", 1));
    EXPECT_TRUE(log.contains("VisualEffectManager - Parse error, } expected.", 1));
    EXPECT_TRUE(log.contains("VisualEffectManager - Parse error, unexpected }.", 1));
    EXPECT_TRUE(log.contains("line 8", 1));
    EXPECT_EQ(types::getVisualEffectIdByName("a"), 1);
    EXPECT_EQ(types::getVisualEffectIdByName(""), -1);
    // With the table gone, the next lookup builds it again by itself from the standard path. This
    // test has put no file there, so the load fails.
    types::deleteTable();

    // A missing file: a table of default entries.
    EXPECT_EQ(types::getVisualEffectIdByName("anything"), -1);
    EXPECT_TRUE(log.contains("VisualEffectManager - Failed to load effects: Data/Effects/visualeffects.txt", 1));
    // Even after a failed load an id within the range gives a usable entry rather than null. Its
    // particle effect id is -1, meaning none.
    ASSERT_TRUE(types::getVisualEffectType(5));
    EXPECT_EQ(types::getVisualEffectType(5)->getParticleEffectId(), -1);
    EXPECT_EQ(types::getVisualEffectType(5)->getFollow(), VisualEffectType::FollowNone);
    types::deleteTable();
}

TEST_F(VisualTest, ABlockUnderAStrayHeaderIsPassedOverNotWrittenIntoTheEffectBefore)
{
    types::loadVisualEffectTypesFromText("visualeffect\n{\nname = first\ndecalamount = 2\n}\n"
                                         "visualeffect : visualeffect\n{\nname = stray\ndecalamount = 7\n}\n"
                                         "visualeffect\n{\nname = second\n}\n",
                                         "fx.txt");
    EXPECT_TRUE(log.contains("VisualEffectManager - Unknown command or bad key/value pair.", 1));
    EXPECT_TRUE(log.contains("fx.txt", 1));
    EXPECT_TRUE(log.contains("line 6", 1));
    ASSERT_EQ(types::getVisualEffectIdByName("first"), 1);
    EXPECT_EQ(types::getVisualEffectType(1)->getDecalAmount(), 2) << "the stray block wrote into the first";
    EXPECT_EQ(types::getVisualEffectIdByName("stray"), -1);
    EXPECT_EQ(types::getVisualEffectIdByName("second"), 2);
    types::deleteTable();
}

TEST_F(VisualTest, EffectTypeModelsAreMadeOnceWithTheirEffect)
{
    vrell::ModelFile file;
    file.objects.push_back(vrell::makeBoxObject("flash", Vector3(1, 1, 1), -1));
    put("flash.v3d", modelBytes(file));
    types::loadVisualEffectTypesFromText(block("name = flash\nmodel = flash.v3d\nmodeleffect = additive") +
                                             block("name = bare"),
                                         "fx.txt");
    VisualEffectType &flash = *types::getVisualEffectType(1);
    // The instance belongs to the caller, so the test deletes both objects itself and does not
    // leave them to the table.
    VisualObject *first = flash.getNewVisualObject();
    ASSERT_TRUE(first);
    // The effects are a set of bits, so the flag is tested with a mask. It comes from the
    // modeleffect line of the type and is applied as the instance is made.
    EXPECT_TRUE(first->getEffects() & VisualObject::EffectAdditive);
    VisualObject *bare = types::getVisualEffectType(2)->getNewVisualObject();
    EXPECT_TRUE(bare); // an empty instance
    delete first;
    delete bare;
    types::deleteTable();
}

// The clamp lines are our own texts.
TEST_F(VisualTest, EffectTypeNumbersPastTheirRangeAreClampedWithTheLine)
{
    // One settings line with the values expected after loading; fields the line does not touch
    // stay 0. Decal amounts are held to 0..3000, so -4 becomes 0 and 99999999999 becomes 3000.
    // Camera shake is held to the range of int, so 2147483648, one past the largest, becomes
    // INT_MAX.
    struct Case
    {
        const char *line;
        int amount;
        int variation;
        int shake;
        // Part of the expected message, or null when the value is in range and nothing may be
        // logged as clamped.
        const char *logged;
    } cases[] = {
        {"decalamount = 99999999999", 3000, 0, 0, "VisualEffectManager - Decal amount outside 0..3000, clamped."},
        {"decalamountvariation = 2147483647", 0, 3000, 0, "Decal amount outside 0..3000"},
        {"decalamount = -4", 0, 0, 0, "Decal amount outside 0..3000"},
        {"camerashakeamount = -99999999999", 0, 0, INT_MIN, "VisualEffectManager - Number out of range, clamped."},
        {"camerashakeamount = 2147483648", 0, 0, INT_MAX, "Number out of range"},
        {"decalamount = 12", 12, 0, 0, nullptr},
    };
    for (const Case &c : cases)
    {
        // Without this a message from the previous case could satisfy the check for this one.
        log.clear();
        types::loadVisualEffectTypesFromText(block(std::string("name = e\n") + c.line), "fx.txt");
        const VisualEffectType &type = *types::getVisualEffectType(1);
        EXPECT_EQ(type.getDecalAmount(), c.amount) << c.line;
        EXPECT_EQ(type.getDecalAmountVariation(), c.variation) << c.line;
        EXPECT_EQ(type.getCameraShakeAmount(), c.shake) << c.line;
        if (c.logged != nullptr)
            EXPECT_TRUE(log.contains(std::string(c.logged), 1) && log.contains(", line 4)", 1)) << c.line;
        else
            EXPECT_FALSE(log.contains("clamped")) << c.line;
        // Deleted on each pass, so the next case again finds its block at entry 1 with nothing
        // left over.
        types::deleteTable();
    }
}
