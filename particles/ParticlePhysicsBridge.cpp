// The particle physics bridge and its adapter over the physics library.
//
// [SECTION] The physics library adapter
// [SECTION] Particles and fluids
// [SECTION] The bridge
#include "particles/ParticlePhysicsBridge.h"

#include "particles/ParticleSystem.h"
#include "physics/ActorBase.h"
#include "physics/PhysicsLib.h"
#include "platform/engine/IVrell3D_Model.h"

#include <algorithm>
#include <cmath>

namespace particle
{

// [SECTION] The physics library adapter

namespace
{
// Forwards to a box actor and shares its ownership, so the actor lives at least as long as this
// wrapper.
class LibraryRigidBody final : public ParticleRigidBody
{
  public:
    explicit LibraryRigidBody(std::shared_ptr<physics::BoxActor> actor) : actor(std::move(actor)) {}
    Vector3 getPosition() const override { return actor->getPosition(); }
    Quaternion getRotation() const override { return actor->getRotation(); }
    Vector3 getVelocity() const override { return actor->getVelocity(); }
    void setRotation(const Quaternion &rotation) override { actor->setRotation(rotation); }
    void setVelocity(const Vector3 &velocity) override { actor->setVelocity(velocity); }
    void setAngularVelocity(const Vector3 &velocity) override { actor->setAngularVelocity(velocity); }
    void addVelocityChange(const Vector3 &change) override { actor->addVelocityChange(change, false); }
    void setDamping(float value) override { actor->setAngularDamping(value); }
    void setGroup(int group) override { actor->setCollisionGroup(group); }
    void setFurtherInt(int value) override { furtherInt = value; }
    // An invalid actor is ruled out first, so isDynamic is asked only of a valid one.
    bool isActive() const override { return actor->isValid() && actor->isDynamic(); }

  private:
    std::shared_ptr<physics::BoxActor> actor;
    int furtherInt = 0; // the sound material of the piece
};

class LibraryFluidBody final : public ParticleFluidBody
{
  public:
    explicit LibraryFluidBody(std::shared_ptr<physics::Fluid> fluid) : fluid(std::move(fluid)) {}
    void addParticles(const FluidParticleRecord *records, int count) override { fluid->addParticles(records, count); }
    void setExternalAcceleration(const Vector3 &acceleration) override { fluid->setExternalAcceleration(acceleration); }
    void refresh() override { fluid->collectParticles(); }
    const FluidParticleRecord *getParticles(int &count) const override { return fluid->getParticles(count); }

  private:
    std::shared_ptr<physics::Fluid> fluid;
};

// Turns the library's invalid actors and fluids into null, so the bridge needs only a null test to
// know that creation failed.
class LibraryAdapter final : public ParticlePhysicsLibrary
{
  public:
    // The pointer is kept without ownership, so the library must outlive this adapter.
    explicit LibraryAdapter(physics::PhysicsLib *library) : library(library) {}
    std::shared_ptr<ParticleRigidBody> createBox(const Vector3 &halfExtents, const Vector3 &position,
                                                 const Vector3 &offset) override
    {
        // Without a scene no actor is asked for. The bridge treats the null like any other failed
        // creation and does not repeat the request.
        if (library == nullptr || library->getScene() == nullptr)
            return nullptr;
        std::shared_ptr<physics::BoxActor> actor = library->createBoxActor(halfExtents, position, offset);
        if (!actor || !actor->isValid())
            return nullptr;
        return std::make_shared<LibraryRigidBody>(std::move(actor));
    }
    std::shared_ptr<ParticleFluidBody> createFluid(const FluidSettings &s) override
    {
        if (library == nullptr)
            return nullptr;
        // The collision group is cut to its low 16 bits, so 65537 would arrive as 1.
        std::shared_ptr<physics::Fluid> fluid = library->createFluid(
            s.interaction, s.maxParticles, s.staticRestitution, s.staticAdhesion, s.dynamicRestitution,
            s.dynamicAdhesion, s.damping, s.stiffness, s.viscosity, s.kernelRadiusMultiplier, s.restParticlesPerMeter,
            s.restDensity, s.motionLimit, s.packetSizeMultiplier, uint16_t(s.collisionGroup));
        if (!fluid || !fluid->isValid())
            return nullptr;
        return std::make_shared<LibraryFluidBody>(std::move(fluid));
    }
    void resetFluidParticleCount() override { physics::PhysicsLib::resetFluidParticleCount(); }

