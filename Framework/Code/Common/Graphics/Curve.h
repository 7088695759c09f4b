#pragma once

#include "fpVector2.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

// One key of a particle parameter's curve. Linear keys have both handles zero;
// a Bézier key's inHandle shapes the segment it ends, its outHandle the one it
// starts. Handles are absolute (time, value) points.
struct CurveKey
{
    int32_t interpolation = 0; // 0 linear, 1 cubic Bézier
    float time = 0.0f;
    float value = 0.0f;
    fpVector2 inHandle;
    fpVector2 outHandle;
};

// A keyframe curve over [0, 1] of an emitter's cycle or a particle's life.
// Keys are kept in the order written; times are expected ascending. Outside the
// keys' range the curve holds the end values.
class Curve
{
public:
    std::vector<CurveKey> keys;

    // 0 without keys; the one value with one key.
    float Evaluate(float t) const;

    // The Bézier parameter s whose x(s) is t, for an x control polygon that
    // rises monotonically; found by halving, at most 100 steps.
    static float SolveBezierParameter(float t, float x0, float x1, float x2, float x3);

    // Keys from "time:value" (linear) or "time:value:inX:inY:outX:outY"
    // (Bézier) entries separated by ';'; entries of another shape are skipped.
    static Curve Parse(std::string_view text);
};

// The cubic Bézier of four scalars at s.
float EvaluateBezier(float p0, float p1, float p2, float p3, float s);

} // namespace zov
