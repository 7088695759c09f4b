#pragma once

#include <vector>

#include "fpVector2.h"

// Questions on bare outlines: a list of points taken as a closed outline, the
// last point joined back to the first.

namespace zov {

// Half the sum of p.x*q.y - q.x*p.y over the edges (p, q), starting with the
// closing edge; positive for a counter-clockwise outline (y up). 0 for fewer than
// 3 points.
float PolygonSignedArea(const std::vector<fpVector2>& points);
// The same over the consecutive pairs only, for lists that repeat their first
// point at the end. 0 for fewer than 2 points.
float PolygonSignedAreaOfChain(const std::vector<fpVector2>& points);

// Even-odd test. A point on a left edge is outside, horizontal edges never count.
// False for fewer than 3 points.
bool PointInPolygon(const std::vector<fpVector2>& points, const fpVector2& p);

// The smallest distance from p to the edges; +infinity for no points.
float DistanceToPolygon(const std::vector<fpVector2>& points, const fpVector2& p);
// DistanceToPolygon, negated when PointInPolygon holds.
float SignedDistanceToPolygon(const std::vector<fpVector2>& points, const fpVector2& p);
// 0 when PointInPolygon holds, else DistanceToPolygon.
float DistanceOutsidePolygon(const std::vector<fpVector2>& points, const fpVector2& p);

} // namespace zov
