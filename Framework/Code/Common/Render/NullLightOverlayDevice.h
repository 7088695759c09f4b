#pragma once

#include "ILightOverlayDevice.h"

namespace zov {

// The light overlay device of runs without a window: null forms that draw
// nothing and record what they are given.
class NullLightOverlayDevice : public ILightOverlayDevice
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

    int GetScreenBindCount() const { return m_screenBinds; }

private:
    int m_screenBinds = 0;
};

} // namespace zov
