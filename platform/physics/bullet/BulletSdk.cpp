// The physics SDK on Bullet: one discrete dynamics world per scene, stepped
// at a fixed 1/60 s inside fetchResults; group tables and ignored pairs in a
// broadphase filter; contact reports from the manifolds; fluids as a bag of
// particles integrated against the world's ray test.
//
// [SECTION] Meshes and SDK
// [SECTION] Actors and shapes
// [SECTION] Joints
// [SECTION] Fluids
// [SECTION] Scene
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
namespace
{

btVector3 bt(const Vector3 &v)
{
    return btVector3(v.x, v.y, v.z);
}
Vector3 vec(const btVector3 &v)
{
    return Vector3(v.x(), v.y(), v.z());
}
btQuaternion bt(const Quaternion &q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quaternion quat(const btQuaternion &q)
{
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

class BulletScene;

// [SECTION] Meshes and SDK

class BulletTriangleMesh final : public TriangleMesh
{
  public:
    explicit BulletTriangleMesh(MeshData meshData) : data(std::move(meshData))
    {
        btIndexedMesh part;
        part.m_numTriangles = int(data.triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char *>(data.triangles.data());
        part.m_triangleIndexStride = 12;
        part.m_numVertices = int(data.points.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char *>(data.points.data());
        part.m_vertexStride = 12;
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true);
    }
    const MeshData &getData() const override { return data; }
    btBvhTriangleMeshShape *getShape() { return shape.get(); }

  private:
    MeshData data;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

class BulletConvexMesh final : public ConvexMesh
{
  public:
    explicit BulletConvexMesh(MeshData meshData) : data(std::move(meshData)) {}
    const MeshData &getData() const override { return data; }

  private:
    MeshData data;
};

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
        if (readCookedMesh(stream, cookedKindTriangleMesh, data) != CookedReadResult::Ok)
            return nullptr;
        return std::make_shared<BulletTriangleMesh>(std::move(data));
    }
    std::shared_ptr<ConvexMesh> createConvexMesh(Stream &stream) override
    {
        MeshData data;
        if (readCookedMesh(stream, cookedKindConvex, data) != CookedReadResult::Ok || data.points.size() < 4)
            return nullptr;
        return std::make_shared<BulletConvexMesh>(std::move(data));
    }
    std::shared_ptr<CcdSkeleton> createCcdSkeleton(const MeshData &mesh) override
    {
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

class BulletShape final : public Shape
{
  public:
    BulletShape(BulletActor &actor, const ShapeDesc &desc, std::unique_ptr<btCollisionShape> own,
                btCollisionShape *shape)
        : actor(actor), desc(desc), own(std::move(own)), shape(shape)
    {
    }
    ShapeType getType() const override { return desc.type; }
    Actor &getActor() override;
    void setFlag(ShapeFlag flag, bool on) override;
    bool getFlag(ShapeFlag flag) const override { return (desc.flags & flag) != 0; }
    void setGroup(int group) override;
    int getGroup() const override { return desc.group; }
    Bounds getWorldBounds() const override;
    void setPlane(const Vector3 &normal, float distance) override;
    const ShapeDesc &getDesc() const override { return desc; }
    bool raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &hit) override;

    btTransform worldTransform() const;

    BulletActor &actor;
    ShapeDesc desc;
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
        return vec(body->getVelocityInLocalPoint(bt(point) - body->getWorldTransform().getOrigin()));
    }
    void setLinearVelocity(const Vector3 &velocity) override;
    void setAngularVelocity(const Vector3 &velocity) override;
    void updateMassFromShapes(float density, float totalMass) override;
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
    btTransform pose() const { return body->getWorldTransform() * bodyFromActor.inverse(); }
    void changeFlags(uint32_t newFlags);
    void applyMass();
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
    btVector3 inertiaPerMass{1, 1, 1};
    bool dynamic = false;
    uint32_t flags = 0;
    int group = 0;
    float mass = 0;
    float volume = 0;
    bool movedByUser = false;
    // Where the scene keeps it: a release empties its places at once and the
    // lists close up later, so that letting go of thousands of actors in a
    // row costs each one no walk through the others.
    size_t slot = 0;
    long activeSlot = -1;
};

// [SECTION] Joints

class BulletJoint final : public Joint
{
  public:
    BulletJoint(BulletScene &scene, const JointDesc &desc) : scene(scene), desc(desc) {}
    ~BulletJoint() override { destroyConstraint(); }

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
    JointState getState() const override
    {
        return broken || constraint == nullptr || !constraint->isEnabled() ? JointState::Broken
                                                                           : JointState::Simulating;
    }
    void loadFromDesc(const JointDesc &newDesc) override
    {
        if (getState() == JointState::Broken)
            return;
        desc = newDesc;
        destroyConstraint();
        build();
    }

    bool build();
    void destroyConstraint();
    bool uses(const BulletActor *actor) const { return desc.actors[0] == actor || desc.actors[1] == actor; }

    BulletScene &scene;
    JointDesc desc;
    std::unique_ptr<btTypedConstraint> constraint;
    bool broken = false;
};

// [SECTION] Fluids

class BulletFluid final : public Fluid
{
  public:
    BulletFluid(BulletScene &scene, const FluidDesc &desc) : scene(scene), desc(desc)
    {
        particles.reserve(size_t(std::max(0, desc.maxParticles)));
    }
    void addParticles(const FluidParticle *added, int count) override
    {
        for (int i = 0; i < count && int(particles.size()) < desc.maxParticles; ++i)
        {
            FluidParticle particle = added[i];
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
        auto channel = [](btScalar v) { return uint32_t(std::clamp(v, btScalar(0), btScalar(1)) * 255.0f); };
        return channel(c.x()) << 16 | channel(c.y()) << 8 | channel(c.z());
    }
    DebugRenderable *renderable = nullptr;
    int mode = DBG_DrawWireframe;
};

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
        stepSize = desc.maxTimestep > 0 ? desc.maxTimestep : 1.0f / 60.0f;
        maxSubSteps = std::max(1, desc.maxIterations);
        fixed = desc.fixedTimestep;
        materials.push_back(std::make_unique<BulletMaterial>(0, MaterialDesc()));
        for (auto &row : groupPairs)
            std::fill(std::begin(row), std::end(row), 0u);
        for (auto &row : collide)
            std::fill(std::begin(row), std::end(row), true);
    }
    ~BulletScene() override
    {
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
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto *o0 = static_cast<btCollisionObject *>(p0->m_clientObject);
        auto *o1 = static_cast<btCollisionObject *>(p1->m_clientObject);
        auto *a0 = static_cast<BulletActor *>(o0->getUserPointer());
        auto *a1 = static_cast<BulletActor *>(o1->getUserPointer());
        if (a0 == nullptr || a1 == nullptr)
            return true; // query objects
        if (!collide[a0->collisionGroup() & 15][a1->collisionGroup() & 15])
            return false;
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
        materials.push_back(std::make_unique<BulletMaterial>(int(materials.size()), materialDesc));
        return materials.back().get();
    }
    void setGroupCollisionFlag(int g1, int g2, bool on) override
    {
        if (g1 < 0 || g1 > 15 || g2 < 0 || g2 > 15 || !writable("Scene::setGroupCollisionFlag"))
            return;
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
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    }
    void setTiming(float maxTimestep, int maxIterations, bool fixedStep) override
    {
        if (!writable("Scene::setTiming"))
            return;
        if (maxTimestep > 0)
            stepSize = maxTimestep;
        maxSubSteps = std::max(1, maxIterations);
        fixed = fixedStep;
    }
    void simulate(float elapsed) override
    {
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
    int getNbActors() const override { return int(actors.size() - releasedActors); }
    Actor *getActor(int index) override
    {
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
        auto found = std::find_if(joints.begin(), joints.end(), [&](auto &j) { return j.get() == &joint; });
        if (found != joints.end())
            joints.erase(found);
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
        auto found = std::find_if(fluids.begin(), fluids.end(), [&](auto &f) { return f.get() == &fluid; });
        if (found != fluids.end())
            fluids.erase(found);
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
                return proxies->count(pair.m_pProxy0) != 0 || proxies->count(pair.m_pProxy1) != 0;
            }
        } drop;
        drop.proxies = &leaving;
        btOverlappingPairCache *pairs = broadphase.m_paircache;
        pairs->processAllOverlappingPairs(&drop, &dispatcher);
        btHashedOverlappingPairCache none;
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
        for (size_t i = 0; i < actors.size(); ++i)
            actors[i]->slot = i;
        releasedActors = 0;
    }
    void refilterAll()
    {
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
    std::map<std::pair<const Actor *, const Actor *>, uint32_t> ignoredPairs;
    float stepSize = 1.0f / 60.0f;
    int maxSubSteps = 8;
    bool fixed = true;
    bool running = false;
    float pendingTime = 0;
    SceneStats stats;
    std::vector<Actor *> active;
    size_t releasedActors = 0;
    std::vector<std::unique_ptr<BulletActor>> released;
};

// --- shapes

Actor &BulletShape::getActor()
{
    return actor;
}

void BulletShape::setFlag(ShapeFlag flag, bool on)
{
    if (!actor.writable("Shape::setFlag"))
        return;
    desc.flags = on ? desc.flags | flag : desc.flags & ~uint32_t(flag);
}

void BulletShape::setGroup(int newGroup)
{
    if (!actor.writable("Shape::setGroup"))
        return;
    desc.group = newGroup;
    actor.refilter();
}

btTransform BulletShape::worldTransform() const
{
    return actor.body->getWorldTransform() * local;
}

Bounds BulletShape::getWorldBounds() const
{
    btVector3 low, high;
    shape->getAabb(worldTransform(), low, high);
    return {vec(low), vec(high)};
}

void BulletShape::setPlane(const Vector3 &normal, float distance)
{
    if (desc.type != ShapeType::Plane || !actor.writable("PlaneShape::setPlane"))
        return;
    desc.planeNormal = normal;
    desc.planeDistance = distance;
    auto replacement = std::make_unique<btStaticPlaneShape>(bt(normal), distance);
    shape = replacement.get();
    if (actor.compound == nullptr)
        actor.body->setCollisionShape(shape);
    else
        actor.compound->updateChildTransform(0, local); // planes are single shapes in practice
    own = std::move(replacement);
    actor.refilter();
}

bool BulletShape::raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &hit)
{
    const btVector3 from = bt(origin);
    const btVector3 to =
        bt(origin + Vector3(direction.x * maxDistance, direction.y * maxDistance, direction.z * maxDistance));
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, actor.body.get(), shape, worldTransform(), result);
    if (!result.hasHit())
        return false;
    hit.shape = this;
    hit.impact = vec(result.m_hitPointWorld);
    hit.normal = vec(result.m_hitNormalWorld.normalized());
    hit.distance = result.m_closestHitFraction * maxDistance;
    return true;
}

