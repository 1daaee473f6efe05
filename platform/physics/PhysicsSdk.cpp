// Backend-independent helpers of the SDK layer.
#include "platform/physics/PhysicsSdk.h"

#include <cmath>

namespace psdk
{

// A world point or direction in the actor's frame.
static Vector3 toLocal(const Actor *actor, const Vector3 &world, bool isPoint)
{
    if (actor == nullptr)
        return world;
    Vector3 v = isPoint ? world - actor->getGlobalPosition() : world;
    return inverseRotate(actor->getGlobalOrientation(), v);
}

void JointDesc::setGlobalAnchor(const Vector3 &anchor)
{
    for (int i = 0; i < 2; ++i)
        localAnchor[i] = toLocal(actors[i], anchor, true);
}

void JointDesc::setGlobalAxis(const Vector3 &axis)
{
    Vector3 a = axis.getNormalized();
    // Any unit vector at right angles to the axis serves as the normal.
    Vector3 helper = std::fabs(a.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    Vector3 normal = helper.getCrossWith(a).getNormalized();
    for (int i = 0; i < 2; ++i)
    {
        localAxis[i] = toLocal(actors[i], a, false);
        localNormal[i] = toLocal(actors[i], normal, false);
    }
}

} // namespace psdk
