/*
 * Builds, combines and tests float rectangles stored as a corner plus a size. Far edges are worked
 * out as x + w and y + h whenever needed, and the tests take sizes as given, without reordering a
 * negative one.
 */
#include "fpRect.h"

#include <algorithm>
#include <cmath>

#include "iRect.h"

namespace zov {

bool IsFinite(const fpRect& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

const fpRect& fpRect::Zero()
{
    static const fpRect kZero(0.0f, 0.0f, 0.0f, 0.0f);
    return kZero;
}

fpRect fpRect::FromIntRect(const iRect& r)
{
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

fpRect fpRect::Union(const fpRect& a, const fpRect& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.w, b.x + b.w);
    const float bottom = std::max(a.y + a.h, b.y + b.h);
    // The size is derived again from the outer edges: (0, 0, 2, 2) and (5, 1, 1, 1) give (0, 0, 6,
    // 2).
    return fpRect(left, top, right - left, bottom - top);
}

fpRect fpRect::FromPoints(const fpVector2& a, const fpVector2& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

bool fpRect::Overlaps(const fpRect& r, const fpRect& s)
{
    return s.x < r.x + r.w && s.y < r.y + r.h && r.x < s.x + s.w && r.y < s.y + s.h;
}

bool fpRect::Contains(const fpVector2& p) const
{
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

bool fpRect::ContainsClosed(const fpVector2& p) const
{
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}

bool fpRect::Equals(const fpRect& a, const fpRect& b, float eps)
{
    // With eps 0 even identical rectangles differ, and a NaN member makes the result false.
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.w - b.w) < eps &&
           std::fabs(a.h - b.h) < eps;
}

} // namespace zov
