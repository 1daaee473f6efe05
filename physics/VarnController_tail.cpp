// The Varn's tail: the chain of boxes, the drive of the tail end towards the
// target, the hold joint, and letting go as a drop, a throw or an aimed
// throw; the bones that show it.
// [SECTION] Tail
// [SECTION] Step
// [SECTION] Grab
// [SECTION] Release
// [SECTION] Visual
#include "core/Logger.h"
#include "sound/SoundMaterialParser.h"
#include "game/Game.h"
#include "physics/ActorBase.h"
#include "physics/GamePhysics.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsObject.h"
#include "physics/VarnController.h"
#include "physics/VarnControllerLocal.h"
#include "platform/engine/IVrell3D_Model.h"
#include "scripting/GameScripting.h"
#include "units/Unit.h"
#include "units/UnitLevelAI.h"
#include "units/UnitTargeting.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace physics
{

namespace
{

// Body flag kinds of ActorBase::setBodyFlag.
constexpr int frozenPosX = 0, frozenPosY = 1, frozenPosZ = 2;
constexpr int frozenRotX = 3, frozenRotY = 4, frozenRotZ = 5;
constexpr int gravityOff = 6, kinematic = 7;
constexpr int thrownContactTicks = 20;

// Interpolates between two rotations and returns a unit quaternion; updateVisual uses it with t at
// 0.5 to smooth the bones.
Quaternion slerpShorter(const Quaternion &from, Quaternion to, float t)
{
    float c = from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w;
    // A quaternion and its negation are the same rotation, so a negative dot product flips the
    // goal. Without this the blend would turn the long way round.
    if (c < 0)
        c = -c, to = Quaternion(-to.x, -to.y, -to.z, -to.w);
    float a = 1 - t, b = t;
    // For nearly equal rotations sin(angle) approaches zero and the division would blow up, so the
    // plain weights 1 - t and t stay in use. Otherwise, at 90 degrees between the quaternions and
    // t of 0.5, both weights are about 0.707.
    if (1 - c >= 0.001f)
    {
        const float angle = std::acos(std::min(c, 1.0f));
        const float s = std::sin(angle);
        a = std::sin((1 - t) * angle) / s;
        b = std::sin(t * angle) / s;
    }
    Quaternion q(a * from.x + b * to.x, a * from.y + b * to.y, a * from.z + b * to.z, a * from.w + b * to.w);
    q.normalize();
    return q;
}

} // namespace

// [SECTION] Tail

bool VarnControllerImpl::isChainComplete() const
{
    // A box or joint that could not be created leaves its list short and makes this false. The
    // test for at least one box comes first, so back() is not reached on an empty list.
    return settings.boxAmount >= 1 && int(segments.size()) == settings.boxAmount &&
           int(joints.size()) == settings.boxAmount - 1 && segments.back().actor != nullptr;
}

ActorBase *VarnControllerImpl::tailEnd() const
{
    return segments.empty() ? nullptr : segments.back().actor.get();
}

// The raw pointer marks that something is held, while the weak pointer tells whether the body
// still exists. Callers must handle null even while held.raw is set.
std::shared_ptr<ActorBase> VarnControllerImpl::heldActor() const
{
    return held.raw != nullptr ? held.actor.lock() : nullptr;
}

// The point that is driven towards the target: the held object's position while one is held, else
// the tail end's mass centre.
Vector3 VarnControllerImpl::tailEndPosition() const
{
    // While a replacement waits, the held body is passed over and the tail end itself gives the
    // position.
    if (pendingReplacement == nullptr)
        if (std::shared_ptr<ActorBase> actor = heldActor())
            return varnActorPosition(*actor);
    // With no tail end the target itself is returned, so the distance still to go comes out as
    // zero.
    if (segments.empty() || segments.back().actor == nullptr)
        return target;
    return segments.back().actor->getMassCentre();
}

Vector3 VarnControllerImpl::tailForward() const
{
    if (!isChainComplete())
        return Vector3(0, 0, 1);
    return poseAxis(tailEnd()->getGlobalPose(), 2).getNormalized();
}

// Picks the response entry by mass: 0 with nothing held, the configured unit mass for a unit, else
// the mass noted when the object was taken.
const MassResponseEntry &VarnControllerImpl::massResponse() const
{
    const float mass = held.raw == nullptr ? 0.0f : held.unit != nullptr ? settings.unitMass : held.mass;
    return findMassResponse(settings, mass);
}

// Reads the mass from the live body instead of held.mass; a body that is not dynamic counts as
// staticHeldMass, and an empty hold as 0.
float VarnControllerImpl::heldMassForHistory() const
{
    std::shared_ptr<ActorBase> actor = heldActor();
    if (actor == nullptr)
        return 0;
    return actor->isDynamic() ? actor->getMass() : staticHeldMass;
}

// The first and last boxes stay in group 11, and those between move to 12 while the Varn is
// enabled. With five boxes, indices 1, 2 and 3 get 12. Call it again when enabled changes, as the
// groups are not updated by themselves.
void VarnControllerImpl::setTailGroups()
{
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (segments[i].actor == nullptr)
            continue;
        int group = 11;
        if (enabled && i >= 1 && i + 1 < segments.size())
            group = 12;
        if (i == 0)
            group = 11;
        segments[i].actor->setCollisionGroup(group);
    }
}

