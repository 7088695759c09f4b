/*
 * Exercises live sprites: playback, tweening, markers, bounds, random frames and pooled memory.
 * Each test describes a small set, and MakeManager encodes, parses and assigns it to a manager
 * that creates the sprites. Tests then set fields such as frame or color directly and call an
 * update to bring the derived world values in line. Where drawing matters, RecordingSpriteBatch
 * stands in for the real batch and keeps the quads it is given.
 */
#include "NullTextureBatch.h"
#include "ObjectPool.h"
#include "PhysicalTexture.h"
#include "PoolRegistry.h"
#include "Random.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TextureSet.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <set>

namespace zov {
namespace {

using test::SpriteDefinitionDesc;
using test::SpriteKeyDesc;
using test::SpriteMarkerDesc;
using test::SpritePlacementDesc;
using test::SpriteSetDesc;
using test::SpriteSetWriter;

// Counts and keeps what the sprites hand to the batch.
class RecordingSpriteBatch : public NullTextureBatch
{
public:
    // The name is copied into a string of its own, so a recorded quad does not depend on the
    // texture that was drawn.
    struct Quad
    {
        std::string name;
        Matrix4 transform;
        fpRect source;
        uint32_t color = 0;
        fpVector2 pivot;
    };
    RecordingSpriteBatch() : NullTextureBatch(2047) {}
    // Records the call and draws nothing. The unnamed arguments are not kept, so tests cannot
    // check them.
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t&, const fpVector2& pivot, uint32_t) override
    {
        quads.push_back({std::string(texture.name.data(), texture.name.size()), transform, source, color, pivot});
    }
    std::vector<Quad> quads;
};

// Goes through the encoded form, so sprites are built from parsed data just as with a file. Each
// listed image gets a 100 x 20 source rectangle on one shared physical texture, and the bounds
// test relies on that size.
std::shared_ptr<SpriteManager> MakeManager(const SpriteSetDesc& desc, const std::vector<std::string>& images = {})
{
    auto textures = std::make_unique<TextureSet>();
    static auto image = std::make_shared<PhysicalTexture>();
    // A Texture borrows its name: keep the names for the program's life.
    static std::set<std::string> names;
    for (const std::string& wanted : images) {
        // Elements of a std::set do not move when others are added, so the borrowed range stays
        // valid. A name that is already present yields the existing element.
        const std::string& name = *names.insert(wanted).first;
        textures->Add(const_string_range(name), Texture(image, fpRect{0, 0, 100, 20}, const_string_range(name)));
    }
    const std::vector<uint8_t> bytes = SpriteSetWriter::Encode(desc);
    auto set = SpriteSet::Parse(bytes.data(), bytes.size(), "test", std::move(textures));
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(set);
    return manager;
}

// A definition whose timeline spans frames 0..3 through its child.
SpriteSetDesc FourFrameSet()
{
    SpriteDefinitionDesc dot{.name = "dot", .texture = "dot"};
    SpriteDefinitionDesc clip{.name = "clip"};
    // "clip" gives no frame count of its own; the child's last frame, 3, is what sets the end of
    // its timeline.
    clip.placements = {
        {.instance = "d", .definition = "dot", .first = 0, .last = 3, .keys = {{.first = 0, .last = 3}}}};
    return {.frameRate = 10.0f, .definitions = {clip, dot}};
}

TEST(Sprite, TimelineLoopsOrFinishesOnce)
{
    auto manager = MakeManager(FourFrameSet());
    for (bool once : {false, true}) {
        SCOPED_TRACE(once ? "play once" : "loop");
        SpritePtr sprite = manager->CreateSprite("clip");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->endFrame, 3u);
        sprite->Rewind();
        sprite->playOnce = once;
        // At 10 frames per second 0.45 s is 4.5 frames, but the timeline holds four, or 0.4 s.
        // Looping wraps to 0.05 s in frame 0; playing once stops on frame 3.
        sprite->Update(0.45f);
        if (once) {
            EXPECT_EQ(sprite->frame, 3u);
            EXPECT_FALSE(sprite->playing);
            EXPECT_TRUE(sprite->finished);
        } else {
            EXPECT_EQ(sprite->frame, 0u);
            EXPECT_NEAR(sprite->time, 0.05f, 1e-5f);
            EXPECT_TRUE(sprite->playing);
        }
    }
    // Without children the timeline is one frame: time stands still.
    SpritePtr dot = manager->CreateSprite("dot");
    dot->Rewind();
    dot->Update(1.0f);
    EXPECT_EQ(dot->time, 0.0f);
    // A one-frame timeline finishes at the next update when played once, even though 0.01 s is far
    // shorter than its 0.1 s frame.
    dot->playOnce = true;
    dot->Update(0.01f);
    EXPECT_TRUE(dot->finished);
}

