#pragma once

#include <cstdint>
#include <string>

namespace zov {

struct fpRect;
struct fpVector2;

// Where foundation and engine code queue debug shapes. The UI layer's per-screen
// debug drawing implements it; code below that layer only sees this interface.
//
// Every call only queues a shape for the next frame and may come from any
// thread (implementations lock). Rectangles are in the view's virtual units,
// colours are packed RGBA8 (r | g << 8 | b << 16 | a << 24), lifetimes are in
// seconds (clamped to at least 0; 0 shows the shape for one frame).
class IDebugDraw
{
public:
    virtual ~IDebugDraw();

    // text is laid out inside rect at the given anchor code.
    virtual void DrawMessage(const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color,
                             float lifetime) = 0;
    virtual void DrawFilledRect(const fpRect& rect, uint32_t color, float lifetime) = 0;
    // rect divided into columns x rows cells.
    virtual void DrawGrid(const fpRect& rect, int32_t columns, int32_t rows, uint32_t color, float lifetime) = 0;
    virtual void DrawRectOutline(const fpRect& rect, uint32_t color, float lifetime) = 0;
    virtual void DrawLine(const fpVector2& from, const fpVector2& to, uint32_t color, float lifetime) = 0;
};

// The debug drawing of the view being processed, or null outside a view's
// processing (debug drawing then does nothing). The owner sets it around each
// view and clears it (null) before the target goes away; the pointer is not owned.
IDebugDraw* GetCurrentDebugDraw();
void SetCurrentDebugDraw(IDebugDraw* debugDraw);

} // namespace zov
