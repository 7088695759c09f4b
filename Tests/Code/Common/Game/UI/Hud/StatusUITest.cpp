/*
 * Checks the status panel's reputation, territory, guard timer and objective rows by changing the
 * mission's state and reading the widgets after timed updates, without drawing anything. The
 * fixture makes it the player's turn and builds the panel over the mission's world. Requests such
 * as RequestReputation have to come before the Step that should act on them, and the expected
 * fades follow from the summed step lengths.
 */
#include "StatusUI.h"

#include "ActionGuard.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "Bar.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Label.h"
#include "LogCapture.h"
#include "ObjectiveRows.h"
#include "Persistent.h"
#include "ScopedConfirmGuard.h"
#include "Sprite.h"
#include "TacticsHudEnvironment.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// The status panel of the sample art over the action-test mission, whose crew actor is
// current in the player's turn.
class StatusUITest : public ::testing::Test
{
protected:
    StatusUITest() : m_environment("StatusUITest", m_mission.World())
    {
        RegisterActionClasses();
        test::Turns(m_mission.World()).m_turnOrder = {test::TestMission::kPlayerFaction,
                                                      test::TestMission::kEnemyFaction};
        // Indexes the order set above: 0 is the player's faction, 1 would make it the enemy's
        // turn.
        test::Turns(m_mission.World()).m_currentFactionIndex = 0;
        m_panel = std::make_unique<StatusUI>(m_environment.Components());
    }

    void Step(float seconds)
    {
        m_time += seconds;
        m_panel->Update(FrameTime{seconds, m_time, false});
    }

    // Hidden, without a sprite and fully clear all give 0 here, so a test that must tell them
    // apart asks IsHidden or reads the sprite itself.
    static float AlphaOf(const MenuItem* item)
    {
        return item->IsHidden() || item->GetSprite() == nullptr ? 0.0f : item->GetSprite()->color.a;
    }

    // Makes the crew actor's guard its current action.
    void SelectGuard()
    {
        Actor& crew = m_mission.Crew();
        m_mission.Actions().AddAction(crew, "guard");
        crew.m_currentAction = crew.m_actions.back();
        // A fatal assertion in a helper leaves only the helper; the calling test would still run
        // on.
        ASSERT_NE(dynamic_cast<ActionGuard*>(crew.m_currentAction.get()), nullptr);
    }

    // The order of these members matters: the environment is constructed from the mission's world,
    // and destruction runs in reverse, so the panel goes first and the mission after the
    // environment.
    test::ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::unique_ptr<StatusUI> m_panel;
    double m_time = 0.0;
};

TEST_F(StatusUITest, FindsItsPartsInTheSampleArt)
{
    EXPECT_NE(m_panel->GetObjectives(), nullptr);
    EXPECT_NE(m_panel->GetReputationLabel(), nullptr);
    EXPECT_NE(m_panel->GetTerritoryLabel(), nullptr);
    ASSERT_NE(m_panel->GetGuardLabel(), nullptr);
    ASSERT_NE(m_panel->GetGuardBar(), nullptr);
    // Shown but clear until the first guard.
    EXPECT_FALSE(m_panel->GetGuardLabel()->IsHidden());
    // Read from the sprite directly, since AlphaOf would also give 0 for a hidden label.
    EXPECT_EQ(m_panel->GetGuardLabel()->GetSprite()->color.a, 0.0f);
}

TEST_F(StatusUITest, ReputationFadesWhileAskedAndIsWrittenOnlyWhenThePairChanges)
{
    GameContext& context = m_mission.Context();
    context.m_reputationPair[0] = -3;
    context.m_reputationPair[1] = 10;
    m_panel->RequestReputation();
    Step(0.1f);
    // Half the alpha after 0.1 s puts the whole fade in at 0.2 s.
    EXPECT_NEAR(m_panel->GetReputationAlpha(), 0.5f, 1e-5f);
    EXPECT_EQ(m_panel->GetReputationLabel()->GetDisplayText(), "-3 / 10");
    EXPECT_EQ(m_panel->GetReputationWrites(), 1);

    // Unchanged: not written again; not asked: fading out, gone within 0.2 s.
    Step(0.05f);
    EXPECT_EQ(m_panel->GetReputationWrites(), 1);
    Step(0.1f);
    // After 0.15 s without a request the alpha has stopped at exactly 0 and not run below it.
    EXPECT_EQ(m_panel->GetReputationAlpha(), 0.0f);
    EXPECT_TRUE(m_panel->GetReputationLabel()->IsHidden());

    // With the space map open it shows whole without being asked.
    context.m_reputationPair[0] = 4;
    context.OpenSpaceMap();
    Step(0.1f);
    EXPECT_EQ(AlphaOf(m_panel->GetReputationLabel()), 1.0f);
    EXPECT_EQ(m_panel->GetReputationLabel()->GetDisplayText(), "4 / 10");
    // The pair went from -3 / 10 to 4 / 10, so the count rises from 1 to 2.
    EXPECT_EQ(m_panel->GetReputationWrites(), 2);
    EXPECT_EQ(m_panel->GetReputationAlpha(), 0.0f) << "the stored fade is left alone";
}

