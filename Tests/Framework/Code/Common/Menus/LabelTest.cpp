/*
 * Exercises label text from placeholder filling up to the finished layout. The first test feeds a
 * table of texts straight to the static formatter. The others build a label in code, give it a key
 * or a literal and perhaps arguments, run one update and read back the layout. One mounted bundle
 * with an English and a French table serves the whole suite, while the localization handler is
 * created and destroyed around each test. A changed text, argument, size or language shows in the
 * layout after the next update, so the tests step the label before they read it.
 */
#include "Label.h"

#include "Font.h"
#include "FrameTime.h"
#include "LocalizationHandler.h"
#include "LogCapture.h"
#include "MenuItemDesc.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Separates two outcomes: too few arguments yield a fixed replacement text and count as success,
// while surplus arguments or a malformed pattern return the raw text and report failure.
TEST(LabelFormat, PlaceholdersFillOrFallBackWithoutThrowing)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> arguments;
        const char* expected;
        bool failed;
    };
    // With "%1% of %2%", one argument gives the missing-arguments text, two give "3 of ten", and
    // three give the pattern back unchanged with the failure flag set.
    const Case cases[] = {
        {"%1% of %2%", {"3", "ten"}, "3 of ten", false},
        {"%1% of %2%", {"3"}, "<MISSING ARGS>", false},
        {"%1% of %2%", {}, "<MISSING ARGS>", false},
        {"%2%-%1%", {"a", "b"}, "b-a", false},
        {"100%% sure", {}, "100% sure", false},
        // The faults: each used to throw out of the label's layout.
        {"%1% of %2%", {"1", "2", "3"}, "%1% of %2%", true},
        {"rate 100%", {}, "rate 100%", true},
        {"score %1", {"7"}, "score %1", true},
        {"%1% and %s", {"a", "b"}, "%1% and %s", true},
        {"%", {"x"}, "%", true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // Starts at the opposite of the expected value, so a call that never writes the flag is
        // caught.
        bool failed = !testCase.failed;
        std::string shown;
        EXPECT_NO_THROW(shown = Label::FormatText(testCase.text, testCase.arguments, failed));
        EXPECT_EQ(shown, testCase.expected);
        EXPECT_EQ(failed, testCase.failed);
    }
}

// A label built in code over the generated test font, with a small language
// table for its keys.
class LabelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        // Must precede the table writes, because the two generated keys contain this number: the
        // first pass writes "broken1" and "greeting1".
        ++s_pass;
        s_bundle = new test::TempBundle("LabelTest");
        // One line per entry, with a tab between key and text. Both languages must carry the same
        // keys for the language change test.
        s_bundle->Write("Language/english.csv", "pair\t%1% of %2%\nplain\tHello\n" + BrokenKey() +
                                                    "\trate 100%\n" + GreetingKey() + "\tHi %1%\n");
        s_bundle->Write("Language/french.csv", "pair\t%2% sur %1%\nplain\tBonjour\n" + BrokenKey() +
                                                   "\trate 100%\n" + GreetingKey() + "\tSalut %1%\n");
        s_bundle->Mount();
    }
    static void TearDownTestSuite()
    {
        delete s_bundle;
        // Cleared so that a repeated pass starts from null before it allocates its own bundle.
        s_bundle = nullptr;
    }

    void SetUp() override
    {
        SetFontsLoading(false);
        LocalizationHandler::CreateInstance();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its English table.
        ASSERT_TRUE(LoadLanguage("english"));
    }
    void TearDown() override { LocalizationHandler::DestroyInstance(); }

    static bool LoadLanguage(const std::string& language)
    {
        PumpedWorkQueue queue;
        // The result is taken before the queue is pumped, so it tells what the call returned and
        // not how the queued work went. Pumping before the return lets callers use the new
        // language at once.
        const bool loaded = LocalizationHandler::GetInstance()->LoadLanguage(language, {}, queue);
        queue.Pump();
        return loaded;
    }

    std::shared_ptr<Label> MakeLabel(const fpRect& rect = fpRect(10, 20, 300, 40))
    {
        // Built without components or parent. The font is a member of the fixture and so outlives
        // the labels, which are locals of the test bodies.
        auto label = std::make_shared<Label>(nullptr, nullptr, MenuItemDesc::Empty(), SpriteRef(), 1);
        label->Surface<MenuItem>::SetPosition(rect);
        label->SetFont(&m_font);
        return label;
    }

    static void Step(Label& label) { label.Update(FrameTime{.m_step = 1.0f / 60}); }

    // A label logs an unformattable key once per process, so each pass of the
    // suite (--gtest_repeat) names those texts afresh.
    static std::string BrokenKey() { return "broken" + std::to_string(s_pass); }
    static std::string GreetingKey() { return "greeting" + std::to_string(s_pass); }

    static inline int s_pass = 0;
    static inline test::TempBundle* s_bundle = nullptr;
    // Declared before the font because members are initialised in declaration order and the font
    // is built from this data.
    std::shared_ptr<FontInternal> m_fontData = test::TestFont::Make();
    Font m_font{m_fontData};
};

TEST_F(LabelTest, ArgumentsLayTheTextOutAgainOnlyWhenTheyChange)
{
    auto label = MakeLabel();
    label->SetText("pair");
    label->SetArgument(0, "3");
    // Read without a step: the display text is current right after the argument is set, whereas
    // the layout is read after an update.
    EXPECT_EQ(label->GetDisplayText(), "<MISSING ARGS>");
    label->SetArgument(1, "ten");
    Step(*label);
    EXPECT_EQ(label->GetDisplayText(), "3 of ten");
    // Kept as a bare address to compare identity: the same address later means that the layout was
    // not rebuilt.
    const FontLayout* first = label->GetLayout().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetText(), "3 of ten");

    label->SetArgument(1, "ten");
    Step(*label);
    EXPECT_EQ(label->GetLayout().get(), first) << "the same value changes nothing";

    label->SetArgument(0, "4");
    Step(*label);
    EXPECT_EQ(label->GetLayout()->GetText(), "4 of ten");
}

