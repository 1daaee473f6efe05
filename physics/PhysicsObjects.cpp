// Physics objects: the buffered state, its two synchronisations with the
// actor, and the actor each shape class creates, with the mesh caches.
#include "physics/PhysicsObjects.h"

#include "core/FileTime.h"
#include "core/Logger.h"
#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsLib.h"

#include <map>

namespace physics
{

namespace
{

// Body flag kinds of ActorBase::setBodyFlag.
constexpr int frozenPositionY = 1;
// The y and z rotation kinds must follow this one directly: syncFull adds the axis number 0 to 2,
// so kinds 3, 4 and 5 together stop all turning.
constexpr int frozenRotationX = 3;

Vector3 scaled(const Vector3 &v, float s)
{
    return Vector3(v.x * s, v.y * s, v.z * s);
}

// File name -> loaded mesh, shared by all objects of a class; an empty
// convex result stays cached so that a bad file is tried once.
std::map<std::string, std::shared_ptr<ConvexMeshHolder>> convexMeshCache;
// Unlike the convex cache it takes only meshes that loaded, so a failed model is tried again at
// the next getMesh.
std::map<std::string, std::shared_ptr<StaticMeshHolder>> staticMeshCache;

// Gives null both without a game physics and when that has no library; each createActor then
// returns an empty actor.
PhysicsLib *libOf(const GamePhysics *physics)
{
    return physics != nullptr ? physics->getPhysicsLib() : nullptr;
}

} // namespace

// Drops only the caches' own references: a holder that an actor or object still shares lives on
// until that lets go. The next createActor of the same file loads it afresh.
void clearPhysicsMeshCaches()
{
    convexMeshCache.clear();
    staticMeshCache.clear();
}

// [SECTION] Buffered state

AbstractPhysicsObject::AbstractPhysicsObject(GamePhysics *physics) : physics(physics)
{
    // Runs before the subclass part exists, so createActor is still pure virtual here and the
    // registration must not call it. The subclass constructors set the position only after this
    // returns.
    if (physics != nullptr)
        physics->addPhysicsObject(this);
}

AbstractPhysicsObject::~AbstractPhysicsObject()
{
    // The subclass part is already destroyed at this point, so the removal must not call
    // createActor either. The pointer is null when the game physics went first and called
    // detachFromGamePhysics.
    if (physics != nullptr)
        physics->removePhysicsObject(this);
}

void AbstractPhysicsObject::setPosition(const Vector3 &value)
{
    position = value;
    positionDirty = true;
    // A set overrides a waiting move: the push then places the body with setPosition instead of
    // moving it there.
    positionByMove = false;
    dirty = true;
}

void AbstractPhysicsObject::setVelocity(const Vector3 &value)
{
    velocity = value;
    velocityDirty = true;
    dirty = true;
}

void AbstractPhysicsObject::setAngularVelocity(const Vector3 &value)
{
    angularVelocity = value;
    angularVelocityDirty = true;
    dirty = true;
}

void AbstractPhysicsObject::setRotation(const Quaternion &value)
{
    rotation = value;
    rotationDirty = true;
    rotationByMove = false;
    dirty = true;
}

void AbstractPhysicsObject::movePosition(const Vector3 &value)
{
    // The flag is also up for a waiting move, so of two moves before one push the first wins,
    // whereas setPosition replaces whatever waits.
    if (positionDirty)
        return;
    position = value;
    positionDirty = true;
    positionByMove = true;
    dirty = true;
}

void AbstractPhysicsObject::moveRotation(const Quaternion &value)
{
    if (rotationDirty)
        return;
    rotation = value;
    rotationDirty = true;
    rotationByMove = true;
    dirty = true;
}

void AbstractPhysicsObject::blendVelocities(float previousFactor, float currentFactor)
{
    // Goes through the setters so that the result is marked dirty and reaches the actor at the
    // next push. With a previous velocity of 4, a current one of 10 and factors 0.25 and 0.75, the
    // new velocity is 1 + 7.5 = 8.5. The previous velocities themselves stay as they are.
    setVelocity(scaled(previousVelocity, previousFactor) + scaled(velocity, currentFactor));
    setAngularVelocity(scaled(previousAngularVelocity, previousFactor) +
                       scaled(angularVelocity, currentFactor));
}

void AbstractPhysicsObject::addImpulse(const Vector3 &at, const Vector3 &value)
{
    // Only the sum and the latest point are kept: (1, 0, 0) at A followed by (0, 2, 0) at B is
    // pushed as (1, 2, 0) acting at B.
    impulsePosition = at;
    impulse += value;
    impulsePending = true;
    dirty = true;
}

void AbstractPhysicsObject::setLinearDamping(float damping)
{
    // Leaves the dirty flag alone; syncFull delivers the value, while syncPush does not look at
    // it. A second call before that replaces the first.
    linearDamping = damping;
    linearDampingPending = true;
}

void AbstractPhysicsObject::setAngularDamping(float damping)
{
    angularDamping = damping;
    angularDampingPending = true;
}

void AbstractPhysicsObject::setJointSettings(int flags, float number)
{
    jointFlags = flags;
    jointFlagsPending = true;
    // Shares the one pending slot with setAngularDamping, so the later of the two calls decides
    // the damping.
    setAngularDamping(number);
}

// [SECTION] Synchronisation

void AbstractPhysicsObject::pushDirty(ActorBase &actor, bool readBack)
{
    // For each quantity the game's value wins over the actor's: a dirty one is written and its
    // flag cleared, a clean one is read only when readBack is set. Without readBack a clean value
    // keeps what the last full sync left, as the actor has not moved since.
    if (velocityDirty)
    {
        actor.setVelocity(velocity);
        velocityDirty = false;
    }
    else if (readBack)
    {
        velocity = actor.getVelocity();
    }
    if (angularVelocityDirty)
    {
        actor.setAngularVelocity(angularVelocity);
        angularVelocityDirty = false;
    }
    else if (readBack)
    {
        angularVelocity = actor.getAngularVelocity();
    }
    // Comes after the velocity, as a velocity set later would overwrite what the impulse adds. The
    // buffered velocity does not contain the impulse yet; a later full sync reads it back.
    if (impulsePending)
    {
        actor.addImpulseAtPosition(impulse, impulsePosition, false);
        impulse = Vector3();
        impulsePosition = Vector3();
        impulsePending = false;
    }
    if (positionDirty)
    {
        // A move and a set differ only in the actor call chosen here. Both flags are reset
        // afterwards, so that the next movePosition is accepted again.
        if (positionByMove)
            actor.movePosition(position);
        else
            actor.setPosition(position);
        positionDirty = false;
        positionByMove = false;
    }
    else if (readBack)
    {
        position = actor.getPosition();
    }
    if (rotationDirty)
    {
        if (rotationByMove)
            actor.moveRotation(rotation);
        else
            actor.setRotation(rotation);
        rotationDirty = false;
        rotationByMove = false;
    }
    else if (readBack)
    {
        rotation = actor.getRotation();
    }
}

// Runs in a fixed order: waiting settings first, then the height release, the exchange of the
// motion state, the freezes, and last the differences to the state before. Each request is cleared
// as it is served, so it acts once.
void AbstractPhysicsObject::syncFull(ActorBase &actor)
{
    if (!syncEnabled)
        return;
    if (sleepRequest)
    {
        sleepRequest = false;
        actor.putToSleep();
    }
    // Any negative number means no request, so group 0 can be asked for like the others.
    if (pendingCollisionGroup >= 0)
    {
        actor.setCollisionGroup(pendingCollisionGroup);
        pendingCollisionGroup = -1;
    }
    if (linearDampingPending)
    {
        actor.setLinearDamping(linearDamping);
        linearDampingPending = false;
    }
    if (angularDampingPending)
    {
        actor.setAngularDamping(angularDamping);
        angularDampingPending = false;
    }
    if (jointFlagsPending)
    {
        actor.setJointFlags(jointFlags);
        jointFlagsPending = false;
    }
    // Taken before pushDirty overwrites the buffer. If the game has set a velocity, the buffer
    // already holds that new value, so it counts as the old one too.
    const Vector3 oldVelocity = velocity;
    const Vector3 oldAngularVelocity = angularVelocity;
    // Released before the push and frozen after it, so the new position and velocity arrive while
    // the height is free. When both requests wait, the body ends up frozen.
    if (releaseHeightRequest)
    {
        releaseHeightRequest = false;
        actor.setBodyFlag(frozenPositionY, false);
    }
    // Read before the push, so it keeps what the step itself produced even when a velocity set by
    // the game replaces it just below.
    velocityBeforeSync = actor.getVelocity();
    // Thrown lasts while the body is fast: below sqrt(0.1) it has landed.
    if (velocityBeforeSync.getLengthSquared() < 0.1f)
        thrown = false;
    pushDirty(actor, true);
    // Mass centre and mass have no dirty flag: the actor is their only source and they are simply
    // read anew in each full sync.
    massCentre = actor.getMassCentre();
    mass = actor.getMass();
    if (freezeRotationRequest)
    {
        freezeRotationRequest = false;
        for (int axis = 0; axis < 3; ++axis)
            actor.setBodyFlag(frozenRotationX + axis, true);
    }
    if (freezeHeightRequest)
    {
        freezeHeightRequest = false;
        actor.setBodyFlag(frozenPositionY, true);
    }
    // A plain difference between two syncs, not divided by the step time. With 2 in the buffer and
    // 5 read from the actor it is 3, and previousVelocity becomes 2; with 8 set by the game both
    // sides are 8 and it is 0.
    acceleration = velocity - oldVelocity;
    angularAcceleration = angularVelocity - oldAngularVelocity;
    previousVelocity = oldVelocity;
    previousAngularVelocity = oldAngularVelocity;
    dirty = false;
}

void AbstractPhysicsObject::syncPush(ActorBase &actor)
{
    if (!syncEnabled)
        return;
    // Sends only the motion state. Sleep, group, damping, joint flag and freeze requests stay
    // pending until a full sync, and accelerations and previous velocities keep their values.
    pushDirty(actor, false);
    dirty = false;
}

std::shared_ptr<ActorBase> AbstractPhysicsObject::setupActor(std::shared_ptr<ActorBase> actor,
                                                             float actorMass, int group) const
{
    if (actor == nullptr)
        return nullptr;
    // A mass of 0 or less leaves the actor with the one it was created with; static meshes pass 0
    // for this reason.
    if (actorMass > 0)
        actor->setMass(actorMass);
    actor->setCollisionGroup(group);
    // The number itself is stored in the pointer, which must never be dereferenced. It is the
    // material at creation; setSoundMaterial changes only the object.
    actor->setOwner(reinterpret_cast<void *>(static_cast<intptr_t>(soundMaterial)));
    return actor;
}

// [SECTION] Shapes

BoxPhysicsObject::BoxPhysicsObject(GamePhysics *physics, const Vector3 &size, float mass, int collisionGroup,
                                   const Vector3 &at)
    : AbstractPhysicsObject(physics), size(size), boxMass(mass), group(collisionGroup)
{
    position = at;
}

BoxPhysicsObject::BoxPhysicsObject(GamePhysics *physics, const std::string &shapes, float mass,
                                   int collisionGroup, const Vector3 &at)
    : AbstractPhysicsObject(physics), boxMass(mass), group(collisionGroup), shapes(shapes)
{
    position = at;
}

std::shared_ptr<ActorBase> BoxPhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    if (lib == nullptr)
        return nullptr;
    // The constructor taking a size leaves the text empty, which selects the single box; a box
    // list leaves the size unused.
    if (shapes.empty())
        return setupActor(lib->createBoxActor(size, position, Vector3(0, 0, 0)), boxMass, group);
    return setupActor(lib->createBoxActorFromString(shapes, position), boxMass, group);
}

