#pragma once

#include "fpVector2.h"

namespace zov {

struct iRect;

// Float rectangle: the corner with the smallest coordinates, then width and height.
// In screen and layout space y grows downward, so the top edge lies at y.
struct fpRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr fpRect() = default;
    constexpr fpRect(float xValue, float yValue, float wValue, float hValue)
        : x(xValue), y(yValue), w(wValue), h(hValue)
    {
    }

    // (0, 0, 0, 0); a function-local static, safe to use from other static initialisers.
    static const fpRect& Zero();

    static fpRect FromIntRect(const iRect& r);
    // The rectangle spanned by two corners: {min(a, b) per component, |b - a| per component}.
    static fpRect FromPoints(const fpVector2& a, const fpVector2& b);
    // The smallest rectangle holding both (a rectangle of zero size counts as its corner).
    static fpRect Union(const fpRect& a, const fpRect& b);
    // Strict: rectangles that only touch along an edge do not overlap.
    static bool Overlaps(const fpRect& r, const fpRect& s);
    // Half-open: the left and top edges hold the point, the right and bottom ones do not,
    // so rectangles laid edge to edge never both hold it.
    bool Contains(const fpVector2& p) const;
    // Closed: every edge holds the point.
    bool ContainsClosed(const fpVector2& p) const;
    // Strict: every member differs by less than eps.
    static bool Equals(const fpRect& a, const fpRect& b, float eps);

    friend constexpr bool operator==(const fpRect&, const fpRect&) = default;
};

// No member is infinite or NaN.
bool IsFinite(const fpRect& r);

} // namespace zov
