#pragma once

#include "SplineCurve.h"
#include "fpVector3.h"

namespace zov {

struct Matrix4;
struct Plane;

// A spline in space (see SplineCurve for the shared behaviour).
class Spline3 : public SplineCurve<fpVector3, SplineSample3>
{
public:
    // For every chord between consecutive samples, its crossing with the plane or,
    // when it does not cross, its end nearer to the plane; the point nearest to the
    // plane and its length along the curve. False for fewer than 2 samples.
    bool ClosestToPlane(const Plane& plane, fpVector3& point, float& length) const;

    // Applies the affine part of m (rows 0-2 linear, row 3 translation) to every
    // control point, work point and sample point; params and lengths stay.
    void Transform(const Matrix4& m);
};

} // namespace zov
