/*
 * Hands out null objects owned by the caller, which keep no link to this device. The arguments
 * that would only matter for real drawing are ignored, and the device's own state is just a count
 * of screen binds.
 */
#include "NullLightOverlayDevice.h"

#include "NullColorTextureBlur.h"
#include "NullColorTextureOverlay.h"
#include "NullLightOverlayBatch.h"
#include "NullLightOverlayEffect.h"
#include "NullRenderTarget.h"

namespace zov {

std::unique_ptr<ILightOverlayBatch> NullLightOverlayDevice::CreateBatch(int maxQuads)
{
    // Negative limits become 0 before the cast, since -1 as size_t would be a huge capacity. With
    // 0, the batch drops each textured quad.
    return std::make_unique<NullLightOverlayBatch>(static_cast<size_t>(maxQuads > 0 ? maxQuads : 0));
}

std::unique_ptr<ILightOverlayEffect> NullLightOverlayDevice::CreateWriteDepthEffect()
{
    return std::make_unique<NullLightOverlayEffect>();
}

std::unique_ptr<ILightOverlayEffectAO> NullLightOverlayDevice::CreateAOEffect()
{
    // The same class serves as the write-depth effect, because it implements the wider AO
    // interface.
    return std::make_unique<NullLightOverlayEffect>();
}

std::unique_ptr<IColorTextureOverlay> NullLightOverlayDevice::CreateColorTextureOverlay()
{
    return std::make_unique<NullColorTextureOverlay>();
}

std::unique_ptr<IColorTextureBlur> NullLightOverlayDevice::CreateColorTextureBlur(int kernelSize, bool /*clampUV*/)
{
    return std::make_unique<NullColorTextureBlur>(kernelSize);
}

std::unique_ptr<IRenderTarget> NullLightOverlayDevice::CreateRenderTarget(const iVector2& size, int32_t /*format*/,
                                                                          const TextureSampling& /*sampling*/)
{
    // Only the size reaches the null target.
    return std::make_unique<NullRenderTarget>(size);
}

void NullLightOverlayDevice::BindScreenTarget(const ScreenLayout& /*layout*/)
{
    ++m_screenBinds;
}

} // namespace zov
