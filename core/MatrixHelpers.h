// View, projection and inverse matrices for turning a screen point into a
// picking ray. Left-handed, row vectors multiplied from the left (v x M).
#pragma once
#include "core/Matrix.h"
#include "core/Vector.h"

// The view matrix of a camera at eye looking at target: eye goes to the
// origin, the viewing direction to +z, up into the y-z half plane with y > 0,
// x to the right. Rows 0..2 of its inverse are the camera's right, up and
// forward axes and row 3 is the eye. With eye == target, or up along the
// viewing direction, the axes come out zero and the matrix is singular.
Matrix matrixLookAtLH(const Vector3 &eye, const Vector3 &target, const Vector3 &up);

// A perspective projection with the vertical field of view fovY (radians,
// 0 < fovY < pi) and aspect = width / height (non-zero): m[0] and m[5] are the
// x and y scales, and after the divide by w (= view z) depth is 0 on the near
// plane and 1 on the far plane. nearZ and farZ must differ.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ);

// The general 4x4 inverse. False, with result untouched, when the
// determinant is exactly 0.
bool matrixInverse(const Matrix &matrix, Matrix &result);

// The unit-length copy of vector, or the zero vector when its length is 0.
inline Vector3 vec3Normalize(const Vector3 &vector)
{
    return vector.getNormalized();
}
