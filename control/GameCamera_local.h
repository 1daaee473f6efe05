// Helpers the camera's files share: angle wrapping and the rotation made
// from a heading and a pitch.
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cmath>

namespace ui
{

// Into 0..360 (360 itself becomes 0).
inline float wrapAngle360(float angle)
{
    angle = std::fmod(angle, 360.0f);
    return angle < 0 ? angle + 360.0f : angle;
}

// (d, 0, 0) turned by the rotation made from the angles (0, heading, pitch)
// in degrees, with 3.14 standing for pi: d (cos b cos a, -sin b, -cos b sin a);
// a positive pitch looks down.
inline Vector3 rotateByHeadingAndPitch(float heading, float pitch, float d)
{
    Quaternion rotation(0.0f, heading * 3.14f / 180.0f, pitch * 3.14f / 180.0f);
    Vector3 v(d, 0, 0);
    rotation.rotateVector(v);
    return v;
}

inline Vector3 scaled(const Vector3 &v, float s)
{
    return Vector3(v.x * s, v.y * s, v.z * s);
}

} // namespace ui
