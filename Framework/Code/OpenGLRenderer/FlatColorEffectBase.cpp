/*
 * Layers one colour uniform over a textured effect: the lookup follows the base's loading, and the
 * upload follows the base's Apply.
 */
#include "FlatColorEffectBase.h"

#include "OGLShader.h"
#include "OGLTextureEffect.h"

namespace zov {

template <class EffectBase>
FlatColorEffectBase<EffectBase>::~FlatColorEffectBase() = default;

template <class EffectBase>
void FlatColorEffectBase<EffectBase>::Apply()
{
    if (!this->IsUsable()) {
        return;
    }
    EffectBase::Apply();
    const float values[4] = {color.r, color.g, color.b, color.a};
    this->m_shader->SetUniformFloats(m_colorUniformLocation, 4, 1, values);
}

template <class EffectBase>
void FlatColorEffectBase<EffectBase>::LoadFlatColorLocations(const std::shared_ptr<OGLShader>& shader)
{
    this->LoadLocations(shader);
    if (this->IsUsable()) {
        m_colorUniformLocation = shader->GetUniformLocation("u_color");
    }
}

// The member bodies are visible only here, so using another base class needs its own instantiation
// line, or linking fails.
template class FlatColorEffectBase<OGLTextureEffect>;

} // namespace zov
