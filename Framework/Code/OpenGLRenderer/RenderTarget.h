#pragma once

#include "IRenderTarget.h"
#include "Texture.h"
#include "fpRect.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

class DynamicTexture;
struct TextureSampling;

// An offscreen framebuffer with one colour texture and no depth or stencil.
// Owned through a unique_ptr by its user and destroyed with
// DeleteRenderTarget; its texture may outlive it through GetTexture handles.
// Main thread, with the GL context current.
//
// A framebuffer the GL reports incomplete is written to the log and leaves
// IsComplete() false; drawing into it then shows nothing.
class RenderTarget : public IRenderTarget
{
public:
    // A colour texture of the size and TexturePixelFormat, no initial pixels.
    RenderTarget(const iVector2& size, int32_t format, const TextureSampling& sampling);
    ~RenderTarget() override;

    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool IsComplete() const { return m_complete; }
    // The texture's size, each component truncated toward zero.
    iVector2 GetSize() const override;
    // (0, 0, width, height).
    fpRect GetBounds() const override;
    // The whole colour texture, for drawing the contents with a quad batch.
    Texture GetTexture() const override;
    const std::shared_ptr<DynamicTexture>& GetColorTexture() const { return m_texture; }
    uint32_t GetFramebuffer() const { return m_framebuffer; }

    // Binds the framebuffer for drawing; optionally sets the viewport to all of it.
    void Bind(bool setViewport) const override;
    // Clears the currently bound framebuffer (Bind first). Depth is cleared
    // only while depth writes are enabled; the colour mask is opened first.
    static void Clear(bool clearColor, uint32_t packedColor, bool clearDepthStencil, uint8_t stencil, float depth);
    void ClearBound(bool clearColor, uint32_t packedColor, bool clearDepthStencil, uint8_t stencil,
                    float depth) const override
    {
        Clear(clearColor, packedColor, clearDepthStencil, stencil, depth);
    }

private:
    std::shared_ptr<DynamicTexture> m_texture;
    uint32_t m_framebuffer = 0;
    bool m_complete = false;
};

// Destroys the held target, if any, and empties the pointer.
void DeleteRenderTarget(std::unique_ptr<RenderTarget>& target);

} // namespace zov
