/*
 * Drives the action simulator through a small test mission and checks how an actor's action is
 * selected, performed, ended and paid for. The usual path is to give an actor a test action,
 * update once so its usability is known, press its button or select it by name, let input and a
 * further update carry it out, then read the actor's state and the action's call counts. The later
 * tests send input through the actor simulator instead, to see which action a click on an enemy
 * picks. Missions are built afresh for a test, while the definition tables outlive it and are
 * guarded by a load generation.
 */
#include "ActorActionSimulator.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "ActorSimulator.h"
#include "DefinitionLoader.h"
#include "Actor.h"
#include "FrameTime.h"
#include "InputNames.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestAction;
using test::ActionTestMission;

// Googletest constructs a new fixture object for each test, so turn state, cooldowns and
// selections left in m_mission by one test can't reach the next.
class ActorActionSimulatorTest : public ::testing::Test
{
protected:
    ActorActionSimulator& Actions() { return m_mission.Actions(); }
    Actor& Crew() { return m_mission.Crew(); }
    WorldState& World() { return m_mission.World(); }

    // Runs one sixtieth of a second of the action simulator alone. Tests call it after giving an
    // action or changing suppression, because flags such as m_usable and m_suppressed are read
    // after an update.
    void Step()
    {
        FrameTime time;
        time.m_step = 1.0f / 60.0f;
        Actions().Update(time);
    }

    // The action bar's button, then a frame of (empty) input and an update: what a
    // press of a non-base action's button does in play.
    void Press(Actor& actor, ActionTestAction& action)
    {
        // The order matters: the button picks the action, the input pass handles the press, and
        // the update then performs it. An action that neither holds nor repeats is already over
        // when this returns.
        Actions().OnActionButton(actor.m_id, ActionHandle(&action));
        UserInput input;
        Actions().HandleInput(actor, input);
        Step();
    }

    ActionTestMission m_mission;
};

TEST_F(ActorActionSimulatorTest, PressingTheSelectedActionsButtonPerformsAndSpendsTheTurn)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    Step();
    EXPECT_TRUE(shot.m_usable);
    Press(Crew(), shot);
    EXPECT_EQ(shot.performCalls, 1);
    EXPECT_EQ(shot.endCalls, 1);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionNone);
    EXPECT_EQ(Crew().m_currentAction, nullptr);
    // The crew actor starts with 2 actions and 4 movement, the values the free action leaves
    // untouched in the next test. The shot takes one action, 2 - 1 = 1, and all of the movement.
    EXPECT_EQ(Crew().m_actionsLeft, 1);
    EXPECT_EQ(Crew().m_movementLeft, 0.0f);
    // Ending the action clears the commitment again.
    EXPECT_FALSE(Crew().m_committed);
    // No turn has started since the shot, so the counter still holds its full value of 2.
    EXPECT_EQ(Crew().m_cooldowns.at(shot.m_id), 2);
    // The active actor's bar is rebuilt at once, forced.
    ASSERT_FALSE(m_mission.UI().m_actionBarRefreshes.empty());
    // The assertion before this one stops the test on an empty list, where back() would be
    // undefined behaviour.
    EXPECT_TRUE(m_mission.UI().m_actionBarRefreshes.back());
}

TEST_F(ActorActionSimulatorTest, FreeActionSpendsNothingAndNeverCommits)
{
    ActionTestAction& free = m_mission.Give(Crew(), "aat_free");
    // One repeat left makes the action return to the selected state after it is performed, instead
    // of ending with kActionNone. That lets the test look at the actor between two performances.
    free.repeatsLeft = 1;
    Step();
    Press(Crew(), free);
    EXPECT_EQ(free.performCalls, 1);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionSelected) << "repeating";
    EXPECT_FALSE(Crew().m_committed);
    EXPECT_EQ(Crew().m_actionsLeft, 2);
    EXPECT_EQ(Crew().m_movementLeft, 4.0f);
    EXPECT_TRUE(Crew().m_cooldowns.empty()) << "Cooldown 0 leaves no counter";
}

