#include "iVector2.h"

#include <cmath>

#include "fpVector2.h"

namespace zov {

iVector2::iVector2(const fpVector2& v) : x(static_cast<int32_t>(v.x)), y(static_cast<int32_t>(v.y)) {}

float iVector2::Length() const
{
    // Squares summed in unsigned arithmetic so an out-of-range vector wraps instead of
    // being undefined; in range it equals the 32-bit integer sum.
    const uint32_t ux = static_cast<uint32_t>(x);
    const uint32_t uy = static_cast<uint32_t>(y);
    const int32_t sum = static_cast<int32_t>(ux * ux + uy * uy);
    return std::sqrt(static_cast<float>(sum));
}

const iVector2& GetZeroIVector2()
{
    static const iVector2 kZero(0, 0);
    return kZero;
}

} // namespace zov
