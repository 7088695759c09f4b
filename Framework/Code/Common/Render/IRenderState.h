#pragma once

#include "BlendMode.h"

#include <cstdint>
#include <memory>

namespace zov {

struct ScreenLayout;
struct fpRect;

// The window's drawing state seen from above the renderer: blend mode,
// clipping, viewport, clearing and reading the drawn pixels back. The GL back
// end implements it for a window; the null one, for runs without a window,
// changes nothing and reads back transparent black. Main thread, with the
// back end's context current.
class IRenderState
{
public:
    virtual ~IRenderState() = default;

    // Makes the mode's blending current (nothing when it already is).
    virtual void SetBlendMode(BlendMode mode) = 0;
    // Clips drawing to the rect in the layout's virtual units (a negative
    // width or height clips to nothing), until DisableScissor.
    virtual void EnableScissor(const fpRect& rect, const ScreenLayout& layout) = 0;
    virtual void DisableScissor() = 0;
    // Draws into the layout's viewport from here on.
    virtual void SetViewport(const ScreenLayout& layout) = 0;
    // Clears colour (to transparent black) and depth of the target drawn into.
    virtual void ClearColorAndDepth() = 0;
    // The layout's viewport as 32-bit pixels whose bytes run blue, green,
    // red, alpha; the bottom row of the viewport first.
    // out must hold viewport.w * viewport.h pixels; an empty viewport reads nothing.
    virtual void ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out) = 0;
};

// The state drawing code changes. Null (the default) gives a process-wide
// null state, so code that clips or reads back runs without a window too.
void SetRenderState(std::shared_ptr<IRenderState> state);
IRenderState& GetRenderState();

} // namespace zov
