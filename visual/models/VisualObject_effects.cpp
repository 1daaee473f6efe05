// Effect flags and layers of visual objects: whole-model material modes,
// shells copied from the body ("effect_layer", "effect_2nd_layer") with their
// textures, and the per-frame animation of the shells.
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Timer.h"
#include "platform/engine/IVrell3D.h"
#include "visual/models/TextureCache.h"
#include "visual/models/VisualObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Turns effect flags into material settings on the body and on shell objects laid over it. Shells
// are made first by the two layer functions; setting a flag then writes the fixed look once, and
// the animation step rewrites the values that vary, such as transparency, from the flags, the
// effect time, the burned amount and random draws. Flags can be combined, and where two of them
// write the same property the later block wins, so the order of the blocks is their priority. The
// texture cache is shared by all visual objects, and without it the shells get no program of their
// own.
TextureCache *effectTextures = nullptr;

// "HullCollision" and "Collision" itself are rejected; an object without a name has length 0 and
// counts as plain.
bool isPlain(IVrell3D_Object *object)
{
    const char *name = object->getName();
    size_t length = name ? strlen(name) : 0;
    return !(length >= 9 && strcmp(name + length - 9, "Collision") == 0);
}

bool named(IVrell3D_Object *object, const char *name)
{
    return object->getName() != nullptr && strcmp(object->getName(), name) == 0;
}

// Needs a texture cache, which the callers test for. When no texture comes back the material keeps
// the one it had.
void setTexture(IVrell3D_Material *material, const char *file)
{
    if (IVrell3D_Texture *texture = effectTextures->getTexture(file, false))
        material->setBaseTexture(texture);
}

bool renderGlow()
{
    return game::getOptionBool(game::OPTION_RENDER_GLOW);
}

// The mask must be a power of two less one to give an even range: 3 yields 0 to 3, 15 yields 0 to
// 15.
int randomBits(int mask)
{
    return Randomizer::getInstance()->nextInt() & mask;
}
} // namespace

void VisualObject::setTextureCache(TextureCache *cache)
{
    effectTextures = cache;
}

// Flags add up; earlier ones stay until clearEffects. That call only zeroes the flags, so
// materials already changed keep their look. Shells must exist before this call, since one created
// later is not reached by it.
void VisualObject::setEffect(unsigned int flags)
{
    effectFlags |= flags;
    if (model != nullptr)
        applyEffects();
}

void VisualObject::createEffectLayer()
{
    createLayer("effect_layer", "effect_2nd_layer");
}

void VisualObject::createSecondEffectLayer()
{
    createLayer("effect_2nd_layer", "effect_layer");
}

// Copies every meshed object except collision shapes and the other shell, so that the two shells
// are not stacked from each other.
void VisualObject::createLayer(const char *layerName, const char *skippedName)
{
    if (model == nullptr)
        return;
    // The sources are collected first because createObject adds to the very list being walked.
    std::vector<IVrell3D_Object *> sources;
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        if (isPlain(object) && !named(object, skippedName))
            sources.push_back(object);
    }
    for (IVrell3D_Object *source : sources)
    {
        if (source->getMesh() == nullptr)
            continue;
        IVrell3D_Object *layer = model->createObject(layerName);
        layer->copySettings(*source);
        layer->setMesh(source->getMesh());
        // The shell was just given the source's own mesh. Effects reach the material through the
        // mesh, so it has to be separated for the shell to look different from the body.
        layer->separateMesh();
        // Objects attached to a bone get their position and rotation set explicitly before the
        // shell is attached to the same bone.
        if (source->getParentBone() != nullptr)
        {
            layer->setPosition(source->getPosition());
            layer->setRotation(source->getRotation());
            layer->setParentBone(source->getParentBone());
        }
    }
}

