/*
 * Draws with two textures: the base effect's own, then an overlay on unit 1 placed by a matrix.
 * The setters just store values, so they must run before the Apply that should use them.
 */
#include "ColorTextureOverlay.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"

#include "GLStateCache.h"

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
    BindTexture2D(1, m_overlayTexture);
    // Later binds that act on the active unit would otherwise replace the overlay on unit 1.
    SelectTextureUnit(0);
    m_shader->SetUniformInt(m_overlayLocation, 1);
    m_shader->SetUniformMatrix4(m_overlayTexGenLocation, m_overlayTexGen.m);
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
