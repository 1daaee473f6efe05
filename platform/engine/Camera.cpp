// The camera of the world model: its axes and the projection of world points
// onto the picture, perspective or orthographic, left-handed as the renderer.
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace vrell
{

namespace
{
// Turns a camera into three axes and uses them to place points, test spheres and build side
// planes. The public functions take dot products of a camera-relative position with the axes from
// cameraAxes, giving u to the right, v upwards and w in depth. Perspective work then goes through
// cameraViewAngle, orthographic work through orthographicViewRect. Nothing is cached, so each call
// works from the camera data as it stands.
void cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A zero vector stays zero instead of becoming NaN through a division by zero.
void normalize(float v[3])
{
    const float length = std::sqrt(dot(v, v));
    for (int i = 0; i < 3; ++i)
        v[i] = length > 0 ? v[i] / length : 0.0f;
}
} // namespace

// The order of the cross products sets the handedness: with up (0,1,0) and forward (0,0,1), up x
// forward gives right (1,0,0). If target equals position, all three axes come out zero.
void cameraAxes(const CameraData &camera, float right[3], float up[3], float forward[3])
{
    for (int i = 0; i < 3; ++i)
        forward[i] = camera.target[i] - camera.position[i];
    normalize(forward);
    cross(camera.up, forward, right);
    normalize(right);
    // Recomputed rather than taken from camera.up, which may lean towards the view direction.
    // Forward and right are perpendicular unit vectors here, so the result needs no normalising.
    cross(forward, right, up);
}

// The full vertical angle in radians. The clamp keeps it above zero and just below pi, so the
// tangent of its half stays positive and finite for the callers that divide by it or scale with
// it.
float cameraViewAngle(const CameraData &camera)
{
    return std::clamp(camera.fieldOfView * camera.fieldOfViewFactor, 0.001f, 3.14f);
}

// Bounds hold x from b[0] to b[1] and z from b[2] to b[3] on the plane y = 0. A camera at (0,20,0)
// looking straight down with up (0,0,1) and bounds -10, 10, -5, 5 gets left -10, right 10, bottom
// -5, top 5. The edges are written even when the result is false, which means the rectangle has no
// area.
bool orthographicViewRect(const CameraData &camera, float &left, float &right, float &bottom, float &top)
{
    float axisRight[3], axisUp[3], forward[3];
    cameraAxes(camera, axisRight, axisUp, forward);
    // What the four ground corners span on the view plane.
    const float *b = camera.orthographicBounds;
    const float corners[4][2] = {{b[0], b[2]}, {b[1], b[2]}, {b[0], b[3]}, {b[1], b[3]}};
    for (int i = 0; i < 4; ++i)
    {
        const float corner[3] = {corners[i][0] - camera.position[0], 0.0f - camera.position[1],
                                 corners[i][1] - camera.position[2]};
        const float u = dot(corner, axisRight), v = dot(corner, axisUp);
        // The first corner seeds all four edges, so the values passed in by the caller don't
        // matter.
        left = i == 0 ? u : std::min(left, u);
        right = i == 0 ? u : std::max(right, u);
        bottom = i == 0 ? v : std::min(bottom, v);
        top = i == 0 ? v : std::max(top, v);
    }
    return right - left > 0 && top - bottom > 0;
}

// Gives x from 0 at the left to 1 at the right and y from 0 at the top to 1 at the bottom. A point
// outside the picture still returns true with coordinates beyond that range.
bool projectToScreen(const CameraData &camera, float aspect, const float point[3], float &x, float &y)
{
    // A positive aspect in the camera overrides the one passed in.
    aspect = camera.aspect > 0 ? camera.aspect : aspect;
    float right[3], up[3], forward[3];
    cameraAxes(camera, right, up, forward);
    const float relative[3] = {point[0] - camera.position[0], point[1] - camera.position[1],
                               point[2] - camera.position[2]};
    const float u = dot(relative, right), v = dot(relative, up), w = dot(relative, forward);

    if (camera.orthographic)
    {
        float left = 0, rightEdge = 0, bottom = 0, top = 0;
        if (!orthographicViewRect(camera, left, rightEdge, bottom, top))
            return false;
        x = (u - left) / (rightEdge - left);
        y = (top - v) / (top - bottom);
        return true;
    }

    // Points at or behind the eye have no perspective image; dividing by their depth would blow up
    // or mirror them.
    if (w <= 0.0001f)
        return false;
    // With a 90 degree angle and aspect 2, yScale is 1 and xScale 0.5. A point 2 right, 1 up and 2
    // ahead then lands at x = (0.5 + 1) / 2 = 0.75 and y = (1 - 0.5) / 2 = 0.25.
    const float yScale = 1.0f / std::tan(cameraViewAngle(camera) / 2.0f);
    const float xScale = yScale / (aspect > 0 ? aspect : 1.0f);
    x = (u * xScale / w + 1.0f) * 0.5f;
    y = (1.0f - v * yScale / w) * 0.5f;
    return true;
}

// May say yes to a sphere just outside a corner of the view, since each plane is tested on its
// own.
bool sphereInView(const CameraData &camera, float aspect, const float centre[3], float radius)
{
    aspect = camera.aspect > 0 ? camera.aspect : aspect;
    float right[3], up[3], forward[3];
    cameraAxes(camera, right, up, forward);
    const float relative[3] = {centre[0] - camera.position[0], centre[1] - camera.position[1],
                               centre[2] - camera.position[2]};
    const float u = dot(relative, right), v = dot(relative, up), w = dot(relative, forward);
    // Only a sphere wholly behind the eye or past the range is out of view:
    // a long one whose centre is behind may still reach into the frustum.
    if (!(radius >= 0) || w + radius <= 0 || w - radius > camera.range)
        return false;
    if (camera.orthographic)
    {
        float left = 0, rightEdge = 0, bottom = 0, top = 0;
        if (!orthographicViewRect(camera, left, rightEdge, bottom, top))
            return false;
        // Overlap of the sphere's extent with the rectangle on both axes; touching an edge counts
        // as in view.
        return u + radius >= left && u - radius <= rightEdge && v + radius >= bottom && v - radius <= top;
    }
    // Each side plane passes through the eye; its inward normal in the view
    // space is (cos a, -sin a) over the axis and the depth.
    const float halfY = cameraViewAngle(camera) / 2.0f;
    // The aspect scales the tangent, not the angle: a half angle of 45 degrees at aspect 2 becomes
    // about 63.4 degrees, not 90.
    const float halfX = std::atan(std::tan(halfY) * (aspect > 0 ? aspect : 1.0f));
    const float cx = std::cos(halfX), sx = std::sin(halfX), cy = std::cos(halfY), sy = std::sin(halfY);
    // Each left-hand side is how far the centre lies outside one plane, negative when inside. With
    // 45 degree halves, u = 12 and w = 10 give about 1.41, so radius 1.5 is in view and radius 1
    // is not.
    return u * cx - w * sx <= radius && -u * cx - w * sx <= radius && v * cy - w * sy <= radius &&
           -v * cy - w * sy <= radius;
}

// Planes come in the order left, right, bottom, top, with unit normals pointing into the view. A
// point p is inside a plane when dot(normal, p) >= distance. Depth limits are not among them.
void cameraSidePlanes(const CameraData &camera, float aspect, float normals[4][3], float distances[4])
{
    aspect = camera.aspect > 0 ? camera.aspect : aspect;
    float right[3], up[3], forward[3];
    cameraAxes(camera, right, up, forward);
    if (camera.orthographic)
    {
        float left = 0, rightEdge = 0, bottom = 0, top = 0;
        orthographicViewRect(camera, left, rightEdge, bottom, top);
        // The right and top edges are negated because their normals are flipped too: u <=
        // rightEdge becomes -u >= -rightEdge.
        const float offsets[4] = {left, -rightEdge, bottom, -top};
        for (int i = 0; i < 4; ++i)
        {
            const float *axis = i < 2 ? right : up;
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            for (int k = 0; k < 3; ++k)
                normals[i][k] = axis[k] * sign;
            distances[i] = dot(normals[i], camera.position) + offsets[i];
        }
        return;
    }
    const float halfUp = cameraViewAngle(camera) / 2.0f;
    const float halfSide = std::atan(std::tan(halfUp) * (aspect > 0 ? aspect : 1.0f));
    for (int i = 0; i < 4; ++i)
    {
        const float half = i < 2 ? halfSide : halfUp;
        const float *axis = i < 2 ? right : up;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        // Tilts the side axis towards the view direction by the half angle. Both axes are
        // perpendicular unit vectors, so the sum has length 1 without normalising.
        for (int k = 0; k < 3; ++k)
            normals[i][k] = axis[k] * sign * std::cos(half) + forward[k] * std::sin(half);
        // Perspective planes all pass through the eye, so its own dot product is the plane
        // distance.
        distances[i] = dot(normals[i], camera.position);
    }
}

} // namespace vrell
