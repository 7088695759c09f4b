/*
 * Plays faction turns on the fight of TestMission and checks who acts when, and what the start and
 * end of turns and rounds do to actors. TurnSimulator works through the sequence queue: a request
 * leaves a "turn" step there, and Update acts on it when the steps ahead are done. Advance takes
 * the place of the sequence simulation, and AdvanceToTurnOf and PassTurn repeat it up to a fixed
 * bound, so a stuck queue fails a test and does not hang it. StartTurns has to come first, then
 * AdvanceToTurnOf to reach the first selected actor. Order, round and active actors live in the
 * world's turn record, which tests read and sometimes write directly.
 */
#include "TurnSimulator.h"

#include "Actor.h"
#include "ActorModifierSimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMapSimulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// A mission in tactics with every actor of TestMission in play. Advance plays the queue
// as the sequence simulation would, with every wait over at once.
class TurnSimulatorTest : public ::testing::Test
{
protected:
    TurnSimulatorTest()
    {
        // A fixed seed, so that random draws repeat from run to run.
        CreateGlobalRandom(11);
        RegisterSequenceKinds();
        m_simulator.Init();
        m_mission.Populate(Entities());
        for (Actor* actor : AllActors()) {
            // Actors spawned later by a test need the same flag set by hand.
            actor->m_activated = true;
        }
        // Keeps the level of each autosave in order, so tests can compare the whole history and
        // not just the last one.
        m_saveTag = SaveGameEvent.Connect([this](SaveGameFrequency level) { m_saves.push_back(level); });
        m_mission.Context().SetState(GameState::Tactics);
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    TurnSimulator& Turns() { return m_simulator.GetTurnSimulator(); }
    WorldState& World() { return m_mission.World(); }

    std::vector<Actor*> AllActors() const
    {
        // Copies the pointers the mission holds at this moment. After removing actors a test has
        // to bring those lists up to date before calling this again, or it gets dangling pointers.
        std::vector<Actor*> all = m_mission.crew;
        all.insert(all.end(), m_mission.enemies.begin(), m_mission.enemies.end());
        all.push_back(m_mission.raider);
        return all;
    }

    // Ends the waits at the head, lets the turns act, and drops what is finished.
    void Advance()
    {
        for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
            if (step->m_finished) {
                continue;
            }
            if (step->m_type != SequenceWait::kTypeName) {
                // The first unfinished step that is not a wait holds back all behind it, so waits
                // further down are not due yet.
                break;
            }
            m_waits.push_back(step->m_name);
            step->m_finished = true;
        }
        Turns().Update(FrameTime{});
        // Runs after Update, so the steps Update has just finished are dropped in the same call.
        std::erase_if(World().m_sequenceQueue.m_sequences, [](const SequencePtr& step) { return step->m_finished; });
    }

    // Removes the actors now, as a clean-up would.
    void RemoveNow(const std::vector<Actor*>& actors)
    {
        for (Actor* actor : actors) {
            // RemoveEntity alone leaves the removal pending; the flush below carries it out, and
            // the pointers passed in are invalid from then on.
            Entities().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
        }
        Entities().FlushRemovals();
    }

    static void Exhaust(Actor& actor)
    {
        // Without actions, movement or a chosen action, the actor has nothing left to do and the
        // selection passes it over.
        actor.m_actionsLeft = 0;
        actor.m_movementLeft = 0.0f;
        actor.m_actionState = Actor::kActionNone;
    }

    // Advances until the faction's turn has begun and an actor is current.
    void AdvanceToTurnOf(const std::string& faction)
    {
        for (int i = 0; i < 20 && !(World().GetCurrentFaction() == faction && World().GetCurrentActor() != nullptr);
             ++i) {
            Advance();
        }
        // A failed ASSERT leaves only this helper, and the calling test goes on. It covers the
        // faction but not the current actor, so a test that depends on the actor checks that
        // itself.
        ASSERT_EQ(World().GetCurrentFaction(), faction);
    }