TEST_F(ActorActionSimulatorTest, RepeatedActionKeepsTheActorCommitted)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    ActionTestAction& other = m_mission.Give(Crew(), "aat_anywhere");
    ActionTestAction& free = m_mission.Give(Crew(), "aat_free");
    // One repeat combined with a single action left: the first performance brings the count from 1
    // to 0, and the repeat then runs with nothing to pay. This is what exercises the lower limit
    // checked at the end.
    shot.repeatsLeft = 1;
    Crew().m_actionsLeft = 1;
    Step();
    Press(Crew(), shot);
    ASSERT_EQ(Crew().m_actionState, Actor::kActionSelected);
    EXPECT_TRUE(Crew().m_committed);
    EXPECT_EQ(Crew().m_actionsLeft, 0);

    // Other buttons are ignored and selection by name fails while committed.
    Actions().OnActionButton(Crew().m_id, ActionHandle(&other));
    EXPECT_EQ(Crew().m_currentAction.get(), &shot);
    EXPECT_FALSE(Actions().SelectActionByName(Crew(), "aat_anywhere"));
    // With no actions left a free action is refused until the repeat ends.
    ActorContext context(&m_mission.Sim(), &World(), Crew());
    EXPECT_FALSE(free.CanUse(context));

    // The committed action's own button still works, unlike the others. This second press uses up
    // the repeat, so the action ends and the commitment is lifted.
    Actions().OnActionButton(Crew().m_id, ActionHandle(&shot));
    UserInput input;
    Actions().HandleInput(Crew(), input);
    Step();
    EXPECT_EQ(shot.performCalls, 2);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionNone);
    EXPECT_FALSE(Crew().m_committed);
    EXPECT_EQ(Crew().m_actionsLeft, 0) << "never below 0";
}

TEST_F(ActorActionSimulatorTest, CancelWhilePerformingDoesNothing)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    // Keeps the action in the performing state over any number of updates until the flag is
    // cleared, which gives the test time to try to interrupt it.
    shot.holdPerforming = true;
    Step();
    Press(Crew(), shot);
    ASSERT_EQ(Crew().m_actionState, Actor::kActionPerforming);
    UserInput input;
    input.Press("cancel", true);
    // Three ways out are tried in turn: the cancel key, the interface's deselect and a direct call
    // to end the action. None may change the state while the action is being performed.
    EXPECT_FALSE(Actions().HandleInput(Crew(), input));
    Actions().OnUIDeselect(Crew().m_id);
    EXPECT_FALSE(Actions().EndCurrentAction(Crew()));
    EXPECT_EQ(Crew().m_actionState, Actor::kActionPerforming);
    Step();
    EXPECT_TRUE(Actions().IsBlocking());

    // Once released, the action needs one more update to finish, and the block on the simulator
    // goes with it.
    shot.holdPerforming = false;
    Step();
    ASSERT_EQ(Crew().m_actionState, Actor::kActionNone);
    EXPECT_FALSE(Actions().IsBlocking());
}

TEST_F(ActorActionSimulatorTest, CancelEndsASelectedAction)
{
    m_mission.Give(Crew(), "aat_shot");
    Step();
    ASSERT_TRUE(Actions().SelectActionByName(Crew(), "aat_shot"));
    EXPECT_TRUE(Actions().IsSelectingAction(Crew()));
    UserInput input;
    input.Press("cancel", true);
    // True here means the cancel was acted on. The same press during a performance returns false.
    EXPECT_TRUE(Actions().HandleInput(Crew(), input));
    EXPECT_EQ(Crew().m_currentAction, nullptr);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionNone);
}

TEST_F(ActorActionSimulatorTest, CancellingAPlannedPathKeepsThePauseMenuShut)
{
    for (const bool planned : {false, true}) {
        SCOPED_TRACE(planned ? "planned" : "no plan");
        // A mission of its own for each pass keeps the first pass's selection and path out of the
        // second.
        ActionTestMission mission;
        ActionTestAction& path = mission.Give(mission.Crew(), "aat_path");
        path.plannedPath = planned;
        mission.Actions().Update(FrameTime{});
        ASSERT_TRUE(mission.Actions().SelectActionByName(mission.Crew(), "aat_path"));
        UserInput input;
        input.Press("cancel_or_pause", true);
        // The action ends in both passes. What differs is whether the press is used up: with a
        // plan it is gone from the input, without one it can still be seen afterwards.
        EXPECT_TRUE(mission.Actions().HandleInput(mission.Crew(), input));
        EXPECT_EQ(mission.Crew().m_currentAction, nullptr);
        // Without a plan the same press still opens the pause menu.
        EXPECT_EQ(input.PeekPressed("cancel_or_pause"), !planned);
    }
}