TEST(Sprite, TimeThatIsNotANumberStaysOnTheFirstFrame)
{
    auto manager = MakeManager(FourFrameSet());
    SpritePtr sprite = manager->CreateSprite("clip");
    ASSERT_TRUE(sprite);
    sprite->Rewind();
    sprite->speed = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false and converting it to an integer is undefined in C++, so a
    // plain clamp or cast would not reliably give frame 0.
    sprite->AdvanceTimeline(0.25f);
    EXPECT_EQ(sprite->frame, 0u);
}

TEST(Sprite, TweenedChildIsDrawnPartWayToTheNextKey)
{
    SpriteDefinitionDesc dot{.name = "dot", .texture = "dot"};
    SpriteDefinitionDesc clip{.name = "clip"};
    clip.placements = {{.instance = "d",
                        .definition = "dot",
                        .first = 0,
                        .last = 9,
                        .keys = {{.first = 0, .last = 5, .x = 0.0f, .alpha = 255},
                                 {.first = 6, .last = 9, .x = 100.0f, .alpha = 55}}}};
    auto manager = MakeManager({.frameRate = 10.0f, .definitions = {clip, dot}}, {"dot"});
    SpritePtr sprite = manager->CreateSprite("clip");
    sprite->SetTween(true, true);
    sprite->Rewind();
    sprite->Update(0.54f); // 40 % into frame 5
    ASSERT_EQ(sprite->frame, 5u);
    const Sprite* child = sprite->GetChildAt(0);
    // The time is frame 5.4. Blending happens only within the key's last frame, so x is 0.4 x 100
    // = 40; spread over all six frames of the key it would be 90. Alpha falls the same way, from
    // 255 to 175.
    EXPECT_NEAR(child->worldTransform.m[12], 40.0f, 0.01f);
    EXPECT_NEAR(child->worldColor.a, (255 - 0.4 * 200) / 255.0, 0.01);

    RecordingSpriteBatch batch;
    sprite->Draw(batch);
    ASSERT_EQ(batch.quads.size(), 1u); // the root draws no image of its own
    EXPECT_NEAR(batch.quads[0].transform.m[12], 40.0f, 0.01f);
}

TEST(Sprite, ChildWithoutKeysFollowsADefaultKey)
{
    SpriteDefinitionDesc dot{.name = "dot", .texture = "dot"};
    SpriteDefinitionDesc holder{.name = "holder"};
    holder.placements = {{.instance = "d", .definition = "dot", .x = 3.0f}};
    auto manager = MakeManager({.definitions = {holder, dot}}, {"dot"});
    SpritePtr sprite = manager->CreateSprite("holder", fpVector2{10, 0});
    sprite->Update(0.1f);
    // The sprite's x of 10 plus the placement's x of 3 gives 13; the default key adds no offset.
    EXPECT_FLOAT_EQ(sprite->GetChildAt(0)->worldTransform.m[12], 13.0f);
    EXPECT_EQ(sprite->GetChildAt(0)->keyIndex, 0);
}

TEST(Sprite, ReleasingTheLastReferenceReturnsBothPoolBlocks)
{
    SpriteSetDesc desc;
    SpriteDefinitionDesc leaf{.name = "leaf"};
    SpriteDefinitionDesc tree{.name = "tree"};
    // Five leaves, because the descendants share one array block while the root has a slot of its
    // own. The block size below uses the same five, so both must change together.
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        tree.placements.push_back({.instance = n, .definition = "leaf", .keys = {{}}});
    }
    desc.definitions = {tree, leaf};
    auto manager = MakeManager(desc);
    // new[] adds its element-count cookie before the pool's header.
    const uint64_t blockSlot = 5 * sizeof(Sprite) + sizeof(size_t) + PooledObjectArraysThreadSafe::kArrayHeaderSize;
    SpritePtr sprite = manager->CreateSprite("tree");
    ObjectPool* rootPool = GetPoolRegistry().FindPool(sizeof(Sprite));
    ObjectPool* blockPool = GetPoolRegistry().FindPool(blockSlot);
    ASSERT_NE(rootPool, nullptr);
    ASSERT_NE(blockPool, nullptr);
    // The pools are reached through a shared registry and other sprites may be live, so the test
    // compares differences instead of absolute counts.
    const uint64_t roots = rootPool->LiveCount();
    const uint64_t blocks = blockPool->LiveCount();
    // This is the last reference only because the manager keeps none to the sprites it creates;
    // otherwise neither count would drop.
    sprite.reset();
    EXPECT_EQ(rootPool->LiveCount(), roots - 1);
    EXPECT_EQ(blockPool->LiveCount(), blocks - 1);
}

