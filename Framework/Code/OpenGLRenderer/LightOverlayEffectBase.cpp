/*
 * Holds the light map, setting table, tex-gen matrix and offsets that light overlay effects share,
 * and uploads them in Apply. Derived constructors load the locations once; the setters then store
 * values without GL work, and Apply may repeat them for many flushes.
 */
#include "LightOverlayEffectBase.h"

#include "OGLShader.h"
#include "PhysicalTexture.h"

#include "GLStateCache.h"

#include <algorithm>

namespace zov {

LightOverlayEffectBase::~LightOverlayEffectBase() = default;

void LightOverlayEffectBase::Apply()
{
    if (!IsUsable()) {
        return;
    }
    OGLTextureEffect::Apply();
    BindTexture2D(1, m_overlayTexture);
    BindTexture2D(2, m_lightSettingLut);
    // BindTexture binds to the active unit, so leaving unit 2 active would let the first texture
    // run replace the setting table.
    SelectTextureUnit(0);
    m_shader->SetUniformInt(m_overlayLocation, 1);
    m_shader->SetUniformInt(m_lightSettingLutLocation, 2);
    m_shader->SetUniformMatrix4(m_overlayTexGenLocation, m_overlayTexGen.m);
    ApplyOffsetsAndStamp();
}

void LightOverlayEffectBase::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_overlayTexture = texture.GetGlName();
}

void LightOverlayEffectBase::SetLightSettingLut(const PhysicalTexture& texture)
{
    m_lightSettingLut = texture.GetGlName();
}

void LightOverlayEffectBase::SetOverlayTexGen(const Matrix4& texGen)
{
    m_overlayTexGen = texGen;
}

void LightOverlayEffectBase::SetOffsets(std::span<const float, 16> offsets)
{
    // Copied, so the caller's array need not outlive the call.
    std::copy(offsets.begin(), offsets.end(), m_offsets);
}

void LightOverlayEffectBase::LoadLightLocations(const std::shared_ptr<OGLShader>& shader)
{
    LoadLocations(shader);
    if (!IsUsable()) {
        return;
    }
    m_overlayTexGenLocation = shader->GetUniformLocation("u_overlayTexGen");
    m_overlayLocation = shader->GetUniformLocation("u_overlay");
    m_lightSettingLutLocation = shader->GetUniformLocation("u_lightSettingLut");
    m_offsetsLocation = shader->GetUniformLocation("u_offsets");
    m_color2Location = shader->GetAttributeLocation("a_color2");
}

// The overlay and table locations stay at -1 here.
void LightOverlayEffectBase::LoadDepthLocations(const std::shared_ptr<OGLShader>& shader)
{
    LoadLocations(shader);
    if (!IsUsable()) {
        return;
    }
    m_offsetsLocation = shader->GetUniformLocation("u_offsets");
    m_color2Location = shader->GetAttributeLocation("a_color2");
}

void LightOverlayEffectBase::ApplyOffsetsAndStamp()
{
    // Four vectors of four floats, 4 x 4 = 16, the whole of m_offsets.
    m_shader->SetUniformFloats(m_offsetsLocation, 4, 4, m_offsets);
    EnableVertexArray(m_color2Location);
}

} // namespace zov
