/*
 * Works out which cells of a tile layer lie under a view and which soft black pieces hide an
 * unrevealed cell. GetVisibleTileRange turns the view rectangle into a block of columns and rows,
 * while ComputeFogPieces judges a single cell from the flags and shape bits of cells up to one
 * column and two rows away. Its tests run from no piece, through the diagonal piece, to the half
 * pieces and the full one, so their order decides the result. Nothing is kept between calls.
 */
#include "FogTiles.h"

#include "PhysicalTexture.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zov {

namespace {

constexpr uint32_t kFogRevealed = TileWord::kRevealed;
// The drawn outline follows the cells that stop projectiles; every solid tile sets it.
constexpr uint32_t kFogSolid = TileWord::kStopsProjectiles;

// The top three bits of a tile word, a value from 0 to 7: 0x60000000 gives 3.
uint32_t FogShape(uint32_t word)
{
    return word >> 29;
}

// A float cell bound as an int, kept well inside the int range so a huge or distant view
// cannot overflow the range's width.
int32_t FogCellBound(double value)
{
    // With both bounds within 2^28 of zero, their difference is at most 2^29, which leaves an
    // int32_t room for the border cells.
    constexpr double kLimit = 1 << 28;
    return static_cast<int32_t>(std::clamp(value, -kLimit, kLimit));
}

} // namespace

