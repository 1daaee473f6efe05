// The game physics world: owns the physics library while a combat runs,
// keeps every physics object in a table of slots by handle, creates new
// actors in a batch, synchronises buffered object state with the actors,
// makes queued joints, hands the step's contacts to the contact listeners,
// and drives underwater drag, the roof plane and the fluid push.
// The engine is touched only inside run: it collects the step the previous
// run started and starts the next one at its end.
#pragma once
#include "core/Vector.h"
#include "physics/PhysicsJoint.h"

#include <memory>
#include <string>

class IVrell3D_Scene;

namespace psdk
{
class Actor;
class SdkFactory;
} // namespace psdk

namespace physics
{

class AbstractPhysicsObject;
class ActorBase;
class IPhysicsObject;
class IScriptRunner;
class PhysicsContactListener;
class PhysicsLib;
class VarnController;
class GamePhysicsImpl;

// Told of each joint that breaks: the physics object on its moving side
// (null when none is known) and the world position of the break.
class IJointBreakHandler
{
  public:
    virtual ~IJointBreakHandler() = default;
    virtual void jointBroken(IPhysicsObject *object, const Vector3 &at) = 0;
};

// What the particle system does with the physics each run.
class IPhysicsParticleSystem
{
  public:
    virtual ~IPhysicsParticleSystem() = default;
    virtual void updatePhysicsParticles(PhysicsLib &lib) = 0;
};

class GamePhysics
{
  public:
    static constexpr int maxHandle = 100000000;

    GamePhysics();
    // Deletes the physics; objects that outlive it unregister from nothing.
    ~GamePhysics();
    GamePhysics(const GamePhysics &) = delete;
    GamePhysics &operator=(const GamePhysics &) = delete;

    // Builds the library from the "physics_..." options; runner may be null.
    void createPhysics(IScriptRunner *runner);
    void deletePhysics();
    void clearJoints();
    // Collects a running step without dispatching its contacts.
    void finishStep();
    // Null outside combat.
    PhysicsLib *getPhysicsLib() const;
    // The Varn runs after each collected step and hears of removed actors;
    // not owned, null for none.
    void setVarnController(VarnController *controller);
    // Not owned, null for none.
    void setJointBreakHandler(IJointBreakHandler *handler);
    // Once per game tick; both may be null.
    void run(IVrell3D_Scene *scene, IPhysicsParticleSystem *particles);

    // Called by the physics objects' constructors and destructors.
    void addPhysicsObject(AbstractPhysicsObject *object);
    void removePhysicsObject(AbstractPhysicsObject *object);

    // Null for an unknown handle or one whose object asked to be removed.
    IPhysicsObject *getInterfaceObjectForHandle(int handle) const;
    // Empty for a null object, handle 0, unknown or removed.
    std::shared_ptr<ActorBase> getImplementingObject(const IPhysicsObject *object) const;
    psdk::Actor *getEngineActor(const IPhysicsObject *object) const;
    // A created joint holds the actor on one side and the world on the other.
    bool isJointedToWorld(const ActorBase *actor) const;

    // Either object may be null (the world); made in the next run.
    void addJoint(const std::shared_ptr<IPhysicsObject> &a, const std::shared_ptr<IPhysicsObject> &b,
                  const JointDescription &description, const std::string &name);
    // To the joint added last; nothing without one.
    void addJointInfo(const JointDeformationInfo &info);
    // Not owned; kept until the game physics goes or it is removed.
    void addContactListener(PhysicsContactListener *listener);
    void removeContactListener(PhysicsContactListener *listener);
    void requestDebugVisualization();
    // The roof follows height + 1.8: a jump when far, else a creep.
    void setRoofPlayerHeight(float height);
    void startFluidPush(const Vector3 &centre, float radius, int ticks);
    // While set, contacts are collected but not dispatched.
    void setContactsDisabled(bool disabled);

    // For tests and statistics.
    float getRoofHeight() const;
    int getSlotCount() const;
    int getPendingCreateCount() const;
    // The handle the next new actor gets.
    int getNextHandle() const;
    void setNextHandleForTests(int handle);
    // The SDK backend of the next createPhysics; null is Bullet.
    void setBackend(psdk::SdkFactory *factory);

  private:
    std::unique_ptr<GamePhysicsImpl> impl;
};

} // namespace physics
