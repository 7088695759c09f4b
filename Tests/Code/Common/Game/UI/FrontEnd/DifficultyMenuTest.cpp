/*
 * Builds difficulty menus over a small table of difficulties and checks which entries they list,
 * which one has the focus, what a choice reports and what the description shows. The table is
 * static and shared, so the fixture refills it before each test, and a test that needs other
 * entries replaces them before it makes its menu. Most tests drive a menu directly; the last one
 * goes through the user interface and follows the choice into the campaign.
 */
#include "DifficultyBar.h"
#include "DifficultyDefinition.h"
#include "DifficultyMenu.h"
#include "DifficultyMenuSub.h"
#include "DefinitionLoader.h"
#include "MenuDefinition.h"
#include "FrameTime.h"
#include "FrontEndWidgets.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "ProfileScrollArea.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

UserInput Press(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

// The sample difficulty menu over a difficulty table given as entries.
class DifficultyMenuTest : public ::testing::Test
{
protected:
    // Gives Easy index 0, Regular index 1 and the hidden Veteran index 2. The expected focus, bar
    // level and lowest difficulty in the tests below rest on this order.
    void SetUp() override
    {
        test::RegisterFrontEndWidgetKinds();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadTable("<Difficulty><Name>Easy</Name><ExperienceMultiplier>1.25</ExperienceMultiplier></Difficulty>"
                  "<Difficulty><Name>Regular</Name><MissionFailMoneyFactor>0.25</MissionFailMoneyFactor></Difficulty>"
                  "<Difficulty><Name>Veteran</Name><Hidden>true</Hidden></Difficulty>");
    }

    // Replaces the table instead of adding to it, so indices start again at 0. The text is parsed
    // before the table is cleared: malformed entries end this function with a failure and leave
    // the old table in place.
    static void LoadTable(const std::string& entries)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(("<Difficulties>" + entries + "</Difficulties>").c_str()));
        auto& table = DifficultyDefinition::GetTable();
        table.Clear();
        LoadDefinitionEntries(table, document.document_element(), "difficulty_test.xml");
    }

    // Cancel is offered here; the test that needs a menu without it makes its own. The menu takes
    // its entries from the table as it stands now, so LoadTable has to come first.
    std::shared_ptr<DifficultyMenu> Make(const std::string& current)
    {
        return std::make_shared<DifficultyMenu>(m_bundle.Components(), true, current, 0);
    }

    test::GameMenuBundle m_bundle{"DifficultyMenuTest", 1920, 1080};
};

TEST_F(DifficultyMenuTest, ListsTheVisibleDifficultiesAndFocusesTheCurrentOne)
{
    // Veteran is in the table but hidden, and "unknown" is not in it at all: both have no slot to
    // focus, so the focus falls to slot 0.
    const struct
    {
        const char* current;
        int focused;
    } cases[] = {{"Regular", 1}, {"Easy", 0}, {"Veteran", 0}, {"unknown", 0}};
    for (const auto& c : cases) {
        std::shared_ptr<DifficultyMenu> menu = Make(c.current);
        EXPECT_EQ(menu->GetDifficulties(), (std::vector<std::string>{"Easy", "Regular"})) << c.current;
        ASSERT_NE(menu->GetScrollArea(), nullptr);
        EXPECT_EQ(menu->GetScrollArea()->GetChildren().size(), 2u) << c.current;
        EXPECT_EQ(menu->GetSelected(), c.focused) << c.current;
        // The description follows the focus from the first update on.
        menu->Update(FrameTime{});
        EXPECT_EQ(menu->GetShownIndex(), c.focused) << c.current;
    }
}

// Slots skip hidden entries, so a slot's place is not its table index: the choice is
// the slot's own difficulty.
TEST_F(DifficultyMenuTest, SelectingTakesTheFocusedSlotsOwnDifficulty)
{
    // With Tutorial hidden at table index 0, Regular is table index 2 but slot 1. Taking the slot
    // number for a table index would report Easy.
    LoadTable("<Difficulty><Name>Tutorial</Name><Hidden>true</Hidden></Difficulty>"
              "<Difficulty><Name>Easy</Name></Difficulty><Difficulty><Name>Regular</Name></Difficulty>");
    std::shared_ptr<DifficultyMenu> menu = Make("Regular");
    std::vector<std::string> chosen;
    menu->m_onSelect = [&chosen](const std::string& name) { chosen.push_back(name); };
    menu->Select();
    // A press on a slot other than the focused one only moves the focus.
    menu->OnSlotPressed(0);
    menu->OnSlotPressed(1);
    // One entry comes from Select and one from the pair of presses. Easy is missing, so pressing
    // slot 0 did not choose it.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Regular", "Regular"}));
}

