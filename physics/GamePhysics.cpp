// The game physics world: the slot table, the per-tick run and its world
// effects, joints and contact dispatch.
// [SECTION] Implementation state
// [SECTION] Library life
// [SECTION] Objects and slots
// [SECTION] Run
// [SECTION] Facade
#include "physics/GamePhysics.h"

#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "physics/ActorBase.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsObjects.h"
#include "physics/VarnController.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace physics
{

// [SECTION] Implementation state

namespace
{

// Pairs game objects with their physics actors in reusable slots and steps the library from run to
// run. An object queues up on registration, gets an actor and a handle in the next run, and is
// found by that handle when contacts, joints or movement come back from the library. A run first
// collects the step started by an earlier one, then syncs objects, frees slots, moves the world
// effects and makes joints, and starts a new step last, so its changes fall between steps. Nothing
// runs until createPhysics has made the library.
struct PhysicsObjectSlot
{
    bool free = false;
    int handle = 0;
    // Set by removePhysicsObject and cleared when run frees the slot. In between, the actor still
    // exists but lookups by handle give null.
    bool deleted = false;
    // Asks the next slot pass for a full sync; set for actors the step moved and for newly placed
    // objects.
    bool activeThisStep = false;
    std::shared_ptr<ActorBase> actor;
    AbstractPhysicsObject *object = nullptr;
};

// A joint request waiting for the end of a run, when the actors of objects queued in the same tick
// exist. The shared pointers keep both objects alive until then.
struct PendingJoint
{
    std::shared_ptr<IPhysicsObject> objectA, objectB;
    std::string name;
    std::shared_ptr<JointDeformationInfo> info;
    JointDescription description;
};

Vector3 scaled(const Vector3 &v, float s)
{
    return Vector3(v.x * s, v.y * s, v.z * s);
}

} // namespace

// State behind the GamePhysics facade, and the listener that deformable joints report their break
// to. The facade's owner pointer lets it resolve handles through the same lookups that callers
// use.
class GamePhysicsImpl final : public IJointBreakListener
{
  public:
    GamePhysicsImpl() { slotByHandle.reserve(100); }

    void onJointBroken(PhysicsJoint &joint, const Vector3 &anchor) override;

    void collectStep();
    void placeObject(AbstractPhysicsObject *object, std::shared_ptr<ActorBase> actor);
    void applyWaterDrag(ActorBase &actor, float height, float damping);
    void moveRoof();
    void runFluidPush();
    void makePendingJoints(const GamePhysics &owner);
    const PhysicsObjectSlot *findSlot(int handle) const;
    int takeHandle();

    GamePhysics *owner = nullptr;
    psdk::SdkFactory *backend = nullptr;
    std::unique_ptr<PhysicsLib> physicsLib;
    float roofTargetHeight = 9999.0f;
    float roofHeight = 9999.0f;
    float appliedRoofHeight = 9999.0f; // where the library's roof plane is
    Vector3 fluidPushCentre;
    float fluidPushRadius = 0;
    int fluidPushTicks = 0;
    int fluidPushTick = 0;
    std::vector<PendingJoint> pendingJoints;
    std::vector<std::shared_ptr<PhysicsJoint>> createdJoints;
    // True from startSimulation until collectStep; it tells run and finishStep whether there is a
    // step to wait for.
    bool stepRunning = false;
    // Entries are marked free and never erased one by one, so an index in slotByHandle stays valid
    // until deletePhysics clears both.
    std::vector<PhysicsObjectSlot> slots;
    std::unordered_map<int, int> slotByHandle;
    // Objects with no actor or slot yet. An object is either here or in a slot, which is why
    // removal looks here first.
    std::vector<AbstractPhysicsObject *> pendingCreates;
    int nextHandle = 1;
    bool visualizationRequested = false;
    bool finishing = false;
    // Not owned: a listener has to be removed before it is destroyed.
    std::vector<PhysicsContactListener *> contactListeners;
    bool contactsDisabled = false;
    VarnController *varn = nullptr;
    IJointBreakHandler *jointBreaks = nullptr;

    // Every live object registered here, so that a game physics that goes
    // first can let them unregister from nothing.
    std::unordered_set<AbstractPhysicsObject *> registered;
    // Per-run scratch, kept to spare allocations.
    std::vector<ActorBase *> moved;
    std::vector<int> deletedSlots;
};

// [SECTION] Library life

void GamePhysics::createPhysics(IScriptRunner *runner)
{
    using namespace game;
    // A second call rebuilds the world from the current options. Objects placed in the old one
    // lose their slots and are not queued again here.
    if (impl->physicsLib != nullptr)
        deletePhysics();
    PhysicsParams params;
    const float gravity = getOptionFloat(OPTION_PHYSICS_GRAVITY);
    // The option gives the signed strength; the sideways setting only moves it from the y axis to
    // the z axis.
    params.gravity =
        getOptionBool(OPTION__RESERVED_GAME_SIDEWAYS) ? Vector3(0, 0, gravity) : Vector3(0, gravity, 0);
    params.staticFriction = getOptionFloat(OPTION_PHYSICS_DEFAULT_STATIC_FRICTION);
    params.dynamicFriction = getOptionFloat(OPTION_PHYSICS_DEFAULT_DYNAMIC_FRICTION);
    params.restitution = getOptionFloat(OPTION_PHYSICS_DEFAULT_RESTITUTION);
    params.useCcd = getOptionBool(OPTION_PHYSICS_USE_CCD);
    params.ccdMaxThickness = getOptionFloat(OPTION_PHYSICS_CCD_MAX_THICKNESS);
    params.scriptRunner = runner;
    params.backend = impl->backend;
    impl->physicsLib = std::make_unique<PhysicsLib>(
        getOptionBool(OPTION_PHYSICS_USE_HARDWARE), getOptionBool(OPTION_PHYSICS_USE_HARDWARE_FULLY),
        getOptionBool(OPTION_PHYSICS_USE_MULTITHREADING), &params);
    // Keeps the step between 0.001 and 1 second, so an option of 0 or below cannot give an empty
    // or negative step. A value of 20 becomes 0.02.
    const int stepMs = std::clamp(getOptionInt(OPTION_PHYSICS_TIME_STEP), 1, 1000);
    impl->physicsLib->setTimeStep(float(stepMs) / 1000.0f);
    const float ground = getOptionFloat(OPTION_PHYSICS_GROUND_PLANE_HEIGHT);
    const float sky = getOptionFloat(OPTION_PHYSICS_SKY_PLANE_HEIGHT);
    impl->physicsLib->createGroundPlane(ground);
    // A sky height at or below the ground gets no plane.
    if (ground < sky)
        impl->physicsLib->createSkyPlane(sky);
    impl->physicsLib->createRoofPlane(impl->roofTargetHeight);
    // Records where the plane really is. If the eased roofHeight differs from it, the next
    // moveRoof sees the difference and moves the plane.
    impl->appliedRoofHeight = impl->roofTargetHeight;
    if (impl->varn != nullptr)
        impl->varn->setPhysicsLib(impl->physicsLib.get());
}

void GamePhysics::deletePhysics()
{
    // The running step must end before the actors and joints it works on are let go. Slots and
    // joints are then dropped and the Varn is given a null library while the library still exists;
    // it is destroyed last.
    finishStep();
    impl->pendingCreates.clear();
    impl->slotByHandle.clear();
    impl->slots.clear();
    clearPhysicsMeshCaches();
    impl->createdJoints.clear();
    if (impl->varn != nullptr)
        impl->varn->setPhysicsLib(nullptr);
    impl->physicsLib.reset();
}

void GamePhysics::clearJoints()
{
    impl->pendingJoints.clear();
    impl->createdJoints.clear();
}

void GamePhysics::finishStep()
{
    // Waits for the step without reporting its contacts: the finishing flag makes collectStep
    // return before dispatch. Does nothing when no step is running.
    if (!impl->stepRunning)
        return;
    impl->finishing = true;
    impl->collectStep();
    impl->finishing = false;
}

// [SECTION] Objects and slots

void GamePhysics::addPhysicsObject(AbstractPhysicsObject *object)
{
    if (object == nullptr)
        return;
    // Registered even with physics switched off, so that the destructor can still detach the
    // object; only the actor creation depends on the option.
    impl->registered.insert(object);
    if (game::getOptionBool(game::OPTION_PHYSICS_ENABLED))
        impl->pendingCreates.push_back(object);
}

void GamePhysics::removePhysicsObject(AbstractPhysicsObject *object)
{
    impl->registered.erase(object);
    auto queued = std::find(impl->pendingCreates.begin(), impl->pendingCreates.end(), object);
    if (queued != impl->pendingCreates.end())
    {
        // Still queued means no actor was made, so there is no slot to mark.
        impl->pendingCreates.erase(queued);
        return;
    }
    auto found = impl->slotByHandle.find(object->getHandle());
    if (found == impl->slotByHandle.end())
        return;
    PhysicsObjectSlot &slot = impl->slots[size_t(found->second)];
    // The pointer check matters because an object can carry a handle from a world since deleted;
    // that handle must not remove whoever holds the number now.
    if (!slot.free && slot.object == object)
    {
        slot.deleted = true;
        slot.object = nullptr; // gone from here on; the next run frees the slot
    }
}

// The pointer goes into the slots vector, so it must not be kept across placeObject, which can
// grow the vector.
const PhysicsObjectSlot *GamePhysicsImpl::findSlot(int handle) const
{
    auto found = slotByHandle.find(handle);
    return found == slotByHandle.end() ? nullptr : &slots[size_t(found->second)];
}

IPhysicsObject *GamePhysics::getInterfaceObjectForHandle(int handle) const
{
    const PhysicsObjectSlot *slot = impl->findSlot(handle);
    if (slot == nullptr || slot->deleted)
        return nullptr;
    if (slot->free)
    {
        Logger::getInstance()->error("GamePhysicsImpl::getInterfaceObjectForHandle - Requested an object by "
                                     "handle which maps to a deleted object.");
        return nullptr;
    }
    return slot->object;
}

std::shared_ptr<ActorBase> GamePhysics::getImplementingObject(const IPhysicsObject *object) const
{
    // Handle 0 marks an object that has not been placed.
    if (object == nullptr || object->getHandle() == 0)
        return nullptr;
    const PhysicsObjectSlot *slot = impl->findSlot(object->getHandle());
    if (slot == nullptr || slot->deleted)
        return nullptr;
    if (slot->free)
    {
        Logger::getInstance()->error("GamePhysics::getImplementingObject - Requested an object by handle "
                                     "which maps to a deleted object.");
        return nullptr;
    }
    return slot->actor;
}

psdk::Actor *GamePhysics::getEngineActor(const IPhysicsObject *object) const
{
    std::shared_ptr<ActorBase> actor = getImplementingObject(object);
    return actor != nullptr ? actor->getActor() : nullptr;
}

// An empty side of a joint stands for the world. Scans the created joints, leaving out invalid
// ones; pending joints do not count yet.
bool GamePhysics::isJointedToWorld(const ActorBase *actor) const
{
    for (const std::shared_ptr<PhysicsJoint> &joint : impl->createdJoints)
    {
        if (joint == nullptr || !joint->isValid())
            continue;
        const ActorBase *a = joint->getActorA().get();
        const ActorBase *b = joint->getActorB().get();
        if ((a == actor && b == nullptr) || (b == actor && a == nullptr))
            return true;
    }
    return false;
}

// A handle that wrapped onto one still in use is skipped.
int GamePhysicsImpl::takeHandle()
{
    for (;;)
    {
        const int handle = nextHandle;
        // Handles run from 1 to maxHandle and then start at 1 again. If 1 and 2 are still mapped
        // after the wrap, the loop goes on and returns 3.
        nextHandle = nextHandle >= GamePhysics::maxHandle ? 1 : nextHandle + 1;
        if (slotByHandle.find(handle) == slotByHandle.end())
            return handle;
    }
}

// Takes the first free slot or appends one, then ties object, actor and index together through a
// fresh handle. The actor must not be null.
void GamePhysicsImpl::placeObject(AbstractPhysicsObject *object, std::shared_ptr<ActorBase> actor)
{
    auto freeSlot =
        std::find_if(slots.begin(), slots.end(), [](const PhysicsObjectSlot &s) { return s.free; });
    if (freeSlot == slots.end())
    {
        slots.emplace_back();
        freeSlot = slots.end() - 1;
    }
    const int handle = takeHandle();
    freeSlot->handle = handle;
    freeSlot->free = false;
    freeSlot->deleted = false;
    freeSlot->actor = std::move(actor);
    freeSlot->object = object;
    // A new object gets its first full sync in the same run, even if the library does not report
    // its actor as moved.
    freeSlot->activeThisStep = true;
    // The map holds an index and not a pointer, as a growing vector moves its slots.
    slotByHandle[handle] = int(freeSlot - slots.begin());
    object->setHandle(handle);
    freeSlot->actor->setOwnerHandle(handle);
}

// [SECTION] Run

void GamePhysicsImpl::collectStep()
{
    // Contacts are read only after the simulation has finished. The force collector is reset on
    // every path, including when finishing or with contacts disabled.
    physicsLib->finishSimulation();
    if (PhysicsContactForceCollector *collector = PhysicsContactForceCollector::getInstance())
        collector->reset(*owner);
    if (finishing)
    {
        stepRunning = false;
        return;
    }
    if (!contactsDisabled)
    {
        for (const PhysicsContactRecord &record : physicsLib->getContacts())
        {
            if (record.actorA == nullptr)
                continue;
            PhysicsContact contact;
            // Handles are resolved at dispatch time, so an object removed since the step began
            // shows up as null while its actor is still passed on.
            contact.objectA = owner->getInterfaceObjectForHandle(record.actorA->getOwnerHandle());
            contact.objectB = record.actorB != nullptr
                                  ? owner->getInterfaceObjectForHandle(record.actorB->getOwnerHandle())
                                  : nullptr;
            contact.actorA = record.actorA;
            contact.actorB = record.actorB;
            contact.force = record.force;
            contact.normal = record.normal;
            contact.position = record.point;
            // Turns the normal round when B has an owner id above 0, or when B is dynamic and A is
            // not. Contacts without both objects keep the library's direction.
            if (contact.objectA != nullptr && contact.objectB != nullptr &&
                (contact.objectB->getOwnerId() > 0 ||
                 (record.actorB->isDynamic() && !record.actorA->isDynamic())))
                contact.normal = scaled(contact.normal, -1.0f);
            for (PhysicsContactListener *listener : contactListeners)
                listener->physicsContact(contact);
        }
    }
    stepRunning = false;
}

void GamePhysicsImpl::applyWaterDrag(ActorBase &actor, float height, float damping)
{
    // Written as a negated test so that a NaN height or damping also ends here.
    if (!(height > 0 && damping > 0) || !actor.isDynamic())
        return;
    Vector3 low, high;
    if (!actor.getSubmergedBounds(height, low, high))
        return;
    // A box reported inside out counts as no volume.
    const float volume =
        std::max(high.x - low.x, 0.0f) * std::max(high.y - low.y, 0.0f) * std::max(high.z - low.z, 0.0f);
    const Vector3 centre = scaled(low + high, 0.5f);
    const Vector3 v = actor.getPointVelocity(centre);
    // Bodies at a speed of 1 or less get no drag.
    if (v.getLengthSquared() > 1.0f)
    {
        // With a damping of 0.005, a submerged volume of 1 gives 0.005, while a volume of 4 would
        // give 0.02 and is cut to 0.01. At that cap a fall at speed 3 gets an upward impulse of
        // 0.03. The cap keeps large bodies from being thrown about by their own drag.
        const float c = std::min(volume * damping, 0.01f);
        actor.addImpulseAtPosition(scaled(v, -c), centre, true);
    }
}

void GamePhysicsImpl::moveRoof()
{
    if (roofHeight != roofTargetHeight)
    {
        // Gaps above 2 are jumped at once, others closed by 0.05 a run: from 9999 to 11.8 is one
        // jump, from 11.8 to 12.8 takes about 20 runs. The min and max land exactly on the target,
        // so the inequality test above comes to rest.
        if (std::fabs(roofHeight - roofTargetHeight) > 2.0f)
            roofHeight = roofTargetHeight;
        else if (roofHeight < roofTargetHeight)
            roofHeight = std::min(roofHeight + 0.05f, roofTargetHeight);
        else
            roofHeight = std::max(roofHeight - 0.05f, roofTargetHeight);
    }
    // Moving a plane refilters it against every body: only on a change.
    if (roofHeight != appliedRoofHeight)
    {
        physicsLib->setRoofPlaneHeight(roofHeight);
        appliedRoofHeight = roofHeight;
    }
}

// A spiral: the ring grows over each 8 ticks while the angle goes round
// three times over the whole push.
void GamePhysicsImpl::runFluidPush()
{
    if (fluidPushTicks <= 0)
        return;
    if (fluidPushTick < fluidPushTicks)
    {
        ++fluidPushTick;
        // On tick 10 of a 96-tick push, ring is 2 and the first of 12 groups is complete: the
        // angle is 1/12 of 1080, or 90 degrees, and r is 0.25, which puts the point 0.5 along x
        // from the centre. Ring 0 falls on the centre itself.
        const int ring = fluidPushTick % 8;
        const int groups = fluidPushTicks / 8;
        // A push under 8 ticks has no whole group: it stays at angle 0.
        const int angle =
            groups > 0 ? int(float(fluidPushTick / 8) / float(groups) * 360.0f * 3.0f) % 360 : 0;
        const float radians = float(angle) * 3.1415f / 180.0f;
        const float r = float(ring) / 8.0f;
        const Vector3 point =
            fluidPushCentre + Vector3(r * 2.0f * std::sin(radians), 0, r * 2.0f * std::cos(radians));
        physicsLib->moveFluidPusher(point, fluidPushRadius);
    }
    if (fluidPushTick >= fluidPushTicks)
    {
        // With both counters at zero, later runs leave at the first test until startFluidPush is
        // called again.
        fluidPushTick = 0;
        fluidPushTicks = 0;
        physicsLib->releaseFluidPusher();
    }
}

void GamePhysicsImpl::makePendingJoints(const GamePhysics &physics)
{
    for (const PendingJoint &pending : pendingJoints)
    {
        // A null object, or one without a live slot, gives a null actor, which goes to createJoint
        // as it is.
        std::shared_ptr<ActorBase> a = physics.getImplementingObject(pending.objectA.get());
        std::shared_ptr<ActorBase> b = physics.getImplementingObject(pending.objectB.get());
        std::shared_ptr<DeformableJoint> joint = physicsLib->createJoint(a, b, pending.description);
        // A joint that cannot be made is dropped, not retried: the whole queue is cleared below.
        if (joint == nullptr)
            continue;
        createdJoints.push_back(joint);
        // Only joints given deformation info get a break listener, so only those can reach the
        // break handler through here.
        if (pending.info != nullptr)
        {
            joint->setDeformationInfo(*pending.info);
            joint->setBreakListener(this);
        }
    }
    pendingJoints.clear();
}

void GamePhysicsImpl::onJointBroken(PhysicsJoint &joint, const Vector3 &anchor)
{
    if (jointBreaks == nullptr)
        return;
    // The moving side tells what broke.
    const std::shared_ptr<ActorBase> &a = joint.getActorA();
    // A is taken if it is dynamic, otherwise B, whatever B is. If B is the world, the handler gets
    // a null object along with the anchor.
    const ActorBase *actor = a != nullptr && a->isDynamic() ? a.get() : joint.getActorB().get();
    IPhysicsObject *object = actor != nullptr ? owner->getInterfaceObjectForHandle(actor->getOwnerHandle()) : nullptr;
    jointBreaks->jointBroken(object, anchor);
}

namespace
{
// The library's debug geometry as lines of the scene's next frame; a point
// is a small cross.
class SceneDebugRenderer final : public IPhysicsDebugRenderer
{
  public:
    explicit SceneDebugRenderer(IVrell3D_Scene &scene) : scene(scene) {}
    void drawPoint(const Vector3 &p, float r, float g, float b) override
    {
        const float d = 0.05f;
        drawLine(p - Vector3(d, 0, 0), p + Vector3(d, 0, 0), r, g, b);
        drawLine(p - Vector3(0, d, 0), p + Vector3(0, d, 0), r, g, b);
        drawLine(p - Vector3(0, 0, d), p + Vector3(0, 0, d), r, g, b);
    }
    void drawLine(const Vector3 &p0, const Vector3 &p1, float r, float g, float b) override
    {
        // Clamps before scaling so that one channel cannot spill into the next; the added 0.5
        // rounds to nearest, making 0.5 come out as 128. The packed colour has full alpha in the
        // top byte, then red, green and blue.
        auto channel = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        scene.drawLine(p0, p1, 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b), 0.02f);
    }
    void drawTriangle(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2, float r, float g, float b) override
    {
        drawLine(p0, p1, r, g, b);
        drawLine(p1, p2, r, g, b);
        drawLine(p2, p0, r, g, b);
    }

  private:
    IVrell3D_Scene &scene;
};
} // namespace