TEST_F(ActorActionSimulatorTest, NoOtherActorIsReadyWhileABlockingActionIsPerformed)
{
    Actor& other = *m_mission.Mission().crew[1];
    // Gives the second crew member actions to spend, so that a later "not ready" can't come from
    // an empty action count. The check before the press confirms it is ready at first.
    other.m_actionsLeft = 2;
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    ActionTestAction& otherShot = m_mission.Give(other, "aat_free");
    shot.holdPerforming = true;
    Step();
    EXPECT_TRUE(Actions().IsActorReady(other));
    Press(Crew(), shot);
    ASSERT_EQ(Crew().m_actionState, Actor::kActionPerforming);
    EXPECT_TRUE(Actions().IsBlocking());
    EXPECT_FALSE(Actions().IsActorReady(other));
    ActorContext context(&m_mission.Sim(), &World(), other);
    // Even an action that costs nothing is refused to the other actor while the shot is in
    // progress.
    EXPECT_FALSE(otherShot.CanUse(context));
    EXPECT_FALSE(Actions().SelectActionByName(other, "aat_free"));

    shot.holdPerforming = false;
    Step();
    EXPECT_FALSE(Actions().IsBlocking());
    EXPECT_TRUE(Actions().IsActorReady(other));
}

TEST_F(ActorActionSimulatorTest, UnusableSelectionStaysCurrentAndIsSelectedOnceUsable)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    Step();
    // The set is consulted by the update that follows, which copies the result onto the action as
    // m_suppressed.
    World().m_suppressedActions.insert("aat_shot");
    Step();
    EXPECT_TRUE(shot.m_suppressed);
    // The choice is remembered although it can't take effect: m_currentAction is set while the
    // state stays kActionNone. Code reading the state must therefore not take a non-null current
    // action to mean a selected one.
    Actions().OnUISelect(Crew().m_id, ActionHandle(&shot));
    EXPECT_EQ(Crew().m_currentAction.get(), &shot);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionNone);

    World().m_suppressedActions.clear();
    // The update alone turns the remembered choice into a real selection; no second click is
    // needed.
    Step();
    EXPECT_EQ(Crew().m_currentAction.get(), &shot);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionSelected);
}

TEST_F(ActorActionSimulatorTest, CooldownTwoBlocksTwoTurnStartsAndTheSecondListsIt)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    Step();
    Press(Crew(), shot);
    ASSERT_EQ(Crew().m_cooldowns.at(shot.m_id), 2);
    ActorContext context(&m_mission.Sim(), &World(), Crew());
    // Refills the actions the shot spent, leaving the cooldown as the reason for a refusal.
    Crew().m_actionsLeft = 2;

    // The enemy's turn start leaves the counter at 2. The first player turn start still finds the
    // shot blocked, the second completes the cooldown and lists the action's id, and the third
    // empties that list again.
    Actions().OnNewTurn(test::TestMission::kEnemyFaction);
    EXPECT_EQ(Crew().m_cooldowns.at(shot.m_id), 2) << "only the actor's own faction counts";
    Actions().OnNewTurn(test::TestMission::kPlayerFaction);
    EXPECT_TRUE(Crew().m_cooldownsJustCompleted.empty());
    EXPECT_FALSE(shot.CanUse(context));
    EXPECT_EQ(shot.m_feedbackText, "action_disabled_cooldown_feedback");
    Actions().OnNewTurn(test::TestMission::kPlayerFaction);
    EXPECT_EQ(Crew().m_cooldownsJustCompleted, std::vector<uint32_t>{shot.m_id});
    EXPECT_TRUE(shot.CanUse(context));
    Actions().OnNewTurn(test::TestMission::kPlayerFaction);
    EXPECT_TRUE(Crew().m_cooldownsJustCompleted.empty());
}

