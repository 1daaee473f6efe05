// One running visual effect: a model instance, a particle effect, a
// spotlight and a dynamic point light of one visual effect type, started
// together at a position and moved together. Reference counted: the manager
// holds one reference for every effect in its list, a creator that keeps
// the pointer takes its own.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"
#include "platform/engine/IVrell3D_Terrain.h"

#include <memory>
#include <string>
#include <vector>

class DecalManager;
class VisualEffectType;
class VisualObject;
class FollowableObject;
class IVrell3D_Scene;

namespace game
{
class DynamicLightManager;
class LightManager;
class Spotlight;
} // namespace game

namespace particle
{
class ParticleEffect;
}

class VisualEffect
{
  public:
    // The position, end position (rays) and rotation (degrees) where it
    // starts; the barrel index chooses the muzzle flash helper.
    VisualEffect(VisualEffectType *type, FollowableObject *followObject, FollowableObject *originObject,
                 const Vector3 &position, const Vector3 &endPosition, const Vector3 &rotation, int barrel);
    VisualEffect(const VisualEffect &) = delete;
    VisualEffect &operator=(const VisualEffect &) = delete;

    void addReference() { ++referenceCount; }
    // Deletes the effect when the last reference goes.
    void freeReference();
    int getReferenceCount() const { return referenceCount; }

    // The manager finishes it later; its particles run out.
    void setDestroyed();
    bool isDestroyed() const { return destroyed; }
    void setPosition(const Vector3 &value);
    const Vector3 &getPosition() const { return position; }
    void setRotation(const Vector3 &degrees);
    void setRay(const Vector3 &start, const Vector3 &end, const Vector3 &rotation, float visibility, float thickness);
    void setVisibilityFactor(float factor);
    void setParticleEmitFactor(float factor);
    void setParticleExplosion(const Vector3 &point, bool flag);
    void setSpotlightFlashTime(int milliseconds);
    // Hands the value to every object of the effect's model (a renewed
    // muzzle flash); nothing without a model.
    void setModelValue(int value);
    void addDecalHandle(const Vrell3D_DecalHandle &handle) { decalHandles.push_back(handle); }
    int getDecalHandleCount() const { return int(decalHandles.size()); }

    // Merges the effect's model into the target's at the helper under the
    // object name; the effect then sits where that object is.
    void attachToObject(FollowableObject *target, const char *objectName, const char *helperName);
    // Places the merged object at the effect's position plus offset.
    void updateAttachedObject(const char *objectName, const char *helperName, const Vector3 &offset,
                              const Vector3 &scale);
    bool hasAttachedObject(const char *objectName) const;
    FollowableObject *getFollowTarget() const { return followTarget; }

    // [for the manager]
    void setParticleEffect(std::shared_ptr<particle::ParticleEffect> effect);
    particle::ParticleEffect *getParticleEffect() const { return particleEffect.get(); }
    void setSpotlight(std::unique_ptr<game::Spotlight> spot);
    game::Spotlight *getSpotlight() const { return spotlight.get(); }
    void setPointLight(game::UnifiedHandle id, game::DynamicLightManager *manager);
    void updateTick();
    void updateFrame();
    // The once-only clean-up of a destroyed effect (every step is safe to
    // repeat).
    void handleDestroyed(DecalManager *decals);
    bool isDestroyHandled() const { return destroyHandled; }
    int getFramesSinceDestroyed() const { return framesSinceDestroyed; }
    void countFrameSinceDestroyed() { ++framesSinceDestroyed; }
    // Follows nothing from now on; its parts leave the followed object's
    // model first.
    void detach();
    // Ends at once (the mission's terrain, lights and scene go next): handled
    // as destroyed, its point light out, its model and particles gone.
    // Holders keep an empty record until they free it.
    void end(DecalManager *decals);
    // The followed object goes: its model parts leave it first.
    void forgetFollowed(const FollowableObject *object);
    VisualObject *getVisualObject() const { return visualObject.get(); }
    VisualEffectType *getEffectType() const { return effectType; }

    // Effects alive in the process.
    static int getLiveCount();

  private:
    ~VisualEffect();
    // The effect's parts out of the followed object's model and links.
    void leaveFollowed();
    void putOutPointLight();

    bool destroyed = false;
    Vector3 position;
    std::unique_ptr<VisualObject> visualObject;
    VisualEffectType *effectType;
    FollowableObject *followTarget = nullptr;
    std::unique_ptr<game::Spotlight> spotlight;
    game::UnifiedHandle pointLightId = 0;
    game::DynamicLightManager *dynamicLightManager = nullptr;
    int referenceCount = 0;
    int framesSinceDestroyed = 0;
    bool destroyHandled = false;
    std::shared_ptr<particle::ParticleEffect> particleEffect;
    std::vector<Vrell3D_DecalHandle> decalHandles;
    std::string attachedObjectName;
};
