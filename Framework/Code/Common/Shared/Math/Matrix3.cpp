/*
 * Reduces a 4 x 4 matrix to its 2D part, keeping x, y and translation and dropping z.
 */
#include "Matrix3.h"

#include "Matrix4.h"

namespace zov {

void Matrix3::FromMatrix4(Matrix3& out, const Matrix4& source)
{
    const float* s = source.m;
    out.m[0] = s[0];
    out.m[1] = s[1];
    out.m[2] = 0.0f;
    out.m[3] = s[4];
    out.m[4] = s[5];
    out.m[5] = 0.0f;
    out.m[6] = s[12];
    out.m[7] = s[13];
    out.m[8] = 1.0f;
}

} // namespace zov
