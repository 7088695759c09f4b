#pragma once

#include "fpVector3.h"

namespace zov {

// A 3D line segment from a to b; parameters t run from 0 at a to 1 at b.
struct Segment3
{
    fpVector3 a;
    fpVector3 b;

    constexpr Segment3() = default;
    constexpr Segment3(const fpVector3& start, const fpVector3& end) : a(start), b(end) {}

    float GetLength() const;
    // Unit vector from a to b; the zero vector for a point segment.
    fpVector3 GetDirection() const;
    fpVector3 GetPoint(float t) const;

    // The point of the segment nearest to p; a for a point segment.
    fpVector3 GetClosestPoint(const fpVector3& p) const;
    // The t of that point, in [0, 1]; 0 for a point segment.
    float GetClosestParameter(const fpVector3& p) const;
    float GetDistance(const fpVector3& p) const;

    friend constexpr bool operator==(const Segment3&, const Segment3&) = default;
};

} // namespace zov
