/*
 * Draws the queued shapes of one DebugDraw in two passes: lines and fills on the context's
 * primitive batch, then texts on its quad batch. Render takes the mutex once and both passes read
 * the same ShapeLists under it, so neither the shapes nor the camera can change between them. Each
 * pass sets the stored camera, begins, adds its shapes list by list, flushes, and hands the batch
 * back with a screen camera. The helpers above them work out which grid lines are visible, how far
 * a log line has faded and how text transforms combine.
 */
#include "DebugDraw.h"

#include "BlendMode.h"
#include "DebugDrawShapes.h"
#include "FontLayout.h"
#include "Matrix4.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "RenderContext.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// Beyond this many lines across the view a grid is a solid block of colour
// that would cost millions of vertices: that direction is left out.
constexpr double kMaxGridLinesPerAxis = 4096.0;

// The indices of the grid lines at start + i * cell that lie within the view
// span [viewStart, viewEnd): i from first up to, not including, last, both
// within 0..ceil(size / cell). False when there are none to draw.
bool VisibleLines(double start, double size, double cell, double viewStart, double viewEnd, int64_t& first,
                  int64_t& last)
{
    // Written as a negated comparison so that a NaN cell is refused along with zero and negative
    // ones.
    if (!(cell > 0.0)) {
        return false;
    }
    // Line n would lie on the far edge, and since the last index is exclusive that edge is left
    // out. With start 0, size 100, cell 10 and a view from 25 to 60, n is 10, from is ceil(2.5) =
    // 3 and to is 6, which gives the lines at 30, 40 and 50.
    const double n = std::ceil(size / cell);
    const double from = std::clamp(std::ceil((viewStart - start) / cell), 0.0, n);
    const double to = std::clamp(std::ceil((viewEnd - start) / cell), 0.0, n);
    // Tested while the values are still doubles, so a huge or NaN count never reaches the integer
    // casts or the caller's loop.
    if (!(to > from) || to - from > kMaxGridLinesPerAxis) {
        return false;
    }
    first = static_cast<int64_t>(from);
    last = static_cast<int64_t>(to);
    return true;
}

// The grid's lines clipped to the view: its left and top edges when visible,
// never its right and bottom ones.
void DrawGridLines(IPrimitiveBatch& batch, const fpRect& grid, const iVector2& cells, uint32_t color,
                   const fpRect& view)
{
    // Non-finite rectangles would spoil the clipping below, and the cell counts are divisors
    // further down.
    if (!IsFinite(grid) || !IsFinite(view) || cells.x <= 0 || cells.y <= 0) {
        return;
    }
    // The overlap of grid and view gives the lines their ends: top and bottom for the vertical
    // ones, left and right for the horizontal ones. Which lines are drawn is decided separately by
    // VisibleLines.
    const float left = std::max(view.x, grid.x);
    const float right = std::min(view.x + view.w, grid.x + grid.w);
    const float top = std::max(view.y, grid.y);
    const float bottom = std::min(view.y + view.h, grid.y + grid.h);
    if (right <= left || bottom <= top) {
        return;
    }
    const double cellWidth = static_cast<double>(grid.w) / cells.x;
    const double cellHeight = static_cast<double>(grid.h) / cells.y;

    int64_t first = 0;
    int64_t last = 0;
    if (VisibleLines(grid.x, grid.w, cellWidth, view.x, static_cast<double>(view.x) + view.w, first, last)) {
        for (int64_t i = first; i < last; ++i) {
            // Each position is computed from its index in double precision instead of by adding up
            // cell widths, so rounding errors do not build up across a large grid.
            const float x = static_cast<float>(grid.x + static_cast<double>(i) * cellWidth);
            batch.AddLine(Segment(fpVector2(x, top), fpVector2(x, bottom)), color);
        }
    }
    if (VisibleLines(grid.y, grid.h, cellHeight, view.y, static_cast<double>(view.y) + view.h, first, last)) {
        for (int64_t j = first; j < last; ++j) {
            const float y = static_cast<float>(grid.y + static_cast<double>(j) * cellHeight);
            batch.AddLine(Segment(fpVector2(left, y), fpVector2(right, y)), color);
        }
    }
}

// The callers rely on a taking effect before b: they pass the centring shift first and the final
// move last.
Matrix4 Product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    Matrix4::Multiply(out, a, b);
    return out;
}

// Log lines fade out over the last tenth of their lifetime.
uint32_t FadedColor(uint32_t color, float lifetime, float initialLifetime)
{
    // p is the spent share of the lifetime. With 0.5 of 10 seconds left, p is 0.95, t is -0.5 and
    // the colour is scaled by about 0.25. An initial lifetime that is not above 0 gives p = 0,
    // hence the full colour, and avoids the division.
    float p = initialLifetime > 0.0f ? 1.0f - lifetime / initialLifetime : 0.0f;
    p = std::clamp(p, 0.0f, 1.0f);
    float f = 0.0f;
    if (p < 0.9f) {
        f = 1.0f;
    } else if (p < 1.0f) {
        const float t = (p - 0.9f) / 0.1f - 1.0f;
        f = t * t;
    }
    uint32_t faded = 0;
    // All four bytes, alpha included, get the same factor, which keeps a premultiplied colour
    // premultiplied. Fractions are cut off: 255 at a factor of 0.25 becomes 63.
    for (int shift = 0; shift < 32; shift += 8) {
        const float channel = static_cast<float>((color >> shift) & 0xFFu) * f;
        faded |= static_cast<uint32_t>(channel) << shift;
    }
    return faded;
}

} // namespace