TEST_F(DifficultyMenuTest, DescriptionShowsBonusPenaltyAndBarLevels)
{
    // A multiplier of 1.25 is 25 percent above 1, and 1.0 gives no bonus. A money factor of 0.25
    // keeps a quarter, so the penalty reads 75.
    EXPECT_EQ(DifficultyMenuSub::BonusPercent(1.25f), 25);
    EXPECT_EQ(DifficultyMenuSub::BonusPercent(1.0f), 0);
    EXPECT_EQ(DifficultyMenuSub::PenaltyText(0.25f), "75");

    std::shared_ptr<DifficultyMenu> menu = Make("Regular");
    // The description is filled by the update, not by the constructor, so the bar has its level
    // only after this call.
    menu->Update(FrameTime{});
    DifficultyBar* bar = menu->GetSub().GetMissionBar();
    ASSERT_NE(bar, nullptr);
    // Regular is index 1: failure penalty level 1.
    EXPECT_EQ(bar->GetShownFrame(), 1u);
    // The sample bar has four frames: a level past them shows the last.
    bar->SetLevel(5);
    EXPECT_EQ(bar->GetShownFrame(), 3u);
}

TEST_F(DifficultyMenuTest, TheTableRefusesASixthDifficulty)
{
    // The limit sits in PostLoad and not in the loader: all six entries reach the table, d0 to d4
    // pass their check and d5 throws.
    std::string entries;
    for (int i = 0; i < 6; ++i) {
        entries += "<Difficulty><Name>d" + std::to_string(i) + "</Name></Difficulty>";
    }
    LoadTable(entries);
    const auto& definitions = DifficultyDefinition::GetTable().GetDefinitions();
    ASSERT_EQ(definitions.size(), 6u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NO_THROW(definitions[i]->PostLoad()) << i;
    }
    EXPECT_ANY_THROW(definitions[5]->PostLoad());
}

TEST_F(DifficultyMenuTest, CancelLeadsBackOnlyWhenOffered)
{
    for (const bool showCancel : {true, false}) {
        // Built without Make, which always offers cancel. The same key press must call back once
        // in the first menu and not at all in the second.
        auto menu = std::make_shared<DifficultyMenu>(m_bundle.Components(), showCancel, "Easy", 0);
        int backs = 0;
        menu->m_onBack = [&backs] { ++backs; };
        UserInput cancel = Press("menu_cancel");
        menu->HandleInput(cancel);
        EXPECT_EQ(backs, showCancel ? 1 : 0) << showCancel;
    }
}

// The in-game new-game-plus choice: down, accept; the campaign takes the choice once.
TEST_F(DifficultyMenuTest, NewGamePlusChoiceSetsTheCampaignsDifficultyOnce)
{
    GetPopupQueue().clear();
    // The campaign's own tables, then this suite's difficulties again.
    test::LoadTestWorldDefinitions();
    // Run by hand a second time so that Regular is at index 1 again, which the lowest difficulty
    // checked at the end depends on.
    SetUp();
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::UserInterfaceAccess ui{m_bundle.Components(), world};
    context.GetCampaign().SetDifficultyName("Easy");
    int completions = 0;
    ui.OpenDifficultyMenu([&] { ++completions; });
    ASSERT_NE(ui.GetDifficultyMenu(), nullptr);
    // It takes the input without pausing, and the pause menu waits for it.
    EXPECT_FALSE(ui.IsPausing());
    EXPECT_FALSE(ui.CanTogglePauseMenu());
    ui.Update(FrameTime{0.016f, 0.016, false});

    // The focus starts on Easy, the campaign's difficulty, so one step down reaches Regular.
    UserInput down = Press("menu_down");
    ui.HandleInput(down);
    ui.Update(FrameTime{0.016f, 0.032, false});
    UserInput accept = Press("menu_accept");
    EXPECT_TRUE(ui.HandleInput(accept));
    // The menu has been answered but may still be closing. A second accept in that time must not
    // run the completion again, so the count stays 1.
    UserInput again = Press("menu_accept");
    ui.HandleInput(again);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(context.GetCampaign().GetDifficultyName(), "Regular");
    // The lowest difficulty is kept as a table index: 1 stands for Regular.
    EXPECT_EQ(context.GetCampaign().GetLowestDifficulty(), 1);
    // The answered menu goes away over several updates; the bound of 60 keeps a menu that never
    // closes from hanging the test.
    for (int i = 0; i < 60 && ui.GetDifficultyMenu() != nullptr; ++i) {
        ui.Update(FrameTime{0.05f, 0.05 * i, false});
    }
    EXPECT_EQ(ui.GetDifficultyMenu(), nullptr);
    GetPopupQueue().clear();
}

} // namespace
} // namespace zov
