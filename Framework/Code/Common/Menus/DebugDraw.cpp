/*
 * Collects coloured debug shapes with a lifetime, one collection per screen, and ages them until
 * they are dropped. CreateAll must fill the view table before Get or RenderView is used;
 * RenderView then makes the drawn screen's view the current one and sets its camera from the
 * screen layout. The drawing methods build a shape first and take the view's mutex only to append
 * it, and compound figures are split into single lines or triangles. Update, Clear and SetCamera
 * lock the same mutex, while Step and ClearShapes rely on their caller holding it.
 */
#include "DebugDraw.h"

#include "Assert.h"
#include "DebugDrawShapes.h"
#include "FloorLog2.h"
#include "Matrix4.h"
#include "Polygon.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

namespace {

// The per-view objects, index = screen index. Main thread only.
std::vector<std::shared_ptr<DebugDraw>> g_views;
// -1 stands for no current view. Get rejects it, so GetCurrent is valid only between CreateAll and
// DestroyAll, and only if there is at least one screen.
int g_currentView = -1;

float StoredLifetime(float lifetime)
{
    // Negative lifetimes become 0, and so does NaN: the comparison inside std::max is false for
    // it, which yields the first argument.
    return std::max(0.0f, lifetime);
}

} // namespace

DebugDraw::DebugDraw(AssetHandler* assets, Font* font)
    : m_assets(assets), m_font(font), m_lists(std::make_unique<ShapeLists>())
{
}

DebugDraw::~DebugDraw() = default;

// Per-view objects ---------------------------------------------------------

void DebugDraw::CreateAll(AssetHandler* assets, Font* font)
{
    // Views are appended in screen order, so a view's position is its screen index. Calling this
    // again without DestroyAll would add further views behind the existing ones.
    const unsigned count = GetScreenCount();
    for (unsigned i = 0; i < count; ++i) {
        g_views.push_back(std::make_shared<DebugDraw>(assets, font));
    }
    if (!g_views.empty()) {
        // The last view is current until RenderView picks another.
        g_currentView = static_cast<int>(g_views.size()) - 1;
        SetCurrentDebugDraw(g_views.back().get());
    }
}

void DebugDraw::DestroyAll()
{
    IDebugDraw* current = GetCurrentDebugDraw();
    for (const std::shared_ptr<DebugDraw>& view : g_views) {
        // The current drawer is reset only if it is one of these views, so a different IDebugDraw
        // set elsewhere stays in place. This comes before the table is cleared, so the global
        // pointer is not left pointing to a destroyed view.
        if (view.get() == current) {
            SetCurrentDebugDraw(nullptr);
        }
    }
    g_views.clear();
    g_currentView = -1;
}

bool DebugDraw::HasViews()
{
    return !g_views.empty();
}

bool DebugDraw::Exists()
{
    return HasViews();
}

DebugDraw& DebugDraw::Get(int screenIndex)
{
    // The sign is tested before the cast to size_t, and the range before the element is read.
    ASSERT_RELEASE(screenIndex >= 0 && static_cast<size_t>(screenIndex) < g_views.size() &&
                       g_views[static_cast<size_t>(screenIndex)] != nullptr,
                   "No debug drawing for screen " << screenIndex);
    return *g_views[static_cast<size_t>(screenIndex)];
}

DebugDraw& DebugDraw::GetCurrent()
{
    return Get(g_currentView);
}

void DebugDraw::UpdateAll(float dt)
{
    for (const std::shared_ptr<DebugDraw>& view : g_views) {
        view->Update(dt);
    }
}

void DebugDraw::RenderView(RenderContext& context)
{
    DebugDraw& view = Get(context.screenIndex);
    // The view stays current after this returns, so shapes added through the current drawer go to
    // the screen rendered last.
    g_currentView = context.screenIndex;
    SetCurrentDebugDraw(&view);

    const ScreenLayout& layout = context.GetScreenLayout();
    {
        // The block ends the lock before Render is called. A std::mutex must not be locked twice
        // by one thread, so Render could not take it if it were still held here.
        std::lock_guard<std::mutex> lock(view.m_mutex);
        view.m_lists->camera = Camera(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f);
        view.m_lists->view = layout.visibleRect;
    }
    view.Render(context);
}

// Per object -----------------------------------------------------------------

void DebugDraw::Update(float dt)
{
    // Written as a negation so that NaN is turned away along with zero and negative steps. While
    // time stands still, no shape ages or is dropped.
    if (!(dt > 0.0f)) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    Step(dt);
}

