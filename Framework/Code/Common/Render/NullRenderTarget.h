#pragma once

#include "IRenderTarget.h"

#include <memory>

namespace zov {

class PhysicalTexture;

// The render target of runs without a window: a texture of its size on the
// texture device current when it is made (a name only on the null device);
// binding and clearing change nothing. Counts its binds for tests.
class NullRenderTarget : public IRenderTarget
{
public:
    explicit NullRenderTarget(const iVector2& size);
    ~NullRenderTarget() override;

    iVector2 GetSize() const override { return m_size; }
    fpRect GetBounds() const override;
    Texture GetTexture() const override;
    void Bind(bool setViewport) const override;
    void ClearBound(bool clearColor, uint32_t packedColor, bool clearDepthStencil, uint8_t stencil,
                    float depth) const override;

    int GetBindCount() const { return m_binds; }

private:
    iVector2 m_size;
    std::shared_ptr<PhysicalTexture> m_texture;
    mutable int m_binds = 0;
};

} // namespace zov
