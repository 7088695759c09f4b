/*
 * Plain value type for a circle; the radius is stored unchecked, so a negative one is kept.
 */
#pragma once

#include "fpVector2.h"

namespace zov {

struct Circle
{
    fpVector2 centre;
    float radius = 0.0f;

    constexpr Circle() = default;
    constexpr Circle(const fpVector2& c, float r) : centre(c), radius(r) {}

    friend constexpr bool operator==(const Circle&, const Circle&) = default;
};

} // namespace zov
