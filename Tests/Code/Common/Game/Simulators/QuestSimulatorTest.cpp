/*
 * Plays mission objectives against a small tactics fight and checks how kills, script signals and
 * ended player turns move them on. An objective's state runs from 0 (waiting) through 1 (active)
 * and 2 (count reached, completion step queued) to 3 (that step finished). Calls into the quest
 * simulator change progress at once, while announcements, completion events and the start of the
 * next group wait in the world's sequence queue and need ticks to run. The tests add objectives by
 * name to a QuestWorld, activate them, feed them signals and then read the objective, the queue or
 * the recorded HUD calls.
 */
#include "QuestSimulator.h"

#include "Actor.h"
#include "DefinitionText.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveList.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "SoundRequest.h"
#include "TacticsCamera.h"
#include "TestMission.h"
#include "TriggerActionSimulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

void LoadQuestTestObjectives()
{
    // Holds the table generation that was filled, not a plain flag: a flag would stay set after
    // the tables were rebuilt, and the qt_ names would then be missing.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        test::LoadDefinitionText(MissionObjectiveDefinition::GetTable(), "mission_objectives.xml", R"(<Objectives>
            <Objective><Name>qt_kill3</Name><Type>kill</Type><Target>tm_gunner</Target><Count>3</Count></Objective>
            <Objective><Name>qt_kill_missing</Name><Type>kill</Type><Target>tm_gunner</Target><Count>2</Count></Objective>
            <Objective><Name>qt_gunners</Name><Type>kill_any</Type><Target>tm_gunner</Target></Objective>
            <Objective><Name>qt_nobody</Name><Type>kill_any</Type><Target>qt_ghost</Target></Objective>
            <Objective><Name>qt_countdown</Name><Type>script</Type><Target>qt_count</Target><Count>5</Count>
                <Description>qt_countdown_text</Description>
                <MissionItem><Icon>qt_icon</Icon><Countdown>true</Countdown></MissionItem></Objective>
            <Objective><Name>qt_plain</Name><Type>script</Type><Target>qt_plain</Target><Count>4</Count></Objective>
            <Objective><Name>qt_first_a</Name><Type>script</Type><Target>a</Target><Count>1</Count></Objective>
            <Objective><Name>qt_first_b</Name><Type>script</Type><Target>b</Target><Count>1</Count></Objective>
            <Objective><Name>qt_second</Name><Type>script</Type><Target>c</Target><Count>1</Count></Objective>
            <Objective><Name>qt_progress</Name><Type>script</Type><Target>tick</Target><Count>3</Count>
                <OnProgressEvents>
                    <OnProgress><PlaySound Name="qt_every"/></OnProgress>
                    <OnProgress Count="2"><PlaySound Name="qt_two"/></OnProgress>
                </OnProgressEvents></Objective>
            <Objective><Name>qt_wait</Name><Type>wait</Type><Count>2</Count></Objective>
            <Objective><Name>qt_hidden</Name><Type>script</Type><Target>h</Target><Count>1</Count><Hidden>true</Hidden>
                <OnComplete><PlaySound Name="qt_done"/></OnComplete></Objective>
        </Objectives>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The fight of TestMission in tactics, with objectives added to the encounter's list.
class QuestWorld
{
public:
    QuestWorld() : m_simulator(m_mission.World(), m_ui)
    {
        // The definitions have to be loaded before the first Add, which refers to an objective by
        // its name alone. Populate comes after Init because it places the fighters through the
        // simulator's own entity simulator.
        LoadQuestTestObjectives();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        // Entering tactics queued the turns' start; these tests play objectives alone.
        World().m_sequenceQueue.m_sequences.clear();
    }

    // Returns the objective's index in the encounter's list.
    size_t Add(const char* name, int32_t group = 0)
    {
        AddMissionObjective(test::Encounter(World()).m_objectives, m_mission.Campaign().GetQuestState(),
                            InternString(name), group);
        // Relies on the call above having appended one entry at the end of the list.
        return test::Encounter(World()).m_objectives.size() - 1;
    }
    // Looks the entry up afresh on each call, so tests keep an index instead of a reference while
    // the list may still grow.
    ObjectiveState& Objective(size_t index) { return test::Encounter(World()).m_objectives[index]; }
    WorldState& World() { return m_mission.World(); }
    QuestSimulator& Quests() { return m_simulator.GetQuestSimulator(); }

    // The quest tick, then the queue drops finished steps, as the simulator orders them.
    void Tick(float seconds = 0.25f)
    {
        // Just the step length is set; the other fields of the frame time keep their defaults.
        FrameTime time;
        time.m_step = seconds;
        Quests().Update(time);
        m_simulator.GetTriggerActionSimulator().Update(time);
        m_simulator.GetSequenceSimulator().Update(time);
    }
    void TickUntilQueueEmpty()
    {
        // The cap of 100 ticks, 25 s at the default step, keeps a step that does not finish from
        // hanging the test run. Reaching the cap is not reported here, so callers check the
        // resulting state themselves.
        for (int i = 0; i < 100 && !World().m_sequenceQueue.m_sequences.empty(); ++i) {
            Tick();
        }
    }

    // The last HUD row shown for the objective, or null.
    const test::RecordingUserInterface::ObjectiveCall* LastRow(const std::string& name) const
    {
        // There is no early exit from the loop, so a later row replaces an earlier one. The result
        // points into the recorded calls: read it before ticking again, as new rows may move them.
        const test::RecordingUserInterface::ObjectiveCall* row = nullptr;
        for (const auto& call : m_ui.m_objectiveCalls) {
            if (call.m_name == name) {
                row = &call;
            }
        }
        return row;
    }

    // Members are built in declaration order, so this one has to stay first: its initializer seeds
    // the global random generator before the mission and the simulator are created. Likewise
    // m_mission and m_ui must precede m_simulator, which is given references to them.
    bool m_seeded = (CreateGlobalRandom(5), true);
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator;
};

TEST(QuestObjectives, RequiredCountFollowsTheTargetsTheLevelHolds)
{
    struct Case
    {
        const char* objective;
        bool tagGunners; // the two gunners were spawned for the objective
        int32_t required;
        // The state expected right after activation, before a tick has run.
        int32_t state;
    };
    const Case cases[] = {
        // Count 3 but only two placed: two kills do.
        {"qt_kill3", true, 2, 1},
        // Nothing placed for it: cleared on activation.
        {"qt_kill_missing", false, 0, 2},
        // Count 0: every eligible actor of that name.
        {"qt_gunners", false, 2, 1},
        // Nobody eligible: it stays active, nothing can count it.
        {"qt_nobody", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objective);
        // A fresh world per case, so that tags and objectives of one case can't count for the
        // next.
        QuestWorld quest;
        const size_t index = quest.Add(c.objective);
        if (c.tagGunners) {
            for (Actor* gunner : quest.m_mission.enemies) {
                // An actor belongs to a kill objective through this tag, which holds the
                // objective's id. It has to be set before the calls below, after which the
                // required count is read: qt_kill3 asks for 3, finds two tagged gunners and
                // settles on 2.
                gunner->m_generatorTag = quest.Objective(index).m_id;
            }
        }
        quest.Quests().SetupObjectives();
        quest.Quests().ActivateObjectives();
        EXPECT_EQ(quest.Objective(index).m_targetCount, c.required);
        EXPECT_EQ(quest.Objective(index).m_state, c.state);
        // Twenty ticks make 5 s, enough for a queued completion step to run out. An objective
        // cleared on activation thus goes from 2 to 3, and an active one has to remain at 1.
        for (int i = 0; i < 20; ++i) {
            quest.Tick();
        }
        EXPECT_EQ(quest.Objective(index).m_state, c.state == 2 ? 3 : c.state);
    }
}

TEST(QuestObjectives, KillsCountOnlyTargetsAndTheClearingIsAnnouncedAtTheLastKill)
{
    QuestWorld quest;
    const size_t index = quest.Add("qt_kill3");
    for (Actor* gunner : quest.m_mission.enemies) {
        gunner->m_generatorTag = quest.Objective(index).m_id;
    }
    quest.Quests().SetupObjectives();
    quest.Quests().ActivateObjectives();

    // The raider does not carry the objective's tag, so this death must leave the progress alone.
    quest.Quests().OnEntityKilled(quest.m_mission.raider->m_id);
    EXPECT_EQ(quest.Objective(index).m_progress, 0);
    quest.Quests().OnEntityKilled(quest.m_mission.enemies[0]->m_id);
    EXPECT_EQ(quest.Objective(index).m_progress, 1);
    EXPECT_EQ(quest.Objective(index).m_state, 1);
    // A kill that does not complete the objective puts nothing in the queue.
    EXPECT_TRUE(quest.World().m_sequenceQueue.m_sequences.empty());

    const Actor& last = *quest.m_mission.enemies[1];
    quest.Quests().OnEntityKilled(last.m_id);
    EXPECT_EQ(quest.Objective(index).m_state, 2);
    ASSERT_EQ(quest.World().m_sequenceQueue.m_sequences.size(), 1u);
    // The cast is unchecked. It relies on the queue having been emptied in QuestWorld's
    // constructor, so that the single step in it is the objective's.
    const auto& step = static_cast<const SequenceObjective&>(*quest.World().m_sequenceQueue.m_sequences[0]);
    EXPECT_EQ(step.m_mode, SequenceObjectiveMode::Complete);
    EXPECT_TRUE(step.m_announce);
    EXPECT_FALSE(step.m_noCamera);
    EXPECT_FLOAT_EQ(step.m_timer, 1.75f);
    // The camera is expected to travel to the victim of the completing kill, hence the focus point
    // is computed from the second gunner.
    const fpVector2 focus = quest.m_simulator.GetTacticsCamera().GetFocusPoint(last);
    EXPECT_FLOAT_EQ(step.m_camera.m_to.x, focus.x);
    EXPECT_FLOAT_EQ(step.m_camera.m_to.y, focus.y);
    EXPECT_FLOAT_EQ(step.m_camera.m_duration, 0.5f);

    // The announcement: effect, completed row and sound once, then done after 1.75 s.
    quest.Tick();
    ASSERT_EQ(quest.m_ui.m_objectiveEffects.size(), 1u);
    EXPECT_EQ(quest.m_ui.m_objectiveEffects[0].m_effect, "objective_cleared");
    EXPECT_EQ(quest.m_ui.m_objectiveEffects[0].m_objective, "qt_kill3");
    // At 0.25 s a tick the 1.75 s take about seven ticks, far below the helper's cap. The effect
    // count is compared again afterwards to show that the step does not repeat it on every tick.
    quest.TickUntilQueueEmpty();
    EXPECT_EQ(quest.Objective(index).m_state, 3);
    EXPECT_EQ(quest.m_ui.m_objectiveEffects.size(), 1u);
}

TEST(QuestObjectives, HudRowsShowProgressOrTheCountdown)
{
    QuestWorld quest;
    quest.Add("qt_countdown");
    quest.Add("qt_plain");
    quest.Quests().ActivateObjectives();
    quest.Quests().OnScriptObjective("qt_count");
    quest.Quests().OnScriptObjective("qt_count");
    quest.Quests().OnScriptObjective("qt_plain");
    quest.Tick();

    const auto* countdown = quest.LastRow("qt_countdown");
    ASSERT_NE(countdown, nullptr);
    // A countdown row shows what is left, 5 - 2 = 3, and a second number of 0. The plain row below
    // shows progress and requirement, 1 of 4.
    EXPECT_EQ(countdown->m_first, 3);
    EXPECT_EQ(countdown->m_second, 0);
    EXPECT_EQ(countdown->m_description, "qt_countdown_text");
    EXPECT_EQ(countdown->m_icon, "qt_icon");
    const auto* plain = quest.LastRow("qt_plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_first, 1);
    EXPECT_EQ(plain->m_second, 4);
    // Rows are numbered in the order the objectives were added, without gaps.
    EXPECT_EQ(plain->m_index, countdown->m_index + 1);
}

TEST(QuestObjectives, NextGroupStartsOnlyAfterThePreviousIsDoneAndTheActivationStepRan)
{
    QuestWorld quest;
    // Both objectives of group 0 need a single signal, so a and b can be finished one at a time
    // while group 1 waits.
    const size_t a = quest.Add("qt_first_a", 0);
    const size_t b = quest.Add("qt_first_b", 0);
    const size_t second = quest.Add("qt_second", 1);
    quest.Quests().ActivateObjectives();
    EXPECT_EQ(quest.Objective(a).m_state, 1);
    EXPECT_EQ(quest.Objective(b).m_state, 1);
    EXPECT_EQ(quest.Objective(second).m_state, 0);

    quest.Quests().OnScriptObjective("a");
    // While one of the group is active nothing else starts.
    quest.Quests().ActivateObjectives();
    EXPECT_EQ(quest.Objective(second).m_state, 0);
    quest.Quests().OnScriptObjective("b");
    EXPECT_EQ(quest.Objective(b).m_state, 2);

    // Run until both are done: the activation step is queued but has not run yet.
    for (int i = 0; i < 100 && quest.Objective(b).m_state != 3; ++i) {
        quest.Tick();
        // Checked after each tick, including the one that brings b to 3, so an activation that
        // skips the queue would show up here.
        EXPECT_EQ(quest.Objective(second).m_state, 0);
    }
    ASSERT_EQ(quest.Objective(a).m_state, 3);
    ASSERT_EQ(quest.Objective(b).m_state, 3);
    EXPECT_EQ(quest.Objective(second).m_state, 0);
    quest.TickUntilQueueEmpty();
    EXPECT_EQ(quest.Objective(second).m_state, 1);
}

TEST(QuestObjectives, ProgressEventsRunOnEveryUnitOrAtTheirCount)
{
    QuestWorld quest;
    quest.Add("qt_progress");
    quest.Quests().ActivateObjectives();
    // Their actions wait as "event" steps behind the running sequence.
    auto queuedSounds = [&quest] {
        // Filters by step type, because the third unit also completes the objective and other
        // kinds of step may then stand in the queue. The type test is also what makes the cast
        // below valid.
        std::vector<std::string> sounds;
        for (const SequencePtr& step : quest.World().m_sequenceQueue.m_sequences) {
            if (step->m_type == std::string_view(SequenceEvent::kTypeName)) {
                sounds.push_back(static_cast<const SequenceEvent&>(*step).m_event.m_text1.c_str());
            }
        }
        return sounds;
    };
    std::vector<std::string> expected;
    // Nothing ticks in this loop, so the queue keeps every event in order: qt_every, then qt_every
    // and qt_two for the second unit, then qt_every again.
    for (int unit = 1; unit <= 3; ++unit) {
        quest.Quests().OnScriptObjective("tick");
        expected.push_back("qt_every");
        if (unit == 2) {
            expected.push_back("qt_two");
        }
    }
    EXPECT_EQ(queuedSounds(), expected);
    // Progress beyond the required count changes nothing.
    quest.Quests().OnScriptObjective("tick");
    EXPECT_EQ(queuedSounds(), expected);
}

TEST(QuestObjectives, HiddenObjectiveClearsQuietlyButRunsItsCompletionEvents)
{
    QuestWorld quest;
    const size_t index = quest.Add("qt_hidden");
    quest.Quests().ActivateObjectives();
    quest.Quests().OnScriptObjective("h");
    // Just the completion step is queued at this point. The OnComplete sound is not in the queue
    // yet and turns up while it is being drained.
    ASSERT_EQ(quest.World().m_sequenceQueue.m_sequences.size(), 1u);
    const auto& step = static_cast<const SequenceObjective&>(*quest.World().m_sequenceQueue.m_sequences[0]);
    EXPECT_TRUE(step.m_noCamera);
    EXPECT_FALSE(step.m_announce);
    // With no time to wait for, the step can finish without holding up the queue.
    EXPECT_EQ(step.m_timer, 0.0f);

    quest.TickUntilQueueEmpty();
    EXPECT_EQ(quest.Objective(index).m_state, 3);
    EXPECT_EQ(quest.LastRow("qt_hidden"), nullptr);
    EXPECT_TRUE(quest.m_ui.m_objectiveEffects.empty());
    EXPECT_TRUE(quest.m_ui.m_completedObjectives.empty());
    for (const SoundRequest& sound : quest.m_mission.Context().m_soundRequests) {
        EXPECT_STRNE(sound.m_name.c_str(), "objective_complete");
    }
    // The completion's own action still plays.
    const auto& requests = quest.m_mission.Context().m_soundRequests;
    // Counted rather than searched for, so that a completion event run twice would fail too.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const SoundRequest& sound) { return std::string_view(sound.m_name.c_str()) == "qt_done"; }),
              1);
}

TEST(QuestObjectives, ObjectiveStepsBehindAnEvacuationAtTheHeadStillRun)
{
    QuestWorld quest;
    const size_t index = quest.Add("qt_plain");
    quest.Quests().ActivateObjectives();
    // The evacuation step enters the queue before the objective's steps and is still unfinished at
    // the end, so those steps have to run without reaching the head.
    quest.m_simulator.GetSequenceSimulator().PushEvac("evac");
    for (int unit = 0; unit < 4; ++unit) {
        quest.Quests().OnScriptObjective("qt_plain");
    }
    ASSERT_EQ(quest.Objective(index).m_state, 2);
    // A fixed number of ticks, since the evacuation keeps the queue from becoming empty.
    for (int i = 0; i < 20; ++i) {
        quest.Tick();
    }
    EXPECT_EQ(quest.Objective(index).m_state, 3);
    EXPECT_EQ(quest.World().m_sequenceQueue.m_sequences.front()->m_type, "evac");
    EXPECT_FALSE(quest.World().m_sequenceQueue.m_sequences.front()->m_finished);
}

TEST(QuestObjectives, WaitObjectiveCountsPlayerTurnsFromTheFirstRound)
{
    QuestWorld quest;
    const size_t index = quest.Add("qt_wait");
    quest.Quests().ActivateObjectives();
    // The round is written directly, as no turns are played here. Ending a turn in round 0 must
    // not count; rounds 1 and 2 then bring the progress to the required 2.
    test::Turns(quest.World()).m_round = 0;
    quest.Quests().OnPlayerTurnEnded();
    EXPECT_EQ(quest.Objective(index).m_progress, 0);
    for (int32_t round = 1; round <= 2; ++round) {
        test::Turns(quest.World()).m_round = round;
        quest.Quests().OnPlayerTurnEnded();
        EXPECT_EQ(quest.Objective(index).m_progress, round);
    }
    EXPECT_EQ(quest.Objective(index).m_state, 2);
}

} // namespace
} // namespace zov