    // Every current actor has acted: the actor rules ask for the next one, and the
    // queue plays until another faction's actor is current.
    void PassTurn()
    {
        for (uint32_t id : test::Turns(World()).m_activeActors) {
            // The list holds ids, and one whose actor has been removed finds nothing and is
            // skipped.
            if (Actor* actor = World().FindActor(id)) {
                Exhaust(*actor);
            }
        }
        const std::string faction = World().GetCurrentFaction();
        const int32_t round = test::Turns(World()).m_round;
        Turns().SelectNextActor(1);
        for (int i = 0; i < 20; ++i) {
            Advance();
            // The round is compared as well, since with a single faction left the name stays the
            // same from one turn to the next.
            const bool moved = World().GetCurrentFaction() != faction || test::Turns(World()).m_round != round;
            // Between two turns the faction can be empty or no actor current; the loop goes on
            // until the new turn is fully set up.
            if (moved && !World().GetCurrentFaction().empty() && World().GetCurrentActor() != nullptr) {
                break;
            }
        }
    }

    // World texts naming an actor, entered or waiting for the flush.
    size_t CountNameTexts() const
    {
        size_t count = 0;
        auto isName = [](const Entity* entity) {
            // The type is tested before the cast to WorldText, which is valid only then. The
            // string_view makes the comparison one of characters, not of pointers.
            return entity->GetType() == EntityType::WorldText &&
                   std::string_view(static_cast<const WorldText*>(entity)->GetDefinition().GetName().c_str()) ==
                       "actor_name";
        };
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::WorldText)) {
            count += isName(entity) ? 1 : 0;
        }
        for (const Entity* entity : m_world.m_pendingAdditions) {
            count += isName(entity) ? 1 : 0;
        }
        return count;
    }

    // The actor mends up to shrug points of what it lost since its last turn: it has
    // lost `pending` points of which `missing` are still missing.
    static void GiveShrug(Actor& actor, int32_t shrug, int32_t pending, int32_t missing)
    {
        // Works on a copy, as the definition may be shared: changing it in place would give every
        // actor of that kind the same shrug.
        auto definition = std::make_shared<ActorDefinition>(actor.GetActorDefinition());
        definition->m_damageShrug = shrug;
        actor.SetActorDefinition(definition);
        actor.m_pendingShrugDamage = pending;
        actor.m_hitPoints = definition->m_hitPoints - missing;
    }

    // The mends queued and not yet played: actor id and points, in queue order.
    std::vector<std::pair<uint32_t, int32_t>> QueuedMends() const
    {
        std::vector<std::pair<uint32_t, int32_t>> mends;
        for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
            if (!step->m_finished && step->m_type == SequenceActorEffect::kTypeName) {
                const auto& effect = static_cast<const SequenceActorEffect&>(*step);
                mends.emplace_back(static_cast<uint32_t>(effect.m_actorId), effect.m_hitPointChange);
            }
        }
        return mends;
    }

    // Plays the queued mends at once.
    void PlayMends()
    {
        for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
            if (step->m_type == SequenceActorEffect::kTypeName) {
                // Only marks the steps as done and leaves the hit points alone. The next Advance
                // drops them from the queue.
                step->m_finished = true;
            }
        }
    }

    // Unfinished "turn" steps of that event.
    int CountTurnSteps(int32_t event) const
    {
        const auto& steps = m_world.m_sequenceQueue.m_sequences;
        return static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const SequencePtr& step) {
            return !step->m_finished && step->m_type == SequenceTurn::kTypeName &&
                   static_cast<int32_t>(static_cast<const SequenceTurn&>(*step).m_event) == event;
        }));
    }

    test::TestMission m_mission;
    // m_world and m_simulator are initialised from m_mission and m_ui, so they must stay below
    // them.
    WorldState& m_world = m_mission.World();
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    ConnectionTagPtr m_saveTag;
    std::vector<SaveGameFrequency> m_saves;
    std::vector<std::string> m_waits;
};

