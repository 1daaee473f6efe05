// The physics SDK as the physics library calls it: one SDK object, scenes,
// actors with shapes, joints, particle fluids, contact reports, queries and
// debug geometry. Our own small layer with two backends: Bullet (bullet/)
// and a recording one for tests (recording/). Orientations here are the
// SDK's own; the game's conjugate convention is applied by the library above.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace psdk
{

// Orientations of the SDK rotate column vectors (v' = q v q*); core's
// Quaternion rotates row vectors, that is by the conjugate.
inline Vector3 rotate(const Quaternion &q, const Vector3 &v)
{
    return Quaternion(-q.x, -q.y, -q.z, q.w).getRotated(v);
}
inline Vector3 inverseRotate(const Quaternion &q, const Vector3 &v)
{
    return q.getRotated(v);
}

class Actor;
class Scene;
class Joint;
class Fluid;
class TriangleMesh;
class ConvexMesh;
class CcdSkeleton;

// Messages of the SDK; the library logs them.
class OutputStream
{
  public:
    virtual ~OutputStream() = default;
    virtual void print(const char *message) = 0;
};

// Byte streams of cooked data (CookedMesh.h has the format).
class Stream
{
  public:
    virtual ~Stream() = default;
    virtual void storeByte(uint8_t value) = 0;
    virtual void storeDword(uint32_t value) = 0;
    virtual void storeFloat(float value) = 0;
    virtual bool readByte(uint8_t &value) = 0;
    virtual bool readDword(uint32_t &value) = 0;
    virtual bool readFloat(float &value) = 0;
    // Bytes left to read; readers check counts against it before allocating.
    virtual int64_t remaining() const = 0;
};

// Parameters of Sdk::setParameter, by the numbers the library uses.
enum Parameter : int
{
    ParamSkinWidth = 1,
    ParamContinuousCd = 8,
    ParamVisualizationScale = 9,
    ParamVisualizeBodyMassAxes = 12,
    ParamVisualizeJointLimits = 29,
    ParamVisualizeContactPoint = 33,
    ParamVisualizeContactNormal = 34,
    ParamVisualizeContactForce = 36,
    ParamVisualizeCollisionShapes = 39,
    ParamVisualizeCollisionSkeletons = 51,
    ParamVisualizeFluidPosition = 53,
    ParamVisualizeFluidKernelRadius = 55,
    ParamVisualizeFluidBounds = 56,
    ParamVisualizeFluidPackets = 57,
    ParamCcdEpsilon = 73,
    ParamCount = 80
};

enum BodyFlag : uint32_t
{
    BodyDisableGravity = 1u << 0,
    BodyFrozenPosX = 1u << 1,
    BodyFrozenPosY = 1u << 2,
    BodyFrozenPosZ = 1u << 3,
    BodyFrozenRotX = 1u << 4,
    BodyFrozenRotY = 1u << 5,
    BodyFrozenRotZ = 1u << 6,
    BodyKinematic = 1u << 7,
    BodyVisualization = 1u << 8,
    BodyEnergySleepTest = 1u << 9
};

enum ShapeFlag : uint32_t
{
    ShapeVisualization = 1u << 0,
    ShapePointContactForce = 1u << 1,
    ShapeDynamicDynamicCcd = 1u << 2
};

// Pair flags of Scene::setActorGroupPairFlags and setActorPairFlags.
enum PairFlag : uint32_t
{
    PairIgnore = 1u << 0,
    PairNotifyOnStartTouch = 1u << 1,
    PairNotifyOnEndTouch = 1u << 2,
    PairNotifyOnTouch = 1u << 3,
    PairNotifyForces = 1u << 7
};

enum class ForceMode
{
    Impulse,
    SmoothImpulse,
    VelocityChange,
    SmoothVelocityChange
};

enum class ShapeType
{
    Plane,
    Box,
    Capsule,
    Convex,
    TriangleMesh
};

struct ShapeDesc
{
    ShapeType type = ShapeType::Box;
    Vector3 dimensions;           // box half sizes
    float radius = 0, height = 0; // capsule: radius and the height of its middle part, along local y
    Vector3 planeNormal{0, 1, 0};
    float planeDistance = 0; // plane: points p with normal . p = distance lie on it, below it is solid
    Vector3 localPosition;
    Quaternion localOrientation;
    std::shared_ptr<ConvexMesh> convexMesh;
    std::shared_ptr<TriangleMesh> triangleMesh;
    std::shared_ptr<CcdSkeleton> ccdSkeleton;
    uint32_t flags = ShapeVisualization;
    int group = 0;
    int material = 0;
    float density = 1;
    float skinWidth = -1; // below 0: the scene's
};

struct BodyDesc
{
    float wakeUpCounter = 0.4f;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    int solverIterations = 4;
    uint32_t flags = BodyVisualization | BodyEnergySleepTest;
};

struct ActorDesc
{
    Vector3 position;
    Quaternion orientation;
    bool hasBody = false; // false: static
    BodyDesc body;
    float density = 10;
    std::vector<ShapeDesc> shapes;
    int group = 0;
};

struct Bounds
{
    Vector3 min, max;
};

class Shape;

struct RayHit
{
    Shape *shape = nullptr;
    Vector3 impact;
    Vector3 normal;
    float distance = 0;
};

class Shape
{
  public:
    virtual ~Shape() = default;
    virtual ShapeType getType() const = 0;
    virtual Actor &getActor() = 0;
    virtual void setFlag(ShapeFlag flag, bool on) = 0;
    virtual bool getFlag(ShapeFlag flag) const = 0;
    virtual void setGroup(int group) = 0;
    virtual int getGroup() const = 0;
    virtual Bounds getWorldBounds() const = 0;
    // Planes only.
    virtual void setPlane(const Vector3 &normal, float distance) = 0;
    virtual const ShapeDesc &getDesc() const = 0;
    // A ray against this shape alone.
    virtual bool raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &hit) = 0;
};

