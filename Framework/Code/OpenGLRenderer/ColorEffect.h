#pragma once

#include "OGLColorEffect.h"

namespace zov {

// Untextured geometry in its vertex colours; the primitive batch's effect.
class ColorEffect : public OGLColorEffect
{
public:
    ColorEffect();
    ~ColorEffect() override;
};

} // namespace zov
