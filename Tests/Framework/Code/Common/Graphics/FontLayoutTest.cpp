/*
 * Checks how text with markup is turned into positioned elements and how those are drawn, without
 * rendering anything. The fixture mounts a bundle with two icons, loads one of them and offers
 * Line as a short way to a one-line layout. Tests then read the element list, or draw into a
 * RecordingBatch and look at the quads it kept. The fonts-loading flag and the indicator factory
 * are set through free functions and outlast a single test, so SetUp and TearDown put them back.
 */
#include "FontLayout.h"

#include "Camera.h"
#include "Color4.h"
#include "DefinitionLoader.h"
#include "Font.h"
#include "FontInternal.h"
#include "IIndicator.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextItemDefinition.h"
#include "TextLayoutState.h"
#include "TextureHandler.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <utf8.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LayoutLines;
using test::TestFont;

// Records the quads a layout adds.
class RecordingBatch : public ITextureBatch
{
public:
    struct Quad
    {
        Texture texture;
        Matrix4 transform;
        fpRect source;
        uint32_t color = 0;
        fpVector2 pivot;
    };

    // The one drawing call a layout is expected to make. Arguments are copied into the record, so
    // quads can be examined after the call; the second colour and the last argument are dropped.
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t&, const fpVector2& pivot, uint32_t) override
    {
        quads.push_back({texture, transform, source, color, pivot});
    }
    // This and the other drawing overloads fail the test, so a layout that switched to another
    // call would be noticed and not just record nothing.
    void Draw(const Texture&, const fpVector2&) override { ADD_FAILURE(); }
    void DrawRotated(const Texture&, const fpVector2&, float) override { ADD_FAILURE(); }
    void Draw(const Texture&, const fpVector2&, const uint32_t&) override { ADD_FAILURE(); }
    void DrawScaled(const Texture&, const fpVector2&, const uint32_t&, const uint32_t&, const fpVector2&, float, float,
                    const fpVector2&, uint32_t) override
    {
        ADD_FAILURE();
    }
    void DrawRegion(const Texture&, const fpVector2&, const fpRect&, const uint32_t&, const uint32_t&, const fpVector2&,
                    float, float, const fpVector2&, uint32_t) override
    {
        ADD_FAILURE();
    }
    void AddQuad(const QuadDescription&) override { ADD_FAILURE(); }
    void Begin(BlendMode, ITextureEffect*, const Matrix4&) override {}
    void Flush() override {}
    void SetCamera(const Camera& newCamera) override { camera = newCamera; }
    const Camera& GetCamera() const override { return camera; }
    void AddQuad(const Texture&, const fpRect&, const fpRect&, const uint32_t&, float) override { ADD_FAILURE(); }
    // The leading ::zov:: is needed because the nested Quad hides the namespace's template of the
    // same name.
    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>&, const ::zov::Quad<CommonBatchVertexFormat>&) override
    {
        ADD_FAILURE();
    }

    Camera camera;

    std::vector<Quad> quads;
};

// Stands in for an indicator 12 wide and 8 high, centred on its position. It counts its renders
// and adds no quads to the batch, so quad counts in the tests leave it out.
class FakeIndicator : public IIndicator
{
public:
    void Render(ITextureBatch&) override { ++renders; }
    fpRect GetBounds() const override { return fpRect(-6.0f, -4.0f, 12.0f, 8.0f); }
    void SetPosition(const fpVector2& p) override { position = p; }
    void SetColor(uint32_t c) override { color = c; }

    int renders = 0;
    fpVector2 position;
    uint32_t color = 0;
};

// The first two items share an icon and differ in scale, offset and tinting. The third names an
// icon that is in the bundle but that the fixture never requests from the texture handler.
const char* const kTextItems = R"(<TextItemDefinitions>
  <TextItem><Name>hp</Name><Image>UI/Icons/hp</Image><CenterOffsetY>2</CenterOffsetY><Scale>1.5</Scale></TextItem>
  <TextItem><Name>tinted</Name><Image>UI/Icons/hp</Image><Tintable>true</Tintable></TextItem>
  <TextItem><Name>unloaded</Name><Image>UI/Icons/other</Image></TextItem>
