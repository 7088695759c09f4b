/*
 * Tests the tutorial simulator's popups, indicators and control prompts by calling it directly and
 * checking what it leaves behind. Popups are checked in the world's sequence queue and through the
 * campaign's record of shown popups, while indicators and prompts are checked in the lists of a
 * recording user interface. The fixture loads small XML definitions, makes it the player's turn
 * and selects mouse and keyboard before a test body runs. Since refusals can have several causes,
 * the tests clear the queue or restore the turn between steps so that the cause under test is the
 * one left.
 */
#include "ActionTestMission.h"
#include "DefinitionLoader.h"
#include "InputDeviceType.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"
#include "TutorialSimulator.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

// Fills the tutorial and popup tables from inline XML. The fixture constructor calls this for each
// test, so the static generation mark lets later calls skip the parsing while the tables still
// hold these entries.
void LoadTutorialTestDefinitions()
{
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document tutorials;
        tutorials.load_string(R"(<Tutorials>
            <Tutorial><Name>tutt_move</Name>
                <Indicators InputFlavor="mouse_and_keyboard">
                    <Indicator Action="move" Text="tutt_move_mouse" Life="4"/></Indicators>
                <Indicators InputFlavor="gamepad_generic">
                    <Indicator Action="move_up" Text="tutt_move_pad" Life="5"/></Indicators>
            </Tutorial>
            <Tutorial><Name>tutt_filtered</Name>
                <Indicators><Indicator Action="move" Text="tutt_aim" Filter="aim_gizmo"/></Indicators>
            </Tutorial>
            <Tutorial><Name>tutt_pair</Name>
                <Indicators>
                    <Indicator Action="move" Text="tutt_first"/>
                    <Indicator Action="activate" Text="tutt_second" TextOnTarget="true" Offset="10;20"/>
                </Indicators>
            </Tutorial>
            <Tutorial><Name>tutt_aim</Name>
                <Indicators>
                    <Indicator Action="activate" Text="tutt_aim_free" Filter="aim_gizmo" TextOnTarget="true" Offset="0;-30"/>
                    <Indicator Action="activate" Text="tutt_aim_hit" Filter="aim_gizmo_at_target" TextOnTarget="true" Offset="0;-40"/>
                </Indicators>
            </Tutorial>
        </Tutorials>)");
        LoadDefinitionEntries(TutorialDefinition::GetTable(), tutorials.document_element(), "tutt_tutorials.xml");
        pugi::xml_document popups;
        popups.load_string(R"(<TutorialPopups>
            <TutorialPopup><Name>tutt_popup</Name><HeaderId>tutt_popup_header</HeaderId>
                <DescriptionId>tutt_popup_text</DescriptionId></TutorialPopup>
        </TutorialPopups>)");
        LoadDefinitionEntries(TutorialPopupDefinition::GetTable(), popups.document_element(), "tutt_popups.xml");
        // Recorded after both tables are filled, so a generation that counts as loaded has the
        // tutorials and the popups.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Member order matters: m_tutorials is built from the simulator and world of m_mission, so
// m_mission has to be declared first and is destroyed last.
class TutorialSimulatorTest : public ::testing::Test
{
protected:
    TutorialSimulatorTest()
    {
        LoadTutorialTestDefinitions();
        // With one faction in the order and index 0, the current faction is the player's.
        // Indicators are refused on another faction's turn, so the tests rely on this start.
        test::Turns(World()).m_turnOrder = {World().GetPlayerFaction()};
        test::Turns(World()).m_currentFactionIndex = 0;
        m_tutorials.SetInputDeviceType(InputDeviceMouseAndKeyboard);
    }

    WorldState& World() { return m_mission.World(); }
    test::RecordingUserInterface& UI() { return m_mission.UI(); }

    test::ActionTestMission m_mission;
    TutorialSimulator m_tutorials{m_mission.Sim(), m_mission.World()};
};

// A popup is queued once per campaign, for the player's actors, when no other actor
// effect is pending; a name that no popup definition holds shows nothing.
TEST_F(TutorialSimulatorTest, PopupsWaitForPendingEffectsAndShowOnce)
{
    Actor& crew = m_mission.Crew();
    ASSERT_FALSE(m_mission.Mission().enemies.empty());
    Actor& enemy = *m_mission.Mission().enemies.front();

    // Any pending actor effect will do here; it need not be a popup. The refusal must also leave
    // the popup unmarked, or the successful call further down would fail.
    m_mission.Sim().GetSequenceSimulator().PushActorEffect(crew, "other_effect");
    EXPECT_FALSE(m_tutorials.TryShowActorPopup(crew, "tutt_popup"));
    EXPECT_TRUE(m_mission.Context().ShouldShowTutorialPopup("tutt_popup")) << "a refused popup stays unshown";
    // Emptied so that the next two refusals come from the enemy actor and the unknown name, not
    // from the pending effect.
    World().m_sequenceQueue.m_sequences.clear();

    EXPECT_FALSE(m_tutorials.TryShowActorPopup(enemy, "tutt_popup"));
    EXPECT_FALSE(m_tutorials.TryShowActorPopup(crew, "tutt_no_such_popup"));
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty());

    ASSERT_TRUE(m_tutorials.TryShowActorPopup(crew, "tutt_popup"));
    const auto* step = PendingSequence<SequenceActorEffect>(World().m_sequenceQueue);
    // Stops the test here if nothing was queued, since the checks below dereference the step.
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_tutorialPopup, "tutt_popup");
    EXPECT_EQ(step->m_worldText, "modifier_positive");
    EXPECT_EQ(step->m_text, LocalizationHandler::GetTextOrKey("tutt_popup_header"));
    EXPECT_FALSE(m_mission.Context().ShouldShowTutorialPopup("tutt_popup"));

    // The popup just queued is itself a pending actor effect. Without this clear, the refusal
    // below would not show that the campaign remembers the popup.
    World().m_sequenceQueue.m_sequences.clear();
    EXPECT_FALSE(m_tutorials.TryShowActorPopup(crew, "tutt_popup")) << "shown once per campaign";
}

