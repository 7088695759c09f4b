#pragma once

#include "fpVector3.h"

namespace zov {

struct Quaternion;
struct Segment3;

// The plane of points p with dot(normal, p) + d = 0. The normal is a unit
// vector when the plane comes from FromPoints.
struct Plane
{
    fpVector3 normal;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const fpVector3& n, float distance) : normal(n), d(distance) {}

    // The plane through three points, normal along (p1 - p0) x (p2 - p0).
    // Three points on one line are outside the contract.
    static Plane FromPoints(const fpVector3& p0, const fpVector3& p1, const fpVector3& p2);

    // True, with t the segment parameter of the crossing, when a and b lie on
    // different sides (one strictly in front, the other not). Otherwise false,
    // with t 0 when a is nearer to the plane than b, else 1.
    bool IntersectSegment(const Segment3& segment, float& t) const;
    // The same, also giving the point a + (b - a) t (written in both cases).
    bool IntersectSegmentPoint(const Segment3& segment, fpVector3& point) const;

    // The foot of p on the plane.
    fpVector3 Project(const fpVector3& p) const;
    // Distance from p to the plane, never negative.
    float GetDistance(const fpVector3& p) const;
    // Turns the normal by q; d is kept.
    void Rotate(const Quaternion& q);

    friend constexpr bool operator==(const Plane&, const Plane&) = default;
};

} // namespace zov
