/*
 * Records effect parameters for later reading. Textures are reduced to their device names at the
 * time of the call, so the effect does not keep them alive.
 */
#include "NullLightOverlayEffect.h"

#include "PhysicalTexture.h"

#include <algorithm>

namespace zov {

void NullLightOverlayEffect::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_overlayTexture = texture.GetGlName();
}

void NullLightOverlayEffect::SetLightSettingLut(const PhysicalTexture& texture)
{
    m_lightSettingLut = texture.GetGlName();
}

void NullLightOverlayEffect::SetOffsets(std::span<const float, 16> offsets)
{
    // Copies all 16 floats, so the caller's array need not outlive the call.
    std::copy(offsets.begin(), offsets.end(), m_offsets);
}

void NullLightOverlayEffect::SetDepthTexture(const PhysicalTexture& texture)
{
    m_depthTexture = texture.GetGlName();
}

void NullLightOverlayEffect::SetRandomRotationTexture(const PhysicalTexture& texture)
{
    m_randomRotationTexture = texture.GetGlName();
}

} // namespace zov
