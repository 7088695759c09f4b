#pragma once

#include "fpVector2.h"
#include "iVector2.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace zov {

// Width and height of a tile in world units.
constexpr float kTileWidth = 120.0f;
constexpr float kTileHeight = 60.0f;

// Floor division onto the tile grid. Positions can come from level files: one past the
// int range saturates, and one that is not a number lands on 0, rather than an
// undefined conversion.
inline int32_t TileFloorDiv(float value, float unit)
{
    const float floored = std::floor(value / unit);
    if (std::isnan(floored)) {
        return 0;
    }
    if (floored < -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    if (floored >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(floored);
}

// The tile holding a point of a tile map's own space.
inline iVector2 TileAt(const fpVector2& point)
{
    return iVector2(TileFloorDiv(point.x, kTileWidth), TileFloorDiv(point.y, kTileHeight));
}

// A tile's top-left corner.
inline fpVector2 TileCorner(const iVector2& tile)
{
    return fpVector2(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight);
}

// The middle of a tile's floor line, where an actor stands.
inline fpVector2 TileFloorCentre(const iVector2& tile)
{
    return fpVector2(static_cast<float>(tile.x) * kTileWidth + kTileWidth / 2.0f,
                     static_cast<float>(tile.y) * kTileHeight + kTileHeight);
}

// A tile's centre.
inline fpVector2 TileCentre(const iVector2& tile)
{
    return fpVector2(static_cast<float>(tile.x) * kTileWidth + kTileWidth / 2.0f,
                     static_cast<float>(tile.y) * kTileHeight + kTileHeight / 2.0f);
}

} // namespace zov
