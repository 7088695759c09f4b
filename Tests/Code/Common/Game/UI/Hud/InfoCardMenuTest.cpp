/*
 * Drives the info card menu as a running game would, with an action first and then an update of
 * one sixtieth of a second, and checks what the player would see and hear. The tests show a card
 * by name, page it with actions, button clicks or direct calls, and read slide number, arrows,
 * captions and parts back from the card panel. Cues pile up in the shared sound player until a
 * test takes them, so a test clears the ones it does not mean to check. Closing runs over updates:
 * the card counts as open until it is dropped.
 */
#include "CompoundButton.h"
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "InfoCardMenu.h"
#include "InfoCardMenuSub.h"
#include "Label.h"
#include "MenuItemFactory.h"
#include "RecordingSoundPlayer.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

constexpr float kInfoCardStep = 1.0f / 60.0f;

// The info card menu over the sample popup art ("Menus/popups") on a 1920 x 1080 screen,
// with a sound player that keeps the cues. "card_boarding" has one slide; "card_turns"
// has three, with its picture on slides 2 and 3 (frames 1 and 2) and one text per slide.
class InfoCardMenuTest : public ::testing::Test
{
protected:
    InfoCardMenuTest()
    {
        // Registered before the menu is made, so that items of this type name are built as the
        // CompoundButton that the tests click and read.
        MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
        m_menu = std::make_shared<InfoCardMenu>(m_components.get());
    }

    void Step() { m_menu->Update(FrameTime{kInfoCardStep, 0.0, false}); }
    // One step with the action pressed, then an update, as the game loop does.
    void Press(const char* action)
    {
        // A fresh input for each press, so no action is left over from the press before.
        UserInput input;
        input.Press(action, true);
        m_menu->HandleInput(input);
        Step();
    }
    // The card's sounds since the last call.
    std::vector<std::string> TakeSounds() { return std::exchange(m_sounds->played, {}); }
    std::string SlideText() const
    {
        // Needs a shown card, because the panel is null once the card is dropped. A missing label
        // gives a text that matches no slide number, so the comparison fails instead of the test
        // crashing.
        const auto* label = m_menu->GetCardPanel()->FindChild<Label>("label_slidenumber");
        return label != nullptr ? label->GetDisplayText() : std::string("(no label)");
    }
    bool PartHidden(const char* name) const
    {
        // A missing part fails the test here and then counts as hidden, so callers can go on
        // without a null check.
        const std::shared_ptr<MenuItem> part = m_menu->GetCardPanel()->FindChild(name);
        EXPECT_NE(part, nullptr) << name;
        return part == nullptr || part->IsHidden();
    }
    // The next button's caption: its own key until an update hands it to the inner label.
    std::string NextKey() const
    {
        const CompoundButton* button = m_menu->GetSub().GetNextButton();
        const Label* inner = button->GetInnerLabel();
        // A key still on the button is the newer one and wins. Once it is empty the inner label
        // has the key; without an inner label the button's own key is returned, even if empty.
        return !button->GetTextKey().empty() || inner == nullptr ? button->GetTextKey() : inner->GetTextKey();
    }
    bool PreviousDisabled() const { return m_menu->GetSub().GetPreviousButton()->IsDisabled(); }
    // Updates until the card is dropped; false when it is still open after two seconds.
    bool RunUntilClosed()
    {
        // 120 steps of 1/60 second make up the two seconds. A card that is already dropped takes
        // no step at all.
        for (int step = 0; step < 120 && m_menu->IsOpen(); ++step) {
            Step();
        }
        return !m_menu->IsOpen();
    }

    // The order of these members matters: the components are built from the bundle's assets and
    // the sound player, and the menu, built from the components, is destroyed before them.
    test::GameMenuBundle m_bundle{"InfoCardMenuTest", 1920, 1080};
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    std::unique_ptr<MenuComponents> m_components =
        std::make_unique<MenuComponents>(&m_bundle.Assets(), nullptr, m_sounds, nullptr, "", "cancel");
    std::shared_ptr<InfoCardMenu> m_menu;
};

