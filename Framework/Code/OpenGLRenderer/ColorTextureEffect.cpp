/*
 * Drawing behaviour is inherited unchanged; the constructor just chooses the shader pair.
 */
#include "ColorTextureEffect.h"

#include "ShaderCache.h"

namespace zov {

ColorTextureEffect::ColorTextureEffect()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "BasicEffect_ColorTexture.frag", ""));
}

ColorTextureEffect::~ColorTextureEffect() = default;

} // namespace zov
