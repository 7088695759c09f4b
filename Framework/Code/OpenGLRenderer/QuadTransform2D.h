#pragma once

#include "Matrix4.h"
#include "fpVector2.h"

#include <cmath>

namespace zov {

// The part of a Matrix4 that places a flat quad: a local corner (x, y, 0, 1)
// only meets rows 0, 1 and 3, and the batches keep x, y and z of the result,
// so a corner lands on x xAxis + y yAxis + origin (first three elements).
// The fourth elements are kept only so that Then composes exactly as
// Matrix4::Multiply does.
struct QuadTransform2D
{
    float xAxis[4];  // row 0
    float yAxis[4];  // row 1
    float origin[4]; // row 3

    static QuadTransform2D FromMatrix(const Matrix4& m)
    {
        return QuadTransform2D{
            {m.m[0], m.m[1], m.m[2], m.m[3]}, {m.m[4], m.m[5], m.m[6], m.m[7]}, {m.m[12], m.m[13], m.m[14], m.m[15]}};
    }

    // Scale, then rotation by angle (radians), then translation to
    // (position, z): one sine and one cosine, none when angle is 0 (exactly
    // sin 0 and cos 1 then).
    static QuadTransform2D Place(const fpVector2& position, float angle, float z, const fpVector2& scale)
    {
        float s = 0.0f;
        float c = 1.0f;
        if (angle != 0.0f) {
            s = std::sin(angle);
            c = std::cos(angle);
        }
        return QuadTransform2D{{scale.x * c, scale.x * s, 0.0f, 0.0f},
                               {-scale.y * s, scale.y * c, 0.0f, 0.0f},
                               {position.x, position.y, z, 1.0f}};
    }

    // This transform followed by b: rows 0, 1 and 3 of
    // Matrix4::Multiply(this, b), summed in the same order, so the vertices
    // are the same as through the full product.
    QuadTransform2D Then(const Matrix4& b) const
    {
        QuadTransform2D out;
        Row(out.xAxis, xAxis, b);
        Row(out.yAxis, yAxis, b);
        Row(out.origin, origin, b);
        return out;
    }

private:
    static void Row(float* out, const float* row, const Matrix4& b)
    {
        for (int col = 0; col < 4; ++col) {
            out[col] = row[0] * b.m[col] + row[1] * b.m[4 + col] + row[2] * b.m[8 + col] + row[3] * b.m[12 + col];
        }
    }
};

} // namespace zov
