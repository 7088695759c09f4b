#pragma once

#include "Anchor.h"
#include "IDebugDraw.h"
#include "fpVector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {

class AssetHandler;
class Font;
class Polygon;
struct Matrix4;
struct RenderContext;
struct Segment;
struct Segment3;
struct fpRect;
struct fpVector3;
struct iVector2;

// A queue of throw-away debug shapes drawn over a view until their lifetime
// runs out: lines, circles, rectangles, grids, filled shapes, texts in boxes
// and at points, on-screen logs, and 3D lines, boxes, spheres and texts.
//
// Every adding operation takes a packed premultiplied RGBA8 colour and a
// lifetime in seconds, stored as max(0, lifetime) (log lines keep theirs). A
// shape is drawn at every Render until an Update finds its lifetime spent: a
// shape with lifetime 0 is drawn until the second update after it was added.
//
// Two kinds exist: one per screen-table entry, made by CreateAll, updated by
// UpdateAll and drawn after each view by RenderView in that view's screen
// units; and objects a game makes for its own worlds, which it updates, gives
// a world camera (SetCamera) and draws itself.
//
// Threading: shapes may be added from any thread; adding, Update, Clear and
// Render each hold the object's mutex for their whole work. Texts of messages
// are laid out on the adding thread, log lines at the next Update. The static
// per-view list is made, used and destroyed on the main thread only.
//
// Without a font (null) no text is laid out: messages add nothing and log
// lines age without ever being drawn.
class DebugDraw : public IDebugDraw
{
public:
    // Private shape records (DebugDrawShapes.h).
    struct ShapeData;
    struct LineData;
    struct FillData;
    struct GridData;
    struct CircleFillData;
    struct TriangleFillData;
    struct MessageData;
    struct LogData;
    struct LineData3d;
    struct BoxData3d;
    struct SphereData3d;
    struct MessageData3d;
    struct ShapeLists;

    // Three corners (the triangle type of Polygon).
    using Triangle = std::array<fpVector2, 3>;

    // The assets (for the images of text markup) and the font are not owned
    // and must outlive the object.
    DebugDraw(AssetHandler* assets, Font* font);
    ~DebugDraw() override;
    DebugDraw(const DebugDraw&) = delete;
    DebugDraw& operator=(const DebugDraw&) = delete;

    // Per-view objects. CreateAll appends one object per screen-table entry
    // and makes the last one the current debug drawing (GetCurrentDebugDraw);
    // DestroyAll empties the list and clears the current one if it was ours.
    static void CreateAll(AssetHandler* assets, Font* font);
    static void DestroyAll();
    static bool HasViews();
    static bool Exists();
    // The object of a screen; a screen without one is a release assertion.
    static DebugDraw& Get(int screenIndex);
    // The object of the view last drawn by RenderView; before the first, the
    // last screen's.
    static DebugDraw& GetCurrent();
    static void UpdateAll(float dt);
    // Draws the context's screen's object over the view, with a camera over
    // the screen's visible rect; that object becomes the current debug drawing.
    static void RenderView(RenderContext& context);

    // Ages the shapes by dt seconds; nothing when dt is not above 0.
    void Update(float dt);
    // Draws over the world rectangle from now on (y down, identity view).
    void SetCamera(const fpRect& worldRect);
    // A primitive pass of the shapes on the context's primitive batch, then a
    // text pass on its quad batch; both batches get the screen camera back.
    void Render(RenderContext& context);
    // Drops every shape, logs included.
    void Clear();

