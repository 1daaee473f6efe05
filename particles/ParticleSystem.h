// One particle emitter with a fixed pool, ticked 66 times a second (one
// tick is 1/66 s; velocities, spins and frame speeds are per tick). The
// classes (cloud, spray, parray, modelp) answer where a particle starts and
// how it is launched; this base moves, ages, emits, forces and draws.
//
// Life: the effect loader makes a template, parses it, gives it the physics
// bridge and its resources; each use clones the template and resets the
// clone's pool; the clone is ticked every game tick and rendered every
// frame until it has finished.
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "particles/ParticleForce.h"
#include "particles/ParticlePhysicsBridge.h"

#include <cstdint>
#include <memory>
#include <vector>

class IVrell3D;
class IVrell3D_Scene;
class IVrell3D_Model;
class IVrell3D_Helper;
class IVrell3D_ParticleBatch;

namespace norquell::editor
{
class ParserGroup;
}
namespace sfx
{
class SoundMaterialParser;
}

namespace particle
{

class ParticleForce;
class ParticleElementRenderer;
class ParticleAreaTester;
class ParticleCollider;
class ParticleSystemParameters;

struct Particle
{
    bool alive = false;
    Vector3 position;
    Vector3 origin; // spawn position, then the system position every tick
    Vector3 color;
    float alpha = 0;
    float size = 0;
    Vector3 previousColor;
    float previousAlpha = 0;
    float previousSize = 0;
    Vector3 velocity; // per tick
    float age = 0;    // seconds
    float life = 0;   // seconds
    float frame = 0;
    float frameSpeed = 0; // frames per tick
    float angle = 0;
    float spin = 0; // per tick
    float outsideFade = 0;
};

// Shared by the batch and the engine's scene: the batch is released with the
// last system holding it.
using ParticleBatchHandle = std::shared_ptr<IVrell3D_ParticleBatch>;

class ParticleSystem
{
  public:
    static constexpr float tickSeconds = 1.0f / 66.0f;

    ParticleSystem();
    virtual ~ParticleSystem();
    ParticleSystem(const ParticleSystem &) = delete;
    ParticleSystem &operator=(const ParticleSystem &) = delete;

    // [slots]
    virtual std::shared_ptr<ParticleSystem> clone() = 0;
    virtual bool isFinished() const { return !alive; }
    virtual void stopEmitting() { emissionStopped = true; }
    virtual void createResources(IVrell3D *engine, IVrell3D_Scene *scene) = 0;
    virtual void tick(IVrell3D_Scene *scene) = 0;
    virtual void render(IVrell3D_Scene *scene) = 0;
    virtual void parse(const norquell::editor::ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials) = 0;
    virtual void resetParticles(IVrell3D *engine, IVrell3D_Scene *scene) = 0;
    virtual int getParticleCount() const { return liveCount; }
    // Both do nothing while a spawn model is attached.
    virtual void setPosition(const Vector3 &value);
    virtual void setVelocity(const Vector3 &value) { velocity = value; }
    virtual void setExplosion(const Vector3 &point, bool flag);
    virtual void setRotationDegrees(const Vector3 &degrees);
    virtual void setAuxValue(float value) { auxValue = value; }
    // Takes the model's "HELPER_BONE_ParticleSpawn" helpers 1..50 and pairs
    // each with its nearest within 0.5 (null detaches).
    virtual void setSpawnModel(IVrell3D_Model *model);
    virtual void setEmitFactor(float factor) { emitFactor = factor; }
    // The colour is clamped to 0..1; the five light ids are for the classes.
    virtual void setLighting(const Vector3 &color, const int16_t *lightIds);
    virtual void setClassObject(const std::shared_ptr<ParticleCollider> &object) = 0;
    virtual void setAreaTester(const std::shared_ptr<ParticleAreaTester> &tester) { areaTester = tester; }
    virtual void setPhysicsBridge(const std::shared_ptr<ParticlePhysicsBridge> &bridge) { physicsBridge = bridge; }
    virtual void setRotation(const Quaternion &rotation) = 0;
    virtual void releasePhysics() { fluid.reset(); }
    // A new particle's position in emitter space; may leave it unwritten.
    virtual void getEmitPosition(Vector3 &position) = 0;
    virtual void getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                                   const ParticleSystemParameters &parameters) = 0;
    virtual const void *getClassToken() const = 0;