// A shape that keeps its description: its kind, flags and group are read
// from it.
class DescribedShape : public Shape
{
  public:
    explicit DescribedShape(const ShapeDesc &desc) : desc(desc) {}
    ShapeType getType() const override { return desc.type; }
    bool getFlag(ShapeFlag flag) const override { return (desc.flags & flag) != 0; }
    int getGroup() const override { return desc.group; }
    const ShapeDesc &getDesc() const override { return desc; }

    ShapeDesc desc;

  protected:
    void keepFlag(ShapeFlag flag, bool on)
    {
        desc.flags = on ? desc.flags | flag : desc.flags & ~uint32_t(flag);
    }
};

// Drops the list's own item that is the given one; nothing when it has none.
template <class T, class U> void eraseOwned(std::vector<std::unique_ptr<T>> &list, const U *item)
{
    auto found =
        std::find_if(list.begin(), list.end(), [item](const auto &own) { return own.get() == item; });
    if (found != list.end())
        list.erase(found);
}

// Whether a scene makes an actor with the shape: sizes above zero, the mesh
// it names, planes and triangle meshes on static actors only.
bool isShapeAccepted(const ShapeDesc &shape, bool dynamic);

// The volume a shape weighs with, before its density: a box or a capsule by
// its sizes, a convex hull as half the box around it (hullSize, as the
// backend measures the hull), planes and triangle meshes nothing.
float shapeVolume(const ShapeDesc &shape, const Vector3 &hullSize);

// A new actor's mass from the volume of its shapes (each by its density):
// none for a static actor, never quite nothing for a dynamic one.
inline float actorMass(const ActorDesc &desc, float volume)
{
    return desc.hasBody ? std::max(1e-6f, desc.density * volume) : 0.0f;
}

class Actor
{
  public:
    virtual ~Actor() = default;
    void *userData = nullptr;

