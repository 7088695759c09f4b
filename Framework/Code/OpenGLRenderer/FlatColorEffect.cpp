/*
 * Supplies just the shader pair; the colour upload is inherited from the template.
 */
#include "FlatColorEffect.h"

#include "ShaderCache.h"

namespace zov {

FlatColorEffect::FlatColorEffect()
{
    LoadFlatColorLocations(GetShader("FlatColor.vert", "FlatColor.frag", ""));
}

FlatColorEffect::~FlatColorEffect() = default;

} // namespace zov
