#include "ColorTextureBloomBlend.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"
#include "fpVector2.h"

#include <GL/glew.h>

namespace zov {

ColorTextureBloomBlend::ColorTextureBloomBlend()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureBloomBlend.frag", ""));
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
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_targetTexture);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_textureTargetLocation, 1);
    glUniform4fv(m_uvTargetTransformLocation, 1, m_targetTransform);
    glUniform4f(m_colorBlendLocation, colorBlend.r, colorBlend.g, colorBlend.b, colorBlend.a);
}

void ColorTextureBloomBlend::SetTargetTexture(const std::shared_ptr<PhysicalTexture>& texture)
{
    m_targetTexture = texture ? texture->GetGlName() : 0;
}

void ColorTextureBloomBlend::SetTargetTransform(const fpVector2& scale, const fpVector2& offset)
{
    m_targetTransform[0] = scale.x;
    m_targetTransform[1] = scale.y;
    m_targetTransform[2] = offset.x;
    m_targetTransform[3] = offset.y;
}

} // namespace zov
