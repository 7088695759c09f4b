/*
 * Adds one texture, sampled from unit 0, to the colour effect's setup; Apply comes before
 * BindTexture, which binds on whichever unit is active.
 */
#include "OGLTextureEffect.h"

#include "GLStateCache.h"
#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "RenderCounters.h"

namespace zov {

void OGLTextureEffect::Apply()
{
    OGLColorEffect::Apply();
    // The base Apply returns no result, so the program is tested again before m_shader is used.
    if (!IsUsable()) {
        return;
    }
    m_shader->SetUniformInt(m_textureLocation, 0);
    EnableVertexArray(m_texCoordLocation);
    SelectTextureUnit(0);
}

void OGLTextureEffect::BindTexture(const PhysicalTexture& texture)
{
    if (BindTextureOnActiveUnit(texture.GetGlName())) {
        CountStateChange();
    }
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
