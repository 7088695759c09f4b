#pragma once

#include "ILightOverlayEffect.h"

namespace zov {

struct fpVector2;

// The light overlay darkened by ambient occlusion read from a depth image,
// its sample kernel turned by a random-direction texture. Textures are held
// by name only; their owner keeps them alive.
class ILightOverlayEffectAO : public virtual ILightOverlayEffect
{
public:
    virtual void SetDepthTexture(const PhysicalTexture& texture) = 0;
    virtual void SetRandomRotationTexture(const PhysicalTexture& texture) = 0;
    // Turns kernel offsets in view pixels into depth-image coordinates.
    virtual void SetKernelScale(const fpVector2& scale) = 0;
};

} // namespace zov
