// The game's one door to the physics SDK: one scene with its groups, the
// start/finish split of a step, contact records, statistics, debug
// features, auxiliary planes, and the factories of actors, meshes, joints
// and fluids. Game code reaches the SDK only through this library.
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace psdk
{
class Sdk;
class Scene;
class SdkFactory;
} // namespace psdk

namespace physics
{

class IScriptRunner;
class ActorBase;
class BoxActor;
class CapsuleActor;
class ConvexActor;
class StaticMeshActor;
class TwoBoxActor;
class ShelfActor;
class ConvexMeshHolder;
class StaticMeshHolder;
class DeformableJoint;
class SphericalJoint;
class Fluid;
struct JointDescription;
class PhysicsLibImpl;
class SceneLife;

struct PhysicsParams
{
    Vector3 gravity{0, -9.81f, 0};
    float dynamicFriction = 0.8f;
    float staticFriction = 0.8f;
    float restitution = 0.3f;
    IScriptRunner *scriptRunner = nullptr; // may be null
    bool useCcd = true;
    float ccdMaxThickness = 0.5f; // thinner boxes get a collision skeleton
    // The SDK backend; null is Bullet. Tests hand a recording one.
    psdk::SdkFactory *backend = nullptr;
};

// One per notified actor pair: the pair's largest single point force.
struct PhysicsContactRecord
{
    ActorBase *actorA = nullptr;
    ActorBase *actorB = nullptr;
    float force = 0;
    Vector3 normal;
    Vector3 point;
};

// The engine renderer's debug drawing, colours 0..1.
class IPhysicsDebugRenderer
{
  public:
    virtual ~IPhysicsDebugRenderer() = default;
    virtual void drawPoint(const Vector3 &p, float r, float g, float b) = 0;
    virtual void drawLine(const Vector3 &p0, const Vector3 &p1, float r, float g, float b) = 0;
    virtual void drawTriangle(const Vector3 &p0, const Vector3 &p1, const Vector3 &p2, float r, float g,
                              float b) = 0;
};

// A shape of an actor, as scene queries hand them out.
struct PhysicsShapeRef
{
    ActorBase *actor = nullptr;
    int shape = 0;
};

struct PhysicsRayHit
{
    PhysicsShapeRef shape;
    Vector3 impact;
    Vector3 normal;
    float distance = 0;
};

// Points p with normal . p + d > 0 are outside the plane.
struct PhysicsPlane
{
    Vector3 normal;
    float d = 0;
};

// Frames of a held unit on the hold joint, in each side's local space.
struct HoldJointFrames
{
    Vector3 localAnchor[2];
    Vector3 localAxis[2];
    Vector3 localNormal[2];
};

class PhysicsLib
{
  public:
    // Pair flags of setActorPairFlags.
    static constexpr uint32_t pairIgnore = 1;
    static constexpr uint32_t pairContactsOn = 254;

    PhysicsLib(bool useHardware, bool useHardwareFully, bool useMultithreading, const PhysicsParams *params);
    ~PhysicsLib();
    PhysicsLib(const PhysicsLib &) = delete;
    PhysicsLib &operator=(const PhysicsLib &) = delete;

    // [SECTION] Scene and step
    void setTimeStep(float seconds);
    void startSimulation(float elapsedSeconds);
    void finishSimulation();
    // Valid from the finish until the next start.
    const std::vector<PhysicsContactRecord> &getContacts() const;
    // Appends the actors the last step moved; onlyOwned skips those without
    // an owner handle.
    void getActiveActors(std::vector<ActorBase *> &out, bool onlyOwned) const;
    void enableFeature(int feature, bool on);
    void updateVisualization(const Vector3 &centre, float radius, bool force);
    void drawDebugVisualization(IPhysicsDebugRenderer &renderer);
    std::string getStatistics() const;
    bool isCrashed() const;
    bool isUsingHardware() const;

    void createGroundPlane(float height);
    void createSkyPlane(float height);
    void createRoofPlane(float height);
    void setRoofPlaneHeight(float height);
    void moveFluidPusher(const Vector3 &position, float radius);
    void releaseFluidPusher();
    bool connectRemoteDebugger(const std::string &host, uint16_t port);