// --- actors

BulletActor::~BulletActor()
{
    if (body != nullptr)
        scene.world.removeRigidBody(body.get());
}

bool BulletActor::writable(const char *operation) const
{
    return scene.writable(operation);
}

void BulletActor::refilter()
{
    btBroadphaseProxy *proxy = body->getBroadphaseHandle();
    if (proxy != nullptr)
        scene.world.getPairCache()->cleanProxyFromPairs(proxy, &scene.dispatcher);
    body->activate(true);
}

void BulletActor::setGlobalPosition(const Vector3 &position)
{
    if (!writable("Actor::setGlobalPosition"))
        return;
    btTransform p = pose();
    p.setOrigin(bt(position));
    body->setWorldTransform(p * bodyFromActor);
    body->setInterpolationWorldTransform(body->getWorldTransform());
    scene.world.updateSingleAabb(body.get());
    movedByUser = true;
}

void BulletActor::setGlobalOrientation(const Quaternion &orientation)
{
    if (!writable("Actor::setGlobalOrientation"))
        return;
    btTransform p = pose();
    p.setRotation(bt(orientation));
    body->setWorldTransform(p * bodyFromActor);
    body->setInterpolationWorldTransform(body->getWorldTransform());
    scene.world.updateSingleAabb(body.get());
    movedByUser = true;
}

