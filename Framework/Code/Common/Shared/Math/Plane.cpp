/*
 * Plane construction and queries built on the signed value dot(normal, p) + d.
 * IntersectSegmentPoint relies on IntersectSegment setting t in both outcomes, and GetDistance
 * measures to the foot found by Project.
 */
#include "Plane.h"

#include <cmath>

#include "Quaternion.h"
#include "Segment3.h"

namespace zov {

namespace {

fpVector3 Cross(const fpVector3& u, const fpVector3& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

} // namespace

Plane Plane::FromPoints(const fpVector3& p0, const fpVector3& p1, const fpVector3& p2)
{
    const fpVector3 n = fpVector3::Normalized(Cross(p1 - p0, p2 - p0));
    return {n, -fpVector3::Dot(n, p0)};
}

bool Plane::IntersectSegment(const Segment3& segment, float& t) const
{
    const float sideA = fpVector3::Dot(normal, segment.a) + d;
    const float sideB = fpVector3::Dot(normal, segment.b) + d;
    if ((sideA > 0.0f) == (sideB > 0.0f)) {
        t = std::fabs(sideA) < std::fabs(sideB) ? 0.0f : 1.0f;
        return false;
    }
    // The ends differ in side, so the divisor is not zero. Normal (0, 0, 1), d = -2, with z
    // running from 0 to 4, gives t = 2 / 4 = 0.5.
    t = (-d - fpVector3::Dot(normal, segment.a)) / fpVector3::Dot(normal, segment.b - segment.a);
    return true;
}

bool Plane::IntersectSegmentPoint(const Segment3& segment, fpVector3& point) const
{
    float t = 0.0f;
    const bool crosses = IntersectSegment(segment, t);
    point = segment.a + (segment.b - segment.a) * t;
    return crosses;
}

fpVector3 Plane::Project(const fpVector3& p) const
{
    // This lands on the plane only for a unit normal.
    return p - normal * (fpVector3::Dot(normal, p) + d);
}

float Plane::GetDistance(const fpVector3& p) const
{
    return (p - Project(p)).Length();
}

void Plane::Rotate(const Quaternion& q)
{
    // Keeping d turns the plane about the origin.
    normal = RotateByQuaternion(normal, q);
}

} // namespace zov