// The order of the numbered stages matters: actors are created before joints that need them,
// removed slots are freed only after the sync loop, and everything that changes the world comes
// before the new step starts. Both arguments may be null, which skips the drawing or the particle
// update.
void GamePhysics::run(IVrell3D_Scene *scene, IPhysicsParticleSystem *particles)
{
    GamePhysicsImpl &s = *impl;
    if (s.physicsLib == nullptr)
        return;
    PhysicsLib &lib = *s.physicsLib;
    // 1. The step of the previous run; the Varn only after a collected step.
    if (s.stepRunning)
    {
        s.collectStep();
        if (s.varn != nullptr)
            s.varn->run();
    }
    // 2. Debug geometry around the camera.
    if (s.visualizationRequested)
    {
        Vector3 centre;
        if (scene != nullptr && scene->getCamera() != nullptr)
            scene->getCamera()->getPosition(centre.x, centre.y, centre.z);
        if (scene != nullptr)
        {
            SceneDebugRenderer renderer(*scene);
            lib.drawDebugVisualization(renderer);
        }
        lib.updateVisualization(centre, 10.0f, false);
        // Each request lasts for one run, and is used up even when there is no scene to draw to.
        s.visualizationRequested = false;
    }
    // 3. New actors; an object whose actor fails is dropped from the queue.
    for (AbstractPhysicsObject *object : s.pendingCreates)
        if (std::shared_ptr<ActorBase> actor = object->createActor())
            s.placeObject(object, std::move(actor));
    s.pendingCreates.clear();
    // 4. The actors the step moved get the full synchronisation.
    s.moved.clear();
    lib.getActiveActors(s.moved, true);
    for (ActorBase *actor : s.moved)
    {
        // Actors whose handle maps to no slot are passed over.
        auto found = s.slotByHandle.find(actor->getOwnerHandle());
        if (found != s.slotByHandle.end())
            s.slots[size_t(found->second)].activeThisStep = true;
    }
    // 5-6.
    const float waterHeight = game::getOptionFloat(game::OPTION_PHYSICS_WATER_HEIGHT);
    // The option is in ten-thousandths: 50 gives 0.005.
    const float waterDamping = game::getOptionFloat(game::OPTION_PHYSICS_WATER_DAMPING) * 0.0001f;
    s.deletedSlots.clear();
    for (size_t i = 0; i < s.slots.size(); ++i)
    {
        PhysicsObjectSlot &slot = s.slots[i];
        // Tested first because a removed object has already cleared its pointer and would
        // otherwise be skipped below without ever being freed.
        if (slot.deleted)
        {
            s.deletedSlots.push_back(int(i));
            continue;
        }
        if (slot.free || slot.actor == nullptr || slot.object == nullptr)
            continue;
        if (slot.activeThisStep)
        {
            // Only active slots are dragged, so a body at rest in water is left alone.
            s.applyWaterDrag(*slot.actor, waterHeight, waterDamping);
            slot.object->syncFull(*slot.actor);
            slot.activeThisStep = false;
        }
        else if (slot.object->isSyncEnabled() && slot.object->isDirty())
        {
            // Reached only by objects the step did not move; one that is both moved and dirty goes
            // through syncFull alone.
            slot.object->syncPush(*slot.actor);
        }
    }
    // 7. Slots of removed objects are freed now, for reuse from the next run.
    for (int index : s.deletedSlots)
    {
        PhysicsObjectSlot &slot = s.slots[size_t(index)];
        // The Varn hears of the removal while the actor pointer is still good; the slot's
        // reference is dropped just below.
        if (s.varn != nullptr && slot.actor != nullptr)
            s.varn->onActorRemoved(slot.actor.get());
        // The map entry has to go before the handle is zeroed, as the handle is its key.
        s.slotByHandle.erase(slot.handle);
        slot.free = true;
        slot.handle = 0;
        slot.deleted = false;
        slot.actor.reset();
        slot.object = nullptr;
        slot.activeThisStep = true;
    }
    // 8. The new static meshes are cooked: the engine models they were made
    //    from can go.
    game::clearStaticMeshModels();
    if (particles != nullptr)
        particles->updatePhysicsParticles(lib);
    // 9-10.
    s.moveRoof();
    s.runFluidPush();
    // 11. Joints bend and break.
    for (size_t i = 0; i < s.createdJoints.size(); ++i)
        if (s.createdJoints[i] != nullptr)
            s.createdJoints[i]->update();
    // 12.
    s.makePendingJoints(*this);
    // 13.
    if (game::getOptionBool(game::OPTION_PHYSICS_UPDATE))
    {
        // The tick time is in milliseconds. With updates switched off the rest of run still works,
        // but no step starts and the next run has none to collect.
        lib.startSimulation(float(game::getOptionInt(game::OPTION_PHYSICS_TICK_TIME)) / 1000.0f);
        s.stepRunning = true;
    }
}

