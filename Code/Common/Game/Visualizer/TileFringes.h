#pragma once

#include "FringeSet.h"
#include "fpVector2.h"

#include <cstddef>
#include <cstdint>

namespace zov {

class TileMapLayer;
struct Texture;

// Where one fringe piece of a cell goes: its list, the anchor as fractions of the piece's
// size, the position in the layer (world units from its origin) and a scale of +1 or -1
// per axis (-1 mirrors the piece on that axis).
struct FringePlacement
{
    FringeSet::List list = FringeSet::kFloor;
    fpVector2 anchor;
    fpVector2 position;
    fpVector2 scale{1.0f, 1.0f};
};

// Whether the walkable surface of the solid cell (x, y) runs on into its neighbour.
bool FloorContinuesLeft(const TileMapLayer& layer, int32_t x, int32_t y);
bool FloorContinuesRight(const TileMapLayer& layer, int32_t x, int32_t y);
bool CeilingContinuesLeft(const TileMapLayer& layer, int32_t x, int32_t y);
bool CeilingContinuesRight(const TileMapLayer& layer, int32_t x, int32_t y);

// The fringe pieces of the cell (column, row): none unless it is solid, else its floor or
// slope edge, ceiling and walls where it borders open space, the floor before the ceiling.
// Returns how many were written to out.
int32_t ComputeFringePlacements(const TileMapLayer& layer, int32_t column, int32_t row, FringePlacement (&out)[4]);

// Which of count variants the cell shows: a hash of the cell, so the choice stays put
// from frame to frame and as the view moves. count must not be 0.
size_t PickFringeVariant(int32_t column, int32_t row, size_t count);

// The corners of a placed piece, in the order top-left, bottom-left, top-right,
// bottom-right of the unmirrored piece, with their texture coordinates.
struct FringeQuad
{
    fpVector2 position[4];
    fpVector2 uv[4];
};

// The quad of a piece placed at origin + placement.position.
FringeQuad MakeFringeQuad(const Texture& piece, const FringePlacement& placement, const fpVector2& origin);

} // namespace zov
