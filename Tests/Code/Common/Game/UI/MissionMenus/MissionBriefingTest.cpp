#include "Button.h"
#include "DefinitionText.h"
#include "DifficultyDefinition.h"
#include "DifficultyMenu.h"
#include "EncounterDefinition.h"
#include "EncounterTrigger.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "IndicatorBar.h"
#include "mapped_const_string_ref.h"
#include "Label.h"
#include "LoadoutMenu.h"
#include "LocalizationHandler.h"
#include "MenuItemFactory.h"
#include "MissionDescriptionScreen.h"
#include "MissionObjectiveDefinition.h"
#include "MissionObjectiveItem.h"
#include "MissionObjectivesMenu.h"
#include "MissionObjectivesScreen.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "PromptTestEnvironment.h"
#include "ScopedDefinitionTables.h"
#include "TestWorld.h"
#include "Sprite.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WidgetModalMenu.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The sample texts the test objectives borrow.
constexpr const char* kRaiders = "Take down one of the raiders aboard.";
constexpr const char* kEvacuate = "Get your crew back to the ship.";

// The sample's briefing art and texts with a small encounter of three objectives, the
// last one hidden, and two difficulties; the in-game interface over a campaign on the
// harder one.
class MissionBriefingTest : public ::testing::Test
{
protected:
    MissionBriefingTest()
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        test::LoadDefinitionText(MissionObjectiveDefinition::GetTable(), "brief_objectives.xml", R"(<Objectives>
  <Objective><Name>brief_raiders</Name><Type>script</Type><Description>objective_kill_any_desc</Description></Objective>
  <Objective><Name>brief_alarm</Name><Type>script</Type><Description>objective_evacuate_desc</Description>
    <MissionItem><Countdown>true</Countdown></MissionItem></Objective>
  <Objective><Name>brief_secret</Name><Type>script</Type><Description>brief_secret_desc</Description>
    <Hidden>true</Hidden></Objective>
</Objectives>)");
        test::LoadDefinitionText(EncounterDefinition::GetTable(), "brief_encounters.xml", R"(<Encounters>
  <Encounter><Name>brief_enc</Name><LocalizedNameId>brief_enc_name</LocalizedNameId>
    <MissionType>tarvo</MissionType>
    <MissionObjectives>
      <Group><Objective Name="brief_raiders"/></Group>
      <Group><Objective Name="brief_secret"/><Objective Name="brief_alarm"/></Group>
    </MissionObjectives></Encounter>
</Encounters>)");
        test::LoadDefinitionText(DifficultyDefinition::GetTable(), "brief_difficulties.xml", R"(<Difficulties>
  <Difficulty><Name>brief_easy</Name><LocalizedNameId>difficulty_easy_name</LocalizedNameId></Difficulty>
  <Difficulty><Name>brief_hard</Name><LocalizedNameId>difficulty_veteran_name</LocalizedNameId></Difficulty>
</Difficulties>)");
        m_context.GetCampaign().SetDifficultyName("brief_hard");
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("brief_enc", std::string());
        m_ui.Init(nullptr, nullptr);
    }

    ~MissionBriefingTest() override
    {
        for (DefinitionTableBase* table : {static_cast<DefinitionTableBase*>(&MissionObjectiveDefinition::GetTable()),
                                           static_cast<DefinitionTableBase*>(&EncounterDefinition::GetTable()),
                                           static_cast<DefinitionTableBase*>(&DifficultyDefinition::GetTable())}) {
            table->Clear();
        }
    }

    static test::PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
        test::PromptTestEnvironment::ExtraFolders parts;
        for (const char* part :
             {"UI/ui", "Menus/game_menus", "Menus/main_menus", "Menus/info", "Frames/Map", "Frames/Panel",
              "Definitions/textsettings.xml", "Language/english_briefing.csv", "Language/english_objective_list.csv",
              "Language/english_objectives.csv", "Language/english_crew.csv", "UI/ui_talk"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    bool Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return m_ui.HandleInput(input);
    }

    void Step() { m_ui.Update(FrameTime{1.0f / 60.0f, 0.0, false}); }

    // The briefing in the objectives slot; null when something else is there.
    MissionObjectivesMenu* Briefing() const
    {
        auto* slot = dynamic_cast<WidgetModalMenu*>(m_ui.GetMissionMenu());
        return slot != nullptr ? dynamic_cast<MissionObjectivesMenu*>(&slot->GetMenu()) : nullptr;
    }

    static std::vector<std::string> RowTexts(const MissionObjectivesScreen& screen)
    {
        std::vector<std::string> texts;
        for (const auto& item : screen.GetItems()) {
            texts.push_back(item->GetLabel()->GetDisplayText());
        }
        return texts;
    }

    test::ScopedDefinitionTables m_tables;
    // The campaign needs the sample's tables (quests among them).
    bool m_sampleLoaded = (test::LoadTestWorldDefinitions(), true);
    test::PromptTestEnvironment m_prompts{
        "MissionBriefingTest",
        {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}, {"menu_info", "Key.I"}},
        true,
        test::PromptTestEnvironment::kDefaultMenus,
        Parts()};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::UserInterfaceAccess m_ui{m_prompts.Components(), m_world};
};

