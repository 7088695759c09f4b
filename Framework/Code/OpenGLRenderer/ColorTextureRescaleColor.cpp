#include "ColorTextureRescaleColor.h"

#include "OGLShader.h"
#include "ShaderCache.h"

#include <GL/glew.h>

namespace zov {

ColorTextureRescaleColor::ColorTextureRescaleColor()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureRescaleColor.frag", ""));
    if (IsUsable()) {
        m_colorTransformLocation = m_shader->GetUniformLocation("u_colorTransform");
    }
}

ColorTextureRescaleColor::~ColorTextureRescaleColor() = default;

void ColorTextureRescaleColor::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    glUniform4f(m_colorTransformLocation, colorTransform[0], colorTransform[1], colorTransform[2], colorTransform[3]);
}

} // namespace zov
