// Bullet joints: one six-degree constraint per joint, its frames, limits and
// breaking force.
#include "platform/physics/bullet/BulletSdkInternal.h"

namespace psdk
{
namespace bulletsdk
{

// --- joints

namespace
{

// Builds a right-handed frame at the anchor with x along the axis and y as near the normal as a
// right angle allows. The axis must not be zero, since it is normalized without a check.
btTransform jointFrame(const Vector3 &anchor, const Vector3 &axis, const Vector3 &normal)
{
    btVector3 x = bt(axis).normalized();
    btVector3 y = bt(normal);
    y = (y - x * x.dot(y));
    // A normal parallel to the axis leaves nothing after the projection, so y comes from a cross
    // product instead. World up serves unless the axis is itself nearly vertical.
    if (y.length2() < 1e-8f)
        y = x.cross(std::fabs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0));
    y.normalize();
    const btVector3 z = x.cross(y);
    // btMatrix3x3 takes its values row by row, so this order puts x, y and z in the columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, bt(anchor));
}

} // namespace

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
        // A missing actor means the world: Bullet's fixed body stands in, and the anchor and axes
        // are then read as world coordinates.
        if (actor == nullptr)
        {
            bodies[i] = &btTypedConstraint::getFixedBody();
            frames[i] = frame;
        }
        else
        {
            bodies[i] = actor->body.get();
            // Bullet wants the frame relative to the body's centre of mass, while the desc gives
            // it relative to the actor.
            frames[i] = actor->bodyFromActor.inverse() * frame;
        }
    }
    // Bullet reads equal limits as locked, low below high as a range, and low above high as free,
    // hence the 1 and -1.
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
    // The world keeps a plain pointer to the constraint, so an earlier one must go through
    // destroyConstraint before this reset frees it.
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
        // Swing stays bounded even with its limit off, because the middle axis must keep short of
        // a quarter turn (about 1.57). A limit of 0.5 gives -0.5 to 0.5, and 2.0 is cut to 1.5.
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
    // Bullet breaks on impulse per step, so the force is multiplied by the step: 600 at 1/60 s
    // gives 10. The step size is read once, here. Huge forces leave Bullet's default threshold,
    // which does not break.
    if (desc.maxForce < 3.0e38f)
        constraint->setBreakingImpulseThreshold(std::max(desc.maxForce, 0.0f) * scene.stepSize);
    // Bullet's second argument disables collision between the linked bodies, so the desc's flag is
    // inverted.
    scene.world.addConstraint(constraint.get(), !desc.collisionEnabled);
    for (btRigidBody *body : bodies)
        body->activate(true);
    return true;
}

// The constraint leaves the world before it is freed, or the world would keep a dangling pointer.
// Calling this with no constraint does nothing.
void BulletJoint::destroyConstraint()
{
    if (constraint != nullptr)
        scene.world.removeConstraint(constraint.get());
    constraint.reset();
}

} // namespace bulletsdk
} // namespace psdk