TEST_F(TurnSimulatorTest, PlayerFactionActsFirstAndTheFirstCrewActorIsSelected)
{
    // The crew comes aboard after the enemies: later ids, later in the actor table.
    RemoveNow(m_mission.crew);
    // The removed actors are gone, so both the roster's ids and the mission's pointers are rebuilt
    // before anything reads them.
    test::Roster(World()).m_crew.clear();
    m_mission.crew.clear();
    for (const iVector2& cell : test::TestMission::kCrewCells) {
        m_mission.crew.push_back(&m_mission.SpawnActor(Entities(), "tm_ranger", cell, false));
        m_mission.crew.back()->m_activated = true;
        test::Roster(World()).m_crew.push_back(m_mission.crew.back()->m_id);
    }
    ASSERT_GT(m_mission.crew[0]->m_id, m_mission.raider->m_id);

    Turns().StartTurns();
    Turns().StartTurns();
    // A second StartTurns while the first is still queued adds nothing.
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventStart), 1);
    AdvanceToTurnOf("rangers");

    ASSERT_EQ(test::Turns(World()).m_turnOrder.size(), 3u);
    // The crew now has the highest ids, so it leads because it is the player's faction and not
    // because of its place in the table. The order of the other two is left open.
    EXPECT_EQ(test::Turns(World()).m_turnOrder[0], "rangers");
    EXPECT_NE(std::find(test::Turns(World()).m_turnOrder.begin(), test::Turns(World()).m_turnOrder.end(), "enemy"),
              test::Turns(World()).m_turnOrder.end());
    EXPECT_NE(std::find(test::Turns(World()).m_turnOrder.begin(), test::Turns(World()).m_turnOrder.end(), "tm_raiders"),
              test::Turns(World()).m_turnOrder.end());
    EXPECT_EQ(test::Turns(World()).m_round, 1);
    EXPECT_EQ(m_mission.Campaign().GetRounds(), 1);
    EXPECT_EQ(test::Turns(World()).m_activeActors, test::Roster(World()).m_crew);
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
    EXPECT_EQ(m_ui.m_turn, "rangers");
    // The round starts after the round's wait; the faction change needs none.
    EXPECT_EQ(m_waits, (std::vector<std::string>{"next round"}));
    // The start of a round gives all factions their actions, not just the one whose turn begins.
    for (Actor* actor : AllActors()) {
        EXPECT_EQ(actor->m_actionsLeft, actor->GetActorDefinition().m_actionsPerTurn);
    }
}

TEST_F(TurnSimulatorTest, EachFactionTakesOneTurnPerRoundAndTheRoundEndsWithAnAutosave)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    std::vector<std::string> factions;
    // Three factions make one round, so the third PassTurn ends round 1, which brings the autosave
    // and starts round 2 with the crew.
    for (int turn = 0; turn < 3; ++turn) {
        factions.push_back(World().GetCurrentFaction());
        PassTurn();
    }
    EXPECT_EQ(factions, test::Turns(World()).m_turnOrder);
    EXPECT_EQ(m_saves, (std::vector<SaveGameFrequency>{1}));
    EXPECT_EQ(test::Turns(World()).m_round, 2);
    EXPECT_EQ(World().GetCurrentFaction(), "rangers");
}

TEST_F(TurnSimulatorTest, RoundWithoutOtherActorsEndsAtOnceWithOnlyTheRoundWait)
{
    RemoveNow({m_mission.enemies[0], m_mission.enemies[1], m_mission.raider});
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    // Forgets the wait before round 1, so that only the one between the two rounds is compared.
    m_waits.clear();
    for (Actor* actor : m_mission.crew) {
        Exhaust(*actor);
    }
    Turns().SelectNextActor(1);
    // Advance is called singly here, because PassTurn would hide the number of ticks. The first
    // ends the round, with the autosave and a new-round step; the second ends the wait and begins
    // round 2.
    Advance();
    EXPECT_EQ(m_saves, (std::vector<SaveGameFrequency>{1}));
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventNewRound), 1);
    Advance();
    EXPECT_EQ(m_waits, (std::vector<std::string>{"next round"}));
    EXPECT_EQ(test::Turns(World()).m_round, 2);
}