void VisualObject::applyEffects()
{
    if (effectFlags == 0)
        return;
    const unsigned int f = effectFlags;
    // Covers body and shells alike: the whole-model modes hit every object with a material, while
    // the programs below pick shells by name.
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        IVrell3D_Mesh *mesh = object->getMesh();
        if (mesh == nullptr || mesh->getMaterial() == nullptr)
            continue;
        IVrell3D_Material *m = mesh->getMaterial();
        // 1. Whole-model modes; later ones win.
        if (f & EffectAdditive)
            m->setAlphaType(3);
        if (f & EffectBlendType4)
            m->setAlphaType(4);
        if (f & EffectBlendType1)
            m->setAlphaType(1);
        if (f & EffectTransparency80)
            m->setTransparency(0.8f);
        if (f & EffectTransparency50)
            m->setTransparency(0.5f);
        if (f & EffectTransparency30)
            m->setTransparency(0.3f);

        // 2. Layer programs, only with a texture cache.
        const bool firstLayer = named(object, "effect_layer");
        if (effectTextures != nullptr && firstLayer)
        {
            // Both flags share one program and differ only in texture; with both set, the
            // protective skin texture is used. With glow on, the shell is enlarged by 5 percent.
            if (f & (EffectElectric | EffectProtectiveSkin))
            {
                bool skin = (f & EffectProtectiveSkin) != 0;
                if (renderGlow())
                {
                    object->setScale(Vector3(1.05f, 1.05f, 1.05f));
                    setTexture(m, skin ? "protectiveskin.dds" : "electricity.dds");
                    m->setAlphaType(2);
                }
                else
                {
                    object->setScale(Vector3(1, 1, 1));
                    setTexture(m, skin ? "protectiveskin_noglow.dds" : "electricity_noglow.dds");
                    m->setAlphaType(2);
                    m->setTransparency(0);
                }
                m->setScrollSpeed(0.35f, 0.29f);
                m->setScrolling(true);
                m->setColor({1, 1, 1});
                m->setGlow(0.75f);
                m->setSelfIllumination({1, 1, 1});
            }
            if (f & EffectBurning)
            {
                setTexture(m, "burning.dds");
                m->setAlphaType(2);
                m->setTransparency(0.5f);
                m->setScrollSpeed(0.15f, 0.23f);
                m->setScrolling(true);
                m->setColor({0.9f, 0.8f, 0.7f});
                m->setGlow(0);
                m->setSelfIllumination({1.0f, 0.6f, 0.1f});
                object->setScale(Vector3(1, 1.1f, 1));
            }
            // Leaves scrolling, colour and glow as they are, so values from an electric or burning
            // program above remain.
            if (f & EffectSlime)
            {
                setTexture(m, "slimelayer.tga");
                m->setAlphaType(1);
                m->setTransparency(0);
                m->setSelfIllumination({1, 1, 1});
                object->setScale(Vector3(1, 1, 1));
            }
        }
        if (effectTextures != nullptr && (f & EffectBurned) && named(object, "effect_2nd_layer"))
        {
            setTexture(m, "burned.dds");
            m->setAlphaType(1);
            m->setTransparency(0);
            m->setSelfIllumination({0.2f, 0.2f, 0.2f});
            m->setScrollSpeed(0, 0);
            m->setScrolling(false);
            object->setScale(Vector3(1, 1, 1));
        }
        if (effectTextures != nullptr && firstLayer)
        {
            // Any of the three cloak flags gets in here, and a hit or red cloak takes precedence
            // over the plain one. Standing after the other first-layer programs, this block
            // replaces their texture and transparency.
            bool hit = (f & (EffectCloakHit | EffectRedCloak)) != 0;
            if (((f & EffectCloak) && !(f & EffectCloakHit)) || hit)
            {
                setTexture(m, hit ? "cloakhit.tga" : "cloak.tga");
                m->setAlphaType(1);
                m->setTransparency(0);
                m->setScrollSpeed(3.13f, 7.35f);
                m->setScrolling(true);
                m->setColor({1, 1, 1});
                m->setGlow(hit ? 1.0f : 0.0f);
                m->setSelfIllumination({1, 1, 1});
                object->setScale(Vector3(1, 1, 1));
            }
        }
        // 3. Darkening last.
        if (f & EffectDarken)
            m->setSelfIllumination({0.5f, 0.5f, 0.5f});
    }
}