  private:
    physics::PhysicsLib *library;
};

} // namespace

Quaternion rotationFromUp(const Vector3 &direction)
{
    const Vector3 up(0, 1, 0);
    const float dot = up.getDotWith(direction);
    // Near the opposite direction both the cross product and dot + 1 approach zero, so the axis
    // would be ill-defined after normalizing.
    if (dot < -0.99f)
        return Quaternion();
    const Vector3 axis = up.getCrossWith(direction);
    // Cross product and 1 + dot, once normalized, are the rotation by the angle between the
    // vectors, with no trigonometry. For (1, 0, 0) this is (0, 0, -1, 1), normalized to about (0,
    // 0, -0.707, 0.707), a quarter turn about z. A zero direction gives the identity.
    Quaternion q(axis.x, axis.y, axis.z, dot + 1.0f);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length > 0)
        q = Quaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    return q;
}

std::shared_ptr<ParticlePhysicsLibrary> makeParticlePhysicsLibrary(physics::PhysicsLib *library)
{
    return library ? std::make_shared<LibraryAdapter>(library) : nullptr;
}

// The state behind the bridge. Pieces and fluids refer to it weakly, so they may outlive the
// bridge; their destructors then find no owner and simply drop what they hold.
class ParticlePhysicsBridgeImpl
{
  public:
    struct RigidRequest
    {
        // Weak, so a queued request does not keep a piece alive; once the piece or its shape is
        // gone, createRigidBodies discards the request.
        std::weak_ptr<HardwareRigidParticle> particle;
        std::weak_ptr<ParticleBoxShape> shape;
        Vector3 velocity;
        Vector3 angularVelocity;
        float damping = 5.0f;
        int group = 1;
        int furtherInt = 0;
        // Counts the updates in which the request was passed over, not time or frames without a
        // library.
        int age = 0;
    };
    struct FluidRequest
    {
        std::weak_ptr<PhysicsFluidParticles> fluid;
        FluidSettings settings;
    };

    std::shared_ptr<ParticlePhysicsLibrary> library;
    int maxRigidParticles = ParticlePhysicsBridge::defaultMaxRigidParticles;
    int maxNewRigidPerUpdate = ParticlePhysicsBridge::defaultMaxNewRigidPerUpdate;
    std::vector<RigidRequest> rigidRequests;
    std::vector<FluidRequest> fluidRequests;
    // Bodies whose pieces are gone, held here until update clears the list. They are no longer
    // part of rigidCount.
    std::vector<std::shared_ptr<ParticleRigidBody>> releasedActors;
    std::vector<std::shared_ptr<ParticleFluidBody>> releasedFluids;
    // Plain pointers that own nothing. Each piece is entered by addRigidParticle and takes itself
    // out in its destructor, which keeps the loops over this list valid. The fluids list works the
    // same way.
    std::vector<HardwareRigidParticle *> rigidParticles;
    std::vector<PhysicsFluidParticles *> fluids;
    // Bodies held by living pieces: raised when createRigidBodies makes one, lowered when its
    // piece is destroyed. It must match, as the cap on new bodies is worked out from it.
    int rigidCount = 0;

    void update();
    void applyExplosion(const Vector3 &centre, float force, float radius);
    void pushBodies();
    void createRigidBodies();
};

// [SECTION] Particles and fluids

