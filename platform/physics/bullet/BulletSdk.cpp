// The physics SDK on Bullet: the scene's step and contact reports, its ray,
// sphere and frustum queries, its debug lines, and the SDK that makes scenes.
// The classes are in BulletSdkInternal.h; actors, joints and fluids in
// BulletSdk_actors.cpp, BulletSdk_joints.cpp and BulletSdk_fluids.cpp.
#include "platform/physics/bullet/BulletSdkInternal.h"

namespace psdk
{
namespace bulletsdk
{

// --- scene

bool BulletScene::fetchResults(uint32_t &errorState)
{
    errorState = 0;
    if (!running)
        return false;
    const float elapsed = pendingTime;
    // With a fixed step Bullet saves up the elapsed time and runs whole steps of stepSize: 0.04 s
    // at 1/60 s gives two steps and keeps about 0.0067 s for the next call. Time beyond
    // maxSubSteps steps is dropped. A maxSubSteps of 0, in the other branch, means one step as
    // long as elapsed.
    if (fixed)
        world.stepSimulation(elapsed, maxSubSteps, stepSize);
    else
        world.stepSimulation(elapsed, 0);
    // Fluids advance once by the whole elapsed time, however many steps the bodies took.
    for (auto &fluid : fluids)
        fluid->step(elapsed);

    compactActors();
    active.clear();
    stats.actors = uint32_t(actors.size());
    stats.dynamicActors = 0;
    stats.dynamicActorsInAwakeGroups = 0;
    for (auto &actor : actors)
    {
        // -1 marks an actor that is not in the active list; static actors keep it.
        actor->activeSlot = -1;
        if (!actor->dynamic)
            continue;
        ++stats.dynamicActors;
        btRigidBody &body = *actor->body;
        // Bullet takes a body whose bounds overflow out of the simulation.
        if (body.getActivationState() == DISABLE_SIMULATION)
            errorState = 1;
        // A dynamic actor the user moved is listed even when its body sleeps, so getActiveActors
        // also tells of moves made between steps.
        if (body.isActive() || actor->movedByUser)
        {
            ++stats.dynamicActorsInAwakeGroups;
            // Taken before the push, so the slot is the actor's own index in active.
            actor->activeSlot = long(active.size());
            active.push_back(actor.get());
            const btVector3 &p = body.getWorldTransform().getOrigin();
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
                errorState = 1;
        }
        actor->movedByUser = false;
    }
    // A high-water mark: unlike the counts above, it is not reset at each step.
    stats.maxDynamicActorsInAwakeGroups =
        std::max(stats.maxDynamicActorsInAwakeGroups, stats.dynamicActorsInAwakeGroups);
    running = false;
    // Reports run with the scene writable again, as the library reads actors there.
    if (anyNotify && desc.contactReport != nullptr)
        reportContacts();
    return true;
}

// Gathers all pairs from Bullet's manifolds first and calls the report only afterwards, so a
// callback never runs while the manifolds are being walked.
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
        // The pair table has 16 by 16 entries, so group 17 shares those of group 1. Both orders
        // are joined, which makes the flags the same whichever actor comes first.
        const uint32_t flags =
            groupPairs[a->group & 15][b->group & 15] | groupPairs[b->group & 15][a->group & 15];
        // Group flags decide whether to notify; PairIgnore set on the two actors themselves
        // overrules them.
        if (!(flags & notifyMask) || (pairFlags(a, b) & PairIgnore))
            continue;
        // A new pair gets the index its record is about to take; for a known pair try_emplace
        // leaves the stored index alone. events grows in step with pairs, so one index serves
        // both.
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
        // A later manifold may hold the same two bodies the other way round. Bullet's normal
        // points from its body 1 to its body 0, so it is negated then: (0, -1, 0) is reported as
        // (0, 1, 0), and the normals of one record agree.
        const bool flipped = pair.actors[0] != a;
        for (int c = 0; c < manifold->getNumContacts(); ++c)
        {
            const btManifoldPoint &point = manifold->getContactPoint(c);
            ContactPoint out;
            out.point = vec(point.getPositionWorldOnB());
            // The normal points from the second actor towards the first.
            out.normal = vec(flipped ? -point.m_normalWorldOnB : point.m_normalWorldOnB);
            out.hasForce = forces;
            // Bullet keeps the impulse of a step; divided by the step's length it is a force. An
            // impulse of 0.5 at 1/60 s gives 30.
            out.force = forces ? point.getAppliedImpulse() / stepSize : 0.0f;
            pair.points.push_back(out);
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i)
        desc.contactReport->onContactNotify(pairs[i], events[i]);
}

// The direction must have unit length, as the distance is the hit fraction times maxDistance: a
// fraction of 0.25 on a ray of 100 gives 25. Read hit only when the result is true, since it is
// also filled in when no shape is found for the object.
bool BulletScene::raycastClosest(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                                 RayHit &hit)
{
    removeReleased();
    struct Closest : btCollisionWorld::ClosestRayResultCallback
    {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult &result, bool normalInWorld) override
        {
            // Bullet calls this again for each closer hit, so the child is set anew every time and
            // the last one belongs to the closest hit. A shape part of -1 marks the index as a
            // compound's child; for a mesh it is a triangle number and must not be used as a
            // child.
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
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0) || capacity <= 0)
        return 0;
    struct Collector : btCollisionWorld::ContactResultCallback
    {
        btScalar addSingleResult(btManifoldPoint &, const btCollisionObjectWrapper *w0, int, int,
                                 const btCollisionObjectWrapper *w1, int, int) override
        {
            // Bullet may pass the query sphere on either side.
            const btCollisionObjectWrapper *other = w0->getCollisionObject() == query ? w1 : w0;
            const btCollisionObjectWrapper *top = other;
            // A compound's child comes in a wrapper of its own below the compound's. The topmost
            // one leads to the object, and the child's m_index tells which shape of it was
            // touched.
            while (top->m_parent != nullptr)
                top = top->m_parent;
            int child = other != top ? other->m_index : 0;
            Shape *shape = scene->shapeOf(top->getCollisionObject(), child);
            // Called once per contact point, so a shape touched at several points must be kept
            // from entering twice.
            if (shape != nullptr && std::find(found.begin(), found.end(), shape) == found.end())
                found.push_back(shape);
            return 0;
        }
        BulletScene *scene = nullptr;
        const btCollisionObject *query = nullptr;
        std::vector<Shape *> found;
    };
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world, so the query leaves nothing behind in
    // it.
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
        // The capacity limits what is handed out, not the search; out is appended to, not cleared.
        if (stored >= capacity)
            break;
        out.push_back(shape);
        ++stored;
    }
    return stored;
}

