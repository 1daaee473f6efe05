// The exact ray, sphere and box queries on a model's posed geometry.
#include "platform/engine/ModelInternal.h"

namespace vrell
{

// [SECTION] Queries

bool ModelImpl::getBoundingBox(Vector3 &minimum, Vector3 &maximum)
{
    // pose() runs before boxValid is read and before any object->world is used; the other queries
    // keep the same order, sphereTest by calling this one.
    pose();
    if (!boxValid)
    {
        boxValid = true;
        boxEmpty = true;
        // Inverted limits let the first point set both ends: with x = 3, min(FLT_MAX, 3) and
        // max(-FLT_MAX, 3) both give 3.
        boxMin = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
        boxMax = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (auto &object : objects)
        {
            // Objects marked noCollision still count here, unlike in the two tests below, so the
            // box encloses everything sphereTest looks at.
            if (!object->mesh || object->hidden)
                continue;
            for (const Vector3 &local : object->mesh->geometry->positions)
            {
                Vector3 p = transformPoint(object->world, local);
                boxMin = Vector3(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
                boxMax = Vector3(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
                boxEmpty = false;
            }
        }
    }
    // The empty answer is cached as well, and the caller's vectors stay untouched.
    if (boxEmpty)
        return false;
    minimum = boxMin;
    maximum = boxMax;
    return true;
}

bool ModelImpl::rayTest(const Vector3 &origin, const Vector3 &direction, float range, Vrell3D_RayHit &hit)
{
    // With a unit direction, t is a distance in world units, comparable with range and stored as
    // hit.distance.
    Vector3 d = direction.getNormalized();
    if (noCollision || d.getLengthSquared() == 0 || range <= 0)
        return false;
    pose();
    float enterModel = 0, leaveModel = range;
    // This is a filter only, so coarseMin and coarseMax must enclose every posed triangle or hits
    // would be lost.
    if (!rayBox(origin, d, coarseMin, coarseMax, enterModel, leaveModel))
        return false;
    bool found = false;
    float best = range;
    for (auto &object : objects)
    {
        if (!object->mesh || object->hidden || object->noCollision)
            continue;
        const Geometry &g = *object->mesh->geometry;
        // In the object's own space the ray keeps its parameter t.
        Vector3 lo = transformPoint(object->worldInverse, origin);
        // ld must not be normalised: for an object scaled by 2 its length is 0.5, so t = 6 covers
        // 3 local units, which are 6 in the world.
        Vector3 ld = transformDirection(object->worldInverse, d);
        float enter = 0, leave = best;
        if (!rayBox(lo, ld, g.boundsMin, g.boundsMax, enter, leave))
            continue;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        {
            const Vector3 &a = g.positions[g.indices[i]], &b = g.positions[g.indices[i + 1]],
                          &c = g.positions[g.indices[i + 2]];
            float t = 0;
            // Equal distances go to the later triangle, and a hit exactly at range counts.
            if (rayTriangle(lo, ld, a, b, c, t) && t <= best)
            {
                best = t;
                found = true;
                Vector3 n = (b - a).getCrossWith(c - a);
                // Normals go through the inverse transpose.
                const float *inv = object->worldInverse.m;
                Vector3 wn(n.x * inv[0] + n.y * inv[1] + n.z * inv[2],
                           n.x * inv[4] + n.y * inv[5] + n.z * inv[6],
                           n.x * inv[8] + n.y * inv[9] + n.z * inv[10]);
                wn.normalize();
                // The normal is turned to face against the ray, so the triangle's winding does not
                // matter.
                if (wn.getDotWith(d) > 0)
                    wn.scale(-1);
                hit.normal = wn;
                hit.object = object.get();
                hit.bone = object->bone;
            }
        }
    }
    if (!found)
        return false;
    hit.distance = best;
    hit.position = origin + Vector3(d.x * best, d.y * best, d.z * best);
    hit.model = this;
    return true;
}

bool ModelImpl::sphereTest(const Vector3 &centre, float radius, Vrell3D_RayHit &hit)
{
    // A radius of 0 is allowed and finds only triangles that the centre lies on.
    if (noCollision || radius < 0)
        return false;
    Vector3 minimum, maximum;
    if (!getBoundingBox(minimum, maximum))
        return false;
    if (centre.x + radius < minimum.x || centre.x - radius > maximum.x || centre.y + radius < minimum.y ||
        centre.y - radius > maximum.y || centre.z + radius < minimum.z || centre.z - radius > maximum.z)
        return false;
    bool found = false;
    float best = radius;
    for (auto &object : objects)
    {
        if (!object->mesh || object->hidden || object->noCollision)
            continue;
        const Geometry &g = *object->mesh->geometry;
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        {
            // Distances change under an object's scaling, so the corners are brought to world
            // space here instead of moving the centre into the object's.
            Vector3 a = transformPoint(object->world, g.positions[g.indices[i]]);
            Vector3 b = transformPoint(object->world, g.positions[g.indices[i + 1]]);
            Vector3 c = transformPoint(object->world, g.positions[g.indices[i + 2]]);
            Vector3 p = closestPointOnTriangle(centre, a, b, c);
            float distance = p.getDistanceTo(centre);
            if (distance <= best)
            {
                best = distance;
                found = true;
                hit.position = p;
                // This normal follows the winding and is not turned toward the centre.
                hit.normal = (b - a).getCrossWith(c - a).getNormalized();
                hit.object = object.get();
                hit.bone = object->bone;
            }
        }
    }
    if (!found)
        return false;
    hit.distance = best;
    hit.model = this;
    return true;
}

bool modelRayBounds(IVrell3D_Model *model, Vector3 &minimum, Vector3 &maximum)
{
    auto *impl = static_cast<ModelImpl *>(model);
    impl->pose();
    // Negated so that NaN limits also mean no box, as inverted ones do.
    if (!(impl->coarseMin.x <= impl->coarseMax.x))
        return false;
    minimum = impl->coarseMin;
    maximum = impl->coarseMax;
    return true;
}

} // namespace vrell
