/*
 * Converts rotation matrices to quaternions and rotates vectors. Both FromRotation overloads pass
 * an element reader to one shared template, so the two matrix layouts use the same arithmetic.
 * RotateByQuaternion goes through Matrix4::FromQuaternion, whose sign convention the template
 * inverts.
 */
#include "Quaternion.h"

#include <cmath>

#include "Matrix4.h"
#include "Matrix4x3.h"
#include "fpVector3.h"

namespace zov {

namespace {

// e(r, c) reads element [r][c] of the row-vector rotation block.
template <typename Element>
Quaternion RotationToQuaternion(Element e)
{
    const float d0 = e(0, 0);
    const float d1 = e(1, 1);
    const float d2 = e(2, 2);
    Quaternion q;
    // For a rotation the trace is 4w*w - 1, so a positive one means s is above 1 and the division
    // is well conditioned. Otherwise the largest diagonal element picks the largest of x, y and z,
    // which keeps s at 1 or more.
    if (d0 + d1 + d2 > 0.0f) {
        const float s = std::sqrt(d0 + d1 + d2 + 1.0f);
        const float f = 0.5f / s;
        q.w = s / 2.0f;
        q.x = (e(1, 2) - e(2, 1)) * f;
        q.y = (e(2, 0) - e(0, 2)) * f;
        q.z = (e(0, 1) - e(1, 0)) * f;
    } else if (d0 >= d1 && d0 >= d2) {
        // Here s is 2x. A half turn about x has diagonal (1, -1, -1), so s = 2, x = 1 and the rest
        // are 0.
        const float s = std::sqrt(d0 + 1.0f - d1 - d2);
        const float f = 0.5f / s;
        q.x = s / 2.0f;
        q.y = (e(0, 1) + e(1, 0)) * f;
        q.z = (e(0, 2) + e(2, 0)) * f;
        q.w = (e(1, 2) - e(2, 1)) * f;
    } else if (d1 > d2) {
        const float s = std::sqrt(d1 + 1.0f - d0 - d2);
        const float f = 0.5f / s;
        q.y = s / 2.0f;
        q.x = (e(0, 1) + e(1, 0)) * f;
        q.z = (e(1, 2) + e(2, 1)) * f;
        q.w = (e(2, 0) - e(0, 2)) * f;
    } else {
        const float s = std::sqrt(d2 + 1.0f - d0 - d1);
        const float f = 0.5f / s;
        q.z = s / 2.0f;
        q.x = (e(0, 2) + e(2, 0)) * f;
        q.y = (e(1, 2) + e(2, 1)) * f;
        q.w = (e(0, 1) - e(1, 0)) * f;
    }
    return q;
}

} // namespace

Quaternion Quaternion::FromRotation(const Matrix4& m)
{
    return RotationToQuaternion([&m](int row, int col) { return m.m[row * 4 + col]; });
}

Quaternion Quaternion::FromRotation(const Matrix4x3& m)
{
    // Rows are three floats wide here, hence the stride of 3.
    return RotationToQuaternion([&m](int row, int col) { return m.m[row * 3 + col]; });
}

fpVector3 RotateByQuaternion(const fpVector3& v, const Quaternion& q)
{
    Matrix4 rotation;
    Matrix4::FromQuaternion(rotation, q);
    const float* r = rotation.m;
    // The translation row is zero, so only the 3x3 block is applied.
    return {v.x * r[0] + v.y * r[4] + v.z * r[8], v.x * r[1] + v.y * r[5] + v.z * r[9],
            v.x * r[2] + v.y * r[6] + v.z * r[10]};
}

} // namespace zov
