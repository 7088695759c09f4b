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
        constexpr GLsizei kStride = sizeof(CommonBatchVertexFormat);
        glDisable(GL_CULL_FACE);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->GetName());
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, kStride, BufferByteOffset(0));
        if (color >= 0) {
            glVertexAttribPointer(static_cast<GLuint>(color), 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                                  BufferByteOffset(offsetof(CommonBatchVertexFormat, color)));
        }
        if (texCoord >= 0) {
            glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, kStride,
                                  BufferByteOffset(offsetof(CommonBatchVertexFormat, u)));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer->GetName());

        DrawTextureRuns(effect, m_textureRuns);

        glDisableVertexAttribArray(static_cast<GLuint>(position));
        if (color >= 0) {
            glDisableVertexAttribArray(static_cast<GLuint>(color));
        }
        if (texCoord >= 0) {
            glDisableVertexAttribArray(static_cast<GLuint>(texCoord));
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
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
