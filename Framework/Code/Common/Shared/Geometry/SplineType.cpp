/*
 * Keeps one constant coefficient table per spline type and answers lookups by type. Both lookups
 * check the range first, so an unknown value gets null or 0 and never indexes past the table.
 */
#include "SplineType.h"

namespace zov {

namespace {

// Entries must stay in enum order, since the type's value is the index. At t = 0 only the last row
// counts: Bezier's {1, 0, 0, 0} gives p0.
constexpr SplineBasis kBases[kSplineTypeCount] = {
    // Bezier
    {{{-1.0f, 3.0f, -3.0f, 1.0f}, {3.0f, -6.0f, 3.0f, 0.0f}, {-3.0f, 3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    // Hermite
    {{{2.0f, -2.0f, 1.0f, 1.0f}, {-3.0f, 3.0f, -2.0f, -1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}},
    // Catmull-Rom
    {{{-0.5f, 1.5f, -1.5f, 0.5f}, {1.0f, -2.5f, 2.0f, -0.5f}, {-0.5f, 0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}}},
    // Uniform cubic B-spline
    {{{-1.0f / 6.0f, 0.5f, -0.5f, 1.0f / 6.0f},
      {0.5f, -1.0f, 0.5f, 0.0f},
      {-0.5f, 0.0f, 0.5f, 0.0f},
      {1.0f / 6.0f, 2.0f / 3.0f, 1.0f / 6.0f, 0.0f}}},
};

bool IsKnown(SplineType type)
{
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < kSplineTypeCount;
}

} // namespace

const SplineBasis* GetSplineBasis(SplineType type)
{
    return IsKnown(type) ? &kBases[static_cast<int32_t>(type)] : nullptr;
}

int32_t GetSplineStep(SplineType type)
{
    if (!IsKnown(type)) {
        return 0;
    }
    return type == SplineType::Bezier ? 3 : 1;
}

} // namespace zov
