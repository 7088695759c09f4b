#pragma once

#include "fpRect.h"
#include "fpVector2.h"

namespace zov {

// A 2D line segment from a to b; also the element type of edge lists.
// Parameters t run from 0 at a to 1 at b.
struct Segment
{
    fpVector2 a;
    fpVector2 b;

    constexpr Segment() = default;
    constexpr Segment(const fpVector2& start, const fpVector2& end) : a(start), b(end) {}

    float GetLength() const;
    // Unit vector from a to b; the zero vector for a point segment.
    fpVector2 GetDirection() const;
    fpVector2 GetPoint(float t) const;

    // The point of the segment nearest to p; a for a point segment.
    fpVector2 GetClosestPoint(const fpVector2& p) const;
    // The t of that point, in [0, 1]; 0 for a point segment.
    float GetClosestParameter(const fpVector2& p) const;
    float GetDistance(const fpVector2& p) const;

    // Bounds of the two end points.
    fpRect GetBounds() const;
    // The same, with width and height raised to at least 1.
    fpRect GetMinSizeBounds() const;

    // True, with the crossing point, when the two segments cross; both ends count.
    // Parallel and collinear segments never cross. point is written only on success.
    bool Intersect(const Segment& other, fpVector2& point) const;
    bool Intersects(const Segment& other) const;

    friend constexpr bool operator==(const Segment&, const Segment&) = default;
};

// The ray parameter (in units of |direction|) at which the ray from origin crosses
// the segment, when the crossing lies strictly ahead (t > 0) and strictly inside the
// segment (0 < u < 1); +infinity otherwise, parallel rays included.
float RaySegmentIntersection(const Segment& segment, const fpVector2& origin, const fpVector2& direction);

} // namespace zov
