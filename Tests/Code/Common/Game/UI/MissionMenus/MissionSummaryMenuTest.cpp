#include "MissionSummaryMenu.h"

#include "CrewMenuEnvironment.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LocationState.h"
#include "MissionInfoIcon.h"
#include "MissionSummaryMenuSub.h"
#include "WidgetModalMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// A won mission's counts, as the mission's end hands them over.
struct SummaryRun
{
    int32_t previousBest = 1;
    int32_t maximum = 4;
    int32_t objectiveStars = 2;
    int32_t objectiveStarsAvailable = 3;
    int32_t chestsAvailable = 2;
    int32_t chestsTaken = 1;
    int32_t casualties = 1;
    bool replay = true;
};

// The summary opened through the in-game interface on the sample art, over a location
// whose best is stored the way the mission's end stores it.
class MissionSummaryMenuTest : public ::testing::Test
{
protected:
    void Open(const SummaryRun& run)
    {
        Persistent& campaign = m_env.Campaign();
        LocationState& location = campaign.GetLocationState("mst_location");
        location.m_attainableReputation = run.maximum;
        location.m_conversationsSeen = run.replay;
        if (run.previousBest > 0) {
            location.SetValue(run.previousBest, campaign);
        }
        m_totalBefore = campaign.GetReputationTotal();
        m_env.m_ui.OpenMissionSummaryMenu(location, nullptr, run.previousBest, run.objectiveStars,
                                          run.objectiveStarsAvailable, run.chestsAvailable, run.chestsTaken,
                                          run.casualties, [this] { ++m_closed; });
        // The mission's end stores a better result right after opening.
        const int32_t result = run.objectiveStars + run.chestsTaken - run.casualties;
        if (result > location.m_bestReputation) {
            location.SetValue(result, campaign);
        }
        m_slot = dynamic_cast<WidgetModalMenu*>(m_env.m_ui.GetMenu(UserInterface::MenuSlot::Summary));
        ASSERT_NE(m_slot, nullptr);
        m_menu = dynamic_cast<MissionSummaryMenu*>(&m_slot->GetMenu());
        ASSERT_NE(m_menu, nullptr);
    }

    void Update() { m_slot->Update(kStep); }

    void Press(const char* action)
    {
        UserInput input = test::CrewMenuEnvironment::PressOf(action);
        EXPECT_TRUE(m_slot->HandleInput(input));
    }

    // Updates until the summary waits for "continue"; false when it never does.
    bool RunToContinue()
    {
        for (int i = 0; i < 1200 && m_menu->GetPhase() != 3; ++i) {
            Update();
        }
        return m_menu->GetPhase() == 3;
    }

    size_t StepSounds() const
    {
        return static_cast<size_t>(std::count_if(
            m_env.m_context.m_soundRequests.begin(), m_env.m_context.m_soundRequests.end(),
            [](const auto& request) { return std::string(request.m_name.c_str()) == MissionSummaryMenu::kStepSound; }));
    }

    static size_t Revealed(const std::vector<std::shared_ptr<MissionInfoIcon>>& icons)
    {
        return static_cast<size_t>(std::count_if(icons.begin(), icons.end(),
                                                 [](const auto& icon) { return icon->GetState() != "frozen"; }));
    }

    Label* SubLabel(const char* name) const { return m_menu->GetSub().FindChild<Label>(name); }

    test::CrewMenuEnvironment m_env{"MissionSummaryMenuTest"};
    WidgetModalMenu* m_slot = nullptr;
    MissionSummaryMenu* m_menu = nullptr;
    int32_t m_totalBefore = 0;
    int m_closed = 0;
};

