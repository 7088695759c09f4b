#pragma once

#include "fpVector2.h"

// Angles and 2D rotation. Angles are radians (float); positive turns take +x
// toward +y.

namespace zov {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// fpVector2::GetAngle, SetAngle and Rotate (in place) live on the vector.

// v turned as by fpVector2::Rotate, returned as a new vector.
fpVector2 RotateVector(const fpVector2& v, float angle);
// p turned about centre c.
fpVector2 RotateAround(const fpVector2& p, const fpVector2& c, float angle);

// angle brought into [0, 2π) by adding or removing whole turns.
float WrapAngle(float angle);
// The signed shortest turn from a to b, in [-π, π]; a difference of exactly π
// keeps its sign.
float AngleDelta(float a, float b);
// True when limit >= π or angle lies within limit (plus 0.00001) of centre.
bool IsAngleWithin(float angle, float centre, float limit);
// angle when IsAngleWithin holds; otherwise the nearer of centre - limit and
// centre + limit (the latter on a tie), unwrapped.
float ClampAngle(float angle, float centre, float limit);

} // namespace zov
