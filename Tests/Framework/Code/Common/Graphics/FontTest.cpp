#include "Font.h"

#include "Assert.h"
#include "FontInternal.h"
#include "TestFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace zov {
namespace {

using test::TestFont;

// The width of a line as the sum of its advances and kerning, from the
// font's own tables; the last glyph's ink may reach past the pen.
int ExpectedWidth(const FontInternal& font, const std::u32string& text)
{
    int pen = 0;
    int extent = 0;
    int previous = -1;
    for (char32_t c : text) {
        const int code = c == 0xA0 ? 0x20 : static_cast<int>(c);
        const Glyph& glyph = font.FindGlyph(static_cast<uint32_t>(code));
        const float kerning = font.GetKerning(previous, code);
        extent = std::max(extent, pen + static_cast<int>(glyph.w + glyph.xoff + kerning));
        pen += static_cast<int>(static_cast<float>(glyph.advance) + kerning);
        previous = code;
    }
    return std::max(extent, pen);
}

TEST(Font, MeasureTextSumsAdvancesAndKerning)
{
    const auto internal = TestFont::Make();
    const Font font(internal);
    struct Case
    {
        const char* utf8;
        std::u32string codes;
    };
    const Case cases[] = {
        {"", U""},
        {"A", U"A"},
        {"AVAV", U"AVAV"},                                       // kerning -2 between each pair
        {"Today", U"Today"},                                     // To -1.5 truncates to -1 with the advance
        {"The {color 1,0,0,1}text", U"The {color 1,0,0,1}text"}, // markup is measured as characters
        {"caf\xc3\xa9 \xe4\xb8\xad", U"caf\u00e9 \u4e2d"},       // a missing character measures as '?'
        {"a\xc2\xa0"
         "b",
         U"a b"}, // U+00A0 measures as a space
        {"ok\xff"
         "ignored",
         U"ok"}, // only the valid prefix counts
        {"\xc3", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.MeasureText(c.utf8), ExpectedWidth(*internal, c.codes)) << c.utf8;
    }
    // Spelled out once: 'A' 6 wide + 2, 'V' (86) 7 wide, offset 1, kerning -2.
    EXPECT_EQ(font.MeasureText("A"), 8);
    EXPECT_EQ(font.MeasureText("AV"), 8 + 9 - 2);
}

TEST(Font, EachAdvancePlusKerningTruncatesSeparately)
{
    FontFileData data;
    Glyph glyph = TestFont::MakeGlyph('f', 0);
    glyph.w = 4.0f;
    glyph.xoff = 0.0f;
    glyph.advance = 10;
    data.glyphs.push_back(glyph);
    data.kerning.push_back({MakeKerningKey('f', 'f'), -0.5f});
    const auto internal = TestFont::Make(Texture(), data);
    const Font font(internal);
    EXPECT_EQ(font.MeasureText("f"), 10);
    EXPECT_EQ(font.MeasureText("ff"), 19);
    EXPECT_EQ(font.MeasureText("fff"), 28);
}

TEST(Font, ASingleSpaceMeasuresTheGreaterOfInkAndAdvance)
{
    FontFileData data;
    Glyph space = TestFont::MakeGlyph(' ', 0);
    space.w = 3.0f;
    space.xoff = 5.0f; // ink reaches 8, past the advance of 4
    data.glyphs.push_back(space);
    const auto wideInkData = TestFont::Make(Texture(), data);
    const Font wideInk(wideInkData);
    EXPECT_EQ(wideInk.MeasureText(" "), 8);
    const auto plainData = TestFont::Make();
    const Font plain(plainData);
    EXPECT_EQ(plain.MeasureText(" "), 4);
}

TEST(Font, AHandleFollowsNewDataAndDiesWithItsData)
{
    auto first = TestFont::Make();
    FontFileData other = TestFont::Data();
    other.lineHeight = 30;
    auto second = TestFont::Make(Texture(), other);

    Font font(first);
    EXPECT_EQ(font.GetLineHeight(), TestFont::kLineHeight);
    font.SetInternal(second);
    EXPECT_EQ(font.GetLineHeight(), 30);
    EXPECT_EQ(font.GetInternal().get(), second.get());

    second.reset();
    EXPECT_THROW(font.GetLineHeight(), AssertReleaseError);
    EXPECT_THROW(font.MeasureText("a"), AssertReleaseError);
    EXPECT_THROW(font.FindGlyph('a'), AssertReleaseError);
}

} // namespace
} // namespace zov
