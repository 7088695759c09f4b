/*
 * Turns Box2D's draw callbacks into coloured lines in the game's debug drawing. Each shape is
 * converted to world units, shifted by m_offset and tested against m_visibleRect before its lines
 * are sent. The solid variants forward to the outline ones, and circles and points end in
 * DrawDebugCircle. Without a debug drawing nothing is drawn.
 */
#include "DebugDrawPhysics.h"

#include "GameDebugDraw.h"
#include "IDebugDraw.h"
#include "PhysicsUnits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

namespace {

constexpr uint32_t kPhysicsRed = 0xFF0000FFu; // r 255, a 255
constexpr int32_t kCircleSegments = 16;

bool BoundsMeetView(const fpRect& view, float minX, float minY, float maxX, float maxY)
{
    // Strict comparisons: bounds that only touch the view's edge are skipped, while a flat
    // horizontal or vertical segment inside the view still passes.
    return maxX > view.x && minX < view.x + view.w && maxY > view.y && minY < view.y + view.h;
}

} // namespace

DebugDrawPhysics::DebugDrawPhysics()
{
    // Only shapes are requested, so Box2D leaves out joints, bounding boxes and centres of mass.
    SetFlags(e_shapeBit);
}

void DebugDrawPhysics::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color&)
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr || count < 1) {
        return;
    }
    fpVector2 points[b2_maxPolygonVertices];
    // Limits the count to the size of the fixed array; further vertices are dropped.
    const int32 n = std::min(count, static_cast<int32>(b2_maxPolygonVertices));
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int32 i = 0; i < n; ++i) {
        points[i] = ToWorld(vertices[i]) + m_offset;
        minX = std::min(minX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxX = std::max(maxX, points[i].x);
        maxY = std::max(maxY, points[i].y);
    }
    if (!BoundsMeetView(m_visibleRect, minX, minY, maxX, maxY)) {
        return;
    }
    // From the last-to-first edge on.
    for (int32 i = 0; i < n; ++i) {
        // Adding n keeps the index from going negative: with 4 points, i = 0 joins point 3 to
        // point 0 and closes the outline.
        draw->DrawLine(points[(i + n - 1) % n], points[i], kPhysicsRed, 0.0f);
    }
}

void DebugDrawPhysics::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color)
{
    DrawPolygon(vertices, count, color);
}

void DebugDrawPhysics::DrawCircle(const b2Vec2& center, float radius, const b2Color&)
{
    const fpVector2 c = ToWorld(center) + m_offset;
    // The radius is a length, so it is scaled but not offset.
    const float r = radius / kPhysicsScale;
    if (BoundsMeetView(m_visibleRect, c.x - r, c.y - r, c.x + r, c.y + r)) {
        DrawDebugCircle(c, r, kPhysicsRed);
    }
}

void DebugDrawPhysics::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2&, const b2Color& color)
{
    DrawCircle(center, radius, color);
}

void DebugDrawPhysics::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color&)
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    const fpVector2 a = ToWorld(p1) + m_offset;
    const fpVector2 b = ToWorld(p2) + m_offset;
    if (BoundsMeetView(m_visibleRect, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y))) {
        draw->DrawLine(a, b, kPhysicsRed, 0.0f);
    }
}

// Empty, but b2Draw declares it pure virtual, so it has to be defined.
void DebugDrawPhysics::DrawTransform(const b2Transform&) {}

void DebugDrawPhysics::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    // DrawCircle divides by kPhysicsScale, so multiplying here cancels out: a size of 4 gives a
    // radius of 2 world units.
    DrawCircle(p, size * 0.5f * kPhysicsScale, color);
}

DebugDrawPhysics& GetDebugDrawPhysics()
{
    static DebugDrawPhysics draw;
    return draw;
}

void DrawDebugCircle(const fpVector2& centre, float radius, uint32_t color)
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    // Starts at angle 0; 16 steps of 22.5 degrees lead back to this point and close the circle.
    fpVector2 previous(centre.x + radius, centre.y);
    for (int32_t i = 1; i <= kCircleSegments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
        const fpVector2 next(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
        draw->DrawLine(previous, next, color, 0.0f);
        previous = next;
    }
}

} // namespace zov