TEST_F(TurnSimulatorTest, FactionFirstSeenMidRoundActsFromTheNextRound)
{
    RemoveNow({m_mission.raider});
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    // The raiders' faction has no actor when the turn order is set up and gets its first one
    // during the crew's turn in round 1.
    Actor& late = m_mission.SpawnActor(Entities(), "tm_raider", {7, 4}, false);
    late.m_activated = true;

    std::vector<std::string> factions;
    for (int turn = 0; turn < 3; ++turn) {
        factions.push_back(World().GetCurrentFaction());
        PassTurn();
    }
    // A third entry of "tm_raiders" would mean that the newcomer still got a turn in round 1.
    EXPECT_EQ(factions, (std::vector<std::string>{"rangers", "enemy", "rangers"}));
    EXPECT_EQ(test::Turns(World()).m_turnOrder, (std::vector<std::string>{"rangers", "enemy", "tm_raiders"}));
}

TEST_F(TurnSimulatorTest, TwoSelectRequestsInOneTickLeaveOneTurnStep)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    EXPECT_TRUE(Turns().RequestSelectActor(m_mission.crew[1]->m_id));
    // Accepted like the first request, yet the step already queued stays as it is: after the next
    // Advance crew[1] is current, not crew[0].
    EXPECT_TRUE(Turns().RequestSelectActor(m_mission.crew[0]->m_id));
    Turns().SelectNextActor(1);
    Turns().SelectActorAtIndex(0);
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventSelectActor), 1);
    // An enemy cannot act in the player's turn.
    EXPECT_FALSE(Turns().RequestSelectActor(m_mission.enemies[0]->m_id));
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
    // The HUD's crew strip reaches the same request.
    ASSERT_TRUE(m_ui.m_selectActor);
    EXPECT_TRUE(m_ui.m_selectActor(m_mission.crew[0]->m_id));
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
}

TEST_F(TurnSimulatorTest, SwitchingAwayEndsTheTurnOnlyOfAnActorThatCommitted)
{
    struct Case
    {
        bool committed;
        int32_t actionsAfter;
    };
    // An actor starts its turn with two actions. Switching away takes both from one that has
    // committed and leaves them to one that has not.
    for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.committed);
        World().m_sequenceQueue.m_sequences.clear();
        // With the queue empty and no current actor, StartTurns begins afresh for the second case.
        test::Turns(World()).m_currentActorIndex = -1;
        Turns().StartTurns();
        AdvanceToTurnOf("rangers");
        Actor& first = *m_mission.crew[0];
        ASSERT_EQ(World().GetCurrentActor(), &first);
        first.m_actionState = Actor::kActionSelected;
        first.m_committed = c.committed;
        Turns().RequestSelectActor(m_mission.crew[1]->m_id);
        Advance();
        EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
        EXPECT_EQ(first.m_actionsLeft, c.actionsAfter);
        // The chosen action is dropped in both cases, committed or not.
        EXPECT_EQ(first.m_actionState, Actor::kActionNone);
    }
}

