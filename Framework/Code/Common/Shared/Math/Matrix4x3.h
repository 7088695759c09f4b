#pragma once

namespace zov {

struct fpVector3;
struct Quaternion;

// Affine 3D transform as four rows of three floats: rows 0-2 the linear part,
// row 3 the translation; the implied fourth column is (0, 0, 0, 1).
struct Matrix4x3
{
    float m[12] = {};

    float& At(int row, int col) { return m[row * 3 + col]; }
    float At(int row, int col) const { return m[row * 3 + col]; }

    // out = a x b with the implied fourth column. out may be a or b.
    static void Multiply(Matrix4x3& out, const Matrix4x3& a, const Matrix4x3& b);
    // Rotation of q in rows 0-2, zero translation row.
    static void FromQuaternion(Matrix4x3& out, const Quaternion& q);
    // Rotation by angle radians about z: rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    static Matrix4x3 RotationZ(float angle);
    // As Matrix4::Decompose; a zero scale on any axis is outside the contract.
    static void Decompose(const Matrix4x3& m, fpVector3& translation, Quaternion& rotation, fpVector3& scale);

    friend bool operator==(const Matrix4x3&, const Matrix4x3&) = default;
};

} // namespace zov