// A panel whose "slot" marker moves between two key ranges; children "on"
// (frames 0..9) and "off" (frames 20..29).
SpriteSetDesc PanelSet()
{
    SpriteDefinitionDesc part{.name = "part", .texture = "part"};
    part.markers = {{.name = "anchor", .type = 2, .keys = {{}}, .points = {1, 1}}};
    SpriteDefinitionDesc panel{.name = "panel", .frameCount = 30};
    // The keys of both children span all 30 frames, so it is the placement's own first and last
    // frame that decide when a child is active.
    panel.placements = {
        {.instance = "on", .definition = "part", .first = 0, .last = 9, .keys = {{.first = 0, .last = 29}}},
        {.instance = "off", .definition = "part", .first = 20, .last = 29, .keys = {{.first = 0, .last = 29}}},
    };
    // Two markers share the name "bounds". At frames 6 to 8 both have a current key, and the alpha
    // of 128 tells the first from the second.
    panel.markers = {
        {.name = "slot",
         .type = 1,
         .keys = {{.first = 0, .last = 4}, {.first = 5, .last = 9, .x = 50.0f, .y = 10.0f, .scaleX = 2.0f}},
         .points = {0, 0, 10, 5}},
        {.name = "bounds", .type = 3, .keys = {{.first = 0, .last = 9, .alpha = 128}}, .points = {0, 0, 4, 0, 4, 4}},
        {.name = "bounds", .type = 3, .keys = {{.first = 6, .last = 8, .red = 0}}, .points = {0, 0, 1, 1}},
    };
    return {.definitions = {panel, part}};
}

TEST(Sprite, MarkersAnswerWithTheKeyOfTheCurrentFrame)
{
    auto manager = MakeManager(PanelSet(), {"part"});
    SpritePtr panel = manager->CreateSprite("panel", fpVector2{100, 200});
    // The frame is assigned directly, and an update with zero elapsed time refreshes children and
    // transforms without moving the timeline.
    panel->frame = 7;
    panel->UpdateAll(0.0f);

    fpRect rect;
    ASSERT_TRUE(panel->GetMarkerRect("slot", rect));
    // Frame 7 falls in the second key: 100 + 50 and 200 + 10 give the corner, and the width is 10
    // x 2 = 20. The height keeps its 5.
    EXPECT_TRUE(fpRect::Equals(rect, fpRect{150, 210, 20, 5}, 1e-4f));
    // No update follows this change: the marker query picks its key from the frame at the time of
    // the call. Frame 2 uses the first key, which has no offset or scale.
    panel->frame = 2;
    ASSERT_TRUE(panel->GetMarkerRect("slot", rect));
    EXPECT_TRUE(fpRect::Equals(rect, fpRect{100, 200, 10, 5}, 1e-4f));

    EXPECT_FALSE(panel->GetMarkerRect("nowhere", rect));
    // A failed query also clears the output, so the rectangle from the previous call does not
    // linger.
    EXPECT_TRUE(fpRect::Equals(rect, fpRect::Zero(), 1e-9f));

    // Two current keys of one marker count twice; two markers of the name.
    panel->frame = 7;
    std::multimap<std::string, Sprite::MarkerPoints> polygons;
    EXPECT_EQ(panel->CollectMarkers(3, polygons, false, false), 2u);

    // Colour with multiply on a sprite faded to half.
    panel->color.a = 0.5f;
    // Writing the colour does not announce the change; without this flag the update could keep the
    // old world colour.
    panel->dirty = true;
    panel->UpdateAll(0.0f);
    Color4 tint;
    ASSERT_TRUE(panel->GetMarkerColor("bounds", tint, false, true));
    // The first "bounds" answers: 128 / 255 is about 0.502, and the sprite's 0.5 halves it to
    // about 0.251.
    EXPECT_NEAR(tint.a, 128 / 255.0f * 0.5f, 1e-4f);

    // The point marker of a child, reached through the active child only.
    fpVector2 anchor;
    ASSERT_TRUE(panel->GetMarkerPoint("anchor", anchor));
    // At frame 7 only "on" (0..9) is active. FindChild ignores activity and still finds "off",
    // while the active lookups skip it.
    EXPECT_EQ(panel->FindChild("off")->GetName(), "off");
    EXPECT_EQ(panel->FindActiveChild("off"), nullptr);
    EXPECT_EQ(panel->GetChildAtCurrentFrame()->GetName(), "on");
    EXPECT_EQ(panel->GetActiveChildren().size(), 1u);
}