TEST_F(TurnSimulatorTest, TurnsStartWithTheCrewWalkingAboardOnlyWhenTheEncounterAskedForIt)
{
    // One crew position on the boarded ship, between the two crew actors: the first
    // crew actor takes it, the second finds none left and stands beside it.
    const iVector2 marker = test::TestWorld::ShipTile({2, 4});
    m_mission.Base().ship->m_markers.push_back({marker, 1, "", false});
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    // Paths run over the tile graphs, so those of both ships are built before the turns start and
    // the crew looks for a way.
    tileMaps.BuildGraph(*m_mission.Base().playerShip);
    tileMaps.BuildGraph(*m_mission.Base().ship);
    tileMaps.RebuildGraphs();
    for (const bool placeCrew : {true, false}) {
        SCOPED_TRACE(placeCrew ? "place-crew flag set" : "place-crew flag clear");
        for (Actor* actor : m_mission.crew) {
            // Undoes the first pass: a path left over from it would make the second case look as
            // if the crew had walked again.
            actor->m_path.Clear();
            actor->m_crewFlag = false;
            m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, actor->m_physics.m_position);
        }
        test::Encounter(World()).m_encounterFlag = placeCrew;

        Turns().StartTurns();
        Advance();

        // The request is used up by the start of the turns, so a later start does not send the
        // crew walking again.
        EXPECT_FALSE(test::Encounter(World()).m_encounterFlag);
        const Actor& first = *m_mission.crew[0];
        EXPECT_EQ(first.m_crewFlag, placeCrew);
        ASSERT_EQ(first.m_path.IsEmpty(), !placeCrew);
        if (placeCrew) {
            // The front node is the one at which the walk ends.
            EXPECT_EQ(first.m_path.m_nodes.front().m_node->m_tile, marker);
        }
        const Actor& second = *m_mission.crew[1];
        ASSERT_EQ(second.m_path.IsEmpty(), !placeCrew);
        if (placeCrew) {
            const iVector2 beside = second.m_path.m_nodes.front().m_node->m_tile;
            // Beside means the same row, not the marker itself, and at most four columns to either
            // side of it.
            EXPECT_EQ(beside.y, marker.y);
            EXPECT_NE(beside, marker);
            EXPECT_LE(std::abs(beside.x - marker.x), 4);
        }
        // Drops every step, finished or not, so the StartTurns of the second pass is not swallowed
        // by a start still queued from the first.
        std::erase_if(World().m_sequenceQueue.m_sequences, [](const SequencePtr&) { return true; });
    }
}

TEST_F(TurnSimulatorTest, AutosaveLevelIsThreeForTheRoundInWhichCrewDied)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Turns().RequestAutosave(TurnSimulator::kAutosaveCasualty);
    // The later request for an ordinary round save must not lower the level already asked for.
    Turns().RequestAutosave(TurnSimulator::kAutosaveRound);
    // Two rounds of three factions each: the first is saved at level 3, and the second is back at
    // 1 because the request does not carry over.
    for (int round = 0; round < 2; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            PassTurn();
        }
    }
    EXPECT_EQ(m_saves, (std::vector<SaveGameFrequency>{3, 1}));
}

TEST_F(TurnSimulatorTest, ActorAddedToTheTurnOrderIsListedOnce)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Actor& recruit = m_mission.SpawnActor(Entities(), "tm_ranger", {6, 4}, false);
    recruit.m_activated = true;
    Turns().AddActorToTurnOrder(recruit.m_id);
    Turns().AddActorToTurnOrder(recruit.m_id);
    // An actor that was there from the start of the turn is not added again either.
    Turns().AddActorToTurnOrder(m_mission.crew[0]->m_id);
    EXPECT_EQ(test::Turns(World()).m_activeActors,
              (std::vector<uint32_t>{m_mission.crew[0]->m_id, m_mission.crew[1]->m_id, recruit.m_id}));
    // A recruit of the faction on turn gets its actions at once and can act in this same turn.
    EXPECT_EQ(recruit.m_actionsLeft, 2);

    // An actor of an enemy faction waits for its faction's turn.
    Actor& gunner = m_mission.SpawnActor(Entities(), "tm_gunner", {9, 4}, false);
    gunner.m_activated = true;
    Turns().AddActorToTurnOrder(gunner.m_id);
    // Neither list grows: the gunner's faction is not on turn, and it already has its place in the
    // order.
    EXPECT_EQ(test::Turns(World()).m_activeActors.size(), 3u);
    EXPECT_EQ(test::Turns(World()).m_turnOrder.size(), 3u);
}

