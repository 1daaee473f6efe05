// The recording backend (RecordingSdk.h): state that reads back and a line
// per call.
#include "platform/physics/recording/RecordingSdk.h"

#include "platform/physics/CookedMesh.h"

#include "core/Logger.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace psdk
{

// Returns the matching lines in call order. An empty prefix matches every line, and "actor1" also
// finds "actor10", so include the dot to pick out one actor.
std::vector<std::string> RecordingLog::starting(const std::string &prefix) const
{
    std::vector<std::string> found;
    for (const std::string &line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// Compares the whole line, so numbers in the argument must be spelled just as num, vec and hex
// write them.
bool RecordingLog::has(const std::string &line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

namespace
{

// Six significant digits without trailing zeros: 1.0f gives "1" and 0.1f gives "0.1". Values that
// differ only beyond that produce the same line.
std::string num(float v)
{
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}
// Commas without spaces keep a vector as one word, since spaces separate the arguments in a log
// line: "0,-9.81,0".
std::string vec(const Vector3 &v)
{
    return num(v.x) + "," + num(v.y) + "," + num(v.z);
}
// Lower case without padding, so 16 becomes "0x10". The longest result is ten characters and fits
// the buffer.
std::string hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof text, "0x%x", v);
    return text;
}

class RecScene;
class RecActor;

// A shape belongs to its actor and refers back to it. Changes go through the actor's write, so
// they are refused while the scene simulates, and index gives the name in the log, as in
// "actor3.shape0".
class RecShape final : public DescribedShape
{
  public:
    RecShape(RecActor &actor, const ShapeDesc &desc, int index)
        : DescribedShape(desc), actor(actor), index(index)
    {
    }
    Actor &getActor() override;
    void setFlag(ShapeFlag flag, bool on) override;
    void setGroup(int group) override;
    Bounds getWorldBounds() const override;
    void setPlane(const Vector3 &normal, float distance) override;
    bool raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &hit) override;

    RecActor &actor;
    int index;
};

// Holds the state that callers set and hands it back; nothing here integrates motion, so a
// velocity does not move the position. Its shapes hold a reference to it, so it must stay at one
// address, which the scene's unique_ptr ensures.
class RecActor final : public Actor
{
  public:
    RecActor(RecScene &scene, const ActorDesc &desc, int id);
    Vector3 getGlobalPosition() const override { return position; }
    Quaternion getGlobalOrientation() const override { return orientation; }
    void setGlobalPosition(const Vector3 &p) override;
    void setGlobalOrientation(const Quaternion &q) override;
    void moveGlobalPosition(const Vector3 &p) override;
    void moveGlobalOrientation(const Quaternion &q) override;
    // The centre of mass is taken to be the actor's origin, whatever the shapes' local positions.
    Vector3 getCMassGlobalPosition() const override { return position; }
    Vector3 getLinearVelocity() const override { return velocity; }
    Vector3 getAngularVelocity() const override { return angular; }
    // Spin is left out: every point reports the linear velocity.
    Vector3 getPointVelocity(const Vector3 &) const override { return velocity; }
    void setLinearVelocity(const Vector3 &v) override;
    void setAngularVelocity(const Vector3 &v) override;
    void updateMassFromShapes(float density, float totalMass) override;
    float getMass() const override { return mass; }
    void addForceAtPos(const Vector3 &force, const Vector3 &position, ForceMode mode) override;
    void addForce(const Vector3 &force, ForceMode mode) override;
    void setLinearDamping(float damping) override;
    void setAngularDamping(float damping) override;
    void putToSleep() override;
    void wakeUp(float counter) override;
    bool isSleeping() const override { return sleeping; }
    void setGroup(int group) override;
    int getGroup() const override { return group; }
    void raiseBodyFlag(BodyFlag flag) override;
    void clearBodyFlag(BodyFlag flag) override;
    bool readBodyFlag(BodyFlag flag) const override { return (flags & flag) != 0; }
    // Settled at creation by the desc; raising or clearing body flags does not change it.
    bool isDynamic() const override { return desc.hasBody; }
    int getNbShapes() const override { return int(shapes.size()); }
    // The index is not checked; it must be below getNbShapes.
    Shape &getShape(int index) override { return *shapes[size_t(index)]; }

    bool write(const std::string &line);
    std::string name() const { return "actor" + std::to_string(id); }

    RecScene &scene;
    ActorDesc desc;
    int id;
    std::vector<std::unique_ptr<RecShape>> shapes;
    Vector3 position, velocity, angular;
    Quaternion orientation;
    float mass = 0, linearDamping = 0, angularDamping = 0;
    uint32_t flags = 0;
    int group = 0;
    bool sleeping = false;
};

// The state reads as simulating until breakJoint marks the joint broken. createJoint fills in
// scene right after construction, and loadFromDesc relies on it being set.
class RecJoint final : public DescribedJoint
{
  public:
    explicit RecJoint(const JointDesc &desc) : DescribedJoint(desc) {}
    JointState getState() const override { return broken ? JointState::Broken : JointState::Simulating; }
    void loadFromDesc(const JointDesc &newDesc) override;

    RecScene *scene = nullptr;
};

// Particles are kept as given and are not moved or aged. They return to the caller when
// fetchResults copies them into the desc's write buffer.
class RecFluid final : public Fluid
{
  public:
    explicit RecFluid(const FluidDesc &desc) : desc(desc) {}
    void addParticles(const FluidParticle *added, int count) override;
    void setExternalAcceleration(const Vector3 &a) override;

    RecScene *scene = nullptr;
    FluidDesc desc;
    std::vector<FluidParticle> particles;
};

// The setters only log and keep no value. They write to the log directly rather than through
// writable, so they are accepted while the scene simulates.
class RecMaterial final : public Material
{
  public:
    RecMaterial(RecordingLog &log, int index) : log(log), index(index) {}
    int getIndex() const override { return index; }
    void setStaticFriction(float v) override
    {
        log.add("Material" + std::to_string(index) + ".setStaticFriction " + num(v));
    }
    void setDynamicFriction(float v) override
    {
        log.add("Material" + std::to_string(index) + ".setDynamicFriction " + num(v));
    }
    void setRestitution(float v) override
    {
        log.add("Material" + std::to_string(index) + ".setRestitution " + num(v));
    }
    RecordingLog &log;
    int index;
};

class RecScene final : public RecordingScene
{
  public:
    // Material 0 exists from the start, so index 0 resolves before anything is created and the
    // first created material gets index 1.
    RecScene(RecordingLog &log, const SceneDesc &desc) : log(log), desc(desc)
    {
        materials.push_back(std::make_unique<RecMaterial>(log, 0));
    }
    // The gate for changes to the scene. Between simulate and a successful fetchResults it logs
    // the line with "refused " in front and returns false; otherwise it logs the line as it is.
    // Callers change state only on true.
    bool writable(const std::string &line)
    {
        if (running)
        {
            Logger::getInstance()->error("physics - " + line + " refused while the scene simulates.");
            log.add("refused " + line);
            return false;
        }
        log.add(line);
        return true;
    }

    Material *getMaterialFromIndex(int index) override
    {
        return index >= 0 && index < int(materials.size()) ? materials[size_t(index)].get() : nullptr;
    }
    Material *createMaterial(const MaterialDesc &m) override
    {
        if (!writable("Scene.createMaterial " + num(m.staticFriction) + " " + num(m.dynamicFriction) + " " +
                      num(m.restitution) + (m.restitutionCombineMin ? " min" : "")))
            return nullptr;
        // The size is read before the new entry is added, so the index equals its place in the
        // vector. The friction and restitution values survive only in the log line.
        materials.push_back(std::make_unique<RecMaterial>(log, int(materials.size())));
        return materials.back().get();
    }
    void setGroupCollisionFlag(int a, int b, bool on) override
    {
        // The write check comes first, so a call with a group outside 0 to 15 is still logged but
        // stores nothing. Both orders are set, which lets the getter look up just one.
        if (writable("Scene.setGroupCollisionFlag " + std::to_string(a) + " " + std::to_string(b) + " " +
                     (on ? "1" : "0")) &&
            a >= 0 && a < 16 && b >= 0 && b < 16)
            collide[a][b] = collide[b][a] = on;
    }
    bool getGroupCollisionFlag(int a, int b) const override
    {
        return a >= 0 && a < 16 && b >= 0 && b < 16 && collide[a][b];
    }
    void setActorGroupPairFlags(int a, int b, uint32_t flags) override
    {
        if (writable("Scene.setActorGroupPairFlags " + std::to_string(a) + " " + std::to_string(b) + " " +
                     hex(flags)) &&
            a >= 0 && a < 16 && b >= 0 && b < 16)
            groupPairs[a][b] = flags;
    }
    uint32_t getActorGroupPairFlags(int a, int b) const override
    {
        return a >= 0 && a < 16 && b >= 0 && b < 16 ? groupPairs[a][b] : 0u;
    }
    void setActorPairFlags(Actor &a, Actor &b, uint32_t flags) override
    {
        // minmax sorts the two addresses, so (a, b) and (b, a) share one entry. Storing 0 reads
        // back the same as having no entry.
        if (writable("Scene.setActorPairFlags " + static_cast<RecActor &>(a).name() + " " +
                     static_cast<RecActor &>(b).name() + " " + hex(flags)))
            pairs[std::minmax<const Actor *>(&a, &b)] = flags;
    }
    uint32_t getActorPairFlags(Actor &a, Actor &b) const override
    {
        auto found = pairs.find(std::minmax<const Actor *>(&a, &b));
        return found == pairs.end() ? 0u : found->second;
    }
    // Only the log line matters; the timing is not stored and has no effect on simulate.
    void setTiming(float step, int iterations, bool fixed) override
    {
        writable("Scene.setTiming " + num(step) + " " + std::to_string(iterations) +
                 (fixed ? " fixed" : " variable"));
    }
    // Computes nothing. It closes the scene to writes until fetchResults reopens it, and a second
    // call before then just adds another line.
    void simulate(float elapsed) override
    {
        log.add("Scene.simulate " + num(elapsed));
        running = true;
    }
    void flushStream() override { log.add("Scene.flushStream"); }
    // Plays back what the queue methods stored, as if a step had produced it. Without a simulate
    // before it, it returns false and leaves queued contacts and active actors for a later call,
    // though the queued error is still handed over and cleared.
    bool fetchResults(uint32_t &errorState) override
    {
        log.add("Scene.fetchResults");
        errorState = queuedError;
        queuedError = 0;
        if (!running)
            return false;
        // running is still true here, so a callback that tries to change the scene is refused, as
        // during a step. A callback must not queue contacts, because that could reallocate the
        // vector being walked.
        for (auto &[pair, events] : queuedContacts)
            if (desc.contactReport != nullptr)
                desc.contactReport->onContactNotify(pair, events);
        queuedContacts.clear();
        // The list is replaced, not extended: if nothing was queued for this step, no actor is
        // active after it.
        active = queuedActive;
        queuedActive.clear();
        // Fluids hand back what they were given.
        for (auto &fluid : fluids)
            if (fluid->desc.writeBuffer != nullptr && fluid->desc.writeCount != nullptr)
            {
                // With five particles and a capacity of 3, three are copied and the count is 3. A
                // negative capacity counts as zero.
                const size_t count =
                    std::min(fluid->particles.size(), size_t(std::max(0, fluid->desc.writeCapacity)));
                std::copy(fluid->particles.begin(), fluid->particles.begin() + long(count),
                          fluid->desc.writeBuffer);
                *fluid->desc.writeCount = uint32_t(count);
            }
        // Cleared last, so the scene becomes writable only after all results are out.
        running = false;
        return true;
    }
    bool isWritable() const override { return !running; }
    SceneStats getStats() const override { return stats; }
    void getActiveActors(std::vector<Actor *> &out) const override
    {
        // Appends to the caller's vector without clearing it.
        out.insert(out.end(), active.begin(), active.end());
    }
    Actor *createActor(const ActorDesc &actorDesc) override;
    void releaseActor(Actor &actor) override
    {
        if (!writable("Scene.releaseActor " + static_cast<RecActor &>(actor).name()))
            return;
        // The joints are told while the actor still exists, and it leaves the active list before
        // being freed, so getActiveActors does not return a dead pointer.
        for (auto &joint : joints)
            joint->detach(actor);
        active.erase(std::remove(active.begin(), active.end(), &actor), active.end());
        eraseOwned(actors, &actor);
    }
    int getNbActors() const override { return int(actors.size()); }
    Actor *getActor(int index) override
    {
        return index >= 0 && index < int(actors.size()) ? actors[size_t(index)].get() : nullptr;
    }
    Joint *createJoint(const JointDesc &jointDesc) override
    {
        // The line is logged before the other checks, so a creation that fails through refuse or
        // for lack of any actor still shows in the log. One null actor is allowed, two are not.
        if (!writable(std::string("Scene.createJoint ") +
                      (jointDesc.type == JointType::D6 ? "d6" : "spherical")) ||
            refuse || (jointDesc.actors[0] == nullptr && jointDesc.actors[1] == nullptr))
            return nullptr;
        joints.push_back(std::make_unique<RecJoint>(jointDesc));
        joints.back()->scene = this;
        return joints.back().get();
    }
    void releaseJoint(Joint &joint) override
    {
        if (!writable("Scene.releaseJoint"))
            return;
        eraseOwned(joints, &joint);
    }
    Fluid *createFluid(const FluidDesc &fluidDesc) override
    {
        // As with joints, the line is logged even when refuse then makes the call return null.
        if (!writable("Scene.createFluid " + std::to_string(fluidDesc.maxParticles)) || refuse)
            return nullptr;
        fluids.push_back(std::make_unique<RecFluid>(fluidDesc));
        fluids.back()->scene = this;
        return fluids.back().get();
    }
    void releaseFluid(Fluid &fluid) override
    {
        if (!writable("Scene.releaseFluid"))
            return;
        eraseOwned(fluids, &fluid);
    }
    // Queries are logged but find nothing: the hit is left untouched. They skip writable, so they
    // are allowed during a step.
    bool raycastClosest(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &) override
    {
        log.add("Scene.raycastClosest " + vec(origin) + " " + vec(direction) + " " + num(maxDistance));
        return false;
    }
    // Returns 0 and adds nothing to the output vector, as cullShapes does.
    int overlapSphereShapes(const Vector3 &centre, float radius, int capacity,
                            std::vector<Shape *> &) override
    {
        log.add("Scene.overlapSphereShapes " + vec(centre) + " " + num(radius) + " " +
                std::to_string(capacity));
        return 0;
    }
    int cullShapes(const std::vector<Plane> &planes, int capacity, std::vector<Shape *> &) override
    {
        log.add("Scene.cullShapes " + std::to_string(planes.size()) + " " + std::to_string(capacity));
        return 0;
    }
    const DebugRenderable &getDebugRenderable() override
    {
        log.add("Scene.getDebugRenderable");
        return debug;
    }
    void setDebugRenderable(const DebugRenderable &renderable) override { debug = renderable; }

    // Contacts pile up until the next fetchResults that follows a simulate, and are reported in
    // the order queued.
    void queueContact(const ContactPair &pair, uint32_t events) override
    {
        queuedContacts.push_back({pair, events});
    }
    // Only one error state is held: a second call before fetchResults replaces the first.
    void queueErrorState(uint32_t errorState) override { queuedError = errorState; }
    void queueActiveActors(const std::vector<Actor *> &list) override { queuedActive = list; }
    void setStats(const SceneStats &s) override { stats = s; }
    // This is the desc from creation. Later setters change the actor's own fields or the shapes'
    // copies, so read a changed group or position from the actor or shape. A joint's desc, by
    // contrast, is replaced by loadFromDesc.
    const ActorDesc &getActorDesc(const Actor &actor) const override
    {
        return static_cast<const RecActor &>(actor).desc;
    }
    const JointDesc &getJointDesc(const Joint &joint) const override
    {
        return static_cast<const RecJoint &>(joint).desc;
    }
    // Acts for the simulation rather than the caller, so it neither logs nor checks for a running
    // step.
    void breakJoint(Joint &joint) override { static_cast<RecJoint &>(joint).broken = true; }
    int getJointCount() const override { return int(joints.size()); }
    const std::vector<FluidParticle> &getFluidParticles(const Fluid &fluid) const override
    {
        return static_cast<const RecFluid &>(fluid).particles;
    }

    // Not owned: the log must outlive the scene.
    RecordingLog &log;
    SceneDesc desc;
    bool running = false;
    bool collide[16][16] = {};
    uint32_t groupPairs[16][16] = {};
    std::map<std::pair<const Actor *, const Actor *>, uint32_t> pairs;
    std::vector<std::unique_ptr<RecMaterial>> materials;
    std::vector<std::unique_ptr<RecActor>> actors;
    std::vector<std::unique_ptr<RecJoint>> joints;
    std::vector<std::unique_ptr<RecFluid>> fluids;
    std::vector<std::pair<ContactPair, uint32_t>> queuedContacts;
    std::vector<Actor *> queuedActive, active;
    uint32_t queuedError = 0;
    SceneStats stats;
    DebugRenderable debug;
    // Counts up from 1 and is not wound back on release, so a name in the log stands for one actor
    // throughout the scene's life.
    int nextActor = 1;
};

Actor &RecShape::getActor()
{
    return actor;
}
void RecShape::setFlag(ShapeFlag flag, bool on)
{
    // The flag is kept only if the write was accepted, so a refused call leaves the old state to
    // read back.
    if (actor.write(actor.name() + ".shape" + std::to_string(index) + ".setFlag " + hex(flag) +
                    (on ? " 1" : " 0")))
        keepFlag(flag, on);
}
void RecShape::setGroup(int group)
{
    if (actor.write(actor.name() + ".shape" + std::to_string(index) + ".setGroup " + std::to_string(group)))
        desc.group = group;
}
Bounds RecShape::getWorldBounds() const
{
    // Boxes only, unturned; enough for tests of what reads bounds.
    const Vector3 centre = actor.position + rotate(actor.orientation, desc.localPosition);
    // The dimensions act as half extents. An unturned actor at x 10 with a local x of 1 and a half
    // size of 0.5 spans 10.5 to 11.5.
    return {centre - desc.dimensions, centre + desc.dimensions};
}
void RecShape::setPlane(const Vector3 &normal, float distance)
{
    if (actor.write(actor.name() + ".shape" + std::to_string(index) + ".setPlane " + vec(normal) + " " +
                    num(distance)))
    {
        desc.planeNormal = normal;
        desc.planeDistance = distance;
    }
}
bool RecShape::raycast(const Vector3 &origin, const Vector3 &direction, float maxDistance, RayHit &)
{
    // Goes straight to the log, so it is allowed while the scene simulates, and it reports a miss
    // whatever the ray.
    actor.scene.log.add(actor.name() + ".shape" + std::to_string(index) + ".raycast " + vec(origin) + " " +
                        vec(direction) + " " + num(maxDistance));
    return false;
}

RecActor::RecActor(RecScene &scene, const ActorDesc &desc, int id)
    : scene(scene), desc(desc), id(id), position(desc.position), orientation(desc.orientation),
      linearDamping(desc.body.linearDamping), angularDamping(desc.body.angularDamping),
      flags(desc.body.flags), group(desc.group)
{
    // Despite its name, this sums volume times density: a volume of 2 at density 3 adds 6.
    // actorMass then settles the final mass from the desc and this sum.
    float volume = 0;
    for (size_t i = 0; i < desc.shapes.size(); ++i)
    {
        const ShapeDesc &shape = desc.shapes[i];
        shapes.push_back(std::make_unique<RecShape>(*this, shape, int(i)));
        // Hulls are not measured here: they weigh nothing.
        volume += shapeVolume(shape, Vector3()) * shape.density;
    }
    mass = actorMass(desc, volume);
}
bool RecActor::write(const std::string &line)
{
    return scene.writable(line);
}
void RecActor::setGlobalPosition(const Vector3 &p)
{
    if (write(name() + ".setGlobalPosition " + vec(p)))
        position = p;
}
void RecActor::setGlobalOrientation(const Quaternion &q)
{
    if (write(name() + ".setGlobalOrientation " + num(q.x) + "," + num(q.y) + "," + num(q.z) + "," +
              num(q.w)))
        orientation = q;
}
void RecActor::moveGlobalPosition(const Vector3 &p)
{
    // The target takes effect at once rather than over the next step, so it reads back straight
    // away, just as with setGlobalPosition.
    if (write(name() + ".moveGlobalPosition " + vec(p)))
        position = p;
}
void RecActor::moveGlobalOrientation(const Quaternion &q)
{
    if (write(name() + ".moveGlobalOrientation " + num(q.x) + "," + num(q.y) + "," + num(q.z) + "," +
              num(q.w)))
        orientation = q;
}
void RecActor::setLinearVelocity(const Vector3 &v)
{
    if (write(name() + ".setLinearVelocity " + vec(v)))
        velocity = v;
}
void RecActor::setAngularVelocity(const Vector3 &v)
{
    if (write(name() + ".setAngularVelocity " + vec(v)))
        angular = v;
}
void RecActor::updateMassFromShapes(float density, float totalMass)
{
    // Only a density of zero applies the total: (0, 50) sets the mass to 50. With another density
    // the call is logged and the mass stays as it was.
    if (write(name() + ".updateMassFromShapes " + num(density) + " " + num(totalMass)) && density == 0)
        mass = totalMass;
}
void RecActor::addForceAtPos(const Vector3 &force, const Vector3 &p, ForceMode mode)
{
    // Forces leave the velocity alone; the log line is their only trace, with the mode written as
    // its integer value.
    write(name() + ".addForceAtPos " + vec(force) + " " + vec(p) + " " + std::to_string(int(mode)));
}
void RecActor::addForce(const Vector3 &force, ForceMode mode)
{
    write(name() + ".addForce " + vec(force) + " " + std::to_string(int(mode)));
}
void RecActor::setLinearDamping(float d)
{
    if (write(name() + ".setLinearDamping " + num(d)))
        linearDamping = d;
}
void RecActor::setAngularDamping(float d)
{
    if (write(name() + ".setAngularDamping " + num(d)))
        angularDamping = d;
}
void RecActor::putToSleep()
{
    // Only putToSleep and wakeUp change this state. Setting a velocity or adding a force does not
    // wake the actor.
    if (write(name() + ".putToSleep"))
        sleeping = true;
}
void RecActor::wakeUp(float counter)
{
    // The counter is logged but does not run down, so the actor stays awake until putToSleep.
    if (write(name() + ".wakeUp " + num(counter)))
        sleeping = false;
}
void RecActor::setGroup(int g)
{
    if (write(name() + ".setGroup " + std::to_string(g)))
        group = g;
}
void RecActor::raiseBodyFlag(BodyFlag flag)
{
    if (write(name() + ".raiseBodyFlag " + hex(flag)))
        flags |= flag;
}
void RecActor::clearBodyFlag(BodyFlag flag)
{
    // The complement is taken on the unsigned type so that just this flag's bits drop out: 0x5
    // without 0x4 leaves 0x1.
    if (write(name() + ".clearBodyFlag " + hex(flag)))
        flags &= ~uint32_t(flag);
}

void RecJoint::loadFromDesc(const JointDesc &newDesc)
{
    // Logged directly, so unlike createJoint this is accepted during a step.
    scene->log.add("Joint.loadFromDesc");
    desc = newDesc;
}

void RecFluid::addParticles(const FluidParticle *added, int count)
{
    scene->log.add("Fluid.addParticles " + std::to_string(count));
    // Everything given is kept, even beyond the desc's maxParticles; only the write capacity
    // limits what fetchResults returns.
    particles.insert(particles.end(), added, added + count);
}
void RecFluid::setExternalAcceleration(const Vector3 &a)
{
    // The acceleration is logged but not stored, and the particles do not react to it.
    scene->log.add("Fluid.setExternalAcceleration " + vec(a));
}

Actor *RecScene::createActor(const ActorDesc &actorDesc)
{
    std::string line = std::string("Scene.createActor ") + (actorDesc.hasBody ? "dynamic" : "static") + " " +
                       vec(actorDesc.position) + " shapes " + std::to_string(actorDesc.shapes.size());
    // The log line comes first, so failed attempts show too. An actor without shapes is turned
    // down.
    if (!writable(line) || refuse || actorDesc.shapes.empty())
        return nullptr;
    // All shapes are checked before anything is built, so one bad shape rejects the whole actor
    // and uses up no id: the next success still gets the next number.
    for (const ShapeDesc &shape : actorDesc.shapes)
        if (!isShapeAccepted(shape, actorDesc.hasBody))
            return nullptr;
    actors.push_back(std::make_unique<RecActor>(*this, actorDesc, nextActor++));
    return actors.back().get();
}

// Owns the mesh data that was read and gives it back unchanged. The convex mesh and skeleton types
// below do the same for their kinds.
class RecTriangleMesh final : public TriangleMesh
{
  public:
    explicit RecTriangleMesh(MeshData data) : data(std::move(data)) {}
    const MeshData &getData() const override { return data; }
    MeshData data;
};
class RecConvexMesh final : public ConvexMesh
{
  public:
    explicit RecConvexMesh(MeshData data) : data(std::move(data)) {}
    const MeshData &getData() const override { return data; }
    MeshData data;
};
class RecSkeleton final : public CcdSkeleton
{
  public:
    explicit RecSkeleton(MeshData data) : data(std::move(data)) {}
    const MeshData &getData() const override { return data; }
    MeshData data;
};

} // namespace

// The log is shared, so its lines remain readable by other holders after this object is gone.
RecordingSdk::RecordingSdk(std::shared_ptr<RecordingLog> log, HwVersion hardware)
    : log(std::move(log)), hardware(hardware)
{
}

RecordingSdk::~RecordingSdk() = default;

HwVersion RecordingSdk::getHWVersion() const
{
    log->add("Sdk.getHWVersion");
    return hardware;
}

void RecordingSdk::setParameter(int parameter, float value)
{
    log->add("Sdk.setParameter " + std::to_string(parameter) + " " + num(value));
    // An index out of range is logged but stores nothing, and getParameter answers 0 for it.
    // Reading a parameter leaves no line.
    if (parameter >= 0 && parameter < ParamCount)
        params[parameter] = value;
}

float RecordingSdk::getParameter(int parameter) const
{
    return parameter >= 0 && parameter < ParamCount ? params[parameter] : 0.0f;
}

Scene *RecordingSdk::createScene(const SceneDesc &desc)
{
    // Only the options that are set add a word, in this order: a hardware scene without a mutex
    // logs "Sdk.createScene hw noMutex".
    log->add(std::string("Sdk.createScene") + (desc.hardware ? " hw" : " sw") +
             (desc.activeTransforms ? " activeTransforms" : "") +
             (desc.separateThread ? " separateThread" : "") + (desc.disableSceneMutex ? " noMutex" : "") +
             (desc.restricted ? " restricted" : ""));
    sceneDesc = desc;
    // One scene is held at a time. Creating another destroys the one before, and pointers to it or
    // its actors become invalid.
    scene = std::make_unique<RecScene>(*log, desc);
    return scene.get();
}

void RecordingSdk::releaseScene(Scene &released)
{
    log->add("Sdk.releaseScene");
    // Releasing a scene that is not the current one is logged and otherwise ignored.
    if (scene.get() == &released)
        scene.reset();
}

std::shared_ptr<TriangleMesh> RecordingSdk::createTriangleMesh(Stream &stream)
{
    log->add("Sdk.createTriangleMesh");
    MeshData data;
    // The call is logged before the read, so a stream that fails leaves a line as well as a null
    // result.
    if (readCookedMesh(stream, cookedKindTriangleMesh, data) != CookedReadResult::Ok)
        return nullptr;
    return std::make_shared<RecTriangleMesh>(std::move(data));
}

std::shared_ptr<ConvexMesh> RecordingSdk::createConvexMesh(Stream &stream)
{
    log->add("Sdk.createConvexMesh");
    MeshData data;
    if (readCookedMesh(stream, cookedKindConvex, data) != CookedReadResult::Ok)
        return nullptr;
    return std::make_shared<RecConvexMesh>(std::move(data));
}

std::shared_ptr<CcdSkeleton> RecordingSdk::createCcdSkeleton(const MeshData &mesh)
{
    // triangles holds three indices per triangle: 8 points and 36 indices are logged as "8 12".
    log->add("Sdk.createCcdSkeleton " + std::to_string(mesh.points.size()) + " " +
             std::to_string(mesh.triangles.size() / 3));
    return std::make_shared<RecSkeleton>(mesh);
}

bool RecordingSdk::connectRemoteDebugger(const std::string &host, uint16_t port, uint32_t eventMask)
{
    // No connection is attempted; callers always get the failure answer.
    log->add("Sdk.connectRemoteDebugger " + host + " " + std::to_string(port) + " " + hex(eventMask));
    return false;
}

std::unique_ptr<Sdk> RecordingSdkFactory::createSdk(const SdkDesc &desc, OutputStream *)
{
    lastDesc = desc;
    log->add(std::string("createSdk") + (desc.noHardware ? " noHardware" : ""));
    auto sdk = std::make_unique<RecordingSdk>(log, hardware);
    // A plain pointer to the object the caller now owns, valid only while the caller keeps it. The
    // log carries on across SDKs made by the same factory.
    last = sdk.get();
    return sdk;
}

} // namespace psdk
