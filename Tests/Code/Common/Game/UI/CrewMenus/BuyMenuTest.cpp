/*
 * Asks the purchase question through the in-game interface and checks what it shows, which inputs
 * answer it and which sound each answer plays. Open raises the question with a callback that
 * records the answer in m_answers, Menu finds the resulting BuyMenu inside the interface, and
 * Press sends it input by the same route a player's press takes. A test opens first, fetches the
 * menu, acts on it and then compares the recorded answers and sounds. An item and a crew member
 * are both asked about, since only the latter offers abilities.
 */
#include "BuyMenu.h"
#include "CompoundButton.h"
#include "CrewMenuEnvironment.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "Label.h"
#include "StatusBar.h"
#include "WidgetModalMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Passed in as the reason and expected back word for word, so the status bar must show the
// caller's text unchanged.
constexpr const char* kTooExpensive = "You cannot afford this";

// The buy question as the shop and the recruiter ask it, through the in-game interface.
class BuyMenuTest : public ::testing::Test
{
protected:
    // An empty reason leaves yes enabled; any other text disables it. One frame runs before the
    // test looks at the menu.
    void Open(const char* name, const char* reason)
    {
        m_env.m_ui.OpenBuyMenu(name, "popup_confirm_buy_generic_title", "Buy Plain gun?", "Price: 30 credits", reason,
                               [this](bool yes) { m_answers.push_back(yes ? 1 : 0); });
        m_env.m_ui.Update(m_env.Tick(1.0f / 60.0f));
    }

    // The cast of a null mission menu gives null again, so this returns null both when nothing is
    // open and when another kind of menu is. The interface keeps the menu, so fetch it anew after
    // each Open.
    BuyMenu* Menu() const
    {
        auto* slot = dynamic_cast<WidgetModalMenu*>(m_env.m_ui.GetMissionMenu());
        return slot != nullptr ? dynamic_cast<BuyMenu*>(&slot->GetMenu()) : nullptr;
    }

    // Returns whether the interface consumed the press, which is false once the question has
    // closed.
    bool Press(const char* action)
    {
        UserInput input = test::CrewMenuEnvironment::PressOf(action);
        return m_env.m_ui.HandleInput(input);
    }

    test::CrewMenuEnvironment m_env{"BuyMenuTest"};
    // One entry per call of the callback, 1 for yes and 0 for no, so the size shows a repeated
    // answer and the value a wrong one.
    std::vector<int> m_answers;
};

TEST_F(BuyMenuTest, ShowsTheCallersTextsWithYesFocusedAndNoAbilitiesForAnItem)
{
    Open("gun_plain", "");
    BuyMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FindChild<Label>("label_generic_header")->GetDisplayText(), "Buy");
    EXPECT_EQ(menu->FindChild<Label>("label_header")->GetDisplayText(), "Buy Plain gun?");
    EXPECT_EQ(menu->FindChild<Label>("label_description")->GetDisplayText(), "Price: 30 credits");
    ASSERT_NE(menu->GetYesButton(), nullptr);
    EXPECT_FALSE(menu->GetYesButton()->IsDisabled());
    EXPECT_TRUE(menu->GetYesButton()->IsFocused());
    ASSERT_NE(menu->GetStatusBar(), nullptr);
    EXPECT_EQ(menu->GetStatusBar()->GetInfoText(), "");
    const auto& entries = menu->GetIndicatorBar()->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].labelKey, "inventory_abilities");
    EXPECT_TRUE(entries[1].excluded) << "not a crew member";
    EXPECT_EQ(menu->GetInfoScreen().GetItemName(), "gun_plain");
}

