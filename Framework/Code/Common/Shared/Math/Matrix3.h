#pragma once

namespace zov {

struct Matrix4;

// 3x3 float matrix, row by row, holding a 2D affine transform for row vectors:
// rows x, y, translation; the third column is (0, 0, 1).
struct Matrix3
{
    float m[9] = {};

    float& At(int row, int col) { return m[row * 3 + col]; }
    float At(int row, int col) const { return m[row * 3 + col]; }

    // The 2D part of a 4x4 transform: rows (m0, m1, 0), (m4, m5, 0), (m12, m13, 1).
    static void FromMatrix4(Matrix3& out, const Matrix4& source);

    friend bool operator==(const Matrix3&, const Matrix3&) = default;
};

} // namespace zov