TEST_F(ActorActionSimulatorTest, CameraHoldNeedsTheCameraOnTheActorAndNotTakenByHand)
{
    struct Case
    {
        bool onActor;
        bool manual;
        bool hold;
    };
    // The columns are camera on the actor, camera taken by hand, and hold expected. The last case
    // alone, on the actor and not taken by hand, queues a wait.
    for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "on actor " << c.onActor << ", manual " << c.manual);
        ActionTestMission mission;
        ActionTestAction& shot = mission.Give(mission.Crew(), "aat_shot");
        mission.Actions().Update(FrameTime{});
        mission.Actions().OnActionButton(mission.Crew().m_id, ActionHandle(&shot));
        // Selecting focuses the camera on the actor; the player may take it after.
        mission.World().m_tacticsCamera.m_onActor = c.onActor;
        mission.World().m_tacticsCamera.m_manualCamera = c.manual;
        UserInput input;
        mission.Actions().HandleInput(mission.Crew(), input);
        mission.Actions().Update(FrameTime{});
        ASSERT_EQ(shot.performCalls, 1);
        std::vector<const SequenceWait*> waits;
        for (const SequencePtr& step : mission.World().m_sequenceQueue.m_sequences) {
            // The type tag is checked before the static_cast, which is valid just for steps of
            // that kind. The collected pointers are borrowed from the queue, so the queue must not
            // change while they are in use.
            if (step->m_type == SequenceWait::kTypeName) {
                waits.push_back(static_cast<const SequenceWait*>(step.get()));
            }
        }
        // Stops the test on a wrong count, so waits[0] below is read only when it exists.
        ASSERT_EQ(waits.size(), c.hold ? 1u : 0u);
        if (c.hold) {
            EXPECT_EQ(waits[0]->m_duration, 0.5f);
            // DelayGrayedOut: the wait names the actor.
            EXPECT_EQ(waits[0]->m_actorId, static_cast<int32_t>(mission.Crew().m_id));
        }
    }
}

TEST_F(ActorActionSimulatorTest, AIActorConfirmsPerformsAndPlansAgainAfterAFreeAction)
{
    Actor& enemy = m_mission.Enemy();
    // Hands the turn to the enemy by making it the sole active actor.
    test::Turns(World()).m_activeActors = {enemy.m_id};
    enemy.m_actionsLeft = 1;
    enemy.m_movementLeft = 3.0f;
    // A non-zero start value, so that the return to 0, from which the actor plans again, can be
    // seen.
    enemy.m_aiState = 2;
    ActionTestAction& free = m_mission.Give(enemy, "aat_free");
    // No button or input follows: for an AI actor the update both confirms and performs the
    // selected action.
    ASSERT_TRUE(Actions().SelectActionByName(enemy, "aat_free"));
    Step();
    EXPECT_EQ(free.performCalls, 1);
    EXPECT_EQ(enemy.m_aiState, 0);
    EXPECT_EQ(enemy.m_actionState, Actor::kActionNone);
    EXPECT_EQ(enemy.m_actionsLeft, 1);
}

TEST_F(ActorActionSimulatorTest, SelectionEndsWhenTheActorIsNoLongerActive)
{
    m_mission.Give(Crew(), "aat_shot");
    Step();
    ASSERT_TRUE(Actions().SelectActionByName(Crew(), "aat_shot"));
    // Replaces the active list with the second crew member while the first still has an action
    // selected. The next update has to drop that selection.
    test::Turns(World()).m_activeActors = {m_mission.Mission().crew[1]->m_id};
    Step();
    EXPECT_EQ(Crew().m_currentAction, nullptr);
    EXPECT_EQ(Crew().m_actionState, Actor::kActionNone);
}

TEST_F(ActorActionSimulatorTest, ResetAllActionsForgetsCountersAndEndsActions)
{
    ActionTestAction& shot = m_mission.Give(Crew(), "aat_shot");
    Step();
    ASSERT_TRUE(Actions().SelectActionByName(Crew(), "aat_shot"));
    // The three records are filled by hand, so the reset has something to clear in each without
    // playing through turns.
    Crew().m_cooldowns[shot.m_id] = 2;
    Crew().m_uses[shot.m_id] = 1;
    Crew().m_cooldownsJustCompleted.push_back(shot.m_id);
    Actions().ResetAllActions();
    EXPECT_EQ(Crew().m_currentAction, nullptr);
    EXPECT_TRUE(Crew().m_cooldowns.empty());
    EXPECT_TRUE(Crew().m_uses.empty());
    EXPECT_TRUE(Crew().m_cooldownsJustCompleted.empty());
    // The selected action went through its own end call once, rather than just being dropped from
    // the actor.
    EXPECT_EQ(shot.endCalls, 1);
}

