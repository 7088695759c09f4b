/*
 * Checks matrix products, quaternion conversion and decomposition under the row-vector convention,
 * in which the left operand of a product applies first and the translation sits in the fourth row.
 * Local helpers transform points and build quaternions independently of the matrix code. The 4x3
 * type is checked by copying the first three columns of a Matrix4 and comparing results with the
 * full version.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Matrix3.h"
#include "Matrix4.h"
#include "Matrix4x3.h"
#include "Quaternion.h"
#include "fpVector3.h"

namespace zov {
namespace {

constexpr float kTolerance = 1e-5f;

// Multiplies a row vector by the matrix, with elements 12 to 14 as the translation. The fourth
// column is ignored and there is no divide by w, so it suits affine matrices only.
fpVector3 TransformPoint(const Matrix4& m, const fpVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

void ExpectNear(const fpVector3& got, const fpVector3& expected)
{
    EXPECT_NEAR(got.x, expected.x, kTolerance);
    EXPECT_NEAR(got.y, expected.y, kTolerance);
    EXPECT_NEAR(got.z, expected.z, kTolerance);
}

// Same rotation: q and -q both qualify.
void ExpectSameRotation(const Quaternion& got, const Quaternion& expected)
{
    // For unit quaternions the dot product is 1 when they are equal and -1 when one is the
    // negation of the other, so its absolute value covers both.
    const float dot = got.x * expected.x + got.y * expected.y + got.z * expected.z + got.w * expected.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTolerance);
}

Quaternion AxisAngle(fpVector3 axis, float angle)
{
    // Normalising first lets callers pass axes such as (1, 2, -3) and still get a unit quaternion,
    // which ExpectSameRotation relies on.
    const fpVector3 n = fpVector3::Normalized(axis);
    const float s = std::sin(angle / 2);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2)};
}

TEST(Matrix4, IdentityAndZero)
{
    for (int i = 0; i < 16; ++i) {
        // The diagonal of a 4x4 array is at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(Matrix4::Identity().m[i], (i % 5 == 0) ? 1.0f : 0.0f);
        EXPECT_EQ(Matrix4::Zero().m[i], 0.0f);
    }
}

TEST(Matrix4, ProductAppliesTheLeftOperandFirst)
{
    Matrix4 out;
    Matrix4::Multiply(out, Matrix4::Scaling(2, 3, 4), Matrix4::Translation(10, 20, 30));
    // Scale first, then move: 1 * 2 + 10 = 12. With the operands swapped below, (1 + 10) * 2 = 22.
    ExpectNear(TransformPoint(out, {1, 1, 1}), {12, 23, 34});
    Matrix4::Multiply(out, Matrix4::Translation(10, 20, 30), Matrix4::Scaling(2, 3, 4));
    ExpectNear(TransformPoint(out, {1, 1, 1}), {22, 63, 124});
}

TEST(Matrix4, ProductMayWriteIntoAnOperand)
{
    Matrix4 a = Matrix4::Scaling(2, 3, 4);
    const Matrix4 b = Matrix4::Translation(10, 20, 30);
    Matrix4 expected;
    Matrix4::Multiply(expected, a, b);
    // The output is also the left operand, so the product must not read elements it has already
    // overwritten. The squaring below aliases all three arguments.
    Matrix4::Multiply(a, a, b);
    EXPECT_EQ(a, expected);
    Matrix4 c = Matrix4::Translation(1, 2, 3);
    Matrix4::Multiply(c, c, c);
    EXPECT_EQ(c, Matrix4::Translation(2, 4, 6));
}

TEST(Matrix4, QuaternionRoundTripsThroughTheRotationMatrix)
{
    // One case per branch of the conversion: positive trace, then each dominant diagonal.
    const Quaternion cases[] = {
        AxisAngle({0, 0, 1}, 0.5f), AxisAngle({1, 0, 0}, 3.0f),  AxisAngle({0, 1, 0}, 3.0f),
        AxisAngle({0, 0, 1}, 3.0f), AxisAngle({1, 2, -3}, 2.2f),
    };
    // The trace of a 3x3 rotation is 1 + 2cos(angle): about 2.76 at 0.5 but -0.98 at 3.0, hence
    // the large angles needed to leave the positive-trace branch.
    for (const Quaternion& q : cases) {
        Matrix4 m;
        Matrix4::FromQuaternion(m, q);
        ExpectSameRotation(Quaternion::FromRotation(m), q);
        Matrix4x3 m43;
        Matrix4x3::FromQuaternion(m43, q);
        ExpectSameRotation(Quaternion::FromRotation(m43), q);
    }
}

TEST(Matrix4, RotationMatrixTurnsRowVectorsCounterClockwise)
{
    const Quaternion quarterTurn = AxisAngle({0, 0, 1}, static_cast<float>(M_PI / 2));
    ExpectNear(RotateByQuaternion({1, 0, 0}, quarterTurn), {0, 1, 0});
    Matrix4 m;
    Matrix4::FromQuaternion(m, quarterTurn);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    ExpectNear(TransformPoint(m, {1, 0, 0}), {0, 1, 0});
}

TEST(Matrix4, DecomposeRecoversTranslationRotationAndScale)
{
    const Quaternion q = AxisAngle({1, 1, 0}, 0.7f);
    Matrix4 rotation;
    Matrix4::FromQuaternion(rotation, q);
    Matrix4 srt;
    // Scaling on the left multiplies the rows of the rotation, so their lengths become 2, 3 and
    // 0.5. Translation has to come last, or the later factors would change it too.
    Matrix4::Multiply(srt, Matrix4::Scaling(2, 3, 0.5f), rotation);
    Matrix4::Multiply(srt, srt, Matrix4::Translation(5, -6, 7));

    fpVector3 translation;
    fpVector3 scale;
    Quaternion got;
    Matrix4::Decompose(srt, translation, got, scale);
    ExpectNear(translation, {5, -6, 7});
    ExpectNear(scale, {2, 3, 0.5f});
    ExpectSameRotation(got, q);

    Matrix4x3 m43;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            m43.At(row, col) = srt.At(row, col);
        }
    }
    Matrix4x3::Decompose(m43, translation, got, scale);
    ExpectNear(translation, {5, -6, 7});
    ExpectNear(scale, {2, 3, 0.5f});
    ExpectSameRotation(got, q);
}

TEST(Matrix4x3, ProductMatchesTheFullMatrixProduct)
{
    Matrix4 a4;
    Matrix4 b4;
    Matrix4::FromQuaternion(a4, AxisAngle({0, 1, 1}, 1.1f));
    // Here the output is the right operand, the other aliasing case.
    Matrix4::Multiply(a4, Matrix4::Scaling(1, 2, 3), a4);
    a4.m[12] = 4;
    a4.m[13] = 5;
    a4.m[14] = 6;
    Matrix4::FromQuaternion(b4, AxisAngle({1, 0, 1}, -0.4f));
    b4.m[12] = -1;
    b4.m[13] = 8;
    b4.m[14] = 2;
    Matrix4 product4;
    Matrix4::Multiply(product4, a4, b4);

    Matrix4x3 a;
    Matrix4x3 b;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            a.At(row, col) = a4.At(row, col);
            b.At(row, col) = b4.At(row, col);
        }
    }
    Matrix4x3::Multiply(a, a, b);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_NEAR(a.At(row, col), product4.At(row, col), kTolerance) << row << "," << col;
        }
    }
}

TEST(Matrix3, TakesTheTwoDimensionalPartOfAMatrix4)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) {
        m.m[i] = static_cast<float>(i + 1);
    }
    Matrix3 out;
    Matrix3::FromMatrix4(out, m);
    // With elements numbered from 1, this keeps rows 0, 1 and 3 and columns 0 and 1, so the
    // translation 13, 14 survives; the last column becomes 0, 0, 1.
    const float expected[9] = {1, 2, 0, 5, 6, 0, 13, 14, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out.m[i], expected[i]) << i;
    }
}

} // namespace
} // namespace zov
