/*
 * Composes, builds and takes apart transforms stored as four rows of three floats: three axis
 * rows, then the translation in m[9] to m[11]. Vectors count as rows, so Multiply applies a first
 * and b second.
 */
#include "Matrix4x3.h"

#include "Quaternion.h"
#include "fpVector3.h"

namespace zov {

void Matrix4x3::Multiply(Matrix4x3& out, const Matrix4x3& a, const Matrix4x3& b)
{
    // Built in a local so that out may alias a or b.
    Matrix4x3 product;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sum = a.m[row * 3 + 0] * b.m[0 * 3 + col] + a.m[row * 3 + 1] * b.m[1 * 3 + col] +
                        a.m[row * 3 + 2] * b.m[2 * 3 + col];
            // The fourth column is implied as 0, 0, 0, 1, so only the translation row picks up b's
            // translation.
            if (row == 3) {
                sum += b.m[9 + col];
            }
            product.m[row * 3 + col] = sum;
        }
    }
    out = product;
}

void Matrix4x3::FromQuaternion(Matrix4x3& out, const Quaternion& q)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    // Expects a unit quaternion. With x = y = 0 and z = w = 0.7071, row 0 becomes (0, 1, 0) and
    // row 1 (-1, 0, 0).
    out.m[0] = 1.0f - 2.0f * (y * y + z * z);
    out.m[1] = 2.0f * (x * y + z * w);
    out.m[2] = 2.0f * (x * z - y * w);
    out.m[3] = 2.0f * (x * y - z * w);
    out.m[4] = 1.0f - 2.0f * (z * z + x * x);
    out.m[5] = 2.0f * (y * z + x * w);
    out.m[6] = 2.0f * (y * w + x * z);
    out.m[7] = 2.0f * (y * z - x * w);
    out.m[8] = 1.0f - 2.0f * (y * y + x * x);
    out.m[9] = 0.0f;
    out.m[10] = 0.0f;
    out.m[11] = 0.0f;
}

void Matrix4x3::Decompose(const Matrix4x3& m, fpVector3& translation, Quaternion& rotation, fpVector3& scale)
{
    translation = {m.m[9], m.m[10], m.m[11]};
    Matrix4x3 unit;
    float lengths[3];
    for (int row = 0; row < 3; ++row) {
        const fpVector3 axis(m.m[row * 3 + 0], m.m[row * 3 + 1], m.m[row * 3 + 2]);
        lengths[row] = axis.Length();
        for (int col = 0; col < 3; ++col) {
            // Leaves unit axes for the quaternion conversion; each axis row must have a nonzero
            // length.
            unit.m[row * 3 + col] = m.m[row * 3 + col] / lengths[row];
        }
    }
    scale = {lengths[0], lengths[1], lengths[2]};
    rotation = Quaternion::FromRotation(unit);
}

} // namespace zov
