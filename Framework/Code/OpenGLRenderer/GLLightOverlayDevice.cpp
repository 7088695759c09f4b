/*
 * Supplies the light overlay code with its GL objects behind interfaces: each Create call returns
 * a new object that the caller alone owns, and the device keeps no record of it. Having no state
 * of its own, the device can be shared by everyone through GetGLLightOverlayDevice.
 */
#include "GLLightOverlayDevice.h"

#include "ColorTextureBlurEffect.h"
#include "ColorTextureOverlay.h"
#include "GLState.h"
#include "LightOverlayBatch.h"
#include "LightOverlayEffectAO.h"
#include "LightOverlayEffectWriteDepth.h"
#include "RenderTarget.h"

namespace zov {

std::unique_ptr<ILightOverlayBatch> GLLightOverlayDevice::CreateBatch(int maxQuads)
{
    return std::make_unique<LightOverlayBatch>(maxQuads);
}

std::unique_ptr<ILightOverlayEffect> GLLightOverlayDevice::CreateWriteDepthEffect()
{
    return std::make_unique<LightOverlayEffectWriteDepth>();
}

std::unique_ptr<ILightOverlayEffectAO> GLLightOverlayDevice::CreateAOEffect()
{
    return std::make_unique<LightOverlayEffectAO>();
}

std::unique_ptr<IColorTextureOverlay> GLLightOverlayDevice::CreateColorTextureOverlay()
{
    return std::make_unique<ColorTextureOverlay>();
}

std::unique_ptr<IColorTextureBlur> GLLightOverlayDevice::CreateColorTextureBlur(int kernelSize, bool clampUV)
{
    return std::make_unique<ColorTextureBlurEffect>(kernelSize, clampUV);
}

std::unique_ptr<IRenderTarget> GLLightOverlayDevice::CreateRenderTarget(const iVector2& size, int32_t format,
                                                                        const TextureSampling& sampling)
{
    return std::make_unique<RenderTarget>(size, format, sampling);
}

void GLLightOverlayDevice::BindScreenTarget(const ScreenLayout& layout)
{
    // The zov:: is needed: inside the member the bare name finds the member itself, and the call
    // would recurse without end.
    zov::BindScreenTarget(layout);
}

const std::shared_ptr<ILightOverlayDevice>& GetGLLightOverlayDevice()
{
    // Made on the first call and kept until the process ends; later calls return the same pointer
    // by reference.
    static const std::shared_ptr<ILightOverlayDevice> device = std::make_shared<GLLightOverlayDevice>();
    return device;
}

} // namespace zov
