// PhysicsLib: the scene with its groups, the step, contacts, statistics,
// debug features and the auxiliary planes and fluid pusher.
#include "physics/PhysicsLib.h"

#include "physics/ActorBase.h"
#include "physics/IScriptRunner.h"
#include "physics/PhysicsLibInternal.h"

#include "core/Logger.h"
#include "platform/physics/PhysicsSdk.h"
#include "platform/win/Clock.h"

#include <cmath>
#include <map>

namespace physics
{

// [SECTION] Process-wide state

namespace
{

// Both tables belong to the process, not to one PhysicsLib, and outlive it until
// clearGroupTables() is called. The constructor copies them into its scene, so a flag set later
// changes the table but not a scene that already exists.
int contactGroups[16][16];
uint8_t collisionGroups[16][16];
// Borrowed from the PhysicsLib constructed last, which owns the SDK.
psdk::Sdk *currentSdk = nullptr;
// An index into the current scene's materials, or -1 when there is no such material.
int highFrictionMaterial = -1;
float fluidPusherRadius = 0;

// Every SDK message is logged as an error, whatever its weight.
class PhysicsOutputStream final : public psdk::OutputStream
{
  public:
    void print(const char *message) override
    {
        Logger::getInstance()->error(std::string("physics_lib - ") + message);
    }
};

bool validGroups(int group1, int group2, const char *method)
{
    if (group1 >= 0 && group1 <= 15 && group2 >= 0 && group2 <= 15)
        return true;
    Logger::getInstance()->warning(std::string("PhysicsLib::") + method +
                                   " - Group number out of range 0..15.");
    return false;
}

} // namespace

psdk::OutputStream *getPhysicsOutputStream()
{
    static PhysicsOutputStream stream; // created at first use, never replaced
    return &stream;
}

psdk::Sdk *getCurrentSdk()
{
    return currentSdk;
}
int getHighFrictionMaterialIndex()
{
    return highFrictionMaterial;
}

// Writes one direction only. A pair needs both (a, b) and (b, a), or the constructor logs it as
// improperly mirrored.
void PhysicsLib::setContactGroupFlag(int group1, int group2, int value)
{
    if (validGroups(group1, group2, "setContactGroupFlag"))
        contactGroups[group1][group2] = value;
}

// Numbers out of range read as 0, the same as a pair without a flag, and leave a warning in the
// log.
int PhysicsLib::getContactGroupFlag(int group1, int group2)
{
    return validGroups(group1, group2, "getContactGroupFlag") ? contactGroups[group1][group2] : 0;
}

void PhysicsLib::setCollisionGroupFlag(int group1, int group2, bool collide)
{
    if (validGroups(group1, group2, "setCollisionGroupFlag"))
        collisionGroups[group1][group2] = collide ? 1 : 0;
}

bool PhysicsLib::getCollisionGroupFlag(int group1, int group2)
{
    return validGroups(group1, group2, "getCollisionGroupFlag") && collisionGroups[group1][group2] != 0;
}

void PhysicsLib::clearGroupTables()
{
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            contactGroups[i][j] = 0, collisionGroups[i][j] = 0;
}

// [SECTION] Releases

void SceneLife::releaseActor(psdk::Actor &actor)
{
    if (scene.isWritable())
        return scene.releaseActor(actor);
    // The actor stays in the scene until the step is over, while its wrapper may be gone by then.
    // With userData cleared, contact reports, the active list and shape queries find null instead
    // of a dead wrapper.
    actor.userData = nullptr;
    actors.push_back(&actor);
}

void SceneLife::releaseJoint(psdk::Joint &joint)
{
    if (scene.isWritable())
        return scene.releaseJoint(joint);
    joints.push_back(&joint);
}

// While the release waits, keepAlive is held with the fluid, so whatever it owns outlasts the
// fluid. When the scene is writable the fluid goes at once and keepAlive ends with the call.
void SceneLife::releaseFluid(psdk::Fluid &fluid, std::shared_ptr<void> keepAlive)
{
    if (scene.isWritable())
        return scene.releaseFluid(fluid);
    fluids.emplace_back(&fluid, std::move(keepAlive));
}

// Call only while the scene is writable, as finishSimulation() checks. The lists are cleared after
// all releases, so the fluids' kept objects are freed last.
void SceneLife::releaseDeferred()
{
    // Joints first: they hold actors.
    for (psdk::Joint *joint : joints)
        scene.releaseJoint(*joint);
    for (auto &fluid : fluids)
        scene.releaseFluid(*fluid.first);
    for (psdk::Actor *actor : actors)
        scene.releaseActor(*actor);
    joints.clear();
    fluids.clear();
    actors.clear();
}

// [SECTION] Contact report

class PhysicsContactReport final : public psdk::ContactReport
{
  public:
    // Reduces a pair to one record, that of its strongest point. Points without a force count as
    // 0, so forces 3, none and 7 give 7, and of equal points the first wins.
    void onContactNotify(const psdk::ContactPair &pair, uint32_t) override
    {
        // Counted before the points are looked at, so a pair without points raises the statistic
        // but leaves no record.
        ++notifications;
        const psdk::ContactPoint *best = nullptr;
        float bestForce = -99999.9f;
        for (const psdk::ContactPoint &point : pair.points)
        {
            const float force = point.hasForce ? point.force : 0.0f;
            if (force > bestForce)
            {
                bestForce = force;
                best = &point;
            }
        }
        if (best == nullptr)
            return;
        PhysicsContactRecord record;
        // Null for actors without a wrapper, such as the planes made here, and for actors waiting
        // to be released. Readers of the records must allow for that on both sides.
        record.actorA =
            pair.actors[0] != nullptr ? static_cast<ActorBase *>(pair.actors[0]->userData) : nullptr;
        record.actorB =
            pair.actors[1] != nullptr ? static_cast<ActorBase *>(pair.actors[1]->userData) : nullptr;
        record.force = bestForce;
        record.normal = best->normal;
        record.point = best->point;
        records.push_back(record);
    }