void DebugDraw::Render(RenderContext& context)
{
    // The mutex is not recursive, so the two passes must not lock it themselves.
    std::lock_guard<std::mutex> lock(m_mutex);
    RenderPrimitives(context);
    RenderTexts(context);
}

void DebugDraw::RenderPrimitives(RenderContext& context)
{
    // Skips this pass only; Render still goes on to the texts.
    if (context.primitives == nullptr) {
        return;
    }
    const ShapeLists& lists = *m_lists;
    IPrimitiveBatch& batch = *context.primitives;
    batch.SetCamera(lists.camera);
    batch.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    for (const auto& grid : lists.grids) {
        DrawGridLines(batch, grid->rect, grid->cells, grid->color, lists.view);
    }
    for (const auto& line : lists.lines) {
        for (const Segment& segment : line->segments) {
            batch.AddLine(segment, line->color);
        }
        for (const fpVector2& point : line->points) {
            batch.AddPoint(point, line->color);
        }
    }
    for (const auto& fill : lists.fills) {
        batch.AddFilledRect(fill->rect, fill->color);
    }
    for (const auto& circle : lists.circleFills) {
        // The third component carries the radius, not a depth.
        batch.AddFilledCircle(fpVector3(circle->x, circle->y, circle->radius), circle->color);
    }
    for (const auto& triangle : lists.triangleFills) {
        batch.AddTriangle(triangle->corners[0], triangle->corners[1], triangle->corners[2], triangle->color);
    }
    for (const auto& line : lists.lines3d) {
        for (const Segment3& segment : line->segments) {
            batch.AddLine3D(segment.a, segment.b, line->color);
        }
        for (const fpVector3& point : line->points) {
            batch.AddPoint(point, line->color);
        }
    }
    for (const auto& box : lists.boxes3d) {
        if (box->filled) {
            batch.AddFilledBox(box->centre, box->halfExtents, box->color);
        } else {
            batch.AddBoxOutline(box->centre, box->halfExtents, box->color);
        }
    }
    for (const auto& sphere : lists.spheres3d) {
        if (sphere->filled) {
            batch.AddFilledSphere(sphere->centre, sphere->color, sphere->radius);
        } else {
            batch.AddSphereOutline(sphere->centre, sphere->color, sphere->radius);
        }
    }
    // Flushed before the camera is replaced, so that the shapes go out under the camera they were
    // added for.
    batch.Flush();
    batch.SetScreenCamera(context.GetScreenLayout());
}

void DebugDraw::RenderTexts(RenderContext& context)
{
    if (context.quads == nullptr) {
        return;
    }
    const ShapeLists& lists = *m_lists;
    ITextureBatch& batch = *context.quads;
    batch.SetCamera(lists.camera);
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());

    for (const auto& message : lists.messages) {
        if (message->layout != nullptr) {
            message->layout->Draw(batch, message->color);
        }
    }

    // Texts at points keep one size on screen: scaled by the camera's extent.
    const float xScale = lists.camera.viewProjection.m[0];
    // A camera showing twice the width has half the x scale, so k doubles and the text keeps its
    // screen size: 0.002 gives k = 0.75, 0.001 gives 1.5. A zero scale falls back to 1 instead of
    // dividing by it.
    const float k = xScale != 0.0f ? 0.0015f / xScale : 1.0f;
    for (const auto& message : lists.pointMessages) {
        if (message->layout == nullptr) {
            continue;
        }
        const fpRect& bounds = message->layout->GetBounds();
        // Centring comes before scaling, so the shift shrinks or grows with the text. For bounds
        // of 200 x 40 and k = 0.5 the shift of (-100, -20) ends up as (-50, -10) around the point.
        const Matrix4 transform = Product(
            Product(Matrix4::Translation(-bounds.w * 0.5f, -bounds.h * 0.5f, 0.0f), Matrix4::Scaling(k, k, 1.0f)),
            Matrix4::Translation(message->rect.x, message->rect.y, 0.0f));
        message->layout->Draw(batch, message->color, transform);
    }

    for (const auto& log : lists.logs) {
        for (const auto& entry : log->entries) {
            // A line logged since the last update has no layout yet and is passed over until
            // StepLogs makes one.
            if (entry->layout != nullptr) {
                entry->layout->Draw(batch, FadedColor(entry->color, entry->lifetime, entry->initialLifetime));
            }
        }
    }

    // 3D texts face the camera: the inverse of the view's rotation.
    Matrix4 facing = Matrix4::Identity();
    // Copies the upper 3 x 3 part transposed, which for a pure rotation is its inverse. The view's
    // translation is left out, because the text gets its own position below.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            facing.At(row, column) = lists.camera.view.At(column, row);
        }
    }
    for (const auto& message : lists.messages3d) {
        if (message->layout == nullptr) {
            continue;
        }
        const fpRect& bounds = message->layout->GetBounds();
        // Layouts run y down, so the negative y scale turns the text over for the 3D world. Unlike
        // the texts at points the size is fixed in world units: a layout 200 wide becomes 10 wide.
        // Centring first makes the text turn about its middle.
        const Matrix4 transform =
            Product(Product(Product(Matrix4::Translation(-bounds.w * 0.5f, -bounds.h * 0.5f, 0.0f),
                                    Matrix4::Scaling(0.05f, -0.05f, 1.0f)),
                            facing),
                    Matrix4::Translation(message->position.x, message->position.y, message->position.z));
        message->layout->Draw(batch, message->color, transform);
    }

    batch.Flush();
    batch.SetCamera(Camera(Matrix4::Identity(), context.GetScreenLayout(), true, -1024.0f, 1024.0f));
}

} // namespace zov