TEST_F(TurnSimulatorTest, RemovingTheCurrentActorSelectsTheNext)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    RemoveNow({m_mission.crew[0]});
    // The removal itself queues the selection; the test makes no request of its own.
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventSelectActor), 1);
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
}

TEST_F(TurnSimulatorTest, SelectionStepsWalkTheCurrentActorsCyclically)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Turns().SelectNextActor(1);
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
    Turns().SelectNextActor(1);
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
    // One step back from the first of the two actors wraps round to the last.
    Turns().SelectNextActor(-1);
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
    // A step from a damaged save that jumps past every slot ends the faction's turn
    // instead of searching for ever.
    Exhaust(*m_mission.crew[1]);
    Turns().SelectNextActor(7);
    Advance();
    // The end of the turn is only queued at this point, so the crew's faction stays current until
    // the next Advance plays that step.
    EXPECT_EQ(World().GetCurrentFaction(), "rangers");
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventNextFaction), 1);
}

// A crew member of the roster shows its name when it becomes current, unless the game
// is blocked; actors of the player's faction without a roster record show nothing.
TEST_F(TurnSimulatorTest, SelectedCrewMemberShowsItsNameUnlessTheGameIsBlocked)
{
    struct Case
    {
        int32_t blocking;
        size_t texts;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.blocking);
        World().m_sequenceQueue.m_sequences.clear();
        test::Turns(World()).m_currentActorIndex = -1;
        Actor& marlow = m_mission.SpawnActor(Entities(), "marlow", {4, 4}, false);
        marlow.m_activated = true;
        // The roster's order decides who is selected first, so marlow comes before crew[0].
        test::Roster(World()).m_crew = {marlow.m_id, m_mission.crew[0]->m_id};
        World().m_blockingRequests.m_current = c.blocking;
        // Counted before the turns start, because marlow's text appears as soon as that actor
        // becomes current.
        const size_t before = CountNameTexts();

        Turns().StartTurns();
        AdvanceToTurnOf("rangers");
        ASSERT_EQ(World().GetCurrentActor(), &marlow);
        Turns().RequestSelectActor(m_mission.crew[0]->m_id);
        Advance();
        ASSERT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
        // The one text expected when nothing blocks is marlow's; the later switch to crew[0] adds
        // none.
        EXPECT_EQ(CountNameTexts() - before, c.texts);
        // The next case spawns a marlow of its own.
        RemoveNow({&marlow});
    }
}

TEST_F(TurnSimulatorTest, AFactionsTurnStartCountsOnlyItsActorsCooldownsDown)
{
    // A guard used this turn (cooldown 1) is usable again at the crew's next turn: the
    // end-turn key rests on it.
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Actor& crew = *m_mission.crew[0];
    Actor& enemy = *m_mission.enemies[0];
    // Maps an action's id to the turns left. They are set after the crew's turn has begun, so that
    // turn's start does not count them down.
    crew.m_cooldowns = {{7, 1}, {8, 2}};
    enemy.m_cooldowns = {{7, 1}};

    PassTurn();
    ASSERT_EQ(World().GetCurrentFaction(), std::string(enemy.m_faction.c_str()));
    EXPECT_EQ(enemy.m_cooldowns[7], 0);
    EXPECT_EQ(crew.m_cooldowns[7], 1) << "another faction's turn leaves the crew's counters";
    // Passes the turns of the remaining factions; the bound of 8 ends the loop if the crew's turn
    // never returns.
    for (int i = 0; i < 8 && World().GetCurrentFaction() != "rangers"; ++i) {
        PassTurn();
    }
    ASSERT_EQ(World().GetCurrentFaction(), "rangers");
    EXPECT_EQ(crew.m_cooldowns[7], 0);
    EXPECT_EQ(crew.m_cooldowns[8], 1);
    // Only the counter that went from 1 to 0 is reported. The other went from 2 to 1 and is still
    // running.
    EXPECT_EQ(crew.m_cooldownsJustCompleted, std::vector<uint32_t>{7});
}

