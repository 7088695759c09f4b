#pragma once

#include "CommonBatchVertexFormat.h"
#include "QuadDescription.h"
#include "QuadPlacement.h"
#include "QuadTransform2D.h"
#include "SinCos.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// The local corners of source about pivot and its texture coordinates
// (source times texel), flipped as flags say.
inline QuadCorners MakeQuadCorners(const fpRect& source, const fpVector2& pivot, const fpVector2& texel, uint32_t flags)
{
    QuadCorners corners{-pivot.x,
                        -pivot.y,
                        source.w - pivot.x,
                        source.h - pivot.y,
                        source.x * texel.x,
                        source.y * texel.y,
                        (source.x + source.w) * texel.x,
                        (source.y + source.h) * texel.y};
    if ((flags & kQuadFlipHorizontal) != 0) {
        std::swap(corners.uL, corners.uR);
    }
    if ((flags & kQuadFlipVertical) != 0) {
        std::swap(corners.vT, corners.vB);
    }
    return corners;
}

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

#if defined(__SSE2__)
// Stores a quad's six rows from its corners as (x, y) pairs, their depth and
// colour as (z, c) pairs, and the texture coordinates (uL, vT, uR, vB).
inline void StoreQuadRows(Quad<CommonBatchVertexFormat>& quad, __m128 xy01, __m128 xy23, __m128 zc01, __m128 zc23,
                          __m128 uv)
{
    static_assert(offsetof(CommonBatchVertexFormat, x) == 0 && offsetof(CommonBatchVertexFormat, y) == 4 &&
                  offsetof(CommonBatchVertexFormat, z) == 8 && offsetof(CommonBatchVertexFormat, color) == 12 &&
                  offsetof(CommonBatchVertexFormat, u) == 16 && offsetof(CommonBatchVertexFormat, v) == 20);
    static_assert(sizeof(Quad<CommonBatchVertexFormat>) == 96);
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
}

// The rows from the corners' x, y and z, one lane per corner in vertex order.
inline void WriteQuadRows(Quad<CommonBatchVertexFormat>& quad, __m128 x, __m128 y, __m128 z, __m128 uv,
                          uint32_t color)
{
    const __m128 rgba = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(color)));
    StoreQuadRows(quad, _mm_unpacklo_ps(x, y), _mm_unpackhi_ps(x, y), _mm_unpacklo_ps(z, rgba),
                  _mm_unpackhi_ps(z, rgba), uv);
}
#endif

#if defined(__SSE2__)
// The frame's vertex format: the quad's 96 bytes are six 16-byte rows, so
// the corners are placed two at a time, as (x, y, x, y), and stored row by
// row. edges holds the local left, right, top and bottom, uv the texture's
// uL, vT, uR and vB, axes the x axis and the y axis (ax0, ax1, ay0, ay1) and
// origin (ox, oy, oz, any): a corner (x, y) lands on x (ax0, ax1) +
// y (ay0, ay1) + (ox, oy), every corner at depth oz. The same arithmetic, in
// the same order, as the scalar writer for a flat transform without snapping.
inline void WriteFlatQuadVertices(Quad<CommonBatchVertexFormat>& quad, __m128 edges, __m128 uv, __m128 axes,
                                  __m128 origin, uint32_t color)
{
    const __m128 xAxis = _mm_movelh_ps(axes, axes);                                // ax0 ax1 ax0 ax1
    const __m128 yAxis = _mm_movehl_ps(axes, axes);                                // ay0 ay1 ay0 ay1
    const __m128 left = _mm_shuffle_ps(edges, edges, 0x00);                        // l l l l
    const __m128 right = _mm_shuffle_ps(edges, edges, 0x55);                       // r r r r
    const __m128 topBottom = _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(3, 3, 2, 2)); // t t b b
    const __m128 down = _mm_mul_ps(topBottom, yAxis);
    const __m128 at = _mm_movelh_ps(origin, origin); // ox oy ox oy
    const __m128 xy01 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(left, xAxis), down), at);  // x0 y0 x1 y1
    const __m128 xy23 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(right, xAxis), down), at); // x2 y2 x3 y3
    const __m128 rgba = _mm_castsi128_ps(_mm_set1_epi32(static_cast<int32_t>(color)));
    const __m128 zc = _mm_unpacklo_ps(_mm_shuffle_ps(origin, origin, 0xAA), rgba); // z c z c
    StoreQuadRows(quad, xy01, xy23, zc, zc, uv);
}
#endif