// Tests world bounds, not exact shapes: a box is dropped only when it lies wholly outside a single
// plane, so one near a corner of the frustum may be returned though it is outside. With no planes
// every shape passes, up to capacity.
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
                // If this corner is outside, the whole box is. For normal (1, 0, 0) and d = -10, a
                // box from x = 8 to 12 gives 8 - 10 = -2 and stays, while one from 11 to 12 gives
                // 1 and is dropped.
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

// The result refers to the scene's own buffer, which the next call rebuilds, so callers must not
// hold on to its contents.
const DebugRenderable &BulletScene::getDebugRenderable()
{
    renderable = DebugRenderable();
    if (sdk.getParameter(ParamVisualizationScale) <= 0)
        return renderable;
    // The drawing calls below add their geometry to this buffer through debug.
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
    // Scenes hold a reference to this SDK, so they are destroyed here while its members still
    // exist.
    scenes.clear();
}

Scene *BulletSdk::createScene(const SceneDesc &desc)
{
    // The SDK owns the scene. Growth of the list moves only the owning pointers, so scenes handed
    // out earlier stay where they are.
    scenes.push_back(std::make_unique<BulletScene>(*this, desc));
    return scenes.back().get();
}

void BulletSdk::releaseScene(Scene &scene)
{
    // A scene that is not in this SDK's list is left alone.
    auto found = std::find_if(scenes.begin(), scenes.end(), [&](auto &s) { return s.get() == &scene; });
    if (found != scenes.end())
        scenes.erase(found);
}

} // namespace bulletsdk

// The SDK's damping is a rate per second (a velocity loses c of itself each
// second); Bullet keeps (1 - d) to the power of the step. Rates of 1 and more
// would otherwise stop a body dead.
float bulletDamping(float rate)
{
    // With d = 1 - e^-rate, Bullet's (1 - d)^t becomes e^(-rate * t), the same decay for any step
    // length. A rate of 0.5 gives about 0.39 and a rate of 1 about 0.63; the result stays below 1
    // for ordinary rates. Zero, negative and NaN rates give no damping.
    return rate > 0 ? 1.0f - std::exp(-rate) : 0.0f;
}

std::unique_ptr<Sdk> createBulletSdk(const SdkDesc &, OutputStream *output)
{
    return std::make_unique<bulletsdk::BulletSdk>(output);
}

} // namespace psdk
