#pragma once

#include "CommonBatchVertexFormat.h"
#include "QuadTransform2D.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zov {

// A quad before placement: its corners relative to the pivot and its texture
// coordinates, flips already applied.
struct QuadCorners
{
    float left, top, right, bottom;
    float uL, vT, uR, vB;
};

// True when t keeps the quad at one depth, the origin's: then z is taken as
// it is, as the flat draw operations give it.
inline bool IsFlat(const QuadTransform2D& t)
{
    return t.xAxis[2] == 0.0f && t.yAxis[2] == 0.0f;
}

// Writes the four vertices of a quad in the order top-left, bottom-left,
// top-right, bottom-right, each corner placed by t, all of one colour; snap
// rounds x and y (not z) to whole units, halves away from zero. V provides
// the members x, y, z, color, u, v; other members are left alone.
template <class V>
void WriteQuadVerticesScalar(Quad<V>& quad, const QuadTransform2D& t, const QuadCorners& c, uint32_t color, bool snap)
{
    const bool flat = IsFlat(t);
    const auto corner = [&](V& vertex, float x, float y, float u, float v) {
        vertex.x = x * t.xAxis[0] + y * t.yAxis[0] + t.origin[0];
        vertex.y = x * t.xAxis[1] + y * t.yAxis[1] + t.origin[1];
        vertex.z = flat ? t.origin[2] : x * t.xAxis[2] + y * t.yAxis[2] + t.origin[2];
        if (snap) {
            vertex.x = std::round(vertex.x);
            vertex.y = std::round(vertex.y);
        }
        vertex.color = color;
        vertex.u = u;
        vertex.v = v;
    };
    corner(quad.vertices[0], c.left, c.top, c.uL, c.vT);
    corner(quad.vertices[1], c.left, c.bottom, c.uL, c.vB);
    corner(quad.vertices[2], c.right, c.top, c.uR, c.vT);
    corner(quad.vertices[3], c.right, c.bottom, c.uR, c.vB);
}

template <class V>
void WriteQuadVertices(Quad<V>& quad, const QuadTransform2D& t, const QuadCorners& c, uint32_t color, bool snap)
{
    WriteQuadVerticesScalar(quad, t, c, color, snap);
}

// The frame's vertex format: the quad's 96 bytes are six 16-byte rows, so
// the four corners are placed side by side in vector registers and stored
// row by row. Same arithmetic, in the same order, as the scalar writer.
inline void WriteQuadVertices(Quad<CommonBatchVertexFormat>& quad, const QuadTransform2D& t, const QuadCorners& c,
                              uint32_t color, bool snap)
{
#if defined(__SSE2__)
    static_assert(offsetof(CommonBatchVertexFormat, x) == 0 && offsetof(CommonBatchVertexFormat, y) == 4 &&
                  offsetof(CommonBatchVertexFormat, z) == 8 && offsetof(CommonBatchVertexFormat, color) == 12 &&
                  offsetof(CommonBatchVertexFormat, u) == 16 && offsetof(CommonBatchVertexFormat, v) == 20);
    static_assert(sizeof(Quad<CommonBatchVertexFormat>) == 96);
    if (!snap) {
        const __m128 edges = _mm_setr_ps(c.left, c.right, c.top, c.bottom);
        const __m128 localX = _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(1, 1, 0, 0)); // left left right right
        const __m128 localY = _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(3, 2, 3, 2)); // top bottom top bottom
        const auto axis = [&](int i) {
            return _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(localX, _mm_set1_ps(t.xAxis[i])), _mm_mul_ps(localY, _mm_set1_ps(t.yAxis[i]))),
                _mm_set1_ps(t.origin[i]));
        };
        const __m128 x = axis(0);
        const __m128 y = axis(1);
        const __m128 z = IsFlat(t) ? _mm_set1_ps(t.origin[2]) : axis(2);
        const __m128 rgba = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(color)));
        const __m128 xy01 = _mm_unpacklo_ps(x, y);    // x0 y0 x1 y1
        const __m128 xy23 = _mm_unpackhi_ps(x, y);    // x2 y2 x3 y3
        const __m128 zc01 = _mm_unpacklo_ps(z, rgba); // z0 c z1 c
        const __m128 zc23 = _mm_unpackhi_ps(z, rgba); // z2 c z3 c
        const __m128 uv = _mm_setr_ps(c.uL, c.vT, c.uR, c.vB);
        const __m128 uv01 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(3, 0, 1, 0)); // uL vT uL vB
        const __m128 uv23 = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(3, 2, 1, 2)); // uR vT uR vB
        // The unaligned store may alias the vertex members of any type.
        float* out = reinterpret_cast<float*>(quad.vertices);
        _mm_storeu_ps(out + 0, _mm_movelh_ps(xy01, zc01));                            // x0 y0 z0 c
        _mm_storeu_ps(out + 4, _mm_shuffle_ps(uv01, xy01, _MM_SHUFFLE(3, 2, 1, 0)));  // u0 v0 x1 y1
        _mm_storeu_ps(out + 8, _mm_shuffle_ps(zc01, uv01, _MM_SHUFFLE(3, 2, 3, 2)));  // z1 c u1 v1
        _mm_storeu_ps(out + 12, _mm_movelh_ps(xy23, zc23));                           // x2 y2 z2 c
        _mm_storeu_ps(out + 16, _mm_shuffle_ps(uv23, xy23, _MM_SHUFFLE(3, 2, 1, 0))); // u2 v2 x3 y3
        _mm_storeu_ps(out + 20, _mm_shuffle_ps(zc23, uv23, _MM_SHUFFLE(3, 2, 3, 2))); // z3 c u3 v3
        return;
    }
#endif
    WriteQuadVerticesScalar(quad, t, c, color, snap);
}

} // namespace zov
