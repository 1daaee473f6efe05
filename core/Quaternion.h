// Quaternion: rotations in 32-bit floats, (x, y, z, w) with the identity
// (0, 0, 0, 1). Vectors are rotated as row vectors, like Matrix::transformVector.
#pragma once
#include "core/Vector.h"

#include <cmath>

class Quaternion
{
  public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity.
    Quaternion() = default;
    Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // From three angles in radians; see makeFromAngles.
    Quaternion(float ax, float ay, float az) { makeFromAngles(ax, ay, az); }

    // result = this * other (Hamilton product); result may be this or other.
    void multiply(const Quaternion &other, Quaternion &result) const
    {
        const float rx = x * other.w + y * other.z - z * other.y + w * other.x;
        const float ry = y * other.w - x * other.z + z * other.x + w * other.y;
        const float rz = x * other.y - y * other.x + z * other.w + w * other.z;
        const float rw = w * other.w - (x * other.x + y * other.y + z * other.z);
        result = Quaternion(rx, ry, rz, rw);
    }

    // The vector times the matrix of Matrix::createRotationMatrix.
    void rotateVector(Vector3 &vector) const
    {
        const float a = vector.x;
        const float b = vector.y;
        const float c = vector.z;
        vector.x = a * (1.0f - 2.0f * y * y - 2.0f * z * z) + b * (2.0f * x * y + 2.0f * z * w) +
                   c * (2.0f * x * z - 2.0f * y * w);
        vector.y = a * (2.0f * x * y - 2.0f * z * w) + b * (1.0f - 2.0f * x * x - 2.0f * z * z) +
                   c * (2.0f * y * z + 2.0f * x * w);
        vector.z = a * (2.0f * x * z + 2.0f * y * w) + b * (2.0f * y * z - 2.0f * x * w) +
                   c * (1.0f - 2.0f * x * x - 2.0f * y * y);
    }
    Vector3 getRotated(const Vector3 &vector) const
    {
        Vector3 result = vector;
        rotateVector(result);
        return result;
    }

    // The axis is used as given: it should be of unit length.
    void makeFromAxisRotation(const Vector3 &axis, float angle)
    {
        const float s = std::sin(angle / 2.0f);
        x = axis.x * s;
        y = axis.y * s;
        z = axis.z * s;
        w = std::cos(angle / 2.0f);
    }

    // Angles in radians. The product qx * qz * qy of the single-axis turns, so a
    // vector is turned about x first, then z, then y. The x and y turns use the
    // negated angle. Angles within 0.00001 of zero are left out.
    void makeFromAngles(float ax, float ay, float az)
    {
        Quaternion result;
        bool any = false;
        const auto append = [&](const Quaternion &turn)
        {
            if (any)
                result.multiply(turn, result);
            else
                result = turn;
            any = true;
        };
        if (std::fabs(ax) > 0.00001f)
            append(Quaternion(std::sin(-ax / 2.0f), 0.0f, 0.0f, std::cos(-ax / 2.0f)));
        if (std::fabs(az) > 0.00001f)
            append(Quaternion(0.0f, 0.0f, std::sin(az / 2.0f), std::cos(az / 2.0f)));
        if (std::fabs(ay) > 0.00001f)
            append(Quaternion(0.0f, std::sin(-ay / 2.0f), 0.0f, std::cos(-ay / 2.0f)));
        *this = result;
    }

    // The quaternion must be non-zero.
    void normalize()
    {
        const float length = std::sqrt(x * x + y * y + z * z + w * w);
        x /= length;
        y /= length;
        z /= length;
        w /= length;
    }
};
