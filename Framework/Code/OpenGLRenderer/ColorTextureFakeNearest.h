#pragma once

#include "OGLTextureEffect.h"

namespace zov {

// Texel-exact looking sampling of a linearly filtered texture, with edges
// between texels about a screen pixel wide.
class ColorTextureFakeNearest : public OGLTextureEffect
{
public:
    ColorTextureFakeNearest();
    ~ColorTextureFakeNearest() override;

    // Uploads (f2, f3, f0, f1): the shader takes the texture size first.
    void Apply() override;

    // f0, f1: sharpness along u and v (about screen pixels per texel);
    // f2, f3: texture width and height in texels. Written by the owner.
    float filterInfo[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    int m_filterInfoLocation = -1;
};

} // namespace zov
