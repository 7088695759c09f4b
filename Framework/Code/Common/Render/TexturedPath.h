#pragma once

#include <cstdint>
#include <vector>

namespace zov {

class ITextureBatch;
struct Texture;

// A point of a textured path: position and packed premultiplied colour.
struct PathPoint
{
    float x = 0.0f;
    float y = 0.0f;
    uint32_t color = 0;
};
static_assert(sizeof(PathPoint) == 12);

// Writes a strip of halfWidth on each side of the polyline into the batch at
// depth z, without the batch transform: a start cap, one body quad per
// segment (mitred where the path bends gently), and an end cap wherever the
// path ends or turns back by 90 degrees or more. The texture region's left
// edge runs along one side, its right edge along the other; the caps show its
// top half, the body its middle row. Quads beyond the batch's room are dropped.
void DrawTexturedPath(ITextureBatch& batch, const Texture& texture, const std::vector<PathPoint>& points, float halfWidth,
                      float z);

} // namespace zov
