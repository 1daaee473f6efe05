// Bullet actors and their shapes: building a body from the shape
// descriptions, its pose, forces, mass, damping, sleep and flags.
#include "platform/physics/bullet/BulletSdkInternal.h"

namespace psdk
{
namespace bulletsdk
{

// --- shapes

Actor &BulletShape::getActor()
{
    return actor;
}

void BulletShape::setFlag(ShapeFlag flag, bool on)
{
    if (actor.writable("Shape::setFlag"))
        keepFlag(flag, on);
}

// The group feeds the pair filter, so the body's pairs have to be asked again. In an actor of
// several shapes only the first one's group counts there.
void BulletShape::setGroup(int newGroup)
{
    if (!actor.writable("Shape::setGroup"))
        return;
    desc.group = newGroup;
    actor.refilter();
}

// local is the identity for a single shape, since the body then sits at the shape itself. In a
// compound it is the child's offset from the centre of mass.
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
    // The old shape is still owned while the body is switched to the new one. For a body without a
    // compound this order matters: moving the replacement into own any earlier would leave the
    // body pointing at a freed shape.
    auto replacement = std::make_unique<btStaticPlaneShape>(bt(normal), distance);
    shape = replacement.get();
    if (actor.compound == nullptr)
        actor.body->setCollisionShape(shape);
    else
        actor.compound->updateChildTransform(0, local); // planes are single shapes in practice
    own = std::move(replacement);
    actor.refilter();
}

// Casts against this shape alone, without the broadphase or the group table. direction has to be
// of unit length for distances to come out right; on a miss, hit is left as it was.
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
    // The fraction runs from 0 to 1 along the ray, so a hit at 0.25 of a 20 unit ray is 5 units
    // away.
    hit.distance = result.m_closestHitFraction * maxDistance;
    return true;
}

// --- actors

BulletActor::~BulletActor()
{
    // The body is missing when createActor gave up before building it. Otherwise it has to leave
    // the world here, before the members are destroyed and its shapes go with them.
    if (body != nullptr)
        scene.world.removeRigidBody(body.get());
}

bool BulletActor::writable(const char *operation) const
{
    return scene.writable(operation);
}

// The broadphase asks the filter only when a pair first overlaps: a pair
// already touching would keep colliding after it was ignored (a thrown object
// and the tail that held it), and one switched back on would stay apart until
// the two parted. The proxy is made anew, so that every pair it overlaps is
// asked again.
void BulletActor::refilter()
{
    if (body->getBroadphaseHandle() != nullptr)
        scene.world.refreshBroadphaseProxy(body.get());
    // A sleeping body would otherwise stay hanging where it rested, even if it no longer collides
    // with what held it up.
    body->activate(true);
}

// Places the actor at once, without a sweep. The change is made to the actor's pose and carried
// back through bodyFromActor, so position means the actor's origin and not the centre of mass.
void BulletActor::setGlobalPosition(const Vector3 &position)
{
    if (!writable("Actor::setGlobalPosition"))
        return;
    btTransform p = pose();
    p.setOrigin(bt(position));
    body->setWorldTransform(p * bodyFromActor);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms. Making
    // them equal keeps the jump from being read as a very fast motion.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    // Brings the broadphase bounds up to date now, so that queries before the next step look in
    // the new place.
    scene.world.updateSingleAabb(body.get());
    movedByUser = true;
}

void BulletActor::setGlobalOrientation(const Quaternion &orientation)
{
    if (!writable("Actor::setGlobalOrientation"))
        return;
    // The turn is about the actor's origin, so the centre of mass may move. With an offset of (1,
    // 0, 0), an actor at the origin turned by 90 degrees about z has its body at (0, 1, 0).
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
    // pose() already holds an earlier move, so moving and then turning before one step adds up.
    // The interpolation transform is left alone on purpose: the step needs the old pose to find
    // the velocity.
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
    // A kinematic body is given zero mass, which makes it immovable for the solver. mass itself is
    // kept, so clearing the flag brings the old value back.
    const float bodyMass = dynamic && !kinematic ? mass : 0.0f;
    body->setMassProps(bodyMass, inertiaPerMass * bodyMass);
    // setMassProps changes the inertia in the body's own axes; the tensor in world axes, which the
    // solver uses, has to be worked out again from it.
    body->updateInertiaTensor();
}