CapsulePhysicsObject::CapsulePhysicsObject(GamePhysics *physics, float height, float radius, float mass,
                                           int collisionGroup, const Vector3 &at)
    : AbstractPhysicsObject(physics), radius(radius), height(height), capsuleMass(mass), group(collisionGroup)
{
    position = at;
}

std::shared_ptr<ActorBase> CapsulePhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    return lib != nullptr
               ? setupActor(lib->createCapsuleActor(height, radius, position, 0, 1), capsuleMass, group)
               : nullptr;
}

TwoBoxPhysicsObject::TwoBoxPhysicsObject(GamePhysics *physics, float mass, int collisionGroup,
                                         const Vector3 &at)
    : AbstractPhysicsObject(physics), compoundMass(mass), group(collisionGroup)
{
    position = at;
}

std::shared_ptr<ActorBase> TwoBoxPhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    return lib != nullptr ? setupActor(lib->createTwoBoxActor(position), compoundMass, group) : nullptr;
}

ShelfPhysicsObject::ShelfPhysicsObject(GamePhysics *physics, float mass, int collisionGroup,
                                       const Vector3 &at)
    : AbstractPhysicsObject(physics), shelfMass(mass), group(collisionGroup)
{
    position = at;
}

std::shared_ptr<ActorBase> ShelfPhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    return lib != nullptr ? setupActor(lib->createShelfActor(position), shelfMass, group) : nullptr;
}

