#pragma once

#include "OGLTextureEffect.h"

namespace zov {

// Texture times vertex colour with the colour channels raised to power.
class ColorTextureGamma : public OGLTextureEffect
{
public:
    ColorTextureGamma();
    ~ColorTextureGamma() override;

    void Apply() override;

    // Written by the owner between draws; 1 changes nothing.
    float power = 1.0f;

private:
    int m_powerLocation = -1;
};

} // namespace zov
