#pragma once

#include "Texture.h"
#include "fpRect.h"
#include "iVector2.h"

#include <cstdint>

namespace zov {

// An offscreen image drawn into, seen from above the renderer: one colour
// texture, no depth or stencil of its own. Made by ILightOverlayDevice and
// owned by whoever made it; its texture may outlive it through Texture
// handles. Main thread, with the back end's context current.
class IRenderTarget
{
public:
    virtual ~IRenderTarget() = default;

    // The texture's size, each component truncated toward zero.
    virtual iVector2 GetSize() const = 0;
    // (0, 0, width, height).
    virtual fpRect GetBounds() const = 0;
    // The whole colour texture, for drawing the contents with a quad batch.
    virtual Texture GetTexture() const = 0;
    // Draws into this target from here on; optionally sets the viewport to all of it.
    virtual void Bind(bool setViewport) const = 0;
    // Clears the target that is bound (Bind first). Depth is cleared only while
    // depth writes are enabled.
    virtual void ClearBound(bool clearColor, uint32_t packedColor, bool clearDepthStencil, uint8_t stencil,
                            float depth) const = 0;
};

} // namespace zov