// Call with m_mutex held. Shapes and logs are aged before the dead shapes are dropped, so a shape
// that runs out in this step also leaves in this step.
void DebugDraw::Step(float dt)
{
    ShapeLists& lists = *m_lists;
    lists.ForEachTimedList([dt](auto& list) { AgeShapes(list, dt); });
    StepLogs(dt);
    lists.ForEachTimedList([](auto& list) { DropDeadShapes(list); });
}

void DebugDraw::SetCamera(const fpRect& worldRect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // RenderView overwrites both values, so a rectangle set here lasts only until this view is
    // next drawn through it.
    m_lists->camera = Camera(Matrix4::Identity(), worldRect, true, -1024.0f, 1024.0f);
    m_lists->view = worldRect;
}

void DebugDraw::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ClearShapes();
}

// Call with m_mutex held; it takes no lock, and Clear is the locking way in. The logs are not
// among the timed lists, so they need a line of their own here, as they do in Step.
void DebugDraw::ClearShapes()
{
    ShapeLists& lists = *m_lists;
    lists.ForEachTimedList([](auto& list) { list.clear(); });
    lists.logs.clear();
}

// Adding shapes ----------------------------------------------------------------
//
// Operations that build several lines add each as a shape of its own, each
// taking the mutex, so another thread's shapes may come in between.

void DebugDraw::DrawLine(const Segment& segment, uint32_t color, float lifetime)
{
    // Allocated and filled before the lock is taken, which keeps the time under the mutex down to
    // one push_back. The other shapes follow the same pattern.
    boost::intrusive_ptr<LineData> line(new LineData(StoredLifetime(lifetime), color));
    line->segments.push_back(segment);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->lines.push_back(std::move(line));
}

void DebugDraw::DrawLine(const fpVector2& from, const fpVector2& to, uint32_t color, float lifetime)
{
    DrawLine(Segment(from, to), color, lifetime);
}

void DebugDraw::DrawPoint(const fpVector2& point, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<LineData> line(new LineData(StoredLifetime(lifetime), color));
    // A point is a line shape with no segments, so it shares the list, ageing and clearing of the
    // lines.
    line->points.push_back(point);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->lines.push_back(std::move(line));
}

void DebugDraw::DrawRectOutline(const fpRect& rect, uint32_t color, float lifetime)
{
    // The far edges lie inside the rectangle: x 10 with w 5 gives a right edge at 14, the last of
    // the columns 10 to 14.
    const float right = rect.x + rect.w - 1.0f;
    const float bottom = rect.y + rect.h - 1.0f;
    DrawLine(Segment(fpVector2(rect.x, rect.y), fpVector2(right, rect.y)), color, lifetime);
    DrawLine(Segment(fpVector2(right, rect.y), fpVector2(right, bottom)), color, lifetime);
    DrawLine(Segment(fpVector2(right, bottom), fpVector2(rect.x, bottom)), color, lifetime);
    DrawLine(Segment(fpVector2(rect.x, bottom), fpVector2(rect.x, rect.y)), color, lifetime);
}

void DebugDraw::DrawCircle(float x, float y, float radius, uint32_t color, float lifetime)
{
    // 4 x floor(log2(trunc(radius))) segments; below radius 2 (and for NaN) none.
    if (!(radius >= 2.0f)) {
        return;
    }
    // Converting a float that does not fit into uint32_t is undefined, so huge radii are capped.
    // As a float the literal rounds to 2^32, so every value below it fits.
    const uint32_t whole = radius >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(radius);
    // The segment count grows slowly with size: radius 2 gives 4, radius 10 gives 4 x 3 = 12 and
    // radius 100 gives 4 x 6 = 24.
    const int n = 4 * FloorLog2(whole);
    fpVector2 previous(x + radius, y);
    for (int i = 1; i <= n; ++i) {
        const float angle = static_cast<float>(i % n) / static_cast<float>(n) * 2.0f * std::numbers::pi_v<float>;
        // The last segment ends on exactly the starting point, not on a value from cos and sin, so
        // the circle closes without a gap.
        const fpVector2 next =
            i == n ? fpVector2(x + radius, y) : fpVector2(x + radius * std::cos(angle), y + radius * std::sin(angle));
        DrawLine(Segment(previous, next), color, lifetime);
        previous = next;
    }
}

void DebugDraw::DrawTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color,
                                    float lifetime)
{
    DrawLine(Segment(p0, p1), color, lifetime);
    DrawLine(Segment(p1, p2), color, lifetime);
    DrawLine(Segment(p2, p0), color, lifetime);
}

