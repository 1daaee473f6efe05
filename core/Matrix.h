// Matrix: a 4x4 transform of 32-bit floats in rows of four. Points are row
// vectors multiplied from the left; the translation is m[12], m[13], m[14].
#pragma once
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cmath>

class Matrix
{
  public:
    // m[4 * row + column]; the identity by default.
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                   0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // Sets the whole matrix: the rotation of the quaternion, no translation.
    void createRotationMatrix(const Quaternion &q)
    {
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
        m[1] = 2.0f * x * y - 2.0f * z * w;
        m[2] = 2.0f * x * z + 2.0f * y * w;
        m[3] = 0.0f;
        m[4] = 2.0f * x * y + 2.0f * z * w;
        m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
        m[6] = 2.0f * y * z - 2.0f * x * w;
        m[7] = 0.0f;
        m[8] = 2.0f * x * z - 2.0f * y * w;
        m[9] = 2.0f * y * z + 2.0f * x * w;
        m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
        m[11] = 0.0f;
        m[12] = 0.0f;
        m[13] = 0.0f;
        m[14] = 0.0f;
        m[15] = 1.0f;
    }

    // The point times this matrix: rotation, then translation.
    void transformVector(Vector3 &vector) const
    {
        const float a = vector.x;
        const float b = vector.y;
        const float c = vector.z;
        vector.x = a * m[0] + b * m[4] + c * m[8] + m[12];
        vector.y = a * m[1] + b * m[5] + c * m[9] + m[13];
        vector.z = a * m[2] + b * m[6] + c * m[10] + m[14];
    }

    // Columns: x = y cross z, y = up without its part along z, z = the
    // direction from eye to target; translation the negated dots with the
    // eye. False (the matrix unchanged) when eye and target coincide or up
    // runs along the direction.
    bool lookAt(const Vector3 &eye, const Vector3 &target, const Vector3 &up)
    {
        Vector3 z = target - eye;
        const float zl = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
        if (zl == 0.0f)
            return false;
        z = Vector3(z.x / zl, z.y / zl, z.z / zl);
        const float along = up.x * z.x + up.y * z.y + up.z * z.z;
        Vector3 y(up.x - along * z.x, up.y - along * z.y, up.z - along * z.z);
        const float yl = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
        if (yl == 0.0f)
            return false;
        y = Vector3(y.x / yl, y.y / yl, y.z / yl);
        const Vector3 x(y.y * z.z - y.z * z.y, y.z * z.x - y.x * z.z, y.x * z.y - y.y * z.x);
        const Vector3 axes[3] = {x, y, z};
        for (int c = 0; c < 3; ++c)
        {
            m[c] = axes[c].x;
            m[4 + c] = axes[c].y;
            m[8 + c] = axes[c].z;
            m[12 + c] = -(axes[c].x * eye.x + axes[c].y * eye.y + axes[c].z * eye.z);
        }
        m[3] = m[7] = m[11] = 0.0f;
        m[15] = 1.0f;
        return true;
    }

    // The rotation part as a normalised quaternion. Works from the largest
    // diagonal element when the trace is not positive, to keep precision.
    Quaternion getRotation() const
    {
        Quaternion q;
        const float trace = m[0] + m[5] + m[10];
        if (trace > 0.0f)
        {
            const float s = std::sqrt(trace + 1.0f);
            const float f = 0.5f / s;
            q = Quaternion((m[9] - m[6]) * f, (m[2] - m[8]) * f, (m[4] - m[1]) * f, s / 2.0f);
        }
        else
        {
            int i = m[0] < m[5] ? 1 : 0;
            if (m[5 * i] < m[10])
                i = 2;
            const int j = (i + 1) % 3;
            const int k = (j + 1) % 3;
            const float s = std::sqrt(m[5 * i] - (m[5 * j] + m[5 * k]) + 1.0f);
            const float f = s != 0.0f ? 0.5f / s : 0.0f;
            float part[3];
            part[i] = s / 2.0f;
            part[j] = (m[4 * j + i] + m[4 * i + j]) * f;
            part[k] = (m[4 * k + i] + m[4 * i + k]) * f;
            q = Quaternion(part[0], part[1], part[2], (m[4 * k + j] - m[4 * j + k]) * f);
        }
        q.normalize();
        return q;
    }
    // result = this times other for row vectors (this first, then other),
    // both affine: the fourth column of the result is (0, 0, 0, 1).
    void multiply(Matrix *result, const Matrix &other) const
    {
        Matrix r;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                r.m[4 * row + column] = m[4 * row] * other.m[column] + m[4 * row + 1] * other.m[4 + column] +
                                        m[4 * row + 2] * other.m[8 + column];
        for (int column = 0; column < 3; ++column)
            r.m[12 + column] = m[12] * other.m[column] + m[13] * other.m[4 + column] + m[14] * other.m[8 + column] +
                               other.m[12 + column];
        r.m[3] = r.m[7] = r.m[11] = 0.0f;
        r.m[15] = 1.0f;
        *result = r;
    }

    // The inverse of an affine matrix: the 3x3 part by cofactors, the
    // translation as minus the translation times that inverse. A singular
    // (or non-finite) 3x3 part has no inverse: false, and result becomes
    // the identity rather than a matrix of infinities.
    bool getInverse(Matrix *result) const
    {
        const float a = m[0], b = m[1], c = m[2];
        const float d = m[4], e = m[5], f = m[6];
        const float g = m[8], h = m[9], i = m[10];
        const float c0 = e * i - f * h, c1 = f * g - d * i, c2 = d * h - e * g;
        const float determinant = a * c0 + b * c1 + c * c2;
        Matrix r;
        if (determinant == 0.0f || !std::isfinite(determinant) || !std::isfinite(1.0f / determinant))
        {
            *result = r;
            return false;
        }
        const float k = 1.0f / determinant;
        r.m[0] = c0 * k;
        r.m[1] = (c * h - b * i) * k;
        r.m[2] = (b * f - c * e) * k;
        r.m[4] = c1 * k;
        r.m[5] = (a * i - c * g) * k;
        r.m[6] = (c * d - a * f) * k;
        r.m[8] = c2 * k;
        r.m[9] = (b * g - a * h) * k;
        r.m[10] = (a * e - b * d) * k;
        for (int column = 0; column < 3; ++column)
            r.m[12 + column] = -(m[12] * r.m[column] + m[13] * r.m[4 + column] + m[14] * r.m[8 + column]);
        r.m[3] = r.m[7] = r.m[11] = 0.0f;
        r.m[15] = 1.0f;
        *result = r;
        return true;
    }
};
