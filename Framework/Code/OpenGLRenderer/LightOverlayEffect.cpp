/*
 * Fetches its program from the shader cache and leaves all drawing state to the base.
 */
#include "LightOverlayEffect.h"

#include "ShaderCache.h"

namespace zov {

LightOverlayEffect::LightOverlayEffect()
{
    LoadLightLocations(GetShader("LightOverlayEffect.vert", "LightOverlayEffect.frag", ""));
}

LightOverlayEffect::~LightOverlayEffect() = default;

} // namespace zov
