/*
 * Turns shapes into a flat vertex list plus a list of runs, ready for a derived class to draw in
 * Flush. Begin empties both lists, then the Add methods append through StartRun and Push. StartRun
 * must come before the vertices it covers, since a run records just its starting index. Outlines
 * become separate line pairs and filled shapes separate triangles, so shapes of one type can share
 * a run without joining up. Flat shapes lie at z 0.
 */
#include "CommonPrimitiveBatch.h"

#include "FloorLog2.h"
#include "ScreenLayout.h"
#include "Segment.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace zov {

namespace {

constexpr int kSphereLatitudeSteps = 12;  // of pi / 12, pole to pole
constexpr int kSphereLongitudeSteps = 16; // of pi / 8, the last closing onto longitude 0

// Latitude 0 is the +z pole and 12 the -z pole; longitude turns about the z axis. Latitude 6,
// longitude 0 gives centre + (0, radius, 0), and longitude 4 on the same ring gives centre +
// (-radius, 0, 0), up to rounding.
fpVector3 SpherePoint(const fpVector3& centre, float radius, int latitude, int longitude)
{
    const float a = static_cast<float>(latitude) * std::numbers::pi_v<float> / 12.0f;
    const float b = static_cast<float>(longitude) * std::numbers::pi_v<float> / 8.0f;
    return centre + radius * fpVector3(-std::sin(a) * std::sin(b), std::sin(a) * std::cos(b), std::cos(a));
}

// The eight corners; bit 0 picks +x, bit 1 +y, bit 2 +z.
void BoxCorners(const fpVector3& c, const fpVector3& h, fpVector3 (&corners)[8])
{
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, so it is (c.x + h.x, c.y - h.y, c.z + h.z). The edge and face
        // tables below depend on this numbering.
        corners[i] = fpVector3((i & 1) != 0 ? c.x + h.x : c.x - h.x, (i & 2) != 0 ? c.y + h.y : c.y - h.y,
                               (i & 4) != 0 ? c.z + h.z : c.z - h.z);
    }
}

} // namespace

void CommonPrimitiveBatch::Begin(BlendMode mode, IColorEffect* /*effect*/, const Matrix4& transform)
{
    m_blendMode = mode;
    m_transform = transform;
    m_inBatch = 1;
    // Clearing the runs together with the vertices keeps firstVertex valid: a run left over would
    // point into the old pass. The camera is deliberately not reset here.
    m_vertices.clear();
    m_runs.clear();
}

void CommonPrimitiveBatch::SetCamera(const Camera& newCamera)
{
    m_camera = newCamera;
}

void CommonPrimitiveBatch::SetScreenCamera(const ScreenLayout& layout)
{
    // Flat shapes are pushed at z 0, in the middle of this depth range.
    m_camera.SetScreenOrtho(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f);
}

// A run ends where the next one begins, or at the end of m_vertices. Two lines followed by a
// triangle give {kLines, 0} and {kTriangles, 4}; another line after that opens a third run, which
// keeps the drawing order.
void CommonPrimitiveBatch::StartRun(int32_t type)
{
    if (m_runs.empty() || m_runs.back().type != type) {
        m_runs.push_back(Run{type, m_vertices.size()});
    }
}

void CommonPrimitiveBatch::Push(float x, float y, float z, uint32_t color)
{
    m_vertices.push_back(PrimitiveVertex{x, y, z, color});
}

int CommonPrimitiveBatch::GetCircleSegmentCount(float radius)
{
    // trunc(radius), kept inside the unsigned range (a negative or NaN radius counts as 0).
    uint32_t whole = 0;
    // As a float the limit rounds up to 2^32, so anything below it fits the cast. The stored value
    // is one less than the maximum so that whole + 1 cannot wrap to 0 before the logarithm.
    if (radius >= static_cast<float>(std::numeric_limits<uint32_t>::max())) {
        whole = std::numeric_limits<uint32_t>::max() - 1;
    } else if (radius >= 1.0f) {
        whole = static_cast<uint32_t>(radius);
    }
    // Radius 10 gives floor(log2(11)) = 3, hence 12 segments. Radius 0 gives 3, the minimum, so
    // callers can divide by the count; the largest radii give 96.
    return 3 * (FloorLog2(whole + 1) + 1);
}

