/*
 * Builds a small sprite kit in memory and drives bar, animation, primitive and frame widgets with
 * it. Widgets get their kind and options from names such as "animation_spin__mode$once" and their
 * looks from a sprite of the kit. The tests then set values, update or render, and read the
 * outcome from the sprite's crop and frame, from a recording batch, or from the widget's frame.
 */
#include "Animation.h"
#include "AssetHandler.h"
#include "Bar.h"
#include "Frame.h"
#include "FrameMenuItem.h"
#include "FrameTime.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "Primitive.h"
#include "RenderContext.h"
#include "ScrollAndBarWidgets.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TempBundle.h"
#include "TextureSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::SpriteDefinitionDesc;
using test::SpriteMarkerDesc;
using test::SpritePlacementDesc;
using test::SpriteSetDesc;
using test::SpriteSetWriter;

// Turns a rectangle into its four corners, going round from the top left: 10, 10, 50, 30 gives
// (10,10), (60,10), (60,40) and (10,40).
SpriteMarkerDesc DecorBounds(float x, float y, float w, float h)
{
    return {.name = "bounds", .type = 3, .keys = {{}}, .points = {x, y, x + w, y, x + w, y + h, x, y + h}};
}

// Bars and an animation, every image 100 x 20:
// - "vbar" and "fbar" (10 frames) 200 x 20 with a child "bar" holding the image;
// - "hbar" as vbar plus an end cap child "bar_endcap" 20 wide;
// - "spin" a 4-frame animation at 10 frames a second with a child "d";
// - "box" a 50 x 30 rectangle at (10, 10);
// - "framed" a panel holding a frame widget over a box.
std::shared_ptr<SpriteManager> MakeDecorKit()
{
    // Static, like the image below, so the characters that the string ranges are made from outlive
    // this function.
    static const std::string imageName = "img";
    auto textures = std::make_unique<TextureSet>();
    static auto image = std::make_shared<PhysicalTexture>();
    textures->Add(const_string_range(imageName), Texture(image, fpRect{0, 0, 100, 20}, const_string_range(imageName)));

    SpriteDefinitionDesc img{.name = "img", .texture = "img"};
    // The image sits one level below "fill", so a bar's child "bar" is a holder and the picture
    // that gets cropped is its child.
    SpriteDefinitionDesc fill{.name = "fill"};
    fill.placements = {{.instance = "i", .definition = "img", .keys = {{}}}};
    SpriteDefinitionDesc cap{.name = "cap"};
    cap.placements = {{.instance = "c", .definition = "img", .keys = {{}}}};
    cap.markers = {DecorBounds(0, 0, 20, 20)};

    SpriteDefinitionDesc vbar{.name = "vbar"};
    vbar.placements = {{.instance = "bar", .definition = "fill", .keys = {{}}}};
    vbar.markers = {DecorBounds(0, 0, 200, 20)};
    // Copied after "vbar" has its child and bounds, so the end cap is the only difference.
    SpriteDefinitionDesc hbar = vbar;
    hbar.name = "hbar";
    hbar.placements.push_back({.instance = "bar_endcap", .definition = "cap", .keys = {{}}});
    SpriteDefinitionDesc fbar{.name = "fbar", .frameCount = 10};
    // Frames count from zero, so the last of ten is 9. The placement, its key and the bounds all
    // have to reach it to be there on every frame.
    fbar.placements = {{.instance = "bar", .definition = "fill", .last = 9, .keys = {{.last = 9}}}};
    fbar.markers = {{.name = "bounds", .type = 3, .keys = {{.last = 9}}, .points = {0, 0, 200, 0, 200, 20, 0, 20}}};

    SpriteDefinitionDesc spin{.name = "spin", .frameCount = 4};
    spin.placements = {{.instance = "d", .definition = "img", .last = 3, .keys = {{.last = 3}}}};
    SpriteDefinitionDesc box{.name = "box"};
    box.markers = {DecorBounds(10, 10, 50, 30)};
    SpriteDefinitionDesc framed{.name = "framed"};
    // The instance name alone makes this child a frame widget: it is found as "frame_box", and its
    // property "frame" has the value "Test_panel".
    framed.placements = {{.instance = "frame_box__frame$Test_panel", .definition = "box", .keys = {{}}}};

    const SpriteSetDesc set{.frameRate = 10.0f, .definitions = {vbar, hbar, fbar, fill, cap, img, spin, box, framed}};
    // The kit is encoded to bytes and parsed back, so the tests use sprites that went through the
    // real reader.
    const std::vector<uint8_t> bytes = SpriteSetWriter::Encode(set);
    auto parsed = SpriteSet::Parse(bytes.data(), bytes.size(), "decor", std::move(textures));
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(parsed);
    return manager;
}