</TextItemDefinitions>)";

class FontLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::TempBundle bundle("FontLayout");
        bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        bundle.Write("Atlases/atlases.map", "\n");
        test::PngTestFile png;
        png.width = 8;
        png.height = 6;
        png.samples.assign(8 * 6 * 4, 0xFF);
        bundle.Write("UI/Icons/hp.png", png.Build());
        bundle.Write("UI/Icons/other.png", png.Build());
        bundle.Mount();

        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kTextItems));
        LoadDefinitionEntries(TextItemDefinition::GetTable(), document.document_element(), "textitems.xml");
        s_textures = new TextureHandler();
        // Only hp is requested, which is what makes the item named unloaded live up to its name.
        // The 11 is the length of the path.
        s_hp = s_textures->GetTexture(const_string_range("UI/Icons/hp", 11));
        ASSERT_TRUE(s_hp.texture);
    }

    static void TearDownTestSuite()
    {
        // Lets go of the texture before the handler it came from is deleted.
        s_hp = Texture();
        delete s_textures;
    }

    void SetUp() override { SetFontsLoading(false); }
    // A factory may capture locals of its test by reference, so it must not stay installed for the
    // next one.
    void TearDown() override { SetInlineIndicatorFactory({}); }

    // The codes of the glyph elements, '#' for an image or indicator.
    static std::string Codes(const FontLayout& layout)
    {
        std::string codes;
        for (const LayoutGlyph& element : layout.GetGlyphs()) {
            // Each code is cut to one char, which is enough for the ASCII texts used here. A
            // literal '#' in a text would look the same as an image.
            codes += element.glyph ? static_cast<char>(element.glyph->code) : '#';
        }
        return codes;
    }

    FontLayoutPtr Line(const std::string& text, const fpRect& box = fpRect(0, 0, 500, 100),
                       Anchor anchor = Anchor::NorthWest)
    {
        return FontLayout::CreateLine(s_textures, &m_font, text, box, anchor);
    }

    static inline TextureHandler* s_textures = nullptr;
    static inline Texture s_hp;
    std::shared_ptr<FontInternal> m_internal = TestFont::Make(
        Texture(std::make_shared<PhysicalTexture>("Fonts/test_page", fpVector2(160, 98), iVector2(160, 98),
                                                  fpVector2(1.0f / 160, 1.0f / 98), 4, TextureSampling())));
    // Must be declared after m_internal, because members are initialised in declaration order and
    // this one is built from it.
    Font m_font{m_internal};
};

TEST_F(FontLayoutTest, BracesAreLiteralWhenDoubledOrLast)
{
    EXPECT_EQ(Codes(*Line("a{{b")), "a{b");
    // A brace that is never closed is dropped and the text after it stays. As the very last
    // character, in the next line, it is kept.
    EXPECT_EQ(Codes(*Line("a{b")), "ab");
    EXPECT_EQ(Codes(*Line("ab{")), "ab{");
    EXPECT_EQ(Codes(*Line("x{bold}y{  }z")), "xyz") << "unknown or empty tags produce nothing";
}