void BulletActor::updateMassFromShapes(float density, float totalMass)
{
    if (!dynamic || !writable("Actor::updateMassFromShapes"))
        return;
    // density scales the shapes' own densities, which volume already contains: a box of volume 2
    // and density 3 counts as 6, and a density of 10 here gives a mass of 60. With a density of
    // zero or less, totalMass is taken instead.
    const float newMass = density > 0 ? density * volume : totalMass;
    // Written as a negation so that a NaN is refused along with zero and negative masses.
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
    // A velocity change is turned into an impulse by the mass: a change of 1 for a mass of 4 is an
    // impulse of 4. The offset from the centre of mass makes the same impulse add spin.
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
    // Bullet sets both dampings in one call. The other one is read back already converted, so it
    // must not go through bulletDamping again.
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
    // The velocities are cleared so that the body does not carry on with its old motion when it
    // wakes.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void BulletActor::wakeUp(float)
{
    if (!dynamic || !writable("Actor::wakeUp"))
        return;
    // The counter is not used: how long the body stays awake is left to Bullet's own deactivation
    // timer.
    body->activate(true);
}

void BulletActor::setGroup(int newGroup)
{
    if (!writable("Actor::setGroup"))
        return;
    // No refiltering is needed, because the pair filter reads the group of the first shape and not
    // this one.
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
        // The flag keeps the world from giving the body its gravity again when it is added, but
        // does not clear the gravity already set, hence the zero.
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(scene.world.getGravity());
    }
    // The exclusive or picks out a flag that really changed, so that other flags do not cost a
    // removal from the world.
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
            // setActivationState cannot leave DISABLE_DEACTIVATION, so the state has to be forced;
            // otherwise the body would never sleep again.
            body->forceActivationState(ACTIVE_TAG);
        }
        // Bullet chooses a body's filter group and its place among the moving bodies when it is
        // added, so a change between kinematic and dynamic needs a removal and a new start. The
        // mass is changed while the body is out.
        scene.world.removeRigidBody(body.get());
        applyMass();
        scene.world.addRigidBody(body.get());
        if (flags & BodyDisableGravity)
            body->setGravity(btVector3(0, 0, 0));
    }
    body->activate(true);
}

namespace
{

btTransform localTransform(const ShapeDesc &desc)
{
    return btTransform(bt(desc.localOrientation), bt(desc.localPosition));
}

// The hull's size as Bullet bounds it; other shapes have none.
Vector3 hullSize(const ShapeDesc &desc, const btCollisionShape &shape)
{
    if (desc.type != ShapeType::Convex)
        return Vector3();
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    return vec(high - low);
}

} // namespace

