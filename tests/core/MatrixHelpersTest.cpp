// View, projection and inverse matrices of the picking ray.
#include "core/Matrix.h"
#include "core/MatrixHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Rows of a times columns of b. As vectors are rows, the product applies a first and then b.
Matrix product(const Matrix &a, const Matrix &b)
{
    Matrix result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i)
                sum += a.m[4 * row + i] * b.m[4 * i + column];
            result.m[4 * row + column] = sum;
        }
    return result;
}

void expectIdentity(const Matrix &matrix, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f, tolerance) << i;
}

// Takes the elements row by row, so the last four are the translation row. The list must hold 16
// elements; with fewer, the rest keep their identity values.
Matrix fromRows(std::initializer_list<float> elements)
{
    Matrix matrix;
    int i = 0;
    for (float element : elements)
        matrix.m[i++] = element;
    return matrix;
}

void expectVectorNear(const Vector3 &actual, const Vector3 &expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// (x, y, z, 1) times the matrix, divided by w.
Vector3 project(const Matrix &m, const Vector3 &v)
{
    const float x = v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12];
    const float y = v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13];
    const float z = v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14];
    const float w = v.x * m.m[3] + v.y * m.m[7] + v.z * m.m[11] + m.m[15];
    return Vector3(x / w, y / w, z / w);
}
} // namespace

TEST(MatrixInverseTest, InverseTimesMatrixIsIdentity)
{
    Matrix rotated;
    rotated.createRotationMatrix(Quaternion(0.3f, -1.2f, 0.8f));
    rotated.m[12] = 40.0f;
    rotated.m[13] = -3.0f;
    rotated.m[14] = 12.5f;
    // The last two do not have 0, 0, 0, 1 as their fourth column, so an inverse that handled only
    // rotation, scale and translation would fail on them.
    const Matrix matrices[] = {
        Matrix(),
        rotated,
        fromRows({2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -4, 0, 7, 8, 9, 1}),
        fromRows({1, 2, 3, 4, 0, 1, 4, 2, 5, 6, 0, 1, 2, 0, 1, 3}),
        matrixPerspectiveFovLH(0.9f, 4.0f / 3.0f, 1.0f, 300.0f),
    };
    for (const Matrix &matrix : matrices)
    {
        Matrix inverse;
        ASSERT_TRUE(matrixInverse(matrix, inverse));
        expectIdentity(product(inverse, matrix), 1e-4f);
        expectIdentity(product(matrix, inverse), 1e-4f);
    }

    // In place.
    Matrix same = matrices[3];
    // Source and result are the same object here, so the inverse may not overwrite elements it
    // still has to read.
    ASSERT_TRUE(matrixInverse(same, same));
    expectIdentity(product(same, matrices[3]), 1e-4f);
}