void CommonPrimitiveBatch::AddPoint(const fpVector2& point, uint32_t color)
{
    StartRun(kPoints);
    Push(point.x, point.y, 0.0f, color);
}

void CommonPrimitiveBatch::AddPoint(const fpVector3& point, uint32_t color)
{
    StartRun(kPoints);
    Push(point.x, point.y, point.z, color);
}

void CommonPrimitiveBatch::AddLine(const Segment& segment, uint32_t color)
{
    StartRun(kLines);
    Push(segment.a.x, segment.a.y, 0.0f, color);
    Push(segment.b.x, segment.b.y, 0.0f, color);
}

void CommonPrimitiveBatch::AddLine3D(const fpVector3& a, const fpVector3& b, uint32_t color)
{
    StartRun(kLines);
    Push(a.x, a.y, a.z, color);
    Push(b.x, b.y, b.z, color);
}

void CommonPrimitiveBatch::AddTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2,
                                              uint32_t color)
{
    // The corners are repeated for each edge, six vertices in all, because the run is a list of
    // separate lines and not a strip.
    AddLine(Segment(p0, p1), color);
    AddLine(Segment(p1, p2), color);
    AddLine(Segment(p2, p0), color);
}

void CommonPrimitiveBatch::AddRectOutline(const fpRect& rect, uint32_t color)
{
    const fpVector2 topLeft(rect.x, rect.y);
    const fpVector2 topRight(rect.x + rect.w, rect.y);
    const fpVector2 bottomRight(rect.x + rect.w, rect.y + rect.h);
    const fpVector2 bottomLeft(rect.x, rect.y + rect.h);
    AddLine(Segment(topLeft, topRight), color);
    AddLine(Segment(topRight, bottomRight), color);
    AddLine(Segment(bottomRight, bottomLeft), color);
    AddLine(Segment(bottomLeft, topLeft), color);
}

void CommonPrimitiveBatch::AddCircleOutline(const fpVector3& circle, uint32_t color)
{
    const int n = GetCircleSegmentCount(circle.z);
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    StartRun(kLines);
    for (int k = 0; k < n; ++k) {
        const float a0 = step * static_cast<float>(k);
        // The modulo makes the last segment end at angle 0 exactly, the point where the first
        // began. Computing the cosine and sine of a rounded full turn could leave a tiny gap.
        const float a1 = step * static_cast<float>((k + 1) % n);
        Push(circle.x + circle.z * std::cos(a0), circle.y + circle.z * std::sin(a0), 0.0f, color);
        Push(circle.x + circle.z * std::cos(a1), circle.y + circle.z * std::sin(a1), 0.0f, color);
    }
}

void CommonPrimitiveBatch::AddBoxOutline(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color)
{
    fpVector3 c[8];
    BoxCorners(centre, halfExtents, c);
    // Each pair of corners that differ in exactly one axis bit is an edge.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        AddLine3D(c[edge[0]], c[edge[1]], color);
    }
}

void CommonPrimitiveBatch::AddSphereOutline(const fpVector3& centre, uint32_t color, float radius)
{
    // Each grid point draws one line towards the next latitude and one along its own ring, 384
    // lines in all. The ring at latitude 0 collapses to the pole, and the loop stops before the
    // other pole, which needs no ring.
    for (int lat = 0; lat < kSphereLatitudeSteps; ++lat) {
        for (int lon = 0; lon < kSphereLongitudeSteps; ++lon) {
            const fpVector3 p = SpherePoint(centre, radius, lat, lon);
            AddLine3D(p, SpherePoint(centre, radius, lat + 1, lon), color);
            AddLine3D(p, SpherePoint(centre, radius, lat, lon + 1), color);
        }
    }
}

void CommonPrimitiveBatch::AddTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color)
{
    // With both colours equal the gradient is constant, so the filled triangle needs no vertex
    // code of its own.
    AddGradientTriangle(p0, p1, p2, color, color);
}

