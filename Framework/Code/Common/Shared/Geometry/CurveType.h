#pragma once

#include <cstdint>

namespace zov {

// The twelve easing curves, chosen by name in the data. Stored in 32 bits
// (one byte in save files); the numeric values are part of the data format.
enum class CurveType : int32_t
{
    Linear = 0,
    Quadratic = 1,
    SmoothQuadratic = 2,
    Cubic = 3,
    SmoothStep = 4,
    InvLinear = 5,
    InvQuadratic = 6,
    InvSmoothQuadratic = 7,
    InvCubic = 8,
    InvSmoothStep = 9,
    One = 10,
    Zero = 11,
};

constexpr int32_t kCurveTypeCount = 12;

// Exact, case-sensitive match against the curve names ("Linear" ... "Zero");
// any other text, the empty text and null included, gives CurveType::Zero.
CurveType ParseCurveType(const char* name);

} // namespace zov
