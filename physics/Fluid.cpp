// Fluids and their process-wide counters.
#include "physics/Fluid.h"

#include "physics/PhysicsLib.h"
#include "physics/PhysicsLibInternal.h"

#include "platform/physics/PhysicsSdk.h"

#include <algorithm>
#include <cstring>

namespace physics
{

// Feeds particles to an SDK fluid, reads back the ones still living after a step, and keeps
// process-wide counts. A fluid shares one write buffer with the SDK: addParticles queues input
// against the room in it, and collectParticles copies its living entries to a separate output
// buffer for readers. Collecting also opens the next step's allowance, so it belongs once after
// each step. PhysicsLib::createFluid is the factory, and returns null rather than a fluid that
// could not be made.
static_assert(sizeof(FluidParticle) == sizeof(psdk::FluidParticle));

namespace
{
int liveFluids = 0;
int fluidParticleTotal = 0;
} // namespace

Fluid::Fluid(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife, psdk::FluidDesc &desc)
    : sceneLife(std::move(sceneLife))
{
    ++liveFluids;
    const size_t size = size_t(std::max(0, desc.maxParticles));
    // Sized once, before its address goes into the descriptor: a later resize could move the
    // storage the SDK was told to write to.
    written->particles.resize(size);
    outputBuffer.resize(size);
    desc.writeBuffer = reinterpret_cast<psdk::FluidParticle *>(written->particles.data());
    desc.writeCount = &written->count;
    desc.writeCapacity = int(size);
    if (scene != nullptr && size > 0)
        fluid = scene->createFluid(desc);
}

Fluid::~Fluid()
{
    --liveFluids;
    // An expired scene life means the scene took its fluids with it, so nothing is released.
    // Otherwise the write buffer is handed along to outlive this object.
    if (auto life = sceneLife.lock(); life != nullptr && fluid != nullptr)
        life->releaseFluid(*fluid, written);
}

int Fluid::addParticles(const FluidParticle *particles, int count)
{
    // With 10000 slots, 7000 written and 1000 added this step, 2000 fit; the step limit would
    // still allow 3000, so a request for 2500 queues 2000.
    count = std::min(count, int(written->particles.size()) - int(written->count) - addedThisStep);
    count = std::min(count, maxAddedPerStep - addedThisStep);
    if (count <= 0 || fluid == nullptr)
        return 0;
    addedThisStep += count;
    std::vector<psdk::FluidParticle> added(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        added[size_t(i)].position = particles[i].position;
        added[size_t(i)].velocity = particles[i].velocity;
        added[size_t(i)].life = particles[i].life;
    }
    fluid->addParticles(added.data(), count);
    return count;
}

void Fluid::setExternalAcceleration(const Vector3 &acceleration)
{
    if (fluid != nullptr)
        fluid->setExternalAcceleration(acceleration);
}

void Fluid::collectParticles()
{
    // Lives of 2, -1 and 0 give two output entries, the first and the third: zero still counts as
    // living.
    liveCount = 0;
    const std::vector<FluidParticle> &particles = written->particles;
    const uint32_t count = std::min<uint32_t>(written->count, uint32_t(particles.size()));
    for (uint32_t i = 0; i < count; ++i)
        if (particles[i].life >= 0)
            outputBuffer[liveCount++] = particles[i];
    // Adds up over fluids and calls until resetFluidParticleCount, so it is a running sum and not
    // the current population.
    fluidParticleTotal += int(liveCount);
    addedThisStep = 0;
}

int PhysicsLib::getFluidCount()
{
    return liveFluids;
}
int PhysicsLib::getFluidParticleCount()
{
    return fluidParticleTotal;
}
void PhysicsLib::resetFluidParticleCount()
{
    fluidParticleTotal = 0;
}

std::shared_ptr<Fluid> PhysicsLib::createFluid(bool particleInteraction, int maxParticles,
                                               float staticRestitution, float staticAdhesion,
                                               float dynamicRestitution, float dynamicAdhesion, float damping,
                                               float stiffness, float viscosity, float kernelRadiusMultiplier,
                                               float restParticlesPerMeter, float restDensity,
                                               float motionLimitFactor, int packetSizeMultiplier,
                                               uint16_t collisionGroup)
{
    if (getScene() == nullptr || maxParticles <= 0)
        return nullptr;
    psdk::FluidDesc desc;
    desc.particleInteraction = particleInteraction;
    desc.maxParticles = maxParticles;
    desc.staticCollisionRestitution = staticRestitution;
    desc.staticCollisionAdhesion = staticAdhesion;
    desc.dynamicCollisionRestitution = dynamicRestitution;
    desc.dynamicCollisionAdhesion = dynamicAdhesion;
    desc.damping = damping;
    desc.stiffness = stiffness;
    desc.viscosity = viscosity;
    desc.kernelRadiusMultiplier = kernelRadiusMultiplier;
    desc.restParticlesPerMeter = restParticlesPerMeter;
    desc.restDensity = restDensity;
    // The limit scales with particle density: 5 particles per metre and a factor of 3 give 15.
    desc.motionLimitMultiplier = restParticlesPerMeter * motionLimitFactor;
    desc.packetSizeMultiplier = packetSizeMultiplier;
    desc.collisionGroup = collisionGroup;
    desc.collisionDistanceMultiplier = 0.12f;
    desc.collisionResponseCoefficient = 0.2f;
    desc.collideStatic = desc.collideDynamic = true;
    desc.visualization = desc.disableGravity = desc.enabled = true;
    desc.hardware = isUsingHardware();
    auto fluid = std::make_shared<Fluid>(getScene(), getSceneLife(), desc);
    return fluid->isValid() ? fluid : nullptr;
}

} // namespace physics
