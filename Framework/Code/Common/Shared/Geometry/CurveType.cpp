/*
 * Turns a curve's name into its enumerator by exact, case-sensitive search; null and unknown names
 * give Zero.
 */
#include "CurveType.h"

#include <cstring>

namespace zov {

namespace {

// The order must match the enumerators, because ParseCurveType casts the index found here straight
// to CurveType.
constexpr const char* kCurveNames[kCurveTypeCount] = {
    "Linear",       "Quadratic",          "SmoothQuadratic", "Cubic",         "SmoothStep", "InvLinear",
    "InvQuadratic", "InvSmoothQuadratic", "InvCubic",        "InvSmoothStep", "One",        "Zero",
};

} // namespace

CurveType ParseCurveType(const char* name)
{
    if (name == nullptr) {
        return CurveType::Zero;
    }
    for (int32_t i = 0; i < kCurveTypeCount; ++i) {
        if (std::strcmp(name, kCurveNames[i]) == 0) {
            return static_cast<CurveType>(i);
        }
    }
    return CurveType::Zero;
}

} // namespace zov
