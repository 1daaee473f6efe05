// Effect flags and layers: the material modes, the layer programs and the
// per-frame fades.
#include "VisualTestSupport.h"

#include "visual/models/TextureCache.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <memory>

namespace
{
// Loads one model, a visible box beside a collision box with a single material entry, and puts the
// layer textures in place for the cache to find. The texture cache is set on VisualObject as a
// class, not on one object, so it is shared state that each test has to leave cleared.
class EffectLayersTest : public VisualTest
{
  protected:
    void SetUp() override
    {
        VisualTest::SetUp();
        vrell::ModelFile body;
        body.materials.push_back(vrell::ModelFileMaterial());
        body.objects.push_back(vrell::makeBoxObject("Body", Vector3(1, 1, 1), 0));
        body.objects.push_back(vrell::makeBoxObject("BodyCollision", Vector3(1, 1, 1), 0));
        put("Data/Models/body.v3d", modelBytes(body));
        // Each texture holds the same tiny PNG bytes whatever its extension. The tests compare
        // texture pointers and never look at pixels.
        for (const char *texture : {"electricity_noglow.dds", "protectiveskin_noglow.dds", "burning.dds",
                                    "slimelayer.tga", "burned.dds", "cloak.tga", "cloakhit.tga"})
            put(texture, tinyPng());
        cache = std::make_unique<TextureCache>(engine);
        VisualObject::setTextureCache(cache.get());
        model = std::make_unique<VisualObjectModel>("Data/Models/body.v3d");
        object.reset(model->getNewObjectInstance());
        object->separateMeshes();
    }
    void TearDown() override
    {
        // The object came from the model, so it goes first. The class-wide cache pointer is
        // cleared before the cache is destroyed, or VisualObject would keep a dangling pointer,
        // and the base class comes last because the cache was built on its engine.
        object.reset();
        model.reset();
        VisualObject::setTextureCache(nullptr);
        cache.reset();
        VisualTest::TearDown();
    }
    // Nothing here checks for null, so the name must belong to an object with a mesh. The layer
    // names resolve only once the matching create call has been made.
    IVrell3D_Material *material(const char *name)
    {
        return object->getVisualObjectModel()->findObject(name)->getMesh()->getMaterial();
    }
    // The layer's transparency after a frame with that much effect time.
    float layerAfter(unsigned int flag, int effectTime, const char *layer = "effect_layer")
    {
        // Only the time is set here. The effect that reacts to it must already be set on the
        // object by the caller.
        object->setEffectTime(effectTime);
        object->prepareForRender(1.0f);
        (void)flag;
        return material(layer)->getTransparency();
    }

    std::unique_ptr<TextureCache> cache;
    std::unique_ptr<VisualObjectModel> model;
    std::unique_ptr<VisualObject> object;
};

struct Fade
{
    unsigned int flag;
    int time;
    float transparency;
};
} // namespace

TEST_F(EffectLayersTest, LayerFadesFollowTheEffectTime)
{
    object->createEffectLayer();
    // Times run down towards 0. Slime goes from 0 at 3000 through 0.5 at 1000 to 1 at the end,
    // while burning reads 0.5 at both 8000 and 5000, so its layer holds there for a while before
    // it fades.
    const Fade fades[] = {
        {VisualObject::EffectSlime, 3000, 0.0f},   {VisualObject::EffectSlime, 1000, 0.5f},
        {VisualObject::EffectSlime, 0, 1.0f},      {VisualObject::EffectBurning, 8000, 0.5f},
        {VisualObject::EffectBurning, 5000, 0.5f}, {VisualObject::EffectBurning, 0, 1.0f},
        {VisualObject::EffectCloak, 20000, 0.0f},  {VisualObject::EffectCloak, 19500, 0.5f},
    };
    for (const Fade &fade : fades)
    {
        SCOPED_TRACE(testing::Message() << fade.flag << " at " << fade.time);
        // Without this the flags of earlier rows could still be in force and decide the
        // transparency of this one.
        object->clearEffects();
        object->setEffect(fade.flag);
        EXPECT_NEAR(layerAfter(fade.flag, fade.time), fade.transparency, 1e-5f);
    }
    // The cloak of the last row is still set. The time falls from 19000 to 17100 in steps of 100,
    // and the shimmer may take any value from 0.2 to 0.8.
    for (int i = 0; i < 20; ++i)
    {
        float shimmer = layerAfter(VisualObject::EffectCloak, 19000 - i * 100);
        EXPECT_GE(shimmer, 0.2f - 1e-5f);
        EXPECT_LE(shimmer, 0.8f + 1e-5f);
    }
}

