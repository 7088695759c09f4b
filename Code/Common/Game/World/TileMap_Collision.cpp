/*
 * Finds where a ray first meets the tiles of a tile map and tests whether a box touches them,
 * using the map's current layer. Both methods shift world positions by the map's physics position
 * and work in tile units, so a ship that moves needs no change to its cells. A cell counts when
 * its word shares a bit with the caller's mask; a cell with shape bits is solid only behind its
 * diagonal, which the helpers place and measure. Without a current layer, or with one that has no
 * cell (0, 0), both report no contact.
 */
#include "TileMap.h"

#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The corner the diagonal of a shaped cell starts from, in tiles relative to the cell.
void DiagonalCorner(uint32_t word, double& x, double& y)
{
    // With both bits clear the corner is (1, 0), the top right, as y grows downwards; bit 30 moves
    // it to x = 0 and bit 31 to y = 1.
    const double b30 = (word >> 30) & 1u;
    const double b31 = (word >> 31) & 1u;
    x = 1.0 - b30;
    y = b31;
}

// Signed distance-like value of a point (tiles, relative to the cell's corner) from the
// cell's diagonal, measured in world units along the normal: positive on the open side.
double DiagonalSide(uint32_t word, const fpVector2& normal, double x, double y)
{
    double cornerX = 0.0;
    double cornerY = 0.0;
    DiagonalCorner(word, cornerX, cornerY);
    return normal.x * (x - cornerX) * kTileWidth + normal.y * (y - cornerY) * kTileHeight;
}

bool IsWhole(double value)
{
    return std::floor(value) == value;
}

} // namespace

// Walks the grid cell by cell from the start. The distance t, length and the hit's remaining part
// count multiples of direction, so they are world units only when direction has length 1. The hit
// is written only when the result is true.
bool TileMap::RayCast(const fpVector2& start, const fpVector2& direction, uint32_t mask, TileRayHit& hit,
                      float length) const
{
    // A zero or non-finite direction would never reach a grid line.
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || (direction.x == 0.0f && direction.y == 0.0f) ||
        !(length > 0.0f) || !HasCurrentLayer()) {
        return false;
    }
    const TileMapLayer& layer = GetCurrentLayer();
    if (!layer.HasCell(0, 0)) {
        return false;
    }
    const fpVector2 position = m_physics.GetPosition();
    const double sx = (double{start.x} - position.x) / kTileWidth;
    const double sy = (double{start.y} - position.y) / kTileHeight;
    const double dx = double{direction.x} / kTileWidth;
    const double dy = double{direction.y} / kTileHeight;
    // The bound keeps cell numbers inside the int32_t range they are cast to below; the walk only
    // moves towards the grid or through it, so it cannot leave that range.
    if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) > 2.0e9 || std::fabs(sy) > 2.0e9) {
        return false;
    }
    const int32_t width = layer.m_width;
    const int32_t height = layer.m_height;

    int64_t cellX = static_cast<int64_t>(std::floor(sx));
    int64_t cellY = static_cast<int64_t>(std::floor(sy));
    bool onVertical = IsWhole(sx);
    bool onHorizontal = IsWhole(sy);
    // A start on a grid line belongs to the cell the ray moves into: from x = 3.0 going left,
    // floor gives 3 but the first cell is 2.
    if (dx < 0.0 && onVertical) {
        --cellX;
    }
    if (dy < 0.0 && onHorizontal) {
        --cellY;
    }
    const int64_t stepX = dx > 0.0 ? 1 : -1;
    const int64_t stepY = dy > 0.0 ? 1 : -1;
    double t = 0.0;
    double px = sx;
    double py = sy;

    for (;;) {
        // Outside the grid and moving away from it: nothing more can be met.
        if ((cellX < 0 && dx <= 0.0) || (cellX >= width && dx >= 0.0) || (cellY < 0 && dy <= 0.0) ||
            (cellY >= height && dy >= 0.0)) {
            return false;
        }
        // The t at which the ray crosses the next grid line of each axis. From x = 2.5 with
        // direction (1, 0), nextX is (3 - 2.5) / (1 / 120) = 60, and nextY is infinite, so it is
        // not picked.
        const double nextX = dx != 0.0 ? (static_cast<double>(cellX + (dx > 0.0 ? 1 : 0)) - sx) / dx : kInfinity;
        const double nextY = dy != 0.0 ? (static_cast<double>(cellY + (dy > 0.0 ? 1 : 0)) - sy) / dy : kInfinity;
        const double next = std::min(nextX, nextY);

        const int32_t x = static_cast<int32_t>(cellX);
        const int32_t y = static_cast<int32_t>(cellY);
        const uint32_t word = layer.HasCell(x, y) ? layer.GetCell(x, y) : 0u;
        if ((word & mask) != 0) {
            fpVector2 normal;
            double hitT = -1.0;
            if ((word & TileWord::kShapeMask) == 0) {
                hitT = t;
                if (onVertical) {
                    normal = {dx < 0.0 ? 1.0f : -1.0f, 0.0f};
                } else if (onHorizontal) {
                    normal = {0.0f, dy < 0.0 ? 1.0f : -1.0f};
                } else {
                    // Started inside a solid cell: the nearest face.
                    const double left = px - static_cast<double>(cellX);
                    const double right = 1.0 - left;
                    // Scaled by 60 / 120 so that all four distances are in tile widths: at (0.3,
                    // 0.4) in the cell, top is 0.2 and beats left at 0.3.
                    const double top = (py - static_cast<double>(cellY)) * (kTileHeight / kTileWidth);
                    const double bottom = (kTileHeight / kTileWidth) - top;
                    const double nearest = std::min({left, right, top, bottom});
                    normal = nearest == left    ? fpVector2(-1.0f, 0.0f)
                             : nearest == right ? fpVector2(1.0f, 0.0f)
                             : nearest == top   ? fpVector2(0.0f, -1.0f)
                                                : fpVector2(0.0f, 1.0f);
                }
            } else {
                normal = GetShapeNormal(word);
                const double side =
                    DiagonalSide(word, normal, px - static_cast<double>(cellX), py - static_cast<double>(cellY));
                const double approach = double{normal.x} * direction.x + double{normal.y} * direction.y;
                // Only a ray on the open side and moving into the diagonal can hit. approach is
                // negative there, so the candidate is not before t; one past next lies outside
                // this cell and is dropped.
                if (side >= 0.0 && approach < 0.0) {
                    const double candidate = t - side / approach;
                    if (candidate <= next && candidate <= length) {
                        hitT = candidate;
                    }
                }
            }
            if (hitT >= 0.0) {
                // At an entry face px and py are already snapped to the grid line, so they are
                // used instead of the sum, which could round off it.
                const double hx = hitT == t ? px : sx + dx * hitT;
                const double hy = hitT == t ? py : sy + dy * hitT;
                hit.m_point = {static_cast<float>(hx * kTileWidth + position.x),
                               static_cast<float>(hy * kTileHeight + position.y)};
                hit.m_cell = {x, y};
                hit.m_remaining = static_cast<float>(length - hitT);
                hit.m_word = word;
                hit.m_normal = normal;
                return true;
            }
        }

        // A face exactly at the end still counts (remaining 0): the next segment would
        // start on it, and a contact at a segment's very start stops a shot that
        // should have bounced.
        if (next > length) {
            return false;
        }
        // Both are true when the ray passes exactly through a grid corner; it then steps
        // diagonally in one go, without visiting the two cells beside the corner.
        onVertical = nextX <= nextY;
        onHorizontal = nextY <= nextX;
        t = next;
        px = sx + dx * t;
        py = sy + dy * t;
        if (onVertical) {
            cellX += stepX;
            px = static_cast<double>(dx > 0.0 ? cellX : cellX + 1);
        }
        if (onHorizontal) {
            cellY += stepY;
            py = static_cast<double>(dy > 0.0 ? cellY : cellY + 1);
        }
    }
}

