// The one way between particle systems and the physics library: model
// pieces become rigid boxes and fluid systems one fluid each. Creation is
// queued and done in the physics' per-frame update, never while the library
// may be simulating; rigid bodies are capped (most at once, most new per
// update, largest boxes first); explosions push bodies; fluids get their new
// particles and accelerations there; released bodies go at the next update.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"
#include "physics/Fluid.h"

#include <memory>
#include <vector>

class IVrell3D_Object;

namespace physics
{
class PhysicsLib;
}

namespace particle
{

// Fluid particle records as the physics library exchanges them (36 bytes):
//   offset  0  position, 3 float32
//   offset 12  velocity in units per second, 3 float32
//   offset 24  lifetime in seconds, float32
//   offset 28  density, float32
//   offset 32  particle id, uint32 (set by the physics side)
using FluidParticleRecord = physics::FluidParticle;

// What the bridge needs of a rigid body; the physics library's box actor
// stands behind it in the game, a recording one in tests.
class ParticleRigidBody
{
  public:
    virtual ~ParticleRigidBody() = default;
    virtual Vector3 getPosition() const = 0;
    virtual Quaternion getRotation() const = 0;
    virtual Vector3 getVelocity() const = 0;
    virtual void setRotation(const Quaternion &rotation) = 0;
    virtual void setVelocity(const Vector3 &velocity) = 0;
    virtual void setAngularVelocity(const Vector3 &velocity) = 0;
    virtual void addVelocityChange(const Vector3 &change) = 0;
    // The request's float setting (angular damping), group and further int.
    virtual void setDamping(float value) = 0;
    virtual void setGroup(int group) = 0;
    virtual void setFurtherInt(int value) = 0;
    // False once the body rests or left the simulation.
    virtual bool isActive() const = 0;
};

class ParticleFluidBody
{
  public:
    virtual ~ParticleFluidBody() = default;
    virtual void addParticles(const FluidParticleRecord *records, int count) = 0;
    virtual void setExternalAcceleration(const Vector3 &acceleration) = 0;
    // Keeps the living records and adds their count to the process-wide one.
    virtual void refresh() = 0;
    virtual const FluidParticleRecord *getParticles(int &count) const = 0;
};

struct FluidSettings
{
    bool interaction = false;
    int maxParticles = 0;
    float staticRestitution = 0, staticAdhesion = 0, dynamicRestitution = 0, dynamicAdhesion = 0;
    float damping = 0, stiffness = 0, viscosity = 0, kernelRadiusMultiplier = 0;
    float restParticlesPerMeter = 0, restDensity = 0, motionLimit = 0;
    int packetSizeMultiplier = 0;
    int collisionGroup = 0;
};

// The physics library as the bridge uses it.
class ParticlePhysicsLibrary
{
  public:
    virtual ~ParticlePhysicsLibrary() = default;
    // Null when the library cannot make it.
    virtual std::shared_ptr<ParticleRigidBody> createBox(const Vector3 &halfExtents, const Vector3 &position,
                                                         const Vector3 &offset) = 0;
    virtual std::shared_ptr<ParticleFluidBody> createFluid(const FluidSettings &settings) = 0;
    virtual void resetFluidParticleCount() = 0;
};

// The physics library of the game physics behind that interface; it does
// not own the library.
std::shared_ptr<ParticlePhysicsLibrary> makeParticlePhysicsLibrary(physics::PhysicsLib *library);

// The rotation that turns (0, 1, 0) onto the unit direction (the identity
// for nearly the opposite one): the tumble axis of pushed pieces.
Quaternion rotationFromUp(const Vector3 &direction);

// A box fitted to a piece's mesh, shared by the particles of one model.
struct ParticleBoxShape
{
    Vector3 offset;      // centre x, bottom y, centre z
    Vector3 halfExtents; // each at least 0.1
    float volume = 0;    // 2 x the product of the half extents
};

class ParticlePhysicsBridgeImpl;

// A model piece that may get a rigid body; owned by its model particle
// system.
class HardwareRigidParticle
{
  public:
    ~HardwareRigidParticle();
    HardwareRigidParticle(const HardwareRigidParticle &) = delete;
    HardwareRigidParticle &operator=(const HardwareRigidParticle &) = delete;

