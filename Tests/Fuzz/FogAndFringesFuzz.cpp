// Runs grids of arbitrary 32-bit tile words through the fog pieces and the fringe
// placements of every cell of a visible range, the view also from the input. Byte 0 gives
// the width, byte 1 the height (1 to 24 each), bytes 2 to 9 the view's corner and size
// (signed 16-bit, times 7); the rest are the words. Every piece must be finite, lie within
// a tile and a half of its cell, and come from a range inside the grid.

#include "FogTiles.h"
#include "FuzzInput.h"
#include "PhysicalTexture.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "TileFringes.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace FogAndFringesFuzzTarget {

namespace {

using namespace zov;

bool Near(const fpVector2& point, int32_t column, int32_t row, const fpVector2& origin)
{
    const float x = point.x - origin.x;
    const float y = point.y - origin.y;
    return std::isfinite(x) && std::isfinite(y) && x >= (column - 1.5f) * 120.0f && x <= (column + 2.5f) * 120.0f &&
           y >= (row - 1.5f) * 60.0f && y <= (row + 2.5f) * 60.0f;
}

int16_t ReadShort(const uint8_t* at)
{
    int16_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 10) {
        return 0;
    }
    const SharedByteArray bytes = fuzz::CopyInput(data, size);
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    layer->Resize(1 + bytes[0] % 24, 1 + bytes[1] % 24);
    const fpRect view(ReadShort(&bytes[2]) * 7.0f, ReadShort(&bytes[4]) * 7.0f, ReadShort(&bytes[6]) * 7.0f,
                      ReadShort(&bytes[8]) * 7.0f);
    size_t at = 10;
    for (uint32_t& word : layer->m_cells) {
        if (at + 4 <= size) {
            std::memcpy(&word, &bytes[at], 4);
            at += 4;
        }
    }
    const fpVector2 origin(-360.0f, 180.0f);
    static const std::shared_ptr<PhysicalTexture> image = std::make_shared<PhysicalTexture>(
        "piece", fpVector2(32, 16), iVector2(32, 16), fpVector2(1.0f / 32, 1.0f / 16), 4, TextureSampling{});
    const Texture piece(image, fpRect(0, 0, 32, 16), {});

    for (const bool clamp : {true, false}) {
        const TileRange range = GetVisibleTileRange(view, *layer, origin, clamp, 1);
        if (range.w < 0 || range.h < 0 ||
            (clamp && (range.x < 0 || range.y < 0 || range.x + range.w > layer->m_width ||
                       range.y + range.h > layer->m_height))) {
            std::abort();
        }
    }
    for (int32_t row = -1; row <= layer->m_height; ++row) {
        for (int32_t column = -1; column <= layer->m_width; ++column) {
            FogPiece fog[2];
            const int32_t fogCount = ComputeFogPieces(*layer, column, row, origin, fog);
            if (fogCount < 0 || fogCount > 2) {
                std::abort();
            }
            for (int32_t k = 0; k < fogCount; ++k) {
                if (!Near(fog[k].p0, column, row, origin) || !Near(fog[k].p1, column, row, origin) ||
                    fog[k].tile >= kBlackEdgeTileCount) {
                    std::abort();
                }
            }
            FringePlacement fringes[4];
            const int32_t fringeCount = ComputeFringePlacements(*layer, column, row, fringes);
            if (fringeCount < 0 || fringeCount > 4) {
                std::abort();
            }
            for (int32_t k = 0; k < fringeCount; ++k) {
                if (fringes[k].list >= FringeSet::kListCount || PickFringeVariant(column, row, 3) >= 3) {
                    std::abort();
                }
                const FringeQuad quad = MakeFringeQuad(piece, fringes[k], origin);
                for (const fpVector2& corner : quad.position) {
                    if (!Near(corner, column, row, origin)) {
                        std::abort();
                    }
                }
            }
        }
    }
    return 0;
}

} // namespace FogAndFringesFuzzTarget
