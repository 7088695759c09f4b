/*
 * Computes signed area, containment and distance for a plain list of points, without any
 * placement. The signed and outside distances combine the even-odd test with the edge distance, so
 * they share the edge rules of both.
 */
#include "PolygonFunctions.h"

#include <algorithm>
#include <limits>

#include "Segment.h"

namespace zov {

namespace {

float CrossTerm(const fpVector2& p, const fpVector2& q)
{
    return p.x * q.y - q.x * p.y;
}

} // namespace

float PolygonSignedArea(const std::vector<fpVector2>& points)
{
    const size_t n = points.size();
    if (n < 3) {
        return 0.0f;
    }
    // For the unit square (0, 0), (1, 0), (1, 1), (0, 1) the terms are 0, 0, 1 and 1, so the area
    // is 1.
    float sum = CrossTerm(points[n - 1], points[0]);
    for (size_t i = 0; i + 1 < n; ++i) {
        sum += CrossTerm(points[i], points[i + 1]);
    }
    return sum / 2.0f;
}

float PolygonSignedAreaOfChain(const std::vector<fpVector2>& points)
{
    float sum = 0.0f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        sum += CrossTerm(points[i], points[i + 1]);
    }
    return sum / 2.0f;
}

bool PointInPolygon(const std::vector<fpVector2>& points, const fpVector2& p)
{
    const size_t n = points.size();
    if (n < 3) {
        return false;
    }
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const fpVector2& vi = points[i];
        const fpVector2& vj = points[j];
        // One end is excluded, so a vertex shared by two rising edges toggles once, and vi.y
        // differs from vj.y in the division.
        if ((vi.y < p.y && p.y <= vj.y) || (vj.y < p.y && p.y <= vi.y)) {
            const float x = vi.x + (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y);
            if (p.x > x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

float DistanceToPolygon(const std::vector<fpVector2>& points, const fpVector2& p)
{
    float best = std::numeric_limits<float>::infinity();
    const size_t n = points.size();
    // Starting j at n - 1 includes the closing edge; an empty list skips the loop and leaves
    // infinity.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Segment edge(points[j], points[i]);
        best = std::min(best, (p - edge.GetClosestPoint(p)).Length());
    }
    return best;
}

float SignedDistanceToPolygon(const std::vector<fpVector2>& points, const fpVector2& p)
{
    const float distance = DistanceToPolygon(points, p);
    return PointInPolygon(points, p) ? -distance : distance;
}

float DistanceOutsidePolygon(const std::vector<fpVector2>& points, const fpVector2& p)
{
    return PointInPolygon(points, p) ? 0.0f : DistanceToPolygon(points, p);
}

} // namespace zov