TEST_F(InfoCardMenuTest, AOneSlideCardOffersDoneAndClosesOnTheFirstAccept)
{
    EXPECT_FALSE(m_menu->IsOpen());
    // -1 stands for "no card", both before the first card and after one has been dropped.
    EXPECT_EQ(m_menu->GetSlide(), -1);
    m_menu->ShowCard("card_boarding");
    ASSERT_TRUE(m_menu->IsOpen());
    // Comparing the whole list also shows that opening plays nothing besides this one cue.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{InfoCardMenu::kOpenSound});
    EXPECT_EQ(m_menu->GetSlide(), 0);
    // The last slide is an index counted from 0, while the label counts from 1, so one slide gives
    // 0 here and "1/1" below.
    EXPECT_EQ(m_menu->GetLastSlide(), 0);
    EXPECT_EQ(SlideText(), "1/1");
    EXPECT_TRUE(PartHidden("slidearrow_previous"));
    EXPECT_TRUE(PartHidden("slidearrow_next"));
    // The only slide is first and last at once: both arrows are hidden, "previous" is disabled and
    // "next" already reads "done".
    EXPECT_EQ(NextKey(), "done");
    EXPECT_TRUE(PreviousDisabled());
    // The card shows its own title and text, not its sprite's name.
    EXPECT_EQ(m_menu->GetCardPanel()->FindChild<Label>("label_title")->GetTextKey(), "card_boarding_title");
    EXPECT_EQ(m_menu->GetCardPanel()->FindChild<Label>("label_text0")->GetTextKey(), "card_boarding_text");

    Step();
    Press("menu_right");
    Press("menu_cancel");
    EXPECT_TRUE(m_menu->IsOpen()) << "neither a direction nor cancel closes a card";
    // The refused presses make no sound either.
    EXPECT_TRUE(TakeSounds().empty());

    Press("menu_accept");
    const std::vector<std::string> sounds = TakeSounds();
    // Searched for rather than compared as a whole list, so another cue beside the closing one
    // does not fail the test.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), InfoCardMenu::kCloseSound), sounds.end());
    // The panel and the slide number are read after this, since they are cleared when the card is
    // dropped and not when it is told to close.
    EXPECT_TRUE(RunUntilClosed());
    EXPECT_EQ(m_menu->GetCardPanel(), nullptr);
    EXPECT_EQ(m_menu->GetSlide(), -1);
}

TEST_F(InfoCardMenuTest, RightPagesToTheLastSlideWithASoundEachAndNoFurther)
{
    m_menu->ShowCard("card_turns");
    // Throws away the opening cue, so the first page turn below is compared with its own sound
    // alone.
    TakeSounds();
    struct Expected
    {
        const char* text;
        bool previousArrowHidden;
        bool nextArrowHidden;
        const char* nextKey;
        bool previousDisabled;
    };
    const Expected slides[] = {{"1/3", true, false, "next", true},
                               {"2/3", false, false, "next", false},
                               {"3/3", false, true, "done", false}};
    for (int slide = 0; slide < 3; ++slide) {
        SCOPED_TRACE(slide);
        if (slide > 0) {
            Press("menu_right");
            // One turned page gives exactly one cue; a second sound or a missing one fails here.
            EXPECT_EQ(TakeSounds(), std::vector<std::string>{InfoCardMenu::kNextSound});
        }
        const Expected& e = slides[slide];
        EXPECT_EQ(m_menu->GetSlide(), slide);
        EXPECT_EQ(SlideText(), e.text);
        EXPECT_EQ(PartHidden("slidearrow_previous"), e.previousArrowHidden);
        EXPECT_EQ(PartHidden("slidearrow_next"), e.nextArrowHidden);
        EXPECT_EQ(NextKey(), e.nextKey);
        EXPECT_EQ(PreviousDisabled(), e.previousDisabled);
    }
    // On the last slide right is refused: index 2 stays, no cue plays and the card stays open,
    // although the next button reads "done".
    Press("menu_right");
    EXPECT_EQ(m_menu->GetSlide(), 2);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_TRUE(m_menu->IsOpen());
}

TEST_F(InfoCardMenuTest, APartShowsOnlyOnTheSlidesOfItsFrameRange)
{
    m_menu->ShowCard("card_turns");
    struct Expected
    {
        bool picture;
        bool texts[3];
    };
    // The picture spans frames 1 and 2; each text has one frame.
    const Expected slides[] = {{false, {true, false, false}}, {true, {false, true, false}}, {true, {false, false, true}}};
    for (int slide = 0; slide < 3; ++slide) {
        SCOPED_TRACE(slide);
        if (slide > 0) {
            Press("menu_right");
        }
        // A part shows when the slide index lies in its range with both ends included: the
        // picture's range 1 to 2 leaves it out at index 0 and shows it at 1 and 2.
        EXPECT_EQ(!PartHidden("picture"), slides[slide].picture);
        EXPECT_EQ(!PartHidden("label_text0"), slides[slide].texts[0]);
        EXPECT_EQ(!PartHidden("label_text1"), slides[slide].texts[1]);
        EXPECT_EQ(!PartHidden("label_text2"), slides[slide].texts[2]);
        EXPECT_FALSE(PartHidden("label_title")) << "spans every slide";
    }
    // Back on the first slide the picture goes again.
    Press("menu_left");
    // Two presses lead from index 2 over 1 to 0, which lies before the picture's first frame.
    Press("menu_left");
    EXPECT_EQ(m_menu->GetSlide(), 0);
    EXPECT_TRUE(PartHidden("picture"));
}