    // 2D lines and outlines.
    void DrawLine(const Segment& segment, uint32_t color, float lifetime);
    void DrawPoint(const fpVector2& point, uint32_t color, float lifetime);
    void DrawCircle(float x, float y, float radius, uint32_t color, float lifetime);
    void DrawTriangleOutline(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color,
                             float lifetime);
    void DrawTriangleOutlines(const std::vector<Triangle>& triangles, uint32_t color, float lifetime);
    // closed 1 adds the line from the last point back to the first.
    void DrawPolyline(const std::vector<fpVector2>& points, int closed, uint32_t color, float lifetime);
    void DrawPolygon(const Polygon& polygon, int closed, uint32_t color, float lifetime);
    // The segment and its normal, 10 units long, from the segment's midpoint.
    void DrawSegmentWithNormal(const fpVector2& a, const fpVector2& b, const fpVector2& normal, uint32_t color,
                               float lifetime);
    void DrawPolygonWithNormals(const Polygon& polygon, int closed, uint32_t color, float lifetime);
    void DrawPolylineWithNormals(const std::vector<fpVector2>& points, int closed, uint32_t color, float lifetime);
    // The first three quarters of length along direction in color1, the rest in color2.
    void DrawTwoToneArrow(const fpVector2& start, const fpVector2& direction, uint32_t color1, uint32_t color2,
                          float length, float lifetime);
    // Lines through the positions of consecutive path steps.
    void DrawPath(const std::vector<fpVector2>& stepPositions, uint32_t color, float lifetime);
    // rect divided into cells.x columns and cells.y rows; a grid without
    // columns or rows adds nothing.
    void DrawGrid(const fpRect& rect, const iVector2& cells, uint32_t color, float lifetime);

    // 2D fills.
    void DrawFilledCircle(float x, float y, float radius, uint32_t color, float lifetime);
    void DrawFilledTriangle(const fpVector2& p0, const fpVector2& p1, const fpVector2& p2, uint32_t color,
                            float lifetime);
    void DrawFilledTriangles(const std::vector<Triangle>& triangles, uint32_t color, float lifetime);

    // Texts: laid out in rect at the anchor; at a point, centred on it and
    // kept the same size on screen whatever the camera's extent.
    void DrawMessage(const std::string& text, const fpRect& rect, Anchor anchor, uint32_t color, float lifetime);
    void DrawMessageAt(const std::string& text, const fpVector2& point, Anchor anchor, uint32_t color, float lifetime);
    // A line of the channel's on-screen log, stacked below the earlier ones in
    // box (the last call's box holds for the channel). The lifetime is kept
    // as given; the line fades out over the last tenth of it.
    void Log(const std::string& text, int32_t channel, const fpRect& box, uint32_t color, float lifetime);
    // Ends the channel's lines: invisible at once, gone within two updates.
    void ClearLog(int32_t channel);

    // 3D shapes, for world cameras.
    void DrawLine3d(const Segment3& segment, uint32_t color, float lifetime);
    void DrawPoint3d(const fpVector3& point, uint32_t color, float lifetime);
    // Lines between consecutive positions, each transformed by the matrix.
    void DrawPath3d(const std::vector<fpVector3>& positions, const Matrix4& transform, uint32_t color, float lifetime);
    void DrawBox3d(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color, float lifetime);
    void DrawFilledBox3d(const fpVector3& centre, const fpVector3& halfExtents, uint32_t color, float lifetime);
    void DrawSphere3d(const fpVector3& centre, float radius, uint32_t color, float lifetime);
    void DrawFilledSphere3d(const fpVector3& centre, float radius, uint32_t color, float lifetime);
    // A text facing the camera at the position.
    void DrawMessage3d(const std::string& text, const fpVector3& position, uint32_t color, float lifetime);

    // IDebugDraw, for the layers below.
    void DrawMessage(const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color,
                     float lifetime) override;
    void DrawFilledRect(const fpRect& rect, uint32_t color, float lifetime) override;
    void DrawGrid(const fpRect& rect, int32_t columns, int32_t rows, uint32_t color, float lifetime) override;
    void DrawRectOutline(const fpRect& rect, uint32_t color, float lifetime) override;
    void DrawLine(const fpVector2& from, const fpVector2& to, uint32_t color, float lifetime) override;

private:
    // Under the mutex: ages the shapes and lays out and stacks the logs.
    void Step(float dt);
    void StepLogs(float dt);
    void ClearShapes();
    void RenderPrimitives(RenderContext& context);
    void RenderTexts(RenderContext& context);

    AssetHandler* m_assets;
    Font* m_font;
    std::unique_ptr<ShapeLists> m_lists;
    std::mutex m_mutex;
};

} // namespace zov
