/*
 * Draws sprites through the real quad batch into a small GL target and compares the pixels read
 * back. The first test encodes a sprite set in memory, parses it, and checks that transforms and
 * colours pass down a nested tree. The second loads the widget set from the mounted resources
 * through the asset cache, looks up its labels, children, markers and images, then draws one
 * button from it.
 */
#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "DynamicTexture.h"
#include "QuadBatch.h"
#include "RenderTarget.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TempBundle.h"
#include "TextureSet.h"
#include "VertexBufferPool.h"

#include "QuadTargetTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kSpriteTargetSize = 64;

class SpriteRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("sprite-render-user"));
        OpenQuadTarget(kSpriteTargetSize);
    }

    // The target is cleared to transparent and the batch uses an identity transform, so sprite
    // coordinates are pixels. The flush has to come before any read of the framebuffer, because
    // the batch may still be holding the quads.
    void Draw(const Sprite& sprite)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        sprite.Draw(*m_batch);
        m_batch->Flush();
    }

    // Red is the lowest byte of the colour and alpha the highest, so 0xFF0000FF is opaque red.
    // Nothing is clipped: the rectangle must lie inside the image.
    static void Fill(test::GLTestImage& image, int x, int y, int w, int h, uint32_t color)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                uint8_t* pixel = image.At(column, row);
                for (int channel = 0; channel < 4; ++channel) {
                    pixel[channel] = static_cast<uint8_t>(color >> (8 * channel));
                }
            }
        }
    }
};

TEST_F(SpriteRenderTest, ATreeDrawsEachChildWithItsParentsTransformAndColour)
{
    TextureSampling nearest;
    nearest.filter = 0;
    // The page is plain white, so the colours on the target come from the placements alone.
    const std::vector<uint8_t> white(16 * 16 * 4, 0xFF);
    static const std::string kBoxName = "box";
    Texture page(DynamicTexture::Create(kTextureRGBA8, iVector2(16, 16), nearest, 0, white.data()));
    auto textures = std::make_unique<TextureSet>();
    textures->Add(kBoxName, Texture(page.texture, fpRect{0, 0, 8, 8}, kBoxName));

    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc box{.name = "box", .texture = "box"};
    SpriteDefinitionDesc pair{.name = "pair"};
    pair.placements = {
        {.instance = "a", .definition = "box", .keys = {{}}, .color = {0, 1, 0, 1}},
        {.instance = "b", .definition = "box", .keys = {{.x = 8, .y = 8, .alpha = 128}}, .color = {0, 0, 1, 1}},
    };
    SpriteDefinitionDesc scene{.name = "scene"};
    scene.placements = {
        {.instance = "left", .definition = "box", .keys = {{}}, .x = 4, .y = 4, .color = {1, 0, 0, 1}},
        {.instance = "group", .definition = "pair", .keys = {{}}, .x = 20, .y = 10, .scaleX = 2, .scaleY = 2},
    };
    // Placements name their definitions, so "scene" can stand before the "pair" and "box" it uses.
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.definitions = {scene, pair, box}});
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "render", std::move(textures)));
    SpritePtr sprite = manager->CreateSprite("scene");
    ASSERT_TRUE(sprite);
    sprite->Update(0.0f);
    Draw(*sprite);

    test::GLTestImage expected(kSpriteTargetSize, kSpriteTargetSize);
    Fill(expected, 4, 4, 8, 8, 0xFF0000FFu);
    // The group at (20, 10) doubles its children: "a" grows from 8 to 16 pixels a side, and "b",
    // placed at (8, 8), lands at (20 + 16, 10 + 16) = (36, 26).
    Fill(expected, 20, 10, 16, 16, 0xFF00FF00u);
    // Half alpha, premultiplied: blue 128 of 255 over the cleared target.
    Fill(expected, 36, 26, 16, 16, 0x80800000u);
    EXPECT_TRUE(test::ImagesMatch("sprite_tree", test::ReadFramebuffer(0, 0, kSpriteTargetSize, kSpriteTargetSize),
                                  expected, 2));
}

TEST_F(SpriteRenderTest, TheWidgetKitLoadsThroughTheAssetCache)
{
    RegisterAssetTypes();
    AssetHandler handler;
    std::shared_ptr<SpriteManager> kit = handler.GetSpriteSet("UI/ui");
    ASSERT_TRUE(kit);
    ASSERT_TRUE(kit->IsLoaded());
    // Asking again gives the same manager, so the set is shared and not loaded twice.
    EXPECT_EQ(handler.GetSpriteSet("UI/ui"), kit);
    EXPECT_TRUE(SpriteManager::SpriteSetExists("UI/ui"));

    for (const char* label : {"idle", "idle_hover", "selected", "selected_hover", "active", "frozen"}) {
        EXPECT_TRUE(kit->HasLabel("button", label)) << label;
    }
    SpritePtr menu = kit->CreateSprite("widget_kit");
    ASSERT_TRUE(menu);
    menu->UpdateAll(0.0f);
    Sprite* button = menu->FindChild("button_ok__align$se");
    ASSERT_NE(button, nullptr);
    Sprite::MarkerPoints outline;
    ASSERT_TRUE(button->GetMarkerPoints("bounds", outline, false, true));
    EXPECT_TRUE(fpRect::Equals(Sprite::RectOfPoints(outline), fpRect{40, 60, 160, 40}, 1e-3f));
    Sprite* bar = menu->FindChild("bar_health");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetChild("bar"), nullptr);
    EXPECT_NE(bar->GetChild("bar_endcap"), nullptr);
    Sprite* slider = menu->FindChild("slider_volume");
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->GetChild("knob"), nullptr);
    Sprite::MarkerLine range;
    ASSERT_TRUE(slider->GetMarkerLine("range", range));
    EXPECT_NEAR(range.length, 200.0f, 1e-3f);
    EXPECT_NE(menu->FindChild("label_title__text$ui_kit_title"), nullptr);
    EXPECT_NE(menu->FindChild("panel_row"), nullptr);

    // Every image the set names is in its atlas.
    for (const SpriteDefinition& definition : kit->GetSpriteSet()->GetDefinitions()) {
        Texture image;
        // An empty texture name is allowed, for definitions that have no image of their own.
        EXPECT_TRUE(definition.textureName.empty() || kit->FindTexture(definition.textureName, image))
            << definition.textureName;
    }

    // The button's idle face lands at its placement, in its fill colour.
    button->position = {4, 4};
    // The position is a plain field, so the sprite is marked dirty by hand for UpdateAll to place
    // it anew.
    button->dirty = true;
    button->UpdateAll(0.0f);
    Draw(*button);
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, kSpriteTargetSize, kSpriteTargetSize);
    // This pixel is 26 right of and 20 below the new placement, well inside the 160 by 40 face.
    // The one at (2, 2) lies outside it and must keep the cleared alpha of 0.
    const uint8_t* inside = image.At(30, 24);
    EXPECT_NEAR(inside[0], 40, 2);
    EXPECT_NEAR(inside[1], 60, 2);
    EXPECT_NEAR(inside[2], 90, 2);
    EXPECT_EQ(image.At(2, 2)[3], 0);
}

} // namespace
} // namespace zov
