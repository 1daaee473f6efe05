// Deformable and spherical joints, and PhysicsLib's joint factories.
#include "physics/PhysicsJoint.h"

#include "physics/ActorBase.h"
#include "physics/PhysicsLib.h"
#include "physics/PhysicsLibInternal.h"

#include "platform/physics/PhysicsSdk.h"

#include <cmath>

namespace physics
{

PhysicsJoint::PhysicsJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife,
                           std::shared_ptr<ActorBase> a, std::shared_ptr<ActorBase> b,
                           std::shared_ptr<psdk::JointDesc> desc)
    : scene(scene), sceneLife(std::move(sceneLife)), actorA(std::move(a)), actorB(std::move(b)),
      desc(std::move(desc))
{
    // The members must be named with this->, because the parameter desc has the same name and was
    // emptied by the move above. If the scene refuses, joint stays null and isValid() tells so.
    if (this->scene != nullptr && this->desc != nullptr)
        joint = this->scene->createJoint(*this->desc);
}

PhysicsJoint::~PhysicsJoint()
{
    release();
}

// Can be called repeatedly, as the pointer is cleared each time. If the scene's life has ended,
// the joint went with the scene and the pointer is only dropped. Otherwise SceneLife releases it
// at once, or queues it while a step is running.
void PhysicsJoint::release()
{
    if (auto life = sceneLife.lock(); life != nullptr && joint != nullptr)
        life->releaseJoint(*joint);
    joint = nullptr;
}

// Exchanges only the actors in the kept description. Anchors, axes and limits stay as last
// written, including any bend that update() stored there. The old wrappers are replaced last, so
// they live until the old joint is released.
void PhysicsJoint::reattach(const std::shared_ptr<ActorBase> &a, const std::shared_ptr<ActorBase> &b)
{
    if (scene == nullptr || sceneLife.expired())
        return;
    release();
    // An actor that is not dynamic is entered as null, which ties that side to the world.
    desc->actors[0] = a != nullptr && a->isDynamic() ? a->getActor() : nullptr;
    desc->actors[1] = b != nullptr && b->isDynamic() ? b->getActor() : nullptr;
    joint = scene->createJoint(*desc);
    actorA = a;
    actorB = b;
}

DeformableJoint::DeformableJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife,
                                 std::shared_ptr<ActorBase> a, std::shared_ptr<ActorBase> b,
                                 std::shared_ptr<psdk::JointDesc> desc)
    : PhysicsJoint(scene, std::move(sceneLife), std::move(a), std::move(b), std::move(desc))
{
}

// Starts from a fresh state, which drops the listener and the recorded axes, so setBreakListener()
// has to be called after this. Angles are kept as cosines because update() compares dot products:
// a larger angle has a smaller cosine, for example 0.5 rad gives 0.878 and 1.0 rad gives 0.540.
void DeformableJoint::setDeformationInfo(const JointDeformationInfo &info)
{
    state = std::make_shared<JointDeformationState>();
    state->bendCos = std::cos(info.bendAngle);
    state->breakCos = std::cos(info.breakAngle);
    state->durability = info.durability;
    state->groupAfterBreak = info.groupAfterBreak;
    state->angularDampingAfterBreak = info.angularDampingAfterBreak;
}

// Has no effect before setDeformationInfo(), which creates the state. The listener is borrowed and
// must live as long as it is set.
void DeformableJoint::setBreakListener(IJointBreakListener *listener)
{
    if (state != nullptr)
        state->listener = listener;
}

