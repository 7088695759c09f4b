/*
 * Drives a queue of scripted steps through the simulator that pushes, counts down and removes
 * them. Each test pushes steps through the simulator, advances it with Tick() and then reads the
 * queue stored in the world, so both sides work on the same list. Steps leave from the front only,
 * and a step behind an unfinished one stands still. Further tests cover the skip input, the busy
 * flag that a wait puts on its actor, and the camera and timing values that the push methods fill
 * in.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "Constants.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestWorld.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The simulator is built from the world and the user interface, so m_simulator has to stay
// declared after both. Members are destroyed in reverse order, which takes the simulator away
// first.
class SequenceSimulatorTest : public ::testing::Test
{
protected:
    SequenceSimulatorTest() : m_simulator(m_test.World(), m_userInterface)
    {
        // The registry of step types belongs to no fixture object and outlives each test. It is
        // emptied before it is filled and again in the destructor, so that no test depends on what
        // another one registered.
        ClearSequenceTypes();
        RegisterSequenceKinds();
        m_simulator.Init();
    }
    ~SequenceSimulatorTest() override { ClearSequenceTypes(); }

    SequenceSimulator& Sequences() { return m_simulator.GetSequenceSimulator(); }
    MessageQueue& Queue() { return m_test.World().m_sequenceQueue; }

    // Updates the sequence simulator alone, not the whole Simulator, so a change in the queue can
    // only come from the steps' own handling.
    void Tick(float seconds)
    {
        FrameTime time;
        time.m_step = seconds;
        Sequences().Update(time);
    }

    // The id is assigned before the actor is handed over, because the waits below name their actor
    // by id. Ownership moves into the entity simulator, so the reference it returns is the one to
    // keep.
    Actor& AddCrewman()
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("marlow"));
        actor->m_physics.SetPosition({240.0f, 120.0f});
        m_simulator.GetEntitySimulator().AssignId(*actor);
        return static_cast<Actor&>(m_simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
    }

    // The steps' type names, front to back.
    std::vector<std::string> Types()
    {
        std::vector<std::string> types;
        for (const SequencePtr& step : Queue().m_sequences) {
            types.push_back(step->m_type);
        }
        return types;
    }

    test::TestWorld m_test;
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator;
};

TEST_F(SequenceSimulatorTest, TwoWaitsOfOneSecondRunOneAfterTheOther)
{
    // Entity id 0 means that the wait belongs to no actor. Durations and ticks here are multiples
    // of 0.25, which floats hold exactly, so the exact comparisons below are sound.
    Sequences().PushWait(0, "first", 1.0f);
    Sequences().PushWait(0, "second", 1.0f);
    for (int i = 0; i < 3; ++i) {
        Tick(0.25f);
    }
    // Only the front is counted down.
    ASSERT_EQ(Queue().m_sequences.size(), 2u);
    // Three ticks took 0.75 from the first wait, while the second still has its full second.
    EXPECT_EQ(static_cast<SequenceWait&>(*Queue().m_sequences[1]).m_duration, 1.0f);
    // The update that ends the first also counts the second, which now stands in front.
    Tick(0.25f);
    ASSERT_EQ(Queue().m_sequences.size(), 1u);
    EXPECT_EQ(Queue().m_sequences[0]->m_name, "second");
    // The fourth tick brings the first wait to 0 and removes it, then takes the same 0.25 from the
    // second: 1.0 - 0.25 = 0.75.
    EXPECT_EQ(static_cast<SequenceWait&>(*Queue().m_sequences[0]).m_duration, 0.75f);
    // Two more ticks leave 0.25, so the wait must still be queued. The tick after them reaches 0
    // and empties the queue.
    for (int i = 0; i < 2; ++i) {
        Tick(0.25f);
    }
    EXPECT_EQ(Queue().m_sequences.size(), 1u);
    Tick(0.25f);
    EXPECT_TRUE(Queue().m_sequences.empty());
}

TEST_F(SequenceSimulatorTest, FinishedHeadGoesAndTheWaitBehindCountsInTheSameUpdate)
{
    // An update does not end a board step by itself, which makes it a handy block at the front
    // until the test sets m_finished.
    Sequences().PushBoard();
    Sequences().PushWait(0, "after", 1.0f);
    Sequences().PushTurn(SequenceTurnEvent::Start, "start");
    Tick(0.25f);
    // Nothing moves while the board step is unfinished.
    EXPECT_EQ(Types(), (std::vector<std::string>{"board", "wait", "turn"}));
    EXPECT_FLOAT_EQ(static_cast<SequenceWait&>(*Queue().m_sequences[1]).m_duration, 1.0f);

    Queue().m_sequences[0]->m_finished = true;
    Queue().m_sequences[2]->m_finished = true; // finished, but behind an unfinished wait
    Tick(0.25f);
    // The board step is removed, then the wait becomes the front and stops the removal. The turn
    // stays queued although it is finished, because steps behind an unfinished one are not looked
    // at.
    EXPECT_EQ(Types(), (std::vector<std::string>{"wait", "turn"}));
    EXPECT_FLOAT_EQ(static_cast<SequenceWait&>(*Queue().m_sequences[0]).m_duration, 0.75f);
}

TEST_F(SequenceSimulatorTest, CurrentStepBlocksTheQueueWhilePendingLooksPastIt)
{
    // On an empty queue the lookup gives null and nothing counts as unfinished.
    EXPECT_EQ(CurrentSequence<SequenceTurn>(Queue()), nullptr);
    EXPECT_FALSE(HasUnfinishedSequence(Queue()));

    Sequences().PushWait(0, "pause", 0.5f);
    SequenceTurn* turn = Sequences().PushTurn(SequenceTurnEvent::NextFaction, "next");
    // CurrentSequence looks only at the first unfinished step and returns null if that has another
    // type. PendingSequence goes on searching behind it, so it finds the turn that the wait is
    // holding up.
    EXPECT_EQ(CurrentSequence<SequenceTurn>(Queue()), nullptr);
    EXPECT_EQ(PendingSequence<SequenceTurn>(Queue()), turn);
    EXPECT_NE(CurrentSequence<SequenceWait>(Queue()), nullptr);
    EXPECT_TRUE(HasUnfinishedSequence(Queue()));

    // A finished step in front is passed over.
    Queue().m_sequences[0]->m_finished = true;
    EXPECT_EQ(CurrentSequence<SequenceTurn>(Queue()), turn);
    turn->m_finished = true;
    // Both steps are still in the queue here, since no update has run. The lookups go by the
    // finished flags and not by whether the queue is empty.
    EXPECT_EQ(PendingSequence<SequenceTurn>(Queue()), nullptr);
    EXPECT_FALSE(HasUnfinishedSequence(Queue()));
}

TEST_F(SequenceSimulatorTest, WaitHoldsItsActorBusyUntilItEnds)
{
    Actor& actor = AddCrewman();
    Sequences().PushWait(static_cast<int32_t>(actor.m_id), "busy", 0.2f);
    // The actor is marked busy by the push itself, before any update has run.
    EXPECT_TRUE(actor.m_busy);
    Tick(0.1f);
    EXPECT_TRUE(actor.m_busy);
    // 0.2f is exactly twice 0.1f, so the second tick lands on 0 without a rounding remainder and
    // the wait ends here rather than one tick later.
    Tick(0.1f);
    EXPECT_FALSE(actor.m_busy);
    EXPECT_TRUE(Queue().m_sequences.empty());

    // A skipped wait ends at its next update; FinishAllWaits ends every wait at once.
    Sequences().PushWait(static_cast<int32_t>(actor.m_id), "skipped", 10.0f);
    Queue().m_sequences[0]->m_skipped = true;
    // The tick is far shorter than the 10 seconds of the wait, so only the skip flag can have
    // ended it. The actor must be released on this path as well.
    Tick(0.01f);
    EXPECT_TRUE(Queue().m_sequences.empty());
    EXPECT_FALSE(actor.m_busy);

    // The board step in front shows that FinishAllWaits reaches waits anywhere in the queue and
    // leaves steps of other types alone.
    Sequences().PushBoard();
    Sequences().PushWait(static_cast<int32_t>(actor.m_id), "held", 10.0f);
    Sequences().PushWait(0, "nobody", 10.0f);
    Sequences().FinishAllWaits();
    // The actor is free without a further update. The finished waits themselves are still queued,
    // which is why the indices below hold.
    EXPECT_FALSE(actor.m_busy);
    EXPECT_TRUE(Queue().m_sequences[1]->m_finished);
    EXPECT_TRUE(Queue().m_sequences[2]->m_finished);
    EXPECT_FALSE(Queue().m_sequences[0]->m_finished);
}

TEST_F(SequenceSimulatorTest, EachSkipPressMarksOneMoreStep)
{
    // Each action gets a fresh queue of two unskipped steps, so the marks of the previous round
    // cannot count for the next.
    for (const char* action : {"skip", "cancel", "cancel_or_pause"}) {
        SCOPED_TRACE(action);
        Queue().m_sequences.clear();
        Sequences().PushBoard();
        Sequences().PushTurn(SequenceTurnEvent::Start, "start");

        UserInput first;
        first.Press(action, true);
        // The result is false even though a step was marked, so it cannot be used to tell whether
        // the press had an effect.
        EXPECT_FALSE(Sequences().HandleSkip(first));
        EXPECT_TRUE(Queue().m_sequences[0]->m_skipped);
        EXPECT_FALSE(Queue().m_sequences[1]->m_skipped);
        // Only cancel_or_pause is consumed; the others stay for the rest of the input pass.
        EXPECT_EQ(first.PeekPressed(action), std::string(action) != "cancel_or_pause");

        // No update runs between the presses, so the first step is still in front. The second
        // press passes over it because it is already marked and takes the next one.
        UserInput second;
        second.Press(action, true);
        Sequences().HandleSkip(second);
        EXPECT_TRUE(Queue().m_sequences[1]->m_skipped);

        // Nothing left to skip: the press is not consumed.
        UserInput third;
        third.Press(action, true);
        Sequences().HandleSkip(third);
        EXPECT_TRUE(third.PeekPressed(action));
    }

    // An empty queue behaves like one in which everything is already skipped: the press stays
    // available to whoever reads the input next.
    Queue().m_sequences.clear();
    UserInput idle;
    idle.Press("cancel_or_pause", true);
    EXPECT_FALSE(Sequences().HandleSkip(idle));
    EXPECT_TRUE(idle.PeekPressed("cancel_or_pause"));
}

TEST_F(SequenceSimulatorTest, PushesFillTheirStepsFromArgumentsAndConstants)
{
    const Constants& constants = Constants::GetDefault();
    Actor& actor = AddCrewman();
    // Taken before the pushes as the expected camera target. Steps that concern an actor aim at
    // this point and not at its raw position.
    const fpVector2 focus = m_simulator.GetTacticsCamera().GetFocusPoint(actor);
    // Steps without a target of their own, the conversation and the self-destruct below, aim at
    // the current view centre, so it gets a value that no default would match.
    m_test.World().m_tacticsCamera.m_view.m_centre = fpVector2(50.0f, 60.0f);
    m_test.World().m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 800.0f, 400.0f);

    SequenceActorEffect* effect = Sequences().PushActorEffect(actor, "heal");
    EXPECT_EQ(effect->m_actorId, static_cast<int32_t>(actor.m_id));
    EXPECT_EQ(effect->m_name, "heal");
    EXPECT_EQ(effect->m_camera.m_to, focus);
    EXPECT_EQ(effect->m_camera.m_speed, constants.m_actorEffectCameraSpeed);
    EXPECT_EQ(effect->m_camera.m_curve, CurveType::SmoothStep);

    // Switched on first so that the push can be seen to switch the cursor off.
    m_test.World().m_tacticsCamera.m_cursor.m_active = true;
    SequenceCamera* camera = Sequences().PushCamera(fpVector2(1.0f, 2.0f), CurveType::Cubic, "look", 1.5f);
    EXPECT_FALSE(m_test.World().m_tacticsCamera.m_cursor.m_active);
    EXPECT_EQ(camera->m_camera.m_duration, 1.5f);
    // A camera move given by duration leaves its speed at 0, whereas the actor effect above is
    // given by speed.
    EXPECT_EQ(camera->m_camera.m_speed, 0.0f);

    SequenceConversation* talk = Sequences().PushConversation(InternString("intro"));
    EXPECT_EQ(talk->m_camera.m_to, fpVector2(50.0f, 60.0f));
    EXPECT_EQ(talk->m_camera.m_duration, constants.m_conversationCameraTimeMin);

    SequenceTriggerTrap* trap = Sequences().PushTriggerTrap(actor);
    const fpVector2 position = actor.m_physics.GetPosition();
    const fpRect& box = actor.m_physics.m_bounds;
    // The bounds are relative to the actor's position, so the target is the middle of the box plus
    // 100. At y 120, a box with y -90 and height 90 would give 120 - 90 + 45 + 100 = 175.
    EXPECT_FLOAT_EQ(trap->m_camera.m_to.y, position.y + box.y + box.h * 0.5f + 100.0f);
    EXPECT_EQ(trap->m_camera.m_speed, constants.m_trapCameraSpeed);

    SequenceVictory* victory = Sequences().PushVictory(fpVector2(3.0f, 4.0f), "music", "banner", "title", "text");
    EXPECT_TRUE(victory->m_shake);
    EXPECT_EQ(victory->m_camera.m_zoomTo, constants.m_victoryCameraZoom);
    EXPECT_EQ(victory->m_completeTimer, constants.m_victoryCompleteTime);
    EXPECT_EQ(victory->m_bannerTitle, "title");

    SequenceSelfDestruct* blast = Sequences().PushSelfDestruct();
    EXPECT_EQ(blast->m_duration, 2.0f);
    // Still the centre set at the top: the pushes only store targets in their steps and do not
    // move the view.
    EXPECT_EQ(blast->m_camera.m_to, fpVector2(50.0f, 60.0f));

    SequenceTeleport* teleport = Sequences().PushTeleport(actor, iVector2(3, 2), "out", "in", "jump");
    EXPECT_FALSE(teleport->m_camera.m_blocking);
    EXPECT_EQ(teleport->m_target, iVector2(3, 2));
}

TEST_F(SequenceSimulatorTest, GameObjectEffectVariantsSetTheirTypeAndTarget)
{
    const Constants& constants = Constants::GetDefault();
    Actor& object = AddCrewman();
    const fpVector2 focus = m_simulator.GetTacticsCamera().GetFocusPoint(object);
    const int32_t id = static_cast<int32_t>(object.m_id);
    const mapped_const_string_ref sparks = InternString("sparks");
    SequenceSimulator& s = Sequences();

    struct Case
    {
        SequenceGameObjectEffect* step;
        SequenceGameObjectEffectType type;
        int32_t objectId;
        fpVector2 to;
        const char* effect;
        // A linger time of 0 or less is replaced by the default constant. The rows that pass 0.0f
        // and -1.0f expect that constant, the others their own argument.
        float linger;
    };
    const fpVector2 point(7.0f, 8.0f);
    // The pushes run while the table is being built. A braced list is evaluated from left to
    // right, so the rows match the order of the queue.
    const Case cases[] = {
        {s.PushGameObjectEffect(point, sparks, "plain", 0.0f), SequenceGameObjectEffectType::None, 0, point, "sparks",
         constants.m_teleportCameraLingerTime},
        {s.PushSpawnObject("crate", point, sparks, "spawn", 2.0f), SequenceGameObjectEffectType::SpawnObject, 0, point,
         "sparks", 2.0f},
        {s.PushRemoveObject(object, sparks, "remove", 0.5f), SequenceGameObjectEffectType::RemoveObject, id, focus,
         "sparks", 0.5f},
        {s.PushActivate(object, "activate", -1.0f), SequenceGameObjectEffectType::Activate, id, focus, "",
         constants.m_teleportCameraLingerTime},
        {s.PushSpawnEffect(sparks, point, "effect", 1.0f), SequenceGameObjectEffectType::SpawnEffect, 0, point,
         "sparks", 1.0f},
        {s.PushDisable(object, "disable", 1.0f), SequenceGameObjectEffectType::Disable, id, focus, "", 1.0f},
        {s.PushUnlock(object, "unlock", 1.0f), SequenceGameObjectEffectType::Unlock, id, focus, "", 1.0f},
        {s.PushDisableObject(object, "off", 1.0f), SequenceGameObjectEffectType::DisableObject, id, focus, "", 1.0f},
    };
    // Each variant must add exactly one step.
    ASSERT_EQ(Queue().m_sequences.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step->m_name);
        // In this step type m_type is the effect variant and hides the type name of the same name
        // that Types() reads through the base.
        EXPECT_EQ(c.step->m_type, c.type);
        EXPECT_EQ(c.step->m_objectId, c.objectId);
        EXPECT_EQ(c.step->m_camera.m_to, c.to);
        // Variants that take no effect must leave the name empty.
        EXPECT_STREQ(c.step->m_effectName.c_str(), c.effect);
        EXPECT_EQ(c.step->m_lingerTime, c.linger);
        EXPECT_EQ(c.step->m_camera.m_speed, constants.m_teleportCameraSpeed);
    }
    EXPECT_EQ(cases[1].step->m_objectName, "crate");
}

} // namespace
} // namespace zov
