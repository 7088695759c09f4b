/*
 * Adds a second, weighted texture to the ordinary textured effect. The setters only store values,
 * and Apply binds and uploads them, so a change shows from the next Apply on.
 */
#include "ColorTextureBloomBlend.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"
#include "fpVector2.h"

#include "GLStateCache.h"

namespace zov {

ColorTextureBloomBlend::ColorTextureBloomBlend()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureBloomBlend.frag", ""));
    // The shader is touched only when usable; otherwise the locations stay -1 and Apply does
    // nothing.
    if (IsUsable()) {
        m_textureTargetLocation = m_shader->GetUniformLocation("u_textureTarget");
        m_uvTargetTransformLocation = m_shader->GetUniformLocation("u_uvTargetTransform");
        m_colorBlendLocation = m_shader->GetUniformLocation("u_colorBlend");
    }
}

ColorTextureBloomBlend::~ColorTextureBloomBlend() = default;

void ColorTextureBloomBlend::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    BindTexture2D(1, m_targetTexture);
    SelectTextureUnit(0);
    // A sampler uniform takes the texture unit's number, not the texture's GL name.
    m_shader->SetUniformInt(m_textureTargetLocation, 1);
    m_shader->SetUniformFloats(m_uvTargetTransformLocation, 4, 1, m_targetTransform);
    const float blend[4] = {colorBlend.r, colorBlend.g, colorBlend.b, colorBlend.a};
    m_shader->SetUniformFloats(m_colorBlendLocation, 4, 1, blend);
}

void ColorTextureBloomBlend::SetTargetTexture(const std::shared_ptr<PhysicalTexture>& texture)
{
    m_targetTexture = texture ? texture->GetGlName() : 0;
}

void ColorTextureBloomBlend::SetTargetTransform(const fpVector2& scale, const fpVector2& offset)
{
    // Packed as scale, then offset: with scale 2 and offset 0.25, a coordinate of 0.5 becomes
    // 1.25.
    m_targetTransform[0] = scale.x;
    m_targetTransform[1] = scale.y;
    m_targetTransform[2] = offset.x;
    m_targetTransform[3] = offset.y;
}

} // namespace zov