    // The SDK objects, for the library's own actor, joint and fluid classes.
    psdk::Sdk *getSdk() const;
    psdk::Scene *getScene() const;
    bool getUseCcd() const;
    float getCcdMaxThickness() const;
    // Expires when the scene goes: objects that outlive the library then
    // release nothing into it. Actors, joints and fluids release through it.
    std::weak_ptr<SceneLife> getSceneLife() const;

    // [SECTION] Group tables, process-wide, written while "physics_init" runs.
    // Groups outside 0..15 are a log line and change nothing.
    static void setContactGroupFlag(int group1, int group2, int value);
    static int getContactGroupFlag(int group1, int group2);
    static void setCollisionGroupFlag(int group1, int group2, bool collide);
    static bool getCollisionGroupFlag(int group1, int group2);
    static void clearGroupTables();

    // [SECTION] Actors
    std::shared_ptr<BoxActor> createBoxActor(const Vector3 &halfSizes, const Vector3 &position,
                                             const Vector3 &localOffset);
    std::shared_ptr<BoxActor> createBoxActorFromString(const std::string &shapes, const Vector3 &position);
    std::shared_ptr<CapsuleActor> createCapsuleActor(float height, float radius, const Vector3 &position,
                                                     float verticalOffset, int axis);
    std::shared_ptr<ConvexActor> createConvexActor(const std::shared_ptr<ConvexMeshHolder> &mesh,
                                                   const Vector3 &position);
    std::shared_ptr<StaticMeshActor> createStaticMeshActor(const std::shared_ptr<StaticMeshHolder> &mesh,
                                                           const Vector3 &position,
                                                           const Quaternion &rotation);
    std::shared_ptr<TwoBoxActor> createTwoBoxActor(const Vector3 &position);
    std::shared_ptr<ShelfActor> createShelfActor(const Vector3 &position);

    // [SECTION] Cooked meshes: the holder's mesh is null when the file is
    // missing, empty, damaged or of another format.
    std::shared_ptr<ConvexMeshHolder> loadConvexMesh(const std::string &fileName);
    std::shared_ptr<StaticMeshHolder> loadStaticMesh(const std::string &fileName);

    // [SECTION] Joints and fluids
    std::shared_ptr<DeformableJoint> createJoint(const std::shared_ptr<ActorBase> &a,
                                                 const std::shared_ptr<ActorBase> &b,
                                                 const JointDescription &description);
    std::shared_ptr<SphericalJoint> createSphericalJoint(const std::shared_ptr<ActorBase> &a,
                                                         const std::shared_ptr<ActorBase> &b,
                                                         const Vector3 &anchor);
    // The Varn's hold: body 0 the tail end, body 1 the held actor when it is
    // dynamic (else the world); orientation kept, no collision between them.
    // unitFrames replaces the local frames after anchor and axis were set.
    std::shared_ptr<SphericalJoint> createHoldJoint(const std::shared_ptr<ActorBase> &tailEnd,
                                                    const std::shared_ptr<ActorBase> &held,
                                                    const Vector3 &anchor, const Vector3 &axis,
                                                    const HoldJointFrames *unitFrames);
    std::shared_ptr<Fluid> createFluid(bool particleInteraction, int maxParticles, float staticRestitution,
                                       float staticAdhesion, float dynamicRestitution, float dynamicAdhesion,
                                       float damping, float stiffness, float viscosity,
                                       float kernelRadiusMultiplier, float restParticlesPerMeter,
                                       float restDensity, float motionLimitFactor, int packetSizeMultiplier,
                                       uint16_t collisionGroup);
    static int getFluidCount();
    static int getFluidParticleCount();
    static void resetFluidParticleCount();

    // [SECTION] Queries of the Varn
    int cullShapes(const std::vector<PhysicsPlane> &planes, int capacity, std::vector<PhysicsShapeRef> &out);
    int overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                            std::vector<PhysicsShapeRef> &out);
    bool raycastShape(const PhysicsShapeRef &shape, const Vector3 &origin, const Vector3 &direction,
                      float maxDistance, PhysicsRayHit &hit);
    bool raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, PhysicsRayHit &hit);
    // -1 for a shape that is no longer there.
    int getShapeGroup(const PhysicsShapeRef &shape) const;
    void setActorPairFlags(ActorBase &a, ActorBase &b, uint32_t flags);

  private:
    std::unique_ptr<PhysicsLibImpl> impl;
};

} // namespace physics
