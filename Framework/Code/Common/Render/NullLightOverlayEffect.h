#pragma once

#include "ILightOverlayEffectAO.h"
#include "Matrix4.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

// Every light overlay effect of runs without a window: it keeps what it is
// given (texture names, matrix, offsets, kernel scale) for tests to read.
class NullLightOverlayEffect : public ILightOverlayEffectAO
{
public:
    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetLightSettingLut(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override { m_overlayTexGen = texGen; }
    void SetOffsets(std::span<const float, 16> offsets) override;
    std::span<const float, 16> GetOffsets() const override { return m_offsets; }
    void SetDepthTexture(const PhysicalTexture& texture) override;
    void SetRandomRotationTexture(const PhysicalTexture& texture) override;
    void SetKernelScale(const fpVector2& scale) override { m_kernelScale = scale; }

    // The device names of the textures last set; 0 before.
    uint32_t GetOverlayTexture() const { return m_overlayTexture; }
    uint32_t GetLightSettingLut() const { return m_lightSettingLut; }
    uint32_t GetDepthTexture() const { return m_depthTexture; }
    uint32_t GetRandomRotationTexture() const { return m_randomRotationTexture; }
    const Matrix4& GetOverlayTexGen() const { return m_overlayTexGen; }
    const fpVector2& GetKernelScale() const { return m_kernelScale; }

private:
    uint32_t m_overlayTexture = 0;
    uint32_t m_lightSettingLut = 0;
    uint32_t m_depthTexture = 0;
    uint32_t m_randomRotationTexture = 0;
    Matrix4 m_overlayTexGen = Matrix4::Identity();
    float m_offsets[16] = {};
    fpVector2 m_kernelScale;
};

} // namespace zov