TEST_F(FontLayoutTest, ColorTagsSetAndResetTheColourState)
{
    // Spaces inside the braces do not matter. 1,0,0,1 packs to 0xFF0000FF, with red in the lowest
    // byte and alpha in the highest.
    const FontLayoutPtr layout = Line("{ color   1,0,0,1 }R{color reset}W{color 1,0.5,0,0.5}H");
    ASSERT_EQ(Codes(*layout), "RWH");
    const std::vector<LayoutGlyph>& glyphs = layout->GetGlyphs();
    EXPECT_TRUE(glyphs[0].hasColor);
    EXPECT_EQ(glyphs[0].color, 0xFF0000FFu);
    EXPECT_FALSE(glyphs[1].hasColor);
    EXPECT_TRUE(glyphs[2].hasColor);
    EXPECT_EQ(glyphs[2].color, Color4(1.0f, 0.5f, 0.0f, 0.5f).ToPackedRGBA8());

    RecordingBatch opaque;
    layout->Draw(opaque, 0xFFFFFFFFu);
    ASSERT_EQ(opaque.quads.size(), 3u);
    EXPECT_EQ(opaque.quads[0].color, 0xFF0000FFu);
    EXPECT_EQ(opaque.quads[1].color, 0xFFFFFFFFu);

    // A half-transparent draw colour scales the markup colours with it.
    RecordingBatch half;
    layout->Draw(half, 0x80808080u);
    // Red and alpha go from 0xFF to 0xFF * 0x80 / 0xFF = 0x80. The glyph without markup takes the
    // draw colour as it is.
    EXPECT_EQ(half.quads[0].color, 0x80000080u);
    EXPECT_EQ(half.quads[1].color, 0x80808080u);
}

TEST_F(FontLayoutTest, GlyphsSitAtPenPlusOffsetAndKerning)
{
    // A 6 wide, offset (1, 3), advance 8; V kerned -2 after A.
    const FontLayoutPtr layout = Line("AV A{color reset}V", fpRect(10, 20, 500, 100));
    const std::vector<LayoutGlyph>& glyphs = layout->GetGlyphs();
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].x, 1.0f);
    EXPECT_EQ(glyphs[0].y, 3.0f);
    // The pen stands at 8 after A, the glyph's own offset adds 1 and the kerning takes off 2,
    // which gives 7.
    EXPECT_EQ(glyphs[1].x, 8.0f + 1.0f - 2.0f);
    // After a tag the kerning chain starts afresh: A V unkerned.
    const float penAfterSpace = 8 + 9 - 2 + 4;
    // The pen is at 19 after the space, so A lands at 20. The last V lands at 28; kerned, it would
    // be at 26.
    EXPECT_EQ(glyphs[3].x, penAfterSpace + 1);
    EXPECT_EQ(glyphs[4].x, penAfterSpace + 8 + 1);
    for (const LayoutGlyph& glyph : glyphs) {
        // Element positions are relative to the text, and alignment is kept apart in the offsets.
        // The drawn place is the sum of both.
        EXPECT_EQ(glyph.offsetX, 10.0f);
        EXPECT_EQ(glyph.offsetY, 20.0f);
    }
    // The bounds run from the first pen position to the last ink edge.
    EXPECT_EQ(layout->GetBounds(), fpRect(10, 20, penAfterSpace + 8 + 1 + 7, 16));
}

TEST_F(FontLayoutTest, CreateLineKeepsNewlinesAndRefusesBadUtf8)
{
    const FontLayoutPtr layout = Line("a\nb");
    EXPECT_EQ(Codes(*layout), "a?b") << "the newline is laid out with the default glyph";
    for (const LayoutGlyph& glyph : layout->GetGlyphs()) {
        EXPECT_EQ(glyph.line, 0);
    }
    // First a lead byte followed by '(' where a continuation byte belongs, then a three-byte
    // sequence cut after two.
    EXPECT_THROW(Line("ok\xc3("), utf8::exception);
    EXPECT_THROW(Line("cut\xe4\xb8"), utf8::exception);
    // U+00A0 is laid out with the glyph of the plain space. The literal is split because a hex
    // escape takes in as many hex digits as follow, and 'b' is one.
    EXPECT_EQ(Codes(*Line("a\xc2\xa0"
                          "b")),
              "a b");
}