    virtual Vector3 getGlobalPosition() const = 0;
    virtual Quaternion getGlobalOrientation() const = 0;
    virtual void setGlobalPosition(const Vector3 &position) = 0;
    virtual void setGlobalOrientation(const Quaternion &orientation) = 0;
    // Kinematic targets for the coming step.
    virtual void moveGlobalPosition(const Vector3 &position) = 0;
    virtual void moveGlobalOrientation(const Quaternion &orientation) = 0;
    virtual Vector3 getCMassGlobalPosition() const = 0;
    virtual Vector3 getLinearVelocity() const = 0;
    virtual Vector3 getAngularVelocity() const = 0;
    virtual Vector3 getPointVelocity(const Vector3 &point) const = 0;
    virtual void setLinearVelocity(const Vector3 &velocity) = 0;
    virtual void setAngularVelocity(const Vector3 &velocity) = 0;
    // density 0: the total mass is given and spread over the shapes.
    virtual void updateMassFromShapes(float density, float totalMass) = 0;
    virtual float getMass() const = 0;
    virtual void addForceAtPos(const Vector3 &force, const Vector3 &position, ForceMode mode) = 0;
    virtual void addForce(const Vector3 &force, ForceMode mode) = 0;
    virtual void setLinearDamping(float damping) = 0;
    virtual void setAngularDamping(float damping) = 0;
    virtual void putToSleep() = 0;
    virtual void wakeUp(float counter) = 0;
    virtual bool isSleeping() const = 0;
    virtual void setGroup(int group) = 0;
    virtual int getGroup() const = 0;
    virtual void raiseBodyFlag(BodyFlag flag) = 0;
    virtual void clearBodyFlag(BodyFlag flag) = 0;
    virtual bool readBodyFlag(BodyFlag flag) const = 0;
    virtual bool isDynamic() const = 0;
    virtual int getNbShapes() const = 0;
    virtual Shape &getShape(int index) = 0;
};

// One contact point as the report hands it: world position, the normal of
// its patch and its normal force (hasForce false when the shape pair did not
// ask for point forces).
struct ContactPoint
{
    Vector3 point;
    Vector3 normal;
    float force = 0;
    bool hasForce = false;
};

struct ContactPair
{
    Actor *actors[2] = {nullptr, nullptr};
    std::vector<ContactPoint> points;
};

class ContactReport
{
  public:
    virtual ~ContactReport() = default;
    // Called inside Scene::fetchResults, once per notified actor pair.
    virtual void onContactNotify(const ContactPair &pair, uint32_t events) = 0;
};

struct SceneDesc
{
    Vector3 gravity{0, -9.81f, 0};
    ContactReport *contactReport = nullptr;
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
    bool fixedTimestep = true;
    bool hardware = false;
    bool activeTransforms = false;
    bool separateThread = false;
    bool disableSceneMutex = false;
    bool restricted = false;
};

struct SceneStats
{
    uint32_t actors = 0;
    uint32_t dynamicActors = 0;
    uint32_t dynamicActorsInAwakeGroups = 0;
    uint32_t maxDynamicActorsInAwakeGroups = 0;
};

struct MaterialDesc
{
    float staticFriction = 0.5f, dynamicFriction = 0.5f, restitution = 0;
    bool restitutionCombineMin = false;
};

class Material
{
  public:
    virtual ~Material() = default;
    virtual int getIndex() const = 0;
    virtual void setStaticFriction(float value) = 0;
    virtual void setDynamicFriction(float value) = 0;
    virtual void setRestitution(float value) = 0;
};

enum class JointType
{
    Spherical,
    D6
};

enum class Motion
{
    Locked,
    Limited,
    Free
};

struct LimitDesc
{
    float value = 0, restitution = 0, spring = 0, damping = 0, hardness = 1;
};

// Joints: sides without an actor are the world. Anchors, axes and normals
// are local to each side's actor (world space for a world side).
struct JointDesc
{
    JointType type = JointType::D6;
    Actor *actors[2] = {nullptr, nullptr};
    Vector3 localAnchor[2];
    Vector3 localAxis[2] = {Vector3(0, 0, 1), Vector3(0, 0, 1)};
    Vector3 localNormal[2] = {Vector3(1, 0, 0), Vector3(1, 0, 0)};
    float maxForce = 3.4e38f, maxTorque = 3.4e38f;
    bool collisionEnabled = false;
    // D6.
    Motion xMotion = Motion::Free, yMotion = Motion::Free, zMotion = Motion::Free;
    Motion twistMotion = Motion::Free, swing1Motion = Motion::Free, swing2Motion = Motion::Free;
    LimitDesc twistLow, twistHigh, swing1, swing2;
    // Spherical.
    bool twistLimitEnabled = false, swingLimitEnabled = false;
    LimitDesc swingLimit;

    // The anchor given in world space: each side's local anchor from it.
    void setGlobalAnchor(const Vector3 &anchor);
    // The axis given in world space: each side's local axis and a normal
    // at right angles to it.
    void setGlobalAxis(const Vector3 &axis);
};