MenuItemDesc DecorDesc(const std::string& name)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse(name, desc);
    return desc;
}

class BarWidgetTest : public ::testing::Test
{
protected:
    // Makes a bar without components or parent, on a fresh sprite of the kit, so that crops made
    // in one bar don't carry over to another.
    std::shared_ptr<Bar> MakeBar(const char* sprite)
    {
        return std::make_shared<Bar>(nullptr, nullptr, DecorDesc(std::string("bar_") + sprite),
                                     SpriteRef(m_kit->CreateSprite(sprite)), MenuItemNotFocusable);
    }
    // Goes from the bar's sprite to its child "bar" and on to the image inside, which is the
    // sprite whose crop changes. The sprite must have such a child.
    static Sprite& Image(Bar& bar) { return *bar.GetSprite()->FindActiveChild("bar")->GetChildAtCurrentFrame(); }

    std::shared_ptr<SpriteManager> m_kit = MakeDecorKit();
};

TEST_F(BarWidgetTest, VerticalBarShowsTheBottomPartOfItsImage)
{
    auto bar = MakeBar("vbar");
    Sprite& image = Image(*bar);
    bar->SetValue(0.25f);
    // A vertical bar fills from the bottom: a quarter starts at 1 - 0.25 = 0.75 of the height and
    // is 0.25 high.
    EXPECT_EQ(image.cropOrigin, fpVector2(0.0f, 0.75f));
    EXPECT_EQ(image.cropSize, fpVector2(1.0f, 0.25f));

    // The same value again does nothing, not even a re-crop.
    image.cropSize = fpVector2(1.0f, 1.0f);
    bar->SetValue(0.25f);
    EXPECT_EQ(image.cropSize, fpVector2(1.0f, 1.0f));

    // Values below zero are held at zero, which leaves a crop without height.
    bar->SetValue(-3.0f);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(image.cropSize, fpVector2(1.0f, 0.0f));
}

TEST_F(BarWidgetTest, HorizontalBarKeepsItsEndCapAtTheEndOfTheFill)
{
    auto bar = MakeBar("hbar");
    bar->m_horizontal = true;
    MenuItem* cap = bar->FindChild<MenuItem>("bar_endcap");
    ASSERT_NE(cap, nullptr);
    ASSERT_FLOAT_EQ(bar->GetAbsoluteRect().w, 200.0f);
    ASSERT_FLOAT_EQ(cap->GetAbsoluteRect().w, 20.0f);
    Sprite& image = Image(*bar);

    // Setting the value a bar already has does nothing, so a step to one half comes first and
    // makes sure that the full value is really worked out.
    bar->SetValue(0.5f);
    bar->SetValue(1.0f);
    // W - K - 0.5, and the image cropped to 1 - K / W.
    EXPECT_FLOAT_EQ(cap->GetLocalRect().x, 179.5f);
    // With W = 200 and K = 20 the cap stands at 200 - 20 - 0.5 = 179.5 and keeps its full width,
    // while the image gives up 20 / 200 and is cropped to 0.9.
    EXPECT_FLOAT_EQ(cap->GetLocalRect().w, 20.0f);
    EXPECT_FLOAT_EQ(image.cropSize.x, 0.9f);
    EXPECT_EQ(cap->GetSprite()->GetChildAtCurrentFrame()->cropSize, fpVector2(1.0f, 1.0f));

    // A fill shorter than the cap shows only the cap's right part.
    bar->SetValue(0.05f);
    // The fill is 0.05 * 200 = 10 wide, half of the cap's 20, so the cap shows its right half,
    // starting at 0.5.
    const Sprite& capImage = *cap->GetSprite()->GetChildAtCurrentFrame();
    EXPECT_FLOAT_EQ(capImage.cropSize.x, 0.5f);
    EXPECT_FLOAT_EQ(capImage.cropOrigin.x, 0.5f);
}

