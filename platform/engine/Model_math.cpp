// The model's math: matrices, quaternion blending, animation tracks, and the
// ray, triangle and box tests the queries are built of.
#include "platform/engine/EngineLocal.h"

#include <algorithm>
#include <cmath>

namespace vrell
{

// [SECTION] Math

Matrix multiply(const Matrix &a, const Matrix &b)
{
    // The result is built in a matrix of its own, so it may be assigned over one of the inputs.
    // With row vectors the product applies a first and b second.
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * row + k] * b.m[4 * k + column];
            r.m[4 * row + column] = sum;
        }
    return r;
}

// Scales first, then rotates, then moves. Without rotation, the point (1, 0, 0) with scale 2 and
// position (10, 0, 0) lands on (12, 0, 0).
Matrix composeTransform(const Vector3 &scale, const Quaternion &rotation, const Vector3 &position)
{
    Matrix r;
    r.createRotationMatrix(rotation);
    const float s[3] = {scale.x, scale.y, scale.z};
    // Scaling rows rather than columns stretches along the object's own axes, before the rotation
    // turns them.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            r.m[4 * row + column] *= s[row];
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Quaternion slerp(const Quaternion &a, const Quaternion &b, float t)
{
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1;
    // q and -q are the same rotation. Flipping the sign of b when the dot product is negative
    // makes the blend take the shorter way round.
    if (dot < 0)
    {
        dot = -dot;
        sign = -1;
    }
    float wa, wb;
    // Nearly equal rotations have a sine close to 0, which would spoil the division below, so they
    // are blended linearly. This also keeps a dot product rounded to just above 1 away from acos.
    if (dot > 0.9995f)
    {
        wa = 1 - t;
        wb = t;
    }
    else
    {
        float angle = std::acos(dot);
        float s = std::sin(angle);
        wa = std::sin((1 - t) * angle) / s;
        wb = std::sin(t * angle) / s;
    }
    wb *= sign;
    Quaternion q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    // The linear weights give a quaternion slightly shorter than 1, so the length is restored.
    q.normalize();
    return q;
}

// Keys must be sorted by time. A track without keys leaves position and rotation as the caller set
// them.
void sampleTrack(const AnimationTrack &track, float time, Vector3 &position, Quaternion &rotation)
{
    const std::vector<AnimationKey> &keys = track.keys;
    if (keys.empty())
        return;
    // A play time that is not a number samples the first key.
    if (!(time > static_cast<float>(keys.front().time)))
    {
        position = keys.front().position;
        rotation = keys.front().rotation;
        return;
    }
    // Holds the last key from its time on. It also ensures that the search below finds a key later
    // than time.
    if (time >= static_cast<float>(keys.back().time))
    {
        position = keys.back().position;
        rotation = keys.back().rotation;
        return;
    }
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time,
                         [](float t, const AnimationKey &key) { return t < static_cast<float>(key.time); });
    const AnimationKey &b = *next;
    const AnimationKey &a = *(next - 1);
    // a is at or before time and b strictly after, so the divisor is above zero even where keys
    // share a time. Keys at 100 and 200 sampled at 150 give 0.5.
    float f = (time - static_cast<float>(a.time)) / static_cast<float>(b.time - a.time);
    position = a.position + Vector3((b.position.x - a.position.x) * f, (b.position.y - a.position.y) * f,
                                    (b.position.z - a.position.z) * f);
    rotation = slerp(a.rotation, b.rotation, f);
}

// enter and leave are inputs too: the caller sets them to the stretch of ray allowed, and each
// axis narrows it. A stretch of 0 to 10 along x against a box from 2 to 5 becomes 2 to 5. After a
// false return they may be partly narrowed.
bool rayBox(const Vector3 &origin, const Vector3 &direction, const Vector3 &minimum, const Vector3 &maximum,
            float &enter, float &leave)
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {minimum.x, minimum.y, minimum.z};
    const float hi[3] = {maximum.x, maximum.y, maximum.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of sides never crosses them, so it only has to start between
        // them; dividing by the tiny component is avoided.
        if (std::fabs(d[axis]) < 1e-12f)
        {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave)
            return false;
    }
    return true;
}
bool rayTriangle(const Vector3 &origin, const Vector3 &direction, const Vector3 &a, const Vector3 &b,
                 const Vector3 &c, float &distance)
{
    // Both faces count: models are hit from inside as from outside.
    Vector3 e1 = b - a, e2 = c - a;
    Vector3 p = direction.getCrossWith(e2);
    float det = e1.getDotWith(p);
    // A determinant near zero means the ray runs along the triangle's plane or the triangle has no
    // area.
    if (std::fabs(det) < 1e-12f)
        return false;
    float inverse = 1.0f / det;
    Vector3 s = origin - a;
    // u is the weight of corner b and v that of c; the hit lies inside when neither is negative
    // and their sum is at most 1.
    float u = s.getDotWith(p) * inverse;
    if (u < 0 || u > 1)
        return false;
    Vector3 q = s.getCrossWith(e1);
    float v = direction.getDotWith(q) * inverse;
    if (v < 0 || u + v > 1)
        return false;
    float t = e2.getDotWith(q) * inverse;
    if (t < 0)
        return false;
    // Written only on a hit and measured in lengths of direction, so it is a true distance only
    // for a unit vector.
    distance = t;
    return true;
}

Vector3 closestPointOnTriangle(const Vector3 &p, const Vector3 &a, const Vector3 &b, const Vector3 &c)
{
    // By the Voronoi regions of the triangle's corners, edges and face.
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.getDotWith(ap), d2 = ac.getDotWith(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    Vector3 bp = p - b;
    float d3 = ab.getDotWith(bp), d4 = ac.getDotWith(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // Not above zero when p lies on the outer side of edge ab. With a at the origin, b = (4, 0,
    // 0), c = (0, 4, 0) and p = (1, -2, 0), d1 is 4 and d3 is -12, so the point lies 4 / 16 along
    // ab, at (1, 0, 0).
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + Vector3(ab.x * (d1 / (d1 - d3)), ab.y * (d1 / (d1 - d3)), ab.z * (d1 / (d1 - d3)));
    Vector3 cp = p - c;
    float d5 = ab.getDotWith(cp), d6 = ac.getDotWith(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
    {
        float w = d2 / (d2 - d6);
        return a + Vector3(ac.x * w, ac.y * w, ac.z * w);
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    {
        float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return b + Vector3((c.x - b.x) * w, (c.y - b.y) * w, (c.z - b.z) * w);
    }
    // No corner or edge was nearest, so p projects into the face. Dividing by the sum turns the
    // three values into weights that add up to 1.
    float denominator = 1.0f / (va + vb + vc);
    float v = vb * denominator, w = vc * denominator;
    return a + Vector3(ab.x * v + ac.x * w, ab.y * v + ac.y * w, ab.z * v + ac.z * w);
}

} // namespace vrell
