#pragma once

// Searches over sampled curves shared by the splines and frame paths: a curve
// is a count of samples read through pointAt(i) and lengthAt(i), its chords the
// segments between consecutive samples.

#include <cstddef>
#include <limits>

#include "Plane.h"
#include "Segment.h"
#include "Segment3.h"
#include "fpVector2.h"
#include "fpVector3.h"

namespace zov::spline_detail {

// The bracket start for distance s: 0 when the last length is 0; otherwise the
// last index lo whose length is <= s (lengths ascending) or >= s (descending), by
// a binary search keeping lo < hi - 1. The caller handles s outside the range.
template <typename LengthAt>
std::size_t FindBracket(std::size_t count, LengthAt lengthAt, float s)
{
    if (count == 0 || lengthAt(count - 1) == 0.0f) {
        return 0;
    }
    const bool ascending = lengthAt(count - 1) >= lengthAt(0);
    std::size_t lo = 0;
    std::size_t hi = count;
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if ((lengthAt(mid) <= s) == ascending) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

inline float ChordParameter(const fpVector2& a, const fpVector2& b, const fpVector2& p)
{
    return Segment(a, b).GetClosestParameter(p);
}

inline float ChordParameter(const fpVector3& a, const fpVector3& b, const fpVector3& p)
{
    return Segment3(a, b).GetClosestParameter(p);
}

// The nearest point of all chords to p (the first on ties) and its length,
// interpolated along the chord. False for fewer than 2 samples.
template <typename Point, typename PointAt, typename LengthAt>
bool ClosestOnChords(std::size_t count, PointAt pointAt, LengthAt lengthAt, const Point& p, Point& point, float& length)
{
    if (count < 2) {
        return false;
    }
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const Point a = pointAt(i);
        const Point b = pointAt(i + 1);
        const float u = ChordParameter(a, b, p);
        const Point candidate = a + (b - a) * u;
        const float distance = (p - candidate).LengthSquared();
        if (!found || distance < best) {
            found = true;
            best = distance;
            point = candidate;
            length = lengthAt(i) + (lengthAt(i + 1) - lengthAt(i)) * u;
        }
    }
    return true;
}

// For every chord, its crossing with the plane, or the end nearer to the plane
// when it does not cross; the one nearest to the plane wins (the first on ties).
// False for fewer than 2 samples.
template <typename PointAt, typename LengthAt>
bool ClosestToPlaneOnChords(std::size_t count, PointAt pointAt, LengthAt lengthAt, const Plane& plane, fpVector3& point,
                            float& length)
{
    if (count < 2) {
        return false;
    }
    float best = 0.0f;
    bool found = false;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const fpVector3 a = pointAt(i);
        const fpVector3 b = pointAt(i + 1);
        float t = 0.0f;
        fpVector3 candidate;
        float candidateLength = 0.0f;
        if (plane.IntersectSegment(Segment3(a, b), t)) {
            candidate = a + (b - a) * t;
            candidateLength = lengthAt(i) + (lengthAt(i + 1) - lengthAt(i)) * t;
        } else {
            candidate = t == 0.0f ? a : b;
            candidateLength = t == 0.0f ? lengthAt(i) : lengthAt(i + 1);
        }
        const float distance = plane.GetDistance(candidate);
        if (!found || distance < best) {
            found = true;
            best = distance;
            point = candidate;
            length = candidateLength;
        }
    }
    return true;
}

// Among the chords that cross the plane, the crossing nearest to p (the first on
// ties) and its length. False when no chord crosses.
template <typename PointAt, typename LengthAt>
bool CrossingNearestOnChords(std::size_t count, PointAt pointAt, LengthAt lengthAt, const Plane& plane,
                             const fpVector3& p, fpVector3& point, float& length)
{
    float best = 0.0f;
    bool found = false;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const fpVector3 a = pointAt(i);
        const fpVector3 b = pointAt(i + 1);
        float t = 0.0f;
        if (!plane.IntersectSegment(Segment3(a, b), t)) {
            continue;
        }
        const fpVector3 crossing = a + (b - a) * t;
        const float distance = (crossing - p).LengthSquared();
        if (!found || distance < best) {
            found = true;
            best = distance;
            point = crossing;
            length = lengthAt(i) + (lengthAt(i + 1) - lengthAt(i)) * t;
        }
    }
    return found;
}

} // namespace zov::spline_detail
