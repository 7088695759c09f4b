/*
 * Sends four colour-rescaling parameters to the shader on top of the base effect's state. The
 * uniform is looked up once, and its value is read again on each Apply, so edits show from the
 * next one.
 */
#include "ColorTextureRescaleColor.h"

#include "OGLShader.h"
#include "ShaderCache.h"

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
    m_shader->SetUniformFloats(m_colorTransformLocation, 4, 1, colorTransform);
}

} // namespace zov
