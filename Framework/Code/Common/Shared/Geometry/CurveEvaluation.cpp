/*
 * Maps progress to an easing value without keeping state. Over t from 0 to 1 the first five curves
 * rise from 0 to 1 and the Inv ones fall from 1 to 0. InvertCurveType pairs them by numeric value,
 * so it depends on the order of the enumerators.
 */
#include "CurveEvaluation.h"

namespace zov {

float EvaluateCurve(CurveType curve, float t)
{
    switch (curve) {
    case CurveType::Linear:
        return t;
    case CurveType::Quadratic:
        return t * t;
    case CurveType::SmoothQuadratic: {
        const float u = t - 1.0f;
        return 1.0f - u * u;
    }
    case CurveType::Cubic: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case CurveType::SmoothStep:
        return -2.0f * t * t * t + 3.0f * t * t;
    case CurveType::InvLinear:
        return 1.0f - t;
    case CurveType::InvQuadratic:
        return 1.0f - t * t;
    case CurveType::InvSmoothQuadratic: {
        const float u = t - 1.0f;
        return u * u;
    }
    // This is Cubic with t reversed, not 1 minus Cubic: at t = 0.5 both give 0.875.
    case CurveType::InvCubic:
        return 1.0f - t * t * t;
    case CurveType::InvSmoothStep:
        return 2.0f * t * t * t + (1.0f - 3.0f * t * t);
    case CurveType::One:
        return 1.0f;
    case CurveType::Zero:
        return 0.0f;
    }
    return 0.0f;
}

CurveType InvertCurveType(CurveType curve)
{
    const auto value = static_cast<int32_t>(curve);
    if (value < 0 || value >= kCurveTypeCount) {
        return CurveType::Zero;
    }
    // One and Zero lie outside the two groups of five, so the offset below does not fit them.
    if (curve == CurveType::One) {
        return CurveType::Zero;
    }
    if (curve == CurveType::Zero) {
        return CurveType::One;
    }
    // The first five and the next five are counterparts in order.
    return static_cast<CurveType>(value < 5 ? value + 5 : value - 5);
}

} // namespace zov