// Starts at index 1, so contacts with the root box are left as they are. The same loop serves both
// to switch contacts off and to bring them back.
void VarnControllerImpl::ignoreTailContacts(ActorBase &actor, uint32_t flags)
{
    if (physicsLib == nullptr)
        return;
    for (size_t i = 1; i < segments.size(); ++i)
        if (segments[i].actor != nullptr)
            physicsLib->setActorPairFlags(actor, *segments[i].actor, flags);
}

// Lays out a fresh chain from rootPosition, which must be up to date. Whatever was held or
// recently thrown is forgotten first.
void VarnControllerImpl::buildTail()
{
    dropTail();
    {
        const sfx::SoundMaterialParser soundMaterials;
        varnSoundMaterial = soundMaterials.getMaterialIndexByName("varn");
        varnBodySoundMaterial = soundMaterials.getMaterialIndexByName("varn_body");
    }
    // Both histories are filled to full length here, so runTail can drop the oldest entry and
    // append a new one without changing their size.
    historyPositions.assign(varnHistoryLength, rootPosition);
    historyMasses.assign(varnHistoryLength, 0.0f);
    if (settings.boxAmount < 1)
    {
        Logger::getInstance()->warning(
            "VarnControllerImpl::buildTail - box_amount below 1, the Varn has no tail.");
        return;
    }
    const float h = settings.halfBoxLength;
    BoxActor *previous = nullptr;
    for (int i = 0; i < settings.boxAmount; ++i)
    {
        // Boxes are one full length apart along z, one unit above the root: with a half length of
        // 0.25 the offsets are 0, 0.5 and 1.0. The same point serves as the anchor of the joint to
        // the box before.
        const Vector3 at = rootPosition + Vector3(0, 1.0f, 2.0f * h * float(i));
        std::shared_ptr<BoxActor> box = physicsLib->createBoxActor(
            Vector3(settings.boxSizeX, settings.boxSizeY, h), at, Vector3(0, -settings.boxSizeX, h));
        if (box == nullptr)
        {
            // The gap must not be bridged, so the next box gets no joint. The chain then counts as
            // incomplete and runTail stops before driving it.
            previous = nullptr;
            continue;
        }
        const bool last = i == settings.boxAmount - 1;
        box->setBodyFlag(gravityOff, true);
        box->setLinearDamping(settings.boxDamping);
        box->setAngularDamping(0.1f);
        box->setMass(last ? settings.varnMass : settings.boxMass);
        // The root box is kinematic because runTail places it directly. The others carry a sound
        // material index in the owner pointer; it is a number, not an address, and must not be
        // dereferenced.
        if (i == 0)
            box->setBodyFlag(kinematic, true);
        else
            box->setOwner(reinterpret_cast<void *>(
                static_cast<intptr_t>(last ? varnSoundMaterial : varnBodySoundMaterial)));
        box->setCollisionGroup(11);
        if (previous != nullptr && !segments.empty())
            if (std::shared_ptr<SphericalJoint> joint =
                    physicsLib->createSphericalJoint(segments.back().actor, box, at))
                joints.push_back(joint);
        VarnSegment segment;
        segment.actor = box;
        segments.push_back(segment);
        previous = box.get();
    }
    // The new segments have no bones yet. Clearing this lets setVisualModel bind them even when it
    // is called again with the same model.
    bonesBound = false;
    if (isChainComplete())
        setTailGroups();
}

// Joints go before the boxes they connect. Bone pointers are cleared too, so updateVisual does
// nothing until setVisualModel has bound a new chain.
void VarnControllerImpl::dropTail()
{
    held.joint.reset();
    held = VarnHeldObject();
    forgetCandidate();
    recentlyThrown.clear();
    pendingReplacement.reset();
    joints.clear();
    segments.clear();
    bonesBound = false;
    varnBone = nullptr;
}

