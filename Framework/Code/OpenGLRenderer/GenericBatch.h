#pragma once

#include "Camera.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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
// seals it with final): its simple draw operations then place the quad
// themselves, with a 2D transform and no QuadDescription or virtual call,
// since no override could miss the quad. Otherwise every draw operation goes
// through AddQuad.
template <class QuadT, bool kSealedAddQuad = false>
class GenericBatch : public ITextureBatch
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
        Place(texture, Placement::Make(position, 0.0f, m_depth, fpVector2(1.0f, 1.0f)), texture.rect, 0xFFFFFFFFu,
              fpVector2(), 0);
    }

    void DrawRotated(const Texture& texture, const fpVector2& position, float angle) override
    {
        Place(texture, Placement::Make(position, angle, m_depth, fpVector2(1.0f, 1.0f)), texture.rect, 0xFFFFFFFFu,
              fpVector2(), 0);
    }

    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override
    {
        Place(texture, Placement::Make(position, 0.0f, m_depth, fpVector2(1.0f, 1.0f)), texture.rect, color,
              fpVector2(), 0);
    }

    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& /*secondColor*/, const fpVector2& pivot, float angle, float z,
                    const fpVector2& scale, uint32_t flags) override
    {
        Place(texture, Placement::Make(position, angle, z, scale), texture.rect, color, pivot, flags);
    }

    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t& /*secondColor*/, const fpVector2& pivot, float angle, float z,
                    const fpVector2& scale, uint32_t flags) override
    {
        Place(texture, Placement::Make(position, angle, z, scale), source, color, pivot, flags);
    }

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& /*secondColor*/, const fpVector2& pivot, uint32_t flags) override
    {
        Submit(texture, transform, source, color, pivot, flags);
    }

    void AddQuad(const QuadDescription& d) override
    {
        if (d.texture == nullptr || !*d.texture) {
            return;
        }
        Matrix4 product;
        const Matrix4* m = &d.transform;
        if (!m_transformIsIdentity) {
            Matrix4::Multiply(product, d.transform, m_transform);
            m = &product;
        }
        WriteQuad(*d.texture, d.source, d.pivot, d.flags, d.color, [m](Vertex& vertex, float x, float y) {
            vertex.x = x * m->m[0] + y * m->m[4] + m->m[12];
            vertex.y = x * m->m[1] + y * m->m[5] + m->m[13];
            vertex.z = x * m->m[2] + y * m->m[6] + m->m[14];
        });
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
        const float uL = source.x * texel.x;
        const float uR = (source.x + source.w) * texel.x;
        const float vT = source.y * texel.y;
        const float vB = (source.y + source.h) * texel.y;
        const float left = destination.x;
        const float right = destination.x + destination.w;
        const float top = destination.y;
        const float bottom = destination.y + destination.h;

        QuadT& quad = NextQuad(texture.texture);
        WriteCorner(quad.vertices[0], left, top, z, color, uL, vT);
        WriteCorner(quad.vertices[1], left, bottom, z, color, uL, vB);
        WriteCorner(quad.vertices[2], right, top, z, color, uR, vT);
        WriteCorner(quad.vertices[3], right, bottom, z, color, uR, vB);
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
    // The transform of the simple draw operations: scale, then rotation, then
    // translation to (position, z). A corner (x, y) lands on
    // (x a + y c + tx, x b + y d + ty, z): the Matrix4 with elements 0, 1 = a, b;
    // 4, 5 = c, d; 10 = 1; 12, 13, 14 = tx, ty, z; 15 = 1; all others 0.
    struct Placement
    {
        float a, b, c, d, tx, ty, z;

        static Placement Make(const fpVector2& position, float angle, float z, const fpVector2& scale)
        {
            float s = 0.0f;
            float c = 1.0f;
            if (angle != 0.0f) {
                s = std::sin(angle);
                c = std::cos(angle);
            }
            return Placement{scale.x * c, scale.x * s, -scale.y * s, scale.y * c, position.x, position.y, z};
        }

        Matrix4 ToMatrix() const
        {
            Matrix4 t = Matrix4::Zero();
            t.m[0] = a;
            t.m[1] = b;
            t.m[4] = c;
            t.m[5] = d;
            t.m[10] = 1.0f;
            t.m[12] = tx;
            t.m[13] = ty;
            t.m[14] = z;
            t.m[15] = 1.0f;
            return t;
        }
    };

    // A quad of a simple draw operation: straight into its slot when AddQuad
    // is sealed and no batch transform applies, else through AddQuad. Both
    // give the same vertices.
    void Place(const Texture& texture, const Placement& p, const fpRect& source, uint32_t color, const fpVector2& pivot,
               uint32_t flags)
    {
        if constexpr (kSealedAddQuad) {
            if (m_transformIsIdentity) {
                if (texture.texture) {
                    WriteQuad(texture.texture, source, pivot, flags, color, [&p](Vertex& vertex, float x, float y) {
                        vertex.x = x * p.a + y * p.c + p.tx;
                        vertex.y = x * p.b + y * p.d + p.ty;
                        vertex.z = p.z;
                    });
                }
                return;
            }
        }
        Submit(texture, p.ToMatrix(), source, color, pivot, flags);
    }

    void Submit(const Texture& texture, const Matrix4& transform, const fpRect& source, uint32_t color,
                const fpVector2& pivot, uint32_t flags)
    {
        QuadDescription d;
        d.transform = transform;
        d.source = source;
        d.pivot = pivot;
        d.texture = &texture.texture;
        d.color = color;
        d.flags = flags;
        if constexpr (kSealedAddQuad) {
            GenericBatch::AddQuad(d); // no override to reach
        } else {
            AddQuad(d);
        }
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
    // The quad of source about pivot, flipped and snapped as flags say; place
    // sets a corner's x, y and z from its offset (x, y) from the pivot.
    template <class Place>
    void WriteQuad(const std::shared_ptr<PhysicalTexture>& texture, const fpRect& source, const fpVector2& pivot,
                   uint32_t flags, uint32_t color, const Place& place)
    {
        const float tx = texture->GetTexelScale().x;
        const float ty = texture->GetTexelScale().y;
        float uL = source.x * tx;
        float uR = (source.x + source.w) * tx;
        float vT = source.y * ty;
        float vB = (source.y + source.h) * ty;
        if ((flags & kQuadFlipHorizontal) != 0) {
            std::swap(uL, uR);
        }
        if ((flags & kQuadFlipVertical) != 0) {
            std::swap(vT, vB);
        }
        const float left = -pivot.x;
        const float top = -pivot.y;
        const float right = source.w - pivot.x;
        const float bottom = source.h - pivot.y;
        const bool snap = (flags & kQuadSnapToUnits) != 0;
        const auto corner = [&](Vertex& vertex, float x, float y, float u, float v) {
            place(vertex, x, y);
            if (snap) {
                vertex.x = std::round(vertex.x);
                vertex.y = std::round(vertex.y);
            }
            vertex.color = color;
            vertex.u = u;
            vertex.v = v;
        };

        QuadT& quad = NextQuad(texture);
        corner(quad.vertices[0], left, top, uL, vT);
        corner(quad.vertices[1], left, bottom, uL, vB);
        corner(quad.vertices[2], right, top, uR, vT);
        corner(quad.vertices[3], right, bottom, uR, vB);
    }

    static void WriteCorner(Vertex& vertex, float x, float y, float z, uint32_t color, float u, float v)
    {
        vertex.x = x;
        vertex.y = y;
        vertex.z = z;
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
    }
};

} // namespace zov
