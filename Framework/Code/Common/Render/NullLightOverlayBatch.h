#pragma once

#include "Camera.h"
#include "ILightOverlayBatch.h"
#include "Matrix4.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace zov {

class NullLightOverlayEffect;

// The light overlay batch of runs without a window: it draws nothing and
// records what it is given, so tests see the quads and flushes of a frame.
// Like the GL batch it holds at most maxQuads quads per cycle, drops the rest
// and refuses quads without a texture. Quads are placed as the GL batch
// places them (position, z and colour; texture coordinates are not written).
class NullLightOverlayBatch : public ILightOverlayBatch
{
public:
    // A quad that went out with a flush.
    struct DrawnQuad
    {
        std::shared_ptr<PhysicalTexture> texture;
        LightOverlayQuad quad;
        size_t flush = 0; // index into GetFlushes()
    };
    // One flush, with the state it drew with.
    struct FlushRecord
    {
        BlendMode blend = kBlendAlpha;
        const ILightOverlayEffect* effect = nullptr;
        int depthMode = kLightDepthOff;
        size_t firstQuad = 0; // index into GetDrawnQuads()
        size_t quadCount = 0;
    };

    explicit NullLightOverlayBatch(size_t maxQuads);
    ~NullLightOverlayBatch() override;

    void Draw(const Texture& texture, const fpVector2& position) override;
    void DrawRotated(const Texture& texture, const fpVector2& position, float angle) override;
    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override;
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override;
    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override;
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override;
    void AddQuad(const QuadDescription& description) override;
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override;
    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& quad) override;
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override;
    void Begin(BlendMode blend, const Matrix4& model) override;
    void Flush() override;
    void SetCamera(const Camera& camera) override;
    const Camera& GetCamera() const override { return m_camera; }

    void SetEffect(ILightOverlayEffect* effect) override;
    ILightOverlayEffect& GetEffect() const override;
    ILightOverlayEffect& GetDefaultEffect() const override;
    void SetOverlayTexture(const PhysicalTexture& texture) override;
    void SetLightSettingLut(const PhysicalTexture& texture) override;
    void SetOverlayTexGen(const Matrix4& texGen) override;
    void SetOffsets(std::span<const float, 16> offsets) override;
    LightOverlayQuad& AllocQuad(const std::shared_ptr<PhysicalTexture>& texture) override;
    void SetDepthMode(int mode) override { m_depthMode = mode; }
    int GetDepthMode() const override { return m_depthMode; }
    void SetLightSetting(uint8_t setting) override { m_lightSetting = setting; }
    uint8_t GetLightSetting() const override { return m_lightSetting; }
    BlendMode GetBlendMode() const override { return m_blendMode; }

    // Quads held by the current cycle (at most maxQuads).
    size_t GetCount() const { return m_pending.size(); }
    size_t GetMaxQuads() const { return m_maxQuads; }
    // Quads refused because the cycle was full.
    size_t GetDroppedCount() const { return m_dropped; }
    size_t GetBeginCount() const { return m_begins; }
    bool IsInBatch() const { return m_inBatch; }
    const Matrix4& GetTransform() const { return m_transform; }
    const std::vector<FlushRecord>& GetFlushes() const { return m_flushes; }
    const std::vector<DrawnQuad>& GetDrawnQuads() const { return m_drawn; }
    // Forgets the flushes and drawn quads recorded so far.
    void ClearRecords();

private:
    struct PendingQuad
    {
        std::shared_ptr<PhysicalTexture> texture;
        LightOverlayQuad quad;
    };

    // A slot for a quad of the texture, stamped; null when refused or dropped.
    LightOverlayQuad* Take(const std::shared_ptr<PhysicalTexture>& texture);

    Camera m_camera;
    Matrix4 m_transform = Matrix4::Identity();
    BlendMode m_blendMode = kBlendAlpha;
    int m_depthMode = kLightDepthOff;
    uint8_t m_lightSetting = 0;
    size_t m_maxQuads;
    size_t m_dropped = 0;
    size_t m_begins = 0;
    bool m_inBatch = false;
    std::unique_ptr<NullLightOverlayEffect> m_defaultEffect;
    ILightOverlayEffect* m_effect = nullptr;
    // A deque keeps an allocated slot in place while later quads are added.
    std::deque<PendingQuad> m_pending;
    LightOverlayQuad m_spare;
    std::vector<FlushRecord> m_flushes;
    std::vector<DrawnQuad> m_drawn;
};

} // namespace zov
