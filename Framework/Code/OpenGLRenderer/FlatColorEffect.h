#pragma once

#include "FlatColorEffectBase.h"
#include "OGLTextureEffect.h"

namespace zov {

// Quads drawn as silhouettes: color where the texture is opaque, scaled by
// the texture's and the vertex colour's alpha.
class FlatColorEffect : public FlatColorEffectBase<OGLTextureEffect>
{
public:
    FlatColorEffect();
    ~FlatColorEffect() override;
};

} // namespace zov
