#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "iRect.h"
#include "iVector2.h"

// Rectangle tests beyond fpRect's own FromPoints and Overlaps: region codes,
// penetration, segment and ray tests, hit normals, view keeping, and a few shape
// tests on lines, triangles and circles. Rectangles are corner plus size; y grows downward on screen, but
// nothing here depends on the axis direction except where a side is named.

namespace zov {

struct Circle;
struct Segment;

// The integer counterpart of fpRect::FromPoints: width and height are max - min.
iRect MakeIntRect(const iVector2& a, const iVector2& b);

// The common part of two integer rectangles; width and height never below 0.
iRect IntersectIntRects(const iRect& r, const iRect& s);

// Region codes place a point or rectangle on the 3 x 3 grid around r:
// row * 3 + column, each 0 (before r's start), 1 (within) or 2 (at or past its
// end); 4 means inside or overlapping.
int GetPointRegion(const fpRect& r, const fpVector2& p);
int GetIntPointRegion(const iRect& r, const iVector2& p);
int GetRectRegion(const fpRect& r, const fpRect& s);
int GetIntRectRegion(const iRect& r, const iRect& s);

// When r and s overlap, the smallest axis-aligned move of s that separates them
// is written to move and the result is true; otherwise false and move is untouched.
bool GetRectPenetration(const fpRect& r, const fpRect& s, fpVector2& move);

// True, with the crossing point, when the segment crosses one of rect's sides,
// tested in the order top, left, bottom, right (the first crossing side wins, not
// the crossing nearest to the segment's start). A segment wholly inside does not
// count. point is written only on success.
bool IntersectRectSegment(const fpRect& rect, const Segment& segment, fpVector2& point);
bool RectSegmentIntersects(const fpRect& rect, const Segment& segment);

// The parameter (in units of |direction|) of the nearest side the ray enters before
// maxT, or maxT when none. normal, when given, is written only when a side is hit.
// An origin inside the rectangle enters no side.
float RaycastRect(const fpRect& rect, const fpVector2& origin, const fpVector2& direction, float maxT,
                  fpVector2* normal = nullptr);
// The outward unit normal of the side nearest to p; ties go to the y sides.
fpVector2 GetRectHitNormal(const fpRect& rect, const fpVector2& p);

// Moves view the least needed to show target; a target larger than the view on an
// axis is centred on that axis.
void KeepRectInView(fpRect& view, const fpRect& target);

// True when every corner c of rect lies strictly on the negative side of the
// directed line p0 -> p1, that is cross(p1 - p0, c - p0) < 0.
bool IsRectOnNegativeSide(const fpRect& rect, const fpVector2& p0, const fpVector2& p1);

// {min corner, max corner - min corner} of a triangle.
fpRect GetTriangleBounds(const fpVector2& a, const fpVector2& b, const fpVector2& c);
// Separating-axis test of a rectangle and a triangle of either winding.
bool RectTriangleOverlap(const fpRect& rect, const fpVector2& a, const fpVector2& b, const fpVector2& c);
bool RectTriangleOverlap(const fpVector2& a, const fpVector2& b, const fpVector2& c, const fpRect& rect);

// The smallest vector that pushes the circle out of rect; zero when they do not touch.
fpVector2 CirclePenetration(const Circle& circle, const fpRect& rect);
// Overlap of [a0, a1] and [b0, b1]: 0 when apart, else a1 - b0 when a's middle lies
// before b's, otherwise a0 - b1.
float IntervalPenetration(float a0, float a1, float b0, float b1);

// Moves box a (in and out) toward target (a new corner position) until it would
// touch the fixed box b. True when a reached the target; false when it stopped at
// a contact or already overlapped b (then a is unchanged). The contact normal is
// written only when a stops at a contact after a move of non-zero length.
bool SweepBox(fpRect& a, const fpVector2& target, const fpRect& b, fpVector2* normal);
bool SweepBox(fpRect& a, const fpVector2& target, const fpRect& b);

} // namespace zov
