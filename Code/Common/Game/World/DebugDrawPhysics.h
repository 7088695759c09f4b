#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <box2d/b2_draw.h>

namespace zov {

// Draws the Box2D world's shapes into the game's debug drawing, in world units, all in
// opaque red whatever colour Box2D asks for. Shapes whose bounds miss the visible
// rectangle are skipped. The program has one, which the tile maps' worlds draw with.
class DebugDrawPhysics : public b2Draw
{
public:
    DebugDrawPhysics();

    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    // Added to every drawn point, in world units.
    fpVector2 m_offset;
    fpRect m_visibleRect;
};

DebugDrawPhysics& GetDebugDrawPhysics();

// A circle as line segments (the debug drawing has no circle), in world units.
void DrawDebugCircle(const fpVector2& centre, float radius, uint32_t color);

} // namespace zov