TEST_F(BarWidgetTest, HorizontalBarWithoutEndCapCropsFromTheLeft)
{
    // The sprite "vbar" has no end cap, so with the horizontal flag the crop alone shows the
    // value, and its width is the value itself.
    auto bar = MakeBar("vbar");
    bar->m_horizontal = true;
    bar->SetValue(0.3f);
    EXPECT_EQ(Image(*bar).cropOrigin, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(Image(*bar).cropSize, fpVector2(0.3f, 1.0f));
}

TEST_F(BarWidgetTest, FrameModePicksTheFrameByTheValue)
{
    auto bar = MakeBar("fbar");
    bar->m_frameMode = true;
    ASSERT_EQ(bar->GetSprite()->endFrame, 9u);
    // The frames run backwards: an empty bar shows the last frame and a full one frame 0. One half
    // falls at 4.5 and gives frame 4.
    const struct
    {
        float value;
        uint32_t frame;
    } cases[] = {{0.0f, 9}, {1.0f, 0}, {0.5f, 4}};
    for (const auto& c : cases) {
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetSprite()->frame, c.frame) << "value " << c.value;
        EXPECT_FALSE(bar->GetSprite()->playing);
    }
}

TEST(BarWidget, WithoutSpriteOnlyStoresTheValue)
{
    // Without a sprite there is nothing to crop, but the value is still held to the range up to 1.
    Bar bar(nullptr, nullptr, MenuItemDesc::Empty(), SpriteRef(), MenuItemNotFocusable);
    bar.SetValue(2.0f);
    EXPECT_EQ(bar.GetValue(), 1.0f);
    bar.SetValue(0.5f);
    EXPECT_EQ(bar.GetValue(), 0.5f);
}

