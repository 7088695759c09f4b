#include "CreditsText.h"
#include "Font.h"
#include "LogCapture.h"
#include "TestFont.h"
#include "TextLayoutState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Credits over an area 800 wide with the test font under the names "title" and "body".
class CreditsTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetFontsLoading(false);
        m_text.SetArea(fpRect(100.0f, -50.0f, 800.0f, 700.0f));
    }

    void Read(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            m_text.ReadLine(line);
        }
        m_text.AlignCells();
    }

    // Each row's texts joined by "+", rows by "|".
    std::string Rows() const
    {
        std::string out;
        for (const CreditRow& row : m_text.GetRows()) {
            out += &row == &m_text.GetRows().front() ? "" : "|";
            for (size_t i = 0; i < row.texts.size(); ++i) {
                out += (i == 0 ? "" : "+") + row.texts[i]->GetText();
            }
        }
        return out;
    }

    // The font refers to its data without owning it.
    std::shared_ptr<FontInternal> m_fontData = test::TestFont::Make();
    Font m_font{m_fontData};
    CreditsText m_text{nullptr, [this](const std::string& name) -> Font* {
                           return name == "title" || name == "body" ? &m_font : nullptr;
                       }};
};

TEST_F(CreditsTextTest, CommandsSetTheStateOfTheLinesAfterThem)
{
    const struct
    {
        std::vector<std::string> lines;
        std::string rows;
    } cases[] = {
        // Without a font nothing shows.
        {{"Nobody", "$c 2 Still nobody"}, ""},
        // Two columns: the next line completes the row, the one after starts another.
        {{"$c 2 $f title Name", "Other", "Third"}, "Name+Other|Third"},
        // A row keeps its column count: fewer columns start a new row.
        {{"$f body $c 2 A", "$c 1 B", "C"}, "A|B|C"},
        // Lines out of the platform are dropped until a filter names it or "any".
        {{"$f body Shown", "$p console Dropped", "Also dropped", "$p console,desktop Back", "$p pad Gone",
          "$p any Again"},
         "Shown|Back|Again"},
        // An empty rest still makes a row: it spaces the credits.
        {{"$f body $a n", "Text"}, "|Text"},
        // Fewer than four characters left, or no "$": the rest is text.
        {{"$f body $c", "x $c 2"}, "$c|x $c 2"},
        // An unreadable column count is ignored; 0 or less gives one column.
        {{"$f body $c two A", "B", "$c 0 C", "D"}, "A|B|C|D"},
        // Unknown commands are skipped.
        {{"$f body $z whatever Text"}, "Text"},
    };
    for (const auto& c : cases) {
        m_text = CreditsText(nullptr, [this](const std::string& name) -> Font* {
            return name == "title" || name == "body" ? &m_font : nullptr;
        });
        m_text.SetArea(fpRect(100.0f, -50.0f, 800.0f, 700.0f));
        Read(c.lines);
        EXPECT_EQ(Rows(), c.rows) << c.lines.front();
    }
}

TEST_F(CreditsTextTest, RowsStackAndTextsSitInTheirCells)
{
    Read({"$f title $a n Title", "$c 2 $f body $a e Left", "$a w Right"});
    const auto& rows = m_text.GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(m_text.GetAnchor(), Anchor::West);
    EXPECT_EQ(rows[0].y, 0.0f);
    EXPECT_GE(rows[0].height, float(test::TestFont::kLineHeight));
    EXPECT_EQ(rows[1].y, rows[0].height);
    EXPECT_EQ(rows[1].columns, 2);
    // Cell i of n: x = i * W / n + 8, W / n - 16 wide.
    const fpRect& left = rows[1].texts[0]->GetBox();
    const fpRect& right = rows[1].texts[1]->GetBox();
    EXPECT_FLOAT_EQ(left.x, 8.0f);
    EXPECT_FLOAT_EQ(left.w, 384.0f);
    EXPECT_FLOAT_EQ(right.x, 408.0f);
    EXPECT_FLOAT_EQ(right.y, rows[1].y);
    // "e" puts the left column against the middle, "w" the right one.
    EXPECT_GT(rows[1].texts[0]->GetBounds().x, 300.0f);
    EXPECT_LT(rows[1].texts[1]->GetBounds().x, 420.0f);
}

// A huge column count would make the cells narrower than their margins: it is held
// to what the width fits, and every cell keeps room for text.
TEST_F(CreditsTextTest, AHugeColumnCountIsHeldToWhatFits)
{
    for (const char* count : {"$c 1000000 ", "$c 99999999999999999999 "}) {
        m_text = CreditsText(nullptr, [this](const std::string&) { return &m_font; });
        m_text.SetArea(fpRect(0.0f, 0.0f, 800.0f, 700.0f));
        Read({std::string("$f body ") + count + "A", "B"});
        EXPECT_EQ(m_text.GetColumns(), 25) << count;
        ASSERT_FALSE(m_text.GetRows().empty());
        const fpRect& cell = m_text.GetRows().front().texts.front()->GetBox();
        EXPECT_GE(cell.w, CreditsText::kMinCellWidth) << count;
    }
    // No width at all still leaves one column.
    m_text.SetArea(fpRect(0.0f, 0.0f, 0.0f, 700.0f));
    m_text.ReadLine("$c 4 A");
    EXPECT_EQ(m_text.GetColumns(), 1);
}

// A font the set lacks drops its lines as if there were no font, and is reported once.
TEST_F(CreditsTextTest, AMissingFontDropsItsLinesAndIsLoggedOnce)
{
    test::LogCapture log;
    Read({"$f body Kept", "$f missing Lost", "Lost too", "$f missing Lost again", "$f title Back"});
    EXPECT_EQ(Rows(), "Kept|Back");
    size_t reports = 0;
    for (const std::string& line : log.m_lines) {
        reports += line.find("missing") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1u);
}

TEST(CreditsText, OnlyPlainLanguageCodesMayNameAFile)
{
    for (const char* code : {"english", "pt-BR", "zh_Hans", "de2"}) {
        EXPECT_TRUE(CreditsText::IsSafeLanguageCode(code)) << code;
    }
    for (const char* code : {"", "../settings", "en/../../x", "en glish", "en.backup", "C:\\x", "\xc3\xa9"}) {
        EXPECT_FALSE(CreditsText::IsSafeLanguageCode(code)) << code;
    }
}

} // namespace
} // namespace zov
