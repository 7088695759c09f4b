#pragma once

#include "IColorEffect.h"

namespace zov {

class PhysicalTexture;

// A textured effect, as QuadBatch::Begin takes it. The attribute accessors
// give the program's vertex attribute locations, -1 for an attribute the
// program lacks (the batch then skips it).
class ITextureEffect : public virtual IColorEffect
{
public:
    ~ITextureEffect() override = default;

    virtual int GetPositionAttribute() const = 0;
    virtual int GetColorAttribute() const = 0;
    // Binds the texture to GL_TEXTURE_2D of the active unit; once per texture run.
    virtual void BindTexture(const PhysicalTexture& texture) = 0;
    virtual int GetTexCoordAttribute() const = 0;
};

} // namespace zov