TEST_F(ActorActionSimulatorTest, ALoudActionOfTheCrewMakesItAKnownTargetOfTheActiveEnemies)
{
    // Definition tables are shared between tests, so the entry is loaded once and loaded again
    // only when the remembered generation no longer holds.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document actions;
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>aat_loud</Name><Class>AatAction</Class><AlertsEnemies>true</AlertsEnemies>
                <HoldCamera>0</HoldCamera></Action></ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "aat_loud.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
    Actor& enemy = m_mission.Enemy();
    enemy.m_activated = true;
    enemy.m_knownTargets.clear();

    // The quiet action serves as the control. It costs no action and ends at once, so the loud one
    // can follow in the same turn against the same enemy.
    ActionTestAction& quiet = m_mission.Give(Crew(), "aat_free");
    Step();
    Press(Crew(), quiet);
    ASSERT_EQ(quiet.performCalls, 1);
    EXPECT_FALSE((enemy.m_knownTargets.find(Crew().m_id) != enemy.m_knownTargets.end()))
        << "only a loud action reveals";

    ActionTestAction& loud = m_mission.Give(Crew(), "aat_loud");
    Step();
    Press(Crew(), loud);
    ASSERT_EQ(loud.performCalls, 1);
    EXPECT_TRUE((enemy.m_knownTargets.find(Crew().m_id) != enemy.m_knownTargets.end()));
}

// The key-driven cursor stands on the enemy; the crew member's input goes through the
// actor rules, which aim at the enemy when a click there selects an action.
class ActorAimOnClickTest : public ActorActionSimulatorTest
{
protected:
    // Runs after the base fixture has built the mission. The enemy's position is copied into the
    // cursor once, so a test that moved the enemy would have to move the cursor too.
    ActorAimOnClickTest()
    {
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            pugi::xml_document actions;
            actions.load_string(R"(<ActionDefinitions>
                <Action><Name>aat_click</Name><Class>AatAction</Class><HoldCamera>0</HoldCamera></Action>
                </ActionDefinitions>)");
            LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "aat_click.xml");
            loadedIn = test::DefinitionTablesGeneration();
        }
        Step();
        Enemy().m_activated = true;
        TacticsCursor& cursor = World().m_tacticsCamera.m_cursor;
        cursor.m_active = true;
        cursor.m_pointerDriven = 0;
        cursor.m_position = Enemy().m_physics.GetPosition();
    }

    Actor& Enemy() { return m_mission.Enemy(); }

    // The actor rules look the buttons up by the game's action names ("attack", "melee",
    // "walk"): test actions of those names stand in for the game's own.
    ActionTestAction& GiveNamed(const char* name)
    {
        // Copies the table's definition before renaming it. Renaming the shared one would change
        // "aat_click" for every later lookup.
        auto definition = std::make_shared<ActionDefinition>(*ActionDefinition::GetTable().FindShared("aat_click"));
        definition->SetName(mapped_const_string_ref(InternString(name)));
        boost::intrusive_ptr<ActionTestAction> action(new ActionTestAction(std::move(definition)));
        // The id is assigned before the action joins the actor's list, as cooldowns and uses are
        // keyed by it. The list then keeps the action alive behind the returned reference.
        action->m_id = Actions().NextActionId(Crew());
        Crew().m_actions.push_back(action);
        return *action;
    }

    ActionTestAction& GiveAttack() { return GiveNamed("attack"); }

    // The input is left empty, so the outcome rests on the cursor placed by the constructor.
    void Click()
    {
        UserInput input;
        m_mission.Sim().GetActorSimulator().HandleInput(input);
    }

    // Gathers the marks of a click that aimed: a target at the enemy, an action delay of 1 and a
    // camera counted as taken by hand. Tests expecting no aim look for the untouched values, false
    // and 0.
    void ExpectAimedAtTheEnemy()
    {
        EXPECT_TRUE(Crew().m_aim.m_hasAimTarget);
        EXPECT_EQ(Crew().m_aim.m_aimTarget.x, Enemy().m_physics.GetPosition().x);
        EXPECT_FLOAT_EQ(World().m_actionDelay, 1.0f);
        EXPECT_TRUE(World().m_tacticsCamera.m_manualCamera);
    }
};

