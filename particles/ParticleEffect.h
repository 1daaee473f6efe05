// A particle effect is the group of systems one effect file describes (the
// flame, smoke and sparks of a fire). The manager loads effect files into
// templates, makes running instances of them by cloning, ticks and renders
// every running system, keeps statistics and owns the physics bridge.
//
// Effect file, group "effect":
//   num_systems      count; below 1 the file is refused (-1)
//   die_with_object  1: the effect dies with its object
//   system<i>        one sub-group per system: "class" (or "@class") names
//                    "spray", "cloud", "parray" or "modelp"; then the keys of
//                    the parameters and of the class
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "physics/GamePhysics.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Model;

namespace norquell::editor
{
class Parser;
}
namespace sfx
{
class SoundMaterialParser;
}
namespace physics
{
class PhysicsLib;
}

namespace particle
{

class ParticleSystem;
class ParticleAreaTester;
class ParticleCollider;
class ParticlePhysicsBridge;

class ParticleEffect
{
  public:
    ParticleEffect();
    virtual ~ParticleEffect();

    virtual void setPosition(const Vector3 &value) { position = value; }
    virtual void setVelocity(const Vector3 &value) { velocity = value; }
    virtual void setRotationDegrees(const Vector3 &value) { rotationDegrees = value; }
    // Passed on to every system at once.
    virtual void setEmitFactor(float factor);
    virtual void setLighting(const Vector3 &color, const int16_t lightIds[5]);
    virtual void setClassObject(const std::shared_ptr<ParticleCollider> &object) { classObject = object; }
    virtual void setAreaTester(const std::shared_ptr<ParticleAreaTester> &tester) { areaTester = tester; }
    virtual void setRotation(const Quaternion &value) { rotation = value; }
    // Pushes the effect's state to its systems; the owner calls it every
    // tick after moving the effect.
    virtual void applyToSystems();
    virtual void stopEmitting();
    // True when at least one system has finished.
    virtual bool hasFinishedSystem() const;
    virtual int getSystemCount() const { return int(systems.size()); }
    // The caller keeps the index in range.
    virtual ParticleSystem *getSystem(int index) const { return systems[size_t(index)].get(); }
    // "spray", "cloud", "parray" or "modelp"; null for any other name.
    virtual std::shared_ptr<ParticleSystem> addSystem(const std::string &className);
    virtual void removeSystem(int index);
    virtual void setSpawnModel(IVrell3D_Model *model);

    bool isDieWithObject() const { return dieWithObject; }
    void setDieWithObject(bool value) { dieWithObject = value; }
    const std::vector<std::shared_ptr<ParticleSystem>> &getSystems() const { return systems; }
    void appendSystem(std::shared_ptr<ParticleSystem> system) { systems.push_back(std::move(system)); }

  private:
    Vector3 velocity;
    Vector3 position;
    Vector3 rotationDegrees;
    std::vector<std::shared_ptr<ParticleSystem>> systems;
    std::shared_ptr<ParticleCollider> classObject;
    std::shared_ptr<ParticleAreaTester> areaTester;
    bool dieWithObject = false;
    Vector3 lightColor{1, 1, 1};
    int16_t lightIds[5] = {-1, -1, -1, -1, -1};
    Quaternion rotation;
};

class ParticleEffectManager final : public physics::IPhysicsParticleSystem
{
  public:
    // Effect files name at most this many systems.
    static constexpr int maxSystems = 256;

    // Reads its own sound material table.
    ParticleEffectManager(IVrell3D *engine, IVrell3D_Scene *scene);
    // Tests and fuzzing hand in the table.
    ParticleEffectManager(IVrell3D *engine, IVrell3D_Scene *scene,
                          std::unique_ptr<sfx::SoundMaterialParser> soundMaterials);
    ~ParticleEffectManager() override;
    ParticleEffectManager(const ParticleEffectManager &) = delete;
    ParticleEffectManager &operator=(const ParticleEffectManager &) = delete;

    // The new effect's id, or -1 when "num_systems" is below 1. A system
    // whose class names nothing is an error line naming the file and the
    // system; the others load.
    int loadParticleEffect(const norquell::editor::Parser &parser, const std::string &fileName = std::string());
    // A running instance of a loaded effect; null for an id that is none.
    std::shared_ptr<ParticleEffect> addEffectInstance(int id);
    void tick();
    void render();
    // Every running system ends now, its particles with it (the scene they
    // fell in, and its colliders, go next).
    void endAllSystems();

    void setPhysicsEnabled(bool enabled);
    void setGivePhysicsToInstances(bool give) { givePhysicsToInstances = give; }
    // Null takes the library away (combat end).
    void setPhysics(physics::PhysicsLib *library);
    void setPhysicsLimits(int maxRigidParticles, int maxNewPerUpdate);
    void updatePhysics();
    void applyExplosion(const Vector3 &position, float force, float radius);
    void releasePhysics();
    void updatePhysicsParticles(physics::PhysicsLib &library) override;

    // [statistics]
    int getParticleCount() const { return particleCount; }
    int getPeakParticleCount() const { return peakParticleCount; }
    int getSystemCount() const { return systemCount; }
    int getPeakSystemCount() const { return peakSystemCount; }
    int getPeakSystemParticles() const { return peakSystemParticles; }
    int getEffectCount() const { return int(templates.size()); }
    int getRunningSystemCount() const { return int(runningSystems.size()); }
    const std::shared_ptr<ParticleEffect> &getTemplate(int id) const { return templates[size_t(id)]; }
    const std::shared_ptr<ParticlePhysicsBridge> &getPhysicsBridge() const { return physicsBridge; }

  private:
    int particleCount = 0, peakParticleCount = 0, systemCount = 0, peakSystemCount = 0, peakSystemParticles = 0;
    std::list<std::shared_ptr<ParticleSystem>> runningSystems;
    std::vector<std::shared_ptr<ParticleEffect>> templates;
    IVrell3D *engine;
    IVrell3D_Scene *scene;
    bool physicsEnabled = false;
    bool givePhysicsToInstances = true;
    std::shared_ptr<ParticlePhysicsBridge> physicsBridge;
    std::unique_ptr<sfx::SoundMaterialParser> soundMaterials;
};

} // namespace particle
