#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "fpRect.h"
#include "fpVector2.h"

namespace zov {

class InputArchive;
class OutputArchive;
struct Segment;

// A placed 2D outline: points in the polygon's own space, placed by a position,
// a per-axis scale and a rotation. A placed vertex is
// position + scale * RotateVector(points[i], angle) (no turn while angle is 0).
//
// Edges are the open chain (v[i], v[i + 1]) of the placed vertices, so an outline
// that must be closed repeats its first point at the end; Contains and
// IntersectsRect also close the chain from the last vertex to the first.
//
// Invariant: the normals (one per edge, (-dy, dx) of the unit edge direction),
// the stored length (perimeter) and the stored bounds (of the points as stored,
// unplaced) are derived from the points; SetPoints and the constructor rebuild
// them. Read takes them from the archive as they were written.
//
// Created with std::make_shared and held by shared pointer.
class Polygon
{
public:
    // Three points per triangle.
    using Triangle = std::array<fpVector2, 3>;

    Polygon() = default;
    // Position (0, 0), scale (1, 1), angle 0; the derived members are built.
    explicit Polygon(std::vector<fpVector2> points);

    const fpVector2& GetPosition() const { return m_position; }
    void SetPosition(const fpVector2& position) { m_position = position; }
    const fpVector2& GetScale() const { return m_scale; }
    void SetScale(const fpVector2& scale) { m_scale = scale; }
    float GetAngle() const { return m_angle; }
    void SetAngle(float angle) { m_angle = angle; }

    const std::vector<fpVector2>& GetPoints() const { return m_points; }
    // Replaces the points and rebuilds normals, length and bounds.
    void SetPoints(std::vector<fpVector2> points);
    const std::vector<fpVector2>& GetNormals() const { return m_normals; }
    // The perimeter and bounds kept beside the points.
    float GetStoredLength() const { return m_length; }
    const fpRect& GetStoredBounds() const { return m_bounds; }

    std::size_t GetVertexCount() const { return m_points.size(); }
    // The placed vertex i; i must be below GetVertexCount().
    fpVector2 GetVertex(std::size_t i) const;
    // The placed normal of edge i (turned, not scaled); the zero vector when there
    // is no normal i (a damaged record may carry fewer normals than edges).
    fpVector2 GetNormal(std::size_t i) const;

    // Rebuilds the normals from the points; none for fewer than 2 points.
    void UpdateNormals();
    // Sum of the stored edge lengths; 0 for fewer than 2 points.
    float GetLength() const;
    // Bounds of the stored points, each first turned by angle when the polygon's
    // own angle is not 0. Position and scale are not applied.
    fpRect GetBounds(float angle) const;

    // Even-odd test on the closed chain of placed vertices; false without points.
    bool Contains(const fpVector2& p) const;
    // The nearest point on the edges and that edge's placed normal (first edge on a
    // tie); both zero with fewer than 2 vertices.
    void GetClosestPointAndNormal(const fpVector2& p, fpVector2& point, fpVector2& normal) const;
    // The nearest point on the edges; p itself with fewer than 2 vertices.
    fpVector2 GetClosestPoint(const fpVector2& p) const;
    // The crossing of segment with an edge nearest to the segment's start, and that
    // edge's placed normal; both outputs zero and false when no edge crosses.
    bool RaycastNearest(const Segment& segment, fpVector2& point, fpVector2& normal) const;
    // RaycastNearest, except that a segment starting inside reports its start and
    // the normal of the nearest edge.
    bool Raycast(const Segment& segment, fpVector2& point, fpVector2& normal) const;
    // The placed edge whose crossing with segment is nearest to its start.
    bool FindNearestEdgeHit(const Segment& segment, Segment& edge) const;
    // Appends every placed edge and its placed normal; false for fewer than 2 vertices.
    bool GetEdges(std::vector<Segment>& edges, std::vector<fpVector2>& normals) const;
    // True when an edge of the closed chain crosses rect's sides.
    bool IntersectsRect(const fpRect& rect) const;
    // True when rect lies wholly inside: no edge crosses it and its four corners
    // are contained.
    bool ContainsRect(const fpRect& rect) const;

    // The point and the normal (uy, -ux) of the unit edge direction u at distance
    // s along the placed edges, s wrapped into the stored length. Past the last
    // edge: the last vertex and the zero normal.
    fpVector2 GetPointAtDistance(float s) const;
    fpVector2 GetNormalAtDistance(float s) const;

    // The record: version, position, scale, angle, points, normals, length, bounds.
    void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData on damaged input; fields read before the
    // failure keep their new values.
    void Read(InputArchive& archive);

    // Triangulates the stored outline (unplaced, the last point dropped as the
    // repeat of the first) by ear clipping and appends the triangles, each
    // counter-clockwise (positive signed area). Repeated and collinear points are
    // skipped; an outline without area gives nothing, and one that crosses itself
    // gives the triangles found before the clipping got stuck.
    void Triangulate(std::vector<fpVector2>& points) const;
    void Triangulate(std::vector<Triangle>& triangles) const;

private:
    void RebuildDerived();
    // The edge of the placed chain nearest to p: its index, or -1 with fewer than
    // 2 vertices; point receives the nearest point on it.
    long FindClosestEdge(const fpVector2& p, fpVector2& point) const;
    // The edge whose crossing with segment is nearest to its start, or -1.
    long FindNearestCrossing(const Segment& segment, fpVector2& point) const;
    // Wraps s into the stored length and finds the edge at that distance; false
    // past the last edge. a and b are the edge's placed ends.
    bool FindEdgeAtDistance(float s, fpVector2& a, fpVector2& b, float& along) const;

    fpVector2 m_position;
    fpVector2 m_scale{1.0f, 1.0f};
    float m_angle = 0.0f;
    std::vector<fpVector2> m_points;
    std::vector<fpVector2> m_normals;
    float m_length = 0.0f;
    fpRect m_bounds;
};

// True when every placed vertex v has x <= v.x < x + w and y <= v.y < y + h;
// true for a polygon without points.
bool RectContainsPolygon(const fpRect& rect, const Polygon& polygon);

} // namespace zov
