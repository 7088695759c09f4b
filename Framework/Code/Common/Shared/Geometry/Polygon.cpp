/*
 * Places a 2D outline and answers containment, nearest-point, ray, rectangle and
 * distance-along-outline queries on it. The queries take their vertices from GetVertex, so a new
 * position, scale or angle takes effect without a rebuild, while normals, length and bounds come
 * from the unplaced points and are rebuilt whenever the points are replaced. Three private
 * searches, for the closest edge, the nearest crossing and the edge at a distance, do the work
 * behind most public queries, which add the normal or a fallback result.
 */
#include "Polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Angles.h"
#include "RectGeometry.h"
#include "Segment.h"

namespace zov {

namespace {

float Dot(const fpVector2& u, const fpVector2& v)
{
    return u.x * v.x + u.y * v.y;
}

// The point of edge (a, b) nearest to p, measured along the edge's unit direction.
fpVector2 NearestOnEdge(const fpVector2& a, const fpVector2& b, const fpVector2& p)
{
    const fpVector2 d = b - a;
    const float len = d.Length();
    // An edge without length gets a zero direction, so s becomes 0 and the result is a. For a =
    // (0, 0), b = (4, 0), p = (6, 3) the projection 6 is clamped to 4, giving (4, 0).
    const fpVector2 u = len > 0.0f ? d / len : fpVector2::Zero();
    const float s = std::clamp(Dot(p - a, u), 0.0f, len);
    return a + u * s;
}

} // namespace

Polygon::Polygon(std::vector<fpVector2> points) : m_points(std::move(points))
{
    RebuildDerived();
}

void Polygon::SetPoints(std::vector<fpVector2> points)
{
    m_points = std::move(points);
    RebuildDerived();
}

void Polygon::RebuildDerived()
{
    UpdateNormals();
    m_length = GetLength();
    m_bounds = GetBounds(0.0f);
}

fpVector2 Polygon::GetVertex(size_t i) const
{
    const fpVector2 p = m_angle != 0.0f ? RotateVector(m_points[i], m_angle) : m_points[i];
    // Scale acts after the turn, along the outer axes. Unturned, point (2, 1) with scale (3, 3)
    // and position (10, 0) lands on (16, 3).
    return {m_position.x + m_scale.x * p.x, m_position.y + m_scale.y * p.y};
}

fpVector2 Polygon::GetNormal(size_t i) const
{
    if (i >= m_normals.size()) {
        return fpVector2::Zero();
    }
    return m_angle != 0.0f ? RotateVector(m_normals[i], m_angle) : m_normals[i];
}

void Polygon::UpdateNormals()
{
    m_normals.clear();
    if (m_points.size() < 2) {
        return;
    }
    m_normals.reserve(m_points.size() - 1);
    for (size_t i = 1; i < m_points.size(); ++i) {
        const fpVector2 d = fpVector2::Normalized(m_points[i] - m_points[i - 1]);
        // The normal lies to the left of the edge with y up: the edge (0, 0) to (2, 0) gives (0,
        // 1).
        m_normals.emplace_back(-d.y, d.x);
    }
}

float Polygon::GetLength() const
{
    float length = 0.0f;
    for (size_t i = 1; i < m_points.size(); ++i) {
        length += (m_points[i] - m_points[i - 1]).Length();
    }
    return length;
}

fpRect Polygon::GetBounds(float angle) const
{
    if (m_points.empty()) {
        return fpRect::Zero();
    }
    if (m_points.size() == 1) {
        return {m_points[0].x, m_points[0].y, 0.0f, 0.0f};
    }
    const auto turned = [&](const fpVector2& p) { return m_angle != 0.0f ? RotateVector(p, angle) : p; };
    fpVector2 low = turned(m_points[0]);
    fpVector2 high = low;
    for (size_t i = 1; i < m_points.size(); ++i) {
        const fpVector2 p = turned(m_points[i]);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return fpRect::FromPoints(low, high);
}

bool Polygon::Contains(const fpVector2& p) const
{
    const size_t n = m_points.size();
    bool inside = false;
    // Starting j at the last vertex adds the closing edge. Without points n - 1 wraps around, but
    // the loop body never runs.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const fpVector2 vi = GetVertex(i);
        const fpVector2 vj = GetVertex(j);
        // The half-open range counts a shared vertex once: at p.y = 2 an edge from y 0 to 2
        // counts, one from 2 to 4 does not. Horizontal edges never pass, so the division below has
        // a nonzero divisor.
        if ((vi.y < p.y && p.y <= vj.y) || (vj.y < p.y && p.y <= vi.y)) {
            const float x = vi.x + (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y);
            if (p.x > x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Writes point only when an edge is accepted, so callers preset it with the value they want for an
// outline without edges. The strict comparison keeps the first edge on a tie.
long Polygon::FindClosestEdge(const fpVector2& p, fpVector2& point) const
{
    long best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        const fpVector2 candidate = NearestOnEdge(GetVertex(i), GetVertex(i + 1), p);
        const float distance = (p - candidate).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<long>(i);
            point = candidate;
        }
    }
    return best;
}

void Polygon::GetClosestPointAndNormal(const fpVector2& p, fpVector2& point, fpVector2& normal) const
{
    point = fpVector2::Zero();
    normal = fpVector2::Zero();
    const long edge = FindClosestEdge(p, point);
    if (edge >= 0) {
        normal = GetNormal(static_cast<size_t>(edge));
    }
}

fpVector2 Polygon::GetClosestPoint(const fpVector2& p) const
{
    fpVector2 point = p;
    FindClosestEdge(p, point);
    return point;
}

long Polygon::FindNearestCrossing(const Segment& segment, fpVector2& point) const
{
    long best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        fpVector2 crossing;
        if (!segment.Intersect(Segment(GetVertex(i), GetVertex(i + 1)), crossing)) {
            continue;
        }
        // Squared distances are enough for comparing. The best < 0 test accepts the first crossing
        // even if its squared distance overflows to infinity.
        const float distance = (crossing - segment.a).LengthSquared();
        if (best < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<long>(i);
            point = crossing;
        }
    }
    return best;
}

bool Polygon::RaycastNearest(const Segment& segment, fpVector2& point, fpVector2& normal) const
{
    point = fpVector2::Zero();
    normal = fpVector2::Zero();
    const long edge = FindNearestCrossing(segment, point);
    if (edge < 0) {
        return false;
    }
    normal = GetNormal(static_cast<size_t>(edge));
    return true;
}

bool Polygon::Raycast(const Segment& segment, fpVector2& point, fpVector2& normal) const
{
    if (!Contains(segment.a)) {
        return RaycastNearest(segment, point, normal);
    }
    fpVector2 unused;
    // The start itself is reported as the hit, so only the normal of this lookup is kept.
    GetClosestPointAndNormal(segment.a, unused, normal);
    point = segment.a;
    return true;
}

bool Polygon::FindNearestEdgeHit(const Segment& segment, Segment& edge) const
{
    fpVector2 unused;
    const long index = FindNearestCrossing(segment, unused);
    if (index < 0) {
        return false;
    }
    const size_t i = static_cast<size_t>(index);
    edge = Segment(GetVertex(i), GetVertex(i + 1));
    return true;
}

bool Polygon::GetEdges(std::vector<Segment>& edges, std::vector<fpVector2>& normals) const
{
    if (m_points.size() < 2) {
        return false;
    }
    // Both lists grow by one entry per edge, so the appended edges and normals stay paired even
    // where GetNormal falls back to zero.
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        edges.emplace_back(GetVertex(i), GetVertex(i + 1));
        normals.push_back(GetNormal(i));
    }
    return true;
}

bool Polygon::IntersectsRect(const fpRect& rect) const
{
    const size_t n = m_points.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if (RectSegmentIntersects(rect, Segment(GetVertex(j), GetVertex(i)))) {
            return true;
        }
    }
    return false;
}

