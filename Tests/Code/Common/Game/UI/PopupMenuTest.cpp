/*
 * Checks how queued popups are shown, answered and removed, and how the user interface pauses the
 * game while one is waiting. Popups go into one global queue; PopupMenu picks up the oldest on
 * Update and passes it input, and a closed popup leaves the queue on a later Update. The order of
 * Update and HandleInput calls is therefore part of what each test states. The last test covers
 * the difficulty menu, which pauses in the same way and reports its completion through a callback.
 */
#include "BasicPopup.h"
#include "DifficultyDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Persistent.h"
#include "PopupMenu.h"
#include "PopupQueue.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Builds a new input with a single action pressed. A press can be taken by whoever handles it, so
// the tests make another input for each press instead of reusing one.
UserInput PopupMenuPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

class PopupMenuTest : public ::testing::Test
{
protected:
    // The queue is global, so it is emptied on both sides of a test: leftovers would be older than
    // the test's own popups and be shown first.
    void SetUp() override { GetPopupQueue().clear(); }
    void TearDown() override { GetPopupQueue().clear(); }

    PopupMenu m_menu;
};

TEST_F(PopupMenuTest, ShowsTheOldestPopupAndTheNextOnceItsHoldTimeIsOver)
{
    // The negative last argument leaves no confirm delay, so the popup can be answered straight
    // after it is picked up.
    auto first = ShowOkPopup("first", "", -1.0f);
    auto second = ShowYesNoPopup("second", "", 1, -1.0f);
    m_menu.Update(0.0f);
    EXPECT_EQ(m_menu.GetShown(), first);

    // Being closed and leaving the queue are separate steps: the accept closes the popup at once,
    // but it stays on screen for the hold time.
    first->holdTime = 0.5f;
    UserInput accept = PopupMenuPress("menu_accept");
    EXPECT_TRUE(m_menu.HandleInput(accept));
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(first->chosenIndex, 0);

    m_menu.Update(0.3f); // still held on screen
    EXPECT_EQ(m_menu.GetShown(), first);
    EXPECT_TRUE(IsPopupQueued(first));
    // 0.3 + 0.3 = 0.6 is past the hold time of 0.5, so this update drops the first popup; the
    // second is expected to be shown after one more update.
    m_menu.Update(0.3f);
    EXPECT_FALSE(IsPopupQueued(first));
    m_menu.Update(0.0f);
    EXPECT_EQ(m_menu.GetShown(), second);
    // defaultIndex 1 focuses "no", which answers 0.
    UserInput left = PopupMenuPress("menu_left");
    m_menu.HandleInput(left);
    UserInput press = PopupMenuPress("menu_accept");
    m_menu.HandleInput(press);
    EXPECT_EQ(second->chosenIndex, 1); // moved left onto "yes"
}

TEST_F(PopupMenuTest, ConfirmWaitsForTheDelayAndNothingIsTakenWithoutAPopup)
{
    // With an empty queue the press is not consumed and stays available to other handlers.
    UserInput idle = PopupMenuPress("menu_accept");
    EXPECT_FALSE(m_menu.HandleInput(idle));

    auto popup = ShowOkPopup("wait", "", 1.0f);
    m_menu.Update(0.0f);
    UserInput early = PopupMenuPress("menu_accept");
    // Too early to confirm, yet the press is still reported as handled, so it cannot reach
    // whatever lies behind the popup.
    EXPECT_TRUE(m_menu.HandleInput(early));
    EXPECT_FALSE(popup->closed);
    // Brings the time shown to exactly the delay of 1.0, which is already enough.
    m_menu.Update(1.0f);
    UserInput late = PopupMenuPress("menu_accept");
    m_menu.HandleInput(late);
    EXPECT_TRUE(popup->closed);
}

TEST_F(PopupMenuTest, PopupRemovedByItsOwnerStopsShowing)
{
    auto popup = ShowOkPopup("gone", "", -1.0f);
    m_menu.Update(0.0f);
    // Removal only changes the queue; the menu notices on its next update and lets go of its
    // popup.
    RemovePopup(popup);
    m_menu.Update(0.0f);
    EXPECT_EQ(m_menu.GetShown(), nullptr);
}

class UserInterfacePauseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }
    void SetUp() override { GetPopupQueue().clear(); }
    void TearDown() override { GetPopupQueue().clear(); }

    // The order of these members matters: the world is given a pointer to the context and the
    // interface is given the world, so each is built after, and destroyed before, what it uses.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    UserInterface m_ui{nullptr, m_world};
};

TEST_F(UserInterfacePauseTest, QueuedPopupPausesAndTakesInputUntilItLeaves)
{
    EXPECT_FALSE(m_ui.IsPausing());
    EXPECT_FALSE(m_ui.HidesWorld());
    auto popup = ShowOkPopup("paused", "", -1.0f);
    // Queued but not picked up yet: the game already waits.
    EXPECT_TRUE(m_ui.IsPausing());
    m_ui.Update(FrameTime{0.016f, 0.016, false});
    UserInput accept = PopupMenuPress("menu_accept");
    EXPECT_TRUE(m_ui.HandleInput(accept));
    EXPECT_TRUE(popup->closed);
    // The popup is closed but still queued after the accept; this update removes it and so ends
    // the pause.
    m_ui.Update(FrameTime{0.016f, 0.032, false});
    EXPECT_FALSE(m_ui.IsPausing());
    UserInput after = PopupMenuPress("menu_accept");
    EXPECT_FALSE(m_ui.HandleInput(after));
}

TEST_F(UserInterfacePauseTest, DifficultyMenuListsTheDifficultiesAndCompletesOnce)
{
    const auto& table = DifficultyDefinition::GetTable();
    // The test moves from the first difficulty to the second, so the data must hold at least two.
    ASSERT_GE(table.GetCount(), 2u);
    const std::string second = table.GetAt(1).GetName().c_str();
    int completions = 0;
    m_ui.OpenDifficultyMenu([&] { ++completions; });
    ASSERT_NE(m_ui.GetDifficultyMenu(), nullptr);
    EXPECT_EQ(m_ui.GetDifficultyMenu()->GetDifficulties().size(), table.GetCount());
    EXPECT_TRUE(m_ui.IsPausing());

    // The campaign starts on the first name, so finding the second one afterwards proves that the
    // accept wrote it.
    m_context.GetCampaign().SetDifficultyName(table.GetAt(0).GetName().c_str());
    UserInput down = PopupMenuPress("menu_down");
    m_ui.HandleInput(down);
    UserInput accept = PopupMenuPress("menu_accept");
    EXPECT_TRUE(m_ui.HandleInput(accept));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(m_context.GetCampaign().GetDifficultyName(), second);
    // Pressed before any update has removed the menu: a repeated accept must not run the callback
    // a second time.
    UserInput again = PopupMenuPress("menu_accept");
    m_ui.HandleInput(again);
    EXPECT_EQ(completions, 1);
    m_ui.Update(FrameTime{});
    EXPECT_EQ(m_ui.GetDifficultyMenu(), nullptr);
    EXPECT_FALSE(m_ui.IsPausing());
}

} // namespace
} // namespace zov