// Compares the direction in which the body now points with two axes: the one at the first update,
// to decide on breaking, and the present rest axis, to decide on bending. Without deformation info
// the joint is left to the SDK.
void DeformableJoint::update()
{
    if (state == nullptr || joint == nullptr || sceneLife.expired())
        return;
    psdk::Actor *actors[2];
    joint->getActors(actors[0], actors[1]);
    // The first dynamic actor is the body that bends and the other side is its seat. When both are
    // dynamic, actor 0 is the body.
    const int dynamicSide = actors[0] != nullptr && actors[0]->isDynamic() ? 0 : 1;
    psdk::Actor *body = actors[dynamicSide];
    if (body == nullptr || !body->isDynamic())
        return;
    const int otherSide = 1 - dynamicSide;
    // The anchor and axis the body bends away from are the other side's:
    // the joint's own global ones follow its second actor, which may be the
    // body itself.
    psdk::Actor *seat = actors[otherSide];
    // Without a seat the local anchor and axis are already in world coordinates, as
    // PhysicsLib::createJoint() stores them for a side tied to the world.
    const Vector3 anchor = seat == nullptr
                               ? desc->localAnchor[otherSide]
                               : seat->getGlobalPosition() +
                                     psdk::rotate(seat->getGlobalOrientation(), desc->localAnchor[otherSide]);
    const Vector3 axis = seat == nullptr
                             ? desc->localAxis[otherSide]
                             : psdk::rotate(seat->getGlobalOrientation(), desc->localAxis[otherSide]);
    // Taken once, before any bend, because bending overwrites the axes in the description. The
    // initial axis is in world space and the reference axis in the body's own space.
    if (!state->started)
    {
        state->initialAxis = axis;
        state->referenceAxis = desc->localAxis[dynamicSide];
        state->started = true;
    }
    // The point one axis length away from the body's anchor along its original axis. Seen from the
    // seat's anchor it gives the direction the body points in, which equals the rest axis while
    // nothing has bent.
    const Vector3 reference =
        body->getGlobalPosition() +
        psdk::rotate(body->getGlobalOrientation(), desc->localAnchor[dynamicSide] + state->referenceAxis);
    const Vector3 dir = (reference - anchor).getNormalized();

    // The break angle counts from the first axis, so many small bends add up to it. Durability
    // must be below 0: at exactly 0 the joint still takes one more bend and breaks at the update
    // after it.
    if (state->breakCos > dir.getDotWith(state->initialAxis) || state->durability < 0 ||
        joint->getState() == psdk::JointState::Broken)
    {
        breakJoint(anchor);
        return;
    }
    // A cosine at or above bendCos lies within the elastic range and costs nothing.
    const float a = axis.getDotWith(dir);
    if (!(state->bendCos > a))
        return;
    // Re-seat the joint so that its rest axis follows the body.
    const Vector3 normal = dir.getCrossWith(axis).getNormalized();
    // Written in world space first, which is final for a side without an actor. With an actor the
    // values are turned into its own space below.
    desc->localAxis[otherSide] = dir;
    desc->localNormal[otherSide] = normal;
    if (actors[otherSide] != nullptr)
    {
        desc->localAxis[otherSide] = psdk::inverseRotate(actors[otherSide]->getGlobalOrientation(), dir);
        desc->localNormal[otherSide] = psdk::inverseRotate(actors[otherSide]->getGlobalOrientation(), normal);
    }
    desc->localAxis[dynamicSide] = psdk::inverseRotate(body->getGlobalOrientation(), dir);
    desc->localNormal[dynamicSide] = psdk::inverseRotate(body->getGlobalOrientation(), normal);
    joint->loadFromDesc(*desc);
    // Each bend costs the amount by which the cosine fell short. With bendCos 0.90 and a = 0.85 it
    // is 0.05, so a durability of 0.12 falls to 0.07, 0.02 and -0.03, and the next update breaks
    // the joint.
    state->durability -= state->bendCos - a;
}

