/*
 * Sets up the alarm panel by writing the world's alarm record and the encounter's step list
 * directly, then runs a panel update and reads back the timer label, the tick count, the sound
 * requests and the icon row. The tests advance no turns themselves, so a case is just the record
 * it sets. The timer test needs one panel to see its cases in order, since a tick depends on what
 * was shown before, while the row test builds a new panel per case. The last test also renders
 * before it reads where the icons landed.
 */
#include "AlarmUI.h"

#include "ActionTestMission.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Label.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "TacticsHudEnvironment.h"
#include "TurnSimulator.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

using Step = EncounterDefinition::AlarmStep;
using Icon = AlarmUI::IconKind;

// The alarm panel of the sample art over the action-test mission, in an encounter whose
// tiers 1 to 4 show 1, 2, 3 and 4 icons.
class AlarmUITest : public ::testing::Test
{
protected:
    // m_environment is built from m_mission's world, so m_mission must stay declared above it. The
    // encounter goes into the world before the panel is made, and the fixture keeps a pointer to
    // it so that a test can swap the alarm steps afterwards.
    AlarmUITest() : m_environment("AlarmUITest", m_mission.World())
    {
        m_encounter = std::make_shared<EncounterDefinition>();
        // Tier and display tier are equal here, so icon counts can be read straight off the tier
        // numbers. Tier 0 gets no entry, which the row test uses for "no reinforcements now".
        for (int32_t tier = 1; tier <= 4; ++tier) {
            EncounterDefinition::ReinforcementTier entry;
            entry.m_tier = tier;
            entry.m_displayTier = tier;
            m_encounter->m_reinforcementTiers.push_back(entry);
        }
        test::Encounter(m_mission.World()).m_encounter = m_encounter;
        m_panel = std::make_unique<AlarmUI>(m_environment.Components());
    }

    // Writes the three fields as given, with no check that they agree. The step is an index into
    // m_alarmSteps, and the tests pass -1 for both step and timer while the alarm is not raised.
    void SetAlarm(bool raised, int32_t step, int32_t timer)
    {
        AlarmRecord& alarm = test::Alarm(m_mission.World());
        alarm.m_alarmRaised = raised;
        alarm.m_alarmStage = step;
        alarm.m_alarmCountdown = timer;
    }

    void Update(float seconds = 1.0f / 30.0f) { m_panel->Update(FrameTime{seconds, 0.0, false}); }

    // A running total for the whole test: nothing here clears the requests, so it can be compared
    // with the panel's own tick count after any update.
    size_t TickSounds()
    {
        const auto& requests = m_mission.Context().m_soundRequests;
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [](const auto& r) { return std::string_view(r.m_name.c_str()) == "alarm_tick"; }));
    }

    // The row as "R+" (active reinforcements), "R-" (upcoming) and so on, in row order.
    std::vector<std::string> Row() const
    {
        std::vector<std::string> row;
        for (const AlarmUI::Icon& icon : m_panel->GetIcons()) {
            // A kind that is neither reinforcements nor turret reads as "S", so an unexpected icon
            // still shows up as a mismatch in the row.
            const char* kind = icon.kind == AlarmUI::kIconReinforcements ? "R"
                               : icon.kind == AlarmUI::kIconTurret      ? "T"
                                                                        : "S";
            row.push_back(std::string(kind) + (icon.active ? "+" : "-"));
        }
        return row;
    }

    test::ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::shared_ptr<EncounterDefinition> m_encounter;
    std::unique_ptr<AlarmUI> m_panel;
};