// A recruit's abilities open over the question; backing out of them answers nothing.
TEST_F(BuyMenuTest, ARecruitOffersItsAbilities)
{
    m_env.Campaign().SetDifficultyName("Regular");
    Open("marlow", "");
    BuyMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->GetIndicatorBar()->GetEntries()[1].excluded);
    EXPECT_TRUE(Press("menu_info"));
    ASSERT_TRUE(menu->GetInfoScreen().IsDetailOpen());
    EXPECT_TRUE(Press("menu_cancel"));
    // Closing the abilities may take several frames. The bound of 240 steps, four seconds at 1/60,
    // keeps a detail that never closes from hanging the test; the check after the loop fails
    // instead.
    for (int i = 0; i < 240 && menu->GetInfoScreen().IsDetailOpen(); ++i) {
        m_env.m_ui.Update(m_env.Tick(1.0f / 60.0f));
    }
    EXPECT_FALSE(menu->GetInfoScreen().IsDetailOpen());
    EXPECT_TRUE(m_answers.empty());
    EXPECT_EQ(Menu(), menu) << "still asking";
    EXPECT_TRUE(Press("menu_accept"));
    // Exactly one entry also proves that the earlier cancel did not slip a 0 in before this yes.
    EXPECT_EQ(m_answers, std::vector<int>{1});
}

// Each way out answers once, with one sound: "buy_item" for yes, the cancel sound for no.
TEST_F(BuyMenuTest, EachAnswerIsGivenOnceWithItsSound)
{
    struct Case
    {
        const char* what;
        // Gets the open menu so that a case can call a button or prompt directly, past the input
        // handling; the two key presses ignore it.
        std::function<void(BuyMenu&)> answer;
        int expected;
        const char* sound;
    };
    const Case cases[] = {
        {"accept on yes", [this](BuyMenu&) { EXPECT_TRUE(Press("menu_accept")); }, 1, BuyMenu::kBuySound},
        {"cancel", [this](BuyMenu&) { EXPECT_TRUE(Press("menu_cancel")); }, 0, "menu_cancel"},
        {"the no button", [](BuyMenu& menu) { menu.GetNoButton()->OnActivate(); }, 0, "menu_cancel"},
        {"the cancel prompt", [](BuyMenu& menu) { menu.GetIndicatorBar()->GetEntries()[0].onActivate(); }, 0,
         "menu_cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so answers of the previous round must go before the next
        // question opens.
        m_answers.clear();
        Open("gun_plain", "");
        BuyMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        // Cleared after opening, so that only the sound of the answer itself is compared.
        m_env.m_sounds->played.clear();
        c.answer(*menu);
        // Read before another update: the answer and its sound come within the press or click, not
        // a frame later.
        EXPECT_EQ(m_answers, std::vector<int>{c.expected});
        EXPECT_EQ(m_env.m_sounds->played, std::vector<std::string>{c.sound});
        // Closed: the next press reaches the mission and answers nothing.
        m_env.m_ui.Update(m_env.Tick(1.0f / 60.0f));
        EXPECT_EQ(m_env.m_ui.GetMissionMenu(), nullptr);
        EXPECT_FALSE(Press("menu_accept"));
        EXPECT_EQ(m_answers.size(), 1u);
    }
}

TEST_F(BuyMenuTest, AReasonDisablesYesAndShowsInTheStatusBar)
{
    Open("gun_plain", kTooExpensive);
    BuyMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetYesButton()->IsDisabled());
    EXPECT_EQ(menu->GetStatusBar()->GetInfoText(), kTooExpensive);
    EXPECT_EQ(menu->GetStatusBar()->GetInfoLabel()->GetDisplayText(), kTooExpensive);
    // Clicking the disabled button buys nothing.
    menu->GetYesButton()->OnActivate();
    // The handler was called directly, so the disabled button itself has to refuse, not just the
    // input in front of it.
    EXPECT_TRUE(m_answers.empty());
    m_env.m_ui.Update(m_env.Tick(1.0f / 60.0f));
    EXPECT_EQ(menu->GetStatusBar()->GetInfoText(), kTooExpensive);
    EXPECT_TRUE(Press("menu_cancel"));
    // A blocked purchase can still be declined, and the click on yes left no entry before this 0.
    EXPECT_EQ(m_answers, std::vector<int>{0});
}

} // namespace
} // namespace zov