TEST_F(TurnSimulatorTest, FactionTurnsCountTheirActorsModifiersDown)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Actor& enemy = *m_mission.enemies[0];
    const std::string faction = enemy.m_faction.c_str();
    ActorModifierSimulator& modifiers = m_simulator.GetActorSimulator().GetModifiers();
    // "dazed" goes at its owner's next turn start, "taunt" at its second turn end.
    ASSERT_NE(modifiers.AddModifier(enemy, "dazed"), nullptr);
    ASSERT_NE(modifiers.AddModifier(enemy, "taunt"), nullptr);

    PassTurn();
    ASSERT_EQ(World().GetCurrentFaction(), faction);
    // Both modifiers were added during the crew's turn, so the enemies' turn start is the first
    // event to count, and it ends "dazed" alone.
    EXPECT_FALSE(modifiers.HasModifier(enemy, "dazed"));
    EXPECT_TRUE(modifiers.HasModifier(enemy, "taunt"));
    // Round the rest of the order back to the enemies' turn.
    PassTurn();
    // The PassTurn before this loop is needed: with the enemies still current, the loop would stop
    // without passing a turn.
    for (int i = 0; i < 6 && World().GetCurrentFaction() != faction; ++i) {
        PassTurn();
    }
    ASSERT_EQ(World().GetCurrentFaction(), faction);
    EXPECT_TRUE(modifiers.HasModifier(enemy, "taunt"));
    // The second end of the enemies' turn since "taunt" was added, and thus the one that removes
    // it.
    PassTurn();
    EXPECT_FALSE(modifiers.HasModifier(enemy, "taunt"));
}

// The crew mend at every turn start of theirs; of the other factions only the actors
// already spent when their turn starts do, since the AI mends the others as they act.
TEST_F(TurnSimulatorTest, CrewAndSpentEnemiesMendWhenTheirTurnStarts)
{
    Actor& crew = *m_mission.crew[0];
    // Lost 4 and still missing 5: mends min(4 - 1, 2, 5) = 2.
    GiveShrug(crew, 2, 4, 5);
    Turns().StartTurns();
    // Stops as soon as a mend is queued, so it is still there to be compared.
    for (int i = 0; i < 20 && QueuedMends().empty(); ++i) {
        Advance();
    }
    EXPECT_EQ(QueuedMends(), (std::vector<std::pair<uint32_t, int32_t>>{{crew.m_id, 2}}));
    // The pending damage is used up entirely, although only 2 of the 4 points are mended.
    EXPECT_EQ(crew.m_pendingShrugDamage, 0);
    // Advance finishes nothing but waits, so the mend would otherwise stay in the queue.
    PlayMends();
    AdvanceToTurnOf("rangers");

    Actor& spent = *m_mission.enemies[0];
    Actor& fresh = *m_mission.enemies[1];
    ASSERT_EQ(fresh.m_faction, spent.m_faction);
    // Lost 3, only 1 still missing: mends 1.
    GiveShrug(spent, 5, 3, 1);
    // The same numbers as for the spent actor, so being spent is all that sets the two apart.
    GiveShrug(fresh, 5, 3, 1);
    // PassTurn exhausts only the active actors, which are the crew here, so this enemy has to be
    // exhausted by hand.
    Exhaust(spent);
    PassTurn();
    for (int i = 0; i < 20 && QueuedMends().empty(); ++i) {
        Advance();
    }
    EXPECT_EQ(World().GetCurrentFaction(), std::string(spent.m_faction.c_str()));
    EXPECT_EQ(QueuedMends(), (std::vector<std::pair<uint32_t, int32_t>>{{spent.m_id, 1}}));
    EXPECT_EQ(spent.m_pendingShrugDamage, 0);
    EXPECT_EQ(fresh.m_pendingShrugDamage, 3) << "left to the AI step";
}

