#pragma once

#include <cstdint>

namespace zov {

// The GPU vertex of QuadBatch, 24 bytes: position, packed colour (bytes r, g,
// b, a in memory), texture coordinates.
struct CommonBatchVertexFormat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(CommonBatchVertexFormat) == 24);

// Four vertices in the order top-left, bottom-left, top-right, bottom-right
// of the source region, drawn as the triangles (0, 1, 2) and (3, 2, 1).
template <class V>
struct Quad
{
    using Vertex = V;
    V vertices[4];
};

} // namespace zov
