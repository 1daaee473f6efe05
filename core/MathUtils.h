// Angles of the game in degrees: the heading and pitch of a line between two
// positions, and turning from one heading towards another with a tolerance.
#pragma once
#include "core/Vector.h"

#include <cmath>
#include <cstdint>
#include <limits>

// midpoint = (from + to) / 2; angles = (pitch, yaw, 0) in degrees 0 up to 360;
// length = the distance from from to to. A yaw of 180 looks along +z, 270 along
// +x, 0 along -z.
inline void calculateMidpointRotationAndLength(const Vector3 &from, const Vector3 &to, Vector3 &midpoint,
                                               Vector3 &angles, float &length)
{
    midpoint = Vector3((from.x + to.x) / 2.0f, (from.y + to.y) / 2.0f, (from.z + to.z) / 2.0f);
    const Vector3 d = to - from;

    float yaw = 630.0f - Vector2(d.x, d.z).calculateAngle() * 57.295776f;
    while (yaw >= 360.0f)
        yaw -= 360.0f;

    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    float pitch = Vector2(horizontal, d.y).calculateAngle() * 57.295776f + 360.0f;
    while (pitch >= 360.0f)
        pitch -= 360.0f;

    angles = Vector3(pitch, yaw, 0.0f);
    length = d.getLength();
}

// The yaw of calculateMidpointRotationAndLength.
inline float calculateYawBetweenPositions(const Vector3 &from, const Vector3 &to)
{
    Vector3 midpoint;
    Vector3 angles;
    float length;
    calculateMidpointRotationAndLength(from, to, midpoint, angles, length);
    return angles.y;
}

// The angle in 0 up to 360 (360 itself is 0), in one step however many turns
// it holds; a non-finite angle gives 0.
inline float wrapDegrees360(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    angle = std::fmod(angle, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    return angle >= 360.0f ? 0.0f : angle;
}

// The signed turn from current to target in -180..180 for headings in 0..360,
// or 0 when it is within the tolerance.
inline float getRotationDelta(float current, float target, float tolerance)
{
    float d = current - target;
    if (d < -180.0f)
        d += 360.0f;
    if (d >= 180.0f)
        d -= 360.0f;
    if (d > tolerance || d < -tolerance)
        return -d;
    return 0.0f;
}

// -1, 0 or 1: the sign of getRotationDelta.
inline int getRotationDirection(float current, float target, float tolerance)
{
    const float delta = getRotationDelta(current, target, tolerance);
    if (delta > 0.0f)
        return 1;
    if (delta < 0.0f)
        return -1;
    return 0;
}

// A wide result held to the int range: script numbers near the ends of the
// range stop there instead of wrapping round to the other end.
inline int saturatedInt(int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// A float held to the int range and truncated; not a number is 0.
inline int saturatedInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(value);
}
