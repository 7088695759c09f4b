#include "Matrix4x3.h"

#include "Matrix4.h"
#include "Quaternion.h"
#include "fpVector3.h"

#include <cmath>

namespace zov {

namespace {

// The 4x4 form: the same rows with the implied fourth column (0, 0, 0, 1).
Matrix4 Widened(const Matrix4x3& source)
{
    Matrix4 wide;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            wide.m[row * 4 + col] = source.m[row * 3 + col];
        }
        wide.m[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return wide;
}

// The rows of a 4x4 transform without its fourth column.
void Narrow(Matrix4x3& out, const Matrix4& source)
{
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            out.m[row * 3 + col] = source.m[row * 4 + col];
        }
    }
}

} // namespace

void Matrix4x3::Multiply(Matrix4x3& out, const Matrix4x3& a, const Matrix4x3& b)
{
    // Built in a local so that out may alias a or b.
    Matrix4x3 product;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            float sum = a.m[row * 3 + 0] * b.m[0 * 3 + col] + a.m[row * 3 + 1] * b.m[1 * 3 + col] +
                        a.m[row * 3 + 2] * b.m[2 * 3 + col];
            if (row == 3) {
                sum += b.m[9 + col];
            }
            product.m[row * 3 + col] = sum;
        }
    }
    out = product;
}

Matrix4x3 Matrix4x3::RotationZ(float angle)
{
    Matrix4x3 m;
    m.m[0] = std::cos(angle);
    m.m[1] = std::sin(angle);
    m.m[3] = -std::sin(angle);
    m.m[4] = std::cos(angle);
    m.m[8] = 1.0f;
    return m;
}

void Matrix4x3::FromQuaternion(Matrix4x3& out, const Quaternion& q)
{
    Matrix4 rotation;
    Matrix4::FromQuaternion(rotation, q);
    Narrow(out, rotation);
}

void Matrix4x3::Decompose(const Matrix4x3& m, fpVector3& translation, Quaternion& rotation, fpVector3& scale)
{
    Matrix4::Decompose(Widened(m), translation, rotation, scale);
}

} // namespace zov
