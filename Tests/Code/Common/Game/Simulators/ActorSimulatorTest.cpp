/*
 * Checks the rules that run actors through a turn: passing the turn on, delays, effect and
 * teleport steps, ending a turn, mending, cover, darkening and the charge effect. A test writes
 * state straight into an actor or a queued step, calls Update or a single rule, and reads back the
 * actor's fields and the steps in the queue. The sequence queue is the main shared state, so tests
 * that go through several cases and count steps empty it before each one. Camera arrival and
 * linger are also set by hand, since no camera is moved here.
 */
#include "ActorSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

// The actor rules on the fixture ship, driven by hand: the queue is emptied, the
// captain is the only active actor and it is the player's turn. Update runs only the
// actor rules, so the steps they queue stay for the test to read.
class ActorSimulatorTest : public ::testing::Test
{
protected:
    ActorSimulatorTest()
    {
        // The static initialiser runs for the first fixture only, so the definitions enter the
        // tables once however many tests follow.
        static const bool effects = [] {
            pugi::xml_document document;
            document.load_string(R"(<Root><Effect><Name>ast_depart</Name></Effect>
                <Effect><Name>ast_arrive</Name></Effect><Effect><Name>ast_charge</Name></Effect></Root>)");
            LoadDefinitionEntries(EffectDefinition::GetTable(), document.document_element(), "ast_effects.xml");
            pugi::xml_document weapons;
            weapons.load_string(R"(<WeaponDefinitions>
                <Weapon><Name>ast_charger</Name><Projectile>bullet_plain</Projectile>
                    <ChargeEffect>ast_charge</ChargeEffect></Weapon></WeaponDefinitions>)");
            LoadDefinitionEntries(WeaponDefinition::GetTable(), weapons.document_element(), "ast_weapons.xml");
            return true;
        }();
        (void)effects;
        Queue().clear();
        test::Turns(World()).m_turnOrder = {"rangers", "enemy"};
        test::Turns(World()).m_currentFactionIndex = 0;
        test::Turns(World()).m_activeActors = {Captain().m_id};
        test::Turns(World()).m_currentActorIndex = 0;
    }

    WorldState& World() { return m_mission.World(); }
    Actor& Captain() { return *m_mission.fixture.captain; }
    Actor& Enemy() { return *m_mission.fixture.enemy; }
    ActorSimulator& Actors() { return m_mission.simulator.GetActorSimulator(); }
    std::vector<SequencePtr>& Queue() { return World().m_sequenceQueue.m_sequences; }

    // Each call makes a new FrameTime, so rules see the step length but no total time that grows
    // from one call to the next.
    void Update(float step = 0.1f)
    {
        FrameTime time;
        time.m_step = step;
        Actors().Update(time);
    }

    // The returned pointer shares ownership, so a test can still read the step after the queue has
    // let go of it.
    SequencePtr Push(const char* type, bool finished = false)
    {
        SequencePtr step(CreateSequence(type));
        step->m_finished = finished;
        Queue().push_back(step);
        return step;
    }

    // Without a name every step of the type counts. A name is needed where the test itself queues
    // steps of the same type.
    int Count(const char* type, const char* name = nullptr)
    {
        int count = 0;
        for (const SequencePtr& step : Queue()) {
            count += step->m_type == type && (name == nullptr || step->m_name == name) ? 1 : 0;
        }
        return count;
    }

    // All three have to be clear before the turn passes on: no actions, no movement and no action
    // under way. A single action left is enough to keep the turn.
    static void Exhaust(Actor& actor)
    {
        actor.m_actionsLeft = 0;
        actor.m_movementLeft = 0.0f;
        actor.m_actionState = Actor::kActionNone;
    }

    test::ActorTestShipMission m_mission;
};

