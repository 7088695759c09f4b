#pragma once

#include "ILightOverlayDevice.h"

#include <memory>

namespace zov {

// The light overlay device of a window: the GL light overlay batch, its
// effects, ColorTextureOverlay and framebuffer targets. Main thread, with the
// GL context current.
class GLLightOverlayDevice : public ILightOverlayDevice
{
public:
    std::unique_ptr<ILightOverlayBatch> CreateBatch(int maxQuads) override;
    std::unique_ptr<ILightOverlayEffect> CreateWriteDepthEffect() override;
    std::unique_ptr<ILightOverlayEffectAO> CreateAOEffect() override;
    std::unique_ptr<IColorTextureOverlay> CreateColorTextureOverlay() override;
    std::unique_ptr<IColorTextureBlur> CreateColorTextureBlur(int kernelSize, bool clampUV) override;
    std::unique_ptr<IRenderTarget> CreateRenderTarget(const iVector2& size, int32_t format,
                                                      const TextureSampling& sampling) override;
    void BindScreenTarget(const ScreenLayout& layout) override;
};

// The one GL light overlay device of the process, which whoever makes the GL
// context installs (SetLightOverlayDevice).
const std::shared_ptr<ILightOverlayDevice>& GetGLLightOverlayDevice();

} // namespace zov
