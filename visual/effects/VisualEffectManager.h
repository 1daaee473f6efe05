// The visual effect manager of one interface generation: owns every running
// visual effect and the particle effect manager, starts effects of the types
// in the type table, ticks them with the game, moves and draws them every
// frame, and lets destroyed ones go five frames after they were handled.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Model;
class IVrell3D_Terrain;
class VisualEffect;
class VisualEffectType;
class FollowableObject;
class DecalManager;

namespace game
{
class DynamicLightManager;
class GameMap;
class LightManager;
class Spotlight;
} // namespace game

namespace particle
{
class ParticleAreaTester;
class ParticleCollider;
class ParticleEffectManager;
}
namespace physics
{
class PhysicsLib;
}

// What effects need of the game when they start: the physics for hardware
// particles, the camera shake, the dynamic point lights, the map and lights
// that light them and the decal placement of the combat's scene. Any may be
// absent.
struct VisualEffectContext
{
    physics::PhysicsLib *physicsLibrary = nullptr;
    game::DynamicLightManager *dynamicLights = nullptr;
    game::GameMap *gameMap = nullptr;
    game::LightManager *lightManager = nullptr;
    // Where a decal of the positioning goes from the position (false: no
    // place for it); without it no decal is placed.
    std::function<bool(const Vector3 &position, const Vector3 &velocity, int positioning, int positionRandom,
                       Vector3 &at, Quaternion &rotation)>
        placeDecal;
    // Every unit's visual out of (false) and back into (true) ray tests, so
    // decal rays pass through units.
    std::function<void(bool)> setUnitCollision;
    // Shakes the game camera near the position (amount, milliseconds).
    void (*shakeCamera)(void *owner, int amount, int milliseconds, const Vector3 &position) = nullptr;
    void *shakeOwner = nullptr;
};

class VisualEffectManager
{
  public:
    // Loads the type table when there is none.
    VisualEffectManager(IVrell3D *engine, IVrell3D_Scene *scene);
    // Ends every effect (endAllEffects) and drops the table.
    ~VisualEffectManager();
    VisualEffectManager(const VisualEffectManager &) = delete;
    VisualEffectManager &operator=(const VisualEffectManager &) = delete;

    // Null for a type id outside 0 .. 383. The effect is in the manager's
    // list; a caller that keeps it takes a reference.
    VisualEffect *createNewVisualEffect(int typeId, FollowableObject *followObject, FollowableObject *originObject,
                                        const Vector3 &position, const Vector3 &endPosition, const Vector3 &rotation,
                                        const Vector3 &velocity, const VisualEffectContext &context, int barrel,
                                        IVrell3D_Model *spawnModel);
    // The same, destroyed by the manager after lifetime ticks.
    VisualEffect *createNewManagedVisualEffect(int typeId, int lifetimeTicks, FollowableObject *followObject,
                                               FollowableObject *originObject, const Vector3 &position,
                                               const Vector3 &endPosition, const Vector3 &rotation,
                                               const Vector3 &velocity, const VisualEffectContext &context,
                                               int barrel, IVrell3D_Model *spawnModel);
    // A managed effect lives at least that many more ticks; others are not
    // touched.
    void extendManagedLifetime(const VisualEffect *effect, int lifetimeTicks);
    // Once a game tick.
    void runEffects();
    // Once a frame; lighting through the light manager when asked.
    void updateEffects(game::GameMap *gameMap, bool updateLighting, game::LightManager *lightManager);
    // Ends every effect of the last terrain (mission load) and keeps the
    // terrain.
    void setTerrain(IVrell3D_Terrain *terrain);
    // The mission's effects end at once, before its terrain, lights and
    // scene go: every effect is destroyed and handled (lights out, decals
    // off, parts out of what they followed) and let go, and every running
    // particle system ends, so nothing of the mission emits, lights or asks
    // the mission's colliders afterwards. Holders keep empty records.
    void endAllEffects();
    // Every effect follows nothing from now on (the followed objects go).
    void detachAll();
    // The effects kept for owners (the units' pointer beams and hit spots)
    // are destroyed and let go.
    void releaseOwnedEffects();
    // The object goes away: effects following it let go of it, and those it
    // owned are destroyed.
    void forgetFollowed(const FollowableObject *object);
    // Effects kept for an owner under a slot (a unit's pointer beam and its
    // hit spot): the manager holds them, so none outlives its owner or the
    // manager. Setting one destroys the one it replaces; null only destroys.
    VisualEffect *getOwnedEffect(const FollowableObject *owner, int slot) const;
    void setOwnedEffect(const FollowableObject *owner, int slot, VisualEffect *effect);
    // The particle helpers of the combat's game scene (none at its end):
    // new particle effects take the ground collider and the area tester.
    // The inside check of the area tester, when there is one.
    void setParticleAreaTesterEnabled(bool enabled);
    void setParticleHelpers(std::shared_ptr<particle::ParticleCollider> ground,
                            std::shared_ptr<particle::ParticleCollider> open,
                            std::shared_ptr<particle::ParticleAreaTester> tester);

    // Resolves the particle effect names of every type (interface
    // generations and scripts).
    void loadParticleEffects();
    // A decal manager for the terrain's decal system (none without a
    // terrain) and the types' decal effect ids.
    void loadDecalEffects();
    void deleteDecalManager();
    DecalManager *getDecalManager() const { return decalManager.get(); }
    static int getVisualEffectIdByName(const std::string &name);

    particle::ParticleEffectManager &getParticleEffectManager() { return *particleEffectManager; }
    int getEffectCount() const { return int(effects.size()); }
    int getManagedEffectCount() const { return int(managedEffects.size()); }

    // Where an effect's spot goes, by the start of its type name: the flash
    // kinds behind the origin object looking down at it, the others above
    // the position; hasFake tells whether a fake light position was set.
    struct SpotPlacement
    {
        Vector3 position, fakePosition, direction;
        bool hasFake = false;
    };
    static SpotPlacement placeSpot(const std::string &typeName, const Vector3 &position, const Vector3 *origin,
                                   float headingDegrees);

  private:
    struct ManagedEffect
    {
        int lifetimeTicks;
        VisualEffect *effect;
    };
    void spawnDecals(VisualEffect &effect, const VisualEffectType &type, const Vector3 &position,
                     const Vector3 &velocity, const VisualEffectContext &context);
    void placeSpotlight(VisualEffect &effect, const std::string &typeName, const Vector3 &position,
                        FollowableObject *origin, const Vector3 &rotation);

    std::list<VisualEffect *> effects;
    std::map<std::pair<const FollowableObject *, int>, VisualEffect *> ownedEffects;
    IVrell3D *engine;
    IVrell3D_Scene *scene;
    IVrell3D_Terrain *engineTerrain = nullptr;
    std::unique_ptr<DecalManager> decalManager;
    std::list<ManagedEffect> managedEffects;
    std::unique_ptr<particle::ParticleEffectManager> particleEffectManager;
    std::shared_ptr<particle::ParticleCollider> groundCollider, openCollider;
    std::shared_ptr<particle::ParticleAreaTester> areaTester;
};
