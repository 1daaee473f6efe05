// Visual effects: the parts of one effect and their life.
#include "visual/effects/VisualEffect.h"

#include "particles/ParticleEffect.h"
#include "particles/ParticleSystem.h"
#include "visual/effects/FollowableObject.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/VisualObject.h"

namespace
{
int liveEffects = 0;
} // namespace

int VisualEffect::getLiveCount()
{
    return liveEffects;
}

VisualEffect::VisualEffect(VisualEffectType *type, FollowableObject *followObject, FollowableObject *originObject,
                           const Vector3 &start, const Vector3 &end, const Vector3 &rotation, int barrel)
    : effectType(type)
{
    ++liveEffects;
    if (type->getFollow() == VisualEffectType::FollowObject)
        followTarget = followObject;
    else if (type->getFollow() == VisualEffectType::FollowOrigin)
        followTarget = originObject;
    visualObject.reset(type->getNewVisualObject());
    position = start;
    switch (type->getType())
    {
    case VisualEffectType::TypeMuzzleflash:
        // Place 1: Muzzleflasher::attachMuzzleflash merges the model into
        //    the followed unit's at "HELPER_MODEL_WeaponBarrel" (+ the barrel
        //    index above 1): joins with the muzzle flasher.
        (void)barrel;
        return;
    case VisualEffectType::TypeEject:
        return;
    default:
        break;
    }
    if (!visualObject)
        return;
    visualObject->setCollisionCheck(false);
    visualObject->setInScene(true);
    if (type->getType() == VisualEffectType::TypeRay)
    {
        position = (start + end) * 0.5f;
        visualObject->setScale(Vector3(1, 1, (end - start).getLength()));
    }
    visualObject->setPosition(position);
    visualObject->setRotation(rotation.x, rotation.y, rotation.z);
}

VisualEffect::~VisualEffect()
{
    --liveEffects;
    spotlight.reset();
    if (pointLightId != 0 && dynamicLightManager != nullptr)
        dynamicLightManager->removeInstance(game::DynamicLightManager::lightIdType(pointLightId),
                                            game::DynamicLightManager::lightIdInstance(pointLightId));
    // Place 2: the muzzle flash and the objects merged under the attached
    //    name leave the followed model, the eject link is cleared: join with
    //    the muzzle flasher and the units.
    visualObject.reset();
    decalHandles.clear();
    particleEffect.reset();
}

void VisualEffect::freeReference()
{
    if (--referenceCount <= 0)
        delete this;
}

void VisualEffect::setDestroyed()
{
    destroyed = true;
    if (particleEffect)
        particleEffect->stopEmitting();
}

void VisualEffect::setPosition(const Vector3 &value)
{
    position = value;
    if (particleEffect)
        particleEffect->setPosition(value);
    if (visualObject)
        visualObject->setPosition(value);
}

void VisualEffect::setRotation(const Vector3 &degrees)
{
    if (particleEffect)
        particleEffect->setRotationDegrees(degrees);
    if (visualObject)
        visualObject->setRotation(degrees.x, degrees.y, degrees.z);
}

void VisualEffect::setRay(const Vector3 &start, const Vector3 &end, const Vector3 &rotation, float visibility,
                          float thickness)
{
    if (!visualObject)
        return;
    if (effectType->getType() == VisualEffectType::TypeRay)
    {
        position = (start + end) * 0.5f;
        visualObject->setScale(Vector3(thickness, thickness, (end - start).getLength()));
        visualObject->setVisibilityFactor(visibility);
    }
    visualObject->setPosition(position);
    visualObject->setRotation(rotation.x, rotation.y, rotation.z);
}

void VisualEffect::setVisibilityFactor(float factor)
{
    if (visualObject)
        visualObject->setVisibilityFactor(factor);
}

void VisualEffect::setParticleEmitFactor(float factor)
{
    if (particleEffect)
        particleEffect->setEmitFactor(factor);
}

void VisualEffect::setParticleExplosion(const Vector3 &point, bool flag)
{
    if (!particleEffect)
        return;
    for (int i = 0; i < particleEffect->getSystemCount(); ++i)
        particleEffect->getSystem(i)->setExplosion(point - position, flag);
}

void VisualEffect::setSpotlightFlashTime(int milliseconds)
{
    if (spotlight)
        spotlight->setFlashTime(milliseconds);
}

void VisualEffect::setParticleEffect(std::shared_ptr<particle::ParticleEffect> effect)
{
    particleEffect = std::move(effect);
}

void VisualEffect::setSpotlight(std::unique_ptr<game::Spotlight> spot)
{
    spotlight = std::move(spot);
}

void VisualEffect::setPointLight(game::UnifiedHandle id, game::DynamicLightManager *manager)
{
    pointLightId = id;
    dynamicLightManager = manager;
}

void VisualEffect::updateTick()
{
    if (followTarget != nullptr && effectType->getType() != VisualEffectType::TypeMuzzleflash &&
        attachedObjectName.empty())
    {
        Vector3 offset;
        followTarget->getCentreOffset(offset);
        position = followTarget->getPosition() + offset;
    }
    if (particleEffect)
    {
        particleEffect->setPosition(position);
        particleEffect->applyToSystems();
    }
    if (spotlight)
        spotlight->updateFlash(15);
}

void VisualEffect::updateFrame()
{
    if (visualObject)
    {
        visualObject->setPosition(position);
        visualObject->prepareForRender(1.0f);
    }
    if (spotlight)
        spotlight->updateFakelight();
    if (pointLightId != 0 && dynamicLightManager != nullptr)
        dynamicLightManager->setInstancePosition(game::DynamicLightManager::lightIdType(pointLightId),
                                                 game::DynamicLightManager::lightIdInstance(pointLightId),
                                                 position + Vector3(0, 0.5f, 0));
}

void VisualEffect::handleDestroyed()
{
    // Place 3: a muzzle flash leaves the followed model, objects merged
    //    under the attached name are deleted and an eject link is cleared:
    //    join with the muzzle flasher and the units.
    spotlight.reset();
    // Place 4: the decals of decalHandles are removed through the decal
    //    manager: joins with decals.
    decalHandles.clear();
    if (visualObject)
    {
        visualObject->setVisible(false);
        visualObject->setInScene(false);
    }
    followTarget = nullptr;
    destroyHandled = true;
}