// The frame's format through the vector rows where it can; snapping and
// transforms that lean out of the plane take the scalar writer.
inline void WriteQuadVertices(Quad<CommonBatchVertexFormat>& quad, const QuadTransform2D& t, const QuadCorners& c,
                              uint32_t color, bool snap)
{
#if defined(__SSE2__)
    if (!snap) {
        const __m128 edges = _mm_setr_ps(c.left, c.right, c.top, c.bottom);
        const __m128 uv = _mm_setr_ps(c.uL, c.vT, c.uR, c.vB);
        if (IsFlat(t)) {
            WriteFlatQuadVertices(quad, edges, uv, _mm_setr_ps(t.xAxis[0], t.xAxis[1], t.yAxis[0], t.yAxis[1]),
                                  _mm_setr_ps(t.origin[0], t.origin[1], t.origin[2], t.origin[2]), color);
            return;
        }
        const __m128 localX = _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(1, 1, 0, 0));
        const __m128 localY = _mm_shuffle_ps(edges, edges, _MM_SHUFFLE(3, 2, 3, 2));
        const auto axis = [&](int i) {
            return _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(localX, _mm_set1_ps(t.xAxis[i])), _mm_mul_ps(localY, _mm_set1_ps(t.yAxis[i]))),
                _mm_set1_ps(t.origin[i]));
        };
        WriteQuadRows(quad, axis(0), axis(1), axis(2), uv, color);
        return;
    }
#endif
    WriteQuadVerticesScalar(quad, t, c, color, snap);
}