void DeformableJoint::breakJoint(const Vector3 &anchor)
{
    // Released before the listener is called, so the listener sees a joint that is no longer
    // valid. With joint null, later updates return early and the break is told once.
    release();
    // Only one body gets the new group and damping: actor A if it is dynamic, otherwise B.
    auto firstDynamic = [&]() -> ActorBase *
    {
        if (actorA != nullptr && actorA->isDynamic())
            return actorA.get();
        if (actorB != nullptr && actorB->isDynamic())
            return actorB.get();
        return nullptr;
    };
    if (state->groupAfterBreak >= 0)
        if (ActorBase *freed = firstDynamic())
            freed->setCollisionGroup(state->groupAfterBreak);
    if (state->angularDampingAfterBreak >= 0)
        if (ActorBase *freed = firstDynamic())
            freed->setAngularDamping(state->angularDampingAfterBreak);
    if (state->listener != nullptr)
        state->listener->onJointBroken(*this, anchor);
}

SphericalJoint::SphericalJoint(psdk::Scene *scene, std::weak_ptr<SceneLife> sceneLife,
                               std::shared_ptr<ActorBase> a, std::shared_ptr<ActorBase> b,
                               std::shared_ptr<psdk::JointDesc> desc)
    : PhysicsJoint(scene, std::move(sceneLife), std::move(a), std::move(b), std::move(desc))
{
}

// [SECTION] Factories

namespace
{

bool hasActor(const std::shared_ptr<ActorBase> &wrapper)
{
    return wrapper != nullptr && wrapper->getActor() != nullptr;
}

// A joint object exists even when the SDK made none. Turning that into null here lets the
// factories' callers test just the pointer.
template <typename Kind> std::shared_ptr<Kind> validOrNull(std::shared_ptr<Kind> made)
{
    return made->isValid() ? made : nullptr;
}

} // namespace

std::shared_ptr<DeformableJoint> PhysicsLib::createJoint(const std::shared_ptr<ActorBase> &a,
                                                         const std::shared_ptr<ActorBase> &b,
                                                         const JointDescription &d)
{
    // One side may be empty and is then the world, but two empty sides leave nothing to join.
    if (getScene() == nullptr || (!hasActor(a) && !hasActor(b)))
        return nullptr;
    auto desc = std::make_shared<psdk::JointDesc>();
    desc->type = psdk::JointType::D6;
    desc->actors[0] = hasActor(a) ? a->getActor() : nullptr;
    desc->actors[1] = hasActor(b) ? b->getActor() : nullptr;
    desc->setGlobalAnchor(d.position);
    desc->xMotion = desc->yMotion = desc->zMotion = psdk::Motion::Locked;
    // Any one non-zero value opens the twist. A low angle of -0.2 with the rest 0 gives a range
    // from -0.2 to 0, while all four at 0 lock it.
    if (d.lowAngle.x != 0 || d.lowSpring.x != 0 || d.highAngle.x != 0 || d.highSpring.x != 0)
    {
        desc->twistMotion = psdk::Motion::Limited;
        desc->twistLow = {d.lowAngle.x, d.lowRestitution.x, d.lowSpring.x, d.lowDamping.x, 1};
        desc->twistHigh = {d.highAngle.x, d.highRestitution.x, d.highSpring.x, d.highDamping.x, 1};
    }
    else
        desc->twistMotion = psdk::Motion::Locked;
    // The swings take only the high values; the y and z parts of the low ones are not read.
    if (d.highAngle.y != 0 || d.highSpring.y != 0)
    {
        desc->swing1Motion = psdk::Motion::Limited;
        desc->swing1 = {d.highAngle.y, d.highRestitution.y, d.highSpring.y, d.highDamping.y, 1};
    }
    else
        desc->swing1Motion = psdk::Motion::Locked;
    if (d.highAngle.z != 0 || d.highSpring.z != 0)
    {
        desc->swing2Motion = psdk::Motion::Limited;
        desc->swing2 = {d.highAngle.z, d.highRestitution.z, d.highSpring.z, d.highDamping.z, 1};
    }
    else
        desc->swing2Motion = psdk::Motion::Locked;
    if (d.breakForce != 0)
        desc->maxForce = desc->maxTorque = d.breakForce;
    for (int j = 0; j < 2; ++j)
    {
        psdk::Actor *actor = desc->actors[j];
        if (actor != nullptr && actor->isDynamic())
        {
            desc->localAxis[j] = psdk::inverseRotate(actor->getGlobalOrientation(), d.axis);
            desc->localNormal[j] = psdk::inverseRotate(actor->getGlobalOrientation(), d.normal);
        }
        else
        {
            // Sides without a dynamic actor are tied to the world, so their anchor, axis and
            // normal are stored in world coordinates. DeformableJoint::update() relies on this
            // when it finds no seat.
            desc->actors[j] = nullptr;
            desc->localAxis[j] = d.axis;
            desc->localNormal[j] = d.normal;
            desc->localAnchor[j] = d.position;
        }
    }
    return validOrNull(std::make_shared<DeformableJoint>(getScene(), getSceneLife(), a, b, desc));
}

