#include "LightOverlayEffectAO.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"

#include <GL/glew.h>

namespace zov {

LightOverlayEffectAO::LightOverlayEffectAO()
{
    LoadLightLocations(GetShader("LightOverlayEffect.vert", "LightOverlayEffect.frag", "#define AO\n"));
    if (IsUsable()) {
        m_depthTextureLocation = m_shader->GetUniformLocation("u_depthTexture");
        m_randomRotationTextureLocation = m_shader->GetUniformLocation("u_randomRotationTexture");
        m_kernelScaleLocation = m_shader->GetUniformLocation("u_kernelScale");
    }
}

LightOverlayEffectAO::~LightOverlayEffectAO() = default;

void LightOverlayEffectAO::Apply()
{
    if (!IsUsable()) {
        return;
    }
    LightOverlayEffectBase::Apply();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, m_randomRotationTexture);
    glActiveTexture(GL_TEXTURE0);
    if (m_depthTextureLocation >= 0) {
        glUniform1i(m_depthTextureLocation, 3);
    }
    if (m_randomRotationTextureLocation >= 0) {
        glUniform1i(m_randomRotationTextureLocation, 4);
    }
    if (m_kernelScaleLocation >= 0) {
        glUniform2f(m_kernelScaleLocation, kernelScale.x, kernelScale.y);
    }
}

void LightOverlayEffectAO::SetDepthTexture(const PhysicalTexture& texture)
{
    m_depthTexture = texture.GetGlName();
}

void LightOverlayEffectAO::SetRandomRotationTexture(const PhysicalTexture& texture)
{
    m_randomRotationTexture = texture.GetGlName();
}

} // namespace zov
