#include "CompoundButton.h"
#include "FrameTime.h"
#include "GameMenuBundle.h"
#include "MenuItemFactory.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

UserInput TipsUiPress(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

class UserInterfaceTipsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    test::TestWorld m_base;
    WorldState& m_world = m_base.World();
    test::UserInterfaceAccess m_ui{nullptr, m_world};
};

// Over the popup art the card takes the input while open and goes only after accept and
// its outro; without the art no card opens, so a script step waiting on one goes on.
TEST_F(UserInterfaceTipsTest, InfoCardTakesTheInputUntilAcceptedAndClosed)
{
    m_ui.ShowInfoCard("card_boarding");
    EXPECT_FALSE(m_ui.IsInfoCardOpen());
    EXPECT_EQ(m_ui.GetInfoCardMenu(), nullptr);

    test::GameMenuBundle bundle{"UserInterfaceTipsTest", 1920, 1080};
    MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
    test::UserInterfaceAccess ui(bundle.Components(), m_world);
    ui.ShowInfoCard("card_boarding");
    ASSERT_TRUE(ui.IsInfoCardOpen());
    EXPECT_TRUE(ui.IsPausing());

    UserInput other = TipsUiPress("menu_down");
    EXPECT_TRUE(ui.HandleInput(other));
    EXPECT_TRUE(ui.IsInfoCardOpen());

    UserInput accept = TipsUiPress("menu_accept");
    EXPECT_TRUE(ui.HandleInput(accept));
    for (int step = 0; step < 120 && ui.IsInfoCardOpen(); ++step) {
        ui.Update(FrameTime{1.0f / 60.0f, 0.0, false});
    }
    EXPECT_FALSE(ui.IsInfoCardOpen());
    EXPECT_FALSE(ui.IsPausing());
    UserInput later = TipsUiPress("menu_accept");
    EXPECT_FALSE(ui.HandleInput(later)) << "a closed card takes no input";
}

// An entry is kept per input action and updated in place; the single-button prompt
// replaces the strip's list; with no action bar yet, selection and highlight answer false.
TEST_F(UserInterfaceTipsTest, IndicatorEntriesPromptsAndHighlightsKeepWhatTheyAreHanded)
{
    m_ui.SetIndicatorEntry("move", "Walk", true, 0, 4.0f);
    m_ui.SetIndicatorEntry("end_turn", "End", false, 0, 0.0f);
    m_ui.SetIndicatorEntry("move", "Walk there", false, 0, 2.0f);
    ASSERT_EQ(m_ui.GetIndicatorEntries().size(), 2u);
    EXPECT_EQ(m_ui.GetIndicatorEntries()[0].label, "Walk there");
    EXPECT_FALSE(m_ui.GetIndicatorEntries()[0].changed);
    EXPECT_EQ(m_ui.GetIndicatorEntries()[0].lifetime, 2.0f);

    m_ui.SetButtonPrompts({PromptLine{}, PromptLine{}}, 2, false);
    m_ui.SetSingleButtonPrompt("activate", "Open", 0, 0);
    ASSERT_EQ(m_ui.GetPromptLines().size(), 1u);
    EXPECT_EQ(m_ui.GetPromptLines()[0].inputAction, "activate");
    EXPECT_EQ(m_ui.GetPromptLines()[0].text, "Open");
    EXPECT_EQ(m_ui.GetPromptMode(), 0);

    EXPECT_FALSE(m_ui.SelectActionByName("walk"));
    EXPECT_FALSE(m_ui.HighlightActionButton("walk", "button_tutorial_highlight"));
    m_ui.SetEndTurnHighlight(true);
    EXPECT_TRUE(m_ui.GetEndTurnHighlight());
}

} // namespace
} // namespace zov