// A reset request switches popups back on and forgets the shown ones, once; without a
// request the campaign's choice stands.
TEST_F(TutorialSimulatorTest, AResetRequestBringsTheShownPopupsBackOnce)
{
    Actor& crew = m_mission.Crew();
    Persistent& campaign = m_mission.Context().GetCampaign();
    ASSERT_TRUE(m_tutorials.TryShowActorPopup(crew, "tutt_popup"));
    World().m_sequenceQueue.m_sequences.clear();
    // This flag has to survive a reset call made without a request and be cleared by one made with
    // a request, so it tells the two calls apart.
    campaign.SetCampaignComplete(true);

    m_tutorials.ResetTutorialPopupsIfRequested();
    EXPECT_TRUE(campaign.IsCampaignComplete());
    EXPECT_FALSE(m_tutorials.TryShowActorPopup(crew, "tutt_popup"));

    campaign.SetTutorialResetRequested(true);
    m_tutorials.ResetTutorialPopupsIfRequested();
    EXPECT_FALSE(campaign.IsCampaignComplete());
    EXPECT_FALSE(campaign.IsTutorialResetRequested());
    EXPECT_TRUE(m_tutorials.TryShowActorPopup(crew, "tutt_popup")) << "shown again after the reset";
    // Clears the popup shown after the reset, so the last refusal can't be put down to a busy
    // queue. A second reset would have forgotten the popup and let it show again.
    World().m_sequenceQueue.m_sequences.clear();

    m_tutorials.ResetTutorialPopupsIfRequested();
    EXPECT_FALSE(m_tutorials.TryShowActorPopup(crew, "tutt_popup")) << "the request was spent";
}

// The HUD is told whether the indicator differs from the last one shown: by tutorial
// or by device.
TEST_F(TutorialSimulatorTest, IndicatorReportsChangeByTutorialAndDevice)
{
    struct Step
    {
        const char* tutorial;
        int32_t device;
        bool expectShown;
        const char* action;
        bool changed;
    };
    // The rows share one simulator and must stay in this order, because the changed flag compares
    // with the row before. Row 1 has no predecessor and reports true, row 2 repeats it and reports
    // false, and row 3 keeps the tutorial but switches device, so it reports true with the
    // gamepad's own action, move_up. The last two show nothing: one tutorial's only line carries
    // an aim filter, the other has no definition.
    const Step steps[] = {
        {"tutt_move", InputDeviceMouseAndKeyboard, true, "move", true},
        {"tutt_move", InputDeviceMouseAndKeyboard, true, "move", false},
        {"tutt_move", InputDeviceGamepadGeneric, true, "move_up", true},
        {"tutt_move", InputDeviceGamepadGeneric, true, "move_up", false},
        {"tutt_filtered", InputDeviceGamepadGeneric, false, "", false},
        {"tutt_no_such_tutorial", InputDeviceGamepadGeneric, false, "", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.tutorial) + " on device " + std::to_string(step.device));
        // Emptied so the size checked below counts this row's call alone.
        UI().m_indicatorEntries.clear();
        m_tutorials.SetInputDeviceType(step.device);
        m_tutorials.ShowIndicator(step.tutorial);
        // A fatal check, so entry 0 is read only when it exists.
        ASSERT_EQ(UI().m_indicatorEntries.size(), step.expectShown ? 1u : 0u);
        if (step.expectShown) {
            EXPECT_EQ(UI().m_indicatorEntries[0].m_action, step.action);
            EXPECT_EQ(UI().m_indicatorEntries[0].m_changed, step.changed);
        }
    }
}