// Builds in stages: check all shapes, make their Bullet shapes, find the centre of mass, make the
// body, then add it to the world. A refusal comes before any body exists, so it leaves nothing
// behind in the world.
Actor *BulletScene::createActor(const ActorDesc &actorDesc)
{
    if (!writable("Scene::createActor") || actorDesc.shapes.empty())
        return nullptr;
    auto actor = std::make_unique<BulletActor>(*this);
    actor->dynamic = actorDesc.hasBody;
    actor->flags = actorDesc.hasBody ? actorDesc.body.flags : 0;
    actor->group = actorDesc.group;

    // Shapes: refuse what the SDK would refuse.
    for (const ShapeDesc &shapeDesc : actorDesc.shapes)
        if (!isShapeAccepted(shapeDesc, actorDesc.hasBody))
            return nullptr;
    // owned and built run in step with the shape descriptions. owned[i] stays empty for a triangle
    // mesh, whose shape the mesh keeps.
    std::vector<std::unique_ptr<btCollisionShape>> owned;
    std::vector<btCollisionShape *> built;
    for (const ShapeDesc &shapeDesc : actorDesc.shapes)
    {
        std::unique_ptr<btCollisionShape> own;
        btCollisionShape *shape = nullptr;
        switch (shapeDesc.type)
        {
        case ShapeType::Box:
            // Bullet takes half extents, so dimensions of (1, 1, 1) make a box 2 units wide.
            own = std::make_unique<btBoxShape>(bt(shapeDesc.dimensions));
            break;
        case ShapeType::Capsule:
            // The height is the distance between the centres of the two end spheres, along y:
            // radius 0.5 and height 1 stand 2 units tall.
            own = std::make_unique<btCapsuleShape>(shapeDesc.radius, shapeDesc.height);
            break;
        case ShapeType::Plane:
            own = std::make_unique<btStaticPlaneShape>(bt(shapeDesc.planeNormal), shapeDesc.planeDistance);
            break;
        case ShapeType::Convex:
        {
            const MeshData &data = shapeDesc.convexMesh->getData();
            auto hull = std::make_unique<btConvexHullShape>(&data.points[0].x, int(data.points.size()), 12);
            // Drops the points inside the hull, so that collision tests have fewer vertices to go
            // through.
            hull->optimizeConvexHull();
            own = std::move(hull);
            actor->keep.push_back(shapeDesc.convexMesh);
            break;
        }
        case ShapeType::TriangleMesh:
            // The cast relies on the mesh having been made by BulletSdk. keep holds the mesh, and
            // with it the shared shape, for as long as the actor lives.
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
        const ShapeDesc &shapeDesc = actorDesc.shapes[i];
        const float v = shapeVolume(shapeDesc, hullSize(shapeDesc, *built[i])) * shapeDesc.density;
        volume += v;
        // Positions are weighted by volume times density: weights of 1 at x = 0 and 3 at x = 4 put
        // the centre at 12 / 4 = 3.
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
        // Children are placed relative to the centre of mass: with the centre at x = 3, a shape at
        // x = 4 sits at 1. Their order has to stay that of the shapes, since local and shapeOf go
        // by the same index.
        for (size_t i = 0; i < built.size(); ++i)
            actor->compound->addChildShape(
                actor->bodyFromActor.inverse() * localTransform(actorDesc.shapes[i]), built[i]);
        bodyShape = actor->compound.get();
    }
    actor->volume = volume;
    actor->mass = actorMass(actorDesc, volume);
    btVector3 inertia(0, 0, 0);
    // Worked out for a mass of one and scaled later. Static actors skip it, as planes and triangle
    // meshes have no inertia for a moving body.
    if (actorDesc.hasBody)
        bodyShape->calculateLocalInertia(1.0f, inertia);
    actor->inertiaPerMass = inertia;

    // A body has one friction and one restitution in Bullet, so the first shape's material serves
    // the whole actor.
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
                // The smallest coordinate is the distance to the nearest face: corners at (±2,
                // ±0.1, ±0.5) give 0.1. A body that moves further than this in a step is then
                // swept with a sphere of that radius.
                for (const Vector3 &p : shapeDesc.ccdSkeleton->getData().points)
                    smallest = std::min({smallest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                actor->body->setCcdMotionThreshold(smallest);
                actor->body->setCcdSweptSphereRadius(smallest);
            }

    // The user pointer and the shapes have to be in place by now, because adding the body runs the
    // pair filter, which reads both.
    world.addRigidBody(actor->body.get());
    if (actorDesc.hasBody)
    {
        const uint32_t startFlags = actor->flags;
        // Starting from zero makes changeFlags see each flag as a change; with the kinematic bit
        // already set, it would skip that part.
        actor->flags = 0;
        if (startFlags != 0)
            actor->changeFlags(startFlags);
        // This has to follow changeFlags, which wakes the body. A kinematic body stays awake all
        // the same, since its state is not replaced here.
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
        if (joint->detach(actor))
            joint->destroyConstraint();
    // The keys are addresses: a later actor placed at the same address would otherwise inherit
    // these flags.
    for (auto it = ignoredPairs.begin(); it != ignoredPairs.end();)
        it = it->first.first == &actor || it->first.second == &actor ? ignoredPairs.erase(it) : std::next(it);
    // The entry is checked against the actor itself, so an outdated activeSlot cannot clear
    // another actor's place.
    if (bulletActor->activeSlot >= 0 && size_t(bulletActor->activeSlot) < active.size() &&
        active[size_t(bulletActor->activeSlot)] == &actor)
        active[size_t(bulletActor->activeSlot)] = nullptr;
    const size_t slot = bulletActor->slot;
    // While the actor still waits in released, a second release finds its place empty or taken by
    // another and does nothing.
    if (slot < actors.size() && actors[slot].get() == bulletActor)
    {
        released.push_back(std::move(actors[slot]));
        // Closing up waits until more than half the places are empty, so its cost is spread over
        // many releases: with 100 places it happens at the 51st.
        if (++releasedActors > actors.size() / 2)
            compactActors();
    }
}

} // namespace bulletsdk
} // namespace psdk
