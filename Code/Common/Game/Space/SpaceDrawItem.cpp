/*
 * Sorts the space map's draw items by larger depth first, then by kind, then by shared layout or
 * texture so that like items end up side by side, and last by index.
 */
#include "SpaceDrawItem.h"

#include "Texture.h"

#include <algorithm>
#include <functional>

namespace zov {

bool SpaceDrawItemLess(const SpaceDrawItem& a, const SpaceDrawItem& b)
{
    if (a.depth != b.depth) {
        return a.depth > b.depth;
    }
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    if (a.kind == SpaceDrawItem::kText && a.layout != b.layout) {
        return std::less<const FontLayout*>()(a.layout, b.layout);
    }
    // A sprite without a texture compares as null, so such sprites group together. std::less gives
    // unrelated pointers a total order, which the built-in < does not promise.
    if (a.kind == SpaceDrawItem::kSprite) {
        const void* left = a.texture != nullptr ? a.texture->texture.get() : nullptr;
        const void* right = b.texture != nullptr ? b.texture->texture.get() : nullptr;
        if (left != right) {
            return std::less<const void*>()(left, right);
        }
    }
    return a.index < b.index;
}

void SortSpaceDrawItems(std::span<SpaceDrawItem> items)
{
    // The index makes the order total, so an unstable sort gives the stable result.
    std::sort(items.begin(), items.end(), SpaceDrawItemLess);
}

} // namespace zov
