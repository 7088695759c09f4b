#pragma once

#include <cstddef>

#include "SplineCurve.h"
#include "fpVector2.h"

namespace zov {

struct Matrix4;

// A spline in the plane (see SplineCurve for the shared behaviour).
class Spline2 : public SplineCurve<fpVector2, SplineSample2>
{
public:
    // The index of the chord between consecutive control points that passes
    // nearest to p (the first on ties), with its distance; -1 (distance untouched)
    // for fewer than 2 control points.
    long NearestControlChord(const fpVector2& p, float& distance) const;

    // Applies m as an affine map (x' = m0 x + m4 y + m12, y' = m1 x + m5 y + m13)
    // to every control point, work point and sample point; params and lengths stay.
    void Transform(const Matrix4& m);
};

} // namespace zov
