/*
 * Checks that HUD plates send out no quads while they have nothing to show, and draw again once
 * they do. Each test changes the mission's state, the bar or the alarm record, lets frames pass
 * where timing matters, then counts what one widget draws into a batch that only counts. The turn
 * banner and the status strip are taken from the fixture's bar, while the alarm strip is built
 * separately on the same environment.
 */
#include "AlarmUI.h"
#include "TacticsUI.h"

#include "ActionTestMission.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "StatusBar.h"
#include "TacticsHudEnvironment.h"
#include "TurnUI.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Quads one widget sends out when drawn on its own.
size_t DrawnQuads(MenuItem& item)
{
    NullTextureBatch quads(4096);
    RenderContext context;
    context.quads = &quads;
    item.Render(context);
    quads.Flush();
    // Adds both counters so the total holds whether quads were already flushed or are still
    // pending.
    return quads.GetFlushedQuadCount() + quads.GetCount();
}

// The HUD's plates over the sample art and the action-test mission: a plate with
// nothing on it is not drawn, and comes back once it has something to show.
class EmptyPlatesTest : public ::testing::Test
{
protected:
    // m_environment is built from the mission's world, so m_mission has to stay declared before
    // it; m_bar comes last and is destroyed first.
    EmptyPlatesTest() : m_environment("EmptyPlatesTest", m_mission.World())
    {
        RegisterActionClasses();
        test::Turns(m_mission.World()).m_turnOrder = {test::TestMission::kPlayerFaction,
                                                      test::TestMission::kEnemyFaction};
        m_bar = std::make_unique<TacticsUI>(m_environment.Components());
    }

    void Step(float seconds)
    {
        m_time += seconds;
        m_bar->Update(FrameTime{seconds, m_time, false});
    }

    test::ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::unique_ptr<TacticsUI> m_bar;
    double m_time = 0.0;
};

TEST_F(EmptyPlatesTest, TheTurnPlateStaysAwayUntilATurnIsAnnounced)
{
    m_mission.Context().SetState(GameState::Roaming);
    TurnUI& banner = m_bar->GetTurnBanner();
    // Two seconds of frames (60 steps of 1/30 s), so a plate that turned up late would fail too.
    // The turn order is already filled by the fixture, which alone must not bring the plate up.
    for (int i = 0; i < 60; ++i) {
        Step(1.0f / 30.0f);
    }
    EXPECT_FALSE(banner.HasSomethingToShow());
    EXPECT_EQ(DrawnQuads(banner), 0u) << "no plate while roaming without a turn";

    m_mission.Context().SetState(GameState::Tactics);
    m_bar->SetTurn("rangers");
    Step(1.0f / 30.0f);
    EXPECT_GT(DrawnQuads(banner), 0u) << "the announced turn";

    // The crew leaves: the banner plays out and goes.
    m_bar->SetTurn("");
    for (int i = 0; i < 90; ++i) {
        Step(1.0f / 30.0f);
    }
    EXPECT_EQ(DrawnQuads(banner), 0u);
}

TEST_F(EmptyPlatesTest, TheRoamingStatusStripWithoutLabelsIsNotDrawn)
{
    m_mission.Context().SetState(GameState::Roaming);
    RenderContext context;
    // No Step runs in this test, so this draw is the bar's one pass between the state change and
    // the checks.
    m_bar->Render(context);
    auto* strip = dynamic_cast<StatusBar*>(m_bar->GetStatusBar());
    ASSERT_NE(strip, nullptr);
    ASSERT_FALSE(strip->IsHidden()) << "the strip belongs to roaming";
    // The sample art gives the roaming strip its back and nothing to show on it.
    ASSERT_EQ(strip->GetMoneyLabel(), nullptr);
    EXPECT_FALSE(strip->HasSomethingToShow());
    EXPECT_EQ(DrawnQuads(*strip), 0u);
    // Its back would be a full-width bar.
    NullTextureBatch quads(4096);
    context.quads = &quads;
    // The qualified call bypasses StatusBar's own Render and draws the back, proving that the zero
    // above is the strip's choice and not missing art.
    strip->MenuItem::Render(context);
    EXPECT_GT(quads.GetCount() + quads.GetFlushedQuadCount(), 0u);
}

TEST_F(EmptyPlatesTest, TheAlarmStripShowsOnlyWhatThreatensOrTicks)
{
    auto encounter = std::make_shared<EncounterDefinition>();
    EncounterDefinition::ReinforcementTier tier;
    tier.m_tier = 1;
    tier.m_displayTier = 1;
    encounter->m_reinforcementTiers.push_back(tier);
    encounter->m_alarmSteps = {EncounterDefinition::AlarmStep{EncounterDefinition::AlarmStep_Timer, "", 3}};
    test::Encounter(m_mission.World()).m_encounter = encounter;
    AlarmUI panel(m_environment.Components());
    AlarmRecord& alarm = test::Alarm(m_mission.World());

    struct Moment
    {
        const char* name;
        bool raised;
        int32_t timer;
        int32_t tier;
        float seconds; // stepped after the change
        bool drawn;
    };
    // The rows run in order on one panel, so each starts from what the last left behind. The third
    // and fourth hold the same record values and differ only in the time that passes.
    const Moment moments[] = {
        {"a quiet ship", false, -1, 0, 0.1f, false},
        {"the timer runs", true, 3, 0, 0.1f, true},
        {"the timer ran out, the tick glows on", true, 0, 0, 0.1f, true},
        {"the glow is gone", true, 0, 0, 3.0f, false},
        {"reinforcements aboard", true, 0, 1, 0.1f, true},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        alarm.m_alarmRaised = m.raised;
        alarm.m_alarmStage = m.raised ? 0 : -1;
        alarm.m_alarmCountdown = m.timer;
        alarm.m_threatLevel = m.tier;
        // The small slack absorbs float rounding in the summed t: 0.1 gives one update and 3.0
        // gives thirty, not an extra one.
        for (float t = 0.0f; t < m.seconds - 1e-4f; t += 0.1f) {
            panel.Update(FrameTime{0.1f, 0.0, false});
        }
        EXPECT_EQ(panel.HasSomethingToShow(), m.drawn);
        EXPECT_EQ(DrawnQuads(panel) > 0, m.drawn);
    }
}

} // namespace
} // namespace zov
