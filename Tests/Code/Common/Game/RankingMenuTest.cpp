/*
 * Checks how a finished campaign is rated, which achievements it unlocks and how the ranking menu
 * shows the result and lets the player leave. Campaign builds the header under test, and the
 * definitions come either from XML inside a test or from the sample content. The rating functions
 * are static and are tested on plain numbers first; the last test then runs a whole menu through
 * time and input. Definitions have to be loaded before anything that sums or looks them up.
 */
#include "RankingMenu.h"

#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "MenuDefinition.h"
#include "MissionObjectiveDefinition.h"
#include "PointerTap.h"
#include "RankingDefinition.h"
#include "ScopedDefinitionTables.h"
#include "TerritoryDefinition.h"
#include "TestPointerConstants.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Clearing the table first leaves just the entries of the given XML, so sums and indices follow
// from the test's text alone. A failed ASSERT returns from this helper only; the calling test goes
// on. The file name is a label, as the XML is parsed from the string.
template <class T>
void LoadXml(DefinitionTable<T>& table, const std::string& xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    table.Clear();
    LoadDefinitionEntries(table, document.document_element(), "ranking_test.xml");
}

// Rounds and fails are counted up one by one, since the header is filled here through its own
// counting calls; a count of 0 leaves them untouched.
PersistentHeader Campaign(int32_t rounds, int32_t reputation, int32_t fails)
{
    PersistentHeader header;
    header.SetNewCampaign(false);
    for (int32_t i = 0; i < rounds; ++i) {
        header.AddRound();
    }
    header.AddReputation(reputation);
    for (int32_t i = 0; i < fails; ++i) {
        header.AddFailedMission();
    }
    return header;
}

class RankingMenuTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, so the menu definitions are read anew every time.
    // Other tables are left to the test that needs them.
    void SetUp() override
    {
        test::RegisterFrontEndWidgetKinds();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
    }

    // A missing label gives a text such as "<no label_rounds_value>", so the comparison fails and
    // names the label instead of dereferencing null.
    static std::string Shown(RankingMenu& menu, const char* label)
    {
        Label* found = menu.FindChild<Label>(label);
        return found != nullptr ? found->GetDisplayText() : std::string("<no ") + label + ">";
    }

    // Declared before the bundle, so it is constructed first and destroyed last.
    test::ScopedDefinitionTables m_tables;
    test::GameMenuBundle m_bundle{"RankingMenuTest", 1920, 1080};
};

// Two entries add up to Gold 5 / Silver 20 of reputation, 40 / 60 rounds and 1 / 5
// fails; the campaign offers 100 reputation.
TEST_F(RankingMenuTest, RanksFollowTheThresholdsSummedOverTheTable)
{
    // Entry b has no Gold for its deaths, which adds 0: the sum stays 1, as checked below.
    LoadXml(RankingDefinition::GetTable(), R"(<RankingDefinitions>
  <Ranking><Name>a</Name><Reputation Gold="3" Silver="12"/><Rounds Gold="30" Silver="50"/><Deaths Gold="1" Silver="2"/></Ranking>
  <Ranking><Name>b</Name><Reputation Gold="2" Silver="8"/><Rounds Gold="10" Silver="10"/><Deaths Silver="3"/></Ranking>
</RankingDefinitions>)");
    const std::shared_ptr<RankingDefinition> thresholds = RankingDefinition::GetTotal();
    ASSERT_EQ(thresholds->m_reputationGold, 5);
    ASSERT_EQ(thresholds->m_reputationSilver, 20);
    ASSERT_EQ(thresholds->m_deathsGold, 1);

    using R = RankingMenu::Rank;
    // The rows sit on the borders. Rounds must stay below a threshold: 39 is gold, 40 silver, 59
    // silver, 60 bronze. Reputation is judged by what is missing from 100, and equal still passes:
    // 95 misses 5 and is gold, 80 misses 20 and is silver, 79 misses 21 and is bronze. Fails may
    // also equal their threshold: 5 is silver, 6 is bronze.
    const struct
    {
        int32_t rounds, reputation, fails;
        R expectRounds, expectReputation, expectFails;
    } cases[] = {
        {39, 95, 1, R::Gold, R::Gold, R::Gold},       // fails equal to gold are gold
        {40, 80, 2, R::Silver, R::Silver, R::Silver}, // rounds equal to gold are silver
        {59, 79, 5, R::Silver, R::Bronze, R::Silver},
        {60, 0, 6, R::Bronze, R::Bronze, R::Bronze},
        {0, 100, 0, R::Gold, R::Gold, R::Gold},
    };
    for (const auto& c : cases) {
        // The offered reputation is passed in as 100, so this test needs no territory or encounter
        // definitions.
        const RankingMenu::Ranks ranks = RankingMenu::RateCampaign(Campaign(c.rounds, c.reputation, c.fails), 100,
                                                                   *thresholds);
        EXPECT_EQ(ranks.rounds, c.expectRounds) << c.rounds;
        EXPECT_EQ(ranks.reputation, c.expectReputation) << c.reputation;
        EXPECT_EQ(ranks.fails, c.expectFails) << c.fails;
    }
}