TEST_F(ActorAimOnClickTest, AnEnemyInContactIsMeleedAndAimedAt)
{
    ActionTestAction& melee = GiveNamed("melee");
    GiveAttack();
    Step();
    // Both melee and attack are available; the enemy's id in the contact list is what tips the
    // choice to melee.
    Crew().m_meleeContacts = {Enemy().m_id};
    Click();
    EXPECT_EQ(Crew().m_currentAction.get(), &melee);
    EXPECT_TRUE(melee.m_selectionFinished) << "the button is pressed";
    ExpectAimedAtTheEnemy();
}

TEST_F(ActorAimOnClickTest, AnEnemyOutOfContactIsAttackedUnlessTheScriptsSuppressIt)
{
    ActionTestAction& attack = GiveAttack();
    Step();
    // No update comes between this and the click, so the click itself has to respect the
    // suppression.
    World().m_suppressedActions.insert("attack");
    Click();
    EXPECT_NE(Crew().m_currentAction.get(), &attack);
    EXPECT_FALSE(Crew().m_aim.m_hasAimTarget);
    EXPECT_EQ(World().m_actionDelay, 0.0f);

    World().m_suppressedActions.clear();
    Step();
    Click();
    EXPECT_EQ(Crew().m_currentAction.get(), &attack);
    ExpectAimedAtTheEnemy();
}

TEST_F(ActorAimOnClickTest, WithoutTheActionTheClickChangesNothing)
{
    // The enemy is in contact, but the actor has neither a melee nor an attack action to select.
    Crew().m_meleeContacts = {Enemy().m_id};
    // Compared with the earlier value rather than with null, since the test is about nothing
    // changing.
    const ActionHandle before = Crew().m_currentAction;
    Click();
    EXPECT_EQ(Crew().m_currentAction, before);
    EXPECT_FALSE(Crew().m_aim.m_hasAimTarget);
    EXPECT_EQ(World().m_actionDelay, 0.0f);
    EXPECT_FALSE(World().m_tacticsCamera.m_manualCamera);
}

// The pointer: the walk is the mode's default action and is selected whenever nothing
// else is, so a click on an enemy must aim with the walk selected, but not while another
// action is.
TEST_F(ActorAimOnClickTest, APointerClickOnAnEnemyAimsWhileOnlyTheWalkIsSelected)
{
    ActionTestAction& walk = GiveNamed("walk");
    ActionTestAction& attack = GiveAttack();
    ActionTestAction& other = m_mission.Give(Crew(), "aat_anywhere");
    ASSERT_TRUE(test::InstallPointerConstants());
    // Switches the key-driven cursor off, so the target comes from the mouse axes set below.
    World().m_tacticsCamera.m_cursor.m_active = false;
    const fpVector2 at = Enemy().m_physics.GetPosition();
    const auto clickAtEnemy = [&] {
        UserInput input;
        input.SetAxis(kInputAxisMouseHover, 1.0f);
        input.SetAxis(kInputAxisMouseX, at.x);
        input.SetAxis(kInputAxisMouseY, at.y);
        input.Press("mouse_left", true);
        // Must come after the axes and the button are set, because the pointer state is worked out
        // from this input.
        input.GetPointerState().Update(input);
        m_mission.Sim().GetActorSimulator().HandleInput(input);
    };

    Step();
    ASSERT_TRUE(Actions().SelectActionByName(Crew(), "aat_anywhere"));
    ASSERT_EQ(Crew().m_actionState, Actor::kActionSelected);
    clickAtEnemy();
    EXPECT_EQ(Crew().m_currentAction.get(), &other) << "another action stays selected";
    EXPECT_FALSE(Crew().m_aim.m_hasAimTarget);

    // With the other action ended, the next update selects the walk without being asked. The two
    // assertions after it make sure the second click starts from that state.
    Actions().EndCurrentAction(Crew());
    Step();
    ASSERT_EQ(Crew().m_currentAction.get(), &walk);
    ASSERT_EQ(Crew().m_actionState, Actor::kActionSelected);
    clickAtEnemy();
    EXPECT_EQ(Crew().m_currentAction.get(), &attack);
    ExpectAimedAtTheEnemy();
}

} // namespace
} // namespace zov
