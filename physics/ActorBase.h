// Actor wrappers: every rigid body of the game is an SDK actor held by one of
// these. The wrapper is the actor's user data, so contact records and active
// actors lead back to it, and it carries the game's owner handle and owner.
// Rotations are the game's: the conjugates of the SDK's orientations.
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <memory>
#include <string>

namespace psdk
{
class Actor;
class Scene;
struct ActorDesc;
struct ShapeDesc;
} // namespace psdk

namespace physics
{

class SceneLife;

class PhysicsLib;
class ConvexMeshHolder;
class StaticMeshHolder;

// Shared by its owners; the Varn reaches the owner's pointer from a shape.
class ActorBase : public std::enable_shared_from_this<ActorBase>
{
  public:
    virtual ~ActorBase();
    ActorBase(const ActorBase &) = delete;
    ActorBase &operator=(const ActorBase &) = delete;

    virtual bool isValid() const { return actor != nullptr; }

    Vector3 getPosition() const;
    Vector3 getMassCentre() const;
    Vector3 getVelocity() const;
    Vector3 getAngularVelocity() const;
    Vector3 getPointVelocity(const Vector3 &worldPoint) const;
    void setPosition(const Vector3 &position);
    // Kinematic move to the position at the next step.
    void movePosition(const Vector3 &position);
    void setMass(float mass);
    float getMass() const;
    void setVelocity(const Vector3 &velocity);
    void setAngularVelocity(const Vector3 &velocity);
    void addImpulseAtPosition(const Vector3 &impulse, const Vector3 &position, bool smooth);
    void addVelocityChange(const Vector3 &change, bool smooth);
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    void putToSleep();
    // Actor group and collision group of every shape, same number; 0..15.
    void setCollisionGroup(int group);
    // kind 0..2 frozen position x/y/z, 3..5 frozen rotation x/y/z,
    // 6 gravity off, 7 kinematic; other kinds are a log line.
    void setBodyFlag(int kind, bool on);
    bool isDynamic() const;
    Quaternion getRotation() const;
    void setRotation(const Quaternion &rotation);
    void moveRotation(const Quaternion &rotation);
    // The pose as a game matrix: rotation by getRotation, then translation.
    Matrix getGlobalPose() const;
    // The world box of the shapes' part below the height: false when nothing
    // is below it.
    bool getSubmergedBounds(float height, Vector3 &low, Vector3 &high) const;

    psdk::Actor *getActor() const { return actor; }
    psdk::Scene *getScene() const { return scene; }
    // Kept for the joints on this actor (set by its physics object).
    void setJointFlags(int flags) { jointFlags = flags; }
    int getJointFlags() const { return jointFlags; }
    void setOwnerHandle(int handle) { ownerHandle = handle; }
    int getOwnerHandle() const { return ownerHandle; }
    void setOwner(void *owner) { this->owner = owner; }
    void *getOwner() const { return owner; }

  protected:
    explicit ActorBase(PhysicsLib &lib);
    // Creates the actor: point contact forces on, linear damping 0.2 for
    // dynamic bodies, the wrapper as user data.
    void create(psdk::ActorDesc &desc);
    // A box shape with the thin-box skeleton when the library asks for one.
    psdk::ShapeDesc makeBox(const Vector3 &halfSizes, const Vector3 &localPosition,
                            const Quaternion &localOrientation) const;
    static void initBody(psdk::ActorDesc &desc, const Vector3 &position);

    PhysicsLib &lib;
    psdk::Actor *actor = nullptr;
    psdk::Scene *scene = nullptr;
    std::weak_ptr<SceneLife> sceneLife;
    int ownerHandle = 0;
    int jointFlags = 0;
    void *owner = nullptr;
};

class BoxActor final : public ActorBase
{
  public:
    // One box standing on the offset point.
    BoxActor(PhysicsLib &lib, const Vector3 &halfSizes, const Vector3 &position, const Vector3 &offset);
    // The boxes of a shape string "(hx,hy,hz;px,py,pz;ax,ay,az)..." (angles in degrees).
    BoxActor(PhysicsLib &lib, const std::string &shapes, const Vector3 &position);
};

class CapsuleActor final : public ActorBase
{
  public:
    // axis 0 lies along x, 2 along z, others stand along y.
    CapsuleActor(PhysicsLib &lib, float height, float radius, const Vector3 &position, float offset,
                 int axis);
};

class ConvexActor final : public ActorBase
{
  public:
    ConvexActor(PhysicsLib &lib, std::shared_ptr<ConvexMeshHolder> mesh, const Vector3 &position);
    ~ConvexActor() override;

  private:
    std::shared_ptr<ConvexMeshHolder> mesh;
};

class StaticMeshActor final : public ActorBase
{
  public:
    StaticMeshActor(PhysicsLib &lib, std::shared_ptr<StaticMeshHolder> mesh, const Vector3 &position,
                    const Quaternion &rotation);
    ~StaticMeshActor() override;

  private:
    std::shared_ptr<StaticMeshHolder> mesh;
};

class TwoBoxActor final : public ActorBase
{
  public:
    TwoBoxActor(PhysicsLib &lib, const Vector3 &position);
};

class ShelfActor final : public ActorBase
{
  public:
    ShelfActor(PhysicsLib &lib, const Vector3 &position);
};

} // namespace physics