// [SECTION] Facade

GamePhysics::GamePhysics() : impl(std::make_unique<GamePhysicsImpl>())
{
    impl->owner = this;
}

GamePhysics::~GamePhysics()
{
    // Objects are detached first, so that those outliving this one do not call back into it when
    // they are destroyed.
    for (AbstractPhysicsObject *object : impl->registered)
        object->detachFromGamePhysics();
    impl->registered.clear();
    deletePhysics();
    // The Varn has already been given a null library by deletePhysics; here it also lets go of
    // this object.
    if (impl->varn != nullptr)
        impl->varn->setGamePhysics(nullptr);
}

void GamePhysics::setVarnController(VarnController *controller)
{
    VarnController *previous = impl->varn;
    impl->varn = controller;
    // Setting the same controller again must not cut it off first, hence the second test.
    if (previous != nullptr && previous != controller)
        previous->setGamePhysics(nullptr);
    if (controller != nullptr)
        controller->setGamePhysics(this);
    // Without a library yet, createPhysics hands it over later, so the two calls can come in
    // either order.
    if (controller != nullptr && impl->physicsLib != nullptr)
        controller->setPhysicsLib(impl->physicsLib.get());
}

void GamePhysics::setJointBreakHandler(IJointBreakHandler *handler)
{
    impl->jointBreaks = handler;
}

