#pragma once

#include <cstdint>

namespace zov {

// One vertex of a tile-map quad (tiles, ladders, decorations), in tile-map local world
// units.
struct TileVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
    // (environment << 24) | (solid << 16) | visual id.
    uint32_t extra = 0;
};

// Vertices (x0, y0), (x0, y1), (x1, y0), (x1, y1), x0 < x1 and y0 < y1: a strip of two
// triangles.
struct TileQuad
{
    TileVertex v[4];
};

} // namespace zov
