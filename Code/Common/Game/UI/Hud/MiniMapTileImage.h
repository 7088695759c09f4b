#pragma once

#include "TileVisuals.h"
#include "fpVector2.h"

#include <array>
#include <cstdint>

namespace zov {

class ITextureBatch;
class TileMapLayer;

// The pieces a cell of the mini map's tile image can show. The corner pieces are drawn
// for a fog-free corner whose art fills towards the lower right; a corner facing other
// neighbours mirrors it.
enum class MiniMapPiece : uint8_t
{
    None,
    Filled,
    Inner,
    Ladder,
    Platform,
    SlopeInner,
    SlopePlatform,
    SlopeOuter,
    Count
};

struct MiniMapCell
{
    MiniMapPiece piece = MiniMapPiece::None;
    // Corner pieces: the open (fogged) neighbours lie to the left / above.
    bool mirrorX = false;
    bool mirrorY = false;

    bool operator==(const MiniMapCell&) const = default;
};

// The tile word bits the image reads.
namespace MiniMapBits {
constexpr uint32_t kLadder = 1u << 10;
// Bit 16 marks a cell as counted revealed; either of bits 16 and 17 lifts the fog.
constexpr uint32_t kRevealed = 1u << 16;
constexpr uint32_t kRevealMask = (1u << 16) | (1u << 17);
constexpr uint32_t kPlatform = 1u << 24;
constexpr uint32_t kFilled = 1u << 25;
} // namespace MiniMapBits

// What one cell of the layer shows on the map image. Cells outside the grid count as
// neither revealed nor fogged (they never draw).
MiniMapCell ClassifyMiniMapCell(const TileMapLayer& layer, int32_t x, int32_t y);

// One texture per piece, None's unused; an empty one is skipped.
using MiniMapPieceTextures = std::array<TileCoordinate, static_cast<size_t>(MiniMapPiece::Count)>;

// Draws every cell of the layer into the open batch pass, cell (x, y) covering
// (x, y) x texelsPerTile with the size texelsPerTile. The pass is flushed and opened
// again every flushEvery quads so a big ship never overflows the batch. Returns the
// quads added.
size_t DrawMiniMapCells(ITextureBatch& batch, const TileMapLayer& layer, const MiniMapPieceTextures& textures,
                        const fpVector2& texelsPerTile, size_t flushEvery);

} // namespace zov