TEST(AnimationWidget, ModeOnceStopsOnTheLastFrameAndOtherModesLoop)
{
    auto kit = MakeDecorKit();
    // Only the word "once" stops the animation. A missing mode and an unknown word both loop.
    const struct
    {
        const char* name;
        bool stops;
    } cases[] = {{"animation_spin__mode$once", true}, {"animation_spin", false}, {"animation_spin__mode$x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget =
            std::make_shared<Animation>(nullptr, nullptr, DecorDesc(c.name), SpriteRef(kit->CreateSprite("spin")));
        EXPECT_TRUE(widget->GetChildren().empty()); // the animation owns its whole sprite tree
        FrameTime step;
        // Half a frame at 10 frames a second, so the timeline has to add up steps that are shorter
        // than one frame.
        step.m_step = 0.05f;
        for (int i = 0; i < 30; ++i) { // 1.5 s: several turns of a 0.4 s timeline
            widget->Update(step);
        }
        const Sprite& sprite = *widget->GetSprite();
        EXPECT_EQ(sprite.playing, !c.stops);
        if (c.stops) {
            EXPECT_EQ(sprite.frame, sprite.endFrame);
        }
    }
}

TEST(AnimationWidget, PlayAllRewindsTheChildSpritesToo)
{
    auto kit = MakeDecorKit();
    SpritePtr sprite = kit->CreateSprite("spin");
    Sprite* child = sprite->GetChildAt(0);
    ASSERT_NE(child, nullptr);
    // The child is moved to frame 2 and stopped before the widget exists. No update follows, so it
    // must be the constructor that rewinds and starts it.
    child->frame = 2;
    child->playing = false;
    auto widget = std::make_shared<Animation>(nullptr, nullptr, DecorDesc("animation_spin__mode$play_all"),
                                              SpriteRef(std::move(sprite)));
    EXPECT_EQ(child->frame, 0u);
    EXPECT_TRUE(child->playing);
    EXPECT_TRUE(widget->GetSprite()->playing);
}

// Keeps the rectangles handed to the primitive batch.
class RecordingRectBatch : public NullPrimitiveBatch
{
public:
    void AddRectOutline(const fpRect& rect, uint32_t color) override { outlines.push_back({rect, color}); }
    void AddFilledRect(const fpRect& rect, uint32_t color) override { fills.push_back({rect, color}); }
    // Counts the passes and ignores how each is set up, because the tests compare only shapes and
    // colours.
    void Begin(BlendMode, IColorEffect*, const Matrix4&) override { ++passes; }
    struct Shape
    {
        fpRect rect;
        uint32_t color;
    };
    std::vector<Shape> outlines;
    std::vector<Shape> fills;
    int passes = 0;
};

TEST(PrimitiveWidget, ModeOutlineDrawsEdgesAndAnyOtherWordFills)
{
    auto kit = MakeDecorKit();
    const struct
    {
        const char* name;
        bool outline;
    } cases[] = {{"primitive_box__mode$outline", true},
                 {"primitive_box__mode$fill", false},
                 {"primitive_box__mode$dots", false},
                 {"primitive_box", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto widget = std::make_shared<Primitive>(nullptr, nullptr, DecorDesc(c.name),
                                                  SpriteRef(kit->CreateSprite("box")), MenuItemNotFocusable);
        // The null batch takes any quads, so that the shapes in the recording batch are the only
        // output looked at.
        NullTextureBatch quads(64);
        RecordingRectBatch primitives;
        RenderContext context;
        context.quads = &quads;
        context.primitives = &primitives;
        widget->Render(context);
        EXPECT_EQ(primitives.passes, 1);
        const auto& drawn = c.outline ? primitives.outlines : primitives.fills;
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ((c.outline ? primitives.fills : primitives.outlines).size(), 0u);
        EXPECT_EQ(drawn[0].rect, fpRect(10.0f, 10.0f, 50.0f, 30.0f));
        EXPECT_EQ(drawn[0].color, 0xFFFFFFFFu);

        // The lists still hold the first pass and have to be emptied, or the hidden widget would
        // seem to draw.
        primitives.outlines.clear();
        primitives.fills.clear();
        widget->SetHidden(true);
        widget->Render(context);
        EXPECT_TRUE(primitives.outlines.empty() && primitives.fills.empty());
    }
}

TEST(FrameWidget, PropertyNamesTheFrameWithItsFirstUnderscoreAsASlash)
{
    const struct
    {
        const char* property;
        // Only the first underscore becomes a slash; later ones belong to the name, as in
        // "Test/panel_wide".
        const char* frame;
    } cases[] = {{"Frames_panel", "Frames/panel"}, {"Test_panel_wide", "Test/panel_wide"}, {"plain", "plain"}};
    for (const auto& c : cases) {
        EXPECT_EQ(FrameMenuItem::FrameNameFromProperty(c.property), c.frame);
    }
    // No components, or no property: no frame, and nothing to draw.
    FrameMenuItem widget(nullptr, nullptr, DecorDesc("frame_box__frame$Test_panel"), SpriteRef(), MenuItemNotFocusable);
    EXPECT_EQ(widget.GetFrame(), nullptr);
    // A widget without a frame must take this call and have nothing to change.
    widget.SetCustomCorners(true, false, true, false);
}

TEST(FrameWidget, FollowsTheWidgetRectangleAndFadesWithItsPanel)
{
    // The game's texture rules; the frame's pieces themselves are missing and skipped.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("frame-widget-user"));
    // Has to come before the panel is built, since the panel picks the class of its child by the
    // child's name when it creates it.
    RegisterScrollAndBarWidgets();
    auto kit = MakeDecorKit();
    AssetHandler assets;
    MenuComponents components(&assets, nullptr, {}, nullptr, "", "");
    SpritePtr sprite = kit->CreateSprite("framed");
    // Kept from before the move: the panel owns the sprite from then on, and the test goes on
    // changing it through this pointer.
    Sprite* root = sprite.get();
    auto panel = std::make_shared<MenuItem>(&components, nullptr, MenuItemDesc::Empty(), SpriteRef(std::move(sprite)),
                                            MenuItemNotFocusable);
    auto* widget = panel->FindChild<FrameMenuItem>("frame_box");
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->GetFrame(), nullptr);
    FrameTime step;
    step.m_step = 1.0f / 60.0f;
    // The frame takes over the widget's rectangle and colour during an update, so one has to run
    // before anything is checked.
    panel->Update(step);
    EXPECT_EQ(widget->GetFrame()->rect, fpRect(10.0f, 10.0f, 50.0f, 30.0f));
    EXPECT_EQ(widget->GetFrame()->color, 0xFFFFFFFFu);

    // The colour is written straight into the sprite, so the dirty flag is set by hand with it. It
    // is set on the panel's root, and the widget below must pick up the half alpha.
    root->color.a = 0.5f;
    root->dirty = true;
    panel->Update(step);
    EXPECT_EQ(widget->GetFrame()->color, Color4(1.0f, 1.0f, 1.0f, 0.5f).ToPackedRGBA8());

    // Opaque again: the frame's colour follows back.
    root->color.a = 1.0f;
    root->dirty = true;
    panel->Update(step);
    EXPECT_EQ(widget->GetFrame()->color, 0xFFFFFFFFu);
}

} // namespace
} // namespace zov
