#pragma once

#include "ILightOverlayEffect.h"
#include "Matrix4.h"
#include "OGLTextureEffect.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zov {

// Shared part of the light overlay effects, all built on the shader pair
// LightOverlayEffect.vert/.frag: the light map (overlay, unit 1) with its
// tex-gen matrix, the light-setting table (unit 2), the sixteen light offsets
// (four vec4) and the a_color2 attribute carrying each vertex's light-setting
// stamp.
//
// Textures are held by GL name only: their owner keeps them alive while the
// effect draws with them. The light-setting table must be set before the
// first Apply. Main thread only.
class LightOverlayEffectBase : public OGLTextureEffect, public virtual ILightOverlayEffect
{
public:
    ~LightOverlayEffectBase() override;

    // The textured base's Apply, then the light map to unit 1 and the table
    // to unit 2 (unit 0 left active), their sampler units, the offsets, the
    // tex-gen matrix and the a_color2 array enabled.
    void Apply() override;

    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetLightSettingLut(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override;
    void SetOffsets(std::span<const float, 16> offsets) override;

    std::span<const float, 16> GetOffsets() const override { return m_offsets; }
    // -1 when the program lacks it (or did not link).
    int GetColor2Attribute() const { return m_color2Location; }

protected:
    LightOverlayEffectBase() = default;

    // The textured base's lookups, then, when the program linked, the light
    // map's tex-gen, the light map, the table, the offsets and a_color2.
    void LoadLightLocations(const std::shared_ptr<OGLShader>& shader);
    // The textured base's lookups, then only the offsets and a_color2.
    void LoadDepthLocations(const std::shared_ptr<OGLShader>& shader);

    // Uploads the offsets and enables the a_color2 array (program current).
    void ApplyOffsetsAndStamp();

    uint32_t m_overlayTexture = 0;
    uint32_t m_lightSettingLut = 0;
    Matrix4 m_overlayTexGen = Matrix4::Identity();
    float m_offsets[16] = {};
    int m_overlayTexGenLocation = -1;
    int m_overlayLocation = -1;
    int m_lightSettingLutLocation = -1;
    int m_offsetsLocation = -1;
    int m_color2Location = -1;
};

} // namespace zov