PhysicsLib *GamePhysics::getPhysicsLib() const
{
    return impl->physicsLib.get();
}

// Only queues the request; the joint exists after the next run that has a library.
void GamePhysics::addJoint(const std::shared_ptr<IPhysicsObject> &a, const std::shared_ptr<IPhysicsObject> &b,
                           const JointDescription &description, const std::string &name)
{
    PendingJoint pending;
    pending.objectA = a;
    pending.objectB = b;
    pending.name = name;
    pending.description = description;
    impl->pendingJoints.push_back(std::move(pending));
}

void GamePhysics::addJointInfo(const JointDeformationInfo &info)
{
    // Applies to the joint queued last, so it must follow its addJoint before a run empties the
    // queue. With nothing queued the info is dropped.
    if (!impl->pendingJoints.empty())
        impl->pendingJoints.back().info = std::make_shared<JointDeformationInfo>(info);
}

void GamePhysics::addContactListener(PhysicsContactListener *listener)
{
    // Adding a listener twice makes it hear each contact twice; one removeContactListener call
    // takes out both entries.
    impl->contactListeners.push_back(listener);
}

void GamePhysics::removeContactListener(PhysicsContactListener *listener)
{
    std::erase(impl->contactListeners, listener);
}

void GamePhysics::requestDebugVisualization()
{
    impl->visualizationRequested = true;
}

