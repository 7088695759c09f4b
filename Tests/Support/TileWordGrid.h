#pragma once

#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov::test {

// A layer from rows of characters, raw tile words without tile indices:
// '.' hidden open cell, 'r' revealed open cell, 'o' outside, '#' hidden solid,
// 'R' revealed solid, 'D' hidden closed door, and the slopes by the form of
// bits 31-29: '1' 001, '3' 011, '5' 101, '7' 111 (solid, hidden).
// Throws std::invalid_argument for ragged rows or an unknown character.
inline std::shared_ptr<TileMapLayer> MakeTileWordLayer(const std::vector<std::string>& rows)
{
    constexpr uint32_t kSolidWord = TileWord::kSolid | TileWord::kStopsProjectiles;
    auto layer = TileMapLayer::Create();
    layer->m_tileset = std::make_shared<Tileset>();
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    layer->Resize(width, height);
    for (int32_t y = 0; y < height; ++y) {
        if (static_cast<int32_t>(rows[y].size()) != width) {
            throw std::invalid_argument("ragged rows");
        }
        for (int32_t x = 0; x < width; ++x) {
            uint32_t word = 0;
            switch (rows[y][x]) {
            case '.': break;
            case 'r': word = TileWord::kRevealed; break;
            case 'o': word = TileWord::kOutside; break;
            case '#': word = kSolidWord; break;
            case 'R': word = kSolidWord | TileWord::kRevealed; break;
            case 'D': word = TileWord::kClosedDoor; break;
            case '1': word = kSolidWord | 0x20000000u; break;
            case '3': word = kSolidWord | 0x60000000u; break;
            case '5': word = kSolidWord | 0xA0000000u; break;
            case '7': word = kSolidWord | 0xE0000000u; break;
            default: throw std::invalid_argument(std::string("unknown cell ") + rows[y][x]);
            }
            layer->m_cells[static_cast<size_t>(y * width + x)] = word;
        }
    }
    return layer;
}

} // namespace zov::test
