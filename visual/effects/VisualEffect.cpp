// Visual effects: the parts of one effect and their life.
#include "visual/effects/VisualEffect.h"

#include "particles/ParticleEffect.h"
#include "particles/ParticleSystem.h"
#include "ui/Muzzleflasher.h"
#include "units/Unit.h"
#include "units/UnitSunlight.h"
#include "visual/effects/DecalManager.h"
#include "visual/effects/VisualEffectType.h"
#include "visual/lights/DynamicLightManager.h"
#include "visual/lights/Spotlight.h"
#include "visual/models/FollowableObject.h"
#include "visual/models/IAnimatable.h"
#include "visual/models/VisualObject.h"

namespace
{
// The constructor raises this and the destructor lowers it, so a record that a holder has not
// freed still counts even after its effect has ended.
int liveEffects = 0;
const char *const muzzleflashName = "muzzleflash";

// Gives null for a null object and for one that is not animatable.
IAnimatable *animatableOf(FollowableObject *object)
{
    return dynamic_cast<IAnimatable *>(object);
}
} // namespace

int VisualEffect::getLiveCount()
{
    return liveEffects;
}

// The reference count starts at zero, so the creator must add a reference before anything else can
// free one. The type only chooses which of the two objects is followed; for any other follow
// setting the target stays null.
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
        // Merged into the followed unit's model at the barrel; the effect's
        // own model stays out of the scene.
        if (visualObject && followTarget != nullptr)
        {
            ui::Muzzleflasher::createMuzzleflash(animatableOf(followTarget), visualObject.get(), barrel);
            visualObject->setInScene(false);
        }
        // The muzzle flash keeps the start position, since updateTick leaves this type alone.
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
    // A ray is one model stretched between its ends. From (0,0,0) to (0,0,10) it sits at (0,0,5)
    // with scale (1,1,10), so a model one unit long in z spans the whole distance once the
    // rotation turns it.
    if (type->getType() == VisualEffectType::TypeRay)
    {
        position = (start + end) * 0.5f;
        visualObject->setScale(Vector3(1, 1, (end - start).getLength()));
    }
    visualObject->setPosition(position);
    visualObject->setRotation(rotation.x, rotation.y, rotation.z);
}

// leaveFollowed must come before the model is dropped, because it does nothing without one.
// Clearing the handles removes no decals; that happens in handleDestroyed.
VisualEffect::~VisualEffect()
{
    --liveEffects;
    spotlight.reset();
    putOutPointLight();
    leaveFollowed();
    visualObject.reset();
    decalHandles.clear();
    particleEffect.reset();
}

void VisualEffect::freeReference()
{
    // The destructor is private, so effects end here and cannot live on the stack or in a smart
    // pointer with the default deleter.
    if (--referenceCount <= 0)
        delete this;
}

// Only marks the effect. The model, lights and links stay until the manager's next runEffects sees
// the mark and calls handleDestroyed.
void VisualEffect::setDestroyed()
{
    destroyed = true;
    if (particleEffect)
        particleEffect->stopEmitting();
}

// While the effect follows something, the next updateTick overwrites this position. The point
// light catches up in updateFrame.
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
    // For types other than rays the end points, visibility and thickness are ignored, and the
    // model is only turned at its stored position.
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
    // The systems get the point relative to the effect: with the effect at (10,0,5), a point at
    // (12,0,5) is passed as (2,0,0).
    for (int i = 0; i < particleEffect->getSystemCount(); ++i)
        particleEffect->getSystem(i)->setExplosion(point - position, flag);
}

void VisualEffect::setModelValue(int value)
{
    IVrell3D_Model *model = visualObject ? visualObject->getVisualObjectModel() : nullptr;
    if (model == nullptr)
        return;
    for (int i = 0; i < model->getObjectCount(); ++i)
        model->getObject(i)->setProperty(value);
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
    // Muzzle flashes and attached models have been merged into the target's model, so the target's
    // centre must not overwrite their position.
    if (followTarget != nullptr && effectType->getType() != VisualEffectType::TypeMuzzleflash &&
        attachedObjectName.empty())
    {
        Vector3 offset;
        followTarget->getCentreOffset(offset);
        position = followTarget->getPosition() + offset;
    }
    // Particles take the new position in the tick, before the manager ticks the particle systems;
    // the model and the point light take it in updateFrame.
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
    // An id of zero means no light. The light is held half a unit above the effect, so an effect
    // at height 2 lights from 2.5.
    if (pointLightId != 0 && dynamicLightManager != nullptr)
        dynamicLightManager->setInstancePosition(game::DynamicLightManager::lightIdType(pointLightId),
                                                 game::DynamicLightManager::lightIdInstance(pointLightId),
                                                 position + Vector3(0, 0.5f, 0));
}

