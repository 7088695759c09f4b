#pragma once

namespace zov {

// Width and height of a tile in world units.
constexpr float kTileWidth = 120.0f;
constexpr float kTileHeight = 60.0f;

} // namespace zov
