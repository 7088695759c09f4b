/*
 * Renders a scroll area through OpenGL and compares the framebuffer with an image computed from
 * the row colours, before and after a turn of the mouse wheel. SetUp prepares the GL test, the
 * pointer constants and resources, the screen layout and the quad target, then builds a sprite set
 * in memory from which the area takes its rows. Settle lets movement finish, Draw renders and
 * reads back, and ExpectedList computes the picture for a given scroll. Virtual units equal pixels
 * on this target, so the same numbers serve sprites, pointer and image.
 */
#include "DynamicTexture.h"
#include "FrameTime.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "PointerState.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "ScrollArea.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TempBundle.h"
#include "TestPointerConstants.h"
#include "TextureSet.h"
#include "UserInput.h"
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

constexpr int kListTargetSize = 64;
// The list's rows, top to bottom, as packed RGBA.
constexpr uint32_t kListRowColours[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu, 0xFFFF00FFu};

// A 64 x 64 screen showing one sprite-built scroll area at (8, 8), 40 x 24,
// over a column of five 40 x 16 rows: a row and a half show.
class ScrollAreaRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be checked here before anything uses GL.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        ASSERT_TRUE(test::InstallPointerConstants());
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("scroll-render-user"));
        MenuItemFactory::RegisterDefaults();

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kListTargetSize, kListTargetSize), iRect(0, 0, kListTargetSize, kListTargetSize));
        layout.SetVirtualSize(fpVector2(kListTargetSize, kListTargetSize), 4, 1.0f);

        OpenQuadTarget(kListTargetSize);
        BuildList();
    }

    void TearDown() override
    {
        // The menu item and its sprites go before the base class's teardown, so that their GL
        // texture is not left to be released after it.
        m_root.reset();
        m_kit.reset();
        QuadTargetTest::TearDown();
    }

    void BuildList()
    {
        // Static storage keeps the name's characters valid for as long as textures carry it,
        // beyond the end of this function.
        static const std::string kPixelName = "px";
        // The page is plain white, so the colour of a placement alone decides how its row looks.
        const std::vector<uint8_t> white(8 * 8 * 4, 0xFF);
        TextureSampling nearest;
        nearest.filter = 0;
        Texture page(DynamicTexture::Create(kTextureRGBA8, iVector2(8, 8), nearest, 0, white.data()));
        auto textures = std::make_unique<TextureSet>();
        textures->Add(kPixelName, Texture(page.texture, fpRect{0, 0, 8, 8}, kPixelName));

        using test::SpriteDefinitionDesc;
        SpriteDefinitionDesc px{.name = "px", .texture = "px"};
        // The bounds make this sprite 8 x 8, and the scale of 5 by 2 below turns it into a 40 x 16
        // row.
        px.markers = {{.name = "bounds", .type = 3, .keys = {{}}, .points = {0, 0, 8, 0, 8, 8, 0, 8}}};
        SpriteDefinitionDesc list{.name = "list"};
        // Row i starts at y = 8 + 16 * i. Row 4 covers 72 to 88, past the bottom of the 64 pixel
        // target, so it can show only after scrolling.
        for (int i = 0; i < 5; ++i) {
            // The lowest byte is red: 0xFF00FFFF gives red 1, green 1 and blue 0. Alpha is fixed
            // at 1, which agrees with the top byte of each row colour.
            const uint32_t c = kListRowColours[i];
            list.placements.push_back(
                {.instance = "row" + std::to_string(i),
                 .definition = "px",
                 .keys = {{.x = 8, .y = 8 + 16.0f * static_cast<float>(i), .scaleX = 5, .scaleY = 2}},
                 .color = {float(c & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float((c >> 16) & 0xFF) / 255, 1}});
        }
        // The corners (8, 8) and (48, 32) make the area 40 x 24. The rows are 80 high together,
        // which leaves 80 - 24 = 56 to scroll.
        list.markers = {{.name = "bounds", .type = 3, .keys = {{}}, .points = {8, 8, 48, 8, 48, 32, 8, 32}}};
        const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.definitions = {list, px}});
        m_kit = std::make_shared<SpriteManager>();
        m_kit->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "list", std::move(textures)));

        // The area is the root here: its bounds put it at (8, 8) before its rows are built.
        MenuItemDesc desc;
        MenuItemDesc::Parse("scrollarea_list", desc);
        auto area = std::make_shared<ScrollArea>(nullptr, nullptr, desc, SpriteRef(m_kit->CreateSprite("list")));
        // Taken before the move below empties the local pointer. m_root owns the object, so m_area
        // is valid until TearDown resets m_root.
        m_area = area.get();
        m_root = std::move(area);
        ASSERT_EQ(m_area->GetAbsoluteRect(), fpRect(8, 8, 40, 24));
        ASSERT_EQ(m_area->GetChildren().size(), 5u);
        Settle();
    }

    void Settle()
    {
        FrameTime step;
        step.m_step = 1.0f / 60.0f;
        // 240 steps of 1/60 s make 4 seconds, enough for the list to come to rest at its new
        // position after the wheel moves it.
        for (int i = 0; i < 240; ++i) {
            m_root->Update(step);
        }
    }

    test::GLTestImage Draw()
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_root->Render(context);
        // The batch collects quads from Begin on, so the pixels may be read only after this has
        // sent them to GL.
        m_batch->Flush();
        return test::ReadFramebuffer(0, 0, kListTargetSize, kListTargetSize);
    }

    // The rows from first visible on, each 16 high from y = 8 - scroll, cut to the area.
    static test::GLTestImage ExpectedList(int scroll)
    {
        test::GLTestImage image(kListTargetSize, kListTargetSize);
        for (int y = 8; y < 32; ++y) {
            // With scroll 0, y 8 to 23 gives row 0 and y 24 to 31 gives row 1. With scroll 20, y 8
            // to 19 gives row 1, as (0 + 20) / 16 = 1, and y 20 to 31 gives row 2. The scroll must
            // lie between 0 and 56 to keep the index within the five rows.
            const uint32_t colour = kListRowColours[(y - 8 + scroll) / 16];
            for (int x = 8; x < 48; ++x) {
                uint8_t* pixel = image.At(x, y);
                for (int channel = 0; channel < 4; ++channel) {
                    // Channel 0 takes the lowest byte, so the bytes land in the order red, green,
                    // blue, alpha.
                    pixel[channel] = static_cast<uint8_t>(colour >> (8 * channel));
                }
            }
        }
        return image;
    }

    std::shared_ptr<SpriteManager> m_kit;
    std::shared_ptr<MenuItem> m_root;
    ScrollArea* m_area = nullptr;
};