void DebugDraw::DrawTriangleOutlines(const std::vector<Triangle>& triangles, uint32_t color, float lifetime)
{
    for (const Triangle& triangle : triangles) {
        DrawTriangleOutline(triangle[0], triangle[1], triangle[2], color, lifetime);
    }
}

void DebugDraw::DrawPolyline(const std::vector<fpVector2>& points, int closed, uint32_t color, float lifetime)
{
    // Starting at 1 pairs each point with the one before it, so an empty list or a single point
    // gives no edges and size() - 1 is never needed.
    for (size_t i = 1; i < points.size(); ++i) {
        DrawLine(Segment(points[i - 1], points[i]), color, lifetime);
    }
    // Only the value 1 closes the line; any other number leaves it open. A single closed point
    // yields one segment of zero length.
    if (closed == 1 && !points.empty()) {
        DrawLine(Segment(points.back(), points.front()), color, lifetime);
    }
}

void DebugDraw::DrawPolygon(const Polygon& polygon, int closed, uint32_t color, float lifetime)
{
    std::vector<fpVector2> points;
    points.reserve(polygon.GetVertexCount());
    for (size_t i = 0; i < polygon.GetVertexCount(); ++i) {
        points.push_back(polygon.GetVertex(i));
    }
    DrawPolyline(points, closed, color, lifetime);
}

void DebugDraw::DrawSegmentWithNormal(const fpVector2& a, const fpVector2& b, const fpVector2& normal, uint32_t color,
                                      float lifetime)
{
    DrawLine(Segment(a, b), color, lifetime);
    // The normal starts halfway along the edge. It is scaled by 10 and not normalised here, so it
    // is 10 units long only if the caller passes a unit vector.
    const fpVector2 middle = a == b ? a : (a + b) * 0.5f;
    DrawLine(Segment(middle, middle + normal * 10.0f), color, lifetime);
}

void DebugDraw::DrawPolygonWithNormals(const Polygon& polygon, int closed, uint32_t color, float lifetime)
{
    const size_t count = polygon.GetVertexCount();
    for (size_t i = 1; i < count; ++i) {
        // The edge from vertex i - 1 to vertex i takes the normal with the index of its first
        // vertex.
        DrawSegmentWithNormal(polygon.GetVertex(i - 1), polygon.GetVertex(i), polygon.GetNormal(i - 1), color,
                              lifetime);
    }
    if (closed == 1 && count > 0) {
        // The count is unsigned, so count - 2 would wrap around for a single vertex; index 0 is
        // used then. With 4 vertices the index is 2.
        const size_t lastNormal = count >= 2 ? count - 2 : 0;
        DrawSegmentWithNormal(polygon.GetVertex(count - 1), polygon.GetVertex(0), polygon.GetNormal(lastNormal), color,
                              lifetime);
    }
}

void DebugDraw::DrawPolylineWithNormals(const std::vector<fpVector2>& points, int closed, uint32_t color,
                                        float lifetime)
{
    const auto edge = [&](const fpVector2& a, const fpVector2& b) {
        const fpVector2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The edge direction turned by a quarter and scaled to length 1: from (0, 0) to (4, 0) the
        // normal is (0, 1). Reversing the point order flips the normals to the other side. Two
        // equal points get a zero normal, which avoids a division by 0.
        const fpVector2 normal = length > 0.0f ? fpVector2(-d.y / length, d.x / length) : fpVector2(0.0f, 0.0f);
        DrawSegmentWithNormal(a, b, normal, color, lifetime);
    };
    for (size_t i = 1; i < points.size(); ++i) {
        edge(points[i - 1], points[i]);
    }
    if (closed == 1 && !points.empty()) {
        edge(points.back(), points.front());
    }
}

void DebugDraw::DrawTwoToneArrow(const fpVector2& start, const fpVector2& direction, uint32_t color1, uint32_t color2,
                                 float length, float lifetime)
{
    // The first three quarters take color1 and the last quarter color2: a length of 20 gives 15
    // and 5 units for a direction of length 1. The direction is not normalised, so a longer one
    // stretches the arrow.
    const fpVector2 middle = start + direction * (0.75f * length);
    DrawLine(Segment(start, middle), color1, lifetime);
    DrawLine(Segment(middle, middle + direction * (0.25f * length)), color2, lifetime);
}

