#pragma once

namespace zov {

struct fpVector3;
struct Quaternion;

// 4x4 float matrix stored row by row (element [row][col] at m[row * 4 + col]).
// Transforms row vectors: a point (x, y, z, 1) multiplies from the left, so the
// translation sits in the last row (m[12], m[13], m[14]).
struct Matrix4
{
    float m[16] = {};

    // Constant tables, built once; safe to use from other static initialisers.
    static const Matrix4& Identity();
    static const Matrix4& Zero(); // all sixteen elements 0

    float& At(int row, int col) { return m[row * 4 + col]; }
    float At(int row, int col) const { return m[row * 4 + col]; }

    // The identity with (x, y, z) in the translation row.
    static Matrix4 Translation(float x, float y, float z);
    // The identity with (x, y, z) on the diagonal.
    static Matrix4 Scaling(float x, float y, float z);

    // out = a x b: applying out equals applying a, then b. out may be a or b.
    static void Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
    // Rotation matrix of q (row-vector form), zero translation, m[15] = 1.
    static void FromQuaternion(Matrix4& out, const Quaternion& q);
    // Translation row, row lengths as scale, normalised rows as rotation.
    // A zero scale on any axis is outside the contract.
    static void Decompose(const Matrix4& m, fpVector3& translation, Quaternion& rotation, fpVector3& scale);

    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

} // namespace zov
