/*
 * Answers nearest-point, bounds and crossing queries on 2D segments. The parameter and
 * nearest-point queries both project p - a onto b - a with a dot product, and the distance query
 * measures to the nearest point. Crossings are solved with 2D cross products, where a zero product
 * of the two directions means parallel and ends the search.
 */
#include "Segment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

float Cross(const fpVector2& u, const fpVector2& v)
{
    return u.x * v.y - u.y * v.x;
}

float Dot(const fpVector2& u, const fpVector2& v)
{
    return u.x * v.x + u.y * v.y;
}

} // namespace

float Segment::GetLength() const
{
    return (b - a).Length();
}

fpVector2 Segment::GetDirection() const
{
    return fpVector2::Normalized(b - a);
}

fpVector2 Segment::GetPoint(float t) const
{
    return a + (b - a) * t;
}

float Segment::GetClosestParameter(const fpVector2& p) const
{
    // Equal ends would divide 0 by 0 below and return NaN.
    if (a == b) {
        return 0.0f;
    }
    const fpVector2 r = b - a;
    const float t = Dot(p - a, r) / r.LengthSquared();
    return std::clamp(t, 0.0f, 1.0f);
}

fpVector2 Segment::GetClosestPoint(const fpVector2& p) const
{
    if (a == b) {
        return a;
    }
    const fpVector2 r = b - a;
    const float t = Dot(p - a, r) / r.LengthSquared();
    // Outside the ends the stored end point itself is returned, free of the rounding in a + r * t.
    if (t <= 0.0f) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return a + r * t;
}

float Segment::GetDistance(const fpVector2& p) const
{
    return (p - GetClosestPoint(p)).Length();
}

fpRect Segment::GetBounds() const
{
    return fpRect::FromPoints(a, b);
}

fpRect Segment::GetMinSizeBounds() const
{
    fpRect bounds = GetBounds();
    // Only the size grows, never the corner: a vertical segment at x = 5 gets bounds from 5 to 6.
    bounds.w = std::max(bounds.w, 1.0f);
    bounds.h = std::max(bounds.h, 1.0f);
    return bounds;
}

bool Segment::Intersect(const Segment& other, fpVector2& point) const
{
    const fpVector2 r = b - a;
    const fpVector2 e = other.b - other.a;
    const float denominator = r.x * e.y - r.y * e.x;
    if (denominator == 0.0f) {
        return false;
    }
    const float k = 1.0f / denominator;
    const fpVector2 ac = a - other.a;
    // Crossing a + r * t = other.a + e * u with r removes t, and with e removes u. For (0, 0)-(4,
    // 0) and (1, -1)-(1, 3) the denominator is 16 and u = t = 0.25, which gives (1, 0).
    const float u = (r.x * ac.y - r.y * ac.x) * k;
    // Negated so that a NaN also counts as a miss.
    if (!(u >= 0.0f && u <= 1.0f)) {
        return false;
    }
    const float t = (e.x * ac.y - e.y * ac.x) * k;
    if (!(t >= 0.0f && t <= 1.0f)) {
        return false;
    }
    point = a + r * t;
    return true;
}

bool Segment::Intersects(const Segment& other) const
{
    fpVector2 unused;
    return Intersect(other, unused);
}

float RaySegmentIntersection(const Segment& segment, const fpVector2& origin, const fpVector2& direction)
{
    constexpr float kMiss = std::numeric_limits<float>::infinity();
    const fpVector2 r = segment.b - segment.a;
    const float denominator = Cross(direction, r);
    if (denominator == 0.0f) {
        return kMiss;
    }
    const fpVector2 toStart = segment.a - origin;
    // From (0, 0) along (2, 0) to the segment (4, -1)-(4, 1): the denominator is 4, t = 8 / 4 = 2
    // and u = 2 / 4 = 0.5.
    const float t = Cross(toStart, r) / denominator;
    const float u = Cross(toStart, direction) / denominator;
    if (t > 0.0f && u > 0.0f && u < 1.0f) {
        return t;
    }
    return kMiss;
}

} // namespace zov