// The encounter's flow: the briefing lists the visible objectives and the difficulty,
// and its loadout prompt leads on to the loadout; backing out of that brings the
// briefing back.
TEST_F(MissionBriefingTest, TheBriefingListsObjectivesAndDifficultyBeforeTheLoadout)
{
    int loadouts = 0;
    int declined = 0;
    std::function<void()> brief;
    brief = [&] {
        m_ui.ShowMissionObjectivesMenu(
            [&] {
                ++loadouts;
                m_ui.ShowLoadoutMenu(2, nullptr, [&] { brief(); });
            },
            [&] { ++declined; });
    };
    brief();
    Step();
    MissionObjectivesMenu* briefing = Briefing();
    ASSERT_NE(briefing, nullptr);
    const MissionObjectivesScreen& objectives = briefing->GetObjectivesScreen();
    EXPECT_EQ(objectives.GetEncounter(), EncounterDefinition::GetTable().Find("brief_enc"));
    // The hidden objective is left out; no progress yet, so no counters.
    EXPECT_EQ(RowTexts(objectives), (std::vector<std::string>{kRaiders, kEvacuate}));
    const Label* difficulty = objectives.FindChild<Label>("label_difficulty");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->GetDisplayText(), "Difficulty: Veteran");
    // Rows stack down the list, one row's height apart.
    const auto& items = objectives.GetItems();
    EXPECT_FLOAT_EQ(items[1]->GetAbsoluteRect().y - items[0]->GetAbsoluteRect().y, items[0]->GetAbsoluteRect().h);

    // Back, difficulty and loadout, the loadout pulsing.
    const IndicatorBar* bar = briefing->GetDescriptionScreen().GetIndicatorBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetEntries().size(), 3u);
    EXPECT_EQ(bar->GetEntries()[2].action, "menu_accept");

    EXPECT_TRUE(Press("menu_accept"));
    EXPECT_EQ(loadouts, 1);
    Step();
    const auto* loadout = dynamic_cast<WidgetModalMenu*>(m_ui.GetMissionMenu());
    ASSERT_NE(loadout, nullptr);
    EXPECT_NE(dynamic_cast<LoadoutMenu*>(&loadout->GetMenu()), nullptr) << "the loadout";
    EXPECT_EQ(Briefing(), nullptr);
    // Back from the loadout: the briefing again, answered once by its back prompt.
    EXPECT_TRUE(Press("menu_cancel"));
    Step();
    ASSERT_NE(Briefing(), nullptr);
    EXPECT_TRUE(Press("menu_cancel"));
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(loadouts, 1);
    Step();
    EXPECT_EQ(m_ui.GetMissionMenu(), nullptr);
    EXPECT_FALSE(Press("menu_cancel"));
    EXPECT_EQ(declined, 1);
}

// The difficulty prompt opens the difficulty choice over the briefing; once chosen the
// briefing, still open, shows the new one.
TEST_F(MissionBriefingTest, TheDifficultyPromptChangesTheDifficultyAndTheBriefingFollows)
{
    m_ui.ShowMissionObjectivesMenu(nullptr, nullptr);
    Step();
    ASSERT_NE(Briefing(), nullptr);
    EXPECT_TRUE(Press("menu_info"));
    const DifficultyMenu* choice = m_ui.GetDifficultyMenu();
    ASSERT_NE(choice, nullptr);
    choice->m_onSelect("brief_easy");
    EXPECT_EQ(m_context.GetCampaign().GetDifficultyName(), "brief_easy");
    Step();
    EXPECT_EQ(m_ui.GetDifficultyMenu(), nullptr);
    ASSERT_NE(Briefing(), nullptr);
    const Label* label = Briefing()->GetObjectivesScreen().FindChild<Label>("label_difficulty");
    EXPECT_EQ(label->GetDisplayText(), "Difficulty: Easy");
    // A change of language writes it again at once, from the campaign of the moment.
    m_context.GetCampaign().SetDifficultyName("brief_hard");
    LocalizationHandler::TryGet()->LanguageChanged.Emit();
    EXPECT_EQ(label->GetDisplayText(), "Difficulty: Veteran");
}

// The pause menu's use: the progress of the moment, hidden objectives left out, a
// countdown showing what is left, a completed objective ticked and dimmed.
TEST_F(MissionBriefingTest, WithProgressTheListShowsCountersAndTicksCompletedObjectives)
{
    const auto state = [](const char* name, int32_t progress, int32_t target, int32_t stateValue, bool hidden) {
        ObjectiveState objective;
        objective.m_name = InternString(name);
        objective.m_progress = progress;
        objective.m_targetCount = target;
        objective.m_state = stateValue;
        objective.m_hidden = hidden;
        return objective;
    };
    const std::vector<ObjectiveState> states = {
        state("brief_raiders", 2, 5, 1, false),
        state("brief_secret", 0, 1, 1, true),
        state("brief_alarm", 1, 3, 1, false),
        state("brief_raiders", 5, 5, ObjectiveState::kCompleted, false),
    };
    MissionObjectivesScreen screen(m_ui.GetGameComponents(), &m_context,
                                   EncounterDefinition::GetTable().Find("brief_enc"), states);
    EXPECT_EQ(RowTexts(screen),
              (std::vector<std::string>{std::string(kRaiders) + " (2/5)", std::string(kEvacuate) + " (2)",
                                        std::string(kRaiders) + " (5/5)"}));
    const auto& items = screen.GetItems();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const bool done = i == 2;
        ASSERT_NE(items[i]->GetButton(), nullptr);
        EXPECT_EQ(items[i]->GetButton()->m_toggled, done);
        EXPECT_FLOAT_EQ(items[i]->GetLabel()->GetSprite()->color.a, done ? 0.4f : 1.0f);
    }
}

} // namespace
} // namespace zov
