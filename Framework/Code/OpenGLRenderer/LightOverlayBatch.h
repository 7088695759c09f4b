#pragma once

#include "BlendMode.h"
#include "CommonBatchVertexFormat.h"
#include "GenericBatch.h"
#include "ILightOverlayBatch.h"
#include "LightOverlayEffect.h"
#include "LightOverlayVertex.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zov {

class VertexBuffer;

// The GL form of the world's quad batch for lit drawing (ILightOverlayBatch): the generic quad batch over
// LightOverlayVertex, whose quads carry the light setting current when they
// were added, drawn through a light overlay effect.
//
// A cycle is Begin, additions, Flush. The current effect, its parameters
// (set through the forwarding setters), depthMode and lightSetting may change
// between cycles; lightSetting also between quads. A full batch drops further
// quads. The effect passed to SetEffect (a LightOverlayEffectBase) is borrowed
// and must outlive its use; the default effect is owned. The depth pre-pass
// tests GL_LESS with an alpha test of == 1. Main thread, with the GL context current.
class LightOverlayBatch : public GenericBatch<LightOverlayQuad, false, ILightOverlayBatch>
{
public:
    // maxQuads quads per flush; above kMaxBatchQuads (16-bit indices) or
    // below 0 is refused with a release assertion.
    explicit LightOverlayBatch(int maxQuads);
    ~LightOverlayBatch() override;

    // The current effect, a LightOverlayEffectBase; null selects the default
    // effect again.
    void SetEffect(ILightOverlayEffect* effect) override;
    LightOverlayEffectBase& GetEffect() const override { return *m_effect; }
    LightOverlayEffect& GetDefaultEffect() const override { return *m_defaultEffect; }

    // Forwarded to the current effect.
    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetLightSettingLut(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override;
    void SetOffsets(std::span<const float, 16> offsets) override;

    // Starts a cycle with the blend mode and the model transform applied to
    // the quads added from here on; resets lightSetting to 0. The effect and
    // depthMode stay as they are.
    void Begin(BlendMode blend, const Matrix4& model) override;
    // The same for draw code that sees the batch as an ITextureBatch; the
    // effect argument is ignored (SetEffect chooses it).
    void Begin(BlendMode blend, ITextureEffect* effect, const Matrix4& model) override;

    // The template's quad, stamped with lightSetting in the fourth stamp
    // byte. Every other draw operation ends here.
    void AddQuad(const QuadDescription& description) override;
    // The axis-aligned quad, stamped likewise.
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override;
    // The free quad, stamped likewise.
    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& quad) override;

    // Draws the quads with the current effect, one glDrawElements per texture
    // run, and empties the batch. Nothing is drawn when the effect has no
    // usable program.
    void Flush() override;

    // The next slot for the caller to write, stamped with lightSetting; the
    // spare slot once the batch is full.
    LightOverlayQuad& AllocQuad(const std::shared_ptr<PhysicalTexture>& texture) override;

    void SetDepthMode(int mode) override { depthMode = mode; }
    int GetDepthMode() const override { return depthMode; }
    void SetLightSetting(uint8_t setting) override { lightSetting = setting; }
    uint8_t GetLightSetting() const override { return lightSetting; }
    BlendMode GetBlendMode() const override { return m_blendMode; }
    // The 16-bit indices of every slot, six a quad.
    const VertexBuffer& GetIndexBuffer() const { return *m_indexBuffer; }

    // One of the kLightDepth modes; other values leave the depth state alone.
    int depthMode = kLightDepthOff;
    // Stamped into each quad added through AddQuad.
    uint8_t lightSetting = 0;

private:
    // Stamps the quad added at slot with lightSetting, when one was added.
    void Stamp(size_t slot);
    void ApplyState(LightOverlayEffectBase& effect, const VertexBuffer& vertices);

    std::unique_ptr<VertexBuffer> m_indexBuffer;
    BlendMode m_blendMode = kBlendAlpha;
    std::unique_ptr<LightOverlayEffect> m_defaultEffect;
    LightOverlayEffectBase* m_effect = nullptr;
};

} // namespace zov
