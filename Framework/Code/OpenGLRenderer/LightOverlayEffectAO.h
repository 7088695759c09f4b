#pragma once

#include "ILightOverlayEffectAO.h"
#include "LightOverlayEffectBase.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

// The light overlay darkened by ambient occlusion estimated from a depth
// image (as LightOverlayEffectWriteDepth draws it, unit 3) sampled around
// each fragment, the kernel turned by a random-direction texture (unit 4).
// Textures are held by GL name only; their owner keeps them alive.
class LightOverlayEffectAO : public LightOverlayEffectBase, public ILightOverlayEffectAO
{
public:
    LightOverlayEffectAO();
    ~LightOverlayEffectAO() override;

    // The light overlay's Apply, then the depth image to unit 3 and the
    // random directions to unit 4 (unit 0 left active), their sampler units
    // and kernelScale.
    void Apply() override;

    void SetDepthTexture(const PhysicalTexture& texture) override;
    void SetRandomRotationTexture(const PhysicalTexture& texture) override;
    void SetKernelScale(const fpVector2& scale) override { kernelScale = scale; }

    // Turns kernel offsets in view pixels into depth-image coordinates;
    // written by the owner.
    fpVector2 kernelScale;

private:
    uint32_t m_depthTexture = 0;
    uint32_t m_randomRotationTexture = 0;
    int m_depthTextureLocation = -1;
    int m_randomRotationTextureLocation = -1;
    int m_kernelScaleLocation = -1;
};

} // namespace zov