TileRange GetVisibleTileRange(const fpRect& view, const TileMapLayer& layer, const fpVector2& mapPosition, bool clamp,
                              int32_t border)
{
    if (!(view.h > 0.0f) || !(view.w > 0.0f) || !std::isfinite(view.x) || !std::isfinite(view.y) ||
        !std::isfinite(view.w) || !std::isfinite(view.h) || !std::isfinite(layer.m_depth)) {
        return {};
    }
    // A negative depth counts as zero. The vertical margin keeps the view's proportions: a depth
    // of 100 gives 65 across and about 36.6 down in a 1600 by 900 view.
    const double mx = 0.65 * std::max(0.0, static_cast<double>(layer.m_depth));
    const double my = mx * view.h / view.w;
    const double ex = static_cast<double>(layer.m_offset.x) + mapPosition.x;
    const double ey = static_cast<double>(layer.m_offset.y) + mapPosition.y;
    const double tileWidth = kTileWidth;
    const double tileHeight = kTileHeight;
    int32_t x0 = FogCellBound(std::floor((view.x - mx - ex) / tileWidth)) - border;
    int32_t y0 = FogCellBound(std::floor((view.y - my - ey) / tileHeight)) - border;
    // Adding 1 makes x1 and y1 exclusive ends: a right edge at 3.2 tiles floors to 4, so column 3
    // is still covered.
    int32_t x1 = FogCellBound(std::floor((view.x + view.w + mx - ex) / tileWidth + 1.0)) + border;
    int32_t y1 = FogCellBound(std::floor((view.y + view.h + my - ey) / tileHeight + 1.0)) + border;
    if (clamp) {
        // Both ends are clamped, so a view beyond the grid collapses to nothing: columns 60 to 70
        // of a layer 50 wide become 50 to 50, width 0.
        x0 = std::clamp(x0, 0, std::max(0, layer.m_width));
        x1 = std::clamp(x1, 0, std::max(0, layer.m_width));
        y0 = std::clamp(y0, 0, std::max(0, layer.m_height));
        y1 = std::clamp(y1, 0, std::max(0, layer.m_height));
    }
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

int32_t ComputeFogPieces(const TileMapLayer& layer, int32_t i, int32_t j, const fpVector2& origin, FogPiece (&out)[2])
{
    const auto F = [&layer](int32_t c, int32_t r) { return TileMap::GetTile(layer, c, r); };
    const auto revealed = [](uint32_t word) { return (word & kFogRevealed) != 0; };
    const uint32_t word = F(i, j);
    if ((word & (TileWord::kOutside | TileWord::kRevealed)) != 0) {
        return 0;
    }
    if (revealed(F(i, j - 1)) || revealed(F(i, j + 1)) || (revealed(F(i - 1, j)) && revealed(F(i + 1, j)))) {
        return 0;
    }
    // ORing the words lets one test cover three cells, but only single flags may be read from the
    // result, since the shape bits of different cells are mixed.
    const uint32_t left = F(i - 1, j - 1) | F(i - 1, j) | F(i - 1, j + 1);
    const uint32_t right = F(i + 1, j - 1) | F(i + 1, j) | F(i + 1, j + 1);
    if ((revealed(left) && revealed(right)) ||
        ((word & TileWord::kClosedDoor) != 0 && (revealed(left) || revealed(right)))) {
        return 0;
    }
    // A side also opens through a diagonal neighbour of the right shape when the cell past it is
    // revealed: with shape 3 at (i - 1, j - 1), a revealed (i - 1, j - 2) is enough.
    const bool leftOpen = revealed(left) || (FogShape(F(i - 1, j - 1)) == 3 && revealed(F(i - 1, j - 2))) ||
                          (FogShape(F(i - 1, j + 1)) == 1 && revealed(F(i - 1, j + 2)));
    const bool rightOpen = revealed(right) || (FogShape(F(i + 1, j - 1)) == 7 && revealed(F(i + 1, j - 2))) ||
                           (FogShape(F(i + 1, j + 1)) == 5 && revealed(F(i + 1, j + 2)));
    bool half = false;
    if (leftOpen || rightOpen) {
        if (((F(i, j - 1) | F(i, j + 1)) & TileWord::kClosedDoor) != 0) {
            return 0;
        }
        half = true;
    }

    // The full piece is 1.5 tiles wide and 2 high, centred on the cell, so neighbouring pieces
    // overlap: for i = 4 it runs from 3.75 to 5.25 tiles.
    const fpVector2 p0((i - 0.25f) * kTileWidth + origin.x, (j - 0.5f) * kTileHeight + origin.y);
    const fpVector2 p1((i + 1.25f) * kTileWidth + origin.x, (j + 1.5f) * kTileHeight + origin.y);

    const bool upLeft = revealed(F(i - 1, j - 1)) || (revealed(F(i, j - 2)) && FogShape(F(i, j - 1)) == 7);
    const bool upRight = revealed(F(i + 1, j - 1)) || (revealed(F(i, j - 2)) && FogShape(F(i, j - 1)) == 3);
    const bool downLeft = revealed(F(i - 1, j + 1)) || (revealed(F(i, j + 2)) && FogShape(F(i, j + 1)) == 5);
    const bool downRight = revealed(F(i + 1, j + 1)) || (revealed(F(i, j + 2)) && FogShape(F(i, j + 1)) == 1);
    const int32_t corners = int32_t(upLeft) + int32_t(upRight) + int32_t(downLeft) + int32_t(downRight);
    // This has to come before the half pieces, because a revealed corner cell also sets leftOpen
    // or rightOpen and would otherwise end there.
    if ((word & kFogSolid) != 0 && !revealed(F(i - 1, j)) && !revealed(F(i + 1, j)) && corners == 1) {
        const uint32_t slope = (upLeft || upRight) ? F(i, j - 1) : F(i, j + 1);
        if ((slope & TileWord::kDiagonal) != 0) {
            const BlackEdgeTile tile = upLeft    ? kBlackDiagonalMirrorXY
                                       : upRight ? kBlackDiagonalMirrorY
                                       : downLeft ? kBlackDiagonalMirrorX
                                                  : kBlackDiagonal;
            out[0] = {tile, p0, p1};
            return 1;
        }
    }
    if (half) {
        // Each half is one tile wide and lies on the closed side. When both sides are open, which
        // the shape tests can cause, nothing is written and the count stays 0.
        int32_t count = 0;
        if (!leftOpen) {
            out[count++] = {kBlackHalfSoft, p0, fpVector2((i + 0.75f) * kTileWidth + origin.x, p1.y)};
        }
        if (!rightOpen) {
            out[count++] = {kBlackHalfSoft, fpVector2((i + 0.25f) * kTileWidth + origin.x, p0.y), p1};
        }
        return count;
    }
    out[0] = {kBlackSoft, p0, p1};
    return 1;
}

fpRect TileCoordinateSource(const TileCoordinate& tile)
{
    // Dividing by the texel scale turns the region into texels: a left of 0.25 at a scale of 1/256
    // becomes 64. The tile's texture pointer must be set.
    const fpVector2& texel = tile.texture.texture->GetTexelScale();
    if (texel.x == 0.0f || texel.y == 0.0f) {
        return tile.texture.rect;
    }
    return fpRect(tile.left / texel.x, tile.top / texel.y, (tile.right - tile.left) / texel.x,
                  (tile.bottom - tile.top) / texel.y);
}

} // namespace zov
