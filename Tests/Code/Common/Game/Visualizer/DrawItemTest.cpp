/*
 * Pins down the order in which a frame's draw items come out and the values their constructors
 * give them. Hand-built items go through DrawItemLess in pairs, then whole lists go through
 * std::sort, once after RankDrawItemImages has looked at the list. The images in these lists are
 * addresses of plain ints, since a texture key is compared as a pointer. The last tests build
 * items from visuals through the Make functions and check depth, order, blend mode and texture
 * key.
 */
#include "DrawItem.h"

#include "EntityVisuals.h"

#include "PhysicalTexture.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TextureSpan.h"
#include "TileVisuals.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace zov {
namespace {

// NaN compares false with every number, itself included, so an unsanitized one as a depth would
// break the ordering that std::sort relies on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills the sort keys directly, without the Make functions, so a test can pair any kind with any
// depth and order. Blend mode, texture key and smoke flag keep their defaults.
DrawItem Item(DrawItemKind kind, float z, int32_t order, int32_t sequence)
{
    DrawItem item;
    item.kind = kind;
    item.z = z;
    item.order = order;
    item.sequence = sequence;
    return item;
}

DrawItem Particles(bool smoke, int32_t sequence)
{
    DrawItem item = Item(kDrawParticles, 0.0f, 0, sequence);
    item.smokeOverlay = smoke;
    return item;
}

// The texture is a bare address used as a key, so a test can pass a pointer to any object that
// outlives the item.
DrawItem Trail(BlendMode blend, const void* texture, int32_t sequence)
{
    DrawItem item = Item(kDrawTrail, 0.0f, 0, sequence);
    item.blendMode = blend;
    item.textureKey = texture;
    return item;
}

TEST(DrawItem, OrderComparesDepthThenOrderThenKindThenKindRulesThenSequence)
{
    // Two separate objects, so &a and &b are different keys even though both hold 0.
    const int a = 0;
    const int b = 0;
    struct Case
    {
        const char* what;
        DrawItem first;
        DrawItem second;
    };
    // Each pair differs in the key under test, and in all but the last the expected first item
    // carries the larger sequence (9 against 0). If the key were ignored, the sequence would put
    // the pair the wrong way round. In the first case the orders (100 against -100) also pull
    // against the depth.
    const Case cases[] = {
        {"farther back first", Item(kDrawShieldBeam, 5.0f, 100, 9), Item(kDrawTileLayer, 0.0f, -100, 0)},
        {"smaller order first", Item(kDrawShieldBeam, 0.0f, -1003, 9), Item(kDrawTileLayer, 0.0f, -1002, 0)},
        {"smaller kind first", Item(kDrawTileLayer, 0.0f, 0, 9), Item(kDrawDecoration, 0.0f, 0, 0)},
        {"particles without smoke first", Particles(false, 9), Particles(true, 0)},
        {"trails by blend mode", Trail(kBlendAlpha, &b, 9), Trail(kBlendAdditive, &a, 0)},
        {"then the sequence", Item(kDrawHull, 0.0f, 0, 1), Item(kDrawHull, 0.0f, 0, 2)},
    };
    // Three checks per pair, because std::sort needs a strict order: the first goes before the
    // second, the second does not go before the first, and an item does not go before itself.
    for (const Case& c : cases) {
        EXPECT_TRUE(DrawItemLess(c.first, c.second)) << c.what;
        EXPECT_FALSE(DrawItemLess(c.second, c.first)) << c.what;
        EXPECT_FALSE(DrawItemLess(c.first, c.first)) << c.what;
    }
}

TEST(DrawItem, TrailsAndSpansOfOneImageEndUpNextToEachOther)
{
    const int first = 0;
    const int second = 0;
    std::vector<DrawItem> items;
    // Trails and spans are listed alternately and each kind switches image at every step, so
    // nothing in the input is grouped yet. Trails take sequences 0 to 7, spans 100 to 107.
    for (int32_t i = 0; i < 8; ++i) {
        items.push_back(Trail(kBlendAdditive, i % 2 == 0 ? &first : &second, i));
        DrawItem span = Item(kDrawLightQuads, 0.0f, 0, 100 + i);
        span.textureKey = i % 2 == 0 ? &second : &first;
        items.push_back(span);
    }
    // Ranking has to see the complete list before the sort. With the sequence as the sole
    // tie-breaker the images would alternate within each kind and leave 16 runs instead of 4.
    RankDrawItemImages(items);
    std::sort(items.begin(), items.end(), DrawItemLess);
    // Starts at one for the run the first item opens; each change of kind or image against the
    // previous item adds another.
    int runs = 1;
    for (size_t i = 1; i < items.size(); ++i) {
        if (items[i].kind != items[i - 1].kind || items[i].textureKey != items[i - 1].textureKey) {
            ++runs;
        }
    }
    // Spans (kind 1) before trails (kind 8), two images each.
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(items.front().kind, kDrawLightQuads);
}

// Items as a frame could list them: few depths and orders, so ties reach every key.
std::vector<DrawItem> RandomItems(size_t count, uint32_t seed)
{
    // Static, because the returned items keep pointers to these elements after the function has
    // returned.
    static const int textures[3] = {};
    std::mt19937 random(seed);
    // Zero is listed three times to make equal depths common, which pushes the comparison on to
    // the later keys.
    const float depths[] = {0.0f, 0.0f, 0.0f, 200.0f, -50.0f, kNaN};
    const int32_t orders[] = {-1002, -1000, 0, 100000, 999997};
    std::vector<DrawItem> items;
    for (size_t i = 0; i < count; ++i) {
        DrawItem item;
        item.kind = static_cast<DrawItemKind>(random() % 10);
        // What every constructor does with the depth it is given.
        item.z = DrawItem::SanitizeDepth(depths[random() % std::size(depths)]);
        item.order = orders[random() % std::size(orders)];
        // Smoke, blend mode and image are varied just for the kinds that use them; other kinds
        // keep one fixed value, so those fields cannot separate them.
        item.smokeOverlay = item.kind == kDrawParticles && random() % 2 == 0;
        item.blendMode = item.kind == kDrawTrail ? BlendMode(random() % 3) : kBlendAlpha;
        item.textureKey = item.kind == kDrawTrail || item.kind == kDrawLightQuads ? &textures[random() % 3] : nullptr;
        // The index is unique within the list, so no two items tie on every key. The test below
        // depends on that.
        item.sequence = static_cast<int32_t>(i);
        items.push_back(item);
    }
    return items;
}

// std::sort may reorder items that compare equal while std::stable_sort keeps them as they came.
// From the same shuffled input, both agree for certain only if DrawItemLess leaves no ties.
TEST(DrawItem, SortAndStableSortGiveTheSameList)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<DrawItem> sorted = RandomItems(500, seed);
        // The shuffle is seeded from the round's seed, so a failing round can be repeated. Without
        // it the list would arrive in sequence order and hide a missing tie-breaker.
        std::shuffle(sorted.begin(), sorted.end(), std::mt19937(seed * 7));
        std::vector<DrawItem> stable = sorted;
        std::sort(sorted.begin(), sorted.end(), DrawItemLess);
        std::stable_sort(stable.begin(), stable.end(), DrawItemLess);
        ASSERT_EQ(sorted.size(), stable.size());
        for (size_t i = 0; i < sorted.size(); ++i) {
            // Comparing sequences is enough, since each one stands for exactly one item of the
            // list.
            ASSERT_EQ(sorted[i].sequence, stable[i].sequence) << "seed " << seed << " at " << i;
        }
    }
}