// [SECTION] Step

void VarnControllerImpl::runTail()
{
    // One tick of the tail. The order matters: root and target are settled first, then the tail
    // end is driven, and grabbing comes last so that it sees this tick's target.
    if (physicsLib == nullptr)
        return;
    // 1. What the Varn holds hurts like a thrown object.
    if (std::shared_ptr<ActorBase> actor = heldActor())
        if (auto *object = dynamic_cast<AbstractPhysicsObject *>(physicsObjectOf(*actor)))
            object->setThrown(true);
    // 2.
    if (isChainComplete() && !historyPositions.empty())
    {
        // Oldest entry at the front, newest at the back. The position is that of the tail end even
        // while an object is held.
        historyPositions.erase(historyPositions.begin());
        historyPositions.push_back(tailEnd()->getMassCentre());
        historyMasses.erase(historyMasses.begin());
        historyMasses.push_back(heldMassForHistory());
    }
    // 3. Automatic release.
    if (held.unit != nullptr &&
        (held.unit->isDestroyed() || held.unit->getMoveState() == game::UNIT_MOVE_STATE_UNCONSCIOUS))
        grabRequest = true;
    // Here grabRequest means letting go: with something held, runGrabStateMachine turns the
    // request into release().
    if (held.raw != nullptr && held.joint != nullptr)
    {
        ++holdTicks;
        const MassResponseEntry &r = massResponse();
        std::shared_ptr<ActorBase> actor = heldActor();
        IPhysicsObject *object = actor != nullptr ? physicsObjectOf(*actor) : nullptr;
        // The first 80 ticks of a hold are exempt, so the knocks of picking an object up do not
        // shake it loose. A dropForce of 1 or less turns this release off.
        if (holdTicks > 80 && r.dropForce > 1.0f && object != nullptr &&
            object->getContactForce().getLength() > r.dropForce)
            grabRequest = true;
    }
    // 4. Thrown objects touch the tail again after a while.
    for (size_t i = 0; i < recentlyThrown.size();)
    {
        VarnThrownActor &entry = recentlyThrown[i];
        std::shared_ptr<ActorBase> actor = entry.raw != nullptr ? entry.actor.lock() : nullptr;
        // The body is gone or was cleared by onActorRemoved, so there are no contacts to restore.
        // After an erase the index stays put, because the next entry has moved into its place.
        if (actor == nullptr)
        {
            recentlyThrown.erase(recentlyThrown.begin() + long(i));
            continue;
        }
        // An entry starts at thrownContactTicks, so the twentieth pass brings the contacts back.
        if (--entry.ticks <= 0)
        {
            ignoreTailContacts(*actor, PhysicsLib::pairContactsOn);
            recentlyThrown.erase(recentlyThrown.begin() + long(i));
            continue;
        }
        ++i;
    }
    // 5. The root follows the model's tail helper; the target stays in reach.
    if (model != nullptr)
    {
        if (IVrell3D_Helper *helper = model->findHelper(settings.tailHelper.c_str()))
        {
            const Matrix world = helper->getWorldTransform();
            rootPosition = Vector3(world.m[12], world.m[13], world.m[14]);
            rootRotation = world.getRotation();
        }
        else
        {
            // A model without the helper gets an unrotated root half a unit above its position.
            rootRotation = Quaternion();
            rootPosition = model->getPosition() + Vector3(0, 0.5f, 0);
        }
        const Vector3 m = model->getPosition();
        const Vector3 e = target - m;
        const float l = e.getLength();
        // A target too far from the model is pulled back along the same line: at distance 8 with a
        // limit of 5 it ends at 5. The limit includes held.reach while something is held.
        if (l > currentMaxDistance && l > 0)
        {
            const Vector3 dir = e * (1.0f / l);
            target = m + dir * currentMaxDistance;
            const Vector3 hd = horizontal(dir);
            if (hd.getLengthSquared() > 0.001f)
            {
                const Vector3 n = hd.getNormalized();
                // velocity is a ground vector whose y belongs to world z. Its part along the line
                // to the target is removed and the sideways part stays: with n along x, (3, 4)
                // becomes (0, 4).
                const float along = velocity.x * n.x + velocity.y * n.z;
                velocity.x -= n.x * along;
                velocity.y -= n.z * along;
            }
        }
    }
    // 6-8.
    if (rebuildChain)
    {
        // Rebuilding waits until here because buildTail lays the boxes out from the root position
        // found just above.
        rebuildChain = false;
        buildTail();
        previousModelPosition = modelPosition();
    }
    if (!isChainComplete())
        return;
    segments.front().actor->movePosition(rootPosition);
    segments.front().actor->moveRotation(rootRotation);
    driveTailEnd();
    modelDelta = Vector3();
    runGrabStateMachine();
}

