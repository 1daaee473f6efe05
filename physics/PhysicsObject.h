// Game-side physics objects: each buffers what the game reads and changes of
// one rigid body and exchanges it with its library actor only inside the
// game physics' run, after the step was collected. Subclasses differ only in
// the shape of the actor they create (PhysicsObjects.h).
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <memory>

namespace physics
{

class ActorBase;
class GamePhysics;

class IPhysicsObject
{
  public:
    // Unregisters from the game physics.
    virtual ~IPhysicsObject() = default;
    virtual int getHandle() const = 0;
    virtual void setHandle(int handle) = 0;
    // Empty on failure.
    virtual std::shared_ptr<ActorBase> createActor() = 0;
    // After a step that moved the actor: push what is dirty, read the rest.
    virtual void syncFull(ActorBase &actor) = 0;
    // The actor did not move: push only what is dirty.
    virtual void syncPush(ActorBase &actor) = 0;
    virtual void setPosition(const Vector3 &position) = 0;
    virtual void setVelocity(const Vector3 &velocity) = 0;
    virtual void setAngularVelocity(const Vector3 &velocity) = 0;
    virtual void setRotation(const Quaternion &rotation) = 0;
    // Kinematic moves; ignored while a set of the same value waits.
    virtual void movePosition(const Vector3 &position) = 0;
    virtual void moveRotation(const Quaternion &rotation) = 0;
    virtual Vector3 getMassCentre() const = 0;
    virtual Vector3 getPosition() const = 0;
    virtual Vector3 getVelocity() const = 0;
    virtual Vector3 getAngularVelocity() const = 0;
    virtual Quaternion getRotation() const = 0;
    virtual float getMass() const = 0;
    virtual Vector3 getPreviousVelocity() const = 0;
    virtual Vector3 getPreviousAngularVelocity() const = 0;
    virtual Vector3 getAcceleration() const = 0;
    virtual Vector3 getAngularAcceleration() const = 0;
    virtual void requestFreezeRotation() = 0;
    virtual void requestFreezeHeight() = 0;
    virtual void requestReleaseHeight() = 0;
    virtual void requestSleep() = 0;
    virtual int getSoundMaterial() const = 0;
    virtual void setSoundMaterial(int material) = 0;
    virtual int getDurabilityType() const = 0;
    virtual void setDurabilityType(int type) = 0;
    virtual int getLastEffectTick() const = 0;
    virtual void setLastEffectTick(int tick) = 0;
    virtual int getLastSoundTick() const = 0;
    virtual void setLastSoundTick(int tick) = 0;
    // 0 none, above 0 the owning unit's id, below 0 a terrain object
    // (encodeTerrainOwnerId in PhysicsContact.h).
    virtual int getOwnerId() const = 0;
    virtual void setOwnerId(int id) = 0;
    // Velocities become previous * previousFactor + current * currentFactor.
    virtual void blendVelocities(float previousFactor, float currentFactor) = 0;
    virtual bool isSyncEnabled() const = 0;
    virtual Vector3 getContactForce() const = 0;
    virtual Vector3 getContactVector2() const = 0;
    virtual Vector3 getContactVector3() const = 0;
    virtual void setContactForce(const Vector3 &force) = 0;
    virtual void setContactVector2(const Vector3 &value) = 0;
    virtual void setContactVector3(const Vector3 &value) = 0;
    virtual void setCollectContactForce(bool collect) = 0;
    virtual bool getCollectContactForce() const = 0;
    virtual Vector3 getVelocityBeforeSync() const = 0;
};

class AbstractPhysicsObject : public IPhysicsObject
{
  public:
    ~AbstractPhysicsObject() override;
    AbstractPhysicsObject(const AbstractPhysicsObject &) = delete;
    AbstractPhysicsObject &operator=(const AbstractPhysicsObject &) = delete;

