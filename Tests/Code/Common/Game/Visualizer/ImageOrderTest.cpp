// The world renderer gathers trails, ropes, tile spans and light decorations of one image
// so the batch draws each image at once. The images go in the order they first come in the
// list, never in the order of their addresses, so every build draws the same picture.

#include "DrawItem.h"
#include "LayerDecorations.h"
#include "PhysicalTexture.h"
#include "TextureSpan.h"
#include "TileVisuals.h"
#include "Visualizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace zov {
namespace {

// Two images side by side in one block, so which lies at the lower address is known.
struct TwoImages
{
    std::shared_ptr<std::array<PhysicalTexture, 2>> block = std::make_shared<std::array<PhysicalTexture, 2>>();
    std::shared_ptr<PhysicalTexture> low{block, &(*block)[0]};
    std::shared_ptr<PhysicalTexture> high{block, &(*block)[1]};
};

// Listed high, low, high, low, and the other way round: the first image listed leads.
struct Listing
{
    const char* what;
    bool highFirst;
};
constexpr Listing kListings[] = {{"high address listed first", true}, {"low address listed first", false}};

TEST(ImageOrder, TrailsAndRopesRunByImageInTheOrderImagesFirstCome)
{
    const TwoImages images;
    for (const Listing& listing : kListings) {
        const void* first = listing.highFirst ? images.high.get() : images.low.get();
        const void* second = listing.highFirst ? images.low.get() : images.high.get();
        std::vector<DrawItem> items;
        for (int32_t i = 0; i < 4; ++i) {
            for (const DrawItemKind kind : {kDrawTrail, kDrawLightQuads}) {
                DrawItem item;
                item.kind = kind;
                item.blendMode = kBlendAdditive;
                item.textureKey = i % 2 == 0 ? first : second;
                item.sequence = static_cast<int32_t>(items.size());
                items.push_back(item);
            }
        }
        RankDrawItemImages(items);
        std::sort(items.begin(), items.end(), DrawItemLess);
        std::vector<const void*> drawn;
        std::vector<int32_t> sequences;
        for (const DrawItem& item : items) {
            drawn.push_back(item.textureKey);
            sequences.push_back(item.sequence);
        }
        EXPECT_EQ(drawn, (std::vector<const void*>{first, first, second, second, first, first, second, second}))
            << listing.what;
        // Ropes (kind 1) before trails (kind 8); the listed order within each image.
        EXPECT_EQ(sequences, (std::vector<int32_t>{1, 5, 3, 7, 0, 4, 2, 6})) << listing.what;
    }
}

TEST(ImageOrder, TileSpansAndLightDecorationsRunByImageInTheOrderImagesFirstCome)
{
    const TwoImages images;
    for (const Listing& listing : kListings) {
        const std::shared_ptr<PhysicalTexture>& first = listing.highFirst ? images.high : images.low;
        const std::shared_ptr<PhysicalTexture>& second = listing.highFirst ? images.low : images.high;

        std::vector<TextureSpan> spans(4);
        std::vector<TextureDecoration> decorations(4);
        for (size_t i = 0; i < 4; ++i) {
            spans[i].texture = Texture(i % 2 == 0 ? first : second);
            decorations[i].texture = Texture(i % 2 == 0 ? first : second);
        }
        std::vector<const TextureSpan*> spanOrder = {&spans[0], &spans[1], &spans[2], &spans[3]};
        OrderSpansForDrawing(spanOrder);
        EXPECT_EQ(spanOrder, (std::vector<const TextureSpan*>{&spans[0], &spans[2], &spans[1], &spans[3]}))
            << listing.what;

        std::vector<const TextureDecoration*> decorationOrder = {&decorations[0], &decorations[1], &decorations[2],
                                                                 &decorations[3]};
        OrderLightDecorations(decorationOrder);
        EXPECT_EQ(decorationOrder, (std::vector<const TextureDecoration*>{&decorations[0], &decorations[2],
                                                                          &decorations[1], &decorations[3]}))
            << listing.what;
    }
}

} // namespace
} // namespace zov