// Steers by setting velocities, not forces. The chain must be complete, since the tail end is
// dereferenced without a test; runTail checks that before calling.
void VarnControllerImpl::driveTailEnd()
{
    const MassResponseEntry &r = massResponse();
    ActorBase &end = *tailEnd();
    const Vector3 p = tailEndPosition();
    // Speed grows with the distance left: 2 units away with a factor of 10 gives 20, and it falls
    // to zero on arrival.
    Vector3 v = (target - p) * settings.velocityScaleFactor;
    std::shared_ptr<ActorBase> actor = heldActor();
    // After replaceHeld has swapped a rooted object for a loose one, speed is capped at 4 for a
    // few ticks. The target is then moved to the current position, so the pull built up against
    // the root does not fling the new body away.
    if (held.settleTicks > 0 && actor != nullptr && actor->isDynamic())
    {
        if (v.getLength() > 4.0f)
            v = v.getNormalized() * 4.0f;
        --held.settleTicks;
        target = p;
    }
    end.setVelocity(v);
    if (actor != nullptr)
    {
        if (actor->isDynamic())
        {
            // The object gets the same velocity as the tail end, so the joint need not drag it
            // along. Rooted ones are limited to 3 up or down.
            Vector3 carried = v;
            if (held.rooted)
                carried.y = std::clamp(carried.y, -3.0f, 3.0f);
            actor->setVelocity(carried);
        }
        else if (v.getLengthSquared() > 1.0f && contactDamage != nullptr)
        {
            // A rooted object pulled hard takes it like a blow.
            if (IPhysicsObject *object = physicsObjectOf(*actor))
            {
                PhysicsContact contact;
                contact.objectA = object;
                contact.actorA = actor.get();
                // The force rises with the square of the pull speed: 2 gives 200. At a speed of 1
                // or below no contact is reported.
                contact.force = 50.0f * v.getLengthSquared();
                contact.normal = v.getNormalized();
                contact.position = varnActorPosition(*actor);
                contactDamage->physicsContact(contact);
            }
        }
    }
    // Turn the tail end to face where it goes, or the candidate's surface.
    if (!r.rotateAway || model == nullptr)
        return;
    const Matrix pose = end.getGlobalPose();
    const Vector3 f = poseAxis(pose, 2).getNormalized();
    const Vector3 u = poseAxis(pose, 1).getNormalized();
    const bool known = hasCandidate();
    // Facing is taken on the ground plane from the model, towards lookPoint while aiming or
    // throwing and towards the target otherwise. A point straight above or below gives no
    // direction, so +z stands in.
    Vector3 d = horizontal((aimMode != 0 || throwMode != 0 ? lookPoint : target) - modelPosition());
    d = d.getLengthSquared() < 0.001f ? Vector3(0, 0, 1) : d.getNormalized();
    if (known)
        d = candidate.approachDirection;
    const Vector3 up = known ? candidate.referenceUp : Vector3(0, 1, 0);
    Vector3 w;
    // Two corrections are summed: forward onto the wanted direction, and up onto the reference up,
    // which keeps the tail end from rolling.
    const std::pair<Vector3, Vector3> pairs[2] = {{f, d}, {u, up}};
    for (const auto &[have, want] : pairs)
    {
        Vector3 axis = have.getCrossWith(want);
        // A tiny cross product means the vectors are parallel or opposite. Neither case yields a
        // usable axis, and normalizing it would divide by almost zero.
        if (axis.getLengthSquared() <= 0.0001f)
            continue;
        axis.normalize();
        // Angular speed is the remaining angle times 20: 90 degrees off gives about 31.4 radians
        // per second. The clamp keeps rounding from pushing the dot product outside what acos
        // accepts.
        w += axis * (std::acos(std::clamp(have.getDotWith(want), -1.0f, 1.0f)) * 20.0f);
    }
    end.setAngularVelocity(w);
    if (actor != nullptr)
        actor->setAngularVelocity(w);
}

// [SECTION] Grab

void VarnControllerImpl::markThrownAndResolveOwner(ActorBase &actor)
{
    // Fills the owner fields of held, so held must already have been reset for this actor. Without
    // a physics object they keep their defaults, and the body is treated as no unit.
    IPhysicsObject *object = physicsObjectOf(actor);
    if (object == nullptr)
        return;
    if (auto *abstract = dynamic_cast<AbstractPhysicsObject *>(object))
        abstract->setThrown(true);
    const ContactOwner owner = resolveContactOwner(scene, object);
    held.unit = owner.unit;
    held.terrainModel = owner.terrainModel;
    held.terrainInstance = owner.terrainInstance;
    held.rooted = isRootedTerrainModel(owner.terrainModel);
}