bool Polygon::ContainsRect(const fpRect& rect) const
{
    // Contained corners alone do not prove containment: a notch in a concave outline can cut into
    // the rectangle between them.
    if (IntersectsRect(rect)) {
        return false;
    }
    return Contains({rect.x, rect.y}) && Contains({rect.x + rect.w, rect.y}) && Contains({rect.x, rect.y + rect.h}) &&
           Contains({rect.x + rect.w, rect.y + rect.h});
}

bool Polygon::FindEdgeAtDistance(float s, fpVector2& a, fpVector2& b, float& along) const
{
    // An outline without length has only distance 0 (fmod by 0 would give NaN).
    if (!(m_length > 0.0f)) {
        s = 0.0f;
    } else if (s > 0.0f) {
        // On a closed unit square, length 4, s = 5.5 wraps to 1.5 and s = -1 becomes 3.
        s = std::fmod(s, m_length);
    } else if (s < 0.0f) {
        s = m_length - std::fmod(-s, m_length);
    }
    float sum = 0.0f;
    for (size_t i = 0; i + 1 < m_points.size(); ++i) {
        a = GetVertex(i);
        b = GetVertex(i + 1);
        const float edgeLength = (b - a).Length();
        // A distance exactly on a corner belongs to the edge that ends there. On the unit square s
        // = 1.5 skips the first edge and stops on the second with along = 0.5.
        if (sum + edgeLength >= s) {
            along = s - sum;
            return true;
        }
        sum += edgeLength;
    }
    return false;
}

fpVector2 Polygon::GetPointAtDistance(float s) const
{
    fpVector2 a;
    fpVector2 b;
    float along = 0.0f;
    if (!FindEdgeAtDistance(s, a, b, along)) {
        return m_points.empty() ? fpVector2::Zero() : GetVertex(m_points.size() - 1);
    }
    const float edgeLength = (b - a).Length();
    // Coinciding vertices would otherwise give 0 / 0 below.
    if (edgeLength == 0.0f) {
        return a;
    }
    return a + (b - a) * (along / edgeLength);
}

fpVector2 Polygon::GetNormalAtDistance(float s) const
{
    fpVector2 a;
    fpVector2 b;
    float along = 0.0f;
    if (!FindEdgeAtDistance(s, a, b, along)) {
        return fpVector2::Zero();
    }
    const fpVector2 u = fpVector2::Normalized(b - a);
    // Points to the right of the edge, opposite to the side used for m_normals: an edge along +x
    // gives (0, -1).
    return {u.y, -u.x};
}

bool RectContainsPolygon(const fpRect& rect, const Polygon& polygon)
{
    for (size_t i = 0; i < polygon.GetVertexCount(); ++i) {
        const fpVector2 v = polygon.GetVertex(i);
        // Negating the whole condition makes a NaN coordinate fail the test too.
        if (!(rect.x <= v.x && v.x < rect.x + rect.w && rect.y <= v.y && v.y < rect.y + rect.h)) {
            return false;
        }
    }
    return true;
}

} // namespace zov
