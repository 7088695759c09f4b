/*
 * Renders text layouts into a small framebuffer and compares it pixel by pixel with an image
 * painted on the CPU. The fixture builds a two-glyph font on a white page, so a quad shows exactly
 * the colour it was drawn with. Each test creates a layout, sends it through Draw and paints the
 * same rectangles with Fill.
 */
#include "DynamicTexture.h"
#include "Font.h"
#include "FontFile.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "QuadBatch.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "TextLayoutState.h"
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

constexpr int kTextTargetSize = 64;

// A page of two solid white glyphs: 'A' 8 x 10 at (0, 0), 'B' 6 x 10 at
// (8, 0), both drawn at the pen, advancing their width + 2.
class FontLayoutRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // has to stop by itself before it creates textures.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("font-render-user"));
        TextureSampling nearest;
        nearest.filter = 0;
        const std::vector<uint8_t> white(16 * 16 * 4, 0xFF);
        m_page = Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(16, 16), nearest, 0, white.data()));

        FontFileData data;
        data.lineHeight = 12;
        data.defaultCode = 'A';
        data.glyphs = {Glyph{'A', 0, 0, 8, 10, 0, 0, 10}, Glyph{'B', 8, 0, 6, 10, 0, 0, 8}};
        m_internal = std::make_shared<FontInternal>();
        m_internal->Assign(std::move(data), m_page);
        m_font = std::make_unique<Font>(m_internal);
        // Layouts come out empty and draw nothing while fonts count as loading.
        SetFontsLoading(false);

        OpenQuadTarget(kTextTargetSize);
    }

    // The quads are only batched until Flush, so it must run before the framebuffer is read.
    void Draw(const FontLayout& layout, uint32_t color)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        layout.Draw(*m_batch, color);
        m_batch->Flush();
    }

    // Red is the lowest byte of a colour: 0xFF0000FF gives the bytes FF 00 00 FF, opaque red.
    // Nothing is clipped here, so the rectangle must lie inside the image.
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

    Texture m_page;
    std::shared_ptr<FontInternal> m_internal;
    std::unique_ptr<Font> m_font;
};

TEST_F(FontLayoutRenderTest, GlyphQuadsLandWhereTheLayoutPutsThem)
{
    const FontLayoutPtr layout =
        FontLayout::CreateLine(nullptr, m_font.get(), "A{color 0,1,0,1}B", fpRect(10, 20, 40, 20), Anchor::NorthWest);
    Draw(*layout, 0xFF0000FFu);
    test::GLTestImage expected(kTextTargetSize, kTextTargetSize);
    Fill(expected, 10, 20, 8, 10, 0xFF0000FFu);
    // A's advance of 10 moves the pen from 10 to 20, and the tag's green replaces the red draw
    // colour.
    Fill(expected, 20, 20, 6, 10, 0xFF00FF00u);
    EXPECT_TRUE(
        test::ImagesMatch("font_line", test::ReadFramebuffer(0, 0, kTextTargetSize, kTextTargetSize), expected));
}

TEST_F(FontLayoutRenderTest, AFittedLayoutDrawsScaledAboutItsBoxOrigin)
{
    // "ABAB" needs 34 units: it fits a 20-unit box only at scale 0.5.
    const FontLayoutPtr layout = FontLayout::CreateFitted(1, nullptr, m_font.get(), "ABAB", fpRect(8, 8, 20, 12), 1.0f,
                                                          0.5f, Anchor::NorthWest, 0, nullptr, nullptr);
    ASSERT_EQ(layout->GetScale(), 0.5f);
    ASSERT_FALSE(layout->IsOverflow());
    Draw(*layout, 0xFFFFFFFFu);
    test::GLTestImage expected(kTextTargetSize, kTextTargetSize);
    // Unscaled, the pens stand at 0, 10, 18 and 28, and the last B ends at 28 + 6 = 34. Halved and
    // moved by the box origin they become 8, 13, 17 and 22, all whole pixels, so an exact
    // comparison works.
    Fill(expected, 8, 8, 4, 5, 0xFFFFFFFFu);
    Fill(expected, 13, 8, 3, 5, 0xFFFFFFFFu);
    Fill(expected, 17, 8, 4, 5, 0xFFFFFFFFu);
    Fill(expected, 22, 8, 3, 5, 0xFFFFFFFFu);
    EXPECT_TRUE(
        test::ImagesMatch("font_fitted", test::ReadFramebuffer(0, 0, kTextTargetSize, kTextTargetSize), expected));
}

} // namespace
} // namespace zov
