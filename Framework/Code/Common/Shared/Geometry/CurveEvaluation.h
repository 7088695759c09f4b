#pragma once

#include "CurveType.h"

namespace zov {

// The value of curve at progress t, in single precision. Values outside the
// twelve curves give 0. t is normally in [0, 1]; nothing clamps it here.
float EvaluateCurve(CurveType curve, float t);

// The counterpart of each curve (Linear <-> InvLinear, ..., One <-> Zero); a value
// outside the twelve curves gives Zero.
CurveType InvertCurveType(CurveType curve);

} // namespace zov