// Reads held.unit and the tail position, so it must run before held is cleared. With a unit the
// position is left at zero and the unit itself is passed.
void VarnControllerImpl::runHeldScript(const char *sub)
{
    if (scene == nullptr || scene->getGameScripting() == nullptr)
        return;
    const Vector3 at = held.unit != nullptr ? Vector3() : tailEndPosition();
    scene->getGameScripting()->runOtherScript("varn", sub, held.unit, at);
}

void VarnControllerImpl::runGrabStateMachine()
{
    // 1. The approach keeps trying while it runs.
    if (autoGrabTicks > 0 && hasCandidate())
        grabRequest = true;
    // 2. Without a model the request waits.
    if (!grabRequest || physicsLib == nullptr || model == nullptr)
        return;
    // The request is used up even if the grab fails below. A running approach raises it again on
    // the next tick.
    grabRequest = false;
    // 3. The same request lets go of what is held.
    const Vector3 f = tailForward();
    if (held.raw != nullptr)
    {
        release();
        return;
    }
    // Starts the grace period of the contact force release in runTail for the new hold.
    holdTicks = 0;
    const Vector3 s = tailEndPosition();
    if (!hasCandidate())
        findGrabCandidate();
    std::shared_ptr<ActorBase> actor = candidate.actor.lock();
    if (actor == nullptr || candidate.shape.actor == nullptr)
        return;
    // Head on against the surface, or at a lamp's grab point.
    bool reached = false;
    if (!candidateIsRooted)
    {
        // The ray starts 0.2 behind the tail end and is 0.7 long, so it finds surfaces up to 0.5
        // ahead even if the tip already touches. A dot product below -0.95 allows about 18 degrees
        // off head on.
        PhysicsRayHit hit;
        reached = physicsLib->raycastShape(candidate.shape, s - f * 0.2f, f, 0.7f, hit) &&
                  hit.normal.getDotWith(f) < -0.95f;
    }
    else
    {
        const Vector3 g = rootedGrabPoint(*actor);
        // The distance is squared, so the grab point must be within about 0.32.
        reached = (s - g).getLengthSquared() < 0.1f;
    }
    if (reached && attach(actor))
    {
        ignoreTailContacts(*actor, PhysicsLib::pairIgnore);
        if (ignoredActor != nullptr)
            physicsLib->setActorPairFlags(*actor, *ignoredActor, PhysicsLib::pairIgnore);
    }
}

