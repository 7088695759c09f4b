/*
 * Adds to the shared spline code what is specific to the plane: a nearest-chord search over the
 * control points and an affine transform of the stored points.
 */
#include "Spline2.h"

#include "Matrix4.h"
#include "Segment.h"

namespace zov {

namespace {

fpVector2 Apply(const Matrix4& m, const fpVector2& p)
{
    return {m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]};
}

} // namespace

long Spline2::NearestControlChord(const fpVector2& p, float& distance) const
{
    long best = -1;
    for (std::size_t i = 0; i + 1 < m_controlPoints.size(); ++i) {
        const float d = Segment(m_controlPoints[i], m_controlPoints[i + 1]).GetDistance(p);
        // The best < 0 test makes the first chord write distance, whose incoming value is
        // therefore never read.
        if (best < 0 || d < distance) {
            best = static_cast<long>(i);
            distance = d;
        }
    }
    return best;
}

void Spline2::Transform(const Matrix4& m)
{
    for (fpVector2& p : m_controlPoints) {
        p = Apply(m, p);
    }
    // Work points and samples are mapped too, so queries follow without a new Resample.
    for (fpVector2& p : m_workPoints) {
        p = Apply(m, p);
    }
    for (SplineSample2& s : m_samples) {
        const fpVector2 p = Apply(m, {s.x, s.y});
        s.x = p.x;
        s.y = p.y;
    }
}

} // namespace zov
