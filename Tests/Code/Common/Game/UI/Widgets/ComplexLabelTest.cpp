/*
 * Checks how a label reveals its text over time and how it fills numbered placeholders. The
 * fixture builds labels whose two reveal signals raise counters; the tests set a literal, step
 * Update with hand-made frame times, then read the state, the counters and the recorded sounds.
 * The counters belong to the fixture, so they add up over all the labels one test makes.
 * FormatText needs no label and is tested without the fixture.
 */
#include "ComplexLabel.h"
#include "FrameTime.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "MenuTestFonts.h"
#include "RecordingSoundPlayer.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A label in a box of the test font (16 units a line), with a recording sound player.
class ComplexLabelTest : public ::testing::Test
{
protected:
    // One screen of 640 x 480 pixels with the same virtual size, so one virtual unit is one pixel.
    ComplexLabelTest()
    {
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(640, 480), iRect{0, 0, 640, 480});
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(640.0f, 480.0f), 4, 1.0f);
    }

    // The label's reveal stepped at 60 Hz until it ends (at most two seconds).
    void RunReveal(ComplexLabel& label)
    {
        // The limit of 120 steps keeps a reveal that never ends from hanging the run; the state
        // check after the call then fails instead.
        for (int step = 0; step < 120 && label.GetRevealState() == ComplexLabel::RevealRunning; ++step) {
            label.Update(FrameTime{1.0f / 60.0f, 0.0, false});
        }
    }

    // The box and the font are in place before the caller sets a literal. Without a font the label
    // can still be asked for its reveal duration, which comes from the text alone.
    std::shared_ptr<ComplexLabel> MakeLabel(const fpRect& box, bool withFont = true)
    {
        auto label = std::make_shared<ComplexLabel>(&m_components, nullptr, MenuItemDesc::Empty(), SpriteRef());
        label->SetPosition(box);
        if (withFont) {
            label->SetFont(m_fonts.Components().m_fontSet->FindFont("ingame_small"));
        }
        // The handlers capture the fixture, which outlives the labels the tests hold as locals.
        m_connections.push_back(label->onRevealMore.Connect([this] { ++m_more; }));
        m_connections.push_back(label->onRevealDone.Connect([this] { ++m_done; }));
        return label;
    }

    // Declaration order matters here: m_components is built from the fonts and the sound player,
    // so both must come before it.
    test::MenuTestFonts m_fonts;
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    MenuComponents m_components{&m_fonts.Assets(), nullptr, m_sounds, m_fonts.Components().m_fontSet, "", ""};
    std::vector<ConnectionTagPtr> m_connections;
    int m_more = 0;
    int m_done = 0;
};