// A campaign that never chose a difficulty keeps its lowest at the int32 maximum: no
// difficulty is shown and only the rank achievements can unlock.
TEST_F(RankingMenuTest, ALowestDifficultyOutsideTheTableShowsNone)
{
    // The order of the entries matters: a difficulty is noted by its index, so Regular is 0 and
    // Elite is 1.
    LoadXml(DifficultyDefinition::GetTable(), R"(<DifficultyDefinitions>
  <Difficulty><Name>Regular</Name><LocalizedNameId>difficulty_regular</LocalizedNameId>
    <AchievementUnlocks><AchievementUnlock>ach_regular_done</AchievementUnlock></AchievementUnlocks></Difficulty>
  <Difficulty><Name>Elite</Name><LocalizedNameId>difficulty_elite</LocalizedNameId>
    <AchievementUnlocks><AchievementUnlock>ach_elite_done</AchievementUnlock></AchievementUnlocks></Difficulty>
</DifficultyDefinitions>)");
    using Names = std::vector<std::string>;
    // The lists are compared in order: the difficulty's own achievement first, then those for all
    // gold. Index 1 unlocks Elite's achievement but not Regular's, and ach_max_ranking_elite needs
    // both index 1 and all gold.
    const struct
    {
        int32_t lowest; // -1: never chosen
        bool allGold;
        Names unlocked;
        const char* shown;
    } cases[] = {
        {-1, true, Names{"ach_max_ranking_any"}, ""},
        {0, false, Names{"ach_regular_done"}, "difficulty_regular"},
        {0, true, Names{"ach_regular_done", "ach_max_ranking_any"}, "difficulty_regular"},
        {1, true, Names{"ach_elite_done", "ach_max_ranking_any", "ach_max_ranking_elite"}, "difficulty_elite"},
    };
    for (const auto& c : cases) {
        PersistentHeader header = Campaign(1, 0, 0);
        // For -1 the call is skipped, so the header keeps its starting value, which matches no
        // table index.
        if (c.lowest >= 0) {
            header.NoteDifficultyChosen(c.lowest);
        }
        // One flag stands for all three ranks, so a mix of gold and lower ranks is not covered
        // here.
        EXPECT_EQ(RankingMenu::CollectRankingAchievements(header, c.allGold, c.allGold, c.allGold), c.unlocked)
            << c.lowest;
        auto menu = std::make_shared<RankingMenu>(m_bundle.Components(), nullptr, header);
        Label* difficulty = menu->FindChild<Label>("label_difficulty_value");
        ASSERT_NE(difficulty, nullptr);
        EXPECT_EQ(difficulty->GetTextKey(), c.shown) << c.lowest;
    }
    // Pins the starting value that the -1 row depends on.
    EXPECT_EQ(PersistentHeader().GetLowestDifficulty(), std::numeric_limits<int32_t>::max());
}

