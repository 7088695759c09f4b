#pragma once

#include "Color4.h"
#include "OGLTextureEffect.h"

#include <memory>

namespace zov {

class OGLShader;

// Adds a flat colour (u_color) to a textured effect base: the shader fills
// the texture's shape with it. Instantiated over OGLTextureEffect only (in
// its .cpp, which keeps the GL calls out of this header).
template <class EffectBase>
class FlatColorEffectBase : public EffectBase
{
public:
    ~FlatColorEffectBase() override;

    // The base Apply, then u_color.
    void Apply() override;

    // Premultiplied; written by the owner between draws.
    Color4 color{0.1f, 0.1f, 0.1f, 1.0f};

protected:
    FlatColorEffectBase() = default;
    // The base's lookups, then u_color.
    void LoadFlatColorLocations(const std::shared_ptr<OGLShader>& shader);

private:
    int m_colorUniformLocation = -1;
};

extern template class FlatColorEffectBase<OGLTextureEffect>;

} // namespace zov
