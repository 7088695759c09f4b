#pragma once

#include "Texture.h"
#include "fpRect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zov {

class TileMap;

// One corner of a world-geometry quad, in tile-map local world units.
struct TileVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0xffffffffu;
    float u = 0.0f;
    float v = 0.0f;
    // (environment << 24) | (solid << 16) | visual id.
    uint32_t extra = 0;
};

// A quad drawn as a strip of two triangles: corners (x0, y0), (x0, y1), (x1, y0),
// (x1, y1) with x0 < x1 and y0 < y1.
struct TileQuad
{
    std::array<TileVertex, 4> vertices;
};

// Quads of one texture with the box that holds them: a piece of a tile layer's
// mesh, a ladder, or a physical object's rope. The owner is the tile map the
// quads are local to; it outlives the span's holder.
struct TextureSpan
{
    fpRect bounds;
    Texture texture;
    std::vector<TileQuad> quads;
    const TileMap* owner = nullptr;
    bool ladder = false;
};

} // namespace zov
