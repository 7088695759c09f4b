#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterface.h"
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
    UserInterface m_ui{nullptr, m_world};
};

// The info card takes the input while open; only accept closes it.
TEST_F(UserInterfaceTipsTest, InfoCardStaysOpenUntilAccepted)
{
    EXPECT_FALSE(m_ui.IsInfoCardOpen());
    m_ui.ShowInfoCard("card_boarding");
    EXPECT_TRUE(m_ui.IsInfoCardOpen());
    EXPECT_EQ(m_ui.GetInfoCardMenu().GetCard(), "card_boarding");

    UserInput other = TipsUiPress("menu_down");
    EXPECT_TRUE(m_ui.HandleInput(other));
    EXPECT_TRUE(m_ui.IsInfoCardOpen());

    UserInput accept = TipsUiPress("menu_accept");
    EXPECT_TRUE(m_ui.HandleInput(accept));
    EXPECT_FALSE(m_ui.IsInfoCardOpen());
    UserInput later = TipsUiPress("menu_accept");
    EXPECT_FALSE(m_ui.HandleInput(later)) << "a closed card takes no input";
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