// The sines and cosines of up to four placements' angles, from SinCos4;
// exactly 0 and 1 at angle 0, as QuadTransform2D::Place gives them.
inline void PlacementSinCos(const QuadPlacement* quads, size_t group, float* sines, float* cosines)
{
    float angles[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool turned = false;
    for (size_t i = 0; i < group; ++i) {
        angles[i] = quads[i].angle;
        turned |= angles[i] != 0.0f;
    }
    if (turned) {
        SinCos4(angles, sines, cosines);
    }
    for (size_t i = 0; i < 4; ++i) {
        if (angles[i] == 0.0f) {
            sines[i] = 0.0f;
            cosines[i] = 1.0f;
        }
    }
}

// Placed quads of a run, each as QuadTransform2D::Place builds its transform
// (but for the sine and cosine, from SinCos4), moved by shift (x, y, z) and
// written with its corners: what the batch writes for the same quads with a
// translation of shift as the only transform after them.
template <class V>
void WritePlacedQuads(Quad<V>* out, const QuadPlacement* quads, size_t n, const fpVector2& texel, const float* shift)
{
    for (size_t first = 0; first < n; first += 4) {
        const size_t group = std::min<size_t>(4, n - first);
        float sines[4];
        float cosines[4];
        PlacementSinCos(quads + first, group, sines, cosines);
        for (size_t i = 0; i < group; ++i) {
            const QuadPlacement& p = quads[first + i];
            const float s = sines[i];
            const float c = cosines[i];
            const QuadTransform2D t{{p.scale.x * c, p.scale.x * s, 0.0f, 0.0f},
                                    {-p.scale.y * s, p.scale.y * c, 0.0f, 0.0f},
                                    {p.position.x + shift[0], p.position.y + shift[1], p.z + shift[2], 1.0f}};
            WriteQuadVertices(out[first + i], t, MakeQuadCorners(p.source, p.pivot, texel, p.flags), p.color,
                              (p.flags & kQuadSnapToUnits) != 0);
        }
    }
}

#if defined(__SSE2__)
namespace quad_writer_detail {

// A snapped quad of a run, from its turned and scaled axes (two floats
// each): through the scalar writer, which rounds the corners.
inline void WriteSnappedPlacement(Quad<CommonBatchVertexFormat>& quad, const QuadPlacement& p, const float* xAxis,
                                  const float* yAxis, const fpVector2& texel, const float* shift)
{
    const QuadTransform2D t{{xAxis[0], xAxis[1], 0.0f, 0.0f},
                            {yAxis[0], yAxis[1], 0.0f, 0.0f},
                            {p.position.x + shift[0], p.position.y + shift[1], p.z + shift[2], 1.0f}};
    WriteQuadVerticesScalar(quad, t, MakeQuadCorners(p.source, p.pivot, texel, p.flags), p.color, true);
}

// The sines and cosines of the first four of n > 0 placements (zero angles
// in the lanes beyond n); exactly 0 and 1 at angle 0, as Place gives them.
template <bool kWide>
[[gnu::always_inline]] inline void PlacementTurns(const QuadPlacement* q, size_t n, __m128& s4, __m128& c4)
{
    // Gathered straight into a register: a vector read of four scalar
    // stores would wait for them.
    const __m128 angles = n >= 4 ? _mm_setr_ps(q[0].angle, q[1].angle, q[2].angle, q[3].angle)
                                 : _mm_setr_ps(q[0].angle, n > 1 ? q[1].angle : 0.0f, n > 2 ? q[2].angle : 0.0f, 0.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 still = _mm_cmpeq_ps(angles, _mm_setzero_ps());
    s4 = _mm_setzero_ps();
    c4 = one;
    if (_mm_movemask_ps(still) != 0xF) {
#if defined(ZOV_SINCOS_WIDE)
        if constexpr (kWide) {
            SinCos4Wide(angles, s4, c4);
        } else {
            SinCos4(angles, s4, c4);
        }
#else
        SinCos4(angles, s4, c4);
#endif
        s4 = _mm_andnot_ps(still, s4);
        c4 = _mm_or_ps(_mm_and_ps(still, one), _mm_andnot_ps(still, c4));
    }
}

// The frame's format: four angles' sines and cosines in one go, each quad's
// placement read and turned into corners in vector registers. The corners'
// arithmetic is the scalar writer's; only an exactly-zero corner or texture
// coordinate may come out as +0 where that writer gives -0.
inline void WritePlacedQuadsSse2(Quad<CommonBatchVertexFormat>* __restrict out, const QuadPlacement* __restrict quads,
                                 size_t n, const fpVector2& texel, const float* shift)
{
    static_assert(offsetof(QuadPlacement, position) == 0 && offsetof(QuadPlacement, scale) == 8 &&
                  offsetof(QuadPlacement, pivot) == 16 && offsetof(QuadPlacement, angle) == 24 &&
                  offsetof(QuadPlacement, z) == 28 && offsetof(QuadPlacement, source) == 32);
    const __m128 texel4 = _mm_setr_ps(texel.x, texel.y, texel.x, texel.y);
    const __m128 shift4 = _mm_setr_ps(shift[0], shift[1], shift[2], shift[2]);
    const __m128 oddLanes = _mm_castsi128_ps(_mm_setr_epi32(0, -1, 0, -1));
    const __m128 highLanes = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1));
    const __m128 negateThird = _mm_setr_ps(0.0f, 0.0f, -0.0f, 0.0f);
    // Lanes that a flip takes from the swapped texture coordinates, by flags & 3.
    alignas(16) static const uint32_t kFlipLanes[4][4] = {
        {0, 0, 0, 0}, {~0u, 0, ~0u, 0}, {0, ~0u, 0, ~0u}, {~0u, ~0u, ~0u, ~0u}};
    // One quad from its c s s c.
    const auto place = [&](const QuadPlacement& p, Quad<CommonBatchVertexFormat>& quad, __m128 turn) {
        const __m128 placed = _mm_loadu_ps(&p.position.x); // px py sx sy
        const __m128 pivoted = _mm_loadu_ps(&p.pivot.x);   // pvx pvy angle z
        const __m128 region = _mm_loadu_ps(&p.source.x);   // x y w h
        // sx c, sx s, -sy s, sy c: the x axis and the y axis.
        const __m128 scales = _mm_xor_ps(_mm_shuffle_ps(placed, placed, _MM_SHUFFLE(3, 3, 2, 2)), negateThird);
        const __m128 axes = _mm_mul_ps(scales, turn);
        if ((p.flags & kQuadSnapToUnits) != 0) [[unlikely]] {
            alignas(16) float a[4];
            _mm_store_ps(a, axes);
            WriteSnappedPlacement(quad, p, a, a + 2, texel, shift);
            return;
        }
        // Corners: 0 - pvx, w - pvx, 0 - pvy, h - pvy.
        const __m128 extent = _mm_and_ps(_mm_shuffle_ps(region, region, _MM_SHUFFLE(3, 3, 2, 2)), oddLanes);
        const __m128 edges = _mm_sub_ps(extent, _mm_shuffle_ps(pivoted, pivoted, _MM_SHUFFLE(1, 1, 0, 0)));
        // Texture coordinates: (x, y, x + w, y + h) times the texel scale;
        // a flip takes lanes from the swapped ones (no lanes without a flip).
        const __m128 far = _mm_and_ps(_mm_shuffle_ps(region, region, _MM_SHUFFLE(3, 2, 3, 2)), highLanes);
        const __m128 uv = _mm_mul_ps(_mm_add_ps(_mm_movelh_ps(region, region), far), texel4);
        const __m128 lanes = _mm_load_ps(reinterpret_cast<const float*>(kFlipLanes[p.flags & 3u]));
        const __m128 swapped = _mm_shuffle_ps(uv, uv, _MM_SHUFFLE(1, 0, 3, 2)); // uR vB uL vT
        const __m128 flipped = _mm_or_ps(_mm_and_ps(lanes, swapped), _mm_andnot_ps(lanes, uv));
        const __m128 origin = _mm_add_ps(_mm_shuffle_ps(placed, pivoted, _MM_SHUFFLE(3, 3, 1, 0)), shift4);
        WriteFlatQuadVertices(quad, edges, flipped, axes, origin, p.color);
    };
    // Four quads at a time, each group's turns taken while the group before
    // it is written: the series of one group wait on one another, those of
    // two groups do not.
    __m128 s4;
    __m128 c4;
    PlacementTurns<false>(quads, n, s4, c4);
    for (size_t first = 0; first < n; first += 4) {
        const size_t group = std::min<size_t>(4, n - first);
        __m128 nextS = s4;
        __m128 nextC = c4;
        if (group == 4 && first + 4 < n) {
            PlacementTurns<false>(quads + first + 4, n - first - 4, nextS, nextC);
        }
        const __m128 cs01 = _mm_unpacklo_ps(c4, s4); // c0 s0 c1 s1
        const __m128 cs23 = _mm_unpackhi_ps(c4, s4); // c2 s2 c3 s3
        const QuadPlacement* q = quads + first;
        Quad<CommonBatchVertexFormat>* to = out + first;
        place(q[0], to[0], _mm_shuffle_ps(cs01, cs01, _MM_SHUFFLE(0, 1, 1, 0)));
        if (group > 1) {
            place(q[1], to[1], _mm_shuffle_ps(cs01, cs01, _MM_SHUFFLE(2, 3, 3, 2)));
        }
        if (group > 2) {
            place(q[2], to[2], _mm_shuffle_ps(cs23, cs23, _MM_SHUFFLE(0, 1, 1, 0)));
        }
        if (group > 3) {
            place(q[3], to[3], _mm_shuffle_ps(cs23, cs23, _MM_SHUFFLE(2, 3, 3, 2)));
        }
        s4 = nextS;
        c4 = nextC;
    }
}

#if defined(ZOV_SINCOS_WIDE)
// Two floats from memory in both halves of a register.
[[gnu::always_inline]] inline __m128 LoadPairTwice(const float* pair)
{
    double both = 0.0;
    std::memcpy(&both, pair, sizeof(both));
    return _mm_castpd_ps(_mm_set1_pd(both));
}

// One quad for processors with AVX, from its angle's cosine and sine. The
// same arithmetic as WritePlacedQuadsSse2, the same floats, but shaped for
// AVX: values are broadcast straight from memory and rows put together with
// blends, which leaves the one shuffle unit of many processors free (the
// SSE2 form needs two dozen shuffles a quad).
__attribute__((target("avx"))) inline void PlaceQuadAvx(Quad<CommonBatchVertexFormat>& quad, const QuadPlacement& p,
                                                        const float* cosine, const float* sine, __m128 texel4,
                                                        __m128 shiftXY, __m128 shiftZ, const fpVector2& texel,
                                                        const float* shift)
{
    // Lanes of (w h w h) that join (x y x y) for (uL vT uL vB) and
    // (uR vT uR vB), by the flip flags.
    alignas(16) static const uint32_t kFarLanes[4][2][4] = {
        {{0, 0, 0, ~0u}, {~0u, 0, ~0u, ~0u}}, // none: uL x, uR x + w, vT y, vB y + h
        {{~0u, 0, ~0u, ~0u}, {0, 0, 0, ~0u}}, // horizontal: u swapped
        {{0, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}}, // vertical: v swapped
        {{~0u, ~0u, ~0u, 0}, {0, ~0u, 0, 0}}, // both
    };
    const __m128 cosineX4 = _mm_set1_ps(*cosine);
    const __m128 sineX4 = _mm_set1_ps(*sine);
    // sx (c, s): the x axis; (-sy s, sy c): the y axis; each twice. The
    // scale is negated, not the sine, so a NaN keeps its sign as in SSE2.
    const __m128 negateEven = _mm_setr_ps(-0.0f, 0.0f, -0.0f, 0.0f);
    const __m128 xAxis = _mm_mul_ps(_mm_set1_ps(p.scale.x), _mm_blend_ps(cosineX4, sineX4, 0xA));
    const __m128 yAxis =
        _mm_mul_ps(_mm_xor_ps(_mm_set1_ps(p.scale.y), negateEven), _mm_blend_ps(sineX4, cosineX4, 0xA));
    if ((p.flags & kQuadSnapToUnits) != 0) [[unlikely]] {
        alignas(16) float x[4];
        alignas(16) float y[4];
        _mm_store_ps(x, xAxis);
        _mm_store_ps(y, yAxis);
        WriteSnappedPlacement(quad, p, x, y, texel, shift);
        return;
    }
    const __m128 highLanes = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1));
    const __m128 pivotX = _mm_set1_ps(p.pivot.x);
    const __m128 left = _mm_sub_ps(_mm_setzero_ps(), pivotX);         // 0 - pvx
    const __m128 right = _mm_sub_ps(_mm_set1_ps(p.source.w), pivotX); // w - pvx
    const __m128 topBottom =                                          // t t b b
        _mm_sub_ps(_mm_and_ps(_mm_set1_ps(p.source.h), highLanes), _mm_set1_ps(p.pivot.y));
    const __m128 down = _mm_mul_ps(topBottom, yAxis);
    const __m128 at = _mm_add_ps(LoadPairTwice(&p.position.x), shiftXY);            // ox oy ox oy
    const __m128 xy01 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(left, xAxis), down), at);  // x0 y0 x1 y1
    const __m128 xy23 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(right, xAxis), down), at); // x2 y2 x3 y3
    uint32_t color = p.color;
    float colorBits = 0.0f;
    std::memcpy(&colorBits, &color, sizeof(colorBits));
    const __m128 zc = _mm_blend_ps(_mm_add_ps(_mm_set1_ps(p.z), shiftZ), _mm_set1_ps(colorBits), 0xA); // z c z c
    const __m128 corner = LoadPairTwice(&p.source.x);                                                  // x y x y
    const __m128 size = LoadPairTwice(&p.source.w);                                                    // w h w h
    const uint32_t(&far)[2][4] = kFarLanes[p.flags & 3u];
    const __m128 uv01 =
        _mm_mul_ps(_mm_add_ps(corner, _mm_and_ps(size, _mm_load_ps(reinterpret_cast<const float*>(far[0])))), texel4);
    const __m128 uv23 =
        _mm_mul_ps(_mm_add_ps(corner, _mm_and_ps(size, _mm_load_ps(reinterpret_cast<const float*>(far[1])))), texel4);
    static_assert(sizeof(Quad<CommonBatchVertexFormat>) == 96);
    float* out = reinterpret_cast<float*>(quad.vertices);
    _mm_storeu_ps(out + 0, _mm_blend_ps(xy01, zc, 0xC));    // x0 y0 z0 c
    _mm_storeu_ps(out + 4, _mm_blend_ps(uv01, xy01, 0xC));  // u0 v0 x1 y1
    _mm_storeu_ps(out + 8, _mm_blend_ps(zc, uv01, 0xC));    // z1 c u1 v1
    _mm_storeu_ps(out + 12, _mm_blend_ps(xy23, zc, 0xC));   // x2 y2 z2 c
    _mm_storeu_ps(out + 16, _mm_blend_ps(uv23, xy23, 0xC)); // u2 v2 x3 y3
    _mm_storeu_ps(out + 20, _mm_blend_ps(zc, uv23, 0xC));   // z3 c u3 v3
}

