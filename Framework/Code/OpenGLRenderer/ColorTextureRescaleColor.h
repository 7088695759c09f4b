#pragma once

#include "OGLTextureEffect.h"

namespace zov {

// Texture times vertex colour, rescaled by colorTransform = (black point,
// gain, mix with the original, overall scale).
class ColorTextureRescaleColor : public OGLTextureEffect
{
public:
    ColorTextureRescaleColor();
    ~ColorTextureRescaleColor() override;

    void Apply() override;

    // Written by the owner between draws.
    float colorTransform[4] = {0.0f, 4.0f, 0.5f, 1.0f};

private:
    int m_colorTransformLocation = -1;
};

} // namespace zov