ConvexPhysicsObject::ConvexPhysicsObject(GamePhysics *physics, const std::string &fileName, float mass,
                                         int collisionGroup, const Vector3 &at)
    : AbstractPhysicsObject(physics), fileName(fileName), convexMass(mass), group(collisionGroup)
{
    position = at;
}

std::shared_ptr<ActorBase> ConvexPhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    if (lib == nullptr)
        return nullptr;
    // The result is stored even when it is empty, so the file is not read again before
    // clearPhysicsMeshCaches.
    auto cached = convexMeshCache.find(fileName);
    if (cached == convexMeshCache.end())
        cached = convexMeshCache.emplace(fileName, lib->loadConvexMesh(fileName)).first;
    return setupActor(lib->createConvexActor(cached->second, position), convexMass, group);
}

// [SECTION] Static meshes

StaticPhysicsObject::StaticPhysicsObject(GamePhysics *physics, const std::string &modelFileName,
                                         const ICookableModel *model, const Vector3 &at,
                                         const Quaternion &turn, int collisionGroup)
    : AbstractPhysicsObject(physics), modelFileName(modelFileName), model(model), group(collisionGroup)
{
    position = at;
    rotation = turn;
    // Both syncs are overridden below and do not test this flag; it is there for callers of
    // isSyncEnabled.
    syncEnabled = false;
}

