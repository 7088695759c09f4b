#include "QuadBatch.h"
#include "GLState.h"

#include "GLStateCache.h"
#include "ColorTextureEffect.h"
#include "QuadIndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>

#include <cstddef>

namespace zov {

namespace {

using BatchQuad = Quad<CommonBatchVertexFormat>;
static_assert(sizeof(BatchQuad) == 96);

} // namespace

QuadBatch::QuadBatch(int maxQuads) : GenericBatch(CheckedBatchQuadCount(maxQuads, "Quad batch"), 0.0f)
{
    m_indexBuffer = CreateQuadIndexBuffer(m_capacity);
    m_defaultEffect = std::make_unique<ColorTextureEffect>();
}

QuadBatch::~QuadBatch() = default;

void QuadBatch::Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform)
{
    BeginPass(transform);
    m_blendMode = mode;
    m_effect = effect != nullptr ? effect : m_defaultEffect.get();
}

void QuadBatch::SetDepthTest(bool enabled)
{
    m_depthTest = enabled;
}

void QuadBatch::Flush()
{
    m_inBatch = false;
    // A flush without Begin has no effect of its own; the default one draws.
    ITextureEffect& effect = m_effect != nullptr ? *m_effect : *m_defaultEffect;
    const int position = effect.GetPositionAttribute();

    // Without a usable program (no position attribute) nothing can be drawn.
    if (m_count > 0 && position >= 0) {
        m_textureRuns.push_back(TextureRun{m_count, nullptr});
        VertexBuffer* buffer = AcquireVertexBuffer(static_cast<unsigned>(m_count * sizeof(BatchQuad)));
        buffer->Upload(m_quads.get(), m_count * sizeof(BatchQuad), false);

        SetBlendMode(m_blendMode);
        SetGLDepthTest(m_depthTest);
        SetGLDepthWrite(m_depthTest);
        effect.SetMatrices(camera);
        effect.Apply();

        const int color = effect.GetColorAttribute();
        const int texCoord = effect.GetTexCoordAttribute();
        constexpr int kStride = sizeof(CommonBatchVertexFormat);
        SetGLCullFace(false);
        BindArrayBuffer(buffer->GetName());
        SetVertexAttribute(position, 3, GL_FLOAT, false, kStride, BufferByteOffset(0));
        SetVertexAttribute(color, 4, GL_UNSIGNED_BYTE, true, kStride,
                           BufferByteOffset(offsetof(CommonBatchVertexFormat, color)));
        SetVertexAttribute(texCoord, 2, GL_FLOAT, false, kStride,
                           BufferByteOffset(offsetof(CommonBatchVertexFormat, u)));
        // Arrays another effect left enabled would read past this buffer's vertices.
        DisableVertexArraysExcept(VertexArrayBit(position) | VertexArrayBit(color) | VertexArrayBit(texCoord));
        BindElementBuffer(m_indexBuffer->GetName());

        DrawTextureRuns(effect, m_textureRuns);

        // The arrays stay enabled and the buffers bound for the next flush;
        // the pool keeps the buffer alive until it is recycled.
        ReleaseVertexBuffer(buffer);
    }
    ResetPass();
    m_effect = nullptr;
}

void QuadBatch::AddTexturedQuad(const Texture& texture, const fpVector2& position, const uint32_t& color,
                                const fpVector2& pivot, const fpVector2& scale)
{
    Place(texture, QuadTransform2D::Place(position, 0.0f, m_depth, scale), texture.rect, color, pivot, 0);
}

} // namespace zov