void GamePhysics::setRoofPlayerHeight(float height)
{
    // Sets the target only, 1.8 above the given height: 10 gives 11.8. The plane follows in
    // moveRoof.
    impl->roofTargetHeight = height + 1.8f;
}

void GamePhysics::startFluidPush(const Vector3 &centre, float radius, int ticks)
{
    impl->fluidPushCentre = centre;
    impl->fluidPushRadius = radius;
    // A negative count becomes a push of one tick. A call during a push replaces its values and
    // starts again from tick 0.
    impl->fluidPushTicks = ticks < 0 ? 1 : ticks;
    impl->fluidPushTick = 0;
}

void GamePhysics::setContactsDisabled(bool disabled)
{
    impl->contactsDisabled = disabled;
}

float GamePhysics::getRoofHeight() const
{
    // The eased height, which can lag behind the target set by setRoofPlayerHeight.
    return impl->roofHeight;
}

int GamePhysics::getSlotCount() const
{
    // Counts free slots waiting for reuse too, so it does not shrink as objects are removed.
    return int(impl->slots.size());
}

int GamePhysics::getPendingCreateCount() const
{
    return int(impl->pendingCreates.size());
}

int GamePhysics::getNextHandle() const
{
    return impl->nextHandle;
}

void GamePhysics::setBackend(psdk::SdkFactory *factory)
{
    // Read only by createPhysics, so a library that already exists keeps the backend it was made
    // with.
    impl->backend = factory;
}

void GamePhysics::setNextHandleForTests(int handle)
{
    impl->nextHandle = handle;
}

} // namespace physics