constexpr size_t kTurnBlock = 16;

// The cosines and sines of the first kTurnBlock of n > 0 placements.
__attribute__((target("avx"), always_inline)) inline void TakeTurnsAvx(const QuadPlacement* quads, size_t n,
                                                                       float* cosines, float* sines)
{
    const size_t count = std::min(kTurnBlock, n);
    for (size_t first = 0; first < count; first += 4) {
        __m128 s4;
        __m128 c4;
        PlacementTurns<true>(quads + first, n - first, s4, c4);
        _mm_store_ps(cosines + first, c4);
        _mm_store_ps(sines + first, s4);
    }
}

// WritePlacedQuadsSse2 for processors with AVX: the same floats, each group's
// four turns in one register of doubles. No fused multiply-add is enabled,
// so every product and sum is rounded as there.
__attribute__((target("avx"))) inline void WritePlacedQuadsAvx(Quad<CommonBatchVertexFormat>* __restrict out,
                                                               const QuadPlacement* __restrict quads, size_t n,
                                                               const fpVector2& texel, const float* shift)
{
    const __m128 texel4 = _mm_setr_ps(texel.x, texel.y, texel.x, texel.y);
    const __m128 shiftXY = _mm_setr_ps(shift[0], shift[1], shift[0], shift[1]);
    const __m128 shiftZ = _mm_set1_ps(shift[2]);
    // Blocks of sixteen quads, the turns of the next block taken before the
    // quads of this one are written: four series that do not wait on one
    // another, and whose latency the writing hides.
    alignas(16) float cosines[2][kTurnBlock];
    alignas(16) float sines[2][kTurnBlock];
    TakeTurnsAvx(quads, n, cosines[0], sines[0]);
    for (size_t block = 0, buffer = 0; block < n; block += kTurnBlock, buffer ^= 1u) {
        if (block + kTurnBlock < n) {
            TakeTurnsAvx(quads + block + kTurnBlock, n - block - kTurnBlock, cosines[buffer ^ 1u], sines[buffer ^ 1u]);
        }
        const size_t count = std::min(kTurnBlock, n - block);
        for (size_t i = 0; i < count; ++i) {
            PlaceQuadAvx(out[block + i], quads[block + i], &cosines[buffer][i], &sines[buffer][i], texel4, shiftXY,
                         shiftZ, texel, shift);
        }
    }
}
#endif

} // namespace quad_writer_detail

inline void WritePlacedQuads(Quad<CommonBatchVertexFormat>* out, const QuadPlacement* quads, size_t n,
                             const fpVector2& texel, const float* shift)
{
#if defined(ZOV_SINCOS_WIDE)
    if (HasAvx()) {
        quad_writer_detail::WritePlacedQuadsAvx(out, quads, n, texel, shift);
        return;
    }
#endif
    quad_writer_detail::WritePlacedQuadsSse2(out, quads, n, texel, shift);
}
#endif

} // namespace zov