TEST_F(StatusUITest, AnUnknownTerritoryFromTheSaveShowsNoneAndIsLoggedOnce)
{
    // Capturing starts before the territory is set, so a line logged by the setter itself would
    // count as well.
    test::LogCapture log;
    m_mission.Context().GetCampaign().SetCurrentTerritory("territory_from_an_old_save");
    // Three updates meet the same unknown name, so a single line shows that it is not reported on
    // every frame.
    for (int i = 0; i < 3; ++i) {
        m_panel->RequestReputation();
        Step(0.1f);
    }
    EXPECT_TRUE(m_panel->GetTerritoryLabel()->IsHidden());
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("territory_from_an_old_save"), std::string::npos);
}

TEST_F(StatusUITest, GuardTimerShowsOnlyWithConfirmationAndFadesOutAfterTheGuard)
{
    SelectGuard();
    {
        // The block ends this setting's scope before the opposite one is made below, so the two do
        // not overlap.
        const test::ScopedConfirmGuard off(false);
        for (int i = 0; i < 10; ++i) {
            Step(0.1f);
        }
        EXPECT_EQ(m_panel->GetGuardLabel()->GetSprite()->color.a, 0.0f);
        EXPECT_EQ(m_panel->GetGuardBar()->GetSprite()->color.a, 0.0f);
    }
    const test::ScopedConfirmGuard on(true);
    Step(0.1f);
    // Already whole after one step of 0.1 s, where the reputation would be at half.
    EXPECT_EQ(AlphaOf(m_panel->GetGuardLabel()), 1.0f);
    EXPECT_EQ(AlphaOf(m_panel->GetGuardBar()), 1.0f);

    // No longer the current action: gone after 1 / 1.4 s, still there just before.
    m_mission.Crew().m_currentAction = nullptr;
    // At 1.4 per second the alpha is 1 - 0.7 * 1.4 = 0.02 here; the next 0.02 s takes it past
    // zero, at about 0.714 s, and both parts hide.
    Step(0.7f);
    EXPECT_GT(AlphaOf(m_panel->GetGuardLabel()), 0.0f);
    EXPECT_FALSE(m_panel->GetGuardBar()->IsHidden());
    Step(0.02f);
    EXPECT_TRUE(m_panel->GetGuardLabel()->IsHidden());
    EXPECT_TRUE(m_panel->GetGuardBar()->IsHidden());
}

TEST_F(StatusUITest, ObjectiveRowsComeAndGoAndEffectsNeedTheirRow)
{
    m_panel->SetObjective(0, "kill_any", "", "", 1, 3);
    m_panel->SetObjective(1, "evacuate", "", "", 0, 0);
    ObjectiveRows* rows = m_panel->GetObjectives();
    ASSERT_EQ(rows->GetEntries().size(), 1u) << "nothing to count, no row";
    EXPECT_EQ(rows->GetChildren().size(), 1u);

    m_panel->ShowObjectiveEffect("objective_cleared", "absent");
    EXPECT_EQ(m_panel->GetEffectCount(), 0u);
    m_panel->ShowObjectiveEffect("objective_cleared", "kill_any");
    m_panel->ShowObjectiveEffect("objective_cleared", "kill_any");
    EXPECT_EQ(m_panel->GetEffectCount(), 1u) << "one at a time";

    // Completed, the row still shows a while; cleared, every row goes.
    m_panel->CompleteObjective("kill_any");
    // A removed row holds for 1 s before it fades, so at this point it is still listed.
    Step(1.0f);
    EXPECT_EQ(rows->GetEntries().size(), 1u);
    // Adds a live row beside the completed one, so that clearing has to take away both kinds.
    m_panel->SetObjective(2, "collect", "", "", 1, 4);
    m_panel->ClearObjectives();
    // Clearing takes a quarter second, which 0.3 s covers, while a row removed singly would still
    // be holding.
    Step(0.3f);
    EXPECT_TRUE(rows->GetEntries().empty());
    EXPECT_TRUE(rows->GetChildren().empty());
}

} // namespace
} // namespace zov