StaticPhysicsObject::StaticPhysicsObject(GamePhysics *physics, std::shared_ptr<StaticMeshHolder> mesh,
                                         const Vector3 &at, const Quaternion &turn, int collisionGroup)
    : AbstractPhysicsObject(physics), model(nullptr), mesh(std::move(mesh)), group(collisionGroup)
{
    position = at;
    rotation = turn;
    syncEnabled = false;
}

StaticPhysicsObject::~StaticPhysicsObject() = default;

// Looks in order at the mesh handed in, the cache and the cook file, cooking only when that file
// is missing, stale or damaged. Empty on failure, and the model is then kept so that a later call
// can cook again.
std::shared_ptr<StaticMeshHolder> StaticPhysicsObject::getMesh()
{
    if (mesh != nullptr)
        return mesh;
    auto cached = staticMeshCache.find(modelFileName);
    if (cached != staticMeshCache.end())
        return cached->second;
    PhysicsLib *lib = libOf(physics);
    if (lib == nullptr)
        return nullptr;
    const std::string cookFile = modelFileName + ".cook";
    const auto cook = [&]
    {
        Cooker cooker;
        if (model != nullptr && cooker.cookMesh(cookFile.c_str(), *model))
            return true;
        Logger::getInstance()->error("Failed generating cook file: " + cookFile);
        return false;
    };
    // A cook file of an older format of ours is cooked again too.
    const bool cooked = !norquell::filesystem::isCacheFileUpToDate(cookFile, modelFileName) ||
                        !Cooker::isCookedFileCurrent(cookFile);
    // Stops before any load when cooking fails. The flag stays true for a file cooked just now,
    // and such a file is not cooked a second time if its load is refused.
    if (cooked && !cook())
        return nullptr;
    std::shared_ptr<StaticMeshHolder> loaded = lib->loadStaticMesh(cookFile);
    const auto refused = [&] { return loaded == nullptr || loaded->getMesh() == nullptr; };
    // A damaged cook file is cooked again from the model; one that still
    // fails is removed, so no later start takes it.
    if (refused() && !cooked)
    {
        // Reached only with a file that passed both checks and still did not load. If cooking now
        // fails, loaded stays refused and the block below reports it.
        norquell::filesystem::removeCacheFile(cookFile);
        if (cook())
            loaded = lib->loadStaticMesh(cookFile);
    }
    if (refused())
    {
        Logger::getInstance()->error("StaticPhysicsObject::getMesh - loading cooked file failed: " + cookFile +
                                     " (cooked from " + modelFileName + ")");
        norquell::filesystem::removeCacheFile(cookFile);
        return nullptr;
    }
    staticMeshCache[modelFileName] = loaded;
    model = nullptr; // the terrain releases the models it loaded for cooking
    return loaded;
}

std::shared_ptr<ActorBase> StaticPhysicsObject::createActor()
{
    PhysicsLib *lib = libOf(physics);
    if (lib == nullptr)
        return nullptr;
    std::shared_ptr<StaticMeshHolder> found = getMesh();
    if (found == nullptr)
        return nullptr;
    mesh.reset(); // the cache and the actor hold it
    return setupActor(lib->createStaticMeshActor(found, position, rotation), 0, group);
}

void StaticPhysicsObject::syncFull(ActorBase &) {}

// Writes a waiting position or rotation whatever syncEnabled says, and a move as a plain set,
// since the ByMove flags are only cleared here.
void StaticPhysicsObject::syncPush(ActorBase &actor)
{
    if (positionDirty)
        actor.setPosition(position);
    if (rotationDirty)
        actor.setRotation(rotation);
    positionDirty = rotationDirty = positionByMove = rotationByMove = false;
    dirty = false;
}

} // namespace physics
