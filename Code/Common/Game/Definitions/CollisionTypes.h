#pragma once

#include <cstdint>
#include <string_view>

namespace zov {

// The collision-type bit set of game objects, physical objects and projectiles.
// Bit 0x100 and 0x2000..0x8000 have no keyword.
namespace CollisionType {
constexpr uint32_t kNone = 0;
constexpr uint32_t kActor = 0x1;
constexpr uint32_t kHanging = 0x2;
constexpr uint32_t kDoor = 0x4;
constexpr uint32_t kLadder = 0x8;
constexpr uint32_t kInteraction = 0x10;
constexpr uint32_t kBackgroundObject = 0x20;
constexpr uint32_t kCoverSoft = 0x40;
constexpr uint32_t kCoverHard = 0x80;
constexpr uint32_t kCover = kCoverSoft | kCoverHard;
constexpr uint32_t kDebris = 0x200;
constexpr uint32_t kInterior = 0x400;
constexpr uint32_t kInteractable = 0x800;
constexpr uint32_t kFlammable = 0x1000;
constexpr uint32_t kHat = 0x10000;
constexpr uint32_t kShield = 0x20000;
} // namespace CollisionType

// A keyword list such as "actor; door" or "cover_soft | cover_hard": tokens cut at ';'
// and '|', trimmed of blanks and tabs, matched exactly (case and length); unknown and
// empty tokens add nothing.
uint32_t ParseCollisionTypes(std::string_view text);

} // namespace zov