TEST_F(ScrollAreaRenderTest, TheListIsCutToTheAreaAndRowsOutsideAreClipped)
{
    EXPECT_TRUE(test::ImagesMatch("scroll_list_top", Draw(), ExpectedList(0), 2));
    // Row 1 spans y 24 to 40 and is cut at 32 but still shows. Row 2 starts at 40, wholly below
    // the area.
    EXPECT_FALSE(m_area->GetChildren()[1]->IsClipped());
    EXPECT_TRUE(m_area->GetChildren()[2]->IsClipped());

    // The wheel moves the list by 20: row 1 is cut at the top, row 2 at the bottom.
    UserInput input;
    // The pointer is at (20, 20), inside the area's 8 to 48 by 8 to 32. The axis values have to
    // pass through the pointer state's Update before HandleInput is called.
    input.SetAxis(kInputAxisMouseX, 20.0f);
    input.SetAxis(kInputAxisMouseY, 20.0f);
    input.SetAxis(kInputAxisMouseWheel, -0.2f);
    input.GetPointerState().Update(input);
    m_root->HandleInput(input);
    Settle();
    ASSERT_FLOAT_EQ(m_area->GetScrollPosition().y, 20.0f);
    EXPECT_TRUE(test::ImagesMatch("scroll_list_scrolled", Draw(), ExpectedList(20), 2));
    // Scrolled by 20, row 0 spans -12 to 4 and lies above the area's top at 8, while row 2 spans
    // 20 to 36 and shows its first 12 pixels.
    EXPECT_TRUE(m_area->GetChildren()[0]->IsClipped());
    EXPECT_FALSE(m_area->GetChildren()[2]->IsClipped());
}

} // namespace
} // namespace zov