// Choosing the next actor shows up as a turn step named "next actor delta". Only the step at the
// head decides: a projectile there lets the choice happen, the same projectile behind an
// unfinished wait does not.
TEST_F(ActorSimulatorTest, OnlyProjectileConversationAndSingleActorStepsAtTheHeadLetTheActiveActorFinish)
{
    struct Case
    {
        const char* label;
        std::vector<const char*> steps; // a leading '~' marks a finished step
        bool selectsNext;
    };
    const Case cases[] = {
        {"empty queue", {}, true},
        {"projectile", {"projectile"}, true},
        {"conversation", {"conversation"}, true},
        {"actor effect", {"actorEffect"}, true},
        {"teleport", {"teleport"}, true},
        {"wait before a projectile", {"wait", "projectile"}, false},
        {"turn before a projectile", {"turn", "projectile"}, false},
        {"finished wait, then a projectile", {"~wait", "projectile"}, true},
        {"camera", {"camera"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Queue().clear();
        Exhaust(Captain());
        for (const char* type : c.steps) {
            const bool finished = type[0] == '~';
            // For "~wait" the pointer moves one character on, so the step is created as "wait" and
            // marked finished.
            SequencePtr step = Push(finished ? type + 1 : type, finished);
            // Steps on a vanished actor would finish at once; these name the captain.
            if (auto* effect = dynamic_cast<SequenceActorEffect*>(step.get())) {
                effect->m_actorId = static_cast<int32_t>(Captain().m_id);
            } else if (auto* teleport = dynamic_cast<SequenceTeleport*>(step.get())) {
                teleport->m_actorId = static_cast<int32_t>(Captain().m_id);
            }
        }
        Update();
        // Counted by name, because one case queues a turn step of its own that must not pass for a
        // selection.
        EXPECT_EQ(Count("turn", "next actor delta"), c.selectsNext ? 1 : 0);
    }
}

// The delay moves from the actor into the step. m_postDelay drops to 0 as the wait is queued, so
// the second update finds nothing to queue again. The wait stands at the front, so its 0.5 seconds
// come before the next actor's step.
TEST_F(ActorSimulatorTest, AnExhaustedActorsPostDelayBecomesOneWaitBeforeTheNextActor)
{
    Exhaust(Captain());
    Captain().m_postDelay = 0.5f;
    Update();
    Update(); // the wait now heads the queue and holds the actors
    ASSERT_EQ(Count("wait"), 1);
    const auto& wait = static_cast<const SequenceWait&>(*Queue().front());
    EXPECT_FLOAT_EQ(wait.m_duration, 0.5f);
    EXPECT_EQ(wait.m_actorId, static_cast<int32_t>(Captain().m_id));
    EXPECT_EQ(Captain().m_postDelay, 0.0f);
    EXPECT_EQ(Count("turn", "next actor delta"), 1);
}

TEST_F(ActorSimulatorTest, AnActorWithSomethingLeftKeepsItsTurn)
{
    Captain().m_actionsLeft = 1;
    // Only the action is left. That alone must keep the turn, so the test expects no turn step of
    // any name.
    Captain().m_movementLeft = 0.0f;
    Update();
    EXPECT_EQ(Count("turn"), 0);
}

TEST_F(ActorSimulatorTest, AFreshActorGetsItsDefinitionsHitPointsAndARestoredOneKeepsItsOwn)
{
    EXPECT_EQ(Captain().m_hitPoints, 10);
    EXPECT_TRUE(Captain().m_activated) << "the player's actors take part at once";
    EXPECT_FALSE(Enemy().m_activated);

    auto restored = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("ats_enemy"));
    // Set before AddEntity, so the actor is already marked as loaded when it joins the world and
    // keeps the 1 given below instead of getting its definition's hit points.
    restored->m_lifecycle = Entity::Lifecycle::Loaded;
    restored->m_hitPoints = 1;
    EntitySimulator& entities = m_mission.simulator.GetEntitySimulator();
    entities.AssignId(*restored);
    const Actor& added = static_cast<Actor&>(entities.AddEntity(std::move(restored), false));
    EXPECT_EQ(added.m_hitPoints, 1);
}

// The target is the grayed-out amount only in tactics, for an actor with nothing left that is not
// busy. In every other case here it is 0. The value moves by speed times step and stops at the
// target from either side.
TEST_F(ActorSimulatorTest, DarkeningMovesTowardItsTargetWithoutOvershooting)
{
    const Constants& constants = Constants::GetDefault();
    const float amount = constants.m_grayedOutAmountNoActions;
    const float speed = constants.m_grayedOutFadeSpeed;
    struct Case
    {
        const char* label;
        GameState state;
        bool exhausted;
        bool busy;
        float start;
        float step;
        float expected;
    };
    // The first case expects the plain product speed * 0.05, which holds only while that is no
    // more than the amount. Constants tuned to a faster fade would need a shorter step here.
    const Case cases[] = {
        {"one step toward the target", GameState::Tactics, true, false, 0.0f, 0.05f, speed * 0.05f},
        {"a long step stops on the target", GameState::Tactics, true, false, 0.0f, 10.0f, amount},
        {"from above the target", GameState::Tactics, true, false, 1.0f, 10.0f, amount},
        {"actions left: back to 0", GameState::Tactics, false, false, amount, 10.0f, 0.0f},
        {"busy waiting: back to 0", GameState::Tactics, true, true, amount, 10.0f, 0.0f},
        {"roaming: back to 0", GameState::Roaming, true, false, amount, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_mission.fixture.Context().SetState(c.state);
        Actor& actor = Captain();
        Exhaust(actor);
        // Exhaust has already taken the movement, so in the case with actions left a single action
        // is what brings the darkening back to 0.
        actor.m_actionsLeft = c.exhausted ? 0 : 1;
        actor.m_busy = c.busy;
        actor.m_darkening = c.start;
        // Called directly, so that the rest of Update, such as passing on the exhausted captain's
        // turn, stays out of the result.
        Actors().UpdateDarkening(actor, c.step);
        EXPECT_FLOAT_EQ(actor.m_darkening, c.expected);
    }
}

// The step goes through three calls: nothing happens before the camera arrives, the change is
// applied once it has, and the step finishes when the linger time is over. The captain's limit is
// 10, so healing 5 from 8 gives 10 and not 13.
TEST_F(ActorSimulatorTest, AnActorEffectAppliesOnceTheCameraArrivesAndNeverPassesHitPoints)
{
    struct Case
    {
        const char* label;
        bool actorGone;
        int32_t hitPoints;
        int32_t change;
        int32_t expected;
    };
    const Case cases[] = {
        {"heal within the limit", false, 4, 3, 7},
        {"heal capped at HitPoints", false, 8, 5, 10},
        // The damage rules clamp a negative hit to 0: the text shows, nothing is taken.
        {"negative change", false, 8, -3, 8},
        {"actor gone", true, 8, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Queue().clear();
        Captain().m_hitPoints = c.hitPoints;
        // This is a plain pointer to a step held by the queue, so it must not be used after the
        // next clear.
        SequenceActorEffect* step = m_mission.simulator.GetSequenceSimulator().PushActorEffect(Captain(), "effect");
        ASSERT_NE(step, nullptr);
        step->m_hitPointChange = c.change;
        step->m_text = "mend";
        if (c.actorGone) {
            step->m_actorId = 999999;
            Actors().UpdateActorEffectStep();
            EXPECT_TRUE(step->m_finished);
            continue;
        }
        Actors().UpdateActorEffectStep();
        EXPECT_EQ(Captain().m_hitPoints, c.hitPoints) << "before the camera arrives";
        // Any linger time above 0 means the camera has reached the actor. The small value applies
        // the change but is far too short to end the step.
        step->m_camera.m_linger = 0.01f;
        Actors().UpdateActorEffectStep();
        EXPECT_EQ(Captain().m_hitPoints, c.expected);
        EXPECT_EQ(step->m_state, ActorEffectState::Applied);
        EXPECT_FALSE(step->m_finished);
        // The full linger time ends the step. The hit points are checked again after it, since a
        // second application would heal twice.
        step->m_camera.m_linger = Constants::GetDefault().m_actorEffectCameraLingerTime;
        Actors().UpdateActorEffectStep();
        EXPECT_TRUE(step->m_finished);
        EXPECT_EQ(Captain().m_hitPoints, c.expected) << "applied once";
    }
}

// No text is set, so there is no popup to wait for. The first call applies the effect, and the
// skip flag then ends the step on the next call although the linger time is still 0.01.
TEST_F(ActorSimulatorTest, ASkippedActorEffectWithoutPopupFinishesWithoutItsLinger)
{
    SequenceActorEffect* step = m_mission.simulator.GetSequenceSimulator().PushActorEffect(Captain(), "effect");
    step->m_camera.m_linger = 0.01f;
    Actors().UpdateActorEffectStep();
    step->m_skipped = true;
    Actors().UpdateActorEffectStep();
    EXPECT_TRUE(step->m_finished);
}

// The step passes through Move, Arrive and Linger before it finishes. A target without a node goes
// through the same states and shows the actor again, so a failed teleport neither blocks the queue
// nor leaves the actor hidden.
TEST_F(ActorSimulatorTest, ATeleportMovesTheActorAndOneToATileWithoutANodeLeavesItWhereItWas)
{
    struct Case
    {
        const char* label;
        iVector2 targetCell;
        bool moves;
    };
    const Case cases[] = {
        {"onto the floor", {4, 6}, true},
        {"off the ship", {-10, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Queue().clear();
        // Spawned effects wait in this list, and nothing here flushes it. Without the clear, the
        // arrive effect of the first case would be counted again in the second.
        World().m_pendingAdditions.clear();
        Actor& actor = Captain();
        // Read anew for each case: the first one moves the captain to {4, 6}, and that is where
        // the second must leave it.
        const iVector2 before = actor.GetTile();
        auto step = std::static_pointer_cast<SequenceTeleport>(Push(SequenceTeleport::kTypeName));
        step->m_actorId = static_cast<int32_t>(actor.m_id);
        step->m_target = test::ActorTestShip::Tile(c.targetCell);
        step->m_departEffect = "ast_depart";
        step->m_arriveEffect = "ast_arrive";

        step->m_camera.m_linger = 0.01f;
        Update();
        EXPECT_EQ(step->m_state, SequenceTeleportState::Move);
        EXPECT_TRUE(actor.m_hidden);
        // Fully faded and half the linger time at the spot: the actor moves.
        for (int i = 0; i < 10 && step->m_state == SequenceTeleportState::Move; ++i) {
            step->m_camera.m_linger = Constants::GetDefault().m_teleportCameraLingerTime;
            Update();
        }
        ASSERT_EQ(step->m_state, SequenceTeleportState::Arrive);
        EXPECT_FALSE(step->m_camera.m_started) << "the camera flies to the actor";
        EXPECT_EQ(actor.GetTile(), c.moves ? test::ActorTestShip::Tile(c.targetCell) : before);
        // Holds for both cases: an actor without a node could not be sent anywhere afterwards.
        EXPECT_NE(actor.m_currentNode, nullptr);

        step->m_camera.m_linger = 0.01f;
        Update();
        EXPECT_FALSE(actor.m_hidden);
        EXPECT_EQ(step->m_state, SequenceTeleportState::Linger);
        int arriveEffects = 0;
        for (const Entity* entity : World().m_pendingAdditions) {
            if (entity->GetType() == EntityType::Effect &&
                std::string_view(static_cast<const Effect*>(entity)->GetDefinition().GetName().c_str()) ==
                    "ast_arrive") {
                ++arriveEffects;
            }
        }
        EXPECT_EQ(arriveEffects, 1);

        step->m_camera.m_linger = Constants::GetDefault().m_teleportCameraLingerTime;
        Update();
        EXPECT_TRUE(step->m_finished);
    }
}

TEST_F(ActorSimulatorTest, ATeleportOfAVanishedActorFinishesAtOnce)
{
    auto step = std::static_pointer_cast<SequenceTeleport>(Push(SequenceTeleport::kTypeName));
    // No actor has this id. Without an early finish, the step would stay at the head and hold up
    // everything queued behind it.
    step->m_actorId = 999999;
    Update();
    EXPECT_TRUE(step->m_finished);
}

TEST_F(ActorSimulatorTest, SelectingACrewMemberThatCannotActSelectsNobody)
{
    Actor& second = m_mission.fixture.SpawnActor(m_mission.simulator, "ats_captain", {3, 6});
    Actor& third = m_mission.fixture.SpawnActor(m_mission.simulator, "ats_captain", {4, 6});
    // The number in the input name is the place in this list, counted from 1, so
    // select_character_3 means the third entry.
    test::Roster(World()).m_crew = {Captain().m_id, second.m_id, third.m_id};
    test::Turns(World()).m_activeActors = test::Roster(World()).m_crew;
    struct Case
    {
        const char* label;
        bool thirdCanAct;
        int selections;
    };
    const Case cases[] = {{"third can act", true, 1}, {"third has nothing left", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Queue().clear();
        Captain().m_actionsLeft = 1;
        // Actions and movement go together, because either one alone could still let the actor
        // act.
        third.m_actionsLeft = c.thirdCanAct ? 1 : 0;
        third.m_movementLeft = c.thirdCanAct ? 1.0f : 0.0f;
        UserInput input;
        input.Press("select_character_3", true);
        Actors().HandleInput(input);
        EXPECT_EQ(Count("turn"), c.selections);
        // A press that selects nobody stays in the input, where other code can still read it.
        EXPECT_EQ(input.PeekPressed("select_character_3"), !c.thirdCanAct) << "consumed only when used";
    }
}

TEST_F(ActorSimulatorTest, EndingATurnSpendsEverythingOnce)
{
    Actor& actor = Captain();
    actor.m_actionsLeft = 2;
    actor.m_movementLeft = 3.0f;
    actor.m_shotsFired = 2;
    Actors().EndActorTurn(actor);
    EXPECT_EQ(actor.m_actionsLeft, 0);
    EXPECT_EQ(actor.m_movementLeft, 0.0f);
    EXPECT_EQ(actor.m_shotsFired, 0);
    EXPECT_TRUE(actor.m_turnEnded);

    // One action is given back by hand to show whether the second call does anything. m_turnEnded
    // is still set, so the action has to survive.
    actor.m_actionsLeft = 1;
    Actors().EndActorTurn(actor);
    EXPECT_EQ(actor.m_actionsLeft, 1) << "an ended turn is not ended twice";

    // The next turn can be ended again: the flag belongs to one turn only.
    TurnSimulator::ResetActorTurn(actor);
    // The reset must both refill the actions and clear m_turnEnded. With the flag left set, the
    // call below would do nothing and the actor would keep its actions.
    EXPECT_GT(actor.m_actionsLeft, 0);
    Actors().EndActorTurn(actor);
    EXPECT_EQ(actor.m_actionsLeft, 0);
    EXPECT_EQ(actor.m_movementLeft, 0.0f);
}

// The amount mended is the smallest of three values: the pending damage minus one, the shrug and
// the hit points missing from 10. For pending 3, hit points 4 and shrug 5 that is the smallest of
// 2, 5 and 6, so 2. A result of 0 queues no step.
TEST_F(ActorSimulatorTest, DamageShrugMendsAtMostTheShrugAndWhatIsMissing)
{
    struct Case
    {
        const char* label;
        int32_t pending;
        int32_t hitPoints;
        int32_t shrug;
        int32_t mended; // 0: no step
    };
    const Case cases[] = {
        {"pending minus one", 3, 4, 5, 2},
        {"at most the shrug", 9, 1, 2, 2},
        {"at most what is missing", 9, 9, 5, 1},
        {"one point of damage mends nothing", 1, 8, 5, 0},
        {"no shrug", 5, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Queue().clear();
        // A copy is changed, so the definition the captain shares with others keeps its values.
        auto definition = std::make_shared<ActorDefinition>(Captain().GetActorDefinition());
        definition->m_damageShrug = c.shrug;
        Actor actor(definition);
        // This actor never joins the world. It borrows the captain's id and faction, so the queued
        // step names an actor that exists and counts as the player's.
        actor.m_id = Captain().m_id;
        actor.m_faction = Captain().m_faction;
        actor.m_hitPoints = c.hitPoints;
        actor.m_pendingShrugDamage = c.pending;
        Actors().ApplyDamageShrug(actor);
        // The pending damage is used up in every case, also when nothing is mended, so it cannot
        // carry over into a later turn.
        EXPECT_EQ(actor.m_pendingShrugDamage, 0);
        ASSERT_EQ(Count("actorEffect"), c.mended > 0 ? 1 : 0);
        if (c.mended > 0) {
            const auto& step = static_cast<const SequenceActorEffect&>(*Queue().front());
            EXPECT_EQ(step.m_hitPointChange, c.mended);
            EXPECT_EQ(step.m_worldText, "modifier_positive");
            EXPECT_TRUE(step.m_camera.m_blocking) << "the player's actor";
        }
    }
}

TEST_F(ActorSimulatorTest, DamageTakenSinceTheTurnStartIsShruggedOff)
{
    auto definition = std::make_shared<ActorDefinition>(Captain().GetActorDefinition());
    definition->m_damageShrug = 5;
    definition->m_blockAlert = false;
    Actor actor(definition);
    actor.m_id = Captain().m_id;
    actor.m_faction = Captain().m_faction;
    // Set by hand to match the two hits of 2 reported below.
    actor.m_hitPoints = definition->m_hitPoints - 4;

    // Two hits of 2 and one the damage rules clamped to nothing.
    Actors().OnActorDamaged(actor, 2);
    Actors().OnActorDamaged(actor, 0);
    // A negative hit must not lower the count: 2, 0, -3 and 2 add up to 4 here, not to 1.
    Actors().OnActorDamaged(actor, -3);
    Actors().OnActorDamaged(actor, 2);
    EXPECT_EQ(actor.m_pendingShrugDamage, 4);

    Actors().ApplyDamageShrug(actor);
    ASSERT_EQ(Count("actorEffect"), 1);
    // Four pending points minus one give 3, which is below both the shrug of 5 and the 4 points
    // missing.
    EXPECT_EQ(static_cast<const SequenceActorEffect&>(*Queue().front()).m_hitPointChange, 3);
    EXPECT_EQ(actor.m_pendingShrugDamage, 0);

    // The next turn counts only what came after.
    Queue().clear();
    Actors().OnActorDamaged(actor, 1);
    Actors().ApplyDamageShrug(actor);
    EXPECT_EQ(Count("actorEffect"), 0) << "one point mends nothing";
}

TEST_F(ActorSimulatorTest, AnAirborneActorIsNeitherIdleNorInCoverUntilItLands)
{
    auto definition = std::make_shared<ActorDefinition>(Captain().GetActorDefinition());
    definition->m_canTakeCover = true;
    Captain().SetActorDefinition(definition);
    Captain().m_guarding = true;
    Captain().m_actionState = Actor::kActionNone;
    // These two checks show that the actor is idle and in cover on the ground, so the height set
    // below is the only cause of the change.
    ASSERT_TRUE(Actors().IsActorIdleForTurnEnd(Captain()));
    ASSERT_EQ(Actors().ShouldBeInCover(Captain()), 3) << "a guard takes full cover";

    Captain().m_airHeight = 2.0f;
    EXPECT_FALSE(Actors().IsActorIdleForTurnEnd(Captain()));
    EXPECT_EQ(Actors().ShouldBeInCover(Captain()), 0);
}

// Taking cover swaps in the crouched box when the definition gives one; without one the
// standing box stays, so an actor in cover can still be hit and aimed at.
TEST_F(ActorSimulatorTest, CoverSwapsInTheCrouchedBoxOnlyWhenOneIsGiven)
{
    struct Case
    {
        fpRect crouched;
        bool expectCrouched;
    };
    for (const Case& c : {Case{fpRect(-20.0f, -60.0f, 40.0f, 60.0f), true}, Case{fpRect(), false}}) {
        auto definition = std::make_shared<ActorDefinition>(Captain().GetActorDefinition());
        definition->m_canTakeCover = true;
        definition->m_inCoverCollisionBox = c.crouched;
        Captain().SetActorDefinition(definition);
        // The first case leaves the captain in cover with the crouched box. Both the flag and the
        // bounds are put back, so that UpdateCover enters cover anew and the second case does not
        // read the first one's box.
        Captain().m_inCover = false;
        Captain().m_physics.m_bounds = definition->m_collisionBox;
        Captain().m_guarding = true;
        Captain().m_actionState = Actor::kActionNone;
        ASSERT_NE(Actors().ShouldBeInCover(Captain()), 0);
        Actors().UpdateCover(Captain());
        ASSERT_TRUE(Captain().m_inCover);
        // The crouched box runs from -60 over a height of 60 down to 0. Height and top edge are
        // compared, as those are what crouching changes.
        const fpRect expected = c.expectCrouched ? c.crouched : definition->m_collisionBox;
        EXPECT_EQ(Captain().m_physics.m_bounds.h, expected.h);
        EXPECT_EQ(Captain().m_physics.m_bounds.y, expected.y);
    }
}

// The debug damage switch is one hit of 1 through the damage rules on the active actor:
// the hit points drop once and the hit counts toward the next shrug.
TEST_F(ActorSimulatorTest, TheDebugDamageSwitchHitsTheActiveActorOnce)
{
    Actor& actor = Captain();
    const int32_t hitPoints = actor.m_hitPoints;
    // The switch is static and outlives this mission, so Update has to clear it. Left on, it would
    // hit again on the second update below and in the tests that follow.
    ActorSimulator::s_debug.m_damage = true;
    Update();
    EXPECT_FALSE(ActorSimulator::s_debug.m_damage);
    EXPECT_EQ(actor.m_hitPoints, hitPoints - 1);
    EXPECT_EQ(actor.m_pendingShrugDamage, 1);
    Update();
    EXPECT_EQ(actor.m_hitPoints, hitPoints - 1);
    // The enemy stands in the same world and is not the active actor, so it must still have its
    // full hit points.
    EXPECT_EQ(Enemy().m_hitPoints, Enemy().GetActorDefinition().m_hitPoints);
}

// While charging, the weapon's charge effect is spawned at the muzzle and follows it;
// when the charge ends it goes.
TEST_F(ActorSimulatorTest, TheChargeEffectFollowsTheMuzzleWhileCharging)
{
    Actor& actor = Captain();
    Actors().SetWeapon(actor, "ast_charger");
    actor.m_aimRig = AimRig();
    // The muzzle position follows from the aim rig, so the height is given by hand. Changing it to
    // 80 further down is what moves the muzzle.
    actor.m_aimRig.height = 45.0f;
    actor.m_charging = true;
    Update();
    const uint32_t id = actor.m_chargeEffectId;
    ASSERT_NE(id, 0u);
    // The id is known as soon as the effect is spawned, but the effect itself waits with the
    // pending additions until this flush puts it into the world.
    m_mission.simulator.GetEntitySimulator().FlushAdds();
    Entity* effect = World().FindEntity(id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_physics.GetPosition(), actor.GetMuzzlePosition());

    actor.m_aimRig.height = 80.0f;
    Update();
    EXPECT_EQ(actor.m_chargeEffectId, id) << "the same effect moves";
    EXPECT_EQ(effect->m_physics.GetPosition(), actor.GetMuzzlePosition());

    actor.m_charging = false;
    Update();
    EXPECT_EQ(actor.m_chargeEffectId, 0u);
    // The effect is only marked for removal. No removals are flushed here, so the pointer can
    // still be read.
    EXPECT_NE(effect->GetRemovalState(), 0);
}

} // namespace
} // namespace zov