TEST(TurnSimulatorReset, KeepsAWeaponChoiceOnlyWithASecondaryAndZeroesTheCounterOfAKnownWeapon)
{
    // No fixture is used, as ResetActorTurn is static and needs neither world nor simulator; the
    // definitions must be loaded here.
    test::LoadTestMissionDefinitions();
    // The cases rest on gun_plain being a known weapon.
    ASSERT_NE(WeaponDefinition::GetTable().Find("gun_plain"), nullptr);
    struct Case
    {
        const char* secondary;
        const char* weapon;
        const char* choiceAfter;
        int32_t counterAfter;
    };
    // The choice survives only where a secondary weapon is named, whatever the current weapon is.
    // The counter depends on the current weapon alone: found in the table it goes to 0, while an
    // unknown or empty name leaves it at 3.
    const Case cases[] = {
        {"", "gun_plain", "", 0},
        {"gun_plain", "gun_plain", "gun_plain", 0},
        {"", "no_such_gun", "", 3},
        {"gun_plain", "", "gun_plain", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.secondary) + "/" + c.weapon);
        // A copy, so the secondary weapon set below does not reach the table's own tm_ranger.
        auto definition = std::make_shared<ActorDefinition>(ActorDefinition::GetTable().Get("tm_ranger"));
        definition->m_weaponSecondary = InternString(c.secondary);
        Actor actor(definition);
        actor.m_weapon = InternString(c.weapon);
        test::WorldRecordAccess::TurnMarks(actor).m_weaponChoice = InternString("gun_plain");
        test::WorldRecordAccess::TurnMarks(actor).m_weaponCounter = 3;
        TurnSimulator::ResetActorTurn(actor);
        EXPECT_EQ(std::string(actor.GetTurnRecord().m_weaponChoice.c_str()), c.choiceAfter);
        EXPECT_EQ(actor.GetTurnRecord().m_weaponCounter, c.counterAfter);
        EXPECT_TRUE(actor.GetTurnRecord().m_newTurn);
    }
}

// A guard holds through the other factions' turns and ends when its owner's faction
// starts its next one; the actor's pose is looked at again then.
TEST_F(TurnSimulatorTest, AGuardLastsUntilItsFactionsNextTurnStarts)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Actor& crew = *m_mission.crew[0];
    Actor& enemy = *m_mission.enemies[0];
    crew.m_guarding = true;
    enemy.m_guarding = true;
    // Cleared first, so that a refresh seen later can only come from a turn start.
    crew.m_poseRefresh = false;

    PassTurn();
    ASSERT_EQ(World().GetCurrentFaction(), std::string(enemy.m_faction.c_str()));
    // The enemies' turn start ends their own guard, though it was set during the crew's turn.
    EXPECT_FALSE(enemy.m_guarding);
    EXPECT_TRUE(crew.m_guarding) << "another faction's turn start leaves the crew's guard";
    EXPECT_FALSE(crew.m_poseRefresh);
    // Goes round the rest of the order to the crew's next turn start, with a bound in case it
    // never comes.
    for (int i = 0; i < 8 && World().GetCurrentFaction() != "rangers"; ++i) {
        PassTurn();
    }
    ASSERT_EQ(World().GetCurrentFaction(), "rangers");
    EXPECT_FALSE(crew.m_guarding);
    EXPECT_TRUE(crew.m_poseRefresh);
}

// The action's hold-camera test reads the flag: left set from the previous actor, the
// camera would be held on the new one before it was ever framed.
TEST_F(TurnSimulatorTest, SelectingAnotherActorClearsTheActorCameraFlag)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    // Set by hand, as if the camera had already reached the current actor.
    World().m_tacticsCamera.m_onActor = true;
    ASSERT_TRUE(Turns().RequestSelectActor(m_mission.crew[1]->m_id));
    Advance();
    ASSERT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
    EXPECT_FALSE(World().m_tacticsCamera.m_onActor);
}

} // namespace
} // namespace zov
