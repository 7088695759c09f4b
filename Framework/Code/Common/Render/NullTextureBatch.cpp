/*
 * Accepts quads through many entry points and reduces each to one step of a counter. The drawing
 * calls all go through Take, which adds to the current pass or, once that is full, to the dropped
 * total. Begin records the blend mode and transform of a pass, and Flush moves the pass's count
 * into the lifetime total and makes room again. Neither checks that the other was called, so quads
 * given outside a pass count too.
 */
#include "NullTextureBatch.h"

namespace zov {

NullTextureBatch::NullTextureBatch(size_t maxQuads) : m_maxQuads(maxQuads) {}

void NullTextureBatch::Take()
{
    // With maxQuads at 2, three quads leave m_count at 2 and m_dropped at 1; a later Flush clears
    // the first but not the second.
    if (m_count < m_maxQuads) {
        ++m_count;
    } else {
        ++m_dropped;
    }
}

void NullTextureBatch::Draw(const Texture& /*texture*/, const fpVector2& /*position*/)
{
    Take();
}

void NullTextureBatch::DrawRotated(const Texture& /*texture*/, const fpVector2& /*position*/, float /*angle*/)
{
    Take();
}

void NullTextureBatch::Draw(const Texture& /*texture*/, const fpVector2& /*position*/, const uint32_t& /*color*/)
{
    Take();
}

void NullTextureBatch::DrawScaled(const Texture& /*texture*/, const fpVector2& /*position*/, const uint32_t& /*color*/,
                                  const uint32_t& /*secondColor*/, const fpVector2& /*pivot*/, float /*angle*/,
                                  float /*z*/, const fpVector2& /*scale*/, uint32_t /*flags*/)
{
    Take();
}

void NullTextureBatch::DrawRegion(const Texture& /*texture*/, const fpVector2& /*position*/, const fpRect& /*source*/,
                                  const uint32_t& /*color*/, const uint32_t& /*secondColor*/,
                                  const fpVector2& /*pivot*/, float /*angle*/, float /*z*/, const fpVector2& /*scale*/,
                                  uint32_t /*flags*/)
{
    Take();
}

void NullTextureBatch::DrawTransformed(const Texture& /*texture*/, const Matrix4& /*transform*/,
                                       const fpRect& /*source*/, const uint32_t& /*color*/,
                                       const uint32_t& /*secondColor*/, const fpVector2& /*pivot*/, uint32_t /*flags*/)
{
    Take();
}

void NullTextureBatch::AddQuad(const QuadDescription& /*description*/)
{
    Take();
}

void NullTextureBatch::AddQuad(const Texture& /*texture*/, const fpRect& /*destination*/, const fpRect& /*source*/,
                               const uint32_t& /*color*/, float /*z*/)
{
    Take();
}

void NullTextureBatch::AddVertexQuad(const std::shared_ptr<PhysicalTexture>& /*texture*/,
                                     const Quad<CommonBatchVertexFormat>& /*quad*/)
{
    Take();
}

// Does not reset m_count: quads taken since the last Flush still use up room in this pass.
void NullTextureBatch::Begin(BlendMode mode, ITextureEffect* /*effect*/, const Matrix4& transform)
{
    m_blendMode = mode;
    m_transform = transform;
    m_inBatch = true;
    ++m_passes;
}

void NullTextureBatch::Flush()
{
    m_inBatch = false;
    // The count must be added before it is cleared. An empty flush adds nothing here but still
    // raises m_flushes.
    m_flushedQuads += m_count;
    m_count = 0;
    ++m_flushes;
}

void NullTextureBatch::SetCamera(const Camera& camera)
{
    m_camera = camera;
}

} // namespace zov