void BulletActor::moveGlobalPosition(const Vector3 &position)
{
    // Kinematic bodies take their velocity from the change at the next step.
    if (!writable("Actor::moveGlobalPosition"))
        return;
    btTransform p = pose();
    p.setOrigin(bt(position));
    body->setWorldTransform(p * bodyFromActor);
    body->activate(true);
}

void BulletActor::moveGlobalOrientation(const Quaternion &orientation)
{
    if (!writable("Actor::moveGlobalOrientation"))
        return;
    btTransform p = pose();
    p.setRotation(bt(orientation));
    body->setWorldTransform(p * bodyFromActor);
    body->activate(true);
}

void BulletActor::setLinearVelocity(const Vector3 &velocity)
{
    if (!dynamic || !writable("Actor::setLinearVelocity"))
        return;
    body->setLinearVelocity(bt(velocity));
    body->activate(true);
}

void BulletActor::setAngularVelocity(const Vector3 &velocity)
{
    if (!dynamic || !writable("Actor::setAngularVelocity"))
        return;
    body->setAngularVelocity(bt(velocity));
    body->activate(true);
}

void BulletActor::applyMass()
{
    const bool kinematic = (flags & BodyKinematic) != 0;
    const float bodyMass = dynamic && !kinematic ? mass : 0.0f;
    body->setMassProps(bodyMass, inertiaPerMass * bodyMass);
    body->updateInertiaTensor();
}

void BulletActor::updateMassFromShapes(float density, float totalMass)
{
    if (!dynamic || !writable("Actor::updateMassFromShapes"))
        return;
    const float newMass = density > 0 ? density * volume : totalMass;
    if (!(newMass > 0))
        return;
    mass = newMass;
    applyMass();
}

void BulletActor::addForceAtPos(const Vector3 &force, const Vector3 &position, ForceMode mode)
{
    if (!dynamic || !writable("Actor::addForceAtPos"))
        return;
    const btVector3 relative = bt(position) - body->getWorldTransform().getOrigin();
    if (mode == ForceMode::VelocityChange || mode == ForceMode::SmoothVelocityChange)
        body->applyImpulse(bt(force) * mass, relative);
    else
        body->applyImpulse(bt(force), relative);
    body->activate(true);
}

void BulletActor::addForce(const Vector3 &force, ForceMode mode)
{
    if (!dynamic || !writable("Actor::addForce"))
        return;
    if (mode == ForceMode::VelocityChange || mode == ForceMode::SmoothVelocityChange)
        body->setLinearVelocity(body->getLinearVelocity() + bt(force) * body->getLinearFactor());
    else
        body->applyCentralImpulse(bt(force));
    body->activate(true);
}

void BulletActor::setLinearDamping(float damping)
{
    if (!writable("Actor::setLinearDamping"))
        return;
    body->setDamping(bulletDamping(damping), body->getAngularDamping());
}