// Over the sample campaign: every territory's map counts, the labels show the header
// and accept waits out the first 3 s, while a tap closes at once.
TEST_F(RankingMenuTest, TheSampleCampaignIsRatedAndDoneWaitsThreeSeconds)
{
    // A table joins its group's load once asked for.
    TerritoryDefinition::GetTable();
    EncounterDefinition::GetTable();
    MissionObjectiveDefinition::GetTable();
    LoadDefinitionGroup(1);
    LoadDefinitionGroup(2);
    // Computed from the tables just loaded, so it has to come after both groups. The test asks
    // only for more than 0, which lets the sample content change freely.
    const int32_t total = RankingMenu::ComputeTotalReputation();
    EXPECT_GT(total, 0);
    // Reaching the full total leaves no reputation missing, and there are no fails, hence the two
    // gold icons below.
    PersistentHeader header = Campaign(7, total, 0);
    header.SetSecondTime(3725.0);
    // The menu writes through this pointer during its updates, so the flag is declared before both
    // menus and outlives them.
    bool hideLogo = false;
    auto menu = std::make_shared<RankingMenu>(m_bundle.Components(), &hideLogo, header);
    EXPECT_EQ(menu->GetTotalReputation(), total);
    EXPECT_EQ(Shown(*menu, "label_rounds_value"), "7");
    EXPECT_EQ(Shown(*menu, "label_reputation_value"), std::to_string(total) + " / " + std::to_string(total));
    EXPECT_EQ(Shown(*menu, "label_fails_value"), "0");
    EXPECT_EQ(Shown(*menu, "label_time_value"), "01:02:05");
    ASSERT_NE(menu->GetReputationIcon(), nullptr);
    EXPECT_EQ(menu->GetReputationIcon()->GetName(), "ranking_gold");
    ASSERT_NE(menu->GetFailsIcon(), nullptr);
    EXPECT_EQ(menu->GetFailsIcon()->GetName(), "ranking_gold");

    ASSERT_NE(menu->GetIndicatorBar(), nullptr);
    // Held by reference, so the checks below read the flags as each Update leaves them.
    const auto& entries = menu->GetIndicatorBar()->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].excluded) << "the cancel entry never gets a button";
    // 58 steps of 0.05 s make 2.9 s, just short of the limit; the later step of 0.15 s brings it
    // to 3.05 s. Staying clear of exactly 3 s keeps float rounding from deciding the result.
    for (int i = 0; i < 58; ++i) {
        menu->Update(FrameTime{.m_step = 0.05f});
    }
    EXPECT_TRUE(hideLogo);
    EXPECT_TRUE(entries[1].excluded) << "still within the 3 s";
    UserInput accept;
    accept.Press("menu_accept", true);
    menu->HandleInput(accept);
    EXPECT_FALSE(menu->IsClosed());
    menu->Update(FrameTime{.m_step = 0.15f});
    EXPECT_FALSE(entries[1].excluded);
    // The press made during the wait closed nothing, so a new input carries a second one.
    UserInput again;
    again.Press("menu_accept", true);
    menu->HandleInput(again);
    EXPECT_TRUE(menu->IsClosed());

    // The menus let a tap continue: at once.
    auto tapped = std::make_shared<RankingMenu>(m_bundle.Components(), &hideLogo, header);
    // This second menu gets no Update at all, so its wait has not even begun to run down when the
    // tap closes it.
    ASSERT_TRUE(test::InstallPointerConstants());
    UserInput tap;
    test::TapAt(tap, fpVector2(50.0f, 50.0f));
    // The pointer state has to take in the tap before the menu handles the input.
    tap.GetPointerState().Update(tap);
    tapped->HandleInput(tap);
    EXPECT_TRUE(tapped->IsClosed());
}

} // namespace
} // namespace zov
