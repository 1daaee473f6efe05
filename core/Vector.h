// Vector3 and Vector2: positions, directions and velocities in 32-bit floats.
// The ground plane is x-z and y is up. Every intermediate is a float.
#pragma once
#include <cmath>

class Vector3
{
  public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Zero, so that a new array of vectors holds only zero vectors.
    Vector3() = default;
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    Vector3 operator+(const Vector3 &other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
    Vector3 operator-(const Vector3 &other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 &operator+=(const Vector3 &other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    Vector3 &operator-=(const Vector3 &other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }

    void scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
    // A copy times 1/s; s must be non-zero.
    Vector3 getDivided(float s) const
    {
        const float inverse = 1.0f / s;
        return Vector3(x * inverse, y * inverse, z * inverse);
    }

    float getLengthSquared() const { return x * x + y * y + z * z; }
    float getLength() const { return std::sqrt(getLengthSquared()); }
    float getDistanceTo(const Vector3 &other) const
    {
        const float dx = x - other.x;
        const float dy = y - other.y;
        const float dz = z - other.z;
        const float sum = dx * dx + dy * dy + dz * dz;
        return std::sqrt(sum);
    }

    // A zero vector stays unchanged.
    void normalize()
    {
        const float length = getLength();
        if (length != 0.0f)
            scale(1.0f / length);
    }
    // The zero vector for a zero vector.
    Vector3 getNormalized() const
    {
        Vector3 result = *this;
        result.normalize();
        return result;
    }

    float getDotWith(const Vector3 &other) const { return x * other.x + y * other.y + z * other.z; }
    // this x other.
    Vector3 getCrossWith(const Vector3 &other) const
    {
        return Vector3(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
    }
    // Radians in 0..pi; both vectors must be non-zero. The cosine is kept in
    // -1..1, as rounding pushes it just past 1 for many parallel vectors.
    float getAngleTo(const Vector3 &other) const
    {
        float cosine = getDotWith(other) / (getLength() * other.getLength());
        if (cosine > 1.0f)
            cosine = 1.0f;
        else if (cosine < -1.0f)
            cosine = -1.0f;
        return std::acos(cosine);
    }
};

class Vector2
{
  public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    // The vector must be non-zero.
    void normalize()
    {
        const float inverse = 1.0f / std::sqrt(x * x + y * y);
        x *= inverse;
        y *= inverse;
    }

    // The direction of (x, y) in radians, 0 up to 2pi. An x within 0.00001
    // of zero counts as straight along +y or -y.
    float calculateAngle() const
    {
        if (std::fabs(x) < 0.00001f)
            return y >= 0.0f ? 1.5707964f : 4.712389f;
        if (x < 0.0f)
            return std::atan(y / x) + 3.1415927f;
        const float angle = std::atan(y / x);
        return y < 0.0f ? angle + 6.2831855f : angle;
    }
};