TEST_F(TutorialSimulatorTest, NothingShowsOutsideThePlayersTurnOrWhileTheQueueIsBusy)
{
    // The index stays 0, so replacing the list alone makes the enemy faction current.
    test::Turns(World()).m_turnOrder = {"enemy"};
    m_tutorials.ShowIndicator("tutt_move");
    // The player's turn is restored first, leaving the queued effect as the reason for the next
    // two refusals.
    test::Turns(World()).m_turnOrder = {World().GetPlayerFaction()};
    m_mission.Sim().GetSequenceSimulator().PushActorEffect(m_mission.Crew(), "busy");
    m_tutorials.ShowIndicator("tutt_move");
    // The anchored call reports through m_prompts and the single indicator through
    // m_indicatorEntries, so both lists are checked.
    m_tutorials.ShowIndicatorsAt("tutt_pair", fpVector2{0.0f, 0.0f});
    EXPECT_TRUE(UI().m_indicatorEntries.empty());
    EXPECT_TRUE(UI().m_prompts.empty());
}

// Only the second indicator is placed: the first line stays at the anchor, the second
// sits at anchor + offset, and the strip is moved there.
TEST_F(TutorialSimulatorTest, IndicatorsAtAnchorFollowThePlacedOffset)
{
    const fpVector2 anchor{100.0f, 50.0f};
    m_tutorials.ShowIndicatorsAt("tutt_pair", anchor);
    ASSERT_EQ(UI().m_prompts.size(), 2u);
    EXPECT_EQ(UI().m_promptMode, 4);
    EXPECT_EQ(UI().m_prompts[0].inputAction, "move");
    EXPECT_EQ(UI().m_prompts[0].position, anchor);
    EXPECT_EQ(UI().m_prompts[1].inputAction, "activate");
    // The second line has Offset 10;20, so 100 + 10 and 50 + 20 give 110, 70. The first has no
    // offset and keeps 100, 50.
    EXPECT_EQ(UI().m_prompts[1].position, (fpVector2{110.0f, 70.0f}));
    EXPECT_EQ(UI().m_promptAnchor, (fpVector2{110.0f, 70.0f}));
}

TEST_F(TutorialSimulatorTest, ControlPromptsFollowTheDeviceAndTheAim)
{
    // Touch input gets no control prompts at all, so this runs first, while the list is still
    // empty.
    m_tutorials.SetInputDeviceType(InputDeviceTouchscreen);
    m_tutorials.ShowControlPrompts();
    EXPECT_TRUE(UI().m_prompts.empty());

    m_tutorials.SetInputDeviceType(InputDeviceMouseAndKeyboard);
    m_tutorials.ShowControlPrompts();
    ASSERT_EQ(UI().m_prompts.size(), 5u);
    EXPECT_EQ(UI().m_promptMode, 2);
    EXPECT_EQ(UI().m_prompts[4].inputAction, "end_turn");

    // Aiming swaps the five prompts for a set of three. The list isn't cleared in between, so a
    // size of 3 rather than 8 also shows that a new set replaces the old one.
    m_mission.Crew().m_aim.m_aiming = true;
    m_tutorials.ShowControlPrompts();
    ASSERT_EQ(UI().m_prompts.size(), 3u);
    EXPECT_EQ(UI().m_prompts[1].inputAction, "activate");
}

// While the aim handle shows, the lines sit at the aim point: the at-target ones when a
// live, active enemy lies under it, else the plain aiming ones.
TEST_F(TutorialSimulatorTest, AimIndicatorsFollowWhatTheAimPointCovers)
{
    Actor& crew = m_mission.Crew();
    Actor& enemy = *m_mission.Mission().enemies.front();
    // The at-target line needs an active enemy, so without this the second case would get the
    // plain aiming text.
    enemy.m_activated = true;
    const fpVector2 onEnemy = enemy.m_physics.GetPosition() + fpVector2{0.0f, -45.0f};
    struct Case
    {
        const char* label;
        bool handleShown;
        fpVector2 aimPoint;
        // Null means that no prompt is expected.
        const char* expectedText;
        fpVector2 offset;
    };
    // With the enemy at x, y, the second case aims at y - 45 and expects its line at y - 85. The
    // third aims at y - 445, clear of the enemy, and expects the other line at y - 475.
    const Case cases[] = {
        {"handle hidden", false, onEnemy, nullptr, {}},
        {"on the enemy", true, onEnemy, "tutt_aim_hit", {0.0f, -40.0f}},
        {"in the open", true, onEnemy + fpVector2{0.0f, -400.0f}, "tutt_aim_free", {0.0f, -30.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UI().m_prompts.clear();
        // ShowAimIndicators receives only the tutorial name, so the handle flag and the aim point
        // have to be set in the world before the call.
        World().m_tacticsCamera.m_aimHandleShown = c.handleShown;
        crew.m_aim.m_aimPoint = c.aimPoint;
        m_tutorials.ShowAimIndicators("tutt_aim");
        if (c.expectedText == nullptr) {
            EXPECT_TRUE(UI().m_prompts.empty());
            continue;
        }
        ASSERT_EQ(UI().m_prompts.size(), 1u);
        EXPECT_EQ(UI().m_prompts[0].text, c.expectedText);
        EXPECT_EQ(UI().m_prompts[0].position, c.aimPoint + c.offset);
        EXPECT_EQ(UI().m_promptMode, 3);
    }
}

} // namespace
} // namespace zov