    // The body's pose once it has one, else the stored one.
    Vector3 getPosition() const;
    Quaternion getRotation() const;
    bool hasPhysicsObject() const { return body != nullptr; }
    // A body that moves by itself.
    bool isActive() const { return body != nullptr && body->isActive(); }
    ParticleRigidBody *getBody() const { return body.get(); }

  private:
    friend class ParticlePhysicsBridgeImpl;
    friend class ParticlePhysicsBridge;
    HardwareRigidParticle() = default;
    Vector3 position;
    Quaternion rotation;
    Vector3 push;
    bool pushPending = false;
    std::shared_ptr<ParticleRigidBody> body;
    std::weak_ptr<ParticlePhysicsBridgeImpl> bridge;
};

// The fluid of one fluid system template, shared with its clones.
class PhysicsFluidParticles
{
  public:
    ~PhysicsFluidParticles();
    PhysicsFluidParticles(const PhysicsFluidParticles &) = delete;
    PhysicsFluidParticles &operator=(const PhysicsFluidParticles &) = delete;

    bool hasPhysicsFluid() const { return fluid != nullptr; }
    // Kept for the next update; only while the physics fluid exists.
    void appendParticles(const FluidParticleRecord *records, int count);
    void setExternalAcceleration(const Vector3 &acceleration);
    // The fluid's records and their count; none without a physics fluid.
    const FluidParticleRecord *getParticles(int &count) const;
    bool isDrawnThisFrame() const { return drawnThisFrame; }
    void setDrawnThisFrame(bool drawn) { drawnThisFrame = drawn; }

  private:
    friend class ParticlePhysicsBridgeImpl;
    friend class ParticlePhysicsBridge;
    PhysicsFluidParticles() = default;
    std::shared_ptr<ParticleFluidBody> fluid;
    std::weak_ptr<ParticlePhysicsBridgeImpl> bridge;
    Vector3 externalAcceleration;
    std::vector<FluidParticleRecord> pending;
    int pendingCount = 0;
    bool drawnThisFrame = false;
};

class ParticlePhysicsBridge
{
  public:
    static constexpr int defaultMaxRigidParticles = 50;
    static constexpr int defaultMaxNewRigidPerUpdate = 20;
    // Requests waiting this many updates are dropped.
    static constexpr int requestMaxAge = 30;

    ParticlePhysicsBridge();
    ~ParticlePhysicsBridge();

    // Null empties the released lists too; requests stay queued.
    void setPhysics(std::shared_ptr<ParticlePhysicsLibrary> library);
    void setLimits(int maxRigidParticles, int maxNewPerUpdate);
    std::shared_ptr<HardwareRigidParticle> addRigidParticle(const std::shared_ptr<ParticleBoxShape> &shape,
                                                            const Vector3 &position, const Quaternion &rotation,
                                                            const Vector3 &velocity, const Vector3 &angularVelocity,
                                                            float damping = 5.0f, int group = 1,
                                                            int furtherInt = 0);
    std::shared_ptr<PhysicsFluidParticles> addFluid(const FluidSettings &settings);
    // The box of the object's mesh vertices, each axis at least 0.2 wide.
    static std::shared_ptr<ParticleBoxShape> makeBoxShape(IVrell3D_Object *object);
    // Once a frame, from the game physics' run.
    void update();
    void applyExplosion(const Vector3 &centre, float force, float radius);
    void clearDrawnMarks();

    // For tests and statistics.
    int getRigidCount() const;
    int getQueuedRigidRequestCount() const;

  private:
    std::shared_ptr<ParticlePhysicsBridgeImpl> impl;
};

} // namespace particle