void BulletActor::setAngularDamping(float damping)
{
    if (!writable("Actor::setAngularDamping"))
        return;
    body->setDamping(body->getLinearDamping(), bulletDamping(damping));
}

void BulletActor::putToSleep()
{
    if (!dynamic || !writable("Actor::putToSleep"))
        return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void BulletActor::wakeUp(float)
{
    if (!dynamic || !writable("Actor::wakeUp"))
        return;
    body->activate(true);
}

void BulletActor::setGroup(int newGroup)
{
    if (!writable("Actor::setGroup"))
        return;
    group = newGroup;
}

void BulletActor::changeFlags(uint32_t newFlags)
{
    if (!dynamic || !writable("Actor::setBodyFlag"))
        return;
    const uint32_t old = flags;
    flags = newFlags;
    body->setLinearFactor(btVector3(flags & BodyFrozenPosX ? 0 : 1, flags & BodyFrozenPosY ? 0 : 1,
                                    flags & BodyFrozenPosZ ? 0 : 1));
    body->setAngularFactor(btVector3(flags & BodyFrozenRotX ? 0 : 1, flags & BodyFrozenRotY ? 0 : 1,
                                     flags & BodyFrozenRotZ ? 0 : 1));
    if (flags & BodyDisableGravity)
    {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(scene.world.getGravity());
    }
    if ((old ^ flags) & BodyKinematic)
    {
        if (flags & BodyKinematic)
        {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(ACTIVE_TAG);
        }
        scene.world.removeRigidBody(body.get());
        applyMass();
        scene.world.addRigidBody(body.get());
        if (flags & BodyDisableGravity)
            body->setGravity(btVector3(0, 0, 0));
    }
    body->activate(true);
}

btTransform localTransform(const ShapeDesc &desc)
{
    return btTransform(bt(desc.localOrientation), bt(desc.localPosition));
}

float shapeVolume(const ShapeDesc &desc, const btCollisionShape &shape)
{
    constexpr float pi = 3.1415927f;
    switch (desc.type)
    {
    case ShapeType::Box:
        return 8.0f * desc.dimensions.x * desc.dimensions.y * desc.dimensions.z;
    case ShapeType::Capsule:
        return pi * desc.radius * desc.radius * desc.height +
               4.0f / 3.0f * pi * desc.radius * desc.radius * desc.radius;
    case ShapeType::Convex:
    {
        btVector3 low, high;
        shape.getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        return 0.5f * size.x() * size.y() * size.z(); // a hull fills about half its box
    }
    default:
        return 0.0f;
    }
}

Actor *BulletScene::createActor(const ActorDesc &actorDesc)
{
    if (!writable("Scene::createActor") || actorDesc.shapes.empty())
        return nullptr;
    auto actor = std::make_unique<BulletActor>(*this);
    actor->dynamic = actorDesc.hasBody;
    actor->flags = actorDesc.hasBody ? actorDesc.body.flags : 0;
    actor->group = actorDesc.group;

    // Shapes: refuse what the SDK would refuse.
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<btCollisionShape *> built;
    for (const ShapeDesc &shapeDesc : actorDesc.shapes)
    {
        std::unique_ptr<btCollisionShape> own;
        btCollisionShape *shape = nullptr;
        switch (shapeDesc.type)
        {
        case ShapeType::Box:
        {
            const Vector3 &d = shapeDesc.dimensions;
            if (!(d.x > 0 && d.y > 0 && d.z > 0))
                return nullptr;
            own = std::make_unique<btBoxShape>(bt(d));
            break;
        }
        case ShapeType::Capsule:
            if (!(shapeDesc.radius > 0 && shapeDesc.height >= 0))
                return nullptr;
            own = std::make_unique<btCapsuleShape>(shapeDesc.radius, shapeDesc.height);
            break;
        case ShapeType::Plane:
            if (actorDesc.hasBody)
                return nullptr;
            own = std::make_unique<btStaticPlaneShape>(bt(shapeDesc.planeNormal), shapeDesc.planeDistance);
            break;
        case ShapeType::Convex:
        {
            if (shapeDesc.convexMesh == nullptr)
                return nullptr;
            const MeshData &data = shapeDesc.convexMesh->getData();
            auto hull = std::make_unique<btConvexHullShape>(&data.points[0].x, int(data.points.size()), 12);
            hull->optimizeConvexHull();
            own = std::move(hull);
            actor->keep.push_back(shapeDesc.convexMesh);
            break;
        }
        case ShapeType::TriangleMesh:
            if (shapeDesc.triangleMesh == nullptr || actorDesc.hasBody)
                return nullptr;
            shape = static_cast<BulletTriangleMesh &>(*shapeDesc.triangleMesh).getShape();
            actor->keep.push_back(shapeDesc.triangleMesh);
            break;
        }
        if (own != nullptr)
            shape = own.get();
        owned.push_back(std::move(own));
        built.push_back(shape);
    }

    const btTransform actorPose(bt(actorDesc.orientation), bt(actorDesc.position));
    float volume = 0;
    btVector3 centre(0, 0, 0);
    for (size_t i = 0; i < built.size(); ++i)
    {
        const float v = shapeVolume(actorDesc.shapes[i], *built[i]) * actorDesc.shapes[i].density;
        volume += v;
        centre += bt(actorDesc.shapes[i].localPosition) * v;
    }
    btCollisionShape *bodyShape = nullptr;
    if (built.size() == 1)
    {
        // One shape: the body sits at the shape, so no compound is needed.
        actor->bodyFromActor = localTransform(actorDesc.shapes[0]);
        bodyShape = built[0];
    }
    else
    {
        // Several: a compound around the centre of mass.
        centre = volume > 0 ? centre / volume : btVector3(0, 0, 0);
        actor->bodyFromActor = btTransform(btQuaternion::getIdentity(), centre);
        actor->compound = std::make_unique<btCompoundShape>(true, int(built.size()));
        for (size_t i = 0; i < built.size(); ++i)
            actor->compound->addChildShape(
                actor->bodyFromActor.inverse() * localTransform(actorDesc.shapes[i]), built[i]);
        bodyShape = actor->compound.get();
    }
    actor->volume = volume;
    actor->mass = actorDesc.hasBody ? std::max(1e-6f, actorDesc.density * volume) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (actorDesc.hasBody)
        bodyShape->calculateLocalInertia(1.0f, inertia);
    actor->inertiaPerMass = inertia;

    const int materialIndex = actorDesc.shapes[0].material;
    const MaterialDesc &material =
        materials[size_t(materialIndex >= 0 && materialIndex < int(materials.size()) ? materialIndex : 0)]
            ->desc;
    btRigidBody::btRigidBodyConstructionInfo info(actor->mass, nullptr, bodyShape, inertia * actor->mass);
    info.m_startWorldTransform = actorPose * actor->bodyFromActor;
    info.m_friction = material.dynamicFriction;
    info.m_restitution = material.restitution;
    info.m_linearDamping = bulletDamping(actorDesc.body.linearDamping);
    info.m_angularDamping = bulletDamping(actorDesc.body.angularDamping);
    actor->body = std::make_unique<btRigidBody>(info);
    actor->body->setUserPointer(actor.get());
    if (!actorDesc.hasBody)
        actor->body->setCollisionFlags(actor->body->getCollisionFlags() |
                                       btCollisionObject::CF_STATIC_OBJECT);

    for (size_t i = 0; i < built.size(); ++i)
    {
        auto shape =
            std::make_unique<BulletShape>(*actor, actorDesc.shapes[i], std::move(owned[i]), built[i]);
        shape->local = actor->compound == nullptr ? btTransform::getIdentity()
                                                  : actor->compound->getChildTransform(int(i));
        actor->shapes.push_back(std::move(shape));
    }

    // Thin boxes sweep a sphere inside their skeleton.
    if (actorDesc.hasBody && sdk.getParameter(ParamContinuousCd) > 0)
        for (const ShapeDesc &shapeDesc : actorDesc.shapes)
            if (shapeDesc.ccdSkeleton != nullptr)
            {
                float smallest = 1e9f;
                for (const Vector3 &p : shapeDesc.ccdSkeleton->getData().points)
                    smallest = std::min({smallest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                actor->body->setCcdMotionThreshold(smallest);
                actor->body->setCcdSweptSphereRadius(smallest);
            }

    world.addRigidBody(actor->body.get());
    if (actorDesc.hasBody)
    {
        const uint32_t startFlags = actor->flags;
        actor->flags = 0;
        if (startFlags != 0)
            actor->changeFlags(startFlags);
        if (actorDesc.body.wakeUpCounter <= 0)
            actor->body->setActivationState(ISLAND_SLEEPING);
    }
    actor->slot = actors.size();
    actors.push_back(std::move(actor));
    return actors.back().get();
}

void BulletScene::releaseActor(Actor &actor)
{
    if (!writable("Scene::releaseActor"))
        return;
    auto *bulletActor = static_cast<BulletActor *>(&actor);
    // Joints on the actor break with it rather than keep a dead body.
    for (auto &joint : joints)
        if (joint->uses(bulletActor))
        {
            joint->destroyConstraint();
            joint->broken = true;
            for (Actor *&side : joint->desc.actors)
                if (side == &actor)
                    side = nullptr;
        }
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
        it = it->first.first == &actor || it->first.second == &actor ? ignoredPairs.erase(it) : std::next(it);
    if (bulletActor->activeSlot >= 0 && size_t(bulletActor->activeSlot) < active.size() &&
        active[size_t(bulletActor->activeSlot)] == &actor)
        active[size_t(bulletActor->activeSlot)] = nullptr;
    const size_t slot = bulletActor->slot;
    if (slot < actors.size() && actors[slot].get() == bulletActor)
    {
        released.push_back(std::move(actors[slot]));
        if (++releasedActors > actors.size() / 2)
            compactActors();
    }
}

// --- joints

btTransform jointFrame(const Vector3 &anchor, const Vector3 &axis, const Vector3 &normal)
{
    btVector3 x = bt(axis).normalized();
    btVector3 y = bt(normal);
    y = (y - x * x.dot(y));
    if (y.length2() < 1e-8f)
        y = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, bt(anchor));
}

bool BulletJoint::build()
{
    btRigidBody *bodies[2];
    btTransform frames[2];
    if (desc.actors[0] == nullptr && desc.actors[1] == nullptr)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        auto *actor = static_cast<BulletActor *>(desc.actors[i]);
        const btTransform frame = jointFrame(desc.localAnchor[i], desc.localAxis[i], desc.localNormal[i]);
        if (actor == nullptr)
        {
            bodies[i] = &btTypedConstraint::getFixedBody();
            frames[i] = frame;
        }
        else
        {
            bodies[i] = actor->body.get();
            frames[i] = actor->bodyFromActor.inverse() * frame;
        }
    }
    auto range = [](Motion motion, float low, float high, float &lo, float &hi)
    {
        if (motion == Motion::Locked)
            lo = hi = 0;
        else if (motion == Motion::Limited)
            lo = low, hi = high;
        else
            lo = 1, hi = -1;
    };
    auto *dof = new btGeneric6DofConstraint(*bodies[0], *bodies[1], frames[0], frames[1], true);
    constraint.reset(dof);
    float lo, hi;
    if (desc.type == JointType::Spherical)
    {
        dof->setLinearLowerLimit(btVector3(0, 0, 0));
        dof->setLinearUpperLimit(btVector3(0, 0, 0));
        if (desc.twistLimitEnabled)
            dof->getRotationalLimitMotor(0)->m_loLimit = desc.twistLow.value,
            dof->getRotationalLimitMotor(0)->m_hiLimit = desc.twistHigh.value;
        else
            dof->getRotationalLimitMotor(0)->m_loLimit = 1, dof->getRotationalLimitMotor(0)->m_hiLimit = -1;
        const float swing = desc.swingLimitEnabled ? std::min(desc.swingLimit.value, 1.5f) : 1.5f;
        for (int axis = 1; axis < 3; ++axis)
        {
            dof->getRotationalLimitMotor(axis)->m_loLimit = -swing;
            dof->getRotationalLimitMotor(axis)->m_hiLimit = swing;
        }
    }
    else
    {
        btVector3 low, high;
        range(desc.xMotion, 0, 0, lo, hi), low.setX(lo), high.setX(hi);
        range(desc.yMotion, 0, 0, lo, hi), low.setY(lo), high.setY(hi);
        range(desc.zMotion, 0, 0, lo, hi), low.setZ(lo), high.setZ(hi);
        dof->setLinearLowerLimit(low);
        dof->setLinearUpperLimit(high);
        range(desc.twistMotion, desc.twistLow.value, desc.twistHigh.value, lo, hi);
        dof->getRotationalLimitMotor(0)->m_loLimit = lo, dof->getRotationalLimitMotor(0)->m_hiLimit = hi;
        // Bullet keeps the middle axis within a quarter turn.
        range(desc.swing1Motion, -std::min(desc.swing1.value, 1.5f), std::min(desc.swing1.value, 1.5f), lo,
              hi);
        dof->getRotationalLimitMotor(1)->m_loLimit = lo, dof->getRotationalLimitMotor(1)->m_hiLimit = hi;
        range(desc.swing2Motion, -desc.swing2.value, desc.swing2.value, lo, hi);
        dof->getRotationalLimitMotor(2)->m_loLimit = lo, dof->getRotationalLimitMotor(2)->m_hiLimit = hi;
    }
    if (desc.maxForce < 3.0e38f)
        constraint->setBreakingImpulseThreshold(std::max(desc.maxForce, 0.0f) * scene.stepSize);
    scene.world.addConstraint(constraint.get(), !desc.collisionEnabled);
    for (btRigidBody *body : bodies)
        body->activate(true);
    return true;
}

void BulletJoint::destroyConstraint()
{
    if (constraint != nullptr)
        scene.world.removeConstraint(constraint.get());
    constraint.reset();
}

// --- fluids

void BulletFluid::step(float dt)
{
    const float damping = std::max(0.0f, 1.0f - desc.damping * dt);
    const Vector3 gravity = desc.disableGravity ? Vector3() : vec(scene.world.getGravity());
    const float restitution = desc.staticCollisionRestitution;
    size_t kept = 0;
    for (FluidParticle &particle : particles)
    {
        if (particle.life > 0)
        {
            particle.life -= dt;
            if (particle.life <= 0)
                continue; // lived out
        }
        Vector3 velocity =
            particle.velocity + Vector3((acceleration.x + gravity.x) * dt, (acceleration.y + gravity.y) * dt,
                                        (acceleration.z + gravity.z) * dt);
        velocity.scale(damping);
        const Vector3 move(velocity.x * dt, velocity.y * dt, velocity.z * dt);
        const float length = move.getLength();
        Vector3 next = particle.position + move;
        if (length > 1e-6f && (desc.collideStatic || desc.collideDynamic))
        {
            RayHit hit;
            const Vector3 direction = move.getDivided(length);
            if (scene.raycastClosest(particle.position, direction, length, hit))
            {
                // Reflect the normal part with the restitution, keep the rest.
                const float along = velocity.getDotWith(hit.normal);
                velocity -= Vector3(hit.normal.x * along * (1 + restitution),
                                    hit.normal.y * along * (1 + restitution),
                                    hit.normal.z * along * (1 + restitution));
                const float lift = 0.01f;
                next = hit.impact + Vector3(hit.normal.x * lift, hit.normal.y * lift, hit.normal.z * lift);
            }
        }
        particle.position = next;
        particle.velocity = velocity;
        particles[kept++] = particle;
    }
    particles.resize(kept);
    if (desc.writeBuffer != nullptr && desc.writeCount != nullptr)
    {
        const size_t count = std::min(particles.size(), size_t(std::max(0, desc.writeCapacity)));
        std::copy(particles.begin(), particles.begin() + long(count), desc.writeBuffer);
        *desc.writeCount = uint32_t(count);
    }
}

// --- scene

bool BulletScene::fetchResults(uint32_t &errorState)
{
    errorState = 0;
    if (!running)
        return false;
    const float elapsed = pendingTime;
    if (fixed)
        world.stepSimulation(elapsed, maxSubSteps, stepSize);
    else
        world.stepSimulation(elapsed, 0);
    for (auto &fluid : fluids)
        fluid->step(elapsed);

    compactActors();
    active.clear();
    stats.actors = uint32_t(actors.size());
    stats.dynamicActors = 0;
    stats.dynamicActorsInAwakeGroups = 0;
    for (auto &actor : actors)
    {
        actor->activeSlot = -1;
        if (!actor->dynamic)
            continue;
        ++stats.dynamicActors;
        btRigidBody &body = *actor->body;
        // Bullet takes a body whose bounds overflow out of the simulation.
        if (body.getActivationState() == DISABLE_SIMULATION)
            errorState = 1;
        if (body.isActive() || actor->movedByUser)
        {
            ++stats.dynamicActorsInAwakeGroups;
            actor->activeSlot = long(active.size());
            active.push_back(actor.get());
            const btVector3 &p = body.getWorldTransform().getOrigin();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
                errorState = 1;
        }
        actor->movedByUser = false;
    }
    stats.maxDynamicActorsInAwakeGroups =
        std::max(stats.maxDynamicActorsInAwakeGroups, stats.dynamicActorsInAwakeGroups);
    running = false;
    // Reports run with the scene writable again, as the library reads actors there.
    if (anyNotify && desc.contactReport != nullptr)
        reportContacts();
    return true;
}

void BulletScene::reportContacts()
{
    // One pair record per actor pair; compound children bring several manifolds.
    std::map<std::pair<const Actor *, const Actor *>, size_t> index;
    std::vector<ContactPair> pairs;
    std::vector<uint32_t> events;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m)
    {
        btPersistentManifold *manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        auto *a = static_cast<BulletActor *>(manifold->getBody0()->getUserPointer());
        auto *b = static_cast<BulletActor *>(manifold->getBody1()->getUserPointer());
        if (a == nullptr || b == nullptr)
            continue;
        const uint32_t flags =
            groupPairs[a->group & 15][b->group & 15] | groupPairs[b->group & 15][a->group & 15];
        if (!(flags & notifyMask) || (pairFlags(a, b) & PairIgnore))
            continue;
        auto [it, added] = index.try_emplace(key(a, b), pairs.size());
        if (added)
        {
            ContactPair pair;
            pair.actors[0] = a;
            pair.actors[1] = b;
            pairs.push_back(std::move(pair));
            events.push_back(flags);
        }
        ContactPair &pair = pairs[it->second];
        const bool forces = a->hasPointForces() || b->hasPointForces();
        const bool flipped = pair.actors[0] != a;
        for (int c = 0; c < manifold->getNumContacts(); ++c)
        {
            const btManifoldPoint &point = manifold->getContactPoint(c);
            ContactPoint out;
            out.point = vec(point.getPositionWorldOnB());
            // The normal points from the second actor towards the first.
            out.normal = vec(flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            out.hasForce = forces;
            out.force = forces ? point.getAppliedImpulse() / stepSize : 0.0f;
            pair.points.push_back(out);
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i)
        desc.contactReport->onContactNotify(pairs[i], events[i]);
}

bool BulletScene::raycastClosest(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                                 RayHit &hit)
{
    removeReleased();
    struct Closest : btCollisionWorld::ClosestRayResultCallback
    {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult &result, bool normalInWorld) override
        {
            child = 0;
            if (result.m_localShapeInfo != nullptr && result.m_localShapeInfo->m_shapePart == -1)
                child = result.m_localShapeInfo->m_triangleIndex;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
        }
        int child = 0;
    };
    const Vector3 end =
        origin + Vector3(direction.x * maxDistance, direction.y * maxDistance, direction.z * maxDistance);
    Closest result(bt(origin), bt(end));
    world.rayTest(bt(origin), bt(end), result);
    if (!result.hasHit())
        return false;
    hit.shape = shapeOf(result.m_collisionObject, result.child);
    hit.impact = vec(result.m_hitPointWorld);
    hit.normal = vec(result.m_hitNormalWorld.normalized());
    hit.distance = result.m_closestHitFraction * maxDistance;
    return hit.shape != nullptr;
}

int BulletScene::overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                                     std::vector<Shape *> &out)
{
    removeReleased();
    if (!(radius > 0) || capacity <= 0)
        return 0;
    struct Collector : btCollisionWorld::ContactResultCallback
    {
        btScalar addSingleResult(btManifoldPoint &, const btCollisionObjectWrapper *w0, int, int,
                                 const btCollisionObjectWrapper *w1, int, int) override
        {
            const btCollisionObjectWrapper *other = w0->getCollisionObject() == query ? w1 : w0;
            const btCollisionObjectWrapper *top = other;
            while (top->m_parent != nullptr)
                top = top->m_parent;
            int child = other != top ? other->m_index : 0;
            Shape *shape = scene->shapeOf(top->getCollisionObject(), child);
            if (shape != nullptr && std::find(found.begin(), found.end(), shape) == found.end())
                found.push_back(shape);
            return 0;
        }
        BulletScene *scene = nullptr;
        const btCollisionObject *query = nullptr;
        std::vector<Shape *> found;
    };
    btSphereShape sphere(radius);
    btCollisionObject object;
    object.setCollisionShape(&sphere);
    object.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
    Collector collector;
    collector.scene = this;
    collector.query = &object;
    world.contactTest(&object, collector);
    int stored = 0;
    for (Shape *shape : collector.found)
    {
        if (stored >= capacity)
            break;
        out.push_back(shape);
        ++stored;
    }
    return stored;
}