enum class JointState
{
    Simulating,
    Broken
};

class Joint
{
  public:
    virtual ~Joint() = default;
    virtual JointType getType() const = 0;
    virtual void getActors(Actor *&a, Actor *&b) const = 0;
    // Anchor and axis as the second side holds them (the world's when it
    // has no actor): where the joint is seated.
    virtual Vector3 getGlobalAnchor() const = 0;
    virtual Vector3 getGlobalAxis() const = 0;
    virtual JointState getState() const = 0;
    // Re-seats the joint from the description (D6 joints).
    virtual void loadFromDesc(const JointDesc &desc) = 0;
};

// A joint that keeps its description: its kind, its actors and where it is
// seated are read from it.
class DescribedJoint : public Joint
{
  public:
    explicit DescribedJoint(const JointDesc &desc) : desc(desc) {}
    JointType getType() const override { return desc.type; }
    void getActors(Actor *&a, Actor *&b) const override
    {
        a = desc.actors[0];
        b = desc.actors[1];
    }
    Vector3 getGlobalAnchor() const override
    {
        const Actor *seat = desc.actors[1];
        return seat == nullptr
                   ? desc.localAnchor[1]
                   : seat->getGlobalPosition() + rotate(seat->getGlobalOrientation(), desc.localAnchor[1]);
    }
    Vector3 getGlobalAxis() const override
    {
        const Actor *seat = desc.actors[1];
        return seat == nullptr ? desc.localAxis[1] : rotate(seat->getGlobalOrientation(), desc.localAxis[1]);
    }
    // A released actor takes the joint with it: its side becomes none and
    // the joint is broken. False when the joint does not hold it.
    bool detach(const Actor &actor)
    {
        bool held = false;
        for (Actor *&side : desc.actors)
            if (side == &actor)
                side = nullptr, held = true;
        broken = broken || held;
        return held;
    }

    JointDesc desc;
    bool broken = false;
};

// The record fluids read and write, 36 bytes.
struct FluidParticle
{
    Vector3 position;
    Vector3 velocity;
    float life = 0;
    float density = 0;
    uint32_t id = 0;
};
static_assert(sizeof(FluidParticle) == 36);

struct FluidDesc
{
    bool particleInteraction = false;
    int maxParticles = 0;
    float staticCollisionRestitution = 0.5f, staticCollisionAdhesion = 0.05f;
    float dynamicCollisionRestitution = 0.5f, dynamicCollisionAdhesion = 0.5f;
    float damping = 0, stiffness = 20, viscosity = 6, kernelRadiusMultiplier = 2;
    float restParticlesPerMeter = 50, restDensity = 1000, motionLimitMultiplier = 3;
    int packetSizeMultiplier = 16;
    int collisionGroup = 0;
    float collisionDistanceMultiplier = 0.12f;
    float collisionResponseCoefficient = 0.2f;
    bool visualization = true, disableGravity = true, enabled = true, hardware = false;
    bool collideStatic = true, collideDynamic = true;
    // Where the fluid writes its particles after each step.
    FluidParticle *writeBuffer = nullptr;
    uint32_t *writeCount = nullptr;
    int writeCapacity = 0;
};

class Fluid
{
  public:
    virtual ~Fluid() = default;
    virtual void addParticles(const FluidParticle *particles, int count) = 0;
    virtual void setExternalAcceleration(const Vector3 &acceleration) = 0;
};

struct Plane
{
    Vector3 normal;
    float d = 0; // points p with normal . p + d > 0 lie outside
};

struct DebugPoint
{
    Vector3 p;
    uint32_t color;
};
struct DebugLine
{
    Vector3 p0, p1;
    uint32_t color;
};
struct DebugTriangle
{
    Vector3 p0, p1, p2;
    uint32_t color;
};
struct DebugRenderable
{
    std::vector<DebugPoint> points;
    std::vector<DebugLine> lines;
    std::vector<DebugTriangle> triangles;
};