// Joins the tail end to the actor and makes it the held object. The chain must be complete. The
// caller switches off the contacts with the rest of the tail afterwards.
bool VarnControllerImpl::attach(const std::shared_ptr<ActorBase> &actor)
{
    ActorBase &end = *tailEnd();
    std::shared_ptr<ActorBase> endShared = segments.back().actor;
    // Taken before held is filled: from then on tailEndPosition returns the object's position, and
    // the joint would be anchored in the wrong place.
    const Vector3 s = tailEndPosition();
    const Vector3 f = tailForward();
    held = VarnHeldObject();
    held.actor = actor;
    held.raw = actor.get();
    markThrownAndResolveOwner(*actor);
    HoldJointFrames frames;
    const HoldJointFrames *unitFrames = nullptr;
    if (held.unit != nullptr)
    {
        // The unit hangs from the far end of the tail end by its back,
        // tilted 30 degrees; the tail end side turned 60 about its length.
        frames.localAnchor[0] = Vector3(0, 0, settings.halfBoxLength);
        // Index 0 is the tail end, index 1 the unit. In each frame normal and axis are unit
        // vectors at right angles, which has to stay so if the angles are changed; 0.866 and 0.5
        // are the cosine and sine of 30 degrees.
        frames.localAnchor[1] = Vector3(0, 1.3f, -0.4f);
        frames.localNormal[1] = Vector3(0, 0.8660254f, 0.5f);
        frames.localAxis[1] = Vector3(0, -0.5f, 0.8660254f);
        frames.localNormal[0] = Vector3(0.5f, 0.8660254f, 0);
        frames.localAxis[0] = Vector3(0, 0, 1);
        unitFrames = &frames;
        const size_t count = segments.size();
        // The last three boxes stop touching the unit before the joint is made: with six boxes,
        // indices 3 to 5. A shorter chain starts at 0, which includes the root box.
        for (size_t i = count >= 3 ? count - 3 : 0; i < count; ++i)
            physicsLib->setActorPairFlags(*actor, *segments[i].actor, PhysicsLib::pairIgnore);
    }
    held.joint = physicsLib->createHoldJoint(endShared, actor, s, f, unitFrames);
    held.mass = actor->isDynamic() ? actor->getMass() : staticHeldMass;
    if (held.unit == nullptr)
    {
        runHeldScript("grab_object");
    }
    else
    {
        held.mass = settings.unitMass;
        held.unit->setHeldByVarn(true);
        if (game::UnitLevelAI *ai = held.unit->getUnitLevelAI())
            ai->setEnabled(false, false);
        held.unit->getTargeting().clearTarget();
        runHeldScript("grab_unit");
        // The unit may now be carried about and turned round the vertical. Its locks on x and z
        // rotation are not touched.
        for (int flag : {frozenPosX, frozenPosY, frozenPosZ, frozenRotY})
            actor->setBodyFlag(flag, false);
    }
    // The automatic release in runTail reads this force.
    if (IPhysicsObject *object = physicsObjectOf(*actor))
        object->setCollectContactForce(true);
    // The target now means the held object's place.
    const Vector3 d = varnActorPosition(*actor) - target;
    target += d;
    // Stored in the tail end's own frame, so that on release it can be turned with whatever pose
    // the tail end has by then.
    held.offset = poseToLocal(end.getGlobalPose(), d);
    // How much farther out the object lies than the tail end, along the ground. With the model at
    // 0, the old target at x = 3 and the object at x = 4, reach is 1, and a limit of 5 becomes 6.
    held.reach = normalizedAbove(horizontal(target - modelPosition()), 0).getDotWith(horizontal(d));
    currentMaxDistance += held.reach;
    Logger *log = Logger::getInstance();
    log->debug(" ** New object ** ");
    log->debug("group name: " + massResponse().name);
    log->debug("mass: " + std::to_string(held.mass));
    // A candidate left in place would let a running approach raise grabRequest on the next tick,
    // and that would release the object just taken.
    forgetCandidate();
    return true;
}

// [SECTION] Release

void VarnControllerImpl::forgetHeld()
{
    held = VarnHeldObject();
}

// The target goes back from the held object's place to the tail end's.
void VarnControllerImpl::restoreTargetAfterRelease()
{
    // Undoes what attach added to the limit and the target. It reads held.reach and held.offset,
    // so forgetHeld has to come after it.
    currentMaxDistance -= held.reach;
    if (ActorBase *end = tailEnd())
        target -= poseToWorld(end->getGlobalPose(), held.offset);
}

// Lets go with a velocity built in steps: target momentum, a turn towards the input, a turn
// towards a hostile, then the boost. What is held is cleared last, because scripts, masses and the
// target correction read it.
void VarnControllerImpl::release()
{
    std::shared_ptr<ActorBase> actor = heldActor();
    if (held.unit != nullptr)
    {
        runHeldScript("ungrab_unit");
        held.unit->setHeldByVarn(false);
    }
    else if (actor != nullptr)
    {
        actor->setBodyFlag(frozenRotX, false);
        actor->setBodyFlag(frozenRotZ, false);
    }
    // The target's momentum carries the object, bent towards the input and
    // a hostile in the way.
    Vector3 t(velocity.x * 60.0f, 0, velocity.y * 60.0f);
    held.terrainModel = -1;
    const Vector3 input(controlInput.x, 0, controlInput.y);
    // A turn needs two real directions; with no momentum or no input the throw is left unbent.
    if (t.getLength() > 0.0001f && input.getLength() > 0.0001f)
        turnTowards(t, input, settings.maxThrowAngleAdjust);
    if (t.getLength() > 0.0001f)
    {
        Vector3 aimed;
        const float cone = settings.maxAutoaimAngleAdjust;
        // The search takes its cone in degrees while turnTowards takes radians, hence the
        // division: 0.5236 becomes 30.
        if (findAimTarget(tailEndPosition(), t.getNormalized(), cone / 0.01745329238474369f, 40.0f, aimed))
            turnTowards(t, aimed, cone);
    }
    if (releaseBoost)
    {
        // A throw asked for with the tail at rest or nearly so still sends
        // the object off: outwards from the unit, a little upwards.
        const float least = settings.minThrowSpeed * 60.0f;
        // With minThrowSpeed at 0.2 the least speed is 12, plus 4.2 upwards. If the tail end is
        // straight above the model there is no outward direction, and the velocity stays as it
        // was.
        if (least > 0 && t.getLength() < least)
        {
            Vector3 out = horizontal(tailEndPosition() - modelPosition());
            if (out.getLength() > 0.0001f)
                t = out.getNormalized() * least + Vector3(0, least * 0.35f, 0);
        }
        // The extra factor adds to 1, so 0.5 throws at one and a half times the speed. It is left
        // out while turboTicks runs.
        if (turboTicks <= 0)
            t = t * (massResponse().releaseExtraSpeedFactor + 1.0f);
        releaseBoost = false;
    }
    if (actor != nullptr)
    {
        actor->setVelocity(t);
        actor->setMass(held.mass);
        Logger::getInstance()->debug("VarnController - Released at speed: " + std::to_string(t.getLength()));
    }
    if (ActorBase *end = tailEnd())
        end->setMass(settings.varnMass);
    restoreTargetAfterRelease();
    held.joint.reset();
    if (actor != nullptr)
    {
        if (ignoredActor != nullptr)
            physicsLib->setActorPairFlags(*ignoredActor, *actor, PhysicsLib::pairContactsOn);
        // Contacts with ignoredActor are back at once, but those with the tail wait for the
        // countdown in runTail, so the leaving object does not strike the boxes beside it.
        recentlyThrown.push_back({actor, actor.get(), thrownContactTicks});
    }
    forgetHeld();
}

