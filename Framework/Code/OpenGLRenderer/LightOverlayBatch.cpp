/*
 * Gathers lit quads in CPU memory and draws them with one upload per flush. Each adding method
 * notes the quad count, lets the generic batch write the quad, then has Stamp put the current
 * light setting into its vertices. Flush closes the list of texture runs, copies the quads to a
 * pooled vertex buffer, has ApplyState set blending, depth, effect and vertex arrays, and draws
 * the runs. Blend mode, depth mode and effect take hold at Flush, so they cover the whole pass,
 * while the light setting is fixed quad by quad.
 */
#include "LightOverlayBatch.h"
#include "GLState.h"

#include "Assert.h"
#include "GLStateCache.h"
#include "LightOverlayEffect.h"
#include "QuadIndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>

#include <cstddef>

namespace zov {

namespace {

using LightQuad = LightOverlayQuad;
// Four vertices of 28 bytes: position 12, colour 4, texture coordinates 8, stamp 4. Flush uploads
// the quads as raw bytes, so padding would change the upload size and stride.
static_assert(sizeof(LightQuad) == 112);

} // namespace

LightOverlayBatch::LightOverlayBatch(int maxQuads)
    : GenericBatch(CheckedBatchQuadCount(maxQuads, "Light overlay batch"), 0.0f)
{
    // Sized for the full capacity once, so a flush uploads vertices only.
    m_indexBuffer = CreateQuadIndexBuffer(m_capacity);
    m_defaultEffect = std::make_unique<LightOverlayEffect>();
    m_effect = m_defaultEffect.get();
    // The quad storage starts value-initialised: every stamp is 0.
}

// Defined here because deleting m_indexBuffer needs the complete VertexBuffer, which the header
// only declares.
LightOverlayBatch::~LightOverlayBatch() = default;

void LightOverlayBatch::SetEffect(ILightOverlayEffect* effect)
{
    if (effect == nullptr) {
        m_effect = m_defaultEffect.get();
        return;
    }
    // ILightOverlayEffect is a virtual base, from which static_cast cannot go down. An effect of
    // another kind gives null and trips the assertion.
    m_effect = dynamic_cast<LightOverlayEffectBase*>(effect);
    ASSERT_RELEASE(m_effect != nullptr, "The light overlay batch draws only with GL light overlay effects");
}

// The batch keeps no copy of the effect parameters: they stay with the effect current at the call,
// so after SetEffect the new one needs its own.
void LightOverlayBatch::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_effect->SetOverlayTexture(texture);
}

void LightOverlayBatch::SetLightSettingLut(const PhysicalTexture& texture)
{
    m_effect->SetLightSettingLut(texture);
}

void LightOverlayBatch::SetOverlayTexGen(const Matrix4& texGen)
{
    m_effect->SetOverlayTexGen(texGen);
}

void LightOverlayBatch::SetOffsets(std::span<const float, 16> offsets)
{
    m_effect->SetOffsets(offsets);
}

void LightOverlayBatch::Begin(BlendMode blend, const Matrix4& model)
{
    BeginPass(model);
    m_blendMode = blend;
    // A setting chosen before Begin is lost here, so callers set it afterwards.
    lightSetting = 0;
}

void LightOverlayBatch::Begin(BlendMode blend, ITextureEffect* /*effect*/, const Matrix4& model)
{
    Begin(blend, model);
}

void LightOverlayBatch::AddQuad(const QuadDescription& description)
{
    // Taken before the addition: the old count is the slot an accepted quad gets, and an unchanged
    // count tells Stamp that none was added.
    const size_t slot = m_count;
    GenericBatch::AddQuad(description);
    Stamp(slot);
}

void LightOverlayBatch::AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source,
                                const uint32_t& color, float z)
{
    const size_t slot = m_count;
    GenericBatch::AddQuad(texture, destination, source, color, z);
    Stamp(slot);
}

void LightOverlayBatch::AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                                      const Quad<CommonBatchVertexFormat>& quad)
{
    const size_t slot = m_count;
    GenericBatch::AddVertexQuad(texture, quad);
    Stamp(slot);
}

LightOverlayQuad& LightOverlayBatch::AllocQuad(const std::shared_ptr<PhysicalTexture>& texture)
{
    const size_t slot = m_count;
    LightOverlayQuad& quad = NextQuad(texture);
    // Stamped before the caller fills the quad, so a caller that assigns whole vertices overwrites
    // the stamp.
    Stamp(slot);
    return quad;
}

