#include "ColorTextureFakeNearest.h"

#include "OGLShader.h"
#include "ShaderCache.h"

#include <GL/glew.h>

namespace zov {

ColorTextureFakeNearest::ColorTextureFakeNearest()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureFakeNearest.frag", ""));
    if (IsUsable()) {
        m_filterInfoLocation = m_shader->GetUniformLocation("u_filterInfo");
    }
}

ColorTextureFakeNearest::~ColorTextureFakeNearest() = default;

void ColorTextureFakeNearest::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    glUniform4f(m_filterInfoLocation, filterInfo[2], filterInfo[3], filterInfo[0], filterInfo[1]);
}

} // namespace zov