TEST(Sprite, LocalBoundsCoverActiveChildrenAndRotatedWorldBoundsSwapSides)
{
    SpriteDefinitionDesc bar{.name = "bar", .texture = "bar"};
    SpriteDefinitionDesc holder{.name = "holder"};
    holder.placements = {{.instance = "b", .definition = "bar", .keys = {{}}, .x = 10.0f}};
    auto manager = MakeManager({.definitions = {holder, bar}}, {"bar"});
    SpritePtr sprite = manager->CreateSprite("holder");
    sprite->UpdateAll(0.0f);
    // Local bounds are the child's own 100 x 20 image; its placement offset of 10 does not appear
    // in them.
    const fpRect local = sprite->GetChildAt(0)->GetLocalBounds();
    EXPECT_TRUE(fpRect::Equals(local, fpRect{0, 0, 100, 20}, 1e-4f));

    sprite->rotation = static_cast<float>(M_PI / 2);
    sprite->dirty = true;
    sprite->UpdateAll(0.0f);
    // A quarter turn makes the enclosing box 20 wide and 100 high. The tolerance absorbs the
    // rounding of pi / 2 to float.
    const fpRect world = sprite->GetChildAt(0)->GetWorldBounds();
    EXPECT_NEAR(world.w, 20.0f, 1e-3f);
    EXPECT_NEAR(world.h, 100.0f, 1e-3f);
}

TEST(Sprite, RandomFramesComeFromThePresentationGeneratorNotTheProgramWideOne)
{
    auto manager = MakeManager(FourFrameSet());
    SpritePtr sprite = manager->CreateSprite("clip");
    CreateGlobalRandom(17);
    Random& presentation = GetPresentationRandom();
    std::set<uint32_t> frames;
    for (int i = 0; i < 64; ++i) {
        uint32_t z = 0;
        uint32_t w = 0;
        // Copies the generator's state before the sprite draws from it, so "expected" produces the
        // same next number without disturbing the real one.
        presentation.GetState(z, w);
        Random expected(z, w);
        sprite->RandomizeFrame();
        EXPECT_EQ(sprite->frame, static_cast<uint32_t>(expected.NextInt(static_cast<int32_t>(sprite->endFrame))));
        frames.insert(sprite->frame);
    }
    // With an end frame of 3 the draw gives 0, 1 or 2, so three distinct values are expected. The
    // end frame itself is never picked.
    EXPECT_EQ(frames.size(), sprite->endFrame) << "every frame before the end";
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    // The state is still exactly what seeding with 17 gives, which proves that none of the 64
    // picks used this generator.
    EXPECT_EQ(z, 17u);
    EXPECT_EQ(w, 17u * 16052147u);
    // Pairs with the creation above, so later tests do not inherit this seeded generator.
    DestroyGlobalRandom();
}

TEST(Sprite, ShowFrameClampsAndRefusesUnknownLabels)
{
    SpriteSetDesc desc = FourFrameSet();
    desc.definitions[0].labels = {{0, "start"}, {8, "late"}, {0, "bottom_screen"}};
    desc.definitions[0].frameCount = 10;
    auto manager = MakeManager(desc);
    SpritePtr sprite = manager->CreateSprite("clip");
    // "late" lies at frame 8 and frameCount is 10, but the timeline ends at the child's last
    // frame, so the sprite stops on 3.
    EXPECT_TRUE(sprite->ShowFrame("late"));
    EXPECT_EQ(sprite->frame, 3u);
    EXPECT_FALSE(sprite->playing);
    // The label exists but is stored under -1, not a frame, so it is refused like an unknown one.
    EXPECT_FALSE(sprite->ShowFrame("bottom_screen"));
    EXPECT_FALSE(sprite->ShowFrame("absent"));
}

} // namespace
} // namespace zov
