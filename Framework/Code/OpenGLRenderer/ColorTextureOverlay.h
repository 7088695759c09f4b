#pragma once

#include "IColorTextureOverlay.h"
#include "Matrix4.h"
#include "OGLTextureEffect.h"

#include <cstdint>

namespace zov {

// Texture times vertex colour times a second texture laid over the drawn
// positions: overlay coordinates = position x the tex-gen matrix. The owner
// sets the overlay texture and matrix before each pass that uses it.
class ColorTextureOverlay : public OGLTextureEffect, public IColorTextureOverlay
{
public:
    ColorTextureOverlay();
    ~ColorTextureOverlay() override;

    // Binds the overlay to unit 1 and uploads the unit and the matrix; unit
    // 0 stays active.
    void Apply() override;

    // Keeps the GL name only; the owner keeps the texture alive while the
    // effect draws with it.
    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override;
    ITextureEffect* GetTextureEffect() override { return this; }

private:
    uint32_t m_overlayTexture = 0;
    Matrix4 m_overlayTexGen = Matrix4::Identity();
    int m_overlayTexGenLocation = -1;
    int m_overlayLocation = -1;
};

} // namespace zov
