#pragma once

#include "Camera.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "QuadPlacement.h"
#include "QuadTransform2D.h"
#include "QuadVertexWriter.h"
#include "SinCos.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zov {

// Largest maxQuads a batch with 16-bit indices can address: its capacity
// (maxQuads + 1 quads, the last a spare) must stay within 65536 vertices.
constexpr size_t kMaxBatchQuads = 16383;

// The CPU side of a quad batch over the quad type QuadT (Quad<V>): quads are
// transformed on the CPU into a fixed array of capacity = maxQuads + 1 slots
// and grouped into runs of one texture; the concrete batch uploads and draws
// them. V provides the members x, y, z, color, u, v.
//
// When the batch is full further quads go to the spare last slot, uncounted,
// and are dropped. Texture runs hold a reference to their texture until the
// next flush. Main thread only; one pass at a time.
//
// kSealedAddQuad is for a batch whose AddQuad nobody overrides (QuadBatch
// seals it with final): its draw operations then place the quad themselves,
// with a QuadTransform2D and no QuadDescription, full Matrix4 or virtual
// call, since no override could miss the quad. Otherwise every draw operation
// goes through AddQuad.
//
// Base is ITextureBatch or an interface derived from it that the concrete
// batch implements (ILightOverlayBatch).
template <class QuadT, bool kSealedAddQuad = false, class Base = ITextureBatch>
class GenericBatch : public Base
{
public:
    using Vertex = typename QuadT::Vertex;

    struct TextureRun
    {
        size_t firstQuad = 0;
        std::shared_ptr<PhysicalTexture> texture; // null for the end marker
    };

    // The camera the next flush uses; the owner of the pass sets it.
    Camera camera;

    GenericBatch(size_t maxQuadCount, float depthValue)
        : m_quads(std::make_unique<QuadT[]>(maxQuadCount + 1))
        , m_capacity(maxQuadCount + 1)
        , m_maxQuads(maxQuadCount)
        , m_depth(depthValue)
    {
    }
    ~GenericBatch() override = default;

    GenericBatch(const GenericBatch&) = delete;
    GenericBatch& operator=(const GenericBatch&) = delete;

    // Starts a new run when the texture's GL name differs from the current one.
    void SetTexture(const std::shared_ptr<PhysicalTexture>& texture)
    {
        const uint32_t name = texture ? texture->GetGlName() : 0;
        if (name != m_currentTexture || m_textureRuns.empty()) {
            m_textureRuns.push_back(TextureRun{m_count, texture});
            m_currentTexture = name;
        }
    }

    // The next slot for a quad of the texture, counted; the spare slot,
    // uncounted, when the batch is full (writes to it are discarded).
    QuadT& NextQuad(const std::shared_ptr<PhysicalTexture>& texture)
    {
        if (m_count < m_maxQuads) {
            SetTexture(texture);
            return m_quads[m_count++];
        }
        return m_quads[m_maxQuads];
    }

    void Draw(const Texture& texture, const fpVector2& position) override
    {
        Place(texture, QuadTransform2D::Place(position, 0.0f, m_depth, fpVector2(1.0f, 1.0f)), texture.rect,
              0xFFFFFFFFu, fpVector2(), 0);
    }

