/*
 * Looks up one extra uniform at construction and, on each Apply, uploads the sharpness and texture
 * size after the base effect's own state.
 */
#include "ColorTextureFakeNearest.h"

#include "OGLShader.h"
#include "ShaderCache.h"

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
    // The pairs swap places: filterInfo {3, 3, 256, 128} is uploaded as (256, 128, 3, 3).
    const float values[4] = {filterInfo[2], filterInfo[3], filterInfo[0], filterInfo[1]};
    m_shader->SetUniformFloats(m_filterInfoLocation, 4, 1, values);
}

} // namespace zov
