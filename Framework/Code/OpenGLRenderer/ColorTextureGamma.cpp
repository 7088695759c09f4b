#include "ColorTextureGamma.h"

#include "OGLShader.h"
#include "ShaderCache.h"

#include <GL/glew.h>

namespace zov {

ColorTextureGamma::ColorTextureGamma()
{
    LoadLocations(GetShader("BasicEffect_ColorTexture.vert", "ColorTextureGamma.frag", ""));
    if (IsUsable()) {
        m_powerLocation = m_shader->GetUniformLocation("u_power");
    }
}

ColorTextureGamma::~ColorTextureGamma() = default;

void ColorTextureGamma::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    glUniform1f(m_powerLocation, power);
}

} // namespace zov