bool TileMap::Overlaps(const fpRect& box, uint32_t mask, bool precise) const
{
    if (!HasCurrentLayer()) {
        return false;
    }
    const TileMapLayer& layer = GetCurrentLayer();
    if (!layer.HasCell(0, 0)) {
        return false;
    }
    const fpVector2 position = m_physics.GetPosition();
    const double left = (double{box.x} - position.x) / kTileWidth;
    const double top = (double{box.y} - position.y) / kTileHeight;
    const double right = left + double{box.w} / kTileWidth;
    const double bottom = top + double{box.h} / kTileHeight;
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) {
        return false;
    }
    const auto clampTo = [](double value, int32_t limit) {
        return static_cast<int32_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
    };
    // The end is exclusive, and adding 1 includes a cell the box merely touches: left 1.0 and
    // right 2.0 give cells 1 and 2. A box wholly beyond the grid clamps to an empty range.
    const int32_t x0 = clampTo(std::floor(left), layer.m_width);
    const int32_t x1 = clampTo(std::floor(right + 1.0), layer.m_width);
    const int32_t y0 = clampTo(std::floor(top), layer.m_height);
    const int32_t y1 = clampTo(std::floor(bottom + 1.0), layer.m_height);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint32_t word = layer.GetCell(x, y);
            if ((word & mask) == 0) {
                continue;
            }
            if (!precise || (word & TileWord::kShapeMask) == 0) {
                return true;
            }
            // The part of the box inside the cell reaches the solid half when one of its
            // corners lies behind the diagonal.
            const fpVector2 normal = GetShapeNormal(word);
            const double cl = std::clamp(left - x, 0.0, 1.0);
            const double cr = std::clamp(right - x, 0.0, 1.0);
            const double ct = std::clamp(top - y, 0.0, 1.0);
            const double cb = std::clamp(bottom - y, 0.0, 1.0);
            if (DiagonalSide(word, normal, cl, ct) < 0.0 || DiagonalSide(word, normal, cr, ct) < 0.0 ||
                DiagonalSide(word, normal, cl, cb) < 0.0 || DiagonalSide(word, normal, cr, cb) < 0.0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace zov