    // Creates the force of that class name and appends it; null for a name
    // that names no force.
    std::shared_ptr<ParticleForce> addForce(const std::string &className);
    void setElementRenderer(std::shared_ptr<ParticleElementRenderer> renderer);

    // [state, for the effect, the classes and tests]
    const std::vector<Particle> &getParticles() const { return particles; }
    const std::vector<std::shared_ptr<ParticleForce>> &getForces() const { return forces; }
    const Vector3 &getPosition() const { return position; }
    float getSystemTime() const { return systemTime; }
    float getEmissionAccumulator() const { return emissionAccumulator; }
    bool isEmissionStopped() const { return emissionStopped; }
    const std::vector<IVrell3D_Helper *> &getSpawnHelpers() const { return spawnHelpers; }
    const std::vector<int> &getHelperPairs() const { return helperPairs; }
    ParticleElementRenderer *getElementRenderer() const { return elementRenderer.get(); }
    IVrell3D_ParticleBatch *getBatch() const { return batch.get(); }
    const std::shared_ptr<PhysicsFluidParticles> &getFluid() const { return fluid; }
    const Vector3 &getLightColor() const { return lightColor; }

    static const void *cloudToken();
    static const void *sprayToken();
    static const void *arrayToken();
    static const void *modelToken();

  protected:
    // [shared routines the classes call with their parameter block]
    void createResources(IVrell3D *engine, const ParticleSystemParameters &parameters);
    void resetParticles(const ParticleSystemParameters &parameters);
    void tick(const ParticleSystemParameters &parameters);
    void render(IVrell3D_Scene *scene, const ParticleSystemParameters &parameters);
    void copyBaseTo(ParticleSystem &clone) const;
    // The template's fluid through the bridge, with its render copies; made
    // at the first clone of a fluid spray or parray template.
    void createFluid(const ParticleSystemParameters &parameters);
    void shareFluidWith(ParticleSystem &clone) const;

    bool advanceTime(const ParticleSystemParameters &parameters);
    // withForces: each particle alive after the step is also given this
    // tick's force steps.
    void moveParticles(const ParticleSystemParameters &parameters, bool withForces);
    void emitParticles(const ParticleSystemParameters &parameters, bool withForces);
    void applyForceSteps(Particle &particle) const;
    void applyFluidForces();
    void emitFluid(const ParticleSystemParameters &parameters, float owed, const Vector3 &direction, float r2);
    void spawnParticle(Particle &particle, const ParticleSystemParameters &parameters, const Vector3 &direction,
                       float r1, float r2);
    void refreshFluidRenderCopies(const ParticleSystemParameters &parameters);

    std::vector<Particle> particles;
    std::vector<std::shared_ptr<ParticleForce>> forces;
    Vector3 position;
    Vector3 velocity;
    Matrix rotationMatrix;
    Quaternion rotation;
    bool alive = true;
    bool emissionStopped = false;
    float auxValue = 0;
    float systemTime = 0;
    float emissionAccumulator = 0;
    int maxParticles = 0;
    int liveCount = 0;
    int lastSlot = 0;
    Vector3 explosionPoint;
    bool explosionFlag = false;
    Vector3 lightColor{1, 1, 1};
    ParticleBatchHandle batch;
    std::shared_ptr<ParticleElementRenderer> elementRenderer;
    std::shared_ptr<ParticleAreaTester> areaTester;
    float emitFactor = 1.0f;
    std::shared_ptr<std::vector<Particle>> fluidRenderParticles;
    std::shared_ptr<PhysicsFluidParticles> fluid;
    std::shared_ptr<ParticlePhysicsBridge> physicsBridge;
    IVrell3D_Model *spawnModel = nullptr;
    std::vector<IVrell3D_Helper *> spawnHelpers;
    std::vector<int> helperPairs;
    Vector3 spawnModelPosition;
    Vector3 spawnModelDrift;
    int driftTickCounter = 0;
    std::vector<FluidParticleRecord> fluidBatch; // one tick's records, kept for its storage
    std::vector<ParticleForceStep> forceSteps;   // one tick's, kept for its storage

};

// A C library draw 0..32767 through the seedable randomiser.
int particleRand();

} // namespace particle
