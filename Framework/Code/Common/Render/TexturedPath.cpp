/*
 * Turns a polyline into textured quads, walking it one segment at a time. Each segment decides
 * whether it joins its neighbours, writes caps at the ends that do not join, and then writes its
 * body. The two end corners are carried into the next segment, so joined bodies share an edge
 * without a gap. Vertices go to the batch with final positions and texture coordinates.
 */
#include "TexturedPath.h"

#include "CommonBatchVertexFormat.h"
#include "ITextureBatch.h"
#include "PhysicalTexture.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cmath>

namespace zov {

namespace {

float Dot(const fpVector2& a, const fpVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

float Cross(const fpVector2& a, const fpVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

fpVector2 Direction(const fpVector2& d)
{
    const float length = d.Length();
    // A repeated point gives a zero-length segment; this avoids dividing by zero.
    return length > 0.0f ? d / length : fpVector2();
}

// Where the line through p along d meets the line through q along e (not parallel).
fpVector2 Intersect(const fpVector2& p, const fpVector2& d, const fpVector2& q, const fpVector2& e)
{
    const float denominator = Cross(d, e);
    // Parallel lines have no single crossing, so q stands in.
    if (denominator == 0.0f) {
        return q;
    }
    // For p (0, 0), d (1, 0), q (5, 3) and e (0, 1), both cross products are 5 / 1, giving (5, 0).
    return p + d * (Cross(q - p, e) / denominator);
}

struct PathVertex
{
    fpVector2 position;
    float u;
    float v;
    uint32_t color;
};

void WriteQuad(ITextureBatch& batch, const Texture& texture, const PathVertex (&corners)[4], float z)
{
    Quad<CommonBatchVertexFormat> quad;
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i] = CommonBatchVertexFormat{corners[i].position.x, corners[i].position.y, z,
                                                   corners[i].color,      corners[i].u,          corners[i].v};
    }
    batch.AddVertexQuad(texture.texture, quad);
}

} // namespace

void DrawTexturedPath(ITextureBatch& batch, const Texture& texture, const std::vector<PathPoint>& points, float halfWidth,
                      float z)
{
    // A single point has no direction to widen, and the texel scale below needs the image.
    if (points.size() < 2 || !texture.texture) {
        return;
    }
    const fpVector2 texel = texture.texture->GetTexelScale();
    const fpRect& r = texture.rect;
    const float uL = r.x * texel.x;
    const float uR = (r.x + r.w) * texel.x;
    const float vT = r.y * texel.y;
    const float vM = (vT + (r.y + r.h) * texel.y) / 2.0f;

    auto at = [&points](size_t i) { return fpVector2(points[i].x, points[i].y); };
    const size_t n = points.size();
    fpVector2 a;
    fpVector2 b;
    for (size_t i = 1; i < n; ++i) {
        const fpVector2 o = at(i - 1);
        const fpVector2 t = at(i);
        const fpVector2 d = t - o;
        const fpVector2 dir = Direction(d);
        // Perpendicular to the segment: direction (1, 0) with halfWidth 2 gives (0, -2), so a lies
        // at smaller y than b.
        const fpVector2 side = fpVector2(dir.y, -dir.x) * halfWidth;
        const uint32_t oColor = points[i - 1].color;
        const uint32_t tColor = points[i].color;

        // The same dot product as the previous segment's joinNext, so when it is positive a and b
        // already hold that segment's end corners. A repeated point gives 0 and breaks the join.
        const bool joinPrevious = i > 1 && Dot(o - at(i - 2), d) > 0.0f;
        const bool joinNext = i + 1 < n && Dot(at(i + 1) - t, d) > 0.0f;

        if (!joinPrevious) {
            a = o + side;
            b = o - side;
            const fpVector2 back = dir * halfWidth;
            WriteQuad(
                batch, texture,
                {{a, uL, vM, oColor}, {a - back, uL, vT, oColor}, {b, uR, vM, oColor}, {b - back, uR, vT, oColor}}, z);
        }

        fpVector2 aEnd;
        fpVector2 bEnd;
        if (joinNext) {
            const fpVector2 d2 = at(i + 1) - t;
            const fpVector2 dir2 = Direction(d2);
            const fpVector2 side2 = fpVector2(dir2.y, -dir2.x) * halfWidth;
            // A cosine above 0.97 is a bend under about 14 degrees, where the edge lines are
            // nearly parallel and their crossing is numerically unstable. joinNext rules out zero
            // lengths in the division.
            if (Dot(d, d2) / (d.Length() * d2.Length()) > 0.97f) {
                aEnd = t + side2;
                bEnd = t - side2;
            } else {
                // Going from (0, 0) to (10, 0) and on to (20, 10) with halfWidth 1, the edges meet
                // at about (10.41, -1) and (9.59, 1).
                aEnd = Intersect(a, d, t + side2, d2);
                bEnd = Intersect(b, d, t - side2, d2);
            }
        } else {
            aEnd = t + side;
            bEnd = t - side;
            const fpVector2 ahead = dir * halfWidth;
            WriteQuad(batch, texture,
                      {{aEnd, uL, vM, tColor},
                       {aEnd + ahead, uL, vT, tColor},
                       {bEnd, uR, vM, tColor},
                       {bEnd + ahead, uR, vT, tColor}},
                      z);
        }

        WriteQuad(batch, texture,
                  {{a, uL, vM, oColor}, {aEnd, uL, vM, tColor}, {b, uR, vM, oColor}, {bEnd, uR, vM, tColor}}, z);
        a = aEnd;
        b = bEnd;
    }
}

} // namespace zov