// Uses the model without a null test, so the caller must have one; setEffect makes that test for
// applyEffects.
void VisualObject::animateEffects()
{
    const unsigned int f = effectFlags;
    if ((f & (EffectElectric | EffectProtectiveSkin | EffectSlime | EffectBurning | EffectBurned |
              EffectCloak | EffectCloakHit | EffectRedCloak)) == 0)
        return;
    // Random draws once per frame, shared by every layer object.
    int r1 = 0, r2 = 0, r3 = 0, flicker = 0;
    if (f & (EffectElectric | EffectProtectiveSkin))
    {
        r1 = randomBits(3);
        r2 = randomBits(3);
        r3 = randomBits(3);
    }
    if (f & (EffectCloakHit | EffectRedCloak))
        flicker = randomBits(15);
    const bool glow = renderGlow();
    const float gameTime = static_cast<float>(Timer::getTime());
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        IVrell3D_Mesh *mesh = object->getMesh();
        if (mesh == nullptr || mesh->getMaterial() == nullptr)
            continue;
        IVrell3D_Material *m = mesh->getMaterial();
        if (named(object, "effect_layer"))
        {
            if (f & (EffectElectric | EffectProtectiveSkin))
            {
                // One of the four values of r1 gives a frame of fast scrolling, the others the
                // slow one.
                if (r1 == 0)
                    m->setScrollSpeed(4.35f, 7.29f);
                else
                    m->setScrollSpeed(0.9f, 0.4f);
                // When r2 is 0, transparency jumps to 0.7, 0.8, 0.9 or 1.0 depending on r3;
                // otherwise it is 0. Glow moves against it: 0.7 gives 0.225, and 1.0 gives none.
                float t = r2 == 0 ? 0.7f + 0.1f * static_cast<float>(r3) : 0.0f;
                m->setTransparency(t);
                if (glow)
                    m->setGlow(0.75f * (1 - t));
            }
            // Transparency is 0 from 2000 ms upwards and grows as the time gets lower: 500 ms
            // gives 0.75, and 0 gives 1.
            if (f & EffectSlime)
                m->setTransparency(std::max(0.0f, 1.0f - static_cast<float>(effectTime) / 2000.0f));
            if (f & EffectBurning)
            {
                // Stays at 0.5 from 5000 ms upwards; 2500 ms gives 0.75, and 0 gives 1.
                float v = std::max(0.0f, 1.0f - static_cast<float>(effectTime) / 5000.0f);
                m->setTransparency(0.5f + 0.5f * v);
            }
            if (f & EffectCloak)
            {
                // Above 19000 ms the cloak blends in: 19500 gives 0.5 for both transparency and
                // glow, and 20000 or more gives 0. At 19000 and below it swings between 0.2 and
                // 0.8 with the game clock.
                if (effectTime > 19000)
                {
                    float v = std::clamp(1.0f - static_cast<float>(effectTime - 19000) / 1000.0f, 0.0f, 1.0f);
                    m->setTransparency(v);
                    m->setGlow(v);
                }
                else
                {
                    m->setTransparency(0.5f + 0.3f * std::sin(gameTime / 500.0f));
                    m->setGlow(0);
                }
            }
            // Comes after the cloak block and overrides its transparency with a random value from
            // 0.3 to 1.0, drawn once so that all shell parts flicker together.
            if (f & (EffectCloakHit | EffectRedCloak))
                m->setTransparency(0.3f + 0.7f * static_cast<float>(flicker) / 15.0f);
        }
        // The burned shell follows the percentage, not the effect time: 25 gives transparency
        // 0.75, and 100 gives 0. Clamping keeps amounts outside 0 to 100 in range.
        if ((f & EffectBurned) && named(object, "effect_2nd_layer"))
            m->setTransparency(std::clamp(1.0f - static_cast<float>(burnedAmount) / 100.0f, 0.0f, 1.0f));
    }
}
