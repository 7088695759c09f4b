#include "LightOverlayEffectWriteDepth.h"

#include "ShaderCache.h"

namespace zov {

LightOverlayEffectWriteDepth::LightOverlayEffectWriteDepth()
{
    // The line feed keeps the define off the first line of the file.
    LoadDepthLocations(GetShader("LightOverlayEffect.vert", "LightOverlayEffect.frag", "#define WRITE_DEPTH\n"));
}

LightOverlayEffectWriteDepth::~LightOverlayEffectWriteDepth() = default;

void LightOverlayEffectWriteDepth::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    ApplyOffsetsAndStamp();
}

} // namespace zov
