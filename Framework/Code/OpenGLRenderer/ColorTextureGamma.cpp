/*
 * Resolves the exponent's uniform at construction and sends the current value on each Apply, after
 * the base effect. A changed power takes effect at the next Apply.
 */
#include "ColorTextureGamma.h"

#include "OGLShader.h"
#include "ShaderCache.h"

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
    m_shader->SetUniformFloats(m_powerLocation, 1, 1, &power);
}

} // namespace zov