TEST(MatrixInverseTest, SingularMatrixFailsAndLeavesResult)
{
    Matrix zero;
    for (float &element : zero.m)
        element = 0.0f;
    // The second has a row that is twice the one above it. In the look-at matrix eye and target
    // coincide, so there is no viewing direction to build the axes from.
    const Matrix singular[] = {
        zero,
        fromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 0, 1}), // two rows in proportion
        fromRows({1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}), // a zero column
        matrixLookAtLH(Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(0, 1, 0)),
    };
    for (const Matrix &matrix : singular)
    {
        // The fives show that a failed inverse writes nothing, so a caller keeps its earlier
        // matrix.
        Matrix result = fromRows({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
        EXPECT_FALSE(matrixInverse(matrix, result));
        for (float element : result.m)
            EXPECT_EQ(element, 5.0f);
    }
}

TEST(MatrixLookAtTest, EyeToOriginTargetOntoPlusZ)
{
    struct Case
    {
        Vector3 eye, target, up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{10, 20, -5}, {12, 18, 3}, {0, 1, 0}},
        {{-3, 40, 7}, {0, 0, 0}, {0, 1, 0}},
        {{1, 1, 1}, {1, 1, -9}, {0.2f, 3, 0}}, // up neither unit nor perpendicular
    };
    for (const Case &c : cases)
    {
        const Matrix view = matrixLookAtLH(c.eye, c.target, c.up);
        Vector3 eye = c.eye;
        view.transformVector(eye);
        expectVectorNear(eye, Vector3(), 1e-4f);

        Vector3 target = c.target;
        view.transformVector(target);
        // The view keeps distances: in the second case the offset (2, -2, 8) has length sqrt(72),
        // so the target lands at about (0, 0, 8.49).
        expectVectorNear(target, Vector3(0, 0, c.eye.getDistanceTo(c.target)), 1e-4f);

        // Up stays up; right of the viewer is +x in a left-handed frame.
        Vector3 above = c.eye + c.up;
        view.transformVector(above);
        // The right axis is perpendicular to up, so the point above the eye has no x. Its y is
        // only known to be positive, because up may have any length and may lean along the view.
        EXPECT_NEAR(above.x, 0.0f, 1e-4f);
        EXPECT_GT(above.y, 0.0f);
        const Vector3 forward = vec3Normalize(c.target - c.eye);
        Vector3 right = c.eye + vec3Normalize(c.up.getCrossWith(forward));
        view.transformVector(right);
        expectVectorNear(right, Vector3(1, 0, 0), 1e-4f);

        // The inverse carries the camera axes in its rows and the eye as translation.
        Matrix camera;
        ASSERT_TRUE(matrixInverse(view, camera));
        expectVectorNear(Vector3(camera.m[8], camera.m[9], camera.m[10]), forward, 1e-5f);
        expectVectorNear(Vector3(camera.m[12], camera.m[13], camera.m[14]), c.eye, 1e-3f);
        // The fourth column must be exactly 0, 0, 0, 1, so that points keep w = 1 and need no
        // division after the view.
        EXPECT_EQ(view.m[3], 0.0f);
        EXPECT_EQ(view.m[7], 0.0f);
        EXPECT_EQ(view.m[11], 0.0f);
        EXPECT_EQ(view.m[15], 1.0f);
    }
    expectIdentity(matrixLookAtLH(Vector3(), Vector3(0, 0, 5), Vector3(0, 1, 0)), 0.0f);
}

TEST(MatrixPerspectiveTest, NearAndFarPlanesMapToDepthZeroAndOne)
{
    struct Case
    {
        float fovY, aspect, nearZ, farZ;
    };
    const Case cases[] = {{3.1415927f / 2.0f, 1.0f, 1.0f, 100.0f},
                          {0.8f, 4.0f / 3.0f, 1.0f, 250.0f},
                          {1.2f, 16.0f / 9.0f, 0.5f, 40.0f}};
    for (const Case &c : cases)
    {
        const Matrix projection = matrixPerspectiveFovLH(c.fovY, c.aspect, c.nearZ, c.farZ);
        EXPECT_NEAR(project(projection, Vector3(0, 0, c.nearZ)).z, 0.0f, 1e-5f);
        EXPECT_NEAR(project(projection, Vector3(0, 0, c.farZ)).z, 1.0f, 1e-5f);
        // Depth is not linear between the planes. With planes at 1 and 100 the midpoint 50.5
        // already maps to about 0.99, so only the open range is checked.
        const float middle = project(projection, Vector3(0, 0, (c.nearZ + c.farZ) / 2)).z;
        EXPECT_GT(middle, 0.0f);
        EXPECT_LT(middle, 1.0f);

        // The top edge of the field of view lands on y = 1, the side edge on x = 1.
        const float depth = 10.0f;
        // For a field of view of 90 degrees this is 10 * tan(45 degrees) = 10, and the division by
        // w, which equals the depth of 10, brings y to 1.
        const float halfHeight = depth * std::tan(c.fovY / 2.0f);
        EXPECT_NEAR(project(projection, Vector3(0, halfHeight, depth)).y, 1.0f, 1e-5f);
        EXPECT_NEAR(project(projection, Vector3(halfHeight * c.aspect, 0, depth)).x, 1.0f, 1e-5f);
        EXPECT_NEAR(projection.m[5], 1.0f / std::tan(c.fovY / 2.0f), 1e-5f);
        // The horizontal scale is the vertical one divided by the aspect ratio, so a wider picture
        // shows more at the sides.
        EXPECT_NEAR(projection.m[0] * c.aspect, projection.m[5], 1e-5f);
    }
}

