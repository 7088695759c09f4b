#pragma once

#include "Camera.h"
#include "ITextureBatch.h"
#include "Matrix4.h"

#include <cstddef>
#include <cstdint>

namespace zov {

// The quad batch of runs without a window: it draws nothing and counts what
// it is given. Like the real batches it holds at most maxQuads quads per pass
// and drops the rest; every quad handed over counts, whatever its texture.
class NullTextureBatch : public ITextureBatch
{
public:
    explicit NullTextureBatch(size_t maxQuads);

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
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override;
    void Flush() override;
    void SetCamera(const Camera& camera) override;
    const Camera& GetCamera() const override { return m_camera; }
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override;
    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& quad) override;

    // Quads held by the current pass (at most maxQuads).
    size_t GetCount() const { return m_count; }
    size_t GetMaxQuads() const { return m_maxQuads; }
    // Quads refused because the pass was full.
    size_t GetDroppedCount() const { return m_dropped; }
    // Quads that went out with a flush, over the batch's life.
    size_t GetFlushedQuadCount() const { return m_flushedQuads; }
    size_t GetPassCount() const { return m_passes; }
    size_t GetFlushCount() const { return m_flushes; }
    bool IsInBatch() const { return m_inBatch; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    const Matrix4& GetTransform() const { return m_transform; }

private:
    void Take();

    Camera m_camera;
    Matrix4 m_transform = Matrix4::Identity();
    BlendMode m_blendMode = kBlendAlpha;
    size_t m_maxQuads;
    size_t m_count = 0;
    size_t m_dropped = 0;
    size_t m_flushedQuads = 0;
    size_t m_passes = 0;
    size_t m_flushes = 0;
    bool m_inBatch = false;
};

} // namespace zov
