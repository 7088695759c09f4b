#include "TurnSimulator.h"

#include "Actor.h"
#include "ActorModifierSimulator.h"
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
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        CreateGlobalRandom(11);
        RegisterSequenceKinds();
        m_simulator.Init();
        m_mission.Populate(Entities());
        for (Actor* actor : AllActors()) {
            actor->m_activated = true;
        }
        m_saveTag = SaveGameEvent.Connect([this](SaveGameFrequency level) { m_saves.push_back(level); });
        m_mission.Context().SetState(GameState::Tactics);
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    TurnSimulator& Turns() { return m_simulator.GetTurnSimulator(); }
    WorldState& World() { return m_mission.World(); }

    std::vector<Actor*> AllActors() const
    {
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
                break;
            }
            m_waits.push_back(step->m_name);
            step->m_finished = true;
        }
        Turns().Update(FrameTime{});
        std::erase_if(World().m_sequenceQueue.m_sequences, [](const SequencePtr& step) { return step->m_finished; });
    }

    // Removes the actors now, as a clean-up would.
    void RemoveNow(const std::vector<Actor*>& actors)
    {
        for (Actor* actor : actors) {
            Entities().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
        }
        Entities().FlushRemovals();
    }

    static void Exhaust(Actor& actor)
    {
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
        ASSERT_EQ(World().GetCurrentFaction(), faction);
    }

    // Every current actor has acted: the actor rules ask for the next one, and the
    // queue plays until another faction's actor is current.
    void PassTurn()
    {
        for (uint32_t id : test::Turns(World()).m_activeActors) {
            if (Actor* actor = World().FindActor(id)) {
                Exhaust(*actor);
            }
        }
        const std::string faction = World().GetCurrentFaction();
        const int32_t round = test::Turns(World()).m_round;
        Turns().SelectNextActor(1);
        for (int i = 0; i < 20; ++i) {
            Advance();
            const bool moved = World().GetCurrentFaction() != faction || test::Turns(World()).m_round != round;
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
    World().m_crew.clear();
    m_mission.crew.clear();
    for (const iVector2& cell : test::TestMission::kCrewCells) {
        m_mission.crew.push_back(&m_mission.SpawnActor(Entities(), "tm_ranger", cell, false));
        m_mission.crew.back()->m_activated = true;
        World().m_crew.push_back(m_mission.crew.back()->m_id);
    }
    ASSERT_GT(m_mission.crew[0]->m_id, m_mission.raider->m_id);

    Turns().StartTurns();
    Turns().StartTurns();
    EXPECT_EQ(CountTurnSteps(TurnSimulator::kEventStart), 1);
    AdvanceToTurnOf("rangers");

    ASSERT_EQ(test::Turns(World()).m_turnOrder.size(), 3u);
    EXPECT_EQ(test::Turns(World()).m_turnOrder[0], "rangers");
    EXPECT_NE(std::find(test::Turns(World()).m_turnOrder.begin(), test::Turns(World()).m_turnOrder.end(), "enemy"),
              test::Turns(World()).m_turnOrder.end());
    EXPECT_NE(std::find(test::Turns(World()).m_turnOrder.begin(), test::Turns(World()).m_turnOrder.end(), "tm_raiders"),
              test::Turns(World()).m_turnOrder.end());
    EXPECT_EQ(test::Turns(World()).m_round, 1);
    EXPECT_EQ(m_mission.Campaign().GetRounds(), 1);
    EXPECT_EQ(test::Turns(World()).m_activeActors, World().m_crew);
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
    EXPECT_EQ(m_ui.m_turn, "rangers");
    // The round starts after the round's wait; the faction change needs none.
    EXPECT_EQ(m_waits, (std::vector<std::string>{"next round"}));
    for (Actor* actor : AllActors()) {
        EXPECT_EQ(actor->m_actionsLeft, actor->GetActorDefinition().m_actionsPerTurn);
    }
}

TEST_F(TurnSimulatorTest, EachFactionTakesOneTurnPerRoundAndTheRoundEndsWithAnAutosave)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    std::vector<std::string> factions;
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
    m_waits.clear();
    for (Actor* actor : m_mission.crew) {
        Exhaust(*actor);
    }
    Turns().SelectNextActor(1);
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
    Actor& late = m_mission.SpawnActor(Entities(), "tm_raider", {7, 4}, false);
    late.m_activated = true;

    std::vector<std::string> factions;
    for (int turn = 0; turn < 3; ++turn) {
        factions.push_back(World().GetCurrentFaction());
        PassTurn();
    }
    EXPECT_EQ(factions, (std::vector<std::string>{"rangers", "enemy", "rangers"}));
    EXPECT_EQ(test::Turns(World()).m_turnOrder, (std::vector<std::string>{"rangers", "enemy", "tm_raiders"}));
}

