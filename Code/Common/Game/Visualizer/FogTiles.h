#pragma once

#include "TileVisuals.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

class TileMapLayer;

// A block of tile columns and rows: columns x to x + w - 1, rows y to y + h - 1.
struct TileRange
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// The cells of a layer under the view, widened by the layer's parallax margin and by
// border cells on every side; with clamp, cut to the grid. Empty when the view has no
// area (a minimised window): the margin would be infinite, so nothing is drawn rather
// than the whole grid.
TileRange GetVisibleTileRange(const fpRect& view, const TileMapLayer& layer, const fpVector2& mapPosition, bool clamp,
                              int32_t border);

// The source rectangle (texels of its texture) of a tile coordinate's region; the
// texture's own rectangle when its texel scale is zero.
fpRect TileCoordinateSource(const TileCoordinate& tile);

// One soft black piece of the fog over a hidden cell: the tile and the corners it covers.
struct FogPiece
{
    BlackEdgeTile tile = kBlackSoft;
    fpVector2 p0;
    fpVector2 p1;
};

// The fog pieces of the cell (column, row) of a layer whose origin (layer offset plus the
// map's draw position) is origin: none for a visible cell or one the crew sees around,
// else one piece, or two half pieces where it borders revealed space on one side.
// Returns how many were written to out.
int32_t ComputeFogPieces(const TileMapLayer& layer, int32_t column, int32_t row, const fpVector2& origin,
                         FogPiece (&out)[2]);

} // namespace zov