TEST_F(FontLayoutTest, NothingIsLaidOutOrDrawnWhileFontsLoad)
{
    const FontLayoutPtr before = Line("abc");
    SetFontsLoading(true);
    const FontLayoutPtr during = Line("abc", fpRect(5, 5, 100, 100));
    EXPECT_EQ(during->GetGlyphCount(), 0);
    EXPECT_EQ(during->GetBounds(), fpRect());
    EXPECT_EQ(during->GetBox(), fpRect());
    RecordingBatch batch;
    // The flag is looked at when drawing too, so a layout made earlier goes blank while fonts load
    // and comes back afterwards.
    before->Draw(batch, 0xFFFFFFFFu);
    EXPECT_TRUE(batch.quads.empty());
    SetFontsLoading(false);
    before->Draw(batch, 0xFFFFFFFFu);
    EXPECT_EQ(batch.quads.size(), 3u);
}

TEST_F(FontLayoutTest, CreateLinesBreaksAtNewlinesAndTheRightEdge)
{
    // a and b fit in 20 units, c would end at 24.
    const auto lines = [&](const char* text, const fpRect& box) {
        return LayoutLines(*FontLayout::CreateLines(s_textures, &m_font, text, box, Anchor::NorthWest, 0));
    };
    EXPECT_EQ(lines("abcdef", fpRect(0, 0, 20, 100)), "ab|cd|ef");
    EXPECT_EQ(lines("ab\ncd", fpRect(0, 0, 100, 100)), "ab|cd");
    EXPECT_EQ(lines("ab\n\ncd", fpRect(0, 0, 100, 100)), "ab|cd") << "an empty line keeps the index";
    // Stops after the line that reaches the bottom.
    EXPECT_EQ(lines("ab\ncd\nef", fpRect(0, 0, 100, 20)), "ab|cd");
    // The bottom is checked only after a line has been laid out, so even a box without height gets
    // its first line.
    EXPECT_EQ(lines("abcdef", fpRect(0, 0, 20, 0)), "ab");
    // A box narrower than any glyph: empty lines, and no endless loop.
    EXPECT_EQ(lines("abc", fpRect(0, 0, 2, 1.0e9f)), "");
    // Unlike CreateLine, which throws, this stops at the bad byte and keeps the text before it.
    // The literal is split so that the escape does not swallow "bad".
    EXPECT_EQ(lines("ok\xff"
                    "bad",
                    fpRect(0, 0, 100, 100)),
              "ok");
}

TEST_F(FontLayoutTest, AlignModesPlaceLinesOnTheirOwnAsABlockOrNotAtAll)
{
    const fpRect box(100, 50, 200, 100);
    // Takes the span from the first pen position, which is x without the glyph's own offset, to
    // the last ink edge, the same measure as GetBounds. It reads g.glyph unchecked, so the text
    // may not contain images or indicators.
    const auto lineBounds = [](const FontLayout& layout, int line) {
        float left = 1e9f;
        float right = -1e9f;
        for (const LayoutGlyph& g : layout.GetGlyphs()) {
            if (g.line == line) {
                left = std::min(left, g.x - g.glyph->xoff + g.offsetX);
                right = std::max(right, g.x + g.glyph->w + g.offsetX);
            }
        }
        return std::make_pair(left, right);
    };
    const char* text = "ab\nabcdefgh";

    // Mode 0 centres each line by itself. The middle of the box is 100 + 200 / 2 = 200, whatever
    // the length of the line.
    const FontLayoutPtr own = FontLayout::CreateLines(s_textures, &m_font, text, box, Anchor::North, 0);
    for (int line = 0; line < 2; ++line) {
        const auto [left, right] = lineBounds(*own, line);
        EXPECT_NEAR((left + right) / 2.0f, 200.0f, 0.5f) << line;
    }
    EXPECT_EQ(own->GetBounds().y, 50.0f);

    // Mode 1 moves all lines by the same amount: the block as a whole is centred and the short
    // line starts where the long one does.
    const FontLayoutPtr block = FontLayout::CreateLines(s_textures, &m_font, text, box, Anchor::North, 1);
    EXPECT_EQ(lineBounds(*block, 0).first, lineBounds(*block, 1).first) << "lines stay left-aligned";
    EXPECT_NEAR(block->GetBounds().x + block->GetBounds().w / 2.0f, 200.0f, 0.5f);

    const FontLayoutPtr none = FontLayout::CreateLines(s_textures, &m_font, text, box, Anchor::North, 2);
    for (const LayoutGlyph& g : none->GetGlyphs()) {
        // Mode 2 leaves the horizontal offset at 0, not even adding the box's x of 100, while the
        // vertical one still follows the box top.
        EXPECT_EQ(g.offsetX, 0.0f);
        EXPECT_EQ(g.offsetY, 50.0f);
    }
    EXPECT_TRUE(none->HasAlignment(Anchor::North, 2));
    EXPECT_FALSE(none->HasAlignment(Anchor::North, 0));

    // Realign keeps anchor and mode and follows the box.
    own->Realign(fpRect(0, 0, 100, 100));
    EXPECT_EQ(own->GetBox(), fpRect(0, 0, 100, 100));
    for (int line = 0; line < 2; ++line) {
        const auto [left, right] = lineBounds(*own, line);
        EXPECT_NEAR((left + right) / 2.0f, 50.0f, 0.5f) << line;
    }
}

