// Actor wrappers and the factories of PhysicsLib.
#include "physics/ActorBase.h"
#include "physics/Cooker.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsLibInternal.h"

#include "core/Logger.h"
#include "platform/physics/PhysicsSdk.h"

#include <cmath>
#include <cstdio>

namespace physics
{

namespace
{

Quaternion conjugate(const Quaternion &q)
{
    // The conjugate is the inverse only for a quaternion of unit length, so every rotation passed
    // in here has to be normalised.
    return Quaternion(-q.x, -q.y, -q.z, q.w);
}

Quaternion aboutAxis(float x, float y, float z, float radians)
{
    // The axis must have unit length. A quarter turn about z uses the sine and cosine of 45
    // degrees and gives about (0, 0, 0.707, 0.707).
    const float s = std::sin(radians / 2.0f);
    return Quaternion(x * s, y * s, z * s, std::cos(radians / 2.0f));
}

// Every size must be a positive finite number.
bool positive(float v)
{
    // NaN and infinity fail isfinite, and zero and negative sizes fail the comparison.
    return std::isfinite(v) && v > 0;
}

} // namespace

// The scene is kept as a plain pointer for creating the actor, while sceneLife is what tells at
// destruction whether the scene can still be asked to release it.
ActorBase::ActorBase(PhysicsLib &lib) : lib(lib), scene(lib.getScene()), sceneLife(lib.getSceneLife()) {}

ActorBase::~ActorBase()
{
    // If the wrapper outlives the scene, the lock gives null and the actor pointer is not touched.
    // While the lock is held, the life object can't go away during the release. Derived classes
    // that release the actor themselves set the pointer to null, so it is not released twice.
    if (auto life = sceneLife.lock(); life != nullptr && actor != nullptr)
        life->releaseActor(*actor);
}

// Gives the description a body, which is what separates the movable kinds from StaticMeshActor,
// which fills in its own description without calling this. Shapes are added by the caller
// afterwards.
void ActorBase::initBody(psdk::ActorDesc &desc, const Vector3 &position)
{
    desc.position = position;
    desc.hasBody = true;
    desc.body = psdk::BodyDesc();
    desc.density = 10;
}

// Last step of each constructor that gets past its checks: the description must be complete by
// now. Nothing is reported to the caller on failure; the actor pointer stays null and the
// factories turn that into a null result through isValid.
void ActorBase::create(psdk::ActorDesc &desc)
{
    if (scene == nullptr)
        return;
    actor = scene->createActor(desc);
    if (actor == nullptr)
        return;
    // Point contact forces are asked for shape by shape, so an actor with several boxes needs the
    // flag on each of them.
    for (int i = actor->getNbShapes() - 1; i >= 0; --i)
        actor->getShape(i).setFlag(psdk::ShapePointContactForce, true);
    // Damping belongs to a body, so actors made without one are left out.
    if (actor->isDynamic())
        actor->setLinearDamping(0.2f);
    // Leads from the SDK's actor back to its wrapper. It is stored as an ActorBase pointer, so it
    // must be cast back to ActorBase and not straight to a derived class, and the wrapper has to
    // stay at this address while the actor lives.
    actor->userData = this;
}

// Builds one box description around localPosition as its centre. The orientation is handed over as
// the SDK understands it, without the conjugation that the actor rotations get.
psdk::ShapeDesc ActorBase::makeBox(const Vector3 &half, const Vector3 &localPosition,
                                   const Quaternion &orientation) const
{
    psdk::ShapeDesc box;
    box.type = psdk::ShapeType::Box;
    box.dimensions = half;
    box.localPosition = localPosition;
    box.localOrientation = orientation;
    const float thickness = lib.getCcdMaxThickness();
    psdk::Sdk *sdk = getCurrentSdk();
    // A skeleton is made only when at least one full side is thinner than the limit. With a limit
    // of 0.5 and half sizes (1, 0.2, 1), the y side is 0.4 thick, so the box gets one; with half
    // sizes of 0.3 all round, each side is 0.6 and it does not.
    if (lib.getUseCcd() && sdk != nullptr &&
        (thickness > 2 * half.x || thickness > 2 * half.y || thickness > 2 * half.z))
    {
        // The skeleton is a smaller box at 0.6 of the half sizes, so it lies inside the shape. The
        // bits of i choose the corner signs: i = 5 is binary 101 and gives (+x, -y, +z). The face
        // table relies on this numbering.
        psdk::MeshData mesh;
        for (int i = 0; i < 8; ++i)
            mesh.points.push_back(Vector3(i & 1 ? 0.6f * half.x : -0.6f * half.x,
                                          i & 2 ? 0.6f * half.y : -0.6f * half.y,
                                          i & 4 ? 0.6f * half.z : -0.6f * half.z));
        // Two triangles a face, wound outwards and flipped as the skeleton asks.
        static const uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        mesh.triangles.assign(std::begin(faces), std::end(faces));
        box.ccdSkeleton = sdk->createCcdSkeleton(mesh);
        // When no skeleton comes back, the box remains usable as an ordinary shape without the
        // flag or the changed skin width.
        if (box.ccdSkeleton != nullptr)
        {
            box.flags |= psdk::ShapeDynamicDynamicCcd;
            box.skinWidth = 0.002f;
        }
    }
    return box;
}

// Like most accessors below, this uses the actor without a null check, so it may be called only on
// a wrapper whose actor was created. putToSleep, isDynamic and getSubmergedBounds do check.
Vector3 ActorBase::getPosition() const
{
    return actor->getGlobalPosition();
}
Vector3 ActorBase::getMassCentre() const
{
    return actor->getCMassGlobalPosition();
}
Vector3 ActorBase::getVelocity() const
{
    return actor->getLinearVelocity();
}
Vector3 ActorBase::getAngularVelocity() const
{
    return actor->getAngularVelocity();
}
Vector3 ActorBase::getPointVelocity(const Vector3 &worldPoint) const
{
    return actor->getPointVelocity(worldPoint);
}
void ActorBase::setPosition(const Vector3 &position)
{
    actor->setGlobalPosition(position);
}
void ActorBase::movePosition(const Vector3 &position)
{
    actor->moveGlobalPosition(position);
}

void ActorBase::setMass(float mass)
{
    // A rejected value leaves the present mass as it was, and the caller learns of it only from
    // the log.
    if (!positive(mass))
    {
        Logger::getInstance()->warning("ActorBase::setMass - Mass must be above zero, ignored.");
        return;
    }
    actor->updateMassFromShapes(0, mass);
}

float ActorBase::getMass() const
{
    return actor->getMass();
}
void ActorBase::setVelocity(const Vector3 &velocity)
{
    actor->setLinearVelocity(velocity);
}
void ActorBase::setAngularVelocity(const Vector3 &velocity)
{
    actor->setAngularVelocity(velocity);
}

// The position is where the impulse acts, so one that doesn't pass through the centre of mass also
// makes the body spin.
void ActorBase::addImpulseAtPosition(const Vector3 &impulse, const Vector3 &position, bool smooth)
{
    actor->addForceAtPos(impulse, position,
                         smooth ? psdk::ForceMode::SmoothImpulse : psdk::ForceMode::Impulse);
    // The body is woken after the impulse so that one which had gone to sleep takes part in the
    // simulation again.
    actor->wakeUp(0.4f);
}

// Changes the speed by the same amount whatever the mass, unlike addImpulseAtPosition, where a
// heavier body gains less.
void ActorBase::addVelocityChange(const Vector3 &change, bool smooth)
{
    actor->addForce(change, smooth ? psdk::ForceMode::SmoothVelocityChange : psdk::ForceMode::VelocityChange);
    actor->wakeUp(0.4f);
}

void ActorBase::setLinearDamping(float damping)
{
    actor->setLinearDamping(damping);
}
void ActorBase::setAngularDamping(float damping)
{
    actor->setAngularDamping(damping);
}

void ActorBase::putToSleep()
{
    if (actor != nullptr)
        actor->putToSleep();
}

void ActorBase::setCollisionGroup(int group)
{
    // Only 0 to 15 are taken; 16 or -1 is logged and the old group stays on both the actor and its
    // shapes.
    if (group < 0 || group > 15)
    {
        Logger::getInstance()->warning("ActorBase::setCollisionGroup - Group number out of range 0..15.");
        return;
    }
    actor->setGroup(group);
    // Shapes carry a group of their own, so they are set along with the actor to keep the two the
    // same.
    for (int i = actor->getNbShapes() - 1; i >= 0; --i)
        actor->getShape(i).setGroup(group);
}

void ActorBase::setBodyFlag(int kind, bool on)
{
    // The order of this table is the meaning of kind: 0 to 2 freeze the position along x, y and z,
    // 3 to 5 the rotation about them, 6 turns gravity off and 7 makes the body kinematic. Kind 4
    // thus stops turning about y. Reordering it changes what callers get.
    static const psdk::BodyFlag flags[8] = {
        psdk::BodyFrozenPosX, psdk::BodyFrozenPosY, psdk::BodyFrozenPosZ,     psdk::BodyFrozenRotX,
        psdk::BodyFrozenRotY, psdk::BodyFrozenRotZ, psdk::BodyDisableGravity, psdk::BodyKinematic};
    if (kind < 0 || kind > 7)
    {
        Logger::getInstance()->warning("ActorBase::setBodyFlag - Unknown body flag kind.");
        return;
    }
    if (on)
        actor->raiseBodyFlag(flags[kind]);
    else
        actor->clearBodyFlag(flags[kind]);
}

bool ActorBase::isDynamic() const
{
    return actor != nullptr && actor->isDynamic();
}
// Game rotations run the opposite way to the SDK's, so getRotation, setRotation and moveRotation
// each conjugate once at the border. A rotation that is set and then read comes back the same;
// leaving out one conjugation would mirror the turn.
Quaternion ActorBase::getRotation() const
{
    return conjugate(actor->getGlobalOrientation());
}
void ActorBase::setRotation(const Quaternion &rotation)
{
    actor->setGlobalOrientation(conjugate(rotation));
}
void ActorBase::moveRotation(const Quaternion &rotation)
{
    actor->moveGlobalOrientation(conjugate(rotation));
}

Matrix ActorBase::getGlobalPose() const
{
    Matrix pose;
    // Goes through getRotation, so the matrix holds the rotation in the game's sense and not the
    // SDK's.
    pose.createRotationMatrix(getRotation());
    const Vector3 p = getPosition();
    // The translation sits in elements 12 to 14: an actor at (3, 0, 5) gives m[12] = 3, m[13] = 0
    // and m[14] = 5.
    pose.m[12] = p.x;
    pose.m[13] = p.y;
    pose.m[14] = p.z;
    return pose;
}

// Merges the world boxes of all shapes and cuts the result at the height. low and high are written
// only when it returns true. Bounds from y 1 to y 4 with height 3 give low.y = 1 and high.y = 3;
// with height 0.5 the result is false.
bool ActorBase::getSubmergedBounds(float height, Vector3 &low, Vector3 &high) const
{
    if (actor == nullptr || actor->getNbShapes() == 0)
        return false;
    // Starting from the first shape avoids inventing an empty box to merge into, which is why an
    // actor without shapes is turned away before this.
    psdk::Bounds all = actor->getShape(0).getWorldBounds();
    for (int i = 1; i < actor->getNbShapes(); ++i)
    {
        const psdk::Bounds b = actor->getShape(i).getWorldBounds();
        all.min =
            Vector3(std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z));
        all.max =
            Vector3(std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z));
    }
    if (all.min.y > height)
        return false;
    // The part of the box below the height: its volume and centre follow
    // from the two corners alike for a box wholly or partly under.
    low = all.min;
    high = Vector3(all.max.x, std::min(all.max.y, height), all.max.z);
    return true;
}

