/*
 * Computes the length of a three-float vector and scales a vector to unit length, handing back the
 * shared zero vector when the length is exactly 0.
 */
#include "fpVector3.h"

#include <cmath>

namespace zov {

const fpVector3& fpVector3::Zero()
{
    static const fpVector3 kZero(0.0f, 0.0f, 0.0f);
    return kZero;
}

float fpVector3::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

fpVector3 fpVector3::Normalized(const fpVector3& v)
{
    const float length = v.Length();
    if (length != 0.0f) {
        const float inverse = 1.0f / length;
        return {v.x * inverse, v.y * inverse, v.z * inverse};
    }
    return Zero();
}

} // namespace zov