class Scene
{
  public:
    virtual ~Scene() = default;
    virtual Material *getMaterialFromIndex(int index) = 0;
    virtual Material *createMaterial(const MaterialDesc &desc) = 0;
    virtual void setGroupCollisionFlag(int group1, int group2, bool collide) = 0;
    virtual bool getGroupCollisionFlag(int group1, int group2) const = 0;
    virtual void setActorGroupPairFlags(int group1, int group2, uint32_t flags) = 0;
    virtual uint32_t getActorGroupPairFlags(int group1, int group2) const = 0;
    virtual void setActorPairFlags(Actor &a, Actor &b, uint32_t flags) = 0;
    virtual uint32_t getActorPairFlags(Actor &a, Actor &b) const = 0;
    virtual void setTiming(float maxTimestep, int maxIterations, bool fixed) = 0;
    // simulate and fetchResults bracket one step; between them the scene is
    // not writable and refuses changes with a log line.
    virtual void simulate(float elapsed) = 0;
    virtual void flushStream() = 0;
    // Blocks until the step is done; contacts are reported from inside.
    // errorState is non-zero when the simulation broke down.
    virtual bool fetchResults(uint32_t &errorState) = 0;
    virtual bool isWritable() const = 0;
    virtual SceneStats getStats() const = 0;
    // The actors moved by the last step.
    virtual void getActiveActors(std::vector<Actor *> &out) const = 0;
    // Null when the description is refused.
    virtual Actor *createActor(const ActorDesc &desc) = 0;
    virtual void releaseActor(Actor &actor) = 0;
    virtual int getNbActors() const = 0;
    virtual Actor *getActor(int index) = 0;
    virtual Joint *createJoint(const JointDesc &desc) = 0;
    virtual void releaseJoint(Joint &joint) = 0;
    virtual Fluid *createFluid(const FluidDesc &desc) = 0;
    virtual void releaseFluid(Fluid &fluid) = 0;
    // Queries against the scene's shapes; the closest hit.
    virtual bool raycastClosest(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                                RayHit &hit) = 0;
    // The shapes touching the sphere, at most capacity.
    virtual int overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                                    std::vector<Shape *> &out) = 0;
    // The shapes not entirely outside any plane, at most capacity.
    virtual int cullShapes(const std::vector<Plane> &planes, int capacity, std::vector<Shape *> &out) = 0;
    virtual const DebugRenderable &getDebugRenderable() = 0;
};

struct SdkDesc
{
    int hwPageSize = 65536;
    int hwMaxPages = 256;
    int hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    bool noHardware = false;
};

enum class HwVersion
{
    None,
    Athena
};

// A triangle mesh or convex point set read back from cooked data.
struct MeshData
{
    std::vector<Vector3> points;
    std::vector<uint32_t> triangles; // three indices a triangle
};

class TriangleMesh
{
  public:
    virtual ~TriangleMesh() = default;
    virtual const MeshData &getData() const = 0;
};

class ConvexMesh
{
  public:
    virtual ~ConvexMesh() = default;
    virtual const MeshData &getData() const = 0;
};

class CcdSkeleton
{
  public:
    virtual ~CcdSkeleton() = default;
    virtual const MeshData &getData() const = 0;
};

class Sdk
{
  public:
    virtual ~Sdk() = default;
    virtual HwVersion getHWVersion() const = 0;
    virtual void setParameter(int parameter, float value) = 0;
    virtual float getParameter(int parameter) const = 0;
    virtual Scene *createScene(const SceneDesc &desc) = 0;
    virtual void releaseScene(Scene &scene) = 0;
    // Null when the stream holds no valid cooked mesh of that kind.
    virtual std::shared_ptr<TriangleMesh> createTriangleMesh(Stream &stream) = 0;
    virtual std::shared_ptr<ConvexMesh> createConvexMesh(Stream &stream) = 0;
    virtual std::shared_ptr<CcdSkeleton> createCcdSkeleton(const MeshData &mesh) = 0;
    virtual bool connectRemoteDebugger(const std::string &host, uint16_t port, uint32_t eventMask) = 0;
};

// Chooses the backend of an SDK at construction.
class SdkFactory
{
  public:
    virtual ~SdkFactory() = default;
    // Null when the SDK cannot start.
    virtual std::unique_ptr<Sdk> createSdk(const SdkDesc &desc, OutputStream *output) = 0;
};

// The Bullet backend.
std::unique_ptr<Sdk> createBulletSdk(const SdkDesc &desc, OutputStream *output);

} // namespace psdk
