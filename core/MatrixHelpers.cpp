// View, projection and inverse matrices for picking rays.
#include "core/MatrixHelpers.h"

#include <cmath>

Matrix matrixLookAtLH(const Vector3 &eye, const Vector3 &target, const Vector3 &up)
{
    const Vector3 forward = vec3Normalize(target - eye);
    const Vector3 right = vec3Normalize(up.getCrossWith(forward));
    const Vector3 trueUp = forward.getCrossWith(right);

    // The axes are the columns, so a point times the matrix gives its
    // coordinates along each axis relative to the eye.
    Matrix view;
    const Vector3 axes[3] = {right, trueUp, forward};
    for (int column = 0; column < 3; ++column)
    {
        view.m[column] = axes[column].x;
        view.m[4 + column] = axes[column].y;
        view.m[8 + column] = axes[column].z;
        view.m[12 + column] = -axes[column].getDotWith(eye);
    }
    view.m[3] = 0.0f;
    view.m[7] = 0.0f;
    view.m[11] = 0.0f;
    view.m[15] = 1.0f;
    return view;
}

Matrix matrixPerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float depthScale = farZ / (farZ - nearZ);
    Matrix projection;
    for (float &element : projection.m)
        element = 0.0f;
    projection.m[0] = yScale / aspect;
    projection.m[5] = yScale;
    projection.m[10] = depthScale;
    projection.m[11] = 1.0f; // w takes the view depth for the perspective divide
    projection.m[14] = -nearZ * depthScale;
    return projection;
}

namespace
{
// The determinant of the 3x3 minor of m without the given row and column.
float minorDeterminant(const float *m, int row, int column)
{
    int rows[3];
    int columns[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i)
    {
        if (i != row)
            rows[r++] = i;
        if (i != column)
            columns[c++] = i;
    }
    const auto at = [&](int r, int c) { return m[4 * rows[r] + columns[c]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}
} // namespace

bool matrixInverse(const Matrix &matrix, Matrix &result)
{
    // Cofactors; the inverse is their transpose over the determinant.
    float cofactor[16];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const float minor = minorDeterminant(matrix.m, row, column);
            cofactor[4 * row + column] = (row + column) % 2 == 0 ? minor : -minor;
        }
    }
    float determinant = 0.0f;
    for (int column = 0; column < 4; ++column)
        determinant += matrix.m[column] * cofactor[column];
    if (determinant == 0.0f)
        return false;

    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
            result.m[4 * row + column] = cofactor[4 * column + row] / determinant;
    }
    return true;
}
