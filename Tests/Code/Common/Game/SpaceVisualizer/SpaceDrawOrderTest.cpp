// The space map's draw order: overlapping sprites of equal depth are drawn in the order
// they were listed whatever their images' addresses, and sprites of one image gather
// only past sprites they do not overlap.

#include "SpaceDrawItem.h"

#include "PhysicalTexture.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two images side by side in one block, so which lies at the lower address is known.
struct TwoImages
{
    std::shared_ptr<std::array<PhysicalTexture, 2>> block = std::make_shared<std::array<PhysicalTexture, 2>>();
    Texture low{std::shared_ptr<PhysicalTexture>(block, &(*block)[0]), fpRect(0.0f, 0.0f, 20.0f, 20.0f), {}};
    Texture high{std::shared_ptr<PhysicalTexture>(block, &(*block)[1]), fpRect(0.0f, 0.0f, 20.0f, 20.0f), {}};
};

SpaceDrawItem Sprite(const Texture& texture, float x, int32_t index, float depth = 60.0f)
{
    SpaceDrawItem item;
    item.kind = SpaceDrawItem::kSprite;
    item.depth = depth;
    item.texture = &texture;
    item.x = x;
    item.index = index;
    return item;
}

std::vector<int32_t> Order(std::vector<SpaceDrawItem> items)
{
    SortSpaceDrawItems(items);
    std::vector<int32_t> order;
    for (const SpaceDrawItem& item : items) {
        order.push_back(item.index);
    }
    return order;
}

TEST(SpaceDrawOrder, OverlappingSpritesKeepTheirListedOrderWhateverTheImageAddresses)
{
    const TwoImages images;
    // A ring listed over its gate icon, and the other way round: the later one stays on top
    // whichever image lies lower in memory.
    EXPECT_EQ(Order({Sprite(images.low, 0.0f, 0), Sprite(images.high, 5.0f, 1)}), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Order({Sprite(images.high, 0.0f, 0), Sprite(images.low, 5.0f, 1)}), (std::vector<int32_t>{0, 1}));
    // Depth still comes first: the farther sprite is drawn first though listed later.
    EXPECT_EQ(Order({Sprite(images.low, 0.0f, 0, 60.0f), Sprite(images.high, 5.0f, 1, 80.0f)}),
              (std::vector<int32_t>{1, 0}));
}

TEST(SpaceDrawOrder, SpritesOfOneImageGatherOnlyPastSpritesClearOfThem)
{
    const TwoImages images;
    struct Case
    {
        const char* what;
        std::vector<SpaceDrawItem> items;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"apart: the third joins the first",
         {Sprite(images.low, 0.0f, 0), Sprite(images.high, 100.0f, 1), Sprite(images.low, 200.0f, 2)},
         {0, 2, 1}},
        {"the third overlaps the second: it stays after it",
         {Sprite(images.low, 0.0f, 0), Sprite(images.high, 100.0f, 1), Sprite(images.low, 110.0f, 2)},
         {0, 1, 2}},
        {"touching edges do not overlap",
         {Sprite(images.high, 0.0f, 0), Sprite(images.low, 100.0f, 1), Sprite(images.high, 120.0f, 2)},
         {0, 2, 1}},
        {"runs of each image, in the order the images first come",
         {Sprite(images.high, 0.0f, 0), Sprite(images.low, 100.0f, 1), Sprite(images.high, 200.0f, 2),
          Sprite(images.low, 300.0f, 3)},
         {0, 2, 1, 3}},
        {"other depths are never crossed",
         {Sprite(images.low, 0.0f, 0), Sprite(images.high, 100.0f, 1, 70.0f), Sprite(images.low, 200.0f, 2, 70.0f)},
         {1, 2, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Order(c.items), c.order) << c.what;
    }
}

} // namespace
} // namespace zov