// Throws along the fixed throwDirection, without the bending and boost of release(). The joint
// goes first, so it cannot hold back the velocity set next.
void VarnControllerImpl::releaseAimedThrow()
{
    std::shared_ptr<ActorBase> actor = heldActor();
    held.joint.reset();
    if (actor != nullptr)
    {
        // The force is a percentage: 50 with an aimedThrowSpeed of 1 gives a speed of 33.
        actor->setVelocity(throwDirection *
                           (float(throwForcePercent) * settings.aimedThrowSpeed * 66.0f / 100.0f));
        if (held.unit == nullptr)
        {
            actor->setBodyFlag(frozenRotX, false);
            actor->setBodyFlag(frozenRotZ, false);
        }
        actor->setMass(held.mass);
    }
    if (held.unit != nullptr)
    {
        runHeldScript("ungrab_unit");
        held.unit->setHeldByVarn(false);
    }
    if (ActorBase *end = tailEnd())
        end->setMass(settings.varnMass);
    if (actor != nullptr)
    {
        if (ignoredActor != nullptr && physicsLib != nullptr)
            physicsLib->setActorPairFlags(*ignoredActor, *actor, PhysicsLib::pairContactsOn);
        recentlyThrown.push_back({actor, actor.get(), thrownContactTicks});
    }
    restoreTargetAfterRelease();
    forgetHeld();
}

// Lets go without a throw: the joint goes, the tail end gets its mass back.
void VarnControllerImpl::letGoWithoutThrow()
{
    // The held body itself is not touched, which lets onActorRemoved use this while that body is
    // going away.
    held.joint.reset();
    if (ActorBase *end = tailEnd())
        end->setMass(settings.varnMass);
    restoreTargetAfterRelease();
    forgetHeld();
}

// Swaps the held body for pendingReplacement without ending the hold. If the replacement cannot be
// used, the hold ends without a throw.
void VarnControllerImpl::replaceHeld()
{
    std::shared_ptr<ActorBase> actor = pendingReplacement;
    if (actor == nullptr || !actor->isValid() || physicsObjectOf(*actor) == nullptr || !isChainComplete())
    {
        letGoWithoutThrow();
        return;
    }
    const Vector3 s = tailEnd()->getMassCentre();
    const Vector3 f = tailForward();
    const bool wasRooted = held.rooted;
    // A rooted object may have been pulled from far off. Moving the target to the tail end drops
    // that pull, and settleTicks keeps the next ticks slow.
    if (wasRooted)
        target = s;
    held.joint.reset();
    // The target and the distance limit still contain these two values. Losing them in the reset
    // would leave both shifted after the later release.
    const Vector3 offset = held.offset;
    const float reach = held.reach;
    held = VarnHeldObject();
    held.offset = offset;
    held.reach = reach;
    held.settleTicks = wasRooted ? 6 : 0;
    held.actor = actor;
    held.raw = actor.get();
    if (scene != nullptr)
        markThrownAndResolveOwner(*actor);
    held.joint = physicsLib->createHoldJoint(segments.back().actor, actor, s, f, nullptr);
    held.mass = actor->isDynamic() ? actor->getMass() : staticHeldMass;
    if (IPhysicsObject *object = physicsObjectOf(*actor))
        object->setCollectContactForce(true);
    forgetCandidate();
    // Pair flags belong to two particular actors, so those set for the old body do not cover the
    // new one.
    ignoreTailContacts(*actor, PhysicsLib::pairIgnore);
    if (ignoredActor != nullptr)
        physicsLib->setActorPairFlags(*actor, *ignoredActor, PhysicsLib::pairIgnore);
}

