/*
 * Checks how FontLayout breaks text into lines inside a box, cuts what does not fit, and scales
 * text down until it does. The fixture builds a test font and sets the language before each test,
 * because the language decides where a line may break. The tests call Wrap, or CreateFitted for
 * scaling, and compare LayoutLines, which joins the lines with '|', along with glyph positions,
 * the overflow flag and the strings handed back through the ellipsis and error pointers. The
 * expected breaks follow from the glyph widths given below, so new metrics in the test font would
 * change them.
 */
#include "FontLayout.h"

#include "Font.h"
#include "FontInternal.h"
#include "LocalizationHandler.h"
#include "PhysicalTexture.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::LayoutLines;
using test::TestFont;

// Widths in the test font: d is 5 wide with advance 7, e 6 (offset 1) with
// advance 8, the space advances 4, '.' is 7 wide with advance 9; so "ddd"
// ends at 21 and "..." measures 27.
class FontLayoutWrapTest : public ::testing::Test
{
protected:
    // The language files hold a header row and no strings: the tests need an active language but
    // look up no text.
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        test::TempBundle bundle("FontLayoutWrap");
        bundle.Write("Language/english.csv", "key\tEnglish\n");
        bundle.Write("Language/ja.csv", "key\tJapanese\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
    }

    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }

    void SetUp() override { SetLanguage("english"); }

    // ASSERT_TRUE returns from this helper alone, so after a failed load the test is marked as
    // failed but the caller goes on. The queue is local, so it is pumped here, before it goes out
    // of scope.
    void SetLanguage(const std::string& language)
    {
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage(language, {}, queue));
        queue.Pump();
    }

    // The ellipsis is input and output: it brings the text to append and comes back holding the
    // part that was cut, or empty if nothing was. With a null ellipsis a cut is reported through
    // the error instead.
    FontLayoutPtr Wrap(const std::string& text, const fpRect& box, std::string* ellipsis = nullptr,
                       std::string* error = nullptr, Font* font = nullptr)
    {
        return FontLayout::CreateWrapped(nullptr, font ? font : &m_font, text, box, Anchor::NorthWest, 0, ellipsis,
                                         error);
    }

    // A Font does not keep its FontInternal alive, so the fixture owns the data and declares it
    // before the handle, which is then destroyed first.
    std::shared_ptr<FontInternal> m_internal = TestFont::Make(
        Texture(std::make_shared<PhysicalTexture>("Fonts/test_page", fpVector2(160, 98), iVector2(160, 98),
                                                  fpVector2(1.0f / 160, 1.0f / 98), 4, TextureSampling())));
    Font m_font{m_internal};
};

TEST_F(FontLayoutWrapTest, WordsMoveToTheNextLineWithoutTheirSpace)
{
    // Room for "ddd", the space and one e.
    const FontLayoutPtr layout = Wrap("ddd eee", fpRect(0, 0, 35, 100));
    // The first e would end at 32, but the second at 40, past 35, so the break goes back to the
    // space.
    EXPECT_EQ(LayoutLines(*layout), "ddd|eee");
    EXPECT_FALSE(layout->IsOverflow());
    // Glyph 3 is the first e, as the dropped space leaves no glyph. 16 is the top of the second
    // line and 3 the e's own offset.
    EXPECT_EQ(layout->GetGlyphs()[3].y, 16.0f + 3.0f);
}

TEST_F(FontLayoutWrapTest, BreakingAtCharactersAndOverlongWords)
{
    struct Case
    {
        const char* what;
        const char* text;
        float width;
        const char* lines;
    };
    const Case cases[] = {
        {"a word longer than the box breaks where it stops fitting", "abcdefgh", 20, "ab|cd|ef|gh"},
        {"a first character that fits nowhere is laid out anyway", "ab", 3, "a|b"},
        {"spaces at the start of later lines are skipped", "dd\n  ee", 100, "dd|ee"},
        {"a newline ends the line", "dd\nee", 100, "dd|ee"},
        {"a tag end is a break point too", "dd{color reset}eee", 30, "dd|eee"},
    };
    // In the tag case the second e ends at 29 and the third would end at 37, past 30, so the break
    // goes back to the tag and takes the whole of eee down.
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutLines(*Wrap(c.text, fpRect(0, 0, c.width, 100))), c.lines) << c.what;
    }
}

TEST_F(FontLayoutWrapTest, LanguagesWithoutSpacesBreakAtAnyCharacter)
{
    SetLanguage("ja");
    EXPECT_EQ(LayoutLines(*Wrap("ddd eee", fpRect(0, 0, 35, 100))), "ddd e|ee");
    SetLanguage("english");
    EXPECT_EQ(LayoutLines(*Wrap("ddd eee", fpRect(0, 0, 35, 100))), "ddd|eee");
}

TEST_F(FontLayoutWrapTest, ACutTextEndsInTheEllipsisAndReturnsTheRest)
{
    std::string ellipsis = "...";
    // Two lines; the last keeps 27 units for the ellipsis, so only one d fits.
    const FontLayoutPtr layout = Wrap("ddd ddd ddd", fpRect(0, 0, 35, 32), &ellipsis);
    EXPECT_EQ(LayoutLines(*layout), "ddd|d...");
    EXPECT_TRUE(layout->IsOverflow());
    EXPECT_EQ(ellipsis, "dd ddd");
    const std::vector<LayoutGlyph>& glyphs = layout->GetGlyphs();
    ASSERT_EQ(glyphs.size(), 7u);
    // The d ends at 5 although its advance is 7, and the ellipsis starts at 5. The next dot comes
    // one advance of 9 later, at 14.
    EXPECT_EQ(glyphs[4].x, 5.0f) << "the ellipsis follows the last element's right edge";
    EXPECT_EQ(glyphs[5].x, 14.0f);
    EXPECT_EQ(glyphs[6].line, 1);

    std::string unused = "...";
    const FontLayoutPtr fits = Wrap("ddd", fpRect(0, 0, 100, 100), &unused);
    EXPECT_EQ(LayoutLines(*fits), "ddd");
    EXPECT_EQ(unused, "") << "nothing was cut";
}