void LightOverlayBatch::Stamp(size_t slot)
{
    // Only a counted quad is stamped: a quad that was refused (empty texture)
    // or dropped into the spare slot of a full batch has no slot of its own,
    // and nothing is written beyond the storage.
    if (m_count == slot) {
        return;
    }
    // With lightSetting 5, all the quad's vertices carry the bytes 0, 0, 0, 5.
    for (LightOverlayVertex& vertex : m_quads[slot].vertices) {
        vertex.lightStamp[0] = 0;
        vertex.lightStamp[1] = 0;
        vertex.lightStamp[2] = 0;
        vertex.lightStamp[3] = lightSetting;
    }
}

void LightOverlayBatch::ApplyState(LightOverlayEffectBase& effect, const VertexBuffer& vertices)
{
    // Must come before the depth switch, as setting the blend mode opens the colour mask that the
    // pre-pass closes.
    SetBlendMode(m_blendMode);
    switch (depthMode) {
    case kLightDepthOff:
        SetGLDepthTest(false);
        SetGLDepthWrite(false);
        break;
    case kLightDepthPrePass:
        SetGLDepthTest(true);
        glDepthFunc(GL_LESS);
        SetGLDepthWrite(true);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // The next SetBlendMode, whatever its mode, must open the mask again.
        ForgetBlendMode();
        // Only fully opaque fragments write depth; one with alpha 0.5 leaves the depth buffer
        // untouched.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_EQUAL, 1.0f);
        break;
    case kLightDepthTest:
        // Uses the depth function in force. After a pre-pass flush that is GL_LEQUAL, so fragments
        // at the very depth it wrote still pass.
        SetGLDepthTest(true);
        SetGLDepthWrite(false);
        break;
    default:
        break;
    }
    effect.SetMatrices(camera);
    effect.Apply();

    constexpr int kStride = sizeof(LightOverlayVertex);
    const int position = effect.GetPositionAttribute();
    const int color = effect.GetColorAttribute();
    const int texCoord = effect.GetTexCoordAttribute();
    const int stamp = effect.GetColor2Attribute();
    // Attribute pointers refer to the array buffer bound when they are set, so this bind comes
    // first.
    BindArrayBuffer(vertices.GetName());
    SetVertexAttribute(position, 3, GL_FLOAT, false, kStride, BufferByteOffset(0));
    EnableVertexArray(position);
    SetVertexAttribute(color, 4, GL_UNSIGNED_BYTE, true, kStride,
                       BufferByteOffset(offsetof(LightOverlayVertex, color)));
    SetVertexAttribute(texCoord, 2, GL_FLOAT, false, kStride, BufferByteOffset(offsetof(LightOverlayVertex, u)));
    // Not normalised, unlike the colour: a stamp byte of 5 reaches the shader as 5.0, while a
    // colour byte of 255 becomes 1.0.
    SetVertexAttribute(stamp, 4, GL_UNSIGNED_BYTE, false, kStride,
                       BufferByteOffset(offsetof(LightOverlayVertex, lightStamp)));
    // Arrays another effect left enabled would read past this buffer's vertices.
    DisableVertexArraysExcept(VertexArrayBit(position) | VertexArrayBit(color) | VertexArrayBit(texCoord) |
                              VertexArrayBit(stamp));
    BindElementBuffer(m_indexBuffer->GetName());
}

void LightOverlayBatch::Flush()
{
    m_inBatch = false;
    LightOverlayEffectBase& effect = *m_effect;
    const int position = effect.GetPositionAttribute();

    // Without a usable program (no position attribute) nothing can be drawn.
    if (m_count > 0 && position >= 0) {
        // A closing entry without a texture, placed at the quad count to mark where the last real
        // run ends.
        m_textureRuns.push_back(TextureRun{m_count, nullptr});
        VertexBuffer* buffer = AcquireVertexBuffer(static_cast<unsigned>(m_count * sizeof(LightQuad)));
        buffer->Upload(m_quads.get(), m_count * sizeof(LightQuad), false);
        ApplyState(effect, *buffer);

        DrawTextureRuns(effect, m_textureRuns);

        // The arrays stay enabled and the buffers bound for the next flush.
        if (depthMode == kLightDepthPrePass) {
            // Colour writes stay off until the next blend-mode change.
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_ALPHA_TEST);
        }
        ReleaseVertexBuffer(buffer);
    }
    // Also reached when nothing was drawn, so undrawable quads do not pile up into the next pass.
    ResetPass();
}

} // namespace zov
