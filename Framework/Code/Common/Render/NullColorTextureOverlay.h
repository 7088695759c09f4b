#pragma once

#include "IColorTextureOverlay.h"
#include "Matrix4.h"

#include <cstdint>

namespace zov {

// The overlay effect of runs without a window: it keeps what it is given and
// has no effect of its own to begin a pass with.
class NullColorTextureOverlay : public IColorTextureOverlay
{
public:
    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override { m_overlayTexGen = texGen; }
    ITextureEffect* GetTextureEffect() override { return nullptr; }

    uint32_t GetOverlayTexture() const { return m_overlayTexture; }
    const Matrix4& GetOverlayTexGen() const { return m_overlayTexGen; }

private:
    uint32_t m_overlayTexture = 0;
    Matrix4 m_overlayTexGen = Matrix4::Identity();
};

} // namespace zov
