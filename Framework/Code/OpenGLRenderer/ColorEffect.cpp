/*
 * Fetches one fixed shader pair without extra defines at construction.
 */
#include "ColorEffect.h"

#include "ShaderCache.h"

namespace zov {

ColorEffect::ColorEffect()
{
    LoadLocations(GetShader("BasicEffect_Color.vert", "BasicEffect_Color.frag", ""));
}

ColorEffect::~ColorEffect() = default;

} // namespace zov
