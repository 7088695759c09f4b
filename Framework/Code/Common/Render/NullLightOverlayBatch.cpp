/*
 * Turns draw calls into recorded quads instead of GPU work. The sprite calls funnel through
 * DrawRegion and DrawTransformed into AddQuad, which computes the corners, while the other quad
 * calls fill their slots directly. All of them get a slot from Take, which enforces the texture
 * and capacity rules. Begin sets the state of a cycle, and Flush moves the pending quads to the
 * drawn list and records the state in force at that moment. The effect setters forward to
 * whichever effect is current.
 */
#include "NullLightOverlayBatch.h"

#include "NullLightOverlayEffect.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "Texture.h"

#include <cmath>

namespace zov {

namespace {

// The matrix of a quad placed at position, turned by angle and scaled, as the
// quad batches place their sprites.
Matrix4 PlacementMatrix(const fpVector2& position, float angle, float z, const fpVector2& scale)
{
    // An unturned quad skips the trigonometry and gets exact 0 and 1.
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    // Column-major, with the translation in elements 12 to 14, as TransformPoint reads it. With
    // position (10, 20), scale (2, 2) and angle 0, the point (4, 0) lands on (18, 20).
    return Matrix4{{scale.x * c, scale.x * s, 0.0f, 0.0f, -scale.y * s, scale.y * c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                    0.0f, position.x, position.y, z, 1.0f}};
}

// Treats the matrix as affine: the bottom row is ignored and there is no divide by w.
void TransformPoint(const Matrix4& m, float& x, float& y, float& z)
{
    // The results go to locals first because x, y and z are both input and output; writing x early
    // would spoil ty and tz.
    const float tx = x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12];
    const float ty = x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13];
    const float tz = x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14];
    x = tx;
    y = ty;
    z = tz;
}

} // namespace

NullLightOverlayBatch::NullLightOverlayBatch(size_t maxQuads)
    : m_maxQuads(maxQuads), m_defaultEffect(std::make_unique<NullLightOverlayEffect>())
{
    // From here on m_effect is never null, which lets the forwarding setters use it unchecked.
    m_effect = m_defaultEffect.get();
}

// Defined here because the header only forward-declares NullLightOverlayEffect, and unique_ptr
// needs the complete type to delete it.
NullLightOverlayBatch::~NullLightOverlayBatch() = default;

LightOverlayQuad* NullLightOverlayBatch::Take(const std::shared_ptr<PhysicalTexture>& texture)
{
    // Tested before the capacity, so a quad without a texture never counts as dropped, even in a
    // full cycle.
    if (!texture) {
        return nullptr;
    }
    if (m_pending.size() >= m_maxQuads) {
        ++m_dropped;
        return nullptr;
    }
    PendingQuad& pending = m_pending.emplace_back();
    pending.texture = texture;
    for (LightOverlayVertex& vertex : pending.quad.vertices) {
        // The setting is stamped when the slot is taken, so a later SetLightSetting affects only
        // later quads.
        vertex.lightStamp[3] = m_lightSetting;
    }
    // Points into the deque and stays valid while more quads are added, until Flush clears it.
    return &pending.quad;
}

void NullLightOverlayBatch::Draw(const Texture& texture, const fpVector2& position)
{
    DrawRegion(texture, position, texture.rect, 0xFFFFFFFFu, 0u, fpVector2(), 0.0f, 0.0f, fpVector2(1.0f, 1.0f), 0);
}

void NullLightOverlayBatch::DrawRotated(const Texture& texture, const fpVector2& position, float angle)
{
    DrawRegion(texture, position, texture.rect, 0xFFFFFFFFu, 0u, fpVector2(), angle, 0.0f, fpVector2(1.0f, 1.0f), 0);
}

void NullLightOverlayBatch::Draw(const Texture& texture, const fpVector2& position, const uint32_t& color)
{
    DrawRegion(texture, position, texture.rect, color, 0u, fpVector2(), 0.0f, 0.0f, fpVector2(1.0f, 1.0f), 0);
}

void NullLightOverlayBatch::DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                                       const uint32_t& secondColor, const fpVector2& pivot, float angle, float z,
                                       const fpVector2& scale, uint32_t flags)
{
    DrawRegion(texture, position, texture.rect, color, secondColor, pivot, angle, z, scale, flags);
}

void NullLightOverlayBatch::DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source,
                                       const uint32_t& color, const uint32_t& secondColor, const fpVector2& pivot,
                                       float angle, float z, const fpVector2& scale, uint32_t flags)
{
    DrawTransformed(texture, PlacementMatrix(position, angle, z, scale), source, color, secondColor, pivot, flags);
}

void NullLightOverlayBatch::DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source,
                                            const uint32_t& color, const uint32_t& /*secondColor*/,
                                            const fpVector2& pivot, uint32_t flags)
{
    QuadDescription description;
    description.transform = transform;
    description.source = source;
    description.pivot = pivot;
    // Borrows the address of the caller's shared pointer, which is enough because AddQuad reads it
    // before returning.
    description.texture = &texture.texture;
    description.color = color;
    description.flags = flags;
    AddQuad(description);
}