TEST_F(FontLayoutTest, ImagesComeFromLoadedTextItems)
{
    const FontLayoutPtr layout = Line("a{image hp}b{image unloaded}{image nothing}c{image tinted}");
    // An item whose texture is not loaded and a name without an item both yield no element.
    ASSERT_EQ(Codes(*layout), "a#bc#");
    const std::vector<LayoutGlyph>& glyphs = layout->GetGlyphs();
    const LayoutGlyph& image = glyphs[1];
    EXPECT_EQ(image.image.texture, s_hp.texture);
    EXPECT_EQ(image.scale, 1.5f);
    // 8 wide at scale 1.5: centred 6 after the pen, which then moves 12.
    EXPECT_EQ(image.x, 8.0f + 6.0f);
    // Images are centred on the middle of the line, 8 for a height of 16, plus the item's
    // CenterOffsetY of 2.
    EXPECT_EQ(image.y, 8.0f + 2.0f);
    EXPECT_EQ(glyphs[2].x, 8.0f + 12.0f + 1.0f);

    RecordingBatch batch;
    layout->Draw(batch, 0x80402010u);
    ASSERT_EQ(batch.quads.size(), 5u);
    // The alpha 0x80 is repeated in all four channels, so the icon fades without taking on the
    // text colour. The tintable one below gets the draw colour unchanged.
    EXPECT_EQ(batch.quads[1].color, 0x80808080u) << "an image that is not tintable takes only the alpha";
    // Half of the unscaled 8 x 6 image. The scale of 1.5 sits in the transform and works about
    // this point.
    EXPECT_EQ(batch.quads[1].pivot, fpVector2(4.0f, 3.0f));
    EXPECT_EQ(batch.quads[1].transform.m[0], 1.5f);
    EXPECT_EQ(batch.quads[4].color, 0x80402010u);

    // Without a texture handler, image tags are left out just like unknown ones.
    EXPECT_EQ(Codes(*FontLayout::CreateLine(nullptr, &m_font, "a{image hp}b", fpRect(), Anchor::NorthWest)), "ab");
}