void VisualEffect::putOutPointLight()
{
    if (pointLightId != 0 && dynamicLightManager != nullptr)
        dynamicLightManager->removeInstance(game::DynamicLightManager::lightIdType(pointLightId),
                                            game::DynamicLightManager::lightIdInstance(pointLightId));
    // Forgetting both makes a second call harmless: handleDestroyed puts the light out, and the
    // destructor later calls this again without touching the light manager.
    pointLightId = 0;
    dynamicLightManager = nullptr;
}

// Works on the target itself, so the target must still be alive, and callers must run this before
// they clear followTarget or drop the model.
void VisualEffect::leaveFollowed()
{
    if (!visualObject || followTarget == nullptr)
        return;
    if (effectType->getType() == VisualEffectType::TypeMuzzleflash)
    {
        // A unit has its own removal call; other targets lose the object with the fixed muzzle
        // flash name.
        if (auto *unit = dynamic_cast<game::Unit *>(followTarget))
            ui::Muzzleflasher::removeMuzzleflash(unit);
        else
            ui::Muzzleflasher::deleteMuzzleflash(animatableOf(followTarget), muzzleflashName);
    }
    if (!attachedObjectName.empty())
        ui::Muzzleflasher::deleteMuzzleflash(animatableOf(followTarget), attachedObjectName.c_str());
    if (effectType->getType() == VisualEffectType::TypeEject)
        game::clearUnitEjectEffect(followTarget);
}

void VisualEffect::detach()
{
    // The position stays at its last value, because updateTick has no target to copy from any
    // more.
    leaveFollowed();
    followTarget = nullptr;
}

void VisualEffect::forgetFollowed(const FollowableObject *object)
{
    // The null test keeps an effect that follows nothing from matching a null argument.
    if (object == nullptr || followTarget != object)
        return;
    leaveFollowed();
    followTarget = nullptr;
}

void VisualEffect::attachToObject(FollowableObject *target, const char *objectName, const char *helperName)
{
    // An empty name means "not attached" to the other methods, so a null name is stored as empty.
    attachedObjectName = objectName != nullptr ? objectName : "";
    followTarget = target;
    if (!visualObject || target == nullptr)
        return;
    ui::Muzzleflasher::combineAtHelper(animatableOf(target), visualObject.get(), attachedObjectName.c_str(),
                                       helperName);
    Vector3 at, scale;
    Quaternion rotation;
    // Taken over once, since updateTick does not move attached effects. If the object is not
    // found, the old position stays.
    if (ui::Muzzleflasher::getObjectTransform(animatableOf(target), attachedObjectName.c_str(), at, scale, rotation))
        position = at;
}

void VisualEffect::updateAttachedObject(const char *objectName, const char *helperName, const Vector3 &offset,
                                        const Vector3 &scale)
{
    // A muzzle flash is merged by the constructor without a stored name, so it is let through;
    // other types must have been attached first.
    if (effectType->getType() != VisualEffectType::TypeMuzzleflash && attachedObjectName.empty())
        return;
    if (!visualObject || followTarget == nullptr)
        return;
    IAnimatable *target = animatableOf(followTarget);
    ui::Muzzleflasher::placeAtHelper(target, visualObject.get(), objectName, helperName, position + offset,
                                     Quaternion());
    // The scale goes to the named object inside the target's model, not to the effect's own model.
    if (target != nullptr && target->getVisualObject() != nullptr)
        if (IVrell3D_Model *model = target->getVisualObject()->getVisualObjectModel())
            if (IVrell3D_Object *object = objectName != nullptr ? model->findObject(objectName) : nullptr)
                object->setScale(scale);
}

bool VisualEffect::hasAttachedObject(const char *objectName) const
{
    if (!visualObject || followTarget == nullptr || attachedObjectName.empty())
        return false;
    Vector3 at, scale;
    Quaternion rotation;
    // Only the success of the lookup matters; the transform it fills in is thrown away.
    return ui::Muzzleflasher::getObjectTransform(animatableOf(followTarget), objectName, at, scale, rotation);
}

// The target must be left while followTarget is still set. The model is hidden but kept, and the
// particles are kept too, so they can run out during the frames before the manager drops the
// effect.
void VisualEffect::handleDestroyed(DecalManager *decals)
{
    leaveFollowed();
    spotlight.reset();
    // The light goes out with the effect, not when its last holder lets go:
    // the light manager may be gone by then.
    putOutPointLight();
    // Without a decal manager the handles are just forgotten.
    if (decals != nullptr)
        for (const Vrell3D_DecalHandle &handle : decalHandles)
            decals->removeDecal(handle);
    decalHandles.clear();
    if (visualObject)
    {
        visualObject->setVisible(false);
        visualObject->setInScene(false);
    }
    followTarget = nullptr;
    // From here on updateEffects counts frames for this effect, which leads to its removal from
    // the manager's list.
    destroyHandled = true;
}

// Leaves the references alone, so the caller still has to free its own. Without a model, the later
// destructor returns from leaveFollowed before it reads the target or the type.
void VisualEffect::end(DecalManager *decals)
{
    destroyed = true;
    if (!destroyHandled)
        handleDestroyed(decals);
    visualObject.reset();
    particleEffect.reset();
}