    void DrawRotated(const Texture& texture, const fpVector2& position, float angle) override
    {
        Place(texture, QuadTransform2D::Place(position, angle, m_depth, fpVector2(1.0f, 1.0f)), texture.rect,
              0xFFFFFFFFu, fpVector2(), 0);
    }

    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override
    {
        Place(texture, QuadTransform2D::Place(position, 0.0f, m_depth, fpVector2(1.0f, 1.0f)), texture.rect, color,
              fpVector2(), 0);
    }

    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& /*secondColor*/, const fpVector2& pivot, float angle, float z,
                    const fpVector2& scale, uint32_t flags) override
    {
        Place(texture, QuadTransform2D::Place(position, angle, z, scale), texture.rect, color, pivot, flags);
    }

    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t& /*secondColor*/, const fpVector2& pivot, float angle, float z,
                    const fpVector2& scale, uint32_t flags) override
    {
        Place(texture, QuadTransform2D::Place(position, angle, z, scale), source, color, pivot, flags);
    }

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& /*secondColor*/, const fpVector2& pivot, uint32_t flags) override
    {
        if constexpr (kSealedAddQuad) {
            Place(texture, QuadTransform2D::FromMatrix(transform), source, color, pivot, flags);
        } else {
            QuadDescription d;
            d.transform = transform;
            Submit(d, texture, source, color, pivot, flags);
        }
    }

    void AddQuad(const QuadDescription& d) override
    {
        if (d.texture != nullptr) {
            Write(*d.texture, QuadTransform2D::FromMatrix(d.transform), d.source, d.pivot, d.flags, d.color);
        }
    }

    // Sealed, the run is written here: the texture checked and its run
    // recorded once, the angles' sines and cosines four at a time. Otherwise
    // each quad goes through AddQuad, which an override must see.
    void AddQuads(const Texture& texture, std::span<const QuadPlacement> quads, const Matrix4* transform) override
    {
        if constexpr (kSealedAddQuad) {
            WriteRun(texture, quads, transform);
        } else {
            ITextureBatch::AddQuads(texture, quads, transform);
        }
    }

    void SetCamera(const Camera& newCamera) override { camera = newCamera; }
    const Camera& GetCamera() const override { return camera; }

    using ITextureBatch::AddQuad;
    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override
    {
        if (!texture.texture) {
            return;
        }
        const fpVector2& texel = texture.texture->GetTexelScale();
        const QuadCorners corners{
            destination.x,      destination.y,      destination.x + destination.w,   destination.y + destination.h,
            source.x * texel.x, source.y * texel.y, (source.x + source.w) * texel.x, (source.y + source.h) * texel.y};
        // The corners as they are: x 1 + y 0 + 0 is x again for any finite x.
        const QuadTransform2D atDepth{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, z, 1.0f}};
        WriteQuadVertices(NextQuad(texture.texture), atDepth, corners, color, false);
    }

    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& in) override
    {
        if (!texture) {
            return;
        }
        QuadT& quad = NextQuad(texture);
        for (int i = 0; i < 4; ++i) {
            const CommonBatchVertexFormat& v = in.vertices[i];
            Vertex& out = quad.vertices[i];
            out.x = v.x;
            out.y = v.y;
            out.z = v.z;
            out.color = v.color;
            out.u = v.u;
            out.v = v.v;
        }
    }

    size_t GetCount() const { return m_count; }
    size_t GetCapacity() const { return m_capacity; }
    size_t GetMaxQuads() const { return m_maxQuads; }
    float GetDepth() const { return m_depth; }
    bool IsInBatch() const { return m_inBatch; }
    const Matrix4& GetTransform() const { return m_transform; }
    bool IsTransformIdentity() const { return m_transformIsIdentity; }
    // Runs recorded since the last flush, in quad order.
    const std::vector<TextureRun>& GetTextureRuns() const { return m_textureRuns; }
    // The counted quads, GetCount() of them.
    const QuadT* GetQuads() const { return m_quads.get(); }

protected:
    // A quad of a draw operation: straight into its slot when AddQuad is
    // sealed, else as a QuadDescription through AddQuad. Both give the same
    // vertices.
    void Place(const Texture& texture, const QuadTransform2D& t, const fpRect& source, uint32_t color,
               const fpVector2& pivot, uint32_t flags)
    {
        if constexpr (kSealedAddQuad) {
            Write(texture.texture, t, source, pivot, flags, color);
        } else {
            // Whole rows into the record, as AddQuad reads them: a row read
            // back from narrower writes stalls longer than the quad takes.
            QuadDescription d;
            StoreRow(&d.transform.m[0], t.xAxis);
            StoreRow(&d.transform.m[4], t.yAxis);
            StoreRow(&d.transform.m[12], t.origin);
            d.transform.m[10] = 1.0f;
            Submit(d, texture, source, color, pivot, flags);
        }
    }

    // One store of the four floats, so that a reader of the whole row gets
    // it forwarded.
    static void StoreRow(float* out, const float (&row)[4])
    {
#if defined(__SSE2__)
        _mm_storeu_ps(out, _mm_setr_ps(row[0], row[1], row[2], row[3]));
#else
        std::memcpy(out, row, sizeof(row));
#endif
    }

    // The rest of d, whose transform is set, and the quad through AddQuad.
    void Submit(QuadDescription& d, const Texture& texture, const fpRect& source, uint32_t color,
                const fpVector2& pivot, uint32_t flags)
    {
        d.source = source;
        d.pivot = pivot;
        d.texture = &texture.texture;
        d.color = color;
        d.flags = flags;
        AddQuad(d);
    }

    // Starts a pass: the model transform (identity compared numerically) and
    // fresh texture tracking. Quads added before stay in the batch.
    void BeginPass(const Matrix4& transform)
    {
        m_transform = transform;
        m_transformIsIdentity = transform == Matrix4::Identity();
        m_inBatch = true;
        m_currentTexture = 0;
    }

    // Forgets the quads and runs after a flush.
    void ResetPass()
    {
        m_inBatch = false;
        m_textureRuns.clear();
        m_count = 0;
        m_currentTexture = 0;
    }

    std::unique_ptr<QuadT[]> m_quads;
    size_t m_count = 0;
    size_t m_capacity;
    size_t m_maxQuads;
    std::vector<TextureRun> m_textureRuns;
    uint32_t m_currentTexture = 0;
    bool m_inBatch = false;
    Matrix4 m_transform = Matrix4::Identity();
    bool m_transformIsIdentity = true;
    float m_depth;