void NullLightOverlayBatch::AddQuad(const QuadDescription& description)
{
    LightOverlayQuad* quad = Take(description.texture != nullptr ? *description.texture : nullptr);
    if (quad == nullptr) {
        return;
    }
    // Top-left, bottom-left, top-right, bottom-right of the source region.
    const float xs[4] = {0.0f, 0.0f, description.source.w, description.source.w};
    const float ys[4] = {0.0f, description.source.h, 0.0f, description.source.h};
    for (int i = 0; i < 4; ++i) {
        LightOverlayVertex& vertex = quad->vertices[i];
        // Subtracting the pivot first puts it at the transform's origin, so turning and scaling
        // happen around it. A 32 by 16 source with pivot (16, 8) placed at (100, 50) spans (84,
        // 42) to (116, 58) before the batch transform.
        vertex.x = xs[i] - description.pivot.x;
        vertex.y = ys[i] - description.pivot.y;
        vertex.z = 0.0f;
        TransformPoint(description.transform, vertex.x, vertex.y, vertex.z);
        // The batch transform comes second, on the placed corner. It is applied now rather than at
        // Flush, so the recorded positions are already final.
        TransformPoint(m_transform, vertex.x, vertex.y, vertex.z);
        vertex.color = description.color;
    }
}

void NullLightOverlayBatch::AddQuad(const Texture& texture, const fpRect& destination, const fpRect& /*source*/,
                                    const uint32_t& color, float z)
{
    LightOverlayQuad* quad = Take(texture.texture);
    if (quad == nullptr) {
        return;
    }
    // The destination corners are stored as given, without m_transform. A rectangle at (10, 20)
    // sized 30 by 40 gives x 10, 10, 40, 40 and y 20, 60, 20, 60.
    const float xs[4] = {destination.x, destination.x, destination.x + destination.w, destination.x + destination.w};
    const float ys[4] = {destination.y, destination.y + destination.h, destination.y, destination.y + destination.h};
    for (int i = 0; i < 4; ++i) {
        quad->vertices[i].x = xs[i];
        quad->vertices[i].y = ys[i];
        quad->vertices[i].z = z;
        quad->vertices[i].color = color;
    }
}

void NullLightOverlayBatch::AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                                          const Quad<CommonBatchVertexFormat>& in)
{
    LightOverlayQuad* quad = Take(texture);
    if (quad == nullptr) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const CommonBatchVertexFormat& v = in.vertices[i];
        // The whole vertex is replaced, including the stamp Take wrote, so the light setting has
        // to be written again. Positions and texture coordinates are copied untransformed.
        quad->vertices[i] = LightOverlayVertex{v.x, v.y, v.z, v.color, v.u, v.v, {0, 0, 0, m_lightSetting}};
    }
}

LightOverlayQuad& NullLightOverlayBatch::AllocQuad(const std::shared_ptr<PhysicalTexture>& texture)
{
    LightOverlayQuad* quad = Take(texture);
    // A refused caller still gets writable memory: the spare quad is shared by all refusals and is
    // never recorded.
    return quad != nullptr ? *quad : m_spare;
}

// The effect argument is not used; the one chosen through SetEffect stays current.
void NullLightOverlayBatch::Begin(BlendMode mode, ITextureEffect* /*effect*/, const Matrix4& transform)
{
    Begin(mode, transform);
}

void NullLightOverlayBatch::Begin(BlendMode blend, const Matrix4& model)
{
    m_blendMode = blend;
    m_transform = model;
    // Each cycle starts at light setting 0, so SetLightSetting must be called after Begin to have
    // an effect.
    m_lightSetting = 0;
    m_inBatch = true;
    ++m_begins;
}

void NullLightOverlayBatch::Flush()
{
    FlushRecord record;
    record.blend = m_blendMode;
    record.effect = m_effect;
    record.depthMode = m_depthMode;
    // Taken before the quads are appended, so it is the index of this flush's first quad. If the
    // first flush has 3 quads and the second 2, the second record gets firstQuad 3 and quadCount
    // 2.
    record.firstQuad = m_drawn.size();
    record.quadCount = m_pending.size();
    for (PendingQuad& pending : m_pending) {
        // The record is pushed after this loop, so the current size of m_flushes is already its
        // index.
        m_drawn.push_back(DrawnQuad{std::move(pending.texture), pending.quad, m_flushes.size()});
    }
    // An empty cycle is recorded too, with quadCount 0.
    m_flushes.push_back(record);
    m_pending.clear();
    m_inBatch = false;
}

void NullLightOverlayBatch::SetCamera(const Camera& camera)
{
    m_camera = camera;
}

void NullLightOverlayBatch::SetEffect(ILightOverlayEffect* effect)
{
    // The batch does not own a passed effect, which must outlive its use here; null switches back
    // to the default.
    m_effect = effect != nullptr ? effect : m_defaultEffect.get();
}

ILightOverlayEffect& NullLightOverlayBatch::GetEffect() const
{
    return *m_effect;
}

ILightOverlayEffect& NullLightOverlayBatch::GetDefaultEffect() const
{
    return *m_defaultEffect;
}

void NullLightOverlayBatch::SetOverlayTexture(const PhysicalTexture& texture)
{
    // Reaches only the effect current now, so SetEffect has to come first; a later switch does not
    // carry the texture over.
    m_effect->SetOverlayTexture(texture);
}

void NullLightOverlayBatch::SetLightSettingLut(const PhysicalTexture& texture)
{
    m_effect->SetLightSettingLut(texture);
}

void NullLightOverlayBatch::SetOverlayTexGen(const Matrix4& texGen)
{
    m_effect->SetOverlayTexGen(texGen);
}

void NullLightOverlayBatch::SetOffsets(std::span<const float, 16> offsets)
{
    m_effect->SetOffsets(offsets);
}

// Indices start again from 0 afterwards. Pending quads and the begin and dropped counts are kept.
void NullLightOverlayBatch::ClearRecords()
{
    m_flushes.clear();
    m_drawn.clear();
}

} // namespace zov
