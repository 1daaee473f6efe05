// What the files of the physics SDK on Bullet share: the conversions, and
// the mesh, SDK, shape, actor, joint, fluid, material and scene classes.
//
// One discrete dynamics world per scene, stepped at a fixed 1/60 s inside
// fetchResults; group tables and ignored pairs in a broadphase filter;
// contact reports from the manifolds; fluids as a bag of particles
// integrated against the world's ray test.
//
// [SECTION] Meshes and SDK
// [SECTION] Actors and shapes
// [SECTION] Joints
// [SECTION] Fluids
// [SECTION] Scene
#pragma once
#include "platform/physics/CookedMesh.h"
#include "platform/physics/PhysicsSdk.h"
#include "platform/physics/RawBulletScene.h"

#include "core/Logger.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

namespace psdk
{
namespace bulletsdk
{

inline btVector3 bt(const Vector3 &v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 vec(const btVector3 &v)
{
    return Vector3(v.x(), v.y(), v.z());
}
// Bullet's constructor takes w as its last argument, so the parts pass in their own order; no
// rotation is (0, 0, 0, 1) on both sides.
inline btQuaternion bt(const Quaternion &q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion quat(const btQuaternion &q)
{
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

class BulletScene;

// [SECTION] Meshes and SDK

class BulletTriangleMesh final : public TriangleMesh
{
  public:
    // Bullet does not copy the geometry: the index array keeps raw pointers into data, and the
    // shape keeps a pointer to the array. The pointers are therefore taken after the move into
    // data, its vectors must not grow or shrink later, and the object has to stay where it was
    // built.
    explicit BulletTriangleMesh(MeshData meshData) : data(std::move(meshData))
    {
        btIndexedMesh part;
        // Three indices make one triangle, so 36 indices give 12 triangles; indices left over are
        // dropped by the division.
        part.m_numTriangles = int(data.triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char *>(data.triangles.data());
        // Twelve bytes are three 4-byte indices here and three floats for the vertices below. The
        // strides and the PHY types have to change together with the element types of MeshData.
        part.m_triangleIndexStride = 12;
        part.m_numVertices = int(data.points.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char *>(data.points.data());
        part.m_vertexStride = 12;
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
        // The bounding volume tree is built here, from the points as they are now, with quantized
        // nodes to save memory. A later change to the points would not reach it.
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
    }
    const MeshData &getData() const override { return data; }
    btBvhTriangleMeshShape *getShape() { return shape.get(); }

  private:
    // The order of these members matters: they are destroyed in reverse, so the shape goes before
    // the array it points to, and the array before the geometry.
    MeshData data;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

class BulletConvexMesh final : public ConvexMesh
{
  public:
    // No Bullet shape is made here. createActor builds a new hull from these points for each
    // convex shape, whereas a triangle mesh lends its one shape to all its users.
    explicit BulletConvexMesh(MeshData meshData) : data(std::move(meshData)) {}
    const MeshData &getData() const override { return data; }

  private:
    MeshData data;
};

// Only the points are of use to Bullet here: createActor takes the smallest coordinate among them
// as the size of the sphere it sweeps for fast bodies.
class BulletSkeleton final : public CcdSkeleton
{
  public:
    explicit BulletSkeleton(MeshData meshData) : data(std::move(meshData)) {}
    const MeshData &getData() const override { return data; }

  private:
    MeshData data;
};

class BulletSdk final : public Sdk
{
  public:
    explicit BulletSdk(OutputStream *output) : output(output)
    {
        std::fill(std::begin(params), std::end(params), 0.0f);
    }
    ~BulletSdk() override;

    HwVersion getHWVersion() const override { return HwVersion::None; }
    void setParameter(int parameter, float value) override
    {
        // An index outside the array is ignored here and reads as zero in getParameter.
        if (parameter >= 0 && parameter < ParamCount)
            params[parameter] = value;
    }
    float getParameter(int parameter) const override
    {
        return parameter >= 0 && parameter < ParamCount ? params[parameter] : 0.0f;
    }
    Scene *createScene(const SceneDesc &desc) override;
    void releaseScene(Scene &scene) override;
    std::shared_ptr<TriangleMesh> createTriangleMesh(Stream &stream) override
    {
        MeshData data;
        // Anything but a complete cooked mesh of the kind asked for gives a null pointer, so
        // callers have to check the result.
        if (readCookedMesh(stream, cookedKindTriangleMesh, data) != CookedReadResult::Ok)
            return nullptr;
        return std::make_shared<BulletTriangleMesh>(std::move(data));
    }
    std::shared_ptr<ConvexMesh> createConvexMesh(Stream &stream) override
    {
        MeshData data;
        // Fewer than four points cannot enclose a volume, so such a mesh is refused even when the
        // stream reads well. createActor relies on this when it takes the address of the first
        // point.
        if (readCookedMesh(stream, cookedKindConvex, data) != CookedReadResult::Ok || data.points.size() < 4)
            return nullptr;
        return std::make_shared<BulletConvexMesh>(std::move(data));
    }
    std::shared_ptr<CcdSkeleton> createCcdSkeleton(const MeshData &mesh) override
    {
        // With no points, the search in createActor would leave its start value of 1e9 as the
        // radius of the swept sphere.
        if (mesh.points.empty())
            return nullptr;
        return std::make_shared<BulletSkeleton>(mesh);
    }
    bool connectRemoteDebugger(const std::string &, uint16_t, uint32_t) override
    {
        // Bullet has no remote debugger of this kind.
        if (output != nullptr)
            output->print("No remote debugger in this physics backend.");
        return false;
    }

    OutputStream *output;
    float params[ParamCount];
    std::vector<std::unique_ptr<BulletScene>> scenes;
};

// [SECTION] Actors and shapes

class BulletActor;

class BulletShape final : public DescribedShape
{
  public:
    BulletShape(BulletActor &actor, const ShapeDesc &desc, std::unique_ptr<btCollisionShape> own,
                btCollisionShape *shape)
        : DescribedShape(desc), actor(actor), own(std::move(own)), shape(shape)
    {
    }
    Actor &getActor() override;
    void setFlag(ShapeFlag flag, bool on) override;
    void setGroup(int group) override;
    Bounds getWorldBounds() const override;
    void setPlane(const Vector3 &normal, float distance) override;
    bool raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &hit) override;

    btTransform worldTransform() const;

    BulletActor &actor;
    // Empty for a triangle mesh, whose shape belongs to the mesh and may serve several actors.
    // Otherwise it holds the object that shape points to, so the two have to be replaced together,
    // as setPlane does.
    std::unique_ptr<btCollisionShape> own;
    btCollisionShape *shape;
    btTransform local; // relative to the body (its centre of mass)
};

class BulletActor final : public Actor
{
  public:
    BulletActor(BulletScene &scene) : scene(scene) {}
    ~BulletActor() override;

    Vector3 getGlobalPosition() const override { return vec(pose().getOrigin()); }
    Quaternion getGlobalOrientation() const override { return quat(pose().getRotation()); }
    void setGlobalPosition(const Vector3 &position) override;
    void setGlobalOrientation(const Quaternion &orientation) override;
    void moveGlobalPosition(const Vector3 &position) override;
    void moveGlobalOrientation(const Quaternion &orientation) override;
    Vector3 getCMassGlobalPosition() const override { return vec(body->getWorldTransform().getOrigin()); }
    Vector3 getLinearVelocity() const override { return vec(body->getLinearVelocity()); }
    Vector3 getAngularVelocity() const override { return vec(body->getAngularVelocity()); }
    Vector3 getPointVelocity(const Vector3 &point) const override
    {
        // Bullet wants the offset from the centre of mass in world axes here, so the point is
        // shifted but not rotated. With a spin of 2 about z, a point 3 away along x moves at 6
        // along y, on top of the linear velocity.
        return vec(body->getVelocityInLocalPoint(bt(point) - body->getWorldTransform().getOrigin()));
    }
    void setLinearVelocity(const Vector3 &velocity) override;
    void setAngularVelocity(const Vector3 &velocity) override;
    void updateMassFromShapes(float density, float totalMass) override;
    // This is the kept mass, also while the body is kinematic and applyMass has given Bullet zero.
    float getMass() const override { return dynamic ? mass : 0.0f; }
    void addForceAtPos(const Vector3 &force, const Vector3 &position, ForceMode mode) override;
    void addForce(const Vector3 &force, ForceMode mode) override;
    void setLinearDamping(float damping) override;
    void setAngularDamping(float damping) override;
    void putToSleep() override;
    void wakeUp(float counter) override;
    bool isSleeping() const override { return !body->isActive(); }
    void setGroup(int group) override;
    int getGroup() const override { return group; }
    void raiseBodyFlag(BodyFlag flag) override { changeFlags(flags | flag); }
    void clearBodyFlag(BodyFlag flag) override { changeFlags(flags & ~uint32_t(flag)); }
    bool readBodyFlag(BodyFlag flag) const override { return (flags & flag) != 0; }
    bool isDynamic() const override { return dynamic; }
    int getNbShapes() const override { return int(shapes.size()); }
    Shape &getShape(int index) override { return *shapes[size_t(index)]; }

    bool writable(const char *operation) const;
    // bodyFromActor is the body's pose in the actor's frame, so the body's pose is the actor's
    // times bodyFromActor, and this undoes it. With an offset of (0, 1, 0) and an unrotated body
    // at (5, 3, 0), the actor is at (5, 2, 0).
    btTransform pose() const { return body->getWorldTransform() * bodyFromActor.inverse(); }
    void changeFlags(uint32_t newFlags);
    void applyMass();
    // The first shape's group stands for the whole actor in the collision table, because the
    // broadphase pairs bodies and not single shapes. The actor's own group plays no part in it.
    int collisionGroup() const { return shapes.empty() ? 0 : shapes[0]->desc.group; }
    bool hasPointForces() const
    {
        for (const auto &shape : shapes)
            if (shape->desc.flags & ShapePointContactForce)
                return true;
        return false;
    }
    void refilter();

    BulletScene &scene;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<BulletShape>> shapes;
    std::vector<std::shared_ptr<void>> keep; // meshes the shapes use
    btTransform bodyFromActor = btTransform::getIdentity();
    // The inertia for a mass of one. applyMass scales it, so a new mass needs no new pass over the
    // shapes.
    btVector3 inertiaPerMass{1, 1, 1};
    bool dynamic = false;
    uint32_t flags = 0;
    int group = 0;
    float mass = 0;
    // Each shape's volume is already multiplied by its density in this sum, so it is the mass the
    // shapes have by themselves rather than a plain volume.
    float volume = 0;
    bool movedByUser = false;
    // Where the scene keeps it: a release empties its places at once and the
    // lists close up later, so that letting go of thousands of actors in a
    // row costs each one no walk through the others.
    size_t slot = 0;
    // Negative while the actor has no place in the scene's active list.
    long activeSlot = -1;
};

// [SECTION] Joints

class BulletJoint final : public DescribedJoint
{
  public:
    BulletJoint(BulletScene &scene, const JointDesc &desc) : DescribedJoint(desc), scene(scene) {}
    ~BulletJoint() override { destroyConstraint(); }

    JointState getState() const override
    {
        // A joint without a constraint counts as broken, and so does one that Bullet has disabled
        // because its breaking impulse was exceeded.
        return broken || constraint == nullptr || !constraint->isEnabled() ? JointState::Broken
                                                                           : JointState::Simulating;
    }
    void loadFromDesc(const JointDesc &newDesc) override
    {
        // A broken joint is not revived by a new description. For a working one the constraint is
        // built again from scratch, and if that leaves no constraint the joint reads as broken
        // from then on.
        if (getState() == JointState::Broken)
            return;
        desc = newDesc;
        destroyConstraint();
        build();
    }

    bool build();
    void destroyConstraint();

    BulletScene &scene;
    std::unique_ptr<btTypedConstraint> constraint;
};

// [SECTION] Fluids

class BulletFluid final : public Fluid
{
  public:
    BulletFluid(BulletScene &scene, const FluidDesc &desc) : scene(scene), desc(desc)
    {
        // Room for the full number is taken once, so that adding particles does not move the
        // others. The clamp matters because a negative limit cast to size_t would ask for an
        // enormous block.
        particles.reserve(size_t(std::max(0, desc.maxParticles)));
    }
    void addParticles(const FluidParticle *added, int count) override
    {
        // Particles beyond the limit are dropped silently: with 98 of 100 in place, adding 5 keeps
        // the first 2.
        for (int i = 0; i < count && int(particles.size()) < desc.maxParticles; ++i)
        {
            FluidParticle particle = added[i];
            // The caller's id and density are overwritten. Ids start at 1 and run on across calls,
            // whatever the particle's place in the vector.
            particle.id = nextId++;
            particle.density = desc.restDensity;
            particles.push_back(particle);
        }
    }
    void setExternalAcceleration(const Vector3 &acceleration) override { this->acceleration = acceleration; }
    void step(float dt);

    BulletScene &scene;
    FluidDesc desc;
    std::vector<FluidParticle> particles;
    Vector3 acceleration;
    uint32_t nextId = 1;
};

// [SECTION] Scene

class BulletMaterial final : public Material
{
  public:
    BulletMaterial(int index, const MaterialDesc &desc) : index(index), desc(desc) {}
    int getIndex() const override { return index; }
    void setStaticFriction(float value) override { desc.staticFriction = value; }
    void setDynamicFriction(float value) override { desc.dynamicFriction = value; }
    void setRestitution(float value) override { desc.restitution = value; }
    int index;
    MaterialDesc desc;
};

// Bullet calls this while the world is debug-drawn, and what it draws is appended to renderable.
// That pointer starts out null, so it has to be set before any drawing.
class DebugCollector final : public btIDebugDraw
{
  public:
    void drawLine(const btVector3 &from, const btVector3 &to, const btVector3 &color) override
    {
        renderable->lines.push_back({vec(from), vec(to), colorOf(color)});
    }
    void drawContactPoint(const btVector3 &point, const btVector3 &normal, btScalar, int,
                          const btVector3 &color) override
    {
        renderable->points.push_back({vec(point), colorOf(color)});
        renderable->lines.push_back({vec(point), vec(point + normal), colorOf(color)});
    }
    void reportErrorWarning(const char *) override {}
    void draw3dText(const btVector3 &, const char *) override {}
    void setDebugMode(int mode) override { this->mode = mode; }
    int getDebugMode() const override { return mode; }
    static uint32_t colorOf(const btVector3 &c)
    {
        // Each channel is clamped to 0..1 and cut down to a whole number, then packed as 0xRRGGBB:
        // (1, 0.5, 0) gives 255, 127 and 0, which is 0xFF7F00. Without the clamp a bright colour
        // would spill into the next channel.
        auto channel = [](btScalar v) { return uint32_t(std::clamp(v, btScalar(0), btScalar(1)) * 255.0f); };
        return channel(c.x()) << 16 | channel(c.y()) << 8 | channel(c.z());
    }
    DebugRenderable *renderable = nullptr;
    int mode = DBG_DrawWireframe;
};

// Owns the Bullet world and everything made in it. simulate notes the time and closes the scene to
// changes, and fetchResults takes it from there; in between, calls that ask writable are refused.
// The scene is also the world's pair filter, so its group and pair tables are read whenever the
// broadphase finds a new overlap.
class BulletScene final : public Scene, public btOverlapFilterCallback
{
  public:
    BulletScene(BulletSdk &sdk, const SceneDesc &desc)
        : sdk(sdk), desc(desc), dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration)
    {
        world.setGravity(bt(desc.gravity));
        world.getPairCache()->setOverlapFilterCallback(this);
        world.setDebugDrawer(&debug);
        // A time step of zero or less falls back to 1/60 s, and at least one substep is allowed.
        stepSize = desc.maxTimestep > 0 ? desc.maxTimestep : 1.0f / 60.0f;
        maxSubSteps = std::max(1, desc.maxIterations);
        fixed = desc.fixedTimestep;
        // Material 0 has to exist from the start, since createActor falls back on it when a
        // shape's material index is out of range.
        materials.push_back(std::make_unique<BulletMaterial>(0, MaterialDesc()));
        for (auto &row : groupPairs)
            std::fill(std::begin(row), std::end(row), 0u);
        // Every group collides with every other until setGroupCollisionFlag says otherwise.
        for (auto &row : collide)
            std::fill(std::begin(row), std::end(row), true);
    }
    ~BulletScene() override
    {
        // Joints go first because their constraints refer to the bodies. The actors then pass
        // through released, so that a large scene is taken down by the batched removal while the
        // world still exists; their destructors reach into it.
        joints.clear();
        fluids.clear();
        for (auto &actor : actors)
            if (actor)
                released.push_back(std::move(actor));
        actors.clear();
        removeReleased();
    }

    // btOverlapFilterCallback: the group table and the ignored pairs.
    bool needBroadphaseCollision(btBroadphaseProxy *p0, btBroadphaseProxy *p1) const override
    {
        // Bullet's own groups are asked first, and both sides must accept. With the default groups
        // this keeps static and kinematic bodies from pairing with one another.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto *o0 = static_cast<btCollisionObject *>(p0->m_clientObject);
        auto *o1 = static_cast<btCollisionObject *>(p1->m_clientObject);
        auto *a0 = static_cast<BulletActor *>(o0->getUserPointer());
        auto *a1 = static_cast<BulletActor *>(o1->getUserPointer());
        if (a0 == nullptr || a1 == nullptr)
            return true; // query objects
        // The mask keeps the index inside the 16 by 16 table, so group 17 is treated as group 1.
        if (!collide[a0->collisionGroup() & 15][a1->collisionGroup() & 15])
            return false;
        // The emptiness test spares scenes without pair flags a map search at each new overlap.
        if (!ignoredPairs.empty() && (pairFlags(a0, a1) & PairIgnore))
            return false;
        return true;
    }

    bool writable(const char *operation) const
    {
        if (!running)
            return true;
        Logger::getInstance()->error(std::string("physics - ") + operation +
                                     " refused while the scene simulates.");
        return false;
    }

    Material *getMaterialFromIndex(int index) override
    {
        return index >= 0 && index < int(materials.size()) ? materials[size_t(index)].get() : nullptr;
    }
    Material *createMaterial(const MaterialDesc &materialDesc) override
    {
        if (!writable("Scene::createMaterial"))
            return nullptr;
        // A material's index is its position in the vector, which is how getMaterialFromIndex
        // finds it; reordering the vector would break the indices already handed out.
        materials.push_back(std::make_unique<BulletMaterial>(int(materials.size()), materialDesc));
        return materials.back().get();
    }
    void setGroupCollisionFlag(int g1, int g2, bool on) override
    {
        if (g1 < 0 || g1 > 15 || g2 < 0 || g2 > 15 || !writable("Scene::setGroupCollisionFlag"))
            return;
        // Both orders are written, so the filter may meet the two actors either way round. Pairs
        // that already overlap were judged by the old table, hence the refiltering of all actors.
        collide[g1][g2] = collide[g2][g1] = on;
        refilterAll();
    }
    bool getGroupCollisionFlag(int g1, int g2) const override
    {
        return g1 >= 0 && g1 <= 15 && g2 >= 0 && g2 <= 15 && collide[g1][g2];
    }
    void setActorGroupPairFlags(int g1, int g2, uint32_t flags) override
    {
        if (g1 < 0 || g1 > 15 || g2 < 0 || g2 > 15 || !writable("Scene::setActorGroupPairFlags"))
            return;
        groupPairs[g1][g2] = flags;
        // The whole table is scanned again, because clearing the last notify bit has to turn
        // anyNotify off as well.
        anyNotify = false;
        for (auto &row : groupPairs)
            for (uint32_t f : row)
                anyNotify = anyNotify || (f & notifyMask) != 0;
    }
    uint32_t getActorGroupPairFlags(int g1, int g2) const override
    {
        return g1 >= 0 && g1 <= 15 && g2 >= 0 && g2 <= 15 ? groupPairs[g1][g2] : 0u;
    }
    void setActorPairFlags(Actor &a, Actor &b, uint32_t flags) override
    {
        if (!writable("Scene::setActorPairFlags"))
            return;
        // The flags have to be stored before the refiltering, which makes the broadphase ask again
        // and read them. Flags of 0 leave an entry behind that reads the same as none.
        ignoredPairs[key(&a, &b)] = flags;
        static_cast<BulletActor &>(a).refilter();
        static_cast<BulletActor &>(b).refilter();
    }
    uint32_t getActorPairFlags(Actor &a, Actor &b) const override { return pairFlags(&a, &b); }
    uint32_t pairFlags(const Actor *a, const Actor *b) const
    {
        auto found = ignoredPairs.find(key(a, b));
        return found == ignoredPairs.end() ? 0u : found->second;
    }
    static std::pair<const Actor *, const Actor *> key(const Actor *a, const Actor *b)
    {
        // The lower address comes first, so (a, b) and (b, a) share one entry.
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    void setTiming(float maxTimestep, int maxIterations, bool fixedStep) override
    {
        if (!writable("Scene::setTiming"))
            return;
        // A time step of zero or less leaves the current one in place, unlike in the constructor.
        if (maxTimestep > 0)
            stepSize = maxTimestep;
        maxSubSteps = std::max(1, maxIterations);
        fixed = fixedStep;
    }
    void simulate(float elapsed) override
    {
        // A second call before the results are fetched is ignored, and its time is not added.
        if (running)
            return;
        removeReleased();
        pendingTime = elapsed;
        running = true;
    }
    void flushStream() override {}
    bool fetchResults(uint32_t &errorState) override;
    bool isWritable() const override { return !running; }
    SceneStats getStats() const override { return stats; }
    void getActiveActors(std::vector<Actor *> &out) const override
    {
        for (Actor *actor : active)
            if (actor != nullptr)
                out.push_back(actor);
    }
    Actor *createActor(const ActorDesc &actorDesc) override;
    void releaseActor(Actor &actor) override;
    // Empty places still count in the vector: 10 places with 3 of them released make 7 actors.
    int getNbActors() const override { return int(actors.size() - releasedActors); }
    Actor *getActor(int index) override
    {
        // The gaps are closed first, so that indices run without holes from 0 to getNbActors() -
        // 1. A release can therefore shift the index of the actors behind it.
        compactActors();
        return index >= 0 && index < int(actors.size()) ? actors[size_t(index)].get() : nullptr;
    }
    Joint *createJoint(const JointDesc &jointDesc) override
    {
        if (!writable("Scene::createJoint"))
            return nullptr;
        auto joint = std::make_unique<BulletJoint>(*this, jointDesc);
        if (!joint->build())
            return nullptr;
        joints.push_back(std::move(joint));
        return joints.back().get();
    }
    void releaseJoint(Joint &joint) override
    {
        if (!writable("Scene::releaseJoint"))
            return;
        eraseOwned(joints, &joint);
    }
    Fluid *createFluid(const FluidDesc &fluidDesc) override
    {
        if (!writable("Scene::createFluid") || fluidDesc.maxParticles <= 0)
            return nullptr;
        fluids.push_back(std::make_unique<BulletFluid>(*this, fluidDesc));
        return fluids.back().get();
    }
    void releaseFluid(Fluid &fluid) override
    {
        if (!writable("Scene::releaseFluid"))
            return;
        eraseOwned(fluids, &fluid);
    }
    bool raycastClosest(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                        RayHit &hit) override;
    int overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                            std::vector<Shape *> &out) override;
    int cullShapes(const std::vector<Plane> &planes, int capacity, std::vector<Shape *> &out) override;
    const DebugRenderable &getDebugRenderable() override;

    // Released actors leave the world before it is next stepped or asked.
    // Bullet finds a body's pairs by walking every pair of the scene, so a
    // crowd let go of in a row (a mission's objects) would cost each body
    // all the others' pairs: theirs are dropped in one walk instead, and the
    // bodies then leave with no pairs to look for.
    void removeReleased()
    {
        // For a small number each destructor simply removes its own body, and Bullet walks the
        // pairs once for each.
        if (released.size() < 16)
        {
            released.clear();
            return;
        }
        std::unordered_set<const btBroadphaseProxy *> leaving;
        for (auto &actor : released)
            if (actor->body && actor->body->getBroadphaseHandle() != nullptr)
                leaving.insert(actor->body->getBroadphaseHandle());
        struct Leaving final : btOverlapCallback
        {
            const std::unordered_set<const btBroadphaseProxy *> *proxies = nullptr;
            bool processOverlap(btBroadphasePair &pair) override
            {
                // Returning true makes the cache drop the pair.
                return proxies->count(pair.m_pProxy0) != 0 || proxies->count(pair.m_pProxy1) != 0;
            }
        } drop;
        drop.proxies = &leaving;
        btOverlappingPairCache *pairs = broadphase.m_paircache;
        pairs->processAllOverlappingPairs(&drop, &dispatcher);
        btHashedOverlappingPairCache none;
        // While the bodies leave, Bullet searches this empty cache. The actors must be destroyed
        // between the two assignments, and the real cache put back before the empty one goes out
        // of scope.
        broadphase.m_paircache = &none;
        released.clear();
        broadphase.m_paircache = pairs;
    }
    // The released actors' empty places go, in order.
    void compactActors()
    {
        if (releasedActors == 0)
            return;
        actors.erase(std::remove(actors.begin(), actors.end(), nullptr), actors.end());
        // Each slot must match the actor's new position, or releaseActor would not find it.
        // releasedActors counts the empty places, so it returns to zero here.
        for (size_t i = 0; i < actors.size(); ++i)
            actors[i]->slot = i;
        releasedActors = 0;
    }
    void refilterAll()
    {
        // Empty places hold null pointers, so they have to go before the loop calls into each
        // actor.
        compactActors();
        for (auto &actor : actors)
            actor->refilter();
    }
    void reportContacts();
    Shape *shapeOf(const btCollisionObject *object, int childIndex)
    {
        auto *actor = static_cast<BulletActor *>(object->getUserPointer());
        if (actor == nullptr || actor->shapes.empty())
            return nullptr;
        // In a compound the child index matches the shape index, because createActor adds both in
        // the same order. Any index out of range, such as -1 or a triangle number on a single
        // mesh, falls back to the first shape.
        if (childIndex < 0 || childIndex >= int(actor->shapes.size()))
            childIndex = 0;
        return actor->shapes[size_t(childIndex)].get();
    }

    static constexpr uint32_t notifyMask = PairNotifyOnStartTouch | PairNotifyOnEndTouch | PairNotifyOnTouch;

    BulletSdk &sdk;
    SceneDesc desc;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world is built from the four objects above and keeps using them, so it has to be
    // declared after them and is destroyed before them.
    btDiscreteDynamicsWorld world;
    DebugCollector debug;
    DebugRenderable renderable;
    std::vector<std::unique_ptr<BulletMaterial>> materials;
    std::vector<std::unique_ptr<BulletActor>> actors;
    std::vector<std::unique_ptr<BulletJoint>> joints;
    std::vector<std::unique_ptr<BulletFluid>> fluids;
    bool collide[16][16];
    uint32_t groupPairs[16][16];
    bool anyNotify = false;
    // Holds all flags set for a pair of actors, not just PairIgnore. The keys are addresses, so an
    // entry must not outlive its actors.
    std::map<std::pair<const Actor *, const Actor *>, uint32_t> ignoredPairs;
    float stepSize = 1.0f / 60.0f;
    int maxSubSteps = 8;
    bool fixed = true;
    bool running = false;
    float pendingTime = 0;
    SceneStats stats;
    // These pointers own nothing; releaseActor sets an entry to null, and readers have to skip it.
    std::vector<Actor *> active;
    size_t releasedActors = 0;
    // Actors let go of but still in the world, kept alive until removeReleased destroys them.
    std::vector<std::unique_ptr<BulletActor>> released;
};

} // namespace bulletsdk
} // namespace psdk