    int notifications = 0;
    std::vector<PhysicsContactRecord> records;
};

// [SECTION] Implementation

class PhysicsLibImpl
{
  public:
    std::unique_ptr<psdk::Sdk> sdk;
    psdk::Scene *scene = nullptr;
    bool crashed = false;
    uint32_t actorCount = 0, dynamicActorCount = 0, activeActorCount = 0, maxActiveActorCount = 0;
    uint32_t physicsTime = 0, waitForEnd = 0, waitForStart = 0, stepStartTime = 0;
    int contactsReported = 0;
    bool useCcd = true;
    float ccdMaxThickness = 0.5f;
    PhysicsContactReport contactReport;
    std::map<int, bool> features;
    bool useHardware = false;
    psdk::Actor *roofPlaneActor = nullptr;
    psdk::Shape *roofPlaneShape = nullptr;
    psdk::Actor *fluidPusherActor = nullptr;
    psdk::Shape *fluidPusherShape = nullptr;
    // Owned here and handed out as a weak pointer, so joints can tell whether the scene still
    // exists.
    std::shared_ptr<SceneLife> sceneLife;

    // The guard at the head of most methods. If the constructor gave up early, they do nothing
    // instead of reaching for a null scene.
    bool usable() const { return sdk != nullptr && scene != nullptr; }
    // A number that was never set counts as off and is not added to the map.
    bool feature(int number) const
    {
        auto found = features.find(number);
        return found != features.end() && found->second;
    }
    // The plane holds the points whose dot product with the normal equals the distance. No wrapper
    // is attached, so shape queries return no reference to it.
    psdk::Actor *createPlane(const Vector3 &normal, float distance)
    {
        psdk::ActorDesc desc;
        psdk::ShapeDesc plane;
        plane.type = psdk::ShapeType::Plane;
        plane.planeNormal = normal;
        plane.planeDistance = distance;
        desc.shapes.push_back(plane);
        return scene->createActor(desc);
    }
};

PhysicsLib::PhysicsLib(bool useHardware, bool useHardwareFully, bool useMultithreading,
                       const PhysicsParams *params)
    : impl(std::make_unique<PhysicsLibImpl>())
{
    Logger *log = Logger::getInstance();
    PhysicsParams defaults;
    if (params == nullptr)
    {
        log->debug("PhysicsLib - No physics params given, using defaults.");
        // The defaults live only until the constructor ends, so nothing may keep the params
        // pointer itself.
        params = &defaults;
    }
    // Without a runner the group tables are used just as they stand, with whatever was set before.
    if (params->scriptRunner == nullptr)
        log->warning("PhysicsLib - No script runner given, collision groups, etc. will be initialized to "
                     "default values.");

    psdk::SdkDesc sdkDesc;
    sdkDesc.hwPageSize = 65536;
    sdkDesc.hwMaxPages = 256;
    sdkDesc.hwConvexMax = 2048;
    sdkDesc.cookerThreadMask = 0;
    sdkDesc.noHardware = !useHardware;
    psdk::OutputStream *output = getPhysicsOutputStream();
    impl->sdk = params->backend != nullptr ? params->backend->createSdk(sdkDesc, output)
                                           : psdk::createBulletSdk(sdkDesc, output);
    currentSdk = impl->sdk.get();
    // The object is still constructed, but without a scene it stays unusable and its methods
    // return early.
    if (impl->sdk == nullptr)
        return;
    psdk::Sdk &sdk = *impl->sdk;
    // Lowers the request before the scene description reads it, so the scene and isUsingHardware()
    // agree on what is really used.
    if (sdk.getHWVersion() == psdk::HwVersion::None)
        useHardware = false;
    if (params->useCcd)
    {
        sdk.setParameter(psdk::ParamContinuousCd, 1.0f);
        sdk.setParameter(psdk::ParamCcdEpsilon, 0.001f);
    }
    impl->useCcd = params->useCcd;
    impl->ccdMaxThickness = params->ccdMaxThickness;

    psdk::SceneDesc sceneDesc;
    sceneDesc.gravity = params->gravity;
    // The scene keeps a pointer into impl. This holds because the destructor releases the scene
    // before impl goes.
    sceneDesc.contactReport = &impl->contactReport;
    sceneDesc.maxTimestep = 1.0f / 60.0f;
    sceneDesc.maxIterations = 8;
    sceneDesc.fixedTimestep = true;
    sceneDesc.hardware = useHardware;
    sceneDesc.activeTransforms = true;
    if (useMultithreading)
    {
        sceneDesc.separateThread = true;
        sceneDesc.disableSceneMutex = true;
        sceneDesc.restricted = useHardware && useHardwareFully;
    }
    impl->useHardware = useHardware;
    impl->scene = sdk.createScene(sceneDesc);
    if (impl->scene == nullptr)
        return;
    psdk::Scene &scene = *impl->scene;
    impl->sceneLife = std::make_shared<SceneLife>(scene);

    if (psdk::Material *material = scene.getMaterialFromIndex(0))
    {
        material->setStaticFriction(params->staticFriction);
        material->setDynamicFriction(params->dynamicFriction);
        material->setRestitution(params->restitution);
    }
    psdk::MaterialDesc highFriction;
    highFriction.dynamicFriction = 10;
    highFriction.staticFriction = 10;
    highFriction.restitution = 0;
    highFriction.restitutionCombineMin = true;
    psdk::Material *material = scene.createMaterial(highFriction);
    // Stays -1 when the material could not be made, so users of the index must test it.
    highFrictionMaterial = material != nullptr ? material->getIndex() : -1;
    sdk.setParameter(psdk::ParamVisualizationScale, 1.0f);
    sdk.setParameter(psdk::ParamSkinWidth, 0.01f);

    // Runs before the loop below so that flags set by the script reach the scene. A failure is
    // only logged, and the table is then applied as it is.
    if (params->scriptRunner != nullptr && !params->scriptRunner->runScript("physics_init", "set_contacts"))
        log->error("PhysicsLib - Failed to run physics_init:set_contacts script (script/sub may not be "
                   "loaded or did "
                   "not return expected value).");
    constexpr uint32_t notify =
        psdk::PairNotifyOnStartTouch | psdk::PairNotifyOnTouch | psdk::PairNotifyForces;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
        {
            // Unequal entries are reported, not repaired, and both are still applied. As the loop
            // visits (i, j) and (j, i), each such pair is logged twice.
            if (contactGroups[i][j] != contactGroups[j][i])
            {
                log->error(
                    "PhysicsLib - Improperly mirrored physics contacts data (group1 -> group2 does not have "
                    "same flag as group2 -> group1).");
                log->debug("contacts data group numbers follow:");
                log->debug(std::to_string(i));
                log->debug(std::to_string(j));
            }
            // Only the values 1 and 2 ask for reports. Pairs with another value raise none through
            // these flags and so reach getContacts() only if asked for elsewhere, as by
            // setActorPairFlags().
            if (contactGroups[i][j] == 1 || contactGroups[i][j] == 2)
                scene.setActorGroupPairFlags(i, j, notify);
        }

    if (params->scriptRunner != nullptr && !params->scriptRunner->runScript("physics_init", "set_collisions"))
        log->error("PhysicsLib - Failed to run physics_init:set_collision script (script/sub may not be "
                   "loaded or did "
                   "not return expected value).");
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
        {
            if (collisionGroups[i][j] != collisionGroups[j][i])
            {
                log->error(
                    "PhysicsLib - Improperly mirrored physics collision data (group1 -> group2 does not have "
                    "same flag as group2 -> group1).");
                log->debug("collision data group numbers follow:");
                log->debug(std::to_string(i));
                log->debug(std::to_string(j));
            }
            // Set for all 256 combinations, the zeros too, so the scene's own defaults do not
            // remain for any of them.
            scene.setGroupCollisionFlag(i, j, collisionGroups[i][j] != 0);
        }
}

PhysicsLib::~PhysicsLib()
{
    // The pusher and the roof are released while their scene still exists.
    releaseFluidPusher();
    highFrictionMaterial = -1;
    if (impl->roofPlaneActor != nullptr && impl->scene != nullptr)
        impl->scene->releaseActor(*impl->roofPlaneActor);
    impl->roofPlaneActor = nullptr;
    impl->roofPlaneShape = nullptr;
    // Must go before the scene. Joints that outlive this object then find their weak pointer
    // expired and drop their SDK joint without touching a scene that is gone.
    impl->sceneLife.reset();
    if (impl->sdk != nullptr)
    {
        if (impl->scene != nullptr)
            impl->sdk->releaseScene(*impl->scene);
        impl->scene = nullptr;
        // Cleared only if it is still ours, so a PhysicsLib made later keeps its entry.
        if (currentSdk == impl->sdk.get())
            currentSdk = nullptr;
        impl->sdk.reset();
    }
    impl->features.clear();
}

psdk::Sdk *PhysicsLib::getSdk() const
{
    return impl->sdk.get();
}
psdk::Scene *PhysicsLib::getScene() const
{
    return impl->scene;
}
bool PhysicsLib::getUseCcd() const
{
    return impl->useCcd;
}
float PhysicsLib::getCcdMaxThickness() const
{
    return impl->ccdMaxThickness;
}
std::weak_ptr<SceneLife> PhysicsLib::getSceneLife() const
{
    return impl->sceneLife;
}
bool PhysicsLib::isCrashed() const
{
    return impl->crashed;
}
bool PhysicsLib::isUsingHardware() const
{
    return impl->useHardware;
}

// [SECTION] Step

void PhysicsLib::setTimeStep(float seconds)
{
    if (impl->usable())
        impl->scene->setTiming(seconds, 2, true);
}

// Begins a step that finishSimulation() must complete. In between the scene may run on its own
// thread, and releases made through SceneLife are queued while it is not writable.
void PhysicsLib::startSimulation(float elapsedSeconds)
{
    if (!impl->usable())
        return;
    // One bad step time would stop the SDK's clock for good.
    if (!std::isfinite(elapsedSeconds) || elapsedSeconds < 0)
    {
        Logger::getInstance()->warning("PhysicsLib::startSimulation - Step time is not a finite number of "
                                       "seconds from zero up, step skipped.");
        return;
    }
    // Contacts live from one start to the next. Whoever needs them longer has to copy them before
    // this point.
    impl->contactReport.notifications = 0;
    impl->contactReport.records.clear();
    impl->stepStartTime = win::timeGetTime();
    impl->scene->simulate(elapsedSeconds);
    impl->scene->flushStream();
    impl->waitForStart = win::timeGetTime() - impl->stepStartTime;
}

// Waits for the step begun by startSimulation() and takes over its results. If the step starts at
// 1000 ms, simulate() returns at 1002, this is called at 1010 and the results arrive at 1013, then
// the wait for start is 2, the wait for end 3 and the physics time 13, the caller's own 8 ms
// included.
void PhysicsLib::finishSimulation()
{
    if (!impl->usable())
        return;
    const uint32_t t0 = win::timeGetTime();
    uint32_t errorState = 0;
    impl->scene->fetchResults(errorState);
    const uint32_t t1 = win::timeGetTime();
    impl->physicsTime = t1 - impl->stepStartTime;
    impl->waitForEnd = t1 - t0;
    const psdk::SceneStats stats = impl->scene->getStats();
    impl->actorCount = stats.actors;
    impl->dynamicActorCount = stats.dynamicActors;
    impl->activeActorCount = stats.dynamicActorsInAwakeGroups;
    impl->maxActiveActorCount = stats.maxDynamicActorsInAwakeGroups;
    impl->contactsReported = impl->contactReport.notifications;
    // Stays set once raised. It is only a mark for isCrashed() and the statistics, and later steps
    // still run.
    if (errorState != 0)
        impl->crashed = true;
    // The first moment when releases asked for during the step can be carried out.
    if (impl->sceneLife != nullptr && impl->scene->isWritable())
        impl->sceneLife->releaseDeferred();
}

// The reference stays valid, but the next startSimulation() empties the list behind it, and the
// actors in the records are plain pointers that keep nothing alive.
const std::vector<PhysicsContactRecord> &PhysicsLib::getContacts() const
{
    return impl->contactReport.records;
}

// Appends to out without clearing it. Actors without a wrapper are left out, and with onlyOwned
// also those whose owner handle is 0.
void PhysicsLib::getActiveActors(std::vector<ActorBase *> &out, bool onlyOwned) const
{
    if (!impl->usable())
        return;
    std::vector<psdk::Actor *> moved;
    impl->scene->getActiveActors(moved);
    for (psdk::Actor *actor : moved)
    {
        auto *wrapper = static_cast<ActorBase *>(actor->userData);
        if (wrapper == nullptr || (onlyOwned && wrapper->getOwnerHandle() == 0))
            continue;
        out.push_back(wrapper);
    }
}

// [SECTION] Debug features

void PhysicsLib::enableFeature(int feature, bool on)
{
    if (!impl->usable())
        return;
    // The flags below are written into the scene's actors and shapes, which is refused while a
    // step is running.
    if (!impl->scene->isWritable())
    {
        Logger::getInstance()->warning(
            "PhysicsLib::enableFeature - Attempt to set physics features while physics "
            "running (pause game/physics update first).");
        return;
    }
    impl->features[feature] = on;
    psdk::Sdk &sdk = *impl->sdk;
    const float f4 = impl->feature(4) ? 1.0f : 0.0f;
    sdk.setParameter(psdk::ParamVisualizeFluidPosition, f4);
    sdk.setParameter(psdk::ParamVisualizeFluidBounds, f4);
    sdk.setParameter(psdk::ParamVisualizeFluidPackets, f4);
    sdk.setParameter(psdk::ParamVisualizeFluidKernelRadius, f4);
    sdk.setParameter(psdk::ParamVisualizeJointLimits, impl->feature(5) ? 1.0f : 0.0f);
    // The radius takes in practically the whole world. The call is forced because switching off
    // the last feature must still clear the flags, which an unforced call would skip.
    updateVisualization(Vector3(0, 0, 0), 1000000.0f, true);
}

void PhysicsLib::updateVisualization(const Vector3 &centre, float radius, bool force)
{
    if (!impl->usable())
        return;
    bool f[7];
    bool any = false;
    // The assignment stands left of the || so that each f[i] is filled. The other way round, the
    // first feature found on would leave the rest unset.
    for (int i = 0; i < 7; ++i)
        any = (f[i] = impl->feature(i)) || any;
    // With every feature off, regular calls cost no walk over the actors.
    if (!force && !any)
        return;
    psdk::Sdk &sdk = *impl->sdk;
    auto value = [](bool on) { return on ? 1.0f : 0.0f; };
    sdk.setParameter(psdk::ParamVisualizeCollisionShapes, value(f[0] || f[2] || f[3]));
    sdk.setParameter(psdk::ParamVisualizeBodyMassAxes, value(f[1]));
    sdk.setParameter(psdk::ParamVisualizeContactNormal, value(f[3]));
    sdk.setParameter(psdk::ParamVisualizeContactForce, value(f[3]));
    sdk.setParameter(psdk::ParamVisualizeContactPoint, value(f[3]));
    sdk.setParameter(psdk::ParamVisualizeCollisionSkeletons, value(f[6]));
    psdk::Scene &scene = *impl->scene;
    const int count = scene.getNbActors();
    for (int a = 0; a < count; ++a)
    {
        psdk::Actor &actor = *scene.getActor(a);
        const Vector3 p = actor.getGlobalPosition();
        const float dx = p.x - centre.x, dz = p.z - centre.z;
        // Measured on the ground, without height, and the edge is outside: with radius 10, an
        // actor 6 and 8 away is at 100 > 100 and not within.
        const bool within = radius * radius > dx * dx + dz * dz;
        const bool dynamic = actor.isDynamic();
        if (dynamic)
        {
            if (f[1])
                actor.raiseBodyFlag(psdk::BodyVisualization);
            else
                actor.clearBodyFlag(psdk::BodyVisualization);
        }
        for (int s = actor.getNbShapes() - 1; s >= 0; --s)
        {
            psdk::Shape &shape = actor.getShape(s);
            // Dynamic shapes follow feature 0 at any distance, the others feature 2 within the
            // radius. Flags are also taken back, so what is shown follows the centre from call to
            // call.
            const bool show = dynamic ? f[0] : f[2] && within;
            shape.setFlag(psdk::ShapeVisualization, show);
        }
    }
}

void PhysicsLib::drawDebugVisualization(IPhysicsDebugRenderer &renderer)
{
    if (!impl->usable())
        return;
    const psdk::DebugRenderable &debug = impl->scene->getDebugRenderable();
    auto channels = [](uint32_t c, float &r, float &g, float &b)
    {
        // Colours are packed as red, green, blue from the high end, and the top byte is ignored:
        // 0xFF8000 becomes 1, 0.502 and 0.
        r = float((c >> 16) & 0xFF) / 255.0f;
        g = float((c >> 8) & 0xFF) / 255.0f;
        b = float(c & 0xFF) / 255.0f;
    };
    float r, g, b;
    for (const psdk::DebugPoint &point : debug.points)
        channels(point.color, r, g, b), renderer.drawPoint(point.p, r, g, b);
    for (const psdk::DebugLine &line : debug.lines)
        channels(line.color, r, g, b), renderer.drawLine(line.p0, line.p1, r, g, b);
    for (const psdk::DebugTriangle &triangle : debug.triangles)
        channels(triangle.color, r, g, b),
            renderer.drawTriangle(triangle.p0, triangle.p1, triangle.p2, r, g, b);
}

// The step figures are those of the last finishSimulation(), while the fluid counts are asked for
// now.
std::string PhysicsLib::getStatistics() const
{
    if (impl->scene == nullptr)
        return std::string();
    std::string text;
    text += "Actors: " + std::to_string(impl->actorCount) + "\n";
    text += "Dynamic actors: " + std::to_string(impl->dynamicActorCount) + "\n";
    text += "Active actors: " + std::to_string(impl->activeActorCount) + "\n";
    text += "Max active actors: " + std::to_string(impl->maxActiveActorCount) + "\n";
    text += "Contacts reported: " + std::to_string(impl->contactsReported) + "\n";
    text += "Fluids: " + std::to_string(getFluidCount()) + "\n";
    text += "Fluid particles: " + std::to_string(getFluidParticleCount()) + "\n";
    text += "Physics time: " + std::to_string(impl->physicsTime) + "\n";
    text += "Physics wait for start: " + std::to_string(impl->waitForStart) + "\n";
    text += "Physics wait for end: " + std::to_string(impl->waitForEnd);
    if (impl->crashed)
        text += "\nPhysics lib is currently in ** CRASHED STATE **\n";
    return text;
}

// [SECTION] Auxiliary actors

void PhysicsLib::createGroundPlane(float height)
{
    if (impl->usable())
        impl->createPlane(Vector3(0, 1, 0), height);
}

void PhysicsLib::createSkyPlane(float height)
{
    // The normal points down, so the distance changes sign: height 50 gives -y = -50, a plane at y
    // = 50.
    if (impl->usable())
        impl->createPlane(Vector3(0, -1, 0), -height);
}

void PhysicsLib::createRoofPlane(float height)
{
    if (!impl->usable())
        return;
    if (impl->roofPlaneActor != nullptr)
        impl->scene->releaseActor(*impl->roofPlaneActor); // one roof at a time
    impl->roofPlaneActor = impl->createPlane(Vector3(0, -1, 0), -height);
    // Cleared first, so that setRoofPlaneHeight() does nothing if the new plane could not be made,
    // rather than using the shape of the released one.
    impl->roofPlaneShape = nullptr;
    if (impl->roofPlaneActor != nullptr)
    {
        // Row 8 of the group tables thus decides what the roof meets. The fluid pusher uses the
        // same group.
        impl->roofPlaneActor->setGroup(8);
        impl->roofPlaneShape = &impl->roofPlaneActor->getShape(0);
        impl->roofPlaneShape->setGroup(8);
    }
}

// Moves the existing plane and has no effect before createRoofPlane().
void PhysicsLib::setRoofPlaneHeight(float height)
{
    if (impl->usable() && impl->roofPlaneShape != nullptr)
        impl->roofPlaneShape->setPlane(Vector3(0, -1, 0), -height);
}

void PhysicsLib::moveFluidPusher(const Vector3 &position, float radius)
{
    if (!impl->usable())
        return;
    // Small changes keep the present capsule. The comparison is with the radius noted at the last
    // rebuild, so slow growth adds up: from 1.0, a radius of 1.15 changes nothing and 1.25
    // rebuilds.
    if (std::fabs(fluidPusherRadius - radius) > 0.2f)
    {
        releaseFluidPusher();
        fluidPusherRadius = radius;
    }
    if (impl->fluidPusherActor != nullptr)
    {
        impl->fluidPusherActor->setGlobalPosition(position);
        // The body may have fallen asleep since the last call, and it is woken so that its new
        // place counts in the simulation.
        impl->fluidPusherActor->wakeUp(0.4f);
        return;
    }
    psdk::ActorDesc desc;
    // A body without gravity, so it stays where it is put. The very short capsule is almost a
    // sphere of the given radius.
    desc.hasBody = true;
    desc.body.flags = psdk::BodyDisableGravity | psdk::BodyVisualization | psdk::BodyEnergySleepTest;
    desc.density = 10;
    psdk::ShapeDesc capsule;
    capsule.type = psdk::ShapeType::Capsule;
    capsule.radius = radius;
    capsule.height = 0.01f;
    desc.shapes.push_back(capsule);
    desc.position = position;
    impl->fluidPusherActor = impl->scene->createActor(desc);
    if (impl->fluidPusherActor != nullptr)
    {
        impl->fluidPusherActor->setGroup(8);
        impl->fluidPusherShape = &impl->fluidPusherActor->getShape(0);
        impl->fluidPusherShape->setGroup(8);
    }
}

// The pointers are cleared, so a second call does nothing and the next moveFluidPusher() makes a
// new actor.
void PhysicsLib::releaseFluidPusher()
{
    if (impl->fluidPusherActor != nullptr && impl->scene != nullptr)
        impl->scene->releaseActor(*impl->fluidPusherActor);
    impl->fluidPusherActor = nullptr;
    impl->fluidPusherShape = nullptr;
}

bool PhysicsLib::connectRemoteDebugger(const std::string &host, uint16_t port)
{
    if (!impl->usable())
        return false;
    return impl->sdk->connectRemoteDebugger(host, port, 0xFFFFFFFFu);
}

// [SECTION] Queries

namespace
{

// Finds the shape's index by comparing addresses within its actor. On false, ref is left as it
// was.
bool toRef(psdk::Shape *shape, PhysicsShapeRef &ref)
{
    if (shape == nullptr)
        return false;
    psdk::Actor &actor = shape->getActor();
    auto *wrapper = static_cast<ActorBase *>(actor.userData);
    if (wrapper == nullptr)
        return false;
    for (int i = 0; i < actor.getNbShapes(); ++i)
        if (&actor.getShape(i) == shape)
        {
            ref.actor = wrapper;
            ref.shape = i;
            return true;
        }
    return false;
}

// Checks the reference again at each use: an actor already released or an index past its shapes
// gives null. The wrapper itself must still be alive, as the reference holds only a plain pointer.
psdk::Shape *fromRef(const PhysicsShapeRef &ref)
{
    if (ref.actor == nullptr || ref.actor->getActor() == nullptr)
        return nullptr;
    psdk::Actor &actor = *ref.actor->getActor();
    return ref.shape >= 0 && ref.shape < actor.getNbShapes() ? &actor.getShape(ref.shape) : nullptr;
}

// Shapes of actors without a wrapper are dropped after the SDK has applied the capacity. With a
// capacity of 4 and a plane among the 4 shapes found, 3 are stored and returned.
int appendRefs(const std::vector<psdk::Shape *> &shapes, std::vector<PhysicsShapeRef> &out)
{
    int stored = 0;
    for (psdk::Shape *shape : shapes)
    {
        PhysicsShapeRef ref;
        if (toRef(shape, ref))
            out.push_back(ref), ++stored;
    }
    return stored;
}

} // namespace

int PhysicsLib::cullShapes(const std::vector<PhysicsPlane> &planes, int capacity,
                           std::vector<PhysicsShapeRef> &out)
{
    // A capacity of 0 or less returns before the SDK is asked, and out keeps what it held.
    if (!impl->usable() || capacity <= 0)
        return 0;
    std::vector<psdk::Plane> sdkPlanes;
    for (const PhysicsPlane &plane : planes)
        sdkPlanes.push_back({plane.normal, plane.d});
    std::vector<psdk::Shape *> shapes;
    impl->scene->cullShapes(sdkPlanes, capacity, shapes);
    return appendRefs(shapes, out);
}

int PhysicsLib::overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                                    std::vector<PhysicsShapeRef> &out)
{
    if (!impl->usable() || capacity <= 0)
        return 0;
    std::vector<psdk::Shape *> shapes;
    impl->scene->overlapSphereShapes(centre, radius, capacity, shapes);
    return appendRefs(shapes, out);
}

