#include "LightOverlayEffectBase.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"

#include <GL/glew.h>

#include <algorithm>

namespace zov {

LightOverlayEffectBase::~LightOverlayEffectBase() = default;

void LightOverlayEffectBase::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_lightSettingLut);
    glActiveTexture(GL_TEXTURE0);
    if (m_overlayLocation >= 0) {
        glUniform1i(m_overlayLocation, 1);
    }
    if (m_lightSettingLutLocation >= 0) {
        glUniform1i(m_lightSettingLutLocation, 2);
    }
    if (m_overlayTexGenLocation >= 0) {
        glUniformMatrix4fv(m_overlayTexGenLocation, 1, GL_FALSE, m_overlayTexGen.m);
    }
    ApplyOffsetsAndStamp();
}

void LightOverlayEffectBase::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_overlayTexture = texture.GetGlName();
}

void LightOverlayEffectBase::SetLightSettingLut(const PhysicalTexture& texture)
{
    m_lightSettingLut = texture.GetGlName();
}

void LightOverlayEffectBase::SetOverlayTexGen(const Matrix4& texGen)
{
    m_overlayTexGen = texGen;
}

void LightOverlayEffectBase::SetOffsets(std::span<const float, 16> offsets)
{
    std::copy(offsets.begin(), offsets.end(), m_offsets);
}

void LightOverlayEffectBase::LoadLightLocations(const std::shared_ptr<OGLShader>& shader)
{
    LoadLocations(shader);
    if (!IsUsable()) {
        return;
    }
    m_overlayTexGenLocation = shader->GetUniformLocation("u_overlayTexGen");
    m_overlayLocation = shader->GetUniformLocation("u_overlay");
    m_lightSettingLutLocation = shader->GetUniformLocation("u_lightSettingLut");
    m_offsetsLocation = shader->GetUniformLocation("u_offsets");
    m_color2Location = shader->GetAttributeLocation("a_color2");
}

void LightOverlayEffectBase::LoadDepthLocations(const std::shared_ptr<OGLShader>& shader)
{
    LoadLocations(shader);
    if (!IsUsable()) {
        return;
    }
    m_offsetsLocation = shader->GetUniformLocation("u_offsets");
    m_color2Location = shader->GetAttributeLocation("a_color2");
}

void LightOverlayEffectBase::ApplyOffsetsAndStamp()
{
    glUniform4fv(m_offsetsLocation, 4, m_offsets);
    if (m_color2Location >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(m_color2Location));
    }
}

} // namespace zov
