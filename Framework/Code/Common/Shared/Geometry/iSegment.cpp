/*
 * Implements the integer segment's conversions and measurements. Intersection and direction go
 * through float types, while length and bounds start from integer differences.
 */
#include "iSegment.h"

#include <algorithm>
#include <cstdlib>

#include "Segment.h"
#include "fpVector2.h"

namespace zov {

iSegment::iSegment(const Segment& s) : a(s.a), b(s.b) {}

iSegment::operator Segment() const
{
    return Segment(fpVector2(a), fpVector2(b));
}

bool iSegment::Intersects(const iSegment& other) const
{
    return static_cast<Segment>(*this).Intersects(static_cast<Segment>(other));
}

float iSegment::GetLength() const
{
    return (b - a).Length();
}

iRect iSegment::GetBounds() const
{
    const int32_t w = std::abs(b.x - a.x);
    const int32_t h = std::abs(b.y - a.y);
    // Keeps axis-aligned and point segments from giving an empty rectangle: (5, 2) to (3, 2)
    // yields {3, 2, 2, 1}.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(w, 1), std::max(h, 1)};
}

fpVector2 iSegment::GetDirection() const
{
    return fpVector2::Normalized(fpVector2(b - a));
}

} // namespace zov
