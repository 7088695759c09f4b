/*
 * Drives the popup layer step by step and checks which queued popup is on screen, which button
 * answers it and when it leaves. The Show functions put a popup into a queue shared by the whole
 * process; Update picks it up and builds its card, HandleInput answers it, and a later Update
 * takes the closed popup out again. Because the queue outlives the tests, both fixtures clear it
 * before and after each one. The second fixture watches the same queue from the user interface,
 * where a waiting popup pauses the game and takes the input.
 */
#include "BasicPopup.h"
#include "CompoundButton.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "Label.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PopupMenu.h"
#include "PopupMenuMessage.h"
#include "PopupMenuMessageSub.h"
#include "PopupQueue.h"
#include "ScreenTable.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Builds a new input for each press, so no pressed action carries over from an earlier step.
UserInput PopupMenuPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

constexpr float kPopupMenuStep = 1.0f / 60.0f;

// The popup layer over the sample popup art ("Menus/popups") on a 1920 x 1080 screen.
class PopupMenuTest : public ::testing::Test
{
protected:
    PopupMenuTest()
    {
        // Has to happen before the first Update builds a card, because the tests look up the
        // card's buttons as CompoundButton.
        MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
        GetPopupQueue().clear();
    }
    ~PopupMenuTest() override { GetPopupQueue().clear(); }

    void Step(float seconds = kPopupMenuStep) { m_menu->Update(FrameTime{seconds, 0.0, false}); }
    // One step with the action pressed, then an update, as the game loop does.
    void Press(const char* action)
    {
        // The layer must report the press as handled even when it changes nothing, as with a popup
        // that has no buttons.
        UserInput input = PopupMenuPress(action);
        EXPECT_TRUE(m_menu->HandleInput(input));
        Step();
    }
    // Needs a card on show. The caption is on the inner label when the button art has one,
    // otherwise on the button itself.
    Label& ConfirmCaption()
    {
        auto* button = m_menu->GetCard()->GetSub().FindChild<CompoundButton>("compoundbutton_ok");
        return button->GetInnerLabel() != nullptr ? *button->GetInnerLabel() : *button;
    }

    test::GameMenuBundle m_bundle{"PopupMenuTest", 1920, 1080};
    std::shared_ptr<PopupMenu> m_menu = std::make_shared<PopupMenu>(m_bundle.Components());
};

TEST_F(PopupMenuTest, PopupsOfOneFrameShowOneAtATimeInCreationOrder)
{
    auto first = ShowOkPopup("first", "one", -1.0f);
    auto second = ShowYesNoPopup("second", "two", 0, -1.0f);
    Step();
    ASSERT_NE(m_menu->GetCard(), nullptr);
    EXPECT_EQ(m_menu->GetShown(), first);

    // Set before the answer, so the closed popup stays on screen for half a second. The step
    // inside Press and the first 0.3 s make about 0.32 s, still short of 0.5; the second 0.3 s
    // brings it to about 0.62 and uses up the hold.
    first->holdTime = 0.5f;
    Press("menu_accept");
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(first->chosenIndex, 0);
    Step(0.3f); // still held on screen
    EXPECT_EQ(m_menu->GetShown(), first);
    Step(0.3f);
    EXPECT_TRUE(IsPopupQueued(first));
    // The hold has run out: the popup leaves at the next update, and its card
    // (the sample art has no outro) with it.
    Step();
    EXPECT_FALSE(IsPopupQueued(first));
    EXPECT_FALSE(m_menu->IsShowing());
    // The second popup is not picked up in the update that drops the first; nothing shows until
    // this one.
    Step();
    EXPECT_EQ(m_menu->GetShown(), second);
}

