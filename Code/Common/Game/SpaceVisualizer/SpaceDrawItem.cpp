#include "SpaceDrawItem.h"

#include "Texture.h"
#include "fpRect.h"

#include <algorithm>

namespace zov {

namespace {

bool SameImage(const SpaceDrawItem& a, const SpaceDrawItem& b)
{
    const PhysicalTexture* left = a.texture != nullptr ? a.texture->texture.get() : nullptr;
    const PhysicalTexture* right = b.texture != nullptr ? b.texture->texture.get() : nullptr;
    return left == right;
}

// What a sprite covers: its region, centred on its position.
fpRect SpriteBox(const SpaceDrawItem& item)
{
    const float w = item.texture != nullptr ? item.texture->rect.w : 0.0f;
    const float h = item.texture != nullptr ? item.texture->rect.h : 0.0f;
    return fpRect(item.x - w * 0.5f, item.y - h * 0.5f, w, h);
}

// Reorders one run of sprites of equal depth in place. Each sprite, in turn, joins the
// last run of its image when every sprite listed after that run lies clear of it, and
// otherwise stays last; so two sprites that overlap keep their listed order.
void GatherSprites(std::span<SpaceDrawItem> run)
{
    for (size_t i = 1; i < run.size(); ++i) {
        const fpRect box = SpriteBox(run[i]);
        size_t target = i;
        for (size_t j = i; j-- > 0;) {
            if (SameImage(run[j], run[i])) {
                target = j + 1;
                break;
            }
            if (fpRect::Overlaps(SpriteBox(run[j]), box)) {
                break;
            }
        }
        std::rotate(run.begin() + static_cast<std::ptrdiff_t>(target), run.begin() + static_cast<std::ptrdiff_t>(i),
                    run.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

} // namespace

bool SpaceDrawItemLess(const SpaceDrawItem& a, const SpaceDrawItem& b)
{
    if (a.depth != b.depth) {
        return a.depth > b.depth;
    }
    if (a.kind != b.kind) {
        return a.kind < b.kind;
    }
    return a.index < b.index;
}

void SortSpaceDrawItems(std::span<SpaceDrawItem> items)
{
    // The index makes the order total, so an unstable sort gives the stable result.
    std::sort(items.begin(), items.end(), SpaceDrawItemLess);
    size_t start = 0;
    while (start < items.size()) {
        size_t end = start + 1;
        while (end < items.size() && items[end].kind == items[start].kind && items[end].depth == items[start].depth) {
            ++end;
        }
        if (items[start].kind == SpaceDrawItem::kSprite) {
            GatherSprites(items.subspan(start, end - start));
        }
        start = end;
    }
}

} // namespace zov
