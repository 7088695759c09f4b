/*
 * Measures 3D segments and finds their point nearest to p by projecting p - a onto b - a; the
 * distance query builds on that point.
 */
#include "Segment3.h"

#include <algorithm>

namespace zov {

float Segment3::GetLength() const
{
    return (b - a).Length();
}

fpVector3 Segment3::GetDirection() const
{
    return fpVector3::Normalized(b - a);
}

fpVector3 Segment3::GetPoint(float t) const
{
    return a + (b - a) * t;
}

float Segment3::GetClosestParameter(const fpVector3& p) const
{
    if (a == b) {
        return 0.0f;
    }
    const fpVector3 r = b - a;
    const float t = fpVector3::Dot(p - a, r) / r.LengthSquared();
    return std::clamp(t, 0.0f, 1.0f);
}

fpVector3 Segment3::GetClosestPoint(const fpVector3& p) const
{
    if (a == b) {
        return a;
    }
    const fpVector3 r = b - a;
    const float t = fpVector3::Dot(p - a, r) / r.LengthSquared();
    // For (0, 0, 0)-(2, 0, 0) and p = (5, 1, 0), t = 10 / 4 = 2.5, so b is returned as stored.
    if (t <= 0.0f) {
        return a;
    }
    if (t >= 1.0f) {
        return b;
    }
    return a + r * t;
}

float Segment3::GetDistance(const fpVector3& p) const
{
    return (p - GetClosestPoint(p)).Length();
}

} // namespace zov