TEST_F(FontLayoutWrapTest, OverflowAndReports)
{
    // A box lower than one line: the line is laid out, overflow set at once.
    const FontLayoutPtr low = Wrap("dd", fpRect(0, 0, 100, 10));
    EXPECT_EQ(LayoutLines(*low), "dd");
    EXPECT_TRUE(low->IsOverflow());

    std::string error = "untouched";
    const FontLayoutPtr clean = Wrap("ddd eee", fpRect(0, 0, 100, 100), nullptr, &error);
    EXPECT_FALSE(clean->IsOverflow());
    EXPECT_EQ(error, "untouched") << "left alone when nothing applies";

    Wrap("ddd ddd ddd", fpRect(0, 0, 35, 16), nullptr, &error);
    EXPECT_EQ(error, "Could not display full string");

    // An empty ellipsis adds no characters, but passing it still asks for the remainder.
    std::string ellipsis;
    error = "untouched";
    Wrap("ddd ddd ddd", fpRect(0, 0, 35, 16), &ellipsis, &error);
    EXPECT_EQ(error, "untouched") << "the remainder goes back through the ellipsis instead";
    EXPECT_EQ(ellipsis, "ddd ddd");

    // Only the last missing character is reported; the default glyph stands in.
    const FontLayoutPtr missing = Wrap("\xe4\xb8\xad"
                                       "d\xe6\x96\x87",
                                       fpRect(0, 0, 100, 100), nullptr, &error);
    EXPECT_EQ(error, "Missing character 25991 in font: Fonts/test_page");
    EXPECT_EQ(LayoutLines(*missing), "?d?");

    // The data stays in a variable because the Font would not keep it alive. It is made without a
    // texture, so there is no page name to report.
    const auto noPageData = TestFont::Make();
    Font noPage(noPageData);
    Wrap("\xe4\xb8\xad", fpRect(0, 0, 100, 100), nullptr, &error, &noPage);
    EXPECT_EQ(error, "Missing character 20013 in font: missing font name");
}

TEST_F(FontLayoutWrapTest, ANewlineFirstLeavesAnEmptyFirstLine)
{
    const FontLayoutPtr layout = Wrap("\n  dd", fpRect(0, 0, 100, 100));
    EXPECT_EQ(LayoutLines(*layout), "  dd") << "the index stays 0, so the spaces stay";
    // The y of 16 is what proves the empty first line: it has no glyphs, so LayoutLines does not
    // show it.
    EXPECT_EQ(layout->GetGlyphs()[0].y, 16.0f);
}

TEST_F(FontLayoutWrapTest, InvalidUtf8EndsTheText)
{
    std::string ellipsis = "..\xff.";
    // Two dots take 18 and leave 17 units: the second d ends at 12, the third would end at 19. The
    // text stops at its own bad byte, so the last ddd is not part of the remainder.
    const FontLayoutPtr layout = Wrap("ddd ddd\xc3 ddd", fpRect(0, 0, 35, 16), &ellipsis);
    EXPECT_EQ(LayoutLines(*layout), "dd..") << "the ellipsis too stops at its first bad byte";
    EXPECT_EQ(ellipsis, "d ddd");
}

TEST_F(FontLayoutWrapTest, FittedTextTriesDecreasingScales)
{
    struct Case
    {
        const char* text;
        int steps;
        float scale;
        bool overflow;
    };
    // In a 35 x 16 box: "ddd ddd" needs 46 units (scale 0.75 gives 46.7),
    // "ddd ddd ddd ddd" two lines (scale 0.5).
    const Case cases[] = {
        {"ddd", 4, 1.0f, false},
        {"ddd ddd", 4, 0.75f, false},
        {"ddd ddd ddd ddd", 4, 0.5f, false},
        {"ddd ddd ddd ddd ddd ddd ddd", 4, 0.5f, true},
        {"ddd ddd", 0, 1.0f, true},
        {"ddd ddd", -3, 1.0f, true},
        {"ddd ddd", 1, 0.5f, false},
    };
    // The box is divided by the scale: at 0.5 it is 70 x 32, room for two lines of "ddd ddd" at 46
    // units, so four words fit and seven overflow. One step goes straight from 1 to 0.5, while
    // zero or negative steps stay at 1.
    for (const Case& c : cases) {
        std::string ellipsis = "...";
        // CreateFitted clears old text from the error, whereas CreateWrapped leaves it untouched
        // when it has nothing to report.
        std::string error = "old";
        const FontLayoutPtr layout = FontLayout::CreateFitted(c.steps, nullptr, &m_font, c.text, fpRect(10, 20, 35, 16),
                                                              1.0f, 0.5f, Anchor::NorthWest, 0, &ellipsis, &error);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(layout->GetScale(), c.scale);
        EXPECT_EQ(layout->IsOverflow(), c.overflow);
        EXPECT_EQ(layout->GetBox(), fpRect(10, 20, 35 / c.scale, 16 / c.scale));
        EXPECT_EQ(ellipsis.empty(), !c.overflow) << "only the remainder comes back";
        EXPECT_EQ(error, "") << "cut text is reported through the ellipsis";
        EXPECT_EQ(LayoutLines(*layout).find('.'), std::string::npos);
    }
}

} // namespace
} // namespace zov
