#include "ColorTextureOverlay.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"

#include <GL/glew.h>

namespace zov {

ColorTextureOverlay::ColorTextureOverlay()
{
    LoadLocations(GetShader("ColorTextureOverlay.vert", "ColorTextureOverlay.frag", ""));
    if (IsUsable()) {
        m_overlayTexGenLocation = m_shader->GetUniformLocation("u_overlayTexGen");
        m_overlayLocation = m_shader->GetUniformLocation("u_overlay");
    }
}

ColorTextureOverlay::~ColorTextureOverlay() = default;

void ColorTextureOverlay::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_overlayTexture);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(m_overlayLocation, 1);
    glUniformMatrix4fv(m_overlayTexGenLocation, 1, GL_FALSE, m_overlayTexGen.m);
}

void ColorTextureOverlay::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_overlayTexture = texture.GetGlName();
}

void ColorTextureOverlay::SetOverlayTexGen(const Matrix4& texGen)
{
    m_overlayTexGen = texGen;
}

} // namespace zov
