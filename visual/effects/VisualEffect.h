// One running visual effect: a model instance, a particle effect, a
// spotlight and a dynamic point light of one visual effect type, started
// together at a position and moved together. Reference counted: the manager
// holds one reference for every effect in its list, a creator that keeps
// the pointer takes its own.
#pragma once
#include "core/Vector.h"
#include "game/UnifiedHandle.h"

#include <memory>
#include <string>
#include <vector>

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
    void addDecalHandle(int handle) { decalHandles.push_back(handle); }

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
    void handleDestroyed();
    bool isDestroyHandled() const { return destroyHandled; }
    int getFramesSinceDestroyed() const { return framesSinceDestroyed; }
    void countFrameSinceDestroyed() { ++framesSinceDestroyed; }
    void detach() { followTarget = nullptr; }
    VisualObject *getVisualObject() const { return visualObject.get(); }
    VisualEffectType *getEffectType() const { return effectType; }

    // Effects alive in the process.
    static int getLiveCount();

  private:
    ~VisualEffect();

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
    std::vector<int> decalHandles;
    std::string attachedObjectName;
};
