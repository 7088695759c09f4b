#pragma once

#include "iRect.h"
#include "iVector2.h"

namespace zov {

struct Segment;
struct fpVector2;

// A 2D segment between integer points (tile and pixel work).
struct iSegment
{
    iVector2 a;
    iVector2 b;

    constexpr iSegment() = default;
    constexpr iSegment(const iVector2& start, const iVector2& end) : a(start), b(end) {}
    // Truncates each coordinate toward zero.
    explicit iSegment(const Segment& s);
    // Exact.
    explicit operator Segment() const;

    // Both converted to float, then Segment::Intersects.
    bool Intersects(const iSegment& other) const;
    // iVector2::Length of b - a.
    float GetLength() const;
    // {min x, min y, |dx|, |dy|}, width and height raised to at least 1.
    iRect GetBounds() const;
    // Float unit vector from a to b; the zero vector for a point segment.
    fpVector2 GetDirection() const;

    friend constexpr bool operator==(const iSegment&, const iSegment&) = default;
};

} // namespace zov