private:
    // The quad of source about pivot, placed by t and then by the batch
    // transform, flipped and snapped as flags say, into the next slot. An
    // empty texture draws nothing.
    void Write(const std::shared_ptr<PhysicalTexture>& texture, const QuadTransform2D& t, const fpRect& source,
               const fpVector2& pivot, uint32_t flags, uint32_t color)
    {
        if (!texture) {
            return;
        }
        const QuadCorners corners = MakeQuadCorners(source, pivot, texture->GetTexelScale(), flags);
        const bool snap = (flags & kQuadSnapToUnits) != 0;
        QuadT& quad = NextQuad(texture);
        if (m_transformIsIdentity) {
            WriteQuadVertices(quad, t, corners, color, snap);
        } else {
            WriteQuadVertices(quad, t.Then(m_transform), corners, color, snap);
        }
    }

    // AddQuads of the sealed batch: the same vertices as Write gives for each
    // quad's DrawRegion (or DrawTransformed with the product), but for the
    // sines and cosines of SinCos4. Quads beyond the room are dropped.
    void WriteRun(const Texture& texture, std::span<const QuadPlacement> quads, const Matrix4* transform)
    {
        if (!texture.texture || m_count >= m_maxQuads) {
            return;
        }
        const size_t n = std::min(quads.size(), m_maxQuads - m_count);
        if (n == 0) {
            return;
        }
        SetTexture(texture.texture);
        const fpVector2 texel = texture.texture->GetTexelScale();
        QuadT* out = &m_quads[m_count];
        m_count += n;
        // Nothing but a move after the placements (the common case): written
        // in one pass with the move folded into the origins.
        if (m_transformIsIdentity && (transform == nullptr || IsTranslation(*transform))) {
            const float none[3] = {0.0f, 0.0f, 0.0f};
            WritePlacedQuads(out, quads.data(), n, texel, transform != nullptr ? &transform->m[12] : none);
            return;
        }
        for (size_t first = 0; first < n; first += 4) {
            const size_t group = std::min<size_t>(4, n - first);
            float sines[4];
            float cosines[4];
            PlacementSinCos(&quads[first], group, sines, cosines);
            for (size_t i = 0; i < group; ++i) {
                const QuadPlacement& p = quads[first + i];
                const float s = sines[i];
                const float c = cosines[i];
                QuadTransform2D t{{p.scale.x * c, p.scale.x * s, 0.0f, 0.0f},
                                  {-p.scale.y * s, p.scale.y * c, 0.0f, 0.0f},
                                  {p.position.x, p.position.y, p.z, 1.0f}};
                if (transform != nullptr) {
                    t = t.Then(*transform);
                }
                if (!m_transformIsIdentity) {
                    t = t.Then(m_transform);
                }
                WriteQuadVertices(out[first + i], t, MakeQuadCorners(p.source, p.pivot, texel, p.flags), p.color,
                                  (p.flags & kQuadSnapToUnits) != 0);
            }
        }
    }

    // True when m only moves: the identity but for its translation row.
    static bool IsTranslation(const Matrix4& m)
    {
        for (int i = 0; i < 12; ++i) {
            if (m.m[i] != ((i % 5) == 0 ? 1.0f : 0.0f)) {
                return false;
            }
        }
        return m.m[15] == 1.0f;
    }
};

} // namespace zov