    int getHandle() const override { return handle; }
    void setHandle(int value) override { handle = value; }
    void syncFull(ActorBase &actor) override;
    void syncPush(ActorBase &actor) override;
    void setPosition(const Vector3 &position) override;
    void setVelocity(const Vector3 &velocity) override;
    void setAngularVelocity(const Vector3 &velocity) override;
    void setRotation(const Quaternion &rotation) override;
    void movePosition(const Vector3 &position) override;
    void moveRotation(const Quaternion &rotation) override;
    Vector3 getMassCentre() const override { return massCentre; }
    Vector3 getPosition() const override { return position; }
    Vector3 getVelocity() const override { return velocity; }
    Vector3 getAngularVelocity() const override { return angularVelocity; }
    Quaternion getRotation() const override { return rotation; }
    float getMass() const override { return mass; }
    Vector3 getPreviousVelocity() const override { return previousVelocity; }
    Vector3 getPreviousAngularVelocity() const override { return previousAngularVelocity; }
    Vector3 getAcceleration() const override { return acceleration; }
    Vector3 getAngularAcceleration() const override { return angularAcceleration; }
    void requestFreezeRotation() override { freezeRotationRequest = true; }
    void requestFreezeHeight() override { freezeHeightRequest = true; }
    void requestReleaseHeight() override { releaseHeightRequest = true; }
    void requestSleep() override { sleepRequest = true; }
    int getSoundMaterial() const override { return soundMaterial; }
    void setSoundMaterial(int material) override { soundMaterial = material; }
    int getDurabilityType() const override { return durabilityType; }
    void setDurabilityType(int type) override { durabilityType = type; }
    int getLastEffectTick() const override { return lastEffectTick; }
    void setLastEffectTick(int tick) override { lastEffectTick = tick; }
    int getLastSoundTick() const override { return lastSoundTick; }
    void setLastSoundTick(int tick) override { lastSoundTick = tick; }
    int getOwnerId() const override { return ownerId; }
    void setOwnerId(int id) override { ownerId = id; }
    void blendVelocities(float previousFactor, float currentFactor) override;
    bool isSyncEnabled() const override { return syncEnabled; }
    Vector3 getContactForce() const override { return contactForce; }
    Vector3 getContactVector2() const override { return contactVector2; }
    Vector3 getContactVector3() const override { return contactVector3; }
    void setContactForce(const Vector3 &value) override { contactForce = value; }
    void setContactVector2(const Vector3 &value) override { contactVector2 = value; }
    void setContactVector3(const Vector3 &value) override { contactVector3 = value; }
    void setCollectContactForce(bool collect) override { collectContactForce = collect; }
    bool getCollectContactForce() const override { return collectContactForce; }
    Vector3 getVelocityBeforeSync() const override { return velocityBeforeSync; }

    // Impulses add up until the next push; the last position is where the
    // sum acts.
    void addImpulse(const Vector3 &position, const Vector3 &impulse);
    // -1: none.
    void setPendingCollisionGroup(int group) { pendingCollisionGroup = group; }
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    // The two settings of an object joined to the world: a flags value its
    // actor keeps for its joints, and a number, the angular damping while
    // the joint holds (its break sets its own). Both at the next flush.
    void setJointSettings(int flags, float number);
    int getJointFlags() const { return jointFlags; }
    bool isThrown() const { return thrown; }
    void setThrown(bool value) { thrown = value; }
    bool isDirty() const { return dirty; }
    // The game physics this object registered with; null once it went.
    GamePhysics *getGamePhysics() const { return physics; }
    // Called by a game physics that goes before its objects: the object
    // then unregisters from nothing.
    void detachFromGamePhysics() { physics = nullptr; }

  protected:
    // Registers with the game physics (which may be null).
    explicit AbstractPhysicsObject(GamePhysics *physics);
    // Sets what a new actor is to carry: mass (when above 0), group and the
    // sound material as its owner value. Passes a null actor through.
    std::shared_ptr<ActorBase> setupActor(std::shared_ptr<ActorBase> actor, float actorMass, int group) const;
    // Velocity, impulse, position and rotation, only what is dirty.
    void pushDirty(ActorBase &actor, bool readBack);

    int handle = 0;
    Vector3 massCentre;
    Vector3 position;
    Vector3 velocity;
    Vector3 angularVelocity;
    Vector3 acceleration;
    Vector3 angularAcceleration;
    Quaternion rotation;
    bool positionDirty = false;
    bool rotationDirty = false;
    bool velocityDirty = false;
    bool angularVelocityDirty = false;
    bool positionByMove = false;
    bool rotationByMove = false;
    float mass = 0;
    Vector3 previousVelocity;
    Vector3 previousAngularVelocity;
    Vector3 impulse;
    Vector3 impulsePosition;
    bool impulsePending = false;
    bool freezeRotationRequest = false;
    bool freezeHeightRequest = false;
    bool releaseHeightRequest = false;
    bool syncEnabled = true;
    bool dirty = false;
    bool sleepRequest = false;
    int soundMaterial = 0;
    int durabilityType = 0;
    int lastEffectTick = 0;
    int lastSoundTick = 0;
    int ownerId = 0;
    bool collectContactForce = false;
    Vector3 contactForce;
    Vector3 contactVector2, contactVector3;
    Vector3 velocityBeforeSync;
    int pendingCollisionGroup = -1;
    bool linearDampingPending = false;
    float linearDamping = 0;
    bool angularDampingPending = false;
    float angularDamping = 0;
    int jointFlags = 0;
    bool jointFlagsPending = false;
    bool thrown = false;
    GamePhysics *physics;
};

} // namespace physics