void DebugDraw::DrawPath(const std::vector<fpVector2>& stepPositions, uint32_t color, float lifetime)
{
    // Never closed, and fewer than two positions draw nothing.
    for (size_t i = 1; i < stepPositions.size(); ++i) {
        DrawLine(Segment(stepPositions[i - 1], stepPositions[i]), color, lifetime);
    }
}

void DebugDraw::DrawGrid(const fpRect& rect, const iVector2& cells, uint32_t color, float lifetime)
{
    // No cells, no lines (and no division by a count of 0 or below later).
    if (cells.x <= 0 || cells.y <= 0) {
        return;
    }
    // The whole grid is stored as one shape, so its lines appear and expire together.
    boost::intrusive_ptr<GridData> grid(new GridData(StoredLifetime(lifetime), rect, cells, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->grids.push_back(std::move(grid));
}

void DebugDraw::DrawGrid(const fpRect& rect, int32_t columns, int32_t rows, uint32_t color, float lifetime)
{
    DrawGrid(rect, iVector2(columns, rows), color, lifetime);
}

void DebugDraw::DrawFilledRect(const fpRect& rect, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<FillData> fill(new FillData(StoredLifetime(lifetime), rect, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->fills.push_back(std::move(fill));
}

void DebugDraw::DrawFilledCircle(float x, float y, float radius, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<CircleFillData> circle(new CircleFillData(StoredLifetime(lifetime), x, y, radius, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->circleFills.push_back(std::move(circle));
}

void DebugDraw::DrawFilledTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color,
                                   float lifetime)
{
    boost::intrusive_ptr<TriangleFillData> triangle(new TriangleFillData(StoredLifetime(lifetime), p0, p1, p2, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->triangleFills.push_back(std::move(triangle));
}

void DebugDraw::DrawFilledTriangles(const std::vector<Triangle>& triangles, uint32_t color, float lifetime)
{
    for (const Triangle& triangle : triangles) {
        DrawFilledTriangle(triangle[0], triangle[1], triangle[2], color, lifetime);
    }
}

void DebugDraw::DrawLine3d(const Segment3& segment, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<LineData3d> line(new LineData3d(StoredLifetime(lifetime), color));
    line->segments.push_back(segment);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->lines3d.push_back(std::move(line));
}

void DebugDraw::DrawPoint3d(const fpVector3& point, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<LineData3d> line(new LineData3d(StoredLifetime(lifetime), color));
    line->points.push_back(point);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->lines3d.push_back(std::move(line));
}

void DebugDraw::DrawPath3d(const std::vector<fpVector3>& positions, const Matrix4& transform, uint32_t color,
                           float lifetime)
{
    // The matrix is read with its translation in m[12] to m[14]: an identity matrix with m[12] = 5
    // moves (1, 0, 0) to (6, 0, 0). The fourth component is not computed, so a projection matrix
    // would not give a correct result here.
    const auto place = [&](const fpVector3& p) {
        const float* m = transform.m;
        return fpVector3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                         p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
    };
    for (size_t i = 1; i < positions.size(); ++i) {
        // The transformed positions are what is stored, so changing the matrix after the call does
        // not move a path already drawn.
        DrawLine3d(Segment3(place(positions[i - 1]), place(positions[i])), color, lifetime);
    }
}

void DebugDraw::DrawBox3d(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color, float lifetime)
{
    // Outlined and filled boxes share one list and differ only in the flag passed here: false for
    // this outline, true in DrawFilledBox3d.
    boost::intrusive_ptr<BoxData3d> box(new BoxData3d(StoredLifetime(lifetime), centre, halfExtents, false, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->boxes3d.push_back(std::move(box));
}

void DebugDraw::DrawFilledBox3d(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<BoxData3d> box(new BoxData3d(StoredLifetime(lifetime), centre, halfExtents, true, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->boxes3d.push_back(std::move(box));
}

void DebugDraw::DrawSphere3d(const fpVector3& centre, float radius, uint32_t color, float lifetime)
{
    // The spheres also share one list, with false for the outline and true for the filled form.
    // The radius is stored as given, without the lower limit that DrawCircle applies.
    boost::intrusive_ptr<SphereData3d> sphere(new SphereData3d(StoredLifetime(lifetime), centre, radius, false, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->spheres3d.push_back(std::move(sphere));
}

void DebugDraw::DrawFilledSphere3d(const fpVector3& centre, float radius, uint32_t color, float lifetime)
{
    boost::intrusive_ptr<SphereData3d> sphere(new SphereData3d(StoredLifetime(lifetime), centre, radius, true, color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->spheres3d.push_back(std::move(sphere));
}

} // namespace zov