// 3 objective stars with 2 earned, 1 of 2 chests and 1 casualty against a best of 1 out
// of 4: a total of 2, one new star, the territory's total one higher; the change label
// only on a replay, neither label on a first completion.
TEST_F(MissionSummaryMenuTest, CountsTheRunAndAddsTheNewStarsToTheBest)
{
    for (const bool replay : {true, false}) {
        SCOPED_TRACE(replay ? "replay" : "first completion");
        SummaryRun run;
        run.replay = replay;
        Open(run);
        ASSERT_TRUE(RunToContinue());

        using enum MissionSummaryMenu::Row;
        EXPECT_EQ(m_menu->GetIcons(RowObjectives).size(), 3u);
        EXPECT_EQ(Revealed(m_menu->GetIcons(RowObjectives)), 2u);
        EXPECT_EQ(Revealed(m_menu->GetIcons(RowMasterLoot)), 1u);
        ASSERT_EQ(m_menu->GetIcons(RowCasualties).size(), 1u);
        EXPECT_EQ(m_menu->GetIcons(RowCasualties)[0]->GetState(), "outro");
        ASSERT_EQ(m_menu->GetIcons(RowTotal).size(), 4u);
        EXPECT_EQ(Revealed(m_menu->GetIcons(RowTotal)), 2u);

        std::vector<std::string> stars;
        for (const auto& star : m_menu->GetSub().GetStars()) {
            stars.push_back(star->GetState() == "frozen" ? "frozen" : "shown");
        }
        EXPECT_EQ(stars, (std::vector<std::string>{"shown", "shown", "frozen", "frozen"}));
        EXPECT_EQ(SubLabel("label_territory_sum_digit")->GetDisplayText(), std::to_string(m_totalBefore + 1));
        EXPECT_EQ(SubLabel("label_change_yes")->IsHidden(), !replay);
        if (replay) {
            EXPECT_EQ(SubLabel("label_change_yes")->GetDisplayText(), "Best +1");
        }
        EXPECT_TRUE(SubLabel("label_change_no")->IsHidden());
        EXPECT_TRUE(m_menu->GetSub().IsContinueShown());
        EXPECT_FALSE(m_menu->GetSub().GetIndicatorBar()->GetEntries()[1].excluded);

        // "continue" closes both, and the mission's end goes on once. Its button comes
        // with the next update.
        Update();
        Press("menu_accept");
        for (int i = 0; i < 600 && !m_slot->IsClosed(); ++i) {
            Update();
        }
        EXPECT_TRUE(m_slot->IsClosed());
        EXPECT_EQ(m_closed, 1);
        m_closed = 0;
    }
}

// A replay that does not beat the best says so; without casualties their row is dimmed
// and has no icons.
TEST_F(MissionSummaryMenuTest, AReplayWithoutANewBestShowsNoChange)
{
    SummaryRun run;
    run.previousBest = 3;
    run.casualties = 0;
    Open(run);
    const Label* casualties = m_menu->GetRowLabel(MissionSummaryMenu::RowCasualties);
    ASSERT_NE(casualties, nullptr);
    EXPECT_FLOAT_EQ(casualties->GetSprite()->color.a, 0.4f);
    EXPECT_TRUE(m_menu->GetIcons(MissionSummaryMenu::RowCasualties).empty());
    ASSERT_TRUE(RunToContinue());
    EXPECT_FALSE(SubLabel("label_change_no")->IsHidden());
    EXPECT_TRUE(SubLabel("label_change_yes")->IsHidden());
    EXPECT_EQ(SubLabel("label_territory_sum_digit")->GetDisplayText(), std::to_string(m_totalBefore));
}

// Each row is a step of its own 0.4 s apart, each with its sound; "skip" plays the sound
// once and runs the remaining steps one per update without it.
TEST_F(MissionSummaryMenuTest, SkipRunsOneStepPerUpdateWithOneSound)
{
    Open(SummaryRun{});
    for (int i = 0; i < 30; ++i) {
        Update();
    }
    // 0.5 s: the first row shows, the second not yet.
    EXPECT_FALSE(m_menu->GetRowLabel(MissionSummaryMenu::RowObjectives)->IsHidden());
    EXPECT_TRUE(m_menu->GetRowLabel(MissionSummaryMenu::RowMasterLoot)->IsHidden());
    EXPECT_EQ(StepSounds(), 1u);

    Press("skip");
    EXPECT_TRUE(m_menu->IsSkipping());
    EXPECT_EQ(StepSounds(), 2u);
    // Three rows left, the turn to the stars, the stars and "continue": one update each.
    for (int i = 0; i < 5; ++i) {
        Update();
        EXPECT_NE(m_menu->GetPhase(), 3) << "after " << i + 1 << " updates";
    }
    Update();
    EXPECT_EQ(m_menu->GetPhase(), 3);
    EXPECT_EQ(StepSounds(), 2u);

    // Cancel leaves as well as "continue".
    Press("menu_cancel");
    for (int i = 0; i < 600 && !m_slot->IsClosed(); ++i) {
        Update();
    }
    EXPECT_EQ(m_closed, 1);
}

} // namespace
} // namespace zov