// [SECTION] Kinds

BoxActor::BoxActor(PhysicsLib &lib, const Vector3 &half, const Vector3 &position, const Vector3 &offset)
    : ActorBase(lib)
{
    // Returning before create leaves the wrapper without an actor, which createBoxActor then
    // reports as null.
    if (!positive(half.x) || !positive(half.y) || !positive(half.z))
    {
        Logger::getInstance()->warning("BoxActor::BoxActor - Box sizes must be above zero.");
        return;
    }
    psdk::ActorDesc desc;
    initBody(desc, position);
    // The box is lifted by its half height, so position marks the middle of its underside. With
    // half.y 0.5, no offset and position y 2, it reaches from 2 to 3.
    desc.shapes.push_back(makeBox(half, Vector3(offset.x, offset.y + half.y, offset.z), Quaternion()));
    create(desc);
}

// Shape strings: groups "(hx,hy,hz;px,py,pz;ax,ay,az)", angles in degrees.
BoxActor::BoxActor(PhysicsLib &lib, const std::string &shapes, const Vector3 &position) : ActorBase(lib)
{
    psdk::ActorDesc desc;
    initBody(desc, position);
    Logger *log = Logger::getInstance();
    size_t index = 0;
    while (shapes.size() >= 2 && index < shapes.size())
    {
        const size_t open = shapes.find('(', index);
        // With no opening brace left, a closing one is still looked for, so that a stray ")" at
        // the end is reported and not taken for a normal end. Text between groups is skipped.
        const size_t close = open == std::string::npos ? shapes.find(')', index) : shapes.find(')', open);
        if (open == std::string::npos && close == std::string::npos)
            break;
        if (open == std::string::npos || close == std::string::npos)
        {
            log->error("BoxActor::BoxActor - parsing shape string failed: braces not properly closed");
            log->error(shapes);
            break;
        }
        const std::string content = shapes.substr(open + 1, close - open - 1);
        float v[9];
        // All nine numbers must be read. A group that fails here stops the parsing, but boxes from
        // earlier groups stay in the description and are still created.
        if (sscanf(content.c_str(), "%f,%f,%f;%f,%f,%f;%f,%f,%f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                   &v[6], &v[7], &v[8]) < 9)
        {
            log->error("BoxActor::BoxActor - parsing shape string failed: data \"" + content +
                       "\" format not valid");
            log->error(shapes);
            break;
        }
        // The SDK refuses a description with one bad box in it, whatever
        // boxes came before.
        bool sound = positive(v[0]) && positive(v[1]) && positive(v[2]);
        // Reading with %f also accepts "nan" and "inf", so positions and angles are tested as well
        // as the sizes.
        for (int i = 3; i < 9; ++i)
            sound = sound && std::isfinite(v[i]);
        if (!sound)
        {
            log->error("BoxActor::BoxActor - parsing shape string failed: data \"" + content +
                       "\" format not valid");
            log->error(shapes);
            desc.shapes.clear();
            break;
        }
        // Turned about z first, then x, then y.
        const float toRadians = 3.1415927f / 180.0f;
        // In "(1,0.5,2;0,0.5,0;0,90,0)" only v[7] is non-zero, so the box is turned a quarter
        // about y. The given position is the centre of the box as it stands; there is no lift by
        // the half height as in the other constructor.
        Quaternion ry = aboutAxis(0, 1, 0, v[7] * toRadians), rx = aboutAxis(1, 0, 0, v[6] * toRadians),
                   rz = aboutAxis(0, 0, 1, v[8] * toRadians), rotation;
        ry.multiply(rx, rotation);
        rotation.multiply(rz, rotation);
        desc.shapes.push_back(makeBox(Vector3(v[0], v[1], v[2]), Vector3(v[3], v[4], v[5]), rotation));
        index = close + 1;
    }
    create(desc);
}

CapsuleActor::CapsuleActor(PhysicsLib &lib, float height, float radius, const Vector3 &position, float offset,
                           int axis)
    : ActorBase(lib)
{
    // Written as !(height >= 0) so that NaN is refused too. A height of exactly zero is allowed,
    // while the radius must be above zero.
    if (!positive(radius) || !(height >= 0) || !std::isfinite(height))
    {
        Logger::getInstance()->warning("CapsuleActor::CapsuleActor - Capsule sizes must be above zero.");
        return;
    }
    psdk::ActorDesc desc;
    initBody(desc, position);
    psdk::ShapeDesc capsule;
    capsule.type = psdk::ShapeType::Capsule;
    capsule.radius = radius;
    capsule.height = height;
    // Height counts the straight part without its round ends, so an upright capsule rests on
    // position plus offset. With height 1, radius 0.25 and no offset, the centre lies at 0.75.
    capsule.localPosition = Vector3(0, height / 2 + radius + offset, 0);
    const float quarter = 3.1415927f / 2.0f;
    // A capsule stands along y unless turned. Axis 0 turns it about z to lie along x, axis 2 about
    // x to lie along z, and any other value leaves it upright.
    if (axis == 0)
        capsule.localOrientation = aboutAxis(0, 0, 1, quarter);
    else if (axis == 2)
        capsule.localOrientation = aboutAxis(1, 0, 0, quarter);
    const int material = getHighFrictionMaterialIndex();
    // A negative index means there is no such material, and the shape then keeps the description's
    // default.
    if (material >= 0)
        capsule.material = material;
    desc.shapes.push_back(capsule);
    create(desc);
}

// The holder is shared so that the cooked mesh stays alive as long as the actor that uses it.
ConvexActor::ConvexActor(PhysicsLib &lib, std::shared_ptr<ConvexMeshHolder> holder, const Vector3 &position)
    : ActorBase(lib), mesh(std::move(holder))
{
    if (mesh == nullptr || mesh->getMesh() == nullptr)
        return;
    psdk::ActorDesc desc;
    initBody(desc, position);
    psdk::ShapeDesc shape;
    shape.type = psdk::ShapeType::Convex;
    shape.convexMesh = mesh->getMesh();
    desc.shapes.push_back(shape);
    create(desc);
}

// Members are destroyed before the base destructor runs, so leaving the release to ActorBase would
// free the holder first. Setting the pointer to null keeps the base from releasing the actor
// again.
ConvexActor::~ConvexActor()
{
    // The actor goes before the mesh it uses.
    if (auto life = sceneLife.lock(); life != nullptr && actor != nullptr)
        life->releaseActor(*actor);
    actor = nullptr;
}

StaticMeshActor::StaticMeshActor(PhysicsLib &lib, std::shared_ptr<StaticMeshHolder> holder,
                                 const Vector3 &position, const Quaternion &rotation)
    : ActorBase(lib), mesh(std::move(holder))
{
    if (mesh == nullptr || mesh->getMesh() == nullptr)
        return;
    psdk::ActorDesc desc;
    desc.position = position;
    // Conjugated like the rotation setters. initBody is left out, so the description has no body
    // and the mesh stays fixed.
    desc.orientation = conjugate(rotation);
    psdk::ShapeDesc shape;
    shape.type = psdk::ShapeType::TriangleMesh;
    shape.triangleMesh = mesh->getMesh();
    desc.shapes.push_back(shape);
    create(desc);
}

// Same order as in ConvexActor: the release has to happen while the mesh member still exists.
StaticMeshActor::~StaticMeshActor()
{
    if (auto life = sceneLife.lock(); life != nullptr && actor != nullptr)
        life->releaseActor(*actor);
    actor = nullptr;
}

TwoBoxActor::TwoBoxActor(PhysicsLib &lib, const Vector3 &position) : ActorBase(lib)
{
    psdk::ActorDesc desc;
    initBody(desc, position);
    desc.shapes.push_back(makeBox(Vector3(1.05f, 0.55f, 2.65f), Vector3(0, 0.55f, 0), Quaternion()));
    // The lower box reaches from y 0 to 1.1 and this one from 1.32 - 0.22 = 1.1 to 1.54, so it
    // rests exactly on top.
    desc.shapes.push_back(makeBox(Vector3(0.84f, 0.22f, 1.3f), Vector3(0, 1.32f, 0), Quaternion()));
    create(desc);
}

ShelfActor::ShelfActor(PhysicsLib &lib, const Vector3 &position) : ActorBase(lib)
{
    // Each row holds three half sizes and then the centre. The uprights stand at x 1.11315 with
    // half thickness 0.025, so their inner faces lie at 1.08815, just where the boards end.
    static const float boxes[5][6] = {{1.08815f, 0.025f, 0.350965f, 0, 0.15105f, 0},
                                      {1.08815f, 0.025f, 0.350965f, 0, 1.2111f, 0},
                                      {1.08815f, 0.0125f, 0.350965f, 0, 2.2911f, 0},
                                      {0.025f, 1.15805f, 0.350965f, -1.11315f, 1.15805f, 0},
                                      {0.025f, 1.15805f, 0.350965f, 1.11315f, 1.15805f, 0}};
    psdk::ActorDesc desc;
    initBody(desc, position);
    for (const auto &b : boxes)
        desc.shapes.push_back(makeBox(Vector3(b[0], b[1], b[2]), Vector3(b[3], b[4], b[5]), Quaternion()));
    create(desc);
}

// [SECTION] Factories

namespace
{

template <typename Kind> std::shared_ptr<Kind> validOrNull(std::shared_ptr<Kind> made)
{
    // Letting go of the only reference destroys a wrapper whose actor could not be made, so
    // callers have to test for null only.
    return made->isValid() ? made : nullptr;
}

} // namespace

std::shared_ptr<BoxActor> PhysicsLib::createBoxActor(const Vector3 &half, const Vector3 &position,
                                                     const Vector3 &offset)
{
    if (getScene() == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<BoxActor>(*this, half, position, offset));
}

std::shared_ptr<BoxActor> PhysicsLib::createBoxActorFromString(const std::string &shapes,
                                                               const Vector3 &position)
{
    if (getScene() == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<BoxActor>(*this, shapes, position));
}

std::shared_ptr<CapsuleActor> PhysicsLib::createCapsuleActor(float height, float radius,
                                                             const Vector3 &position, float offset, int axis)
{
    if (getScene() == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<CapsuleActor>(*this, height, radius, position, offset, axis));
}

std::shared_ptr<ConvexActor> PhysicsLib::createConvexActor(const std::shared_ptr<ConvexMeshHolder> &mesh,
                                                           const Vector3 &position)
{
    // The mesh is tested here for a missing holder; a holder that has no mesh inside is caught by
    // the constructor.
    if (getScene() == nullptr || mesh == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<ConvexActor>(*this, mesh, position));
}

std::shared_ptr<StaticMeshActor>
PhysicsLib::createStaticMeshActor(const std::shared_ptr<StaticMeshHolder> &mesh, const Vector3 &position,
                                  const Quaternion &rotation)
{
    if (getScene() == nullptr || mesh == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<StaticMeshActor>(*this, mesh, position, rotation));
}

std::shared_ptr<TwoBoxActor> PhysicsLib::createTwoBoxActor(const Vector3 &position)
{
    if (getScene() == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<TwoBoxActor>(*this, position));
}

std::shared_ptr<ShelfActor> PhysicsLib::createShelfActor(const Vector3 &position)
{
    if (getScene() == nullptr)
        return nullptr;
    return validOrNull(std::make_shared<ShelfActor>(*this, position));
}

} // namespace physics
