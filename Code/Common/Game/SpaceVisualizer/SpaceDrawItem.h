#pragma once

#include <cstdint>
#include <span>

namespace zov {

class FontLayout;
class ParticleEffect;
class RigidCharacter;
struct Texture;
struct fpVector2;

// One entry of the space map's draw list, rebuilt every render. The pointers are not
// owned; they stay valid until the end of the render that listed them.
struct SpaceDrawItem
{
    // The third sort key, and what the item draws.
    enum Kind : int32_t
    {
        kParticles = 0,
        kCharacter = 1,
        kSprite = 2,
        kText = 3,
    };

    // Larger is farther back and drawn first.
    float depth = 0.0f;
    Kind kind = kParticles;
    // Position in the list when appended: the last key, which makes the order total.
    int32_t index = 0;
    // Packed colour of sprites and texts.
    uint32_t colour = 0xFFFFFFFFu;

    ParticleEffect* effect = nullptr;
    RigidCharacter* character = nullptr;
    // Sprites: the texture, centred on the position.
    const Texture* texture = nullptr;
    const FontLayout* layout = nullptr;
    float x = 0.0f;
    float y = 0.0f;
};

// Depth descending, then kind ascending, then the index. A strict weak order for any
// depths but NaN, which the list never holds. Nothing here looks at an address, so every
// build draws overlapping items alike.
bool SpaceDrawItemLess(const SpaceDrawItem& a, const SpaceDrawItem& b);

// Sorts the list into drawing order, then gathers sprites of one image among those of
// their depth so the batch draws each run at once. A sprite moves up to its image's run
// only past sprites it does not overlap, so the picture is that of the listed order.
void SortSpaceDrawItems(std::span<SpaceDrawItem> items);

} // namespace zov