TEST_F(InfoCardMenuTest, InputPagesBackAndForthAndOnlyForwardFromTheLastSlideCloses)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> presses;
        int slide;
        bool closing;
    };
    // The expected slide is an index. In "cancel goes back" the presses give 1, 2 and then 1. In
    // "accept after right goes on" they give 1 and 2; with the focus on "previous", accept would
    // lead back to 0 instead.
    const Case cases[] = {
        {"cancel on the first slide", {"menu_cancel"}, 0, false},
        {"left on the first slide", {"menu_left"}, 0, false},
        {"cancel goes back", {"menu_right", "menu_right", "menu_cancel"}, 1, false},
        {"left goes back", {"menu_right", "menu_left"}, 0, false},
        // The page turned by right must not also move the strip's focus onto "previous".
        {"accept after right goes on", {"menu_right", "menu_accept"}, 2, false},
        {"accept pages", {"menu_accept", "menu_accept"}, 2, false},
        {"accept on the last slide", {"menu_accept", "menu_accept", "menu_accept"}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, so a turned or closed card does not carry over into the next
        // one.
        m_menu = std::make_shared<InfoCardMenu>(m_components.get());
        m_menu->ShowCard("card_turns");
        Step();
        for (const char* action : c.presses) {
            Press(action);
        }
        // A card that should stay open is updated for the full two seconds, which also catches a
        // close that comes late.
        EXPECT_EQ(RunUntilClosed(), c.closing);
        EXPECT_EQ(m_menu->GetSlide(), c.closing ? -1 : c.slide);
    }
}

TEST_F(InfoCardMenuTest, TheButtonsPageLikeTheKeys)
{
    m_menu->ShowCard("card_turns");
    InfoCardMenuSub& sub = m_menu->GetSub();
    // A click turns the page at once, so two clicks reach index 2 with no update between them.
    sub.GetNextButton()->Click();
    sub.GetNextButton()->Click();
    EXPECT_EQ(m_menu->GetSlide(), 2);
    sub.GetPreviousButton()->Click();
    EXPECT_EQ(m_menu->GetSlide(), 1);
    // From index 1 the first click reaches the last slide and the second one, now on "done",
    // closes the card.
    sub.GetNextButton()->Click();
    sub.GetNextButton()->Click();
    EXPECT_TRUE(m_menu->IsClosing() || m_menu->IsClosed());
    EXPECT_TRUE(RunUntilClosed());
}

TEST_F(InfoCardMenuTest, AnUnknownCardChangesNothingAndANewCardReplacesTheShownOne)
{
    m_menu->ShowCard("card_nowhere");
    EXPECT_FALSE(m_menu->IsOpen());
    EXPECT_TRUE(TakeSounds().empty());

    m_menu->ShowCard("card_turns");
    Press("menu_right");
    TakeSounds();
    // A name that finds no card leaves the shown card, its slide and the sounds as they were.
    m_menu->ShowCard("card_nowhere");
    EXPECT_EQ(m_menu->GetSlide(), 1);
    EXPECT_TRUE(TakeSounds().empty());

    // Replaced after it was closed and before it was dropped: the new card starts on its
    // first slide and stays.
    m_menu->ShowCard("card_boarding");
    // The boarding card's first slide is also its last, so a single Next() starts the close.
    m_menu->Next();
    ASSERT_TRUE(m_menu->IsClosing() || m_menu->IsClosed());
    m_menu->ShowCard("card_turns");
    EXPECT_EQ(m_menu->GetSlide(), 0);
    EXPECT_EQ(m_menu->GetLastSlide(), 2);
    EXPECT_FALSE(m_menu->IsClosing() || m_menu->IsClosed());
    // Here false is the good result: after two seconds of updates the new card is still open, so
    // the old card's close was not carried over to it.
    EXPECT_FALSE(RunUntilClosed());
    EXPECT_EQ(m_menu->GetChildren().size(), 2u) << "the layout's place and one card";
}

} // namespace
} // namespace zov