// Drops each reference this code holds to the actor, compared by address. It has to be called
// before that address can be reused.
void VarnControllerImpl::onActorRemoved(ActorBase *actor)
{
    if (actor == nullptr)
        return;
    // While a replacement is pending, the old body's removal is part of the swap and must not end
    // the hold.
    if (actor == held.raw && pendingReplacement == nullptr)
    {
        // A unit whose body goes is let go like any other.
        if (held.unit != nullptr)
        {
            runHeldScript("ungrab_unit");
            held.unit->setHeldByVarn(false);
        }
        letGoWithoutThrow();
    }
    if (actor == candidate.shape.actor)
        forgetCandidate();
    // Entries are only emptied here; runTail erases them on its next pass.
    for (VarnThrownActor &entry : recentlyThrown)
        if (entry.raw == actor)
        {
            entry.raw = nullptr;
            entry.actor.reset();
        }
    if (actor == ignoredActor)
        ignoredActor = nullptr;
}

// [SECTION] Visual

void VarnControllerImpl::setVisualModel(IVrell3D_Model *newModel)
{
    // Binds the boxes to the model's bones. Without a model or a complete chain everything is
    // unbound, so no stale bone pointers remain.
    if (newModel == nullptr || !isChainComplete())
    {
        for (VarnSegment &segment : segments)
            segment.bone = nullptr;
        bonesBound = false;
        varnBone = nullptr;
        model = nullptr;
        return;
    }
    if (newModel == model && bonesBound)
        return;
    // A new model starts with its own position as the previous one, so the change of model does
    // not look like movement.
    if (newModel != model)
        previousModelPosition = newModel->getPosition();
    model = newModel;
    bonesBound = false;
    for (size_t i = 1; i < segments.size(); ++i)
    {
        // Bone names count from one, so index 1 looks for "tail2". The root box gets no bone here,
        // and a single match is enough to count as bound.
        segments[i].bone = model->findBone(("tail" + std::to_string(i + 1)).c_str());
        bonesBound = bonesBound || segments[i].bone != nullptr;
    }
    varnBone = model->findBone("varn");
}

// Carries the physics poses over to the bones. Bones take transforms relative to the model, so
// each world pose is multiplied by the inverse of the model's.
void VarnControllerImpl::updateVisual()
{
    if (model == nullptr || !isChainComplete() || !bonesBound)
        return;
    Matrix world;
    world.createRotationMatrix(model->getRotation());
    world.m[12] = model->getPosition().x;
    world.m[13] = model->getPosition().y;
    world.m[14] = model->getPosition().z;
    Matrix inverse;
    world.getInverse(&inverse);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        VarnSegment &segment = segments[i];
        if (segment.actor == nullptr || segment.bone == nullptr)
            continue;
        Matrix pose;
        if (i == 0)
        {
            pose.createRotationMatrix(rootRotation);
            pose.m[12] = rootPosition.x, pose.m[13] = rootPosition.y, pose.m[14] = rootPosition.z;
        }
        else
        {
            pose = segment.actor->getGlobalPose();
        }
        Matrix local;
        pose.multiply(&local, inverse);
        // Each call covers half the remaining turn: 90 degrees off becomes 45, then 22.5. Position
        // is not smoothed, so the bones stay on their boxes.
        segment.smoothedRotation = slerpShorter(segment.smoothedRotation, local.getRotation(), 0.5f);
        Matrix bone;
        bone.createRotationMatrix(segment.smoothedRotation);
        bone.m[12] = local.m[12], bone.m[13] = local.m[13], bone.m[14] = local.m[14];
        model->setBoneModelTransform(segment.bone, &bone);
        if (i + 1 == segments.size() && varnBone != nullptr)
        {
            // The varn bone sits one full box length beyond the last tail bone, with the same
            // rotation: a half length of 0.25 moves it 0.5 forward.
            Matrix tip = bone;
            const Vector3 forward = poseAxis(bone, 2) * (2.0f * settings.halfBoxLength);
            tip.m[12] += forward.x, tip.m[13] += forward.y, tip.m[14] += forward.z;
            model->setBoneModelTransform(varnBone, &tip);
        }
    }
}

} // namespace physics
