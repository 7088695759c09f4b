#pragma once

#include "LightOverlayEffectBase.h"

namespace zov {

// The plain light overlay: each texel lit by the light map through its light
// setting's entry of the table. The light overlay batch's default effect.
class LightOverlayEffect : public LightOverlayEffectBase
{
public:
    LightOverlayEffect();
    ~LightOverlayEffect() override;
};

} // namespace zov
