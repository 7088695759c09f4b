#pragma once

#include "TileFringes.h"
#include "fpVector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

class ILightOverlayBatch;
class TileMap;
struct Texture;
struct TextureDecoration;
struct TileQuad;

// The span's quads under its texture, as many as the batch has room for.
void AppendSpanQuads(ILightOverlayBatch& batch, const std::vector<TileQuad>& quads, const Texture& texture);
// One decoration quad under its texture; dropped when the batch is full.
void AppendOverlayDecorationQuad(ILightOverlayBatch& batch, const TextureDecoration& decoration);
// The piece of the list the cell shows, placed at origin (z the layer's depth) with the
// extra word; an empty list adds nothing, a full batch drops it.
void AddFringePiece(ILightOverlayBatch& batch, const std::vector<Texture>& list, const FringePlacement& placement,
                    const fpVector2& origin, float z, uint32_t extra, int32_t column, int32_t row);

// Whether the territory keeps ladders out of the occlusion depth target.
bool LaddersLeftOutOfDepth(std::string_view territory);

// The offsets the light overlay effect moves tile geometry by: row v (v = visual id 1 to
// 3) holds the draw position of the tile map with that id in its first two elements.
using TileMapOffsets = std::array<float, 16>;

// Where a ship is drawn, with its tiles, hull and decorations: its reference position.
// Docking and the evacuation's flights move only that, while the map's physics position
// stays at its berth; everything standing on the ship is drawn shifted by the same
// difference (WorldState::GetTileMapOffsetAt), so ship and contents move as one.
fpVector2 TileMapDrawPosition(const TileMap& map);

} // namespace zov