void CommonPrimitiveBatch::AddGradientTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2,
                                               uint32_t color0, uint32_t color12)
{
    StartRun(kTriangles);
    Push(p0.x, p0.y, 0.0f, color0);
    Push(p1.x, p1.y, 0.0f, color12);
    Push(p2.x, p2.y, 0.0f, color12);
}

void CommonPrimitiveBatch::AddFilledRect(const fpRect& rect, uint32_t color)
{
    AddGradientRect(rect, color, color, color, color);
}

void CommonPrimitiveBatch::AddGradientRect(const fpRect& rect, uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft,
                                           uint32_t bottomRight)
{
    const float left = rect.x;
    const float right = rect.x + rect.w;
    const float top = rect.y;
    const float bottom = rect.y + rect.h;
    // Two triangles split the rectangle along the diagonal from top right to bottom left. Those
    // two corners appear twice with the same colours, so the gradient meets along the diagonal,
    // and both triangles wind the same way.
    StartRun(kTriangles);
    Push(left, top, 0.0f, topLeft);
    Push(right, top, 0.0f, topRight);
    Push(left, bottom, 0.0f, bottomLeft);
    Push(right, top, 0.0f, topRight);
    Push(right, bottom, 0.0f, bottomRight);
    Push(left, bottom, 0.0f, bottomLeft);
}

void CommonPrimitiveBatch::AddFilledCircle(const fpVector3& circle, uint32_t color)
{
    const int n = GetCircleSegmentCount(circle.z);
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    // A fan written as separate triangles, with the centre repeated in each, so that circles can
    // share a run with other filled shapes. Radius 10 gives 12 triangles, 36 vertices.
    StartRun(kTriangles);
    for (int k = 0; k < n; ++k) {
        const float a0 = step * static_cast<float>(k);
        const float a1 = step * static_cast<float>((k + 1) % n);
        Push(circle.x, circle.y, 0.0f, color);
        Push(circle.x + circle.z * std::cos(a0), circle.y + circle.z * std::sin(a0), 0.0f, color);
        Push(circle.x + circle.z * std::cos(a1), circle.y + circle.z * std::sin(a1), 0.0f, color);
    }
}

void CommonPrimitiveBatch::AddFilledSphere(const fpVector3& centre, uint32_t color, float radius)
{
    // Each of the 192 grid cells becomes two triangles that share the edge p10 to p01, 1152
    // vertices in all. In the cells touching a pole two corners coincide, so one of the two
    // triangles has practically no area; it is pushed anyway, which keeps the vertex count fixed.
    StartRun(kTriangles);
    for (int lat = 0; lat < kSphereLatitudeSteps; ++lat) {
        for (int lon = 0; lon < kSphereLongitudeSteps; ++lon) {
            const fpVector3 p00 = SpherePoint(centre, radius, lat, lon);
            const fpVector3 p10 = SpherePoint(centre, radius, lat + 1, lon);
            const fpVector3 p01 = SpherePoint(centre, radius, lat, lon + 1);
            const fpVector3 p11 = SpherePoint(centre, radius, lat + 1, lon + 1);
            Push(p00.x, p00.y, p00.z, color);
            Push(p10.x, p10.y, p10.z, color);
            Push(p01.x, p01.y, p01.z, color);
            Push(p01.x, p01.y, p01.z, color);
            Push(p10.x, p10.y, p10.z, color);
            Push(p11.x, p11.y, p11.z, color);
        }
    }
}

void CommonPrimitiveBatch::AddFilledBox(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color)
{
    fpVector3 c[8];
    BoxCorners(centre, halfExtents, c);
    // Each face as four corners around it; two triangles per face.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    StartRun(kTriangles);
    for (const auto& face : kFaces) {
        // Face {0, 1, 3, 2} becomes triangles 0, 1, 3 and 0, 3, 2, for 36 vertices over the box.
        // With positive half extents all six faces wind in the same sense, their right-hand
        // normals pointing into the box, so a reordered row would stand out if faces were culled.
        for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]}) {
            Push(c[corner].x, c[corner].y, c[corner].z, color);
        }
    }
}

} // namespace zov
