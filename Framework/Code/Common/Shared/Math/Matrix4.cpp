/*
 * Builds, multiplies and takes apart 4x4 transforms for row vectors. Translation and Scaling
 * change a copy of the shared identity table and return it, so the table itself stays constant.
 * FromQuaternion writes all sixteen elements, whatever out held before. Decompose goes the other
 * way: it divides each row by its length and hands the result to Quaternion::FromRotation.
 */
#include "Matrix4.h"

#include <cmath>

#include "Quaternion.h"
#include "fpVector3.h"

namespace zov {

const Matrix4& Matrix4::Identity()
{
    static const Matrix4 kIdentity = {{1.0f, 0.0f, 0.0f, 0.0f, //
                                       0.0f, 1.0f, 0.0f, 0.0f, //
                                       0.0f, 0.0f, 1.0f, 0.0f, //
                                       0.0f, 0.0f, 0.0f, 1.0f}};
    return kIdentity;
}

const Matrix4& Matrix4::Zero()
{
    static const Matrix4 kZero = {};
    return kZero;
}

Matrix4 Matrix4::Translation(float x, float y, float z)
{
    Matrix4 m = Identity();
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

Matrix4 Matrix4::Scaling(float x, float y, float z)
{
    Matrix4 m = Identity();
    m.m[0] = x;
    m.m[5] = y;
    m.m[10] = z;
    return m;
}

void Matrix4::Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    // Built in a local so that out may alias a or b.
    Matrix4 product;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Row of a times column of b. Translation(1, 0, 0) times Scaling(2, 2, 2) gives m[12]
            // = 2, because the shift is scaled afterwards; swapped, m[12] stays 1.
            product.m[row * 4 + col] = a.m[row * 4 + 0] * b.m[0 * 4 + col] + a.m[row * 4 + 1] * b.m[1 * 4 + col] +
                                       a.m[row * 4 + 2] * b.m[2 * 4 + col] + a.m[row * 4 + 3] * b.m[3 * 4 + col];
        }
    }
    out = product;
}

void Matrix4::FromQuaternion(Matrix4& out, const Quaternion& q)
{
    // Nothing here divides by the length of q, so only a unit q gives a pure rotation. A quarter
    // turn about z, q = (0, 0, 0.7071, 0.7071), gives about m[0] = 0, m[1] = 1 and m[4] = -1,
    // taking (1, 0, 0) to (0, 1, 0).
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out.m[0] = 1.0f - 2.0f * (y * y + z * z);
    out.m[1] = 2.0f * (x * y + z * w);
    out.m[2] = 2.0f * (x * z - y * w);
    out.m[3] = 0.0f;
    out.m[4] = 2.0f * (x * y - z * w);
    out.m[5] = 1.0f - 2.0f * (z * z + x * x);
    out.m[6] = 2.0f * (y * z + x * w);
    out.m[7] = 0.0f;
    out.m[8] = 2.0f * (y * w + x * z);
    out.m[9] = 2.0f * (y * z - x * w);
    out.m[10] = 1.0f - 2.0f * (y * y + x * x);
    out.m[11] = 0.0f;
    out.m[12] = 0.0f;
    out.m[13] = 0.0f;
    out.m[14] = 0.0f;
    out.m[15] = 1.0f;
}

void Matrix4::Decompose(const Matrix4& m, fpVector3& translation, Quaternion& rotation, fpVector3& scale)
{
    translation = {m.m[12], m.m[13], m.m[14]};
    Matrix4 unit = Identity();
    float lengths[3];
    for (int row = 0; row < 3; ++row) {
        // Scale sits in the row lengths when the matrix was built as scale, then rotation, then
        // translation: row (0, 2, 0) yields length 2 and unit row (0, 1, 0). Lengths carry no
        // sign.
        const fpVector3 axis(m.m[row * 4 + 0], m.m[row * 4 + 1], m.m[row * 4 + 2]);
        lengths[row] = axis.Length();
        for (int col = 0; col < 3; ++col) {
            unit.m[row * 4 + col] = m.m[row * 4 + col] / lengths[row];
        }
    }
    scale = {lengths[0], lengths[1], lengths[2]};
    rotation = Quaternion::FromRotation(unit);
}

} // namespace zov
