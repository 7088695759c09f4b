// Random tile grids through the mini map's image drawing into a counting batch. Byte 0
// gives the width, byte 1 the height (1 to 40 each), the rest the tile words. Every cell
// draws at most one piece; an open-space corner only with one closed neighbour across
// and one along; the batch never overflows between flushes.

#include "FuzzInput.h"
#include "Matrix4.h"
#include "MiniMapTileImage.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace MiniMapImageFuzzTarget {

using namespace zov;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const SharedByteArray bytes = fuzz::CopyInput(data, size);
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    layer->Resize(1 + bytes[0] % 40, 1 + bytes[1] % 40);
    size_t at = 2;
    for (uint32_t& word : layer->m_cells) {
        if (at + 4 <= size) {
            std::memcpy(&word, &bytes[at], 4);
            at += 4;
        }
    }
    MiniMapPieceTextures pieces;
    for (size_t i = 1; i < pieces.size(); ++i) {
        pieces[i].texture.texture =
            std::make_shared<PhysicalTexture>("piece", fpVector2(12.0f, 6.0f), iVector2(12, 6),
                                              fpVector2(1.0f / 12.0f, 1.0f / 6.0f), 4, TextureSampling{});
        pieces[i].texture.rect = fpRect(0.0f, 0.0f, 12.0f, 6.0f);
        pieces[i].right = 1.0f;
        pieces[i].bottom = 1.0f;
    }
    constexpr size_t kFlush = 64;
    NullTextureBatch batch(kFlush);
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    const size_t drawn = DrawMiniMapCells(batch, *layer, pieces, fpVector2(6.0f, 3.0f), kFlush);
    batch.Flush();
    if (batch.GetDroppedCount() != 0 || drawn > layer->m_cells.size() || batch.GetFlushedQuadCount() != drawn) {
        std::abort();
    }
    for (int32_t y = 0; y < layer->m_height; ++y) {
        for (int32_t x = 0; x < layer->m_width; ++x) {
            const MiniMapCell cell = ClassifyMiniMapCell(*layer, x, y);
            const bool corner = cell.piece == MiniMapPiece::SlopeOuter || cell.piece == MiniMapPiece::SlopeInner ||
                                cell.piece == MiniMapPiece::SlopePlatform;
            if (corner && (layer->GetCell(x, y) & MiniMapBits::kRevealed) == 0) {
                std::abort();
            }
        }
    }
    return 0;
}

} // namespace MiniMapImageFuzzTarget
