#pragma once

namespace zov {

struct fpVector3;
struct Matrix4;
struct Matrix4x3;

// Unit rotation quaternion, vector part first.
struct Quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue)
    {
    }

    // The rotation held in the upper-left 3x3 block (row-vector form).
    static Quaternion FromRotation(const Matrix4& m);
    static Quaternion FromRotation(const Matrix4x3& m);

    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

// v times the rotation matrix of q.
fpVector3 RotateByQuaternion(const fpVector3& v, const Quaternion& q);

} // namespace zov
