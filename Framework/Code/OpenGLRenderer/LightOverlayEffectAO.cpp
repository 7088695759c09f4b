/*
 * Adds two textures and a kernel scale to the light overlay, using the same shader pair compiled
 * with AO defined. The setters and kernelScale only store values; Apply sends them to GL, so
 * changes must come before the flush that should show them.
 */
#include "LightOverlayEffectAO.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"
#include "ShaderCache.h"

#include "GLStateCache.h"

namespace zov {

LightOverlayEffectAO::LightOverlayEffectAO()
{
    LoadLightLocations(GetShader("LightOverlayEffect.vert", "LightOverlayEffect.frag", "#define AO\n"));
    if (IsUsable()) {
        m_depthTextureLocation = m_shader->GetUniformLocation("u_depthTexture");
        m_randomRotationTextureLocation = m_shader->GetUniformLocation("u_randomRotationTexture");
        m_kernelScaleLocation = m_shader->GetUniformLocation("u_kernelScale");
    }
}

LightOverlayEffectAO::~LightOverlayEffectAO() = default;

void LightOverlayEffectAO::Apply()
{
    if (!IsUsable()) {
        return;
    }
    // Runs first because it makes the program current, which the uniform uploads below rely on.
    LightOverlayEffectBase::Apply();
    BindTexture2D(3, m_depthTexture);
    BindTexture2D(4, m_randomRotationTexture);
    SelectTextureUnit(0);
    m_shader->SetUniformInt(m_depthTextureLocation, 3);
    m_shader->SetUniformInt(m_randomRotationTextureLocation, 4);
    const float scale[2] = {kernelScale.x, kernelScale.y};
    m_shader->SetUniformFloats(m_kernelScaleLocation, 2, 1, scale);
}

void LightOverlayEffectAO::SetDepthTexture(const PhysicalTexture& texture)
{
    // Only the name is read, so a texture recreated under another name must be set again.
    m_depthTexture = texture.GetGlName();
}

void LightOverlayEffectAO::SetRandomRotationTexture(const PhysicalTexture& texture)
{
    m_randomRotationTexture = texture.GetGlName();
}

} // namespace zov
