#pragma once

#include <cstdint>

namespace zov {

// The cubic bases of the splines. A segment of four points p0..p3 at local t in
// [0, 1] is the sum over j of pj * (m[0][j] t^3 + m[1][j] t^2 + m[2][j] t + m[3][j]).
// The values are part of the save format.
enum class SplineType : int32_t
{
    Bezier = 0,
    Hermite = 1, // points in the order end, end, tangent, tangent
    CatmullRom = 2,
    BSpline = 3,
};

constexpr int32_t kSplineTypeCount = 4;

struct SplineBasis
{
    float m[4][4];
};

// The constant basis of a type, or null for a value outside the four types.
const SplineBasis* GetSplineBasis(SplineType type);
// How many points consecutive segments advance: 3 for Bezier, 1 for the others
// (and 0 for a value outside the four types).
int32_t GetSplineStep(SplineType type);

} // namespace zov