TEST_F(TurnSimulatorTest, TwoSelectRequestsInOneTickLeaveOneTurnStep)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    EXPECT_TRUE(Turns().RequestSelectActor(m_mission.crew[1]->m_id));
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
    for (const Case& c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.committed);
        World().m_sequenceQueue.m_sequences.clear();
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
        EXPECT_EQ(first.m_actionState, Actor::kActionNone);
    }
}

TEST_F(TurnSimulatorTest, TurnsStartWithTheCrewWalkingAboardOnlyWhenTheEncounterAskedForIt)
{
    // One crew position on the boarded ship, between the two crew actors: the first
    // crew actor takes it, the second finds none left and stays.
    const iVector2 marker = test::TestWorld::ShipTile({2, 4});
    m_mission.Base().ship->m_markers.push_back({marker, 1, "", false});
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    tileMaps.BuildGraph(*m_mission.Base().playerShip);
    tileMaps.BuildGraph(*m_mission.Base().ship);
    tileMaps.RebuildGraphs();
    for (const bool placeCrew : {true, false}) {
        SCOPED_TRACE(placeCrew ? "place-crew flag set" : "place-crew flag clear");
        for (Actor* actor : m_mission.crew) {
            actor->m_path.Clear();
            actor->m_crewFlag = false;
            m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, actor->m_physics.m_position);
        }
        test::Encounter(World()).m_encounterFlag = placeCrew;

        Turns().StartTurns();
        Advance();

        EXPECT_FALSE(test::Encounter(World()).m_encounterFlag);
        const Actor& first = *m_mission.crew[0];
        EXPECT_EQ(first.m_crewFlag, placeCrew);
        ASSERT_EQ(first.m_path.IsEmpty(), !placeCrew);
        if (placeCrew) {
            EXPECT_EQ(first.m_path.m_nodes.front().m_node->m_tile, marker);
        }
        EXPECT_TRUE(m_mission.crew[1]->m_path.IsEmpty());
        std::erase_if(World().m_sequenceQueue.m_sequences, [](const SequencePtr&) { return true; });
    }
}

TEST_F(TurnSimulatorTest, AutosaveLevelIsThreeForTheRoundInWhichCrewDied)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    Turns().RequestAutosave(TurnSimulator::kAutosaveCasualty);
    Turns().RequestAutosave(TurnSimulator::kAutosaveRound);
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
    Turns().AddActorToTurnOrder(m_mission.crew[0]->m_id);
    EXPECT_EQ(test::Turns(World()).m_activeActors,
              (std::vector<uint32_t>{m_mission.crew[0]->m_id, m_mission.crew[1]->m_id, recruit.m_id}));
    EXPECT_EQ(recruit.m_actionsLeft, 2);

    // An actor of an enemy faction waits for its faction's turn.
    Actor& gunner = m_mission.SpawnActor(Entities(), "tm_gunner", {9, 4}, false);
    gunner.m_activated = true;
    Turns().AddActorToTurnOrder(gunner.m_id);
    EXPECT_EQ(test::Turns(World()).m_activeActors.size(), 3u);
    EXPECT_EQ(test::Turns(World()).m_turnOrder.size(), 3u);
}

TEST_F(TurnSimulatorTest, RemovingTheCurrentActorSelectsTheNext)
{
    Turns().StartTurns();
    AdvanceToTurnOf("rangers");
    RemoveNow({m_mission.crew[0]});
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
    Turns().SelectNextActor(-1);
    Advance();
    EXPECT_EQ(World().GetCurrentActor(), m_mission.crew[1]);
    // A step from a damaged save that jumps past every slot ends the faction's turn
    // instead of searching for ever.
    Exhaust(*m_mission.crew[1]);
    Turns().SelectNextActor(7);
    Advance();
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
        World().m_crew = {marlow.m_id, m_mission.crew[0]->m_id};
        World().m_blockingRequests.m_current = c.blocking;
        const size_t before = CountNameTexts();

        Turns().StartTurns();
        AdvanceToTurnOf("rangers");
        ASSERT_EQ(World().GetCurrentActor(), &marlow);
        Turns().RequestSelectActor(m_mission.crew[0]->m_id);
        Advance();
        ASSERT_EQ(World().GetCurrentActor(), m_mission.crew[0]);
        EXPECT_EQ(CountNameTexts() - before, c.texts);
        RemoveNow({&marlow});
    }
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
    EXPECT_FALSE(modifiers.HasModifier(enemy, "dazed"));
    EXPECT_TRUE(modifiers.HasModifier(enemy, "taunt"));
    // Round the rest of the order back to the enemies' turn.
    PassTurn();
    for (int i = 0; i < 6 && World().GetCurrentFaction() != faction; ++i) {
        PassTurn();
    }
    ASSERT_EQ(World().GetCurrentFaction(), faction);
    EXPECT_TRUE(modifiers.HasModifier(enemy, "taunt"));
    PassTurn();
    EXPECT_FALSE(modifiers.HasModifier(enemy, "taunt"));
}

} // namespace
} // namespace zov
