#pragma once

#include "LightOverlayEffectBase.h"

namespace zov {

// The light overlay's depth variant: draws each fragment's depth (packed
// into red and green, with the texel's alpha) for the depth image, and feeds
// the depth pre-pass. Uses only the offsets and the stamp of the base; binds
// no texture beyond the batch's unit 0.
class LightOverlayEffectWriteDepth : public LightOverlayEffectBase
{
public:
    LightOverlayEffectWriteDepth();
    ~LightOverlayEffectWriteDepth() override;

    // The textured base's Apply, the offsets and the a_color2 array.
    void Apply() override;
};

} // namespace zov