std::shared_ptr<SphericalJoint> PhysicsLib::createSphericalJoint(const std::shared_ptr<ActorBase> &a,
                                                                 const std::shared_ptr<ActorBase> &b,
                                                                 const Vector3 &anchor)
{
    if (getScene() == nullptr || !hasActor(a) || !hasActor(b))
        return nullptr;
    auto desc = std::make_shared<psdk::JointDesc>();
    desc->type = psdk::JointType::Spherical;
    desc->actors[0] = a->getActor();
    desc->actors[1] = b->getActor();
    desc->setGlobalAnchor(anchor);
    // In radians: the swing is limited to 9 degrees and the twist to 22.5 degrees each way.
    desc->swingLimit.value = 0.15707964f;
    desc->swingLimit.restitution = 1;
    desc->twistLow.value = -0.39269909f;
    desc->twistHigh.value = 0.39269909f;
    desc->twistLimitEnabled = true;
    desc->swingLimitEnabled = true;
    return validOrNull(std::make_shared<SphericalJoint>(getScene(), getSceneLife(), a, b, desc));
}

std::shared_ptr<SphericalJoint> PhysicsLib::createHoldJoint(const std::shared_ptr<ActorBase> &tailEnd,
                                                            const std::shared_ptr<ActorBase> &held,
                                                            const Vector3 &anchor, const Vector3 &axis,
                                                            const HoldJointFrames *unitFrames)
{
    if (getScene() == nullptr || !hasActor(tailEnd) || !hasActor(held))
        return nullptr;
    auto desc = std::make_shared<psdk::JointDesc>();
    desc->type = psdk::JointType::Spherical;
    desc->actors[0] = tailEnd->getActor();
    // A held actor that is not dynamic is replaced by the world, and its wrapper is not passed to
    // the joint either, so the joint does not keep it alive.
    desc->actors[1] = held->isDynamic() ? held->getActor() : nullptr;
    desc->setGlobalAnchor(anchor);
    desc->setGlobalAxis(axis);
    desc->collisionEnabled = false;
    desc->twistLimitEnabled = true;
    desc->swingLimitEnabled = true;
    // Both twist ends get the same limit, which leaves the twist range no width.
    desc->twistLow = desc->twistHigh = psdk::LimitDesc();
    desc->swingLimit = psdk::LimitDesc();
    // Given frames replace those derived from the anchor and axis, so this has to come after the
    // two global setters.
    if (unitFrames != nullptr)
        for (int i = 0; i < 2; ++i)
        {
            desc->localAnchor[i] = unitFrames->localAnchor[i];
            desc->localAxis[i] = unitFrames->localAxis[i];
            desc->localNormal[i] = unitFrames->localNormal[i];
        }
    return validOrNull(std::make_shared<SphericalJoint>(getScene(), getSceneLife(), tailEnd,
                                                        held->isDynamic() ? held : nullptr, desc));
}

} // namespace physics
