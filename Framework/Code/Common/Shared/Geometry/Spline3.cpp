/*
 * Adds to the shared spline code a closest-point search against a plane and an affine transform in
 * space.
 */
#include "Spline3.h"

#include "Matrix4.h"
#include "Plane.h"
#include "SplineSearch.h"

namespace zov {

namespace {

fpVector3 Apply(const Matrix4& m, const fpVector3& p)
{
    // The bottom row of m is not used, so there is no perspective divide.
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
            m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
}

} // namespace

bool Spline3::ClosestToPlane(const Plane& plane, fpVector3& point, float& length) const
{
    // The search sees the samples only through these two accessors, so it depends on the last
    // Resample, not directly on the control points.
    return spline_detail::ClosestToPlaneOnChords(
        m_samples.size(), [this](std::size_t j) { return GetSamplePoint(j); },
        [this](std::size_t j) { return m_samples[j].length; }, plane, point, length);
}

void Spline3::Transform(const Matrix4& m)
{
    for (fpVector3& p : m_controlPoints) {
        p = Apply(m, p);
    }
    for (fpVector3& p : m_workPoints) {
        p = Apply(m, p);
    }
    for (SplineSample3& s : m_samples) {
        const fpVector3 p = Apply(m, {s.x, s.y, s.z});
        s.x = p.x;
        s.y = p.y;
        s.z = p.z;
    }
}

} // namespace zov