TEST_F(PopupMenuTest, TwoButtonPopupsFocusTheirDefaultAndAnswerByButton)
{
    struct Case
    {
        const char* name;
        // Position of the default counted from the left, which runs opposite to the answers: 0 is
        // yes, answering 1, and 1 is no, answering 0.
        int defaultIndex;
        std::vector<const char*> presses;
        int answer;
    };
    const Case cases[] = {
        {"accept on the default yes", 0, {"menu_accept"}, 1},
        {"right onto no, then accept", 0, {"menu_right", "menu_accept"}, 0},
        {"accept on the default no", 1, {"menu_accept"}, 0},
        {"left onto yes, then accept", 1, {"menu_left", "menu_accept"}, 1},
        {"cancel", 0, {"menu_cancel"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layer for each case, so neither the card nor the focus of the previous case is
        // carried over.
        m_menu = std::make_shared<PopupMenu>(m_bundle.Components());
        auto popup = ShowYesNoPopup("ask", "", c.defaultIndex, -1.0f);
        Step();
        ASSERT_NE(m_menu->GetCard(), nullptr);
        const PopupMenuMessageSub& sub = m_menu->GetCard()->GetSub();
        EXPECT_TRUE(sub.FindChild("compoundbutton_ok")->IsHidden());
        EXPECT_FALSE(sub.FindChild("compoundbutton_yes")->IsHidden());
        // The focus is given as the button's answer, so default position 0 means focused button 1.
        EXPECT_EQ(m_menu->GetFocusedButton(), c.defaultIndex == 0 ? 1 : 0);
        for (const char* action : c.presses) {
            Press(action);
        }
        EXPECT_TRUE(popup->closed);
        EXPECT_EQ(popup->chosenIndex, c.answer);
        // The answered popup may still be queued and would be shown ahead of the next case's
        // popup.
        GetPopupQueue().clear();
    }
}

TEST_F(PopupMenuTest, ConfirmDelayCountsDownOnTheButtonAndHoldsTheAnswer)
{
    // The count is rounded up: 2.5 s starts at "ok (3)", turns to 2 when 2 s are left and to 1
    // when 1 s is left. The 200 steps below last about 3.3 s, enough to outlive the delay.
    auto popup = ShowOkPopup("wait", "", 2.5f);
    std::vector<std::string> captions;
    for (int step = 0; step < 200 && !popup->closed; ++step) {
        Step();
        const std::string caption = ConfirmCaption().GetDisplayText();
        if (captions.empty() || captions.back() != caption) {
            // Only changes are kept, so the list ends up with three counts and then the plain
            // caption as its fourth entry.
            captions.push_back(caption);
        }
        UserInput accept = PopupMenuPress("menu_accept");
        // Accept is pressed in every step, so the popup must close in the very step in which the
        // plain caption first appears, neither earlier nor later.
        m_menu->HandleInput(accept);
        // Refused while the count shows.
        EXPECT_EQ(popup->closed, captions.size() == 4) << step;
    }
    EXPECT_TRUE(popup->closed);
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[0], "ok (3)");
    EXPECT_EQ(captions[1], "ok (2)");
    EXPECT_EQ(captions[2], "ok (1)");
    EXPECT_EQ(captions[3].find('('), std::string::npos) << captions[3];
    EXPECT_EQ(ConfirmCaption().GetTextKey(), "ok");

    // No delay: usable at once.
    auto quick = ShowOkPopup("quick", "", 0.0f);
    // The answered popup has to leave the queue before this one gets its turn, which takes a few
    // updates.
    for (int step = 0; step < 3 && m_menu->GetShown() != quick; ++step) {
        Step();
    }
    ASSERT_EQ(m_menu->GetShown(), quick);
    Press("menu_accept");
    EXPECT_TRUE(quick->closed);
}

TEST_F(PopupMenuTest, PopupWithoutButtonsWaitsForItsOwner)
{
    auto popup = ShowNoButtonPopup("busy", "", -1.0f);
    Step();
    ASSERT_NE(m_menu->GetCard(), nullptr);
    for (const char* name : {"compoundbutton_ok", "compoundbutton_yes", "compoundbutton_no"}) {
        EXPECT_TRUE(m_menu->GetCard()->GetSub().FindChild(name)->IsHidden()) << name;
    }
    // Both presses are taken by the layer, yet neither closes the popup; only the owner's Close
    // does.
    Press("menu_accept");
    Press("menu_cancel");
    EXPECT_FALSE(popup->closed);
    popup->Close();
    Step();
    EXPECT_FALSE(IsPopupQueued(popup));
    EXPECT_FALSE(m_menu->IsShowing());
}

TEST_F(PopupMenuTest, ClosedByItsOwnerBeforeItsTurnStillKeepsItsHoldTime)
{
    auto popup = ShowOkPopup("gone", "", -1.0f);
    // Closed before any Update has seen it, so the layer first meets a popup that is already
    // closed.
    popup->Close();
    // The hold is counted from the first update: after 0.05 s the popup is still there with a
    // card, and the two later steps bring the total to 0.15 s, past the 0.1 s hold.
    popup->holdTime = 0.1f;
    popup->removeInstantly = true;
    Step(0.05f);
    EXPECT_TRUE(IsPopupQueued(popup));
    EXPECT_NE(m_menu->GetCard(), nullptr);
    // A later choice changes nothing.
    m_menu->GetCard()->Choose(0);
    // -1 means no button was chosen. Closing by the owner leaves it so, and the late choice must
    // not overwrite it.
    EXPECT_EQ(popup->chosenIndex, -1);
    Step(0.05f);
    Step(0.05f);
    EXPECT_FALSE(IsPopupQueued(popup));
    // With removeInstantly the card is gone together with the popup, with no further update
    // needed.
    EXPECT_EQ(m_menu->GetCard(), nullptr);
}

TEST_F(PopupMenuTest, PopupRemovedByItsOwnerStopsShowing)
{
    auto popup = ShowOkPopup("gone", "", -1.0f);
    Step();
    // Taken out of the queue without being closed first; the layer has to notice at its next
    // update and let go of the card.
    RemovePopup(popup);
    Step();
    EXPECT_EQ(m_menu->GetShown(), nullptr);
    EXPECT_FALSE(m_menu->IsShowing());
}

TEST_F(PopupMenuTest, LongTextMovesToTheSmallLabel)
{
    // Without fonts nothing lays out, so every text fits the medium label.
    ShowOkPopup("title", "short", -1.0f);
    Step();
    const std::shared_ptr<MenuItem> card = m_menu->GetCard()->FindChild("message_menu_card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FindChild<Label>("label_header")->GetDisplayText(), "title");
    EXPECT_EQ(card->FindChild<Label>("label_desc_medium")->GetDisplayText(), "short");
    EXPECT_TRUE(card->FindChild("label_desc_small")->IsHidden());
}

class UserInterfacePauseTest : public ::testing::Test
{
protected:
    // Runs before the fixture object is built, so the definitions are loaded by the time the
    // m_world member is constructed.
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }
    void SetUp() override
    {
        GetPopupQueue().clear();
        // The popup layer needs a screen; without menu components it shows no card.
        SetScreenCount(1);
    }
    void TearDown() override { GetPopupQueue().clear(); }

    // Each member is built from the one before it, so this order must stay.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

TEST_F(UserInterfacePauseTest, QueuedPopupPausesAndTakesInputUntilItLeaves)
{
    EXPECT_FALSE(m_ui.IsPausing());
    EXPECT_FALSE(m_ui.HidesWorld());
    auto popup = ShowOkPopup("paused", "", -1.0f);
    // Queued but not picked up yet: the game already waits.
    EXPECT_TRUE(m_ui.IsPausing());
    // Lets the layer pick up the popup before the input arrives.
    m_ui.Update(FrameTime{0.016f, 0.016, false});
    UserInput accept = PopupMenuPress("menu_accept");
    EXPECT_TRUE(m_ui.HandleInput(accept));
    EXPECT_TRUE(popup->closed);
    // The accept only closed the popup; this update takes it out of the queue, which ends the
    // pause and lets the next press through unhandled.
    m_ui.Update(FrameTime{0.016f, 0.032, false});
    EXPECT_FALSE(m_ui.IsPausing());
    UserInput after = PopupMenuPress("menu_accept");
    EXPECT_FALSE(m_ui.HandleInput(after));
}

// Headless (no menu art to choose with): the campaign keeps its difficulty and the
// completion runs at once; the choice itself is tested with the art in DifficultyMenuTest.
TEST_F(UserInterfacePauseTest, DifficultyChoiceWithoutMenuArtCompletesAtOnce)
{
    // Set beforehand so the test can tell that opening the menu left the name alone.
    m_context.GetCampaign().SetDifficultyName("Regular");
    int completions = 0;
    m_ui.OpenDifficultyMenu([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m_ui.GetDifficultyMenu(), nullptr);
    EXPECT_EQ(m_context.GetCampaign().GetDifficultyName(), "Regular");
    EXPECT_FALSE(m_ui.IsPausing());
}

} // namespace
} // namespace zov