HardwareRigidParticle::~HardwareRigidParticle()
{
    std::shared_ptr<ParticlePhysicsBridgeImpl> owner = bridge.lock();
    if (!owner)
        return;
    // The body goes at the bridge's next update, outside any running step.
    if (body)
    {
        owner->releasedActors.push_back(std::move(body));
        --owner->rigidCount;
    }
    auto &list = owner->rigidParticles;
    // Runs for a piece without a body too, since it was listed from the moment it was requested.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Vector3 HardwareRigidParticle::getPosition() const
{
    return body ? body->getPosition() : position;
}

Quaternion HardwareRigidParticle::getRotation() const
{
    return body ? body->getRotation() : rotation;
}

PhysicsFluidParticles::~PhysicsFluidParticles()
{
    std::shared_ptr<ParticlePhysicsBridgeImpl> owner = bridge.lock();
    if (!owner)
        return;
    if (fluid)
        owner->releasedFluids.push_back(std::move(fluid));
    auto &list = owner->fluids;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void PhysicsFluidParticles::appendParticles(const FluidParticleRecord *records, int count)
{
    // Records that arrive before the physics fluid exists are dropped, not saved up, so a fluid
    // does not start with a burst of old particles.
    if (!fluid || records == nullptr || count <= 0)
        return;
    pending.insert(pending.end(), records, records + count);
    pendingCount += count;
}

void PhysicsFluidParticles::setExternalAcceleration(const Vector3 &acceleration)
{
    if (fluid)
        externalAcceleration = acceleration;
}

const FluidParticleRecord *PhysicsFluidParticles::getParticles(int &count) const
{
    // Set first, so that a caller who gets null also reads a count of 0.
    count = 0;
    if (!fluid)
        return nullptr;
    return fluid->getParticles(count);
}

// [SECTION] The bridge

void ParticlePhysicsBridgeImpl::update()
{
    // Without a library nothing moves on: requests stay queued without ageing, and pushes and
    // fluid records wait.
    if (!library)
        return;
    // Released bodies go first, so their places, already taken off rigidCount, are really free
    // before createRigidBodies fills them.
    releasedActors.clear();
    releasedFluids.clear();
    pushBodies();
    // The reset must come before the loop, as each refresh adds its fluid's living particles to
    // the count.
    library->resetFluidParticleCount();
    for (PhysicsFluidParticles *fluid : fluids)
    {
        if (!fluid->fluid)
            continue;
        if (!fluid->pending.empty())
            fluid->fluid->addParticles(fluid->pending.data(), int(fluid->pending.size()));
        // Emptied after the records were handed over, or they would be added again at the next
        // update.
        fluid->pending.clear();
        fluid->pendingCount = 0;
        fluid->fluid->setExternalAcceleration(fluid->externalAcceleration);
        fluid->fluid->refresh();
    }
    createRigidBodies();
    // Fluids are made after the loop, so a new one gets its first particles and acceleration at
    // the next update. Each request is tried once: if the library returns null, the fluid stays
    // without a body.
    for (FluidRequest &request : fluidRequests)
        if (std::shared_ptr<PhysicsFluidParticles> fluid = request.fluid.lock())
            fluid->fluid = library->createFluid(request.settings);
    fluidRequests.clear();
}

void ParticlePhysicsBridgeImpl::pushBodies()
{
    for (HardwareRigidParticle *particle : rigidParticles)
    {
        // The push is kept, not cleared, so a piece hit by an explosion while its request waits is
        // thrown at the first update after its body is made.
        if (!particle->body)
            continue;
        if (particle->pushPending)
        {
            ParticleRigidBody &body = *particle->body;
            const Vector3 v = body.getVelocity();
            // The whole resulting speed is held to 5, not just the push. A body moving at 3 with a
            // push of 5 the same way would reach 8; the target becomes 5 and the change passed on
            // is 2.
            Vector3 target = particle->push + v;
            const float length = target.getLength();
            if (length > 5.0f)
                target = target * (5.0f / length);
            body.addVelocityChange(target - v);
            // The x and z of this rotation are an axis at right angles to the push, so the piece
            // tumbles over in the direction it flies. A push straight up gives zero there and
            // leaves the axis to the random parts.
            const Quaternion q = rotationFromUp(particle->push.getNormalized());
            // A draw of 0 gives about -0.25 and one of 32767 about 0.25, enough to make pieces of
            // one explosion tumble differently.
            const float r1 = float(particleRand() - 16383) / 32767.0f * 0.5f;
            const float r2 = float(particleRand() - 16383) / 32767.0f * 0.5f;
            Vector3 axis(q.x + r1, q.y, q.z + r2);
            // A very short axis, under about 0.03, is left as it is instead of being normalized,
            // so the piece barely spins.
            if (axis.getLengthSquared() > 0.001f)
                axis.normalize();
            body.setAngularVelocity(axis * 4.0f);
            particle->push = Vector3();
        }
        particle->pushPending = false;
    }
}

void ParticlePhysicsBridgeImpl::createRigidBodies()
{
    int limit = std::min(int(rigidRequests.size()), maxNewRigidPerUpdate);
    bool capped = limit < int(rigidRequests.size());
    // With 45 bodies, a maximum of 50 and 20 allowed requests, 65 would be too many, so the limit
    // falls to 5. The lower bound of 0 matters when setLimits has put the maximum below the
    // present count; existing bodies stay.
    if (rigidCount + limit > maxRigidParticles)
    {
        limit = std::max(maxRigidParticles - rigidCount, 0);
        capped = true;
    }
    // Sorting matters only when some requests must wait. Then the largest boxes come first, equal
    // ones keep their order, and a request whose shape is gone counts as volume 0 and goes last.
    if (capped)
    {
        auto volumeOf = [](const RigidRequest &request)
        {
            std::shared_ptr<ParticleBoxShape> shape = request.shape.lock();
            return shape ? shape->volume : 0.0f;
        };
        std::stable_sort(rigidRequests.begin(), rigidRequests.end(),
                         [&volumeOf](const RigidRequest &a, const RigidRequest &b)
                         { return volumeOf(a) > volumeOf(b); });
    }
    int created = 0;
    std::vector<RigidRequest> waiting;
    for (RigidRequest &request : rigidRequests)
    {
        std::shared_ptr<HardwareRigidParticle> particle = request.particle.lock();
        std::shared_ptr<ParticleBoxShape> shape = request.shape.lock();
        // Dropped requests are left out before anything is counted, so they use up none of this
        // update's limit. A request can be passed over 30 times and is discarded at the update
        // after that.
        if (request.age >= ParticlePhysicsBridge::requestMaxAge || !particle || !shape)
            continue;
        if (created < limit)
        {
            // A body the library cannot make stays absent; the piece moves
            // by itself.
            std::shared_ptr<ParticleRigidBody> body =
                library->createBox(shape->halfExtents, particle->position, shape->offset);
            // Counted before the result is tested, so a failed creation uses up a place in this
            // update, and its request is not queued again.
            ++created;
            if (body)
            {
                body->setRotation(particle->rotation);
                body->setVelocity(request.velocity);
                body->setAngularVelocity(request.angularVelocity);
                body->setDamping(request.damping);
                body->setGroup(request.group);
                body->setFurtherInt(request.furtherInt);
                ++rigidCount;
                particle->body = std::move(body);
            }
            continue;
        }
        ++request.age;
        waiting.push_back(request);
    }
    // Only the passed-over requests remain, in the order of the sort.
    rigidRequests.swap(waiting);
}

// Gathers pushes without touching any body; pushBodies applies them at the next update. Several
// explosions before then add up.
void ParticlePhysicsBridgeImpl::applyExplosion(const Vector3 &centre, float force, float radius)
{
    for (HardwareRigidParticle *particle : rigidParticles)
    {
        Vector3 d = particle->getPosition() - centre;
        // Squared lengths spare the root for pieces out of reach. A piece exactly at the radius is
        // still pushed.
        if (d.getLengthSquared() > radius * radius)
            continue;
        const float distance = d.getLength();
        // The lift is added after the distance was measured, so it does not weaken the push;
        // pieces level with the centre are thrown upwards as well.
        d.y = d.y * 1.3f + 1.0f;
        // One division by the distance gives the direction, the second the falloff, held at 1.5 so
        // that close pieces are not pushed without bound. At (2, 0, 0) with force 1, d is (2, 1,
        // 0), scaled by 0.25 to (0.5, 0.25, 0), and the push is (3.75, 1.875, 0).
        if (distance > 0.01f)
            d = d * (1.0f / distance / std::max(distance, 1.5f));
        else
            d.y = 1.0f;
        particle->push += d * (force * 7.5f);
        particle->pushPending = true;
    }
}

ParticlePhysicsBridge::ParticlePhysicsBridge() : impl(std::make_shared<ParticlePhysicsBridgeImpl>()) {}

ParticlePhysicsBridge::~ParticlePhysicsBridge() = default;

void ParticlePhysicsBridge::setPhysics(std::shared_ptr<ParticlePhysicsLibrary> library)
{
    impl->library = std::move(library);
    // With no library update returns at once and would not clear these lists, so it is done here.
    // Bodies still held by living pieces are left alone.
    if (!impl->library)
    {
        impl->releasedActors.clear();
        impl->releasedFluids.clear();
    }
}

void ParticlePhysicsBridge::setLimits(int maxRigidParticles, int maxNewPerUpdate)
{
    impl->maxRigidParticles = maxRigidParticles;
    impl->maxNewRigidPerUpdate = maxNewPerUpdate;
}

// Only queues the body. The piece can be used at once and answers with the stored pose until an
// update has made its body, or for good if none is made.
std::shared_ptr<HardwareRigidParticle> ParticlePhysicsBridge::addRigidParticle(
    const std::shared_ptr<ParticleBoxShape> &shape, const Vector3 &position, const Quaternion &rotation,
    const Vector3 &velocity, const Vector3 &angularVelocity, float damping, int group, int furtherInt)
{
    // The constructor is private to the bridge, so make_shared cannot reach it.
    std::shared_ptr<HardwareRigidParticle> particle(new HardwareRigidParticle());
    particle->position = position;
    particle->rotation = rotation;
    particle->bridge = impl;
    impl->rigidParticles.push_back(particle.get());
    ParticlePhysicsBridgeImpl::RigidRequest request;
    request.particle = particle;
    request.shape = shape;
    request.velocity = velocity;
    request.angularVelocity = angularVelocity;
    request.damping = damping;
    request.group = group;
    request.furtherInt = furtherInt;
    impl->rigidRequests.push_back(request);
    return particle;
}

std::shared_ptr<PhysicsFluidParticles> ParticlePhysicsBridge::addFluid(const FluidSettings &settings)
{
    std::shared_ptr<PhysicsFluidParticles> fluid(new PhysicsFluidParticles());
    fluid->bridge = impl;
    impl->fluids.push_back(fluid.get());
    impl->fluidRequests.push_back({fluid, settings});
    return fluid;
}

std::shared_ptr<ParticleBoxShape> ParticlePhysicsBridge::makeBoxShape(IVrell3D_Object *object)
{
    // The bounds start inside out, so the first vertex within them replaces both. Without a mesh
    // they stay so, each extent is -20000, and the widening below turns them into a box about 0.2
    // wide around the origin.
    Vector3 minimum(10000, 10000, 10000), maximum(-10000, -10000, -10000);
    if (IVrell3D_Mesh *mesh = object ? object->getMesh() : nullptr)
    {
        const Vector3 *positions = mesh->getPositions();
        for (int i = 0; i < mesh->getVertexCount(); ++i)
        {
            minimum = Vector3(std::min(minimum.x, positions[i].x), std::min(minimum.y, positions[i].y),
                              std::min(minimum.z, positions[i].z));
            maximum = Vector3(std::max(maximum.x, positions[i].x), std::max(maximum.y, positions[i].y),
                              std::max(maximum.z, positions[i].z));
        }
    }
    // Flat pieces still get a box with some thickness.
    float *low[3] = {&minimum.x, &minimum.y, &minimum.z}, *high[3] = {&maximum.x, &maximum.y, &maximum.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float extent = *high[axis] - *low[axis];
        if (extent < 0.2f)
        {
            // Both sides move out equally, so the centre stays: an extent of 0.05 grows by 0.075
            // on each side to 0.2.
            const float widen = (0.2f - extent) / 2.0f;
            *low[axis] -= widen;
            *high[axis] += widen;
        }
    }
    auto shape = std::make_shared<ParticleBoxShape>();
    shape->halfExtents = (maximum - minimum) * 0.5f;
    shape->offset = minimum + shape->halfExtents;
    // The sum above is the centre of the box; taking the half height off again puts y at the
    // bottom.
    shape->offset.y -= shape->halfExtents.y;
    // createRigidBodies only compares these values, so a common scale does not change which boxes
    // go first.
    shape->volume = 2.0f * shape->halfExtents.x * shape->halfExtents.y * shape->halfExtents.z;
    return shape;
}

void ParticlePhysicsBridge::update()
{
    impl->update();
}

void ParticlePhysicsBridge::applyExplosion(const Vector3 &centre, float force, float radius)
{
    impl->applyExplosion(centre, force, radius);
}

// update leaves the marks alone, so a fluid marked as drawn stays marked until this is called or
// the mark is set back.
void ParticlePhysicsBridge::clearDrawnMarks()
{
    for (PhysicsFluidParticles *fluid : impl->fluids)
        fluid->drawnThisFrame = false;
}

int ParticlePhysicsBridge::getRigidCount() const
{
    return impl->rigidCount;
}

// Includes requests whose piece is already gone, until the next update with a library sorts them
// out.
int ParticlePhysicsBridge::getQueuedRigidRequestCount() const
{
    return int(impl->rigidRequests.size());
}

} // namespace particle
