/*
 * Works out which edge pieces a solid cell of a tile layer shows and where they lie.
 * ComputeFringePlacements reads the words of the cell and its neighbours, asks the surface tests
 * whether a floor or ceiling runs on past the cell, and writes a list, anchor, position and scale
 * for each piece. PickFringeVariant then settles which texture of that list is used, and
 * MakeFringeQuad turns placement and texture region into corners and texture coordinates. Nothing
 * is kept between calls. Rows count downwards, so row - 1 is the cell above.
 */
#include "TileFringes.h"

#include "PhysicalTexture.h"
#include "Texture.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"

namespace zov {

namespace {

// The drawn outline follows the cells that stop projectiles or lie outside the ship;
// every solid tile sets the former.
bool FringeFilled(uint32_t word)
{
    // An outside cell counts as filled here but gets no pieces itself, so a solid cell shows no
    // edge towards a plain outside neighbour.
    return (word & (TileWord::kStopsProjectiles | TileWord::kOutside)) != 0;
}

bool FringeSolid(uint32_t word)
{
    return (word & TileWord::kStopsProjectiles) != 0;
}

// A slope whose bit 31 is high.
bool SlopeHigh31(uint32_t word, bool high)
{
    // High means the solid part lies on the right of the cell, low on the left. A cell without the
    // slope bit gives false for either value of high.
    return (word & TileWord::kDiagonal) != 0 && ((word >> 31) != 0) == high;
}

// A slope whose bit 30 is high.
bool SlopeHigh30(uint32_t word, bool high)
{
    // High means the solid part lies at the bottom (a floor slope), low at the top (a ceiling
    // slope).
    return (word & TileWord::kDiagonal) != 0 && (((word >> 30) & 1u) != 0) == high;
}

// The four surface tests in one: dx the side, floor the surface. A slope on the side that
// turns the surface ends it; a slope that carries it on is followed one row along.
bool SurfaceContinues(const TileMapLayer& layer, int32_t x, int32_t y, int32_t dx, bool floor)
{
    // For the floor of cell (4, 7) going right, next is (5, 7), beyond is (5, 8) and over is (5,
    // 6). For a ceiling the last two swap rows, since along changes sign.
    const bool right = dx > 0;
    const uint32_t next = TileMap::GetTile(layer, x + dx, y);
    if (!FringeFilled(next) || SlopeHigh31(next, right)) {
        return false;
    }
    const int32_t along = floor ? 1 : -1;
    // The surface slants away from the open side here, so it goes on only if the cell one row
    // along is filled and is not another slope of the same kind.
    if (SlopeHigh30(next, floor)) {
        const uint32_t beyond = TileMap::GetTile(layer, x + dx, y + along);
        return FringeFilled(beyond) && !SlopeHigh30(beyond, floor);
    }
    // A flat surface goes on if the cell on its open side leaves it bare, or is a slope that
    // starts at this corner and leads the surface away.
    const uint32_t over = TileMap::GetTile(layer, x + dx, y - along);
    return !FringeFilled(over) || SlopeHigh31(over, right);
}

// The piece with an end is named after the side that stops, so when only a runs on, onlyA must be
// the list whose end is on b's side.
FringeSet::List PickEnds(bool a, bool b, FringeSet::List both, FringeSet::List onlyA, FringeSet::List onlyB,
                         FringeSet::List neither)
{
    return a ? (b ? both : onlyA) : (b ? onlyB : neither);
}

} // namespace

bool FloorContinuesLeft(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return SurfaceContinues(layer, x, y, -1, true);
}

bool FloorContinuesRight(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return SurfaceContinues(layer, x, y, 1, true);
}

bool CeilingContinuesLeft(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return SurfaceContinues(layer, x, y, -1, false);
}

bool CeilingContinuesRight(const TileMapLayer& layer, int32_t x, int32_t y)
{
    return SurfaceContinues(layer, x, y, 1, false);
}

// Four slots are enough: a plain cell has at most a floor, a ceiling and two walls, while a slope
// has one edge piece and at most one wall, because bit 31 rules out the other.
int32_t ComputeFringePlacements(const TileMapLayer& layer, int32_t j, int32_t i, FringePlacement (&out)[4])
{
    using L = FringeSet;
    const auto F = [&layer](int32_t c, int32_t r) { return TileMap::GetTile(layer, c, r); };
    const uint32_t w = F(j, i);
    if (!FringeSolid(w)) {
        return 0;
    }
    // These are read in the first and last row too, so GetTile has to accept coordinates one cell
    // outside the layer.
    const uint32_t up = F(j, i - 1);
    const uint32_t down = F(j, i + 1);
    // The index checks keep cells on the rim of the layer from getting an edge that faces out of
    // it. A neighbouring slope counts as open when its solid part is on its far side.
    const bool openAbove = i >= 1 && (!FringeFilled(up) || SlopeHigh30(up, false));
    const bool openBelow = i < layer.m_height - 1 && (!FringeFilled(down) || SlopeHigh30(down, true));
    const bool openLeft = j >= 1 && (!FringeFilled(F(j - 1, i)) || SlopeHigh31(F(j - 1, i), false));
    const bool openRight = j < layer.m_width - 1 && (!FringeFilled(F(j + 1, i)) || SlopeHigh31(F(j + 1, i), true));

    const float x = kTileWidth * j;
    const float y = kTileHeight * i;
    const fpVector2 centre(x + kTileWidth / 2.0f, y + kTileHeight / 2.0f);
    constexpr float kThird = 0.33333334f;
    constexpr float kTwoThirds = 0.6666667f;
    int32_t count = 0;

    if ((w & TileWord::kDiagonal) != 0) {
        FringePlacement& piece = out[count++];
        // The shift leaves bits 31, 30 and 29 worth 4, 2 and 1. Thus 5 is solid at the top right,
        // 1 at the top left, 3 at the bottom left and 7 at the bottom right.
        switch (w >> 29) {
        case 5:
            if (openAbove) {
                piece = {FloorContinuesRight(layer, j, i) ? L::kEdge : L::kEdgeDoubleEnd, {0.5f, 0.5f}, centre, {1, 1}};
            } else {
                // The slanted underside falls from the top left to the bottom right. Its upper end
                // meets the ceiling of the row above, hence i - 1 on the left, and its lower end
                // meets that of its own row.
                piece = {PickEnds(CeilingContinuesLeft(layer, j, i - 1), CeilingContinuesRight(layer, j, i),
                                  L::kCeilingSlope, L::kCeilingSlopeEndBottom, L::kCeilingSlopeEndTop,
                                  L::kCeilingSlopeDoubleEnd),
                         {0.5f, kTwoThirds}, centre, {-1, 1}};
            }
            break;
        case 1:
            if (openAbove) {
                piece = {FloorContinuesLeft(layer, j, i) ? L::kEdge : L::kEdgeDoubleEnd, {0.5f, 0.5f}, centre, {-1, 1}};
            } else {
                piece = {PickEnds(CeilingContinuesLeft(layer, j, i), CeilingContinuesRight(layer, j, i - 1),
                                  L::kCeilingSlope, L::kCeilingSlopeEndTop, L::kCeilingSlopeEndBottom,
                                  L::kCeilingSlopeDoubleEnd),
                         {0.5f, kTwoThirds}, centre, {1, 1}};
            }
            break;
        case 3:
            if (openBelow) {
                piece = {CeilingContinuesLeft(layer, j, i) ? L::kEdge : L::kEdgeDoubleEnd, {0.5f, 0.5f}, centre,
                         {-1, -1}};
            } else {
                piece = {PickEnds(FloorContinuesLeft(layer, j, i), FloorContinuesRight(layer, j, i + 1),
                                  L::kFloorSlope, L::kFloorSlopeEndBottom, L::kFloorSlopeEndTop,
                                  L::kFloorSlopeDoubleEnd),
                         {0.5f, kThird}, centre, {-1, 1}};
            }
            break;
        default: // 7
            if (openBelow) {
                piece = {CeilingContinuesRight(layer, j, i) ? L::kEdge : L::kEdgeDoubleEnd, {0.5f, 0.5f}, centre,
                         {1, -1}};
            } else {
                // This floor rises to the right, so its left end meets the floor one row down and
                // its right end the floor of its own row.
                piece = {PickEnds(FloorContinuesLeft(layer, j, i + 1), FloorContinuesRight(layer, j, i),
                                  L::kFloorSlope, L::kFloorSlopeEndTop, L::kFloorSlopeEndBottom,
                                  L::kFloorSlopeDoubleEnd),
                         {0.5f, kThird}, centre, {1, 1}};
            }
            break;
        }
    } else {
        if (openAbove) {
            const bool l = FloorContinuesLeft(layer, j, i);
            const bool r = FloorContinuesRight(layer, j, i);
            // The one-ended piece is drawn for a surface that runs on to the right; when it runs
            // on to the left instead, it is mirrored.
            out[count++] = {l && r ? L::kFloor : (l || r ? L::kFloorEnd : L::kFloorDoubleEnd), {0.5f, kThird},
                            {centre.x, y}, {l && !r ? -1.0f : 1.0f, 1.0f}};
        }
        if (openBelow) {
            const bool l = CeilingContinuesLeft(layer, j, i);
            const bool r = CeilingContinuesRight(layer, j, i);
            out[count++] = {l && r ? L::kCeiling : (l || r ? L::kCeilingEnd : L::kCeilingDoubleEnd),
                            {0.5f, kTwoThirds}, {centre.x, y + kTileHeight}, {l && !r ? -1.0f : 1.0f, 1.0f}};
        }
    }

    // A wall runs on into the cell above or below while that one is a filled cell whose
    // slope does not face this side, and the cell beyond it on this side is open.
    const auto wallRunsOn = [&](uint32_t next, uint32_t beside, bool right) {
        return FringeFilled(next) && !SlopeHigh31(next, !right) && (!FringeFilled(beside) || SlopeHigh31(beside, right));
    };
    // On the left side a slope of form 111 leans away; on the right one of form 001 or 011.
    if (openLeft && !SlopeHigh31(w, true)) {
        const bool u = wallRunsOn(up, F(j - 1, i - 1), false);
        const bool d = wallRunsOn(down, F(j - 1, i + 1), false);
        out[count++] = {PickEnds(u, d, L::kWall, L::kWallEndBottom, L::kWallEndTop, L::kWallDoubleEnd),
                        {kThird, 0.5f}, {x, centre.y}, {1, 1}};
    }
    if (openRight && !SlopeHigh31(w, false)) {
        const bool u = wallRunsOn(up, F(j + 1, i - 1), true);
        const bool d = wallRunsOn(down, F(j + 1, i + 1), true);
        out[count++] = {PickEnds(u, d, L::kWall, L::kWallEndBottom, L::kWallEndTop, L::kWallDoubleEnd),
                        {kThird, 0.5f}, {x + kTileWidth, centre.y}, {-1, 1}};
    }
    return count;
}

size_t PickFringeVariant(int32_t column, int32_t row, size_t count)
{
    if (count <= 1) {
        return 0;
    }
    // Widening through int64_t keeps negative cells well defined, and the unsigned sums wrap. With
    // two variants, column 0 gives 0 in row 0 and 1 in row 1.
    const uint64_t g = static_cast<uint64_t>(static_cast<int64_t>(column)) + 0x9e3779b9ull;
    const uint64_t h = g ^ (static_cast<uint64_t>(static_cast<int64_t>(row)) + 0x9e3779b9ull + (g << 6) + (g >> 2));
    return static_cast<size_t>(h % count);
}

FringeQuad MakeFringeQuad(const Texture& piece, const FringePlacement& placement, const fpVector2& origin)
{
    const fpRect& region = piece.rect;
    const fpVector2 texel = piece.texture ? piece.texture->GetTexelScale() : fpVector2(0.0f, 0.0f);
    // A scale of -1 makes the size negative, which mirrors the piece about its anchor. With a
    // width of 30, an anchor of 1/3 and a position of 100, the corners run from 90 to 120, or
    // mirrored from 110 to 80, while the texture coordinates keep their order.
    const float gw = placement.scale.x * region.w;
    const float gh = placement.scale.y * region.h;
    const float l = origin.x + placement.position.x - placement.anchor.x * gw;
    const float m = origin.y + placement.position.y - placement.anchor.y * gh;
    const float u0 = region.x * texel.x;
    const float v0 = region.y * texel.y;
    const float u1 = (region.x + region.w) * texel.x;
    const float v1 = (region.y + region.h) * texel.y;
    return {{{l, m}, {l, m + gh}, {l + gw, m}, {l + gw, m + gh}}, {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}}};
}

} // namespace zov
