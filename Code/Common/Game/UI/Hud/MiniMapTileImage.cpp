/*
 * Turns the words of a tile map layer into the quads of its map image. DrawMiniMapCells walks the
 * grid row by row and asks ClassifyMiniMapCell for the piece of a cell, which depends on the
 * cell's own bits and on its four neighbours. Cells not counted as revealed get a whole piece;
 * revealed ones stay empty except at corners, where a corner piece is mirrored to suit the closed
 * sides.
 */
#include "MiniMapTileImage.h"

#include "FogTiles.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "TileMapLayer.h"
#include "fpRect.h"

namespace zov {

namespace {

// Outside the grid is open space: revealed, never fogged.
uint32_t MiniMapWordAt(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return layer.HasCell(x, y) ? layer.GetCell(x, y) : MiniMapBits::kRevealMask;
}

// Narrower than kRevealMask: a cell with bit 17 alone has its fog lifted but does not count here.
bool MiniMapCounted(uint32_t word)
{
    return (word & MiniMapBits::kRevealed) != 0;
}

// The order decides when several bits are set: ladder wins over filled, filled over platform.
MiniMapPiece MiniMapCornerPiece(uint32_t word)
{
    if ((word & MiniMapBits::kLadder) != 0) {
        return MiniMapPiece::Ladder;
    }
    if ((word & MiniMapBits::kFilled) != 0) {
        return MiniMapPiece::SlopeInner;
    }
    if ((word & MiniMapBits::kPlatform) != 0) {
        return MiniMapPiece::SlopePlatform;
    }
    return MiniMapPiece::SlopeOuter;
}

// Same precedence as for corners, for cells drawn whole.
MiniMapPiece MiniMapPlainPiece(uint32_t word)
{
    if ((word & MiniMapBits::kLadder) != 0) {
        return MiniMapPiece::Ladder;
    }
    if ((word & MiniMapBits::kFilled) != 0) {
        return MiniMapPiece::Filled;
    }
    if ((word & MiniMapBits::kPlatform) != 0) {
        return MiniMapPiece::Platform;
    }
    return MiniMapPiece::Inner;
}

} // namespace

MiniMapCell ClassifyMiniMapCell(const TileMapLayer& layer, int32_t x, int32_t y)
{
    MiniMapCell cell;
    if (!layer.HasCell(x, y)) {
        return cell;
    }
    const uint32_t word = layer.GetCell(x, y);
    const uint32_t above = MiniMapWordAt(layer, x, y - 1);
    const uint32_t below = MiniMapWordAt(layer, x, y + 1);
    const uint32_t left = MiniMapWordAt(layer, x - 1, y);
    const uint32_t right = MiniMapWordAt(layer, x + 1, y);
    const bool border = x == 0 || y == 0 || x == layer.m_width - 1 || y == layer.m_height - 1;
    // Deep in the fog, with no reveal bit on the cell or its four neighbours, it is filled without
    // showing what its own bits hold.
    if (!border && ((word | above | below | left | right) & MiniMapBits::kRevealMask) == 0) {
        cell.piece = MiniMapPiece::Filled;
        return cell;
    }
    if (MiniMapCounted(word)) {
        // Only a corner of the hull: one closed neighbour across, one along.
        const bool closedAbove = !MiniMapCounted(above);
        const bool closedBelow = !MiniMapCounted(below);
        const bool closedLeft = !MiniMapCounted(left);
        const bool closedRight = !MiniMapCounted(right);
        const int closed = closedAbove + closedBelow + closedLeft + closedRight;
        // Two closed sides facing each other, such as above and below, draw nothing. Closed left
        // and above is a corner flipped both ways; closed right and below fits the art as it is.
        if (closed == 2 && closedAbove != closedBelow && closedLeft != closedRight) {
            cell.piece = MiniMapCornerPiece(word);
            cell.mirrorX = closedLeft;
            cell.mirrorY = closedAbove;
        }
        return cell;
    }
    cell.piece = MiniMapPlainPiece(word);
    return cell;
}

size_t DrawMiniMapCells(ITextureBatch& batch, const TileMapLayer& layer, const MiniMapPieceTextures& textures,
                        const fpVector2& texelsPerTile, size_t flushEvery)
{
    size_t added = 0;
    size_t sinceFlush = 0;
    for (int32_t y = 0; y < layer.m_height; ++y) {
        for (int32_t x = 0; x < layer.m_width; ++x) {
            const MiniMapCell cell = ClassifyMiniMapCell(layer, x, y);
            if (cell.piece == MiniMapPiece::None) {
                continue;
            }
            const TileCoordinate& tile = textures[static_cast<size_t>(cell.piece)];
            if (tile.IsEmpty()) {
                continue;
            }
            fpRect source = TileCoordinateSource(tile);
            // A negative source extent mirrors the piece.
            if (cell.mirrorX) {
                // The start moves to the far edge: x = 32, w = 16 becomes x = 48, w = -16.
                source.x += source.w;
                source.w = -source.w;
            }
            if (cell.mirrorY) {
                source.y += source.h;
                source.h = -source.h;
            }
            const fpRect destination(static_cast<float>(x) * texelsPerTile.x, static_cast<float>(y) * texelsPerTile.y,
                                     texelsPerTile.x, texelsPerTile.y);
            // Tested before adding, so the last quads stay queued for the caller to flush. With
            // flushEvery = 1000, 2500 quads are flushed before the 1001st and the 2001st; 0 never
            // flushes.
            if (flushEvery > 0 && sinceFlush == flushEvery) {
                batch.Flush();
                batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
                sinceFlush = 0;
            }
            batch.AddQuad(tile.texture, destination, source, 0xffffffffu, 0.0f);
            ++added;
            ++sinceFlush;
        }
    }
    return added;
}

} // namespace zov
