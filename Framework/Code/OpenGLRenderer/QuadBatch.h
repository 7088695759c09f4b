#pragma once

#include "BlendMode.h"
#include "CommonBatchVertexFormat.h"
#include "GenericBatch.h"

#include <memory>

namespace zov {

class ColorTextureEffect;
class ITextureEffect;
class VertexBuffer;

// The textured-quad batch: every sprite, text, frame, particle and widget
// pass draws through one. A pass is Begin, additions, Flush; Flush uploads
// all quads in one buffer and issues one glDrawElements per texture run.
//
// The effect handed to Begin is borrowed until Flush and must outlive it.
// Main thread, with the GL context current, for construction, Flush and
// destruction.
class QuadBatch final : public GenericBatch<Quad<CommonBatchVertexFormat>, true>
{
public:
    // maxQuads above kMaxBatchQuads (16-bit indices) or below 0 is refused
    // with a release assertion.
    explicit QuadBatch(int maxQuads);
    ~QuadBatch() override;

    // Opens a pass: blend mode, effect (null: the batch's ColorTextureEffect)
    // and model transform applied to the quads added from here on.
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override;
    // Draws and empties the batch. Without a Begin it draws with the default
    // effect and the last blend mode.
    void Flush() override;
    // Depth test and writes for the following flushes.
    void SetDepthTest(bool enabled);

    using GenericBatch::AddQuad;
    // Sealed: the simple draw operations place their quads without it.
    void AddQuad(const QuadDescription& description) final { GenericBatch::AddQuad(description); }
    // The texture's rect scaled by scale, pivot on position, at the batch depth.
    void AddTexturedQuad(const Texture& texture, const fpVector2& position, const uint32_t& color,
                         const fpVector2& pivot, const fpVector2& scale);

    BlendMode GetBlendMode() const { return m_blendMode; }
    ColorTextureEffect& GetDefaultEffect() { return *m_defaultEffect; }

private:
    std::unique_ptr<VertexBuffer> m_indexBuffer;
    BlendMode m_blendMode = kBlendAlpha;
    bool m_depthTest = false;
    std::unique_ptr<ColorTextureEffect> m_defaultEffect;
    ITextureEffect* m_effect = nullptr;
};

} // namespace zov
