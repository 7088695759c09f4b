#include "OGLTextureEffect.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "RenderCounters.h"

#include <GL/glew.h>

namespace zov {

void OGLTextureEffect::Apply()
{
    OGLColorEffect::Apply();
    if (!IsUsable()) {
        return;
    }
    m_shader->SetUniformInt(m_textureLocation, 0);
    if (m_texCoordLocation >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(m_texCoordLocation));
    }
    glActiveTexture(GL_TEXTURE0);
}

void OGLTextureEffect::BindTexture(const PhysicalTexture& texture)
{
    CountStateChange();
    glBindTexture(GL_TEXTURE_2D, texture.GetGlName());
}

void OGLTextureEffect::LoadLocations(const std::shared_ptr<OGLShader>& shader)
{
    OGLColorEffect::LoadLocations(shader);
    if (!IsUsable()) {
        return;
    }
    m_textureLocation = m_shader->GetUniformLocation("u_texture");
    m_texCoordLocation = m_shader->GetAttributeLocation("a_texCoord");
}

} // namespace zov