TEST(Vec3NormalizeTest, UnitLengthOrZero)
{
    expectVectorNear(vec3Normalize(Vector3(0, 0, -7)), Vector3(0, 0, -1), 0.0f);
    // The length is the root of 4 + 9 + 36 = 49, so each component is divided by 7.
    expectVectorNear(vec3Normalize(Vector3(2, -3, 6)), Vector3(2.0f / 7, -3.0f / 7, 6.0f / 7), 1e-6f);
    expectVectorNear(vec3Normalize(Vector3()), Vector3(), 0.0f);
}

// A cursor at the screen centre gives the viewing direction, as picking uses it.
TEST(MatrixHelpersTest, CentreRayFollowsTheView)
{
    const Vector3 eye(3, 25, -10), target(8, 0, 14);
    const Matrix view = matrixLookAtLH(eye, target, Vector3(0, 1, 0));
    const Matrix projection = matrixPerspectiveFovLH(0.9f, 1024.0f / 768.0f, 1.0f, 200.0f);
    Matrix camera;
    ASSERT_TRUE(matrixInverse(view, camera));
    // Pixel 512 of 1024 becomes 2 * 0.5 - 1 = 0, the middle of the range from -1 to 1. Dividing by
    // the projection's scale takes it back to view space at depth 1. The y is negated because
    // screen rows count downwards.
    const float vx = (2.0f * 512 / 1024 - 1) / projection.m[0];
    const float vy = -(2.0f * 384 / 768 - 1) / projection.m[5];
    // Multiplies (vx, vy, 1) by the first three rows of the camera matrix. The translation row is
    // left out because this is a direction, not a point. With both offsets 0, only the third row,
    // the forward axis, remains.
    const Vector3 direction = vec3Normalize(Vector3(vx * camera.m[0] + vy * camera.m[4] + camera.m[8],
                                                    vx * camera.m[1] + vy * camera.m[5] + camera.m[9],
                                                    vx * camera.m[2] + vy * camera.m[6] + camera.m[10]));
    expectVectorNear(direction, vec3Normalize(target - eye), 1e-5f);
}

TEST(MatrixLookAt, FacesTheTargetAndRefusesNoDirection)
{
    Matrix m;
    // The two refused calls come first, while the matrix is still the identity, so the later check
    // of its first element can tell that they left it alone.
    EXPECT_FALSE(m.lookAt(Vector3(), Vector3(), Vector3(0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE(m.lookAt(Vector3(), Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f))) << "up along the view";
    EXPECT_FLOAT_EQ(m.m[0], 1.0f) << "a refused look leaves the matrix";
    ASSERT_TRUE(m.lookAt(Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 5.0f), Vector3(0.0f, 1.0f, 0.0f)));
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(m.m[4 * r + c], identity[3 * r + c], 1e-6f) << r << c;
    // The view moves the eye to the origin, so an eye at x = 1 that looks along +z gives a
    // translation of -1.
    EXPECT_FLOAT_EQ(m.m[12], -1.0f);
    // Reuses the matrix of the previous look, so the old rotation must be replaced and not
    // combined with the new one. The axes stand in the columns: (0, 1, 0) cross (1, 0, 0) is (0,
    // 0, -1), which puts -1 in element 8.
    ASSERT_TRUE(m.lookAt(Vector3(), Vector3(3.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)));
    EXPECT_NEAR(m.m[8], -1.0f, 1e-6f) << "x = y cross z";
    EXPECT_NEAR(m.m[2], 1.0f, 1e-6f) << "the view runs along +x";
}
