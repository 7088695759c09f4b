/*
 * Maps collision keywords to their bits and combines the words of a list into one bit set.
 */
#include "CollisionTypes.h"

#include "DefinitionReaders.h"

namespace zov {

namespace {

// The row for "cover" carries two bits, so that word alone gives 0xC0, the same as "cover_soft |
// cover_hard".
const Keyword kCollisionKeywords[] = {
    {"none", CollisionType::kNone},
    {"actor", CollisionType::kActor},
    {"hanging", CollisionType::kHanging},
    {"door", CollisionType::kDoor},
    {"ladder", CollisionType::kLadder},
    {"interaction", CollisionType::kInteraction},
    {"background_object", CollisionType::kBackgroundObject},
    {"cover_soft", CollisionType::kCoverSoft},
    {"cover_hard", CollisionType::kCoverHard},
    {"cover", CollisionType::kCover},
    {"debris", CollisionType::kDebris},
    {"interior", CollisionType::kInterior},
    {"interactable", CollisionType::kInteractable},
    {"flammable", CollisionType::kFlammable},
    {"hat", CollisionType::kHat},
    {"shield", CollisionType::kShield},
};

} // namespace

uint32_t ParseCollisionTypes(std::string_view text)
{
    // The bits of the matched words are joined: "actor; door" gives 0x1 | 0x4 = 0x5, and "none"
    // adds no bit to a list.
    return static_cast<uint32_t>(ParseKeywordSet(text, kCollisionKeywords));
}

} // namespace zov