TEST_F(EffectLayersTest, BurnedAmountShowsTheSecondLayer)
{
    object->createSecondEffectLayer();
    object->setEffect(VisualObject::EffectBurned);
    EXPECT_EQ(material("effect_2nd_layer")->getBaseTexture(), cache->findTexture("burned.dds"));
    // The transparency is 1 - amount / 100, so 25 gives 0.75. An amount of 150 is held at 0 and
    // does not go negative.
    for (auto [amount, transparency] : {std::pair{100, 0.0f}, {0, 1.0f}, {150, 0.0f}, {25, 0.75f}})
    {
        object->setBurnedAmount(amount);
        object->prepareForRender(1.0f);
        EXPECT_NEAR(material("effect_2nd_layer")->getTransparency(), transparency, 1e-5f) << amount;
    }
}

TEST_F(EffectLayersTest, ElectricWithoutGlowUsesTheNoGlowTexturesAndSkinWins)
{
    object->createEffectLayer();
    IVrell3D_Object *layer = object->getVisualObjectModel()->findObject("effect_layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(object->getVisualObjectModel()->findObject("BodyCollision") != nullptr, true);
    // Body, BodyCollision and the one layer make three.
    EXPECT_EQ(object->getVisualObjectModel()->getObjectCount(), 3) << "collision objects get no layer";
    object->setEffect(VisualObject::EffectElectric);
    EXPECT_EQ(material("effect_layer")->getBaseTexture(), cache->findTexture("electricity_noglow.dds"));
    EXPECT_FLOAT_EQ(layer->getScale().x, 1.0f);
    EXPECT_EQ(material("effect_layer")->getAlphaType(), 2);
    EXPECT_EQ(material("Body")->getBaseTexture(), nullptr) << "the body keeps its look";
    object->prepareForRender(1.0f);
    EXPECT_FLOAT_EQ(material("effect_layer")->getGlow(), 0.75f) << "no glow step without render_glow";
    // Electric is not cleared first, so the skin's texture has to replace one that is already on
    // the layer.
    object->setEffect(VisualObject::EffectProtectiveSkin);
    EXPECT_EQ(material("effect_layer")->getBaseTexture(), cache->findTexture("protectiveskin_noglow.dds"));
}

TEST_F(EffectLayersTest, WholeModelModesTouchEveryMaterialOnce)
{
    object->setEffect(VisualObject::EffectAdditive);
    EXPECT_EQ(material("Body")->getAlphaType(), 3);
    // Unlike the layers, the whole-model modes do reach the collision box.
    EXPECT_EQ(material("BodyCollision")->getAlphaType(), 3);
    object->setEffect(VisualObject::EffectAdditive);
    EXPECT_EQ(material("Body")->getAlphaType(), 3);
    // Two flags in one call: each must leave its own mark, 0.3 in the transparency and 0.5 in the
    // self-illumination.
    object->setEffect(VisualObject::EffectTransparency30 | VisualObject::EffectDarken);
    EXPECT_FLOAT_EQ(material("Body")->getTransparency(), 0.3f);
    EXPECT_FLOAT_EQ(material("Body")->getSelfIllumination().r, 0.5f);
    object->resetMaterialEffects();
    EXPECT_EQ(material("Body")->getAlphaType(), 0);
    EXPECT_FLOAT_EQ(material("Body")->getTransparency(), 0.0f);

    // Without a texture cache the layer programs do not run.
    VisualObject::setTextureCache(nullptr);
    // The layer object is still created without a cache. Only its texture stays unset.
    object->createEffectLayer();
    object->setEffect(VisualObject::EffectSlime);
    EXPECT_EQ(material("effect_layer")->getBaseTexture(), nullptr);
    VisualObject::setTextureCache(cache.get());
}