TEST_F(AlarmUITest, ARunningTimerTicksOncePerChange)
{
    m_encounter->m_alarmSteps = {Step{EncounterDefinition::AlarmStep_Timer, "", 3},
                                 Step{EncounterDefinition::AlarmStep_Reinforcements, "", 2},
                                 Step{EncounterDefinition::AlarmStep_Timer, "", 2}};
    // Each entry: the alarm now, then the label shown (empty: hidden) and the ticks so far.
    struct Case
    {
        const char* name;
        bool raised;
        int32_t step;
        int32_t timer;
        const char* label;
        int32_t ticks;
    };
    // The order matters, as one panel lives through all the cases. The number shown goes from
    // hidden to 3 (tick 1), stays 3, then drops to 2 (tick 2). Moving to step 2, the second timer,
    // leaves the 2 on show and adds no tick, and reaching 0 hides the label silently.
    const Case cases[] = {
        {"before the alarm", false, -1, -1, "", 0},
        {"raised with 3 rounds", true, 0, 3, "3", 1},
        {"nothing changed", true, 0, 3, "3", 1},
        {"the next round", true, 0, 2, "2", 2},
        {"a new step, the same timer", true, 2, 2, "2", 2},
        {"the timer ran out", true, 2, 0, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAlarm(c.raised, c.step, c.timer);
        Update();
        Label* label = m_panel->GetTimerLabel();
        ASSERT_NE(label, nullptr);
        // A hidden label counts as empty whatever text it still holds, so the last case does not
        // depend on the text being cleared.
        EXPECT_EQ(label->IsHidden() ? std::string() : label->GetDisplayText(), c.label);
        EXPECT_EQ(m_panel->GetTickCount(), c.ticks);
        EXPECT_EQ(TickSounds(), static_cast<size_t>(c.ticks));
    }
    // The last case left the alarm raised with its timer at 0, and the glow must still be there.
    EXPECT_GT(m_panel->GetGlow(), 0.0f);
}

TEST_F(AlarmUITest, TheRowShowsTheThreatNowAndWhatTheStepsUpToTheNextTimerAdd)
{
    using enum EncounterDefinition::AlarmStepType;
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int32_t tierNow;
        TurretState turrets;
        bool raised;
        std::vector<std::string> row;
    };
    // Upcoming reinforcement icons are the difference between the tiers: 4 - 2 = 2 in the first
    // case and 3 - 1 = 2 in the fourth. In the fourth the scan ends at the second timer step, so
    // the self-destruct behind it adds no "S-". Turret icons come before reinforcements among the
    // active ones, and an upcoming turret icon needs turrets that are not Off.
    const Case cases[] = {
        {"tier 2 now, tier 4 next: two active, two upcoming",
         {{AlarmStep_Timer, "", 3}, {AlarmStep_Reinforcements, "", 4}},
         2,
         TurretState::Off,
         true,
         {"R+", "R+", "R-", "R-"}},
        {"awake turrets and a turret step ahead",
         {{AlarmStep_Timer, "", 3}, {AlarmStep_WakeTurrets, "", 0}},
         1,
         TurretState::Active,
         true,
         {"T+", "R+", "T-"}},
        {"no turrets, a turret step ahead: none shown",
         {{AlarmStep_Timer, "", 3}, {AlarmStep_WakeTurrets, "", 0}},
         0,
         TurretState::Off,
         true,
         {}},
        {"a self-destruct after the next timer is not scanned",
         {{AlarmStep_Timer, "", 3}, {AlarmStep_Reinforcements, "", 3}, {AlarmStep_Timer, "", 2},
          {AlarmStep_SelfDestruct, "", 0}},
         1,
         TurretState::Off,
         true,
         {"R+", "R-", "R-"}},
        {"before the alarm only the threat now",
         {{AlarmStep_Timer, "", 3}, {AlarmStep_Reinforcements, "", 4}},
         2,
         TurretState::Active,
         false,
         {"T+", "R+", "R+"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_encounter->m_alarmSteps = c.steps;
        AlarmRecord& alarm = test::Alarm(m_mission.World());
        alarm.m_threatLevel = c.tierNow;
        alarm.m_turretState = c.turrets;
        // A fresh panel sees the change.
        m_panel = std::make_unique<AlarmUI>(m_environment.Components());
        // A raised alarm stands at step 0, the first timer, with its 3 rounds left, so the steps
        // from index 1 on are what lies ahead.
        SetAlarm(c.raised, c.raised ? 0 : -1, c.raised ? 3 : -1);
        Update();
        EXPECT_EQ(Row(), c.row);
    }
}

TEST_F(AlarmUITest, IconsLineUpFromTheRightEdgeInRowOrder)
{
    m_encounter->m_alarmSteps = {Step{EncounterDefinition::AlarmStep_Timer, "", 3},
                                 Step{EncounterDefinition::AlarmStep_Reinforcements, "", 4}};
    // Tier 2 now and tier 4 ahead give two active and two upcoming icons, the four expected below.
    test::Alarm(m_mission.World()).m_threatLevel = 2;
    SetAlarm(true, 0, 3);
    Update();
    RenderContext context;
    NullTextureBatch quads(64);
    context.quads = &quads;
    m_panel->Render(context);
    MenuItem* row = m_panel->GetIconRow();
    ASSERT_NE(row, nullptr);
    // Holds the edge where the next icon must end. It starts at the row's right side and moves to
    // each icon's left side, so a gap or an overlap between neighbours fails the check.
    float right = row->GetAbsoluteRect().x + row->GetAbsoluteRect().w;
    ASSERT_EQ(m_panel->GetIcons().size(), 4u);
    for (const AlarmUI::Icon& icon : m_panel->GetIcons()) {
        const fpRect& r = icon.item->GetAbsoluteRect();
        EXPECT_GT(r.w, 0.0f);
        EXPECT_NEAR(r.x + r.w, right, 1e-3f);
        right = r.x;
    }
}

} // namespace
} // namespace zov
