// The particle system base: pool, slots, emission, motion, forces, the
// render step with its darkening, fluid render copies and spawn helpers.
//
// [SECTION] Slots and setters
// [SECTION] Resources and reset
// [SECTION] Tick
// [SECTION] Emission
// [SECTION] Render
// [SECTION] Spawn model
#include "particles/ParticleSystem.h"

#include "core/Timer.h"
#include "game/GameRandom.h"
#include "particles/ParticleElementRenderer.h"
#include "particles/ParticleForce.h"
#include "particles/ParticleSystemParameters.h"
#include "particles/ParticleAreaTester.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace particle
{

// One generator shared by all systems. The callers divide by 32767 and so count on draws from 0 to
// 32767.
int particleRand()
{
    return Randomizer::getInstance()->nextInt();
}

namespace
{
// A uniform draw of about -0.5 .. 0.5.
float centredDraw()
{
    // 16383 is about half of 32767, so a variation is the full width of the spread: a life of 2
    // with a variation of 1 gives about 1.5 to 2.5.
    return float(particleRand() - 16383) / 32767.0f;
}

// Multiplies by the 3x3 part and leaves out the matrix's translation. The components are copied
// first because each result needs all three old values.
void rotateOnly(const Matrix &matrix, Vector3 &vector)
{
    const float a = vector.x, b = vector.y, c = vector.z;
    vector.x = a * matrix.m[0] + b * matrix.m[4] + c * matrix.m[8];
    vector.y = a * matrix.m[1] + b * matrix.m[5] + c * matrix.m[9];
    vector.z = a * matrix.m[2] + b * matrix.m[6] + c * matrix.m[10];
}

// Frames per tick of a one-pass animation: none for a life of 0 or less.
float onePassFrameSpeed(const ParticleSystemParameters &parameters, float frame, float life)
{
    // Written as a negation so that a NaN life is caught too. A large life variation can bring the
    // life to 0 or below. With 16 frames, start frame 0 and a life of 2 seconds the result is 16 /
    // 2 / 66, about 0.12 frames a tick.
    if (!(life > 0))
        return 0;
    return (float(parameters.animationFrameCount) - frame) / life / 66.0f;
}

// Takes the tracks at time 0 and sets current and previous values alike, so a new particle does
// not carry over the look of the one that had its slot before.
void startLook(Particle &particle, const ParticleSystemParameters &parameters)
{
    Vector3 color, size;
    float alpha = 0;
    parameters.colorTrack.evaluate(color, 0);
    parameters.alphaTrack.evaluate(alpha, 0);
    parameters.sizeTrack.evaluate(size, 0);
    particle.color = particle.previousColor = color;
    particle.alpha = particle.previousAlpha = alpha;
    particle.size = particle.previousSize = size.x;
}

// Only the addresses matter: each object has its own, which makes it a class mark that can be
// compared without RTTI. The stored value is not read.
const char cloudTokenObject = 0, sprayTokenObject = 0, arrayTokenObject = 0, modelTokenObject = 0;
} // namespace

const void *ParticleSystem::cloudToken()
{
    return &cloudTokenObject;
}
const void *ParticleSystem::sprayToken()
{
    return &sprayTokenObject;
}
const void *ParticleSystem::arrayToken()
{
    return &arrayTokenObject;
}
const void *ParticleSystem::modelToken()
{
    return &modelTokenObject;
}

// [SECTION] Slots and setters

ParticleSystem::ParticleSystem() : elementRenderer(ParticleElementRenderer::create("")) {}

// Lets go of this system's share only. A fluid or render copy list handed to a clone by
// shareFluidWith lives on with the clone.
ParticleSystem::~ParticleSystem()
{
    helperPairs.clear();
    spawnHelpers.clear();
    physicsBridge.reset();
    fluid.reset();
    fluidRenderParticles.reset();
    areaTester.reset();
    elementRenderer.reset();
    forces.clear();
    particles.clear();
}

void ParticleSystem::setPosition(const Vector3 &value)
{
    // With a spawn model set, positions from outside are ignored; setRotationDegrees keeps the
    // same rule.
    if (spawnModel == nullptr)
        position = value;
}

void ParticleSystem::setExplosion(const Vector3 &point, bool flag)
{
    explosionPoint = point;
    explosionFlag = flag;
}

void ParticleSystem::setRotationDegrees(const Vector3 &degrees)
{
    if (spawnModel != nullptr)
        return;
    const float toRadians = 3.1415927f / 180.0f;
    rotation.makeFromAngles(degrees.x * toRadians, degrees.y * toRadians, degrees.z * toRadians);
    // Emission reads the matrix and not the rotation, so the two must change together.
    rotationMatrix.createRotationMatrix(rotation);
}

void ParticleSystem::setLighting(const Vector3 &color, const int16_t *)
{
    // The clamp keeps the darkening factors in render between 0 and 1 for an emitDarkening in that
    // range.
    lightColor = Vector3(std::clamp(color.x, 0.0f, 1.0f), std::clamp(color.y, 0.0f, 1.0f),
                         std::clamp(color.z, 0.0f, 1.0f));
}

std::shared_ptr<ParticleForce> ParticleSystem::addForce(const std::string &className)
{
    // The force is shared between the list and the caller, who can go on setting it up. List order
    // matters: steps are applied in the order the forces were added.
    std::shared_ptr<ParticleForce> force = ParticleForce::create(className);
    if (force)
        forces.push_back(force);
    return force;
}

void ParticleSystem::setElementRenderer(std::shared_ptr<ParticleElementRenderer> renderer)
{
    // resetParticles sizes the renderer held at that time; one set afterwards has not been sized
    // by it.
    elementRenderer = std::move(renderer);
}

// [SECTION] Resources and reset

void ParticleSystem::createResources(IVrell3D *engine, const ParticleSystemParameters &parameters)
{
    // Without a texture or an engine the batch stays empty, and render then passes null to the
    // element renderer.
    batch.reset();
    if (parameters.texture.empty() || engine == nullptr)
        return;
    const std::string name = "particle" + parameters.texture;
    batch = ParticleBatchHandle(engine->createParticleBatch(name.c_str()),
                                [](IVrell3D_ParticleBatch *made)
                                {
                                    if (made)
                                        made->release();
                                });
    if (IVrell3D_Texture *texture = engine->loadTexture(parameters.texture.c_str()))
    {
        batch->setTexture(texture);
        // Gives back the reference from loadTexture, after the batch has been handed the texture.
        texture->release();
    }
}

void ParticleSystem::resetParticles(const ParticleSystemParameters &parameters)
{
    // Fluid systems draw their fluid's particles, up to 40 a pool slot.
    const int capacity = parameters.isFluid() ? std::min(parameters.maxParticles * 40, parameters.getFluidMaxParticles())
                                              : parameters.maxParticles;
    // A pool of 50 with a fluid limit of 1500 gives min(2000, 1500) = 1500, while the slots
    // allocated below stay at 50.
    if (elementRenderer)
        elementRenderer->resize(capacity);
    maxParticles = parameters.maxParticles;
    systemTime = 0;
    emissionAccumulator = 0;
    liveCount = 0;
    lastSlot = 0;
    alive = true;
    emissionStopped = false;
    // Replaces each slot with a dead one, in step with liveCount = 0. A negative maximum gives an
    // empty pool instead of a huge size.
    particles.assign(size_t(std::max(parameters.maxParticles, 0)), Particle());
}

// Forces and batch are shared, so a force changed through one system changes for the other as
// well. The element renderer is cloned, and the clone gets one even if this system has none.
// Particles, time and fluid are not copied.
void ParticleSystem::copyBaseTo(ParticleSystem &clone) const
{
    clone.forces.insert(clone.forces.end(), forces.begin(), forces.end());
    clone.batch = batch;
    clone.elementRenderer = elementRenderer ? elementRenderer->clone() : ParticleElementRenderer::create("");
}

void ParticleSystem::createFluid(const ParticleSystemParameters &parameters)
{
    // A second call does nothing once a fluid exists, which also holds for a clone that got its
    // fluid from shareFluidWith. When addFluid fails, a later call tries again.
    if (fluid || !physicsBridge || !parameters.isFluid())
        return;
    FluidSettings settings;
    settings.interaction = parameters.physicsType == PhysicsFluidInteraction;
    settings.maxParticles = parameters.getFluidMaxParticles();
    settings.staticRestitution = parameters.fluidStaticRestitution;
    settings.staticAdhesion = parameters.fluidStaticAdhesion;
    settings.dynamicRestitution = parameters.fluidDynamicRestitution;
    settings.dynamicAdhesion = parameters.fluidDynamicAdhesion;
    settings.damping = parameters.fluidDamping;
    settings.stiffness = parameters.fluidStiffness;
    settings.viscosity = parameters.fluidViscosity;
    settings.kernelRadiusMultiplier = parameters.fluidKernelRadiusMultiplier;
    settings.restParticlesPerMeter = parameters.fluidRestParticlesPerMeter;
    settings.restDensity = parameters.fluidRestDensity;
    settings.motionLimit = parameters.fluidMotionLimit;
    settings.packetSizeMultiplier = parameters.fluidPacketSizeMultiplier;
    settings.collisionGroup = parameters.fluidDetailCollisionGroup ? 10 : 9;
    fluid = physicsBridge->addFluid(settings);
    // Sized once for the most particles the fluid may hold; refreshFluidRenderCopies fills this
    // list and does not grow it.
    if (fluid)
        fluidRenderParticles = std::make_shared<std::vector<Particle>>(size_t(settings.maxParticles));
}

void ParticleSystem::shareFluidWith(ParticleSystem &clone) const
{
    clone.fluid = fluid;
    clone.fluidRenderParticles = fluidRenderParticles;
}

// [SECTION] Tick

bool ParticleSystem::advanceTime(const ParticleSystemParameters &parameters)
{
    systemTime += tickSeconds;
    if (parameters.emitStart > systemTime)
        return false;
    // Past the stop time emission ends, but true is returned while particles are left, so they go
    // on moving until their lives run out.
    if (systemTime > parameters.emitStop)
    {
        emissionStopped = true;
        if (liveCount == 0)
        {
            alive = false;
            return false;
        }
    }
    return true;
}

void ParticleSystem::tick(const ParticleSystemParameters &parameters)
{
    if (!advanceTime(parameters))
        return;
    if (parameters.isFluid())
    {
        // The move comes before the emission, so slots freed in this tick can be filled again at
        // once and new particles are not moved until the next tick.
        moveParticles(parameters, false);
        if (!emissionStopped)
            emitParticles(parameters, false);
        applyFluidForces();
        return;
    }
    // A force reads only its own particle, so each particle still alive
    // after its move is forced in the same pass, and each emitted one as it
    // is made.
    forceSteps.clear();
    for (const std::shared_ptr<ParticleForce> &force : forces)
    {
        // A force is prepared for the current time before its step is read; the steps hold for
        // this tick and are rebuilt on the next.
        force->prepare(systemTime);
        forceSteps.push_back(force->getStep());
    }
    moveParticles(parameters, true);
    if (!emissionStopped)
        emitParticles(parameters, true);
}

// Used for particles just emitted. It must apply the same steps in the same order as moveParticles
// does for the older ones, or the two would drift apart.
void ParticleSystem::applyForceSteps(Particle &p) const
{
    for (const ParticleForceStep &step : forceSteps)
        step.apply(p.position, p.velocity);
}

namespace
{
// One step over the live particles of a block, the kind chosen once.
void applyStep(const ParticleForceStep &step, Particle *block, size_t count)
{
    switch (step.kind)
    {
    case ParticleForceStep::Add:
        for (size_t i = 0; i < count; ++i)
            if (block[i].alive)
                block[i].velocity += step.change;
        return;
    case ParticleForceStep::ExpDrag:
        for (size_t i = 0; i < count; ++i)
            if (block[i].alive)
                ParticleForceStep::drag(block[i].velocity, step.logKeep);
        return;
    case ParticleForceStep::Compute:
        // The position read here is the one after this tick's move, as it is for the steps that
        // moveBlock applies itself.
        for (size_t i = 0; i < count; ++i)
            if (block[i].alive)
                step.apply(block[i].position, block[i].velocity);
        return;
    }
}

// What the move of a block does besides moving: the fade test and the
// leading force steps that it applies itself (up to two uniform changes,
// then a drag).
struct MoveWork
{
    Vector3 origin;
    ParticleAreaTester *tester = nullptr;
    Vector3 change[2];
    float logKeep = 0;
    // Both results gather over all blocks of a tick; moveBlock adds to them and does not reset
    // them.
    int died = 0;
    bool anyAlive = false;
};

// The template arguments are fixed per instance, so the tests on them drop out of the loop. Fade
// requires a tester, which is used without a null check.
template <bool Fade, int Adds, bool Drag> void moveBlock(Particle *block, size_t length, MoveWork &work)
{
    const Vector3 origin = work.origin, first = work.change[0], second = work.change[1];
    const float logKeep = work.logKeep;
    int died = 0;
    bool anyAlive = false;
    for (size_t i = 0; i < length; ++i)
    {
        Particle &p = block[i];
        if (!p.alive)
            continue;
        // Set before the death test, so a particle that dies in this tick still counts as alive
        // for it.
        anyAlive = true;
        p.age += ParticleSystem::tickSeconds;
        // A life of 0 or less ends on the first move. A particle that dies is not moved in that
        // tick.
        bool dies = p.age >= p.life;
        if (!dies)
        {
            p.position += p.velocity;
            p.origin = origin;
            p.angle += p.spin;
            p.frame += p.frameSpeed;
            // Each tick inside the tester's area adds 0.05, so the particle goes after about 20
            // such ticks. The value does not fall again outside, so separate visits add up.
            if (Fade && work.tester->isInside(p.position))
            {
                p.outsideFade += 0.05f;
                dies = p.outsideFade > 1.0f;
            }
        }
        if (dies)
        {
            p.alive = false;
            ++died;
            continue;
        }
        // Velocity changes after the position has moved, so a force shows in the position one tick
        // later.
        if (Adds > 0)
            p.velocity += first;
        if (Adds > 1)
            p.velocity += second;
        if (Drag)
            ParticleForceStep::drag(p.velocity, logKeep);
    }
    work.died += died;
    work.anyAlive = work.anyAlive || anyAlive;
}

using MoveBlock = void (*)(Particle *, size_t, MoveWork &);

template <bool Fade> MoveBlock chooseMoveBlock(int adds, bool drag)
{
    // Indexed by the number of uniform changes, 0 to 2, and by drag. moveParticles stops counting
    // at 2, which keeps the index in range.
    static const MoveBlock kernels[3][2] = {{moveBlock<Fade, 0, false>, moveBlock<Fade, 0, true>},
                                            {moveBlock<Fade, 1, false>, moveBlock<Fade, 1, true>},
                                            {moveBlock<Fade, 2, false>, moveBlock<Fade, 2, true>}};
    return kernels[adds][drag ? 1 : 0];
}
} // namespace

void ParticleSystem::moveParticles(const ParticleSystemParameters &parameters, bool withForces)
{
    MoveWork work;
    work.origin = position;
    work.tester = parameters.outsideFade ? areaTester.get() : nullptr;
    // The leading steps the move applies itself; the others follow over
    // each block while it is in the cache.
    size_t inlined = 0;
    // Only an unbroken run at the front is taken, which keeps the list order. Add, ExpDrag,
    // Compute leaves Compute for applyStep; Add, Add, Add, ExpDrag leaves the third Add and the
    // drag; a Compute in front leaves everything.
    int adds = 0;
    bool drag = false;
    if (withForces)
    {
        while (inlined < forceSteps.size() && adds < 2 && forceSteps[inlined].kind == ParticleForceStep::Add)
            work.change[adds++] = forceSteps[inlined++].change;
        if (inlined < forceSteps.size() && forceSteps[inlined].kind == ParticleForceStep::ExpDrag)
        {
            work.logKeep = forceSteps[inlined++].logKeep;
            drag = true;
        }
    }
    // Fading needs both the parameter and a tester; with either missing, the variant without the
    // test runs.
    const MoveBlock move = work.tester != nullptr ? chooseMoveBlock<true>(adds, drag) : chooseMoveBlock<false>(adds, drag);
    const size_t count = particles.size();
    constexpr size_t blockSize = 128;
    for (size_t start = 0; start < count; start += blockSize)
    {
        Particle *block = particles.data() + start;
        const size_t length = std::min(blockSize, count - start);
        move(block, length, work);
        // The remaining steps run on this block before the next block moves. That gives the same
        // result as separate passes, because no particle depends on another.
        for (size_t step = inlined; step < forceSteps.size() && withForces; ++step)
            applyStep(forceSteps[step], block, length);
    }
    // liveCount must equal the number of live slots; emission uses it to tell whether the pool has
    // room.
    liveCount -= work.died;
    // One tick after the last particle went.
    if (emissionStopped && !work.anyAlive)
        alive = false;
}

void ParticleSystem::applyFluidForces()
{
    if (!fluid)
        return;
    // A fluid gets one sum, seen from the origin at rest, per second.
    Vector3 sum;
    // Summed anew each tick, so without forces the sum is zero and replaces an earlier
    // acceleration.
    for (const std::shared_ptr<ParticleForce> &force : forces)
    {
        Vector3 change;
        force->compute(change, Vector3(), Vector3());
        sum += change;
    }
    fluid->setExternalAcceleration(sum * 66.0f);
}

// [SECTION] Emission

void ParticleSystem::emitParticles(const ParticleSystemParameters &parameters, bool withForces)
{
    if (systemTime < parameters.emitStart || systemTime > parameters.emitStop)
        return;
    const int size = int(particles.size());
    // What is owed while the pool is full is kept, up to one pool.
    auto keep = [this, size](float owed) { emissionAccumulator = std::min(owed, float(size)); };
    // In a full pool of 100 the debt grows to 100 at most, so a long blockage is followed by no
    // more than one poolful of catching up.
    if (liveCount >= size)
    {
        keep(emissionAccumulator + emitFactor * parameters.emitRate);
        return;
    }
    // Start frame and launch speed are shared by the particles of a tick.
    const float r1 = float(particleRand()) / 32767.0f;
    // The third number is drawn and dropped. It still moves the shared sequence on, so removing
    // the call would change the draws that follow.
    const float r2 = float(particleRand()) / 32767.0f;
    (void)particleRand();

    Vector3 direction;
    if (parameters.launchDirection == LaunchNegativeVelocity)
        direction = velocity * -1.0f;
    else if (parameters.launchDirection == LaunchVelocity)
        direction = velocity;
    else
        direction = parameters.defaultDirection;
    // An emitter at rest has no velocity to launch along, so the default direction steps in, and
    // +z if that is almost zero as well.
    if (direction.getLengthSquared() < 1e-6f)
        direction = parameters.defaultDirection.getLengthSquared() > 1e-6f ? parameters.defaultDirection
                                                                           : Vector3(0, 0, 1);
    const void *token = getClassToken();
    // The default direction is given relative to the emitter and has to turn with it. Directions
    // taken from the velocity are left as they are.
    if ((token == sprayToken() || token == arrayToken()) && parameters.launchDirection == LaunchDefault)
        rotateOnly(rotationMatrix, direction);

    // Fractions carry over: at 0.3 a tick the sum reaches 1.2 on the fourth tick, one particle is
    // made and 0.2 is kept.
    float owed = emitFactor * parameters.emitRate + emissionAccumulator;
    if (owed < 1)
    {
        emissionAccumulator = owed;
        return;
    }
    if (parameters.isFluid())
    {
        emitFluid(parameters, owed, direction, r2);
        return;
    }
    while (owed >= 1 && liveCount < size)
    {
        bool spawned = false;
        // The search goes round the pool from the slot after the last one used: with 4 slots and
        // lastSlot 2 it tries 3, 0, 1, 2. Slots behind the last one are often free, which keeps it
        // short.
        for (int i = 1; i <= size; ++i)
        {
            const int index = (lastSlot + i) % size;
            Particle &p = particles[size_t(index)];
            if (p.alive)
                continue;
            lastSlot = index;
            spawnParticle(p, parameters, direction, r1, r2);
            if (parameters.outsideOnly && areaTester && areaTester->isInside(p.position))
            {
                // A rejected particle still costs its share of the rate.
                p.alive = false;
                owed -= 1;
                continue;
            }
            // Keeps the particle's height relative to the emitter: 1.5 above it over terrain at 12
            // gives 13.5. The obstacle height below replaces the height entirely and wins when
            // both are set.
            if (areaTester && parameters.heightmapSpawn)
                p.position.y = areaTester->getTerrainHeight(p.position) + (p.position.y - position.y);
            if (areaTester && parameters.obstacleSpawn)
                p.position.y = areaTester->getObstacleHeight(p.position);
            startLook(p, parameters);
            p.velocity += velocity * parameters.velocityInheritanceFactor;
            if (withForces)
                applyForceSteps(p);
            // Counted after the outsideOnly test, so rejected particles do not enter liveCount.
            ++liveCount;
            owed -= 1;
            spawned = true;
            break;
        }
        // Reached when the whole round gave no accepted particle; without this exit the outer loop
        // might not end.
        if (!spawned)
            break;
    }
    keep(owed);
}

// Steps a to f of a new particle: life, look, launch and placement.
void ParticleSystem::spawnParticle(Particle &p, const ParticleSystemParameters &parameters, const Vector3 &direction,
                                   float r1, float r2)
{
    p.outsideFade = 0;
    p.alive = true;
    p.age = 0;
    p.life = parameters.particleLife + parameters.particleLifeVar * centredDraw();
    p.angle = parameters.particleStartAngle + parameters.particleStartAngleVar * centredDraw();
    p.spin = parameters.particleSpin + parameters.particleSpinVar * centredDraw();
    p.frame = parameters.animationStartFrameVar * r1 + parameters.animationStartFrame;
    // Needs the frame and life set above. The speed is per tick, because moveBlock adds it once a
    // tick.
    p.frameSpeed = parameters.animationLoop ? parameters.animationFps : onePassFrameSpeed(parameters, p.frame, p.life);

    const float speed = parameters.launchSpeedVar * r2 + parameters.launchSpeed;
    // A class that knows no start (a cloud without shape, a parray without
    // vertices) emits at the emitter.
    Vector3 start;
    getEmitPosition(start);
    Vector3 launch = direction;
    if (parameters.launchDirection == LaunchExplosion || parameters.launchDirection == LaunchNegativeExplosion)
    {
        // Measured before the emitter offset, rotation and position are added, so the explosion
        // point is compared with the class's own start point. Closer than 0.1 there is no usable
        // direction, and the launch direction is zero.
        launch = start - explosionPoint;
        if (launch.getLengthSquared() > 0.01f)
            launch.normalize();
        else
            launch = Vector3();
        if (parameters.launchDirection == LaunchNegativeExplosion)
            launch = launch * -1.0f;
    }
    Vector3 launched;
    getLaunchVelocity(launched, launch, speed, parameters);
    p.velocity = launched;
    start += parameters.emitterPosition;
    const Vector3 &v = parameters.emitterVariation;
    // The remainder runs from 0 to 1000, so with v.x = 2 a 0 gives -2, 500 gives 0 and 1000 gives
    // +2. Without any variation no numbers are drawn.
    if (v.x != 0 || v.y != 0 || v.z != 0)
    {
        start.x += float(particleRand() % 1001) / 1000.0f * 2.0f * v.x - v.x;
        start.y += float(particleRand() % 1001) / 1000.0f * 2.0f * v.y - v.y;
        start.z += float(particleRand() % 1001) / 1000.0f * 2.0f * v.z - v.z;
    }
    // Offset and variation turn with the emitter, so the rotation comes after them and before the
    // world position is added.
    rotateOnly(rotationMatrix, start);
    start += position;
    p.position = start;
    p.origin = start;
}

void ParticleSystem::emitFluid(const ParticleSystemParameters &parameters, float owed, const Vector3 &direction,
                               float r2)
{
    // Until the physics side exists nothing is emitted; the debt is kept, up to one pool.
    if (!fluid || !fluid->hasPhysicsFluid())
    {
        emissionAccumulator = std::min(owed, float(particles.size()));
        return;
    }
    // At most 600 a tick and no more than the free slots: with 750.4 owed and 1000 slots free, 600
    // go out and 150.4 carry over.
    int n = int(std::min(std::floor(owed), 600.0f));
    n = std::min(n, maxParticles - liveCount);
    if (n < 1)
    {
        emissionAccumulator = std::min(owed, float(particles.size()));
        return;
    }
    fluidBatch.resize(size_t(n));
    for (FluidParticleRecord &record : fluidBatch)
    {
        const float speed = parameters.launchSpeedVar * r2 + parameters.launchSpeed;
        Vector3 start;
        getEmitPosition(start);
        Vector3 launch = direction;
        if (parameters.launchDirection == LaunchExplosion || parameters.launchDirection == LaunchNegativeExplosion)
        {
            launch = start - explosionPoint;
            launch = launch.getLengthSquared() > 0.01f ? launch.getNormalized() : Vector3();
            if (parameters.launchDirection == LaunchNegativeExplosion)
                launch = launch * -1.0f;
        }
        Vector3 launched;
        getLaunchVelocity(launched, launch, speed, parameters);
        // With a spawn model the emitter offset is left out, unlike in spawnParticle, which adds
        // it in both cases.
        if (spawnModel == nullptr)
            start += parameters.emitterPosition;
        const Vector3 &v = parameters.emitterVariation;
        if (v.x != 0 || v.y != 0 || v.z != 0)
        {
            start.x += float(particleRand() % 1001) / 1000.0f * 2.0f * v.x - v.x;
            start.y += float(particleRand() % 1001) / 1000.0f * 2.0f * v.y - v.y;
            start.z += float(particleRand() % 1001) / 1000.0f * 2.0f * v.z - v.z;
        }
        rotateOnly(rotationMatrix, start);
        start += position;
        launched += velocity * parameters.velocityInheritanceFactor;
        // The physics library takes units per second.
        record = FluidParticleRecord();
        record.position = start;
        // 0.1 a tick becomes 6.7 a second. refreshFluidRenderCopies divides by the same 67, so the
        // two factors must change together.
        record.velocity = launched * 67.0f;
        record.life = parameters.particleLife;
        record.density = parameters.fluidRestDensity;
    }
    liveCount += n;
    fluid->appendParticles(fluidBatch.data(), n);
    owed -= float(n);
    // Pool slots stand for the fluid's particles, so the system counts them
    // and finishes after them.
    int marked = 0;
    // n was limited to the free slots, so there are enough dead ones to mark. They get the same
    // life as the records and no variation, so slot and fluid particle run out at about the same
    // time.
    for (Particle &p : particles)
    {
        if (marked == n)
            break;
        if (p.alive)
            continue;
        p = Particle();
        p.alive = true;
        p.life = parameters.particleLife;
        ++marked;
    }
    emissionAccumulator = std::min(owed, float(particles.size()));
}

// [SECTION] Render

void ParticleSystem::render(IVrell3D_Scene *scene, const ParticleSystemParameters &parameters)
{
    if (!alive)
        return;
    if (batch)
        batch->setBlendType(parameters.textureAlphaType);
    // At k = 0 the light has no effect and the factor is 1; at k = 1 it is the light colour
    // itself. A light of 0.4 with k = 0.5 gives 0.7.
    const float k = parameters.emitDarkening;
    const Vector3 darkening(1.0f - k * (1.0f - lightColor.x), 1.0f - k * (1.0f - lightColor.y),
                            1.0f - k * (1.0f - lightColor.z));
    if (!elementRenderer)
        return;
    if (!parameters.isFluid())
    {
        elementRenderer->draw(scene, batch.get(), parameters, std::span<Particle>(particles), darkening,
                              parameters.distortion, parameters.faceUpward);
        return;
    }
    // A fluid shared by clones is drawn once a frame.
    if (!fluid || fluid->isDrawnThisFrame() || !fluidRenderParticles)
        return;
    // The mark sits on the shared fluid, so the first system to render in a frame draws it, with
    // its own parameters and light.
    fluid->setDrawnThisFrame(true);
    refreshFluidRenderCopies(parameters);
    elementRenderer->draw(scene, batch.get(), parameters, std::span<Particle>(*fluidRenderParticles), darkening,
                          parameters.distortion, parameters.faceUpward);
}

void ParticleSystem::refreshFluidRenderCopies(const ParticleSystemParameters &parameters)
{
    int count = 0;
    const FluidParticleRecord *records = fluid->getParticles(count);
    std::vector<Particle> &copies = *fluidRenderParticles;
    const float life = parameters.particleLife;
    // Frames per second here, not per tick as in spawnParticle, because it is multiplied by an age
    // in seconds below.
    const float frameSpeed = parameters.animationLoop
                                 ? parameters.animationFps * 66.0f
                                 : (life > 0 ? (float(parameters.animationFrameCount) - parameters.animationStartFrame) / life
                                             : 0.0f);
    // Seeded by each particle's id, so a particle keeps its look from frame
    // to frame; one generator per refresh does the same as a kept one.
    game::GameRandom random;
    auto draw = [&random] { return float(random.nextInt() % 10301) / 10300.0f; };
    for (size_t i = 0; i < copies.size(); ++i)
    {
        Particle &p = copies[i];
        // Copies beyond the fluid's current count are marked dead, or particles from an earlier
        // frame would still be drawn.
        if (records == nullptr || int(i) >= count)
        {
            p.alive = false;
            continue;
        }
        const FluidParticleRecord &record = records[i];
        p.alive = true;
        p.position = record.position;
        p.velocity = record.velocity * (1.0f / 67.0f);
        // The record holds the life that is left: of 3 seconds with 1 left, the age is 2. The
        // limit at 0 covers a record with more life than the parameters give.
        p.age = std::max(0.0f, life - record.life);
        p.life = life;
        p.frameSpeed = frameSpeed;
        p.spin = 0;
        p.outsideFade = 0;
        startLook(p, parameters);
        // The mask keeps the seed from being negative. The three draws must stay in this order,
        // since each belongs to one property and another order would change every particle's look.
        random.seed(int(record.id & 0x7fffffffu));
        const float q1 = draw(), q2 = draw(), q3 = draw();
        // Computed from the age rather than stepped each tick: 66 ticks a second times the spin
        // per tick. That is why the copy's own spin is set to 0 above.
        p.angle = p.age * 66.0f * (parameters.particleSpin + parameters.particleSpinVar * q1) +
                  parameters.particleStartAngle;
        p.angle += parameters.particleStartAngleVar * q2;
        p.frame = p.age * frameSpeed + parameters.animationStartFrame + parameters.animationStartFrameVar * q3;
    }
}

// [SECTION] Spawn model

void ParticleSystem::setSpawnModel(IVrell3D_Model *model)
{
    // Cleared first, so null simply detaches the old model. The model and its helpers are kept as
    // plain pointers, so the model must be unset here before it goes away.
    spawnHelpers.clear();
    helperPairs.clear();
    spawnModel = model;
    if (model == nullptr)
        return;
    spawnModelPosition = model->getPosition();
    spawnModelDrift = Vector3();
    driftTickCounter = 0;
    // Numbers may have gaps: a missing helper is skipped, and the list holds the found ones in
    // rising order.
    for (int n = 1; n <= 50; ++n)
    {
        const std::string name = "HELPER_BONE_ParticleSpawn" + std::to_string(n);
        if (IVrell3D_Helper *helper = model->findHelper(name.c_str()))
            spawnHelpers.push_back(helper);
    }
    std::vector<Vector3> at;
    for (IVrell3D_Helper *helper : spawnHelpers)
        at.push_back(helper->getWorldPosition());
    // Helpers above count as nearer, so pairs run upwards.
    for (size_t j = 0; j < at.size(); ++j)
    {
        int nearest = -1;
        // Squared, so helpers pair up within 0.5 units; one without a neighbour that near keeps
        // -1.
        float best = 0.25f;
        for (size_t k = 0; k < at.size(); ++k)
        {
            if (k == j)
                continue;
            Vector3 d = at[k] - at[j];
            // A helper 1 unit straight above counts as 0.2 away, squared 0.04, and qualifies; one
            // 1 unit below counts in full and does not. Upwards the reach is thus 2.5 units.
            if (d.y > 0)
                d.y /= 5.0f;
            const float squared = d.getLengthSquared();
            if (squared < best)
            {
                best = squared;
                nearest = int(k);
            }
        }
        // One entry per helper, at the same index as in spawnHelpers. Pairs run one way: that j
        // points to k does not mean k points back.
        helperPairs.push_back(nearest);
    }
}

} // namespace particle