TEST_F(LabelTest, AnUnformattableTextShowsUnformattedAndLogsItsKeyOnce)
{
    test::LogCapture log;
    auto label = MakeLabel();
    label->SetText(BrokenKey().c_str());
    label->SetArgument(0, "x");
    Step(*label);
    ASSERT_TRUE(label->GetLayout());
    EXPECT_EQ(label->GetLayout()->GetText(), "rate 100%");
    // A changed argument makes the label format the broken text a second time, yet the count below
    // must still be one.
    label->SetArgument(0, "y");
    Step(*label);

    auto tooMany = MakeLabel();
    tooMany->SetText(GreetingKey().c_str());
    tooMany->SetArgument(0, "Ann");
    // One argument more than "Hi %1%" has placeholders, which is a formatting failure, so the raw
    // text is shown.
    tooMany->SetArgument(1, "extra");
    Step(*tooMany);
    EXPECT_EQ(tooMany->GetLayout()->GetText(), "Hi %1%");

    const auto mentions = [&](const std::string& key) {
        return std::count_if(log.m_lines.begin(), log.m_lines.end(),
                             [&](const std::string& line) { return line.find(key) != std::string::npos; });
    };
    // The quotes belong to the search, so "broken1" can't match inside "broken10" on a later pass.
    EXPECT_EQ(mentions("'" + BrokenKey() + "'"), 1);
    EXPECT_EQ(mentions("'" + GreetingKey() + "'"), 1);
}

TEST_F(LabelTest, MovingShiftsTheLayoutAndResizingRebuildsIt)
{
    auto label = MakeLabel(fpRect(10, 20, 300, 40));
    label->SetLiteralText("Hello");
    Step(*label);
    const FontLayout* first = label->GetLayout().get();
    ASSERT_NE(first, nullptr);
    const fpRect before = label->GetTextRect();

    // Same size, shifted by (50, 5), which is the difference expected between the two text
    // rectangles.
    label->Surface<MenuItem>::SetPosition(fpRect(60, 25, 300, 40));
    Step(*label);
    EXPECT_EQ(label->GetLayout().get(), first) << "a move keeps the layout";
    const fpRect moved = label->GetTextRect();
    EXPECT_FLOAT_EQ(moved.x - before.x, 50.0f);
    EXPECT_FLOAT_EQ(moved.y - before.y, 5.0f);
    EXPECT_FLOAT_EQ(moved.w, before.w);

    // Only the width changes, from 300 to 200, and that is enough to force a new layout.
    label->Surface<MenuItem>::SetPosition(fpRect(60, 25, 200, 40));
    Step(*label);
    EXPECT_NE(label->GetLayout().get(), first) << "a resize lays out again";
    EXPECT_FLOAT_EQ(label->GetTextTransform().m[12], 0.0f);
}

TEST_F(LabelTest, TextSourcesReplaceEachOther)
{
    auto label = MakeLabel();
    label->SetText("plain");
    EXPECT_EQ(label->GetDisplayText(), "Hello");
    label->SetLiteralText("Literal");
    EXPECT_EQ(label->GetDisplayText(), "Literal");
    // A literal also drops the key, so the label no longer refers to a table entry.
    EXPECT_EQ(label->GetTextKey(), "");
    label->SetText("plain");
    EXPECT_EQ(label->GetDisplayText(), "Hello");
    label->SetText("absent");
    EXPECT_EQ(label->GetDisplayText(), "!MISSING LINE!");
    label->SetText("");
    Step(*label);
    EXPECT_FALSE(label->GetLayout()) << "an empty text draws nothing";
    EXPECT_EQ(label->GetGlyphCount(), 0);

    auto fontless = MakeLabel();
    fontless->SetFont(nullptr);
    fontless->SetLiteralText("Hello");
    Step(*fontless);
    EXPECT_FALSE(fontless->GetLayout()) << "a label without a font never lays out";
}

TEST_F(LabelTest, ALanguageChangeReformatsAndRelaysOut)
{
    auto formatted = MakeLabel();
    formatted->SetText("pair");
    formatted->SetArgument(0, "1");
    formatted->SetArgument(1, "2");
    auto plain = MakeLabel();
    plain->SetText("plain");
    Step(*formatted);
    Step(*plain);
    EXPECT_EQ(formatted->GetLayout()->GetText(), "1 of 2");

    // Nothing is set on the labels after this load; the next update alone must notice the new
    // language. The French pattern swaps the placeholders, so the kept arguments 1 and 2 read "2
    // sur 1".
    ASSERT_TRUE(LoadLanguage("french"));
    Step(*formatted);
    Step(*plain);
    EXPECT_EQ(formatted->GetLayout()->GetText(), "2 sur 1");
    EXPECT_EQ(plain->GetLayout()->GetText(), "Bonjour");
}

TEST_F(LabelTest, ATooNarrowBoxReportsTruncation)
{
    auto wide = MakeLabel(fpRect(0, 0, 400, 40));
    wide->SetLiteralText("Hello there");
    // Asked without a step beforehand, so the answer can't depend on an earlier update.
    EXPECT_TRUE(wide->FitsWithoutTruncation());
    auto narrow = MakeLabel(fpRect(0, 0, 20, 10));
    narrow->SetLiteralText("Hello there, a long line of text");
    EXPECT_FALSE(narrow->FitsWithoutTruncation());
}

} // namespace
} // namespace zov
