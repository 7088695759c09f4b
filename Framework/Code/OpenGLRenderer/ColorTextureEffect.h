#pragma once

#include "OGLTextureEffect.h"

namespace zov {

// Texture times vertex colour; the quad batch's default effect.
class ColorTextureEffect : public OGLTextureEffect
{
public:
    ColorTextureEffect();
    ~ColorTextureEffect() override;
};

} // namespace zov