// A depth can arrive as an argument, from a character's position or from a quad's vertex; a NaN by
// each of these routes has to end up as 0, so that the sort gets comparable numbers.
TEST(DrawItem, ConstructorsDrawADepthThatIsNotANumberAtZero)
{
    TileLayerVisual layer;
    const DrawItem tiles = DrawItem::MakeTileLayer(layer, kNaN, -1002);
    EXPECT_EQ(tiles.z, 0.0f);
    EXPECT_EQ(tiles.order, -1002);
    EXPECT_EQ(tiles.tileLayer, &layer);

    RigidCharacter character(std::make_shared<RigidCharacterDefinition>());
    character.position.z = kNaN;
    EXPECT_EQ(DrawItem::MakeCharacter(character, 7, 0).z, 0.0f);
    // An ordinary depth must pass through unchanged; otherwise a constructor that returned 0 for
    // everything would satisfy the checks above.
    character.position.z = 250.0f;
    EXPECT_EQ(DrawItem::MakeCharacter(character, 7, 0).z, 250.0f);

    TextureDecoration decoration;
    // The NaN goes into the first vertex alone; the item must still come out at 0.
    decoration.quad.vertices[0].z = kNaN;
    EXPECT_EQ(DrawItem::MakeDecoration(decoration, 4).z, 0.0f);
}

TEST(DrawItem, ConstructorsFillTheirKindsFields)
{
    // The fixed orders matter relative to others: 999997 puts the light map overlay behind small
    // orders such as 12 in the list, and the shield beam's -1003 goes ahead of a tile layer at
    // -1002 of the same depth.
    EXPECT_EQ(DrawItem::MakeLightMapOverlay().order, 999997);
    EXPECT_EQ(DrawItem::MakeLightMapOverlay().kind, kDrawLightMapOverlay);

    ShieldBeamLink link;
    const DrawItem beam = DrawItem::MakeShieldBeam(link);
    EXPECT_EQ(beam.order, -1003);
    EXPECT_EQ(beam.z, 0.0f);
    EXPECT_EQ(DrawItemBlendMode(beam), kBlendAdditive);

    TrailDefinition definition;
    definition.m_renderPriority = 4242;
    // The definition names its blend mode as text; the check below expects it resolved to the enum
    // value.
    definition.m_blendMode = InternString("additive");
    VisualTrail trail;
    // The trail holds a plain pointer to the definition, which is declared first and therefore
    // outlives it.
    trail.m_definition = &definition;
    trail.m_texture = Texture(std::make_shared<PhysicalTexture>());
    const DrawItem drawn = DrawItem::MakeTrail(trail);
    EXPECT_EQ(drawn.order, 4242);
    EXPECT_EQ(DrawItemBlendMode(drawn), kBlendAdditive);
    // The key is the address of the shared physical texture, so trails drawn with one image get
    // equal keys and can be sorted together.
    EXPECT_EQ(drawn.textureKey, trail.m_texture.texture.get());

    TextureSpan span;
    span.texture = Texture(std::make_shared<PhysicalTexture>());
    const DrawItem rope = DrawItem::MakeLightQuads(span, 12);
    EXPECT_EQ(rope.z, 0.0f);
    EXPECT_EQ(rope.order, 12);
    // Nothing here sets a blend mode for the span, so this pins the alpha default for light quads.
    EXPECT_EQ(DrawItemBlendMode(rope), kBlendAlpha);

    EXPECT_TRUE(DrawItemNeedsStateCheck(kDrawParticles));
    EXPECT_TRUE(DrawItemNeedsStateCheck(kDrawTrail));
    EXPECT_TRUE(DrawItemNeedsStateCheck(kDrawShieldBeam));
    EXPECT_FALSE(DrawItemNeedsStateCheck(kDrawCharacter));
}

} // namespace
} // namespace zov
