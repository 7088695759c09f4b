#pragma once

#include <cstdint>
#include <string_view>

namespace zov {

// What a move along an edge of the walk graph needs or meets. Every mover forbids some
// of these bits; actor definitions name them in text (PathBlock).
namespace NavigationFlags {
constexpr uint32_t kNone = 0;
constexpr uint32_t kDoorClosed = 0x1;
constexpr uint32_t kDoorLocked = 0x2;
// No keyword: the graph builder sets it on edges between nodes of different tile maps.
constexpr uint32_t kTileMapCrossing = 0x4;
constexpr uint32_t kFogOfWar = 0x8;
constexpr uint32_t kEnemy = 0x10;
// "ladder_step" names this bit too.
constexpr uint32_t kLadder = 0x20;
constexpr uint32_t kFall = 0x40;
constexpr uint32_t kAir = 0x80;

// Keywords split at ';' and '|', each trimmed of blanks and tabs, ORed together;
// unknown words add nothing, so this never fails.
uint32_t Parse(std::string_view text);
} // namespace NavigationFlags

} // namespace zov