int BulletScene::cullShapes(const std::vector<Plane> &planes, int capacity, std::vector<Shape *> &out)
{
    compactActors();
    int stored = 0;
    for (auto &actor : actors)
        for (auto &shape : actor->shapes)
        {
            if (stored >= capacity)
                return stored;
            const Bounds bounds = shape->getWorldBounds();
            bool inside = true;
            for (const Plane &plane : planes)
            {
                // The box corner least outside this plane.
                const Vector3 &n = plane.normal;
                const Vector3 corner(n.x > 0 ? bounds.min.x : bounds.max.x,
                                     n.y > 0 ? bounds.min.y : bounds.max.y,
                                     n.z > 0 ? bounds.min.z : bounds.max.z);
                if (n.getDotWith(corner) + plane.d > 0)
                {
                    inside = false;
                    break;
                }
            }
            if (inside)
            {
                out.push_back(shape.get());
                ++stored;
            }
        }
    return stored;
}

const DebugRenderable &BulletScene::getDebugRenderable()
{
    renderable = DebugRenderable();
    if (sdk.getParameter(ParamVisualizationScale) <= 0)
        return renderable;
    debug.renderable = &renderable;
    removeReleased();
    compactActors();
    if (sdk.getParameter(ParamVisualizeCollisionShapes) > 0)
        for (auto &actor : actors)
            for (auto &shape : actor->shapes)
                if ((shape->desc.flags & ShapeVisualization) && shape->desc.type != ShapeType::Plane)
                    world.debugDrawObject(shape->worldTransform(), shape->shape,
                                          actor->dynamic ? btVector3(1, 1, 1) : btVector3(0.5f, 0.5f, 0.5f));
    if (sdk.getParameter(ParamVisualizeContactPoint) > 0)
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
        {
            btPersistentManifold *manifold = dispatcher.getManifoldByIndexInternal(m);
            for (int c = 0; c < manifold->getNumContacts(); ++c)
            {
                const btManifoldPoint &p = manifold->getContactPoint(c);
                debug.drawContactPoint(p.getPositionWorldOnB(), p.m_normalWorldOnB, 0, 0, btVector3(1, 0, 0));
            }
        }
    return renderable;
}

BulletSdk::~BulletSdk()
{
    scenes.clear();
}

Scene *BulletSdk::createScene(const SceneDesc &desc)
{
    scenes.push_back(std::make_unique<BulletScene>(*this, desc));
    return scenes.back().get();
}

void BulletSdk::releaseScene(Scene &scene)
{
    auto found = std::find_if(scenes.begin(), scenes.end(), [&](auto &s) { return s.get() == &scene; });
    if (found != scenes.end())
        scenes.erase(found);
}

} // namespace

// The SDK's damping is a rate per second (a velocity loses c of itself each
// second); Bullet keeps (1 - d) to the power of the step. Rates of 1 and more
// would otherwise stop a body dead.
float bulletDamping(float rate)
{
    return rate > 0 ? 1.0f - std::exp(-rate) : 0.0f;
}

std::unique_ptr<Sdk> createBulletSdk(const SdkDesc &, OutputStream *output)
{
    return std::make_unique<BulletSdk>(output);
}

} // namespace psdk
