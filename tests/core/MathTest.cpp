// Vector, quaternion, matrix and heading arithmetic.
#include "core/MathUtils.h"
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Compares each component on its own. A tolerance of 0 asks for equal values (0 and -0 still
// pass), which suits cases whose inputs and results are small numbers a float holds exactly.
void expectVectorNear(const Vector3 &actual, const Vector3 &expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Signs matter here: q and -q describe the same rotation but do not pass as equal. A test that
// accepts either has to compare by dot product, as the matrix round trip below does.
void expectQuaternionNear(const Quaternion &actual, const Quaternion &expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Lets the cases give rough proportions. The matrix round trip needs unit length, because what it
// gets back is compared with the input directly.
Quaternion unitQuaternion(float x, float y, float z, float w)
{
    Quaternion q(x, y, z, w);
    q.normalize();
    return q;
}
} // namespace

TEST(Vector3Test, NewVectorsAndArraysAreZero)
{
    const Vector3 single;
    EXPECT_EQ(single.x, 0.0f);
    EXPECT_EQ(single.y, 0.0f);
    EXPECT_EQ(single.z, 0.0f);
    const auto array = std::make_unique<Vector3[]>(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(array[i].getLengthSquared(), 0.0f) << i;
}

TEST(Vector3Test, ArithmeticAndProducts)
{
    // Worked by hand: the dot product is 4 - 10 + 18 = 12, and the x of the cross product is 2 * 6
    // - 3 * (-5) = 27.
    Vector3 a(1.0f, 2.0f, 3.0f);
    const Vector3 b(4.0f, -5.0f, 6.0f);
    expectVectorNear(a + b, Vector3(5.0f, -3.0f, 9.0f), 0.0f);
    expectVectorNear(a - b, Vector3(-3.0f, 7.0f, -3.0f), 0.0f);
    EXPECT_EQ(a.getDotWith(b), 12.0f);
    expectVectorNear(a.getCrossWith(b), Vector3(27.0f, 6.0f, -13.0f), 0.0f);
    expectVectorNear(Vector3(1, 0, 0).getCrossWith(Vector3(0, 1, 0)), Vector3(0, 0, 1), 0.0f);
    expectVectorNear(Vector3(2.0f, 4.0f, -8.0f).getDivided(4.0f), Vector3(0.5f, 1.0f, -2.0f), 0.0f);
    // 9 + 16 + 144 = 169, whose root is exactly 13, so plain equality holds. The two points of the
    // distance check differ by the same 3, 4 and 12.
    EXPECT_EQ(Vector3(3.0f, 4.0f, 12.0f).getLength(), 13.0f);
    EXPECT_EQ(Vector3(1.0f, 1.0f, 1.0f).getDistanceTo(Vector3(4.0f, 5.0f, 13.0f)), 13.0f);

    a += b;
    expectVectorNear(a, Vector3(5.0f, -3.0f, 9.0f), 0.0f);
    // Takes a back to (1, 2, 3) first, so the scaling by -2 gives (-2, -4, -6).
    a -= b;
    a.scale(-2.0f);
    expectVectorNear(a, Vector3(-2.0f, -4.0f, -6.0f), 0.0f);
}

TEST(Vector3Test, NormalizeLeavesZeroAlone)
{
    Vector3 zero;
    // Dividing by a length of 0 would make the components NaN, and a NaN fails these comparisons
    // whatever the tolerance.
    zero.normalize();
    expectVectorNear(zero, Vector3(), 0.0f);
    expectVectorNear(Vector3().getNormalized(), Vector3(), 0.0f);

    Vector3 v(0.0f, -3.0f, 4.0f);
    expectVectorNear(v.getNormalized(), Vector3(0.0f, -0.6f, 0.8f), 1e-7f);
    v.normalize();
    EXPECT_NEAR(v.getLength(), 1.0f, 1e-6f);
}

// (1, 0, 1) with itself rounds the cosine to just above 1.
TEST(Vector3Test, AngleToStaysDefinedForParallelVectors)
{
    struct Case
    {
        Vector3 a, b;
        float angle;
    };
    // The arc cosine of a value just above 1 is NaN, which would fail here. The tolerance is wide
    // because the arc cosine is steep near 1: an error of 6e-8 in the cosine becomes about 3.5e-4
    // in the angle.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 5}, 1.5707964f},   {{1, 0, 1}, {1, 0, 1}, 0.0f},
        {{1, 0, 1}, {-1, 0, -1}, 3.1415927f}, {{1, 1, 0}, {3, 3, 0}, 0.0f},
        {{1, 0, 0}, {1, 1, 0}, 0.7853982f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.a.getAngleTo(c.b), c.angle, 1e-3f) << c.a.x << " " << c.a.y << " " << c.a.z;
}

TEST(Vector2Test, CalculateAngleCoversTheWholeCircle)
{
    struct Case
    {
        float x, y, angle;
    };
    // Angles run from 0 up to a full turn, so (1, -1) gives 5.4977871 and not -0.7853982. An x as
    // small as 0.000009 counts as 0: (-0.000009, 2) must give the plain quarter turn, where the
    // exact angle would be 0.0000045 larger and outside what EXPECT_FLOAT_EQ allows. The origin
    // gives a quarter turn too.
    const Case cases[] = {
        {0.0f, 1.0f, 1.5707964f},       {0.0f, -1.0f, 4.712389f}, {-1.0f, 0.0f, 3.1415927f},
        {1.0f, -1.0f, 5.4977871f},      {1.0f, 0.0f, 0.0f},       {1.0f, 1.0f, 0.7853982f},
        {-1.0f, -1.0f, 3.9269908f},     {0.0f, 0.0f, 1.5707964f}, {0.000009f, -5.0f, 4.712389f},
        {-0.000009f, 2.0f, 1.5707964f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(Vector2(c.x, c.y).calculateAngle(), c.angle) << c.x << ", " << c.y;
}

TEST(Vector2Test, Normalize)
{
    Vector2 v(-3.0f, 4.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, -0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
}

TEST(QuaternionTest, MultiplyIsTheHamiltonProduct)
{
    const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
    struct Case
    {
        Quaternion a, b, product;
    };
    // The order of the operands matters: i times j is k, but j times i is -k. In the last case w
    // is 4 * 8 - 1 * 5 - 2 * 6 - 3 * 7 = -6 and x is 4 * 5 + 1 * 8 + 2 * 7 - 3 * 6 = 24.
    const Case cases[] = {
        {i, j, k},
        {j, i, Quaternion(0, 0, -1, 0)},
        {j, k, i},
        {k, i, j},
        {i, i, Quaternion(0, 0, 0, -1)},
        {Quaternion(), Quaternion(1, 2, 3, 4), Quaternion(1, 2, 3, 4)},
        {Quaternion(1, 2, 3, 4), Quaternion(5, 6, 7, 8), Quaternion(24, 48, 48, -6)},
    };
    for (const Case &c : cases)
    {
        Quaternion result;
        c.a.multiply(c.b, result);
        expectQuaternionNear(result, c.product, 0.0f);
    }

    // The result may be one of the operands.
    Quaternion a(1, 2, 3, 4);
    // The product has to be complete before it is stored. Were x = 24 written into a first, y
    // would come out as 24 + 16 + 15 - 24 * 7 = -113 instead of 48.
    a.multiply(Quaternion(5, 6, 7, 8), a);
    expectQuaternionNear(a, Quaternion(24, 48, 48, -6), 0.0f);
}

TEST(QuaternionTest, RotateVectorMatchesTheRotationMatrix)
{
    // The quaternion that is not of unit length gives no pure rotation, so its result depends on
    // the exact formula. rotateVector and createRotationMatrix must therefore use equivalent ones,
    // or callers would get different points from the two.
    const Quaternion rotations[] = {unitQuaternion(0.1f, 0.7f, -0.3f, 0.6f),
                                    unitQuaternion(-0.8f, 0.1f, 0.4f, 0.2f),
                                    Quaternion(0.4f, 1.1f, 0.7f, 0.03f), // not of unit length
                                    Quaternion()};
    const Vector3 v(1.5f, -2.0f, 0.25f);
    for (const Quaternion &q : rotations)
    {
        Matrix matrix;
        matrix.createRotationMatrix(q);
        Vector3 byMatrix = v;
        matrix.transformVector(byMatrix);
        Vector3 inPlace = v;
        q.rotateVector(inPlace);
        EXPECT_FLOAT_EQ(inPlace.x, byMatrix.x);
        EXPECT_FLOAT_EQ(inPlace.y, byMatrix.y);
        EXPECT_FLOAT_EQ(inPlace.z, byMatrix.z);
        // The copying form has to agree with the in-place form to the last bit.
        expectVectorNear(q.getRotated(v), inPlace, 0.0f);
    }
}

TEST(QuaternionTest, AxisRotation)
{
    Quaternion q;
    // The quaternion holds the sine and cosine of half the angle: a quarter turn gives sin(pi/4) =
    // cos(pi/4) = 0.7071.
    q.makeFromAxisRotation(Vector3(0, 0, 1), 3.1415927f / 2.0f);
    expectQuaternionNear(q, Quaternion(0, 0, 0.70710677f, 0.70710677f), 1e-6f);
    // Row vectors: the quaternion about +z turns +x onto -y.
    expectVectorNear(q.getRotated(Vector3(1, 0, 0)), Vector3(0, -1, 0), 1e-6f);

    // The axis is not normalised.
    q.makeFromAxisRotation(Vector3(0, 2, 0), 3.1415927f);
    // For a half turn the sine is 1 and multiplies the axis as given, so y becomes 2. A unit
    // quaternion needs a unit axis from the caller.
    expectQuaternionNear(q, Quaternion(0, 2, 0, 0), 1e-6f);
}

TEST(QuaternionTest, AnglesNearZeroAreSkipped)
{
    // Angles up to 0.00001 either way count as no turn, so the result is exactly the identity and
    // not merely close to it.
    const float angles[][3] = {{0, 0, 0}, {0.00001f, 0, 0}, {0, -0.00001f, 0.00001f}};
    for (const auto &a : angles)
        expectQuaternionNear(Quaternion(a[0], a[1], a[2]), Quaternion(), 0.0f);

    // A single angle gives its own turn; x and y use the negated half angle.
    expectQuaternionNear(Quaternion(0.5f, 0, 0), Quaternion(std::sin(-0.25f), 0, 0, std::cos(-0.25f)), 0.0f);
    expectQuaternionNear(Quaternion(0, 0.5f, 0), Quaternion(0, std::sin(-0.25f), 0, std::cos(-0.25f)), 0.0f);
    expectQuaternionNear(Quaternion(0, 0, 0.5f), Quaternion(0, 0, std::sin(0.25f), std::cos(0.25f)), 0.0f);
    // Twice the skipped angle already counts. The cosine of 0.00001 is about 1 - 5e-11, which a
    // float rounds to 1.
    expectQuaternionNear(Quaternion(0.00002f, 0, 0), Quaternion(std::sin(-0.00001f), 0, 0, 1.0f), 0.0f);
}

TEST(QuaternionTest, AnglesTurnAboutXThenZThenY)
{
    const float ax = 0.4f, ay = -1.1f, az = 0.7f;
    const Vector3 v(0.3f, -1.2f, 2.0f);
    Quaternion q;
    q.makeFromAngles(ax, ay, az);

    Vector3 stepwise = v;
    // Each of these quaternions turns about one axis only, so the three calls spell out the order
    // x, z, y. Turns about different axes do not commute: another order in makeFromAngles would
    // send v elsewhere.
    Quaternion(ax, 0, 0).rotateVector(stepwise);
    Quaternion(0, 0, az).rotateVector(stepwise);
    Quaternion(0, ay, 0).rotateVector(stepwise);
    expectVectorNear(q.getRotated(v), stepwise, 1e-5f);

    // Heading turns about y: +z turns onto +x for a quarter turn.
    expectVectorNear(Quaternion(0, 3.1415927f / 2.0f, 0).getRotated(Vector3(0, 0, 1)), Vector3(1, 0, 0),
                     1e-6f);
}

TEST(QuaternionTest, NormalizeDividesByTheLength)
{
    // The length is the root of 1 + 4 + 4 + 16 = 25, so each component is divided by 5.
    Quaternion q(1, 2, 2, 4);
    q.normalize();
    expectQuaternionNear(q, Quaternion(0.2f, 0.4f, 0.4f, 0.8f), 1e-7f);
}

TEST(MatrixTest, DefaultIsIdentityAndTransformTranslates)
{
    Matrix matrix;
    Vector3 v(1, 2, 3);
    matrix.transformVector(v);
    expectVectorNear(v, Vector3(1, 2, 3), 0.0f);

    matrix.createRotationMatrix(Quaternion(0, 3.1415927f / 2.0f, 0));
    // Elements 12 to 14 are the translation row and are added after the turn: (0, 0, 1) turns to
    // (1, 0, 0) and then moves to (11, 20, 30). Moving first would end at (31, 20, -10).
    matrix.m[12] = 10.0f;
    matrix.m[13] = 20.0f;
    matrix.m[14] = 30.0f;
    v = Vector3(0, 0, 1);
    matrix.transformVector(v);
    expectVectorNear(v, Vector3(11, 20, 30), 1e-5f);
}

TEST(MatrixTest, RotationMatrixHasNoTranslation)
{
    Matrix matrix;
    // Filling the matrix with 7 shows that createRotationMatrix sets all 16 elements, so a used
    // matrix can be passed in without resetting it.
    for (float &element : matrix.m)
        element = 7.0f;
    matrix.createRotationMatrix(Quaternion());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

// Rotations whose w is above 0.5 come back as they were; the others come back
// as the same rotation, possibly with all signs flipped.
TEST(MatrixTest, GetRotationInvertsCreateRotationMatrix)
{
    struct Case
    {
        Quaternion q;
        bool sameSign;
    };
    // The last six have a w of 0 or close to it, where dividing by w would fail or lose precision.
    // They make x, y and z the largest component in turn, so each has to be recoverable without w.
    const Case cases[] = {
        {unitQuaternion(0.1f, 0.2f, -0.3f, 0.9f), true},
        {Quaternion(), true},
        {unitQuaternion(0.3f, -0.4f, 0.2f, 0.6f), true},
        {Quaternion(1, 0, 0, 0), false},
        {Quaternion(0, 1, 0, 0), false},
        {Quaternion(0, 0, 1, 0), false},
        {unitQuaternion(0.9f, -0.2f, 0.3f, 0.1f), false},
        {unitQuaternion(-0.2f, -0.9f, 0.3f, 0.1f), false},
        {unitQuaternion(0.1f, 0.3f, -0.8f, -0.2f), false},
    };
    for (const Case &c : cases)
    {
        Matrix matrix;
        matrix.createRotationMatrix(c.q);
        const Quaternion back = matrix.getRotation();
        const float dot = back.x * c.q.x + back.y * c.q.y + back.z * c.q.z + back.w * c.q.w;
        // For unit quaternions the dot product is 1 when they are equal and -1 when all signs are
        // flipped; both mean the same rotation.
        EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f) << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w;
        if (c.sameSign)
            expectQuaternionNear(back, c.q, 1e-5f);
    }
}

TEST(MatrixTest, GetRotationNormalizesAScaledRotation)
{
    const Quaternion q = unitQuaternion(0.2f, 0.5f, -0.1f, 0.8f);
    Matrix matrix;
    matrix.createRotationMatrix(q);
    // Only the 3 by 3 rotation part is scaled. The check is on the length of the result alone, not
    // on its equality with q.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix.m[4 * row + column] *= 3.0f;
    const Quaternion back = matrix.getRotation();
    EXPECT_NEAR(std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z + back.w * back.w), 1.0f,
                1e-6f);
}

TEST(HeadingTest, YawAndPitchBetweenPositions)
{
    struct Case
    {
        Vector3 to;
        float yaw, pitch;
    };
    // Yaw is 0 towards -z and grows through -x (90), +z (180) and +x (270). Pitch is positive
    // upwards and wraps below the horizon, so 45 degrees down reads 315. Straight up or down has
    // no heading, and yaw is then 180.
    const Case cases[] = {
        {{0, 0, 1}, 180, 0},  {{1, 0, 0}, 270, 0},  {{0, 0, -1}, 0, 0},     {{-1, 0, 0}, 90, 0},
        {{1, 1, 0}, 270, 45}, {{0, 1, 0}, 180, 90}, {{0, -2, 0}, 180, 270}, {{0, -1, 1}, 180, 315},
    };
    // A start away from the origin shows that the angles depend on the difference of the positions
    // only.
    const Vector3 from(5, -1, 2);
    for (const Case &c : cases)
    {
        const Vector3 to = from + c.to;
        Vector3 midpoint, angles;
        float length = 0;
        calculateMidpointRotationAndLength(from, to, midpoint, angles, length);
        EXPECT_NEAR(angles.y, c.yaw, 1e-3f) << c.to.x << " " << c.to.y << " " << c.to.z;
        EXPECT_NEAR(angles.x, c.pitch, 1e-3f) << c.to.x << " " << c.to.y << " " << c.to.z;
        EXPECT_EQ(angles.z, 0.0f);
        EXPECT_GE(angles.y, 0.0f);
        // The range is half open: a full turn has to come back as 0, never as 360.
        EXPECT_LT(angles.y, 360.0f);
        EXPECT_LT(angles.x, 360.0f);
        EXPECT_FLOAT_EQ(length, c.to.getLength());
        expectVectorNear(midpoint, Vector3(from.x + c.to.x / 2, from.y + c.to.y / 2, from.z + c.to.z / 2),
                         1e-6f);
        EXPECT_EQ(calculateYawBetweenPositions(from, to), angles.y);
    }
    EXPECT_EQ(calculateYawBetweenPositions(Vector3(), Vector3(0, 0, -1)), 0.0f);
}

TEST(HeadingTest, RotationDeltaTakesTheShortWay)
{
    struct Case
    {
        float current, target, tolerance, delta;
        int direction;
    };
    // From 350 to 10 the plain difference is -340, and adding 360 gives the short way, 20. A
    // difference equal to the tolerance still counts as none, while one beyond it is returned
    // whole: 10 to 15.5 gives 5.5, not 0.5. A half turn is +180 from either side, and the
    // direction is the sign of the delta.
    const Case cases[] = {
        {350, 10, 5, 20, 1}, {10, 350, 5, -20, -1},   {10, 12, 5, 0, 0},
        {10, 15, 5, 0, 0},   {10, 15.5f, 5, 5.5f, 1}, {90, 0, 0, -90, -1},
        {0, 180, 0, 180, 1}, {180, 0, 0, 180, 1},     {100, 100, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        EXPECT_FLOAT_EQ(getRotationDelta(c.current, c.target, c.tolerance), c.delta)
            << c.current << " -> " << c.target;
        EXPECT_EQ(getRotationDirection(c.current, c.target, c.tolerance), c.direction)
            << c.current << " -> " << c.target;
    }
}
