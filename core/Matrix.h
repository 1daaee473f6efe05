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
};