TEST_F(FontLayoutTest, IndicatorsComeFromTheFactoryWhenOneIsInstalled)
{
    EXPECT_EQ(Codes(*Line("a{indicator jump}b")), "ab") << "no factory, no indicator";

    std::vector<std::pair<std::string, int>> requests;
    std::shared_ptr<FakeIndicator> made;
    // The action name arrives trimmed, and the factory is asked once per tag, while the layout is
    // built.
    SetInlineIndicatorFactory([&](const std::string& action, int pixels) {
        requests.emplace_back(action, pixels);
        made = std::make_shared<FakeIndicator>();
        return made;
    });
    const FontLayoutPtr layout = Line("a{indicator  jump }b", fpRect(100, 0, 500, 100));
    ASSERT_EQ(Codes(*layout), "a#b");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], std::make_pair(std::string("jump"), 19));
    EXPECT_EQ(layout->GetGlyphs()[2].x, 8.0f + 12.0f + 1.0f) << "the pen moves by the indicator's width";
    EXPECT_EQ(made->position, fpVector2(100.0f + 8.0f + 6.0f, 8.0f)) << "placed with the alignment";

    RecordingBatch batch;
    layout->Draw(batch, 0x7F102030u);
    EXPECT_EQ(batch.quads.size(), 2u);
    EXPECT_EQ(made->renders, 1);
    // Like an image that is not tintable, the indicator gets only the alpha, 0x7F, spread over all
    // channels. The two quads are the letters; the indicator is rendered through its own method.
    EXPECT_EQ(made->color, 0x7F7F7F7Fu);
}

TEST_F(FontLayoutTest, VisibleCountLimitsTheElementsDrawn)
{
    SetInlineIndicatorFactory([](const std::string&, int) { return std::make_shared<FakeIndicator>(); });
    const FontLayoutPtr layout = Line("a{image hp}{indicator x}bc");
    ASSERT_EQ(layout->GetGlyphCount(), 5);
    const struct
    {
        int visible;
        size_t quads; // the indicator draws none of its own here
    } cases[] = {{-1, 4}, {0, 0}, {1, 1}, {3, 2}, {4, 3}, {99, 4}};
    // The limit counts elements, not quads: 3 covers a, the image and the indicator, which makes 2
    // quads. A negative limit or one past the end shows everything, and the same layout can be
    // shortened and extended again.
    for (const auto& c : cases) {
        layout->SetVisibleCount(c.visible);
        RecordingBatch batch;
        layout->Draw(batch, 0xFFFFFFFFu);
        EXPECT_EQ(batch.quads.size(), c.quads) << c.visible;
    }
}

TEST_F(FontLayoutTest, DrawPlacesGlyphQuadsFromThePage)
{
    const FontLayoutPtr layout = Line("AV", fpRect(10, 20, 500, 100));
    Matrix4 shift = Matrix4::Identity();
    shift.m[12] = 1000.0f;
    RecordingBatch batch;
    layout->Draw(batch, 0xFFFFFFFFu, shift);
    ASSERT_EQ(batch.quads.size(), 2u);
    const Glyph& v = m_internal->FindGlyph('V');
    EXPECT_EQ(batch.quads[1].texture.texture, m_internal->GetPageTexture().texture);
    EXPECT_EQ(batch.quads[1].source, fpRect(v.x, v.y, v.w, v.h));
    // Elements 12 and 13 hold the translation: the shift of 1000, the box's 10 and V's kerned
    // position 7 add up in x.
    EXPECT_EQ(batch.quads[1].transform.m[12], 1000.0f + 10.0f + 7.0f);
    EXPECT_EQ(batch.quads[1].transform.m[13], 20.0f + 3.0f);
    // Glyph quads are placed by their top left corner, unlike images, which turn and scale about
    // their centre.
    EXPECT_EQ(batch.quads[1].pivot, fpVector2());
}

TEST_F(FontLayoutTest, ALayoutKeepsTheFontDataItWasBuiltFrom)
{
    auto internal = TestFont::Make();
    Font font(internal);
    const FontLayoutPtr layout = FontLayout::CreateLine(nullptr, &font, "abc", fpRect(), Anchor::NorthWest);
    const Glyph* first = layout->GetGlyphs()[0].glyph;
    font.SetInternal(TestFont::Make());
    // With the font switched over and this reference gone, only the layout can still keep the old
    // tables alive. If it held none, the pointer taken above would dangle and the reads below
    // would touch freed memory.
    internal.reset();
    // The old tables live on with the layout.
    EXPECT_EQ(first->code, uint32_t('a'));
    RecordingBatch batch;
    layout->Draw(batch, 0xFFFFFFFFu);
}

} // namespace
} // namespace zov
