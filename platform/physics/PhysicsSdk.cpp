// Backend-independent helpers of the SDK layer.
#include "platform/physics/PhysicsSdk.h"

#include <cmath>

namespace psdk
{

// A world point or direction in the actor's frame.
static Vector3 toLocal(const Actor *actor, const Vector3 &world, bool isPoint)
{
    // A side without an actor is fixed to the world, so its local frame is the world frame.
    if (actor == nullptr)
        return world;
    // Only points depend on the actor's position. For an unrotated actor at (10, 0, 0), the point
    // (12, 0, 0) becomes (2, 0, 0), while a direction stays as it is.
    Vector3 v = isPoint ? world - actor->getGlobalPosition() : world;
    return inverseRotate(actor->getGlobalOrientation(), v);
}

// Uses the actors and their poses as they are now, so both actors must be set before this call.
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
    // The helper is never nearly parallel to the axis, which would shrink the cross product
    // towards zero: axis (0, 1, 0) takes helper (1, 0, 0).
    Vector3 normal = helper.getCrossWith(a).getNormalized();
    for (int i = 0; i < 2; ++i)
    {
        localAxis[i] = toLocal(actors[i], a, false);
        localNormal[i] = toLocal(actors[i], normal, false);
    }
}

bool isShapeAccepted(const ShapeDesc &shape, bool dynamic)
{
    switch (shape.type)
    {
    case ShapeType::Box:
        return shape.dimensions.x > 0 && shape.dimensions.y > 0 && shape.dimensions.z > 0;
    case ShapeType::Capsule:
        // Height may be zero, which leaves a sphere.
        return shape.radius > 0 && shape.height >= 0;
    case ShapeType::Plane:
        return !dynamic;
    case ShapeType::Convex:
        return shape.convexMesh != nullptr;
    case ShapeType::TriangleMesh:
        return shape.triangleMesh != nullptr && !dynamic;
    }
    return false;
}

float shapeVolume(const ShapeDesc &shape, const Vector3 &hullSize)
{
    constexpr float pi = 3.1415927f;
    switch (shape.type)
    {
    case ShapeType::Box:
        // Dimensions are half extents: (1, 1, 1) is a 2 x 2 x 2 box of volume 8.
        return 8.0f * shape.dimensions.x * shape.dimensions.y * shape.dimensions.z;
    case ShapeType::Capsule:
        // Height covers the cylinder alone; the two end caps add one full sphere.
        return pi * shape.radius * shape.radius * shape.height +
               4.0f / 3.0f * pi * shape.radius * shape.radius * shape.radius;
    case ShapeType::Convex:
        return 0.5f * hullSize.x * hullSize.y * hullSize.z; // a hull fills about half its box
    default:
        return 0.0f;
    }
}

} // namespace psdk