TEST_F(ComplexLabelTest, RevealTakesElevenMillisecondsPerCharacterWithTagsCountingOne)
{
    struct Case
    {
        const char* text;
        float seconds;
    };
    // Each duration is (characters + 1) x 0.011 s, with a whole tag counted as one character.
    // "abcdefghi" gives 10 x 0.011 = 0.11; the colour tag and "ab" give (1 + 2 + 1) x 0.011 =
    // 0.044. In "{a{b}c" everything up to the closing brace is one tag, so with "c" it is 3 x
    // 0.011 = 0.033. Empty text still takes one step of 0.011.
    const Case cases[] = {
        {"abcdefghi", 0.11f},
        {"{color 0.25, 0.48, 0, 1}ab", 0.044f},
        {"\xC3\xA9t\xC3\xA9", 0.044f}, // "été": three code points
        {"{a{b}c", 0.033f},            // a brace inside a tag starts it again
        {"", 0.011f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = MakeLabel(fpRect(0.0f, 0.0f, 400.0f, 100.0f), false);
        label->SetLiteral(c.text, "", "");
        EXPECT_NEAR(label->GetRevealDuration(), c.seconds, 1e-6f);
        EXPECT_EQ(label->GetRevealState(), ComplexLabel::RevealRunning);
    }
}

TEST_F(ComplexLabelTest, RevealEndsWithMoreWhenTheTextOverflowsItsBox)
{
    auto fits = MakeLabel(fpRect(0.0f, 0.0f, 400.0f, 100.0f));
    fits->SetLiteral("two words", "", "");
    RunReveal(*fits);
    EXPECT_EQ(fits->GetRevealState(), ComplexLabel::RevealDone);
    EXPECT_EQ(m_done, 1);
    EXPECT_EQ(m_more, 0);
    // Once the reveal is done the count is -1 instead of the number of glyphs.
    EXPECT_EQ(fits->GetVisibleGlyphs(), -1);

    // One line high: the second and third lines do not fit.
    auto cut = MakeLabel(fpRect(0.0f, 0.0f, 60.0f, 18.0f));
    cut->SetLiteral("many words that cannot fit in one short line", "", "...");
    RunReveal(*cut);
    EXPECT_EQ(cut->GetRevealState(), ComplexLabel::RevealMore);
    // The first label left m_more at 0, so this one comes from the cut label alone.
    EXPECT_EQ(m_more, 1);
    EXPECT_FALSE(cut->GetOverflowText().empty());
}

TEST_F(ComplexLabelTest, PrefixShowsAtOnceAndTheSameLiteralDoesNotRestart)
{
    auto label = MakeLabel(fpRect(0.0f, 0.0f, 600.0f, 100.0f));
    label->SetLiteral("speaks a long line of text here", "Tarvo", "");
    // One millisecond is less than the 11 ms a single character takes, so the five glyphs or more
    // seen next are the prefix "Tarvo"; staying below ten shows that the line itself has not been
    // revealed with it.
    label->Update(FrameTime{0.001f, 0.0, false});
    EXPECT_GE(label->GetVisibleGlyphs(), 5);
    EXPECT_LT(label->GetVisibleGlyphs(), 10);

    // Taken in the middle of the reveal: setting the same text and prefix again must leave this
    // time as it is, where a restart would reset it.
    const float left = label->GetRevealTime();
    label->SetLiteral("speaks a long line of text here", "Tarvo", "");
    EXPECT_FLOAT_EQ(label->GetRevealTime(), left);
    RunReveal(*label);
    EXPECT_EQ(m_done, 1);
}

TEST_F(ComplexLabelTest, TypingSoundPlaysOnceEvenForAVeryShortReveal)
{
    auto label = MakeLabel(fpRect(0.0f, 0.0f, 400.0f, 100.0f));
    label->SetTypingSound("type", 20.0f);
    label->SetLiteral("a", "", "");
    // The reveal of "a" lasts 2 x 0.011 = 0.022 s, so this single half-second step runs past its
    // end. The sound has to play within that one update.
    label->Update(FrameTime{0.5f, 0.0, false});
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"type"});
    EXPECT_EQ(label->GetRevealState(), ComplexLabel::RevealDone);

    // Cleared while running before any sound: the sound still plays once.
    m_sounds->played.clear();
    label->SetLiteral("another", "", "");
    // No Update runs between the literal and this call, so the one sound recorded can only come
    // from setting or clearing the text.
    label->Clear();
    EXPECT_EQ(m_sounds->played.size(), 1u);
    EXPECT_EQ(label->ComposeText(), "");
}

TEST(ComplexLabelFormat, BindsTheFirstArgumentsAndShowsAStrayPercentAsWritten)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> arguments;
        const char* shown;
    };
    // A placeholder is a number directly between two percent signs. Too few arguments replace the
    // whole text with the marker, while spare ones are ignored. "%1 broken %" stays as written
    // because its second percent sign does not follow the digit.
    const Case cases[] = {
        {"%1% of %2%", {"3", "5"}, "3 of 5"},
        {"%1% of %2%", {"3"}, "<MISSING ARGS>"},
        {"%1% left", {"3", "extra"}, "3 left"},
        {"Only 100%", {}, "Only 100%"},
        {"50%", {"x"}, "50%"},
        {"%1 broken %", {"x"}, "%1 broken %"},
        {"no placeholders", {"x"}, "no placeholders"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComplexLabel::FormatText(c.text, c.arguments), c.shown) << c.text;
    }
}

} // namespace
} // namespace zov