bool PhysicsLib::raycastShape(const PhysicsShapeRef &ref, const Vector3 &origin, const Vector3 &direction,
                              float maxDistance, PhysicsRayHit &hit)
{
    psdk::Shape *shape = impl->usable() ? fromRef(ref) : nullptr;
    psdk::RayHit sdkHit;
    // The direction is brought to length 1, so maxDistance and the hit distance are real lengths
    // however long the given vector is. On a miss, hit is not changed.
    if (shape == nullptr || !shape->raycast(origin, direction.getNormalized(), maxDistance, sdkHit))
        return false;
    hit.shape = ref;
    hit.impact = sdkHit.impact;
    hit.normal = sdkHit.normal;
    hit.distance = sdkHit.distance;
    return true;
}

bool PhysicsLib::raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance,
                         PhysicsRayHit &hit)
{
    psdk::RayHit sdkHit;
    if (!impl->usable() ||
        !impl->scene->raycastClosest(origin, direction.getNormalized(), maxDistance, sdkHit))
        return false;
    // Emptied first because toRef() leaves it alone on failure. Hitting an actor without a
    // wrapper, such as the ground plane, still returns true, with the place filled in and no
    // actor.
    hit.shape = PhysicsShapeRef();
    toRef(sdkHit.shape, hit.shape);
    hit.impact = sdkHit.impact;
    hit.normal = sdkHit.normal;
    hit.distance = sdkHit.distance;
    return true;
}

int PhysicsLib::getShapeGroup(const PhysicsShapeRef &ref) const
{
    psdk::Shape *shape = impl->usable() ? fromRef(ref) : nullptr;
    // The value -1 cannot be mistaken for one of the groups 0 to 15 and means that the reference
    // leads to no shape.
    return shape != nullptr ? shape->getGroup() : -1;
}

// The flags apply to these two actors alone, beside the group flags set in the constructor. If
// either has no SDK actor, the call does nothing.
void PhysicsLib::setActorPairFlags(ActorBase &a, ActorBase &b, uint32_t flags)
{
    if (impl->usable() && a.getActor() != nullptr && b.getActor() != nullptr)
        impl->scene->setActorPairFlags(*a.getActor(), *b.getActor(), flags);
}

} // namespace physics
