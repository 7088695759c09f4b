// The actors a ship's layout puts aboard stand on the walk graph once the ship has
// docked: the raiders wake, plan and fight like the ones a spawner brings, and the hand
// waiting in the bar, once hired, walks to his station aboard the home ship.
// Headless on the sample content; the HUD is a recording fake whose stored callbacks
// stand in for the player.

#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "CrewSimulator.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "HeadlessAnimations.h"
#include "LocalizationHandler.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RegisterMissionTypes.h"
#include "RoamingSampleCampaign.h"
#include "SampleMissionPlay.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// The game registers its mission types at start-up; before the campaign's first actor
// is made, so the crew get their actions and the levels their scripts.
struct MissionTypesRegistered
{
    MissionTypesRegistered() { RegisterMissionTypes(); }
};

// A campaign past the tutorial, the player's ship and captain, in roaming.
class PlayerLevelActors : private MissionTypesRegistered,
                          public testing::Test,
                          protected test::RoamingSampleCampaign
{
protected:
    bool IsCrew(uint32_t id) const
    {
        const std::vector<uint32_t>& crew = test::Roster(m_world).m_crew;
        return std::find(crew.begin(), crew.end(), id) != crew.end();
    }

    // The player's turn with nothing walking, shown or queued.
    bool PlayerMayAct() const
    {
        return m_context.GetState() == GameState::Tactics &&
               m_world.GetCurrentFaction() == m_world.GetPlayerFaction() &&
               test::Encounter(m_world).m_encounterState == EncounterState::Finished &&
               !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
    }

    // Asks for the encounter, accepts its menus with the crew the rules choose and plays
    // until the crew has boarded and the player's turn has come.
    TileMap* Board(const char* encounter)
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>(encounter, std::string());
        if (!RunUntil([&] { return m_userInterface.m_objectivesMenuShown == 1; }, 10, "objectives menu")) {
            return nullptr;
        }
        m_userInterface.m_objectivesAccept();
        m_userInterface.m_loadoutConfirm();
        TileMap* ship = m_simulator.GetEncounterSimulator().GetEncounterShip();
        if (ship == nullptr || !RunUntil([&] { return PlayerMayAct(); }, 4000, "crew boarded")) {
            return nullptr;
        }
        return ship;
    }

    // Every raider the boarded ship's layout placed stands on a node of the walk graph
    // once the crew is aboard: without one it never wakes.
    void ExpectRaidersOnTheWalkGraph(const char* encounter)
    {
        TileMap* ship = Board(encounter);
        ASSERT_NE(ship, nullptr);
        int raiders = 0;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            const auto& actor = static_cast<const Actor&>(*entity);
            if (IsCrew(id) || actor.m_levelKey.record != ship->m_id || actor.GetRemovalState() != 0) {
                continue;
            }
            ++raiders;
            EXPECT_NE(actor.m_currentNode, nullptr)
                << actor.GetActorDefinition().GetName().c_str() << " at " << actor.GetTile().x << ","
                << actor.GetTile().y;
        }
        EXPECT_GT(raiders, 0) << "the layout places raiders aboard";
    }

    // What holds an enemy turn: the current actor's plan and action, the camera against
    // the point the AI waits for it to reach, and the head of the step queue.
    std::string Trace() const override
    {
        std::ostringstream out;
        out << "faction '" << m_world.GetCurrentFaction() << "'";
        const MessageQueue& queue = m_world.m_sequenceQueue;
        for (const SequencePtr& step : queue.m_sequences) {
            if (!step->m_finished) {
                out << " head " << step->m_type.c_str();
                break;
            }
        }
        out << " blocking " << m_world.m_blockingRequests.m_current;
        const TacticsCameraState& camera = m_world.m_tacticsCamera;
        out << " camera centre " << m_world.m_tacticsCamera.m_view.m_centre.x << "," << m_world.m_tacticsCamera.m_view.m_centre.y
            << " focus " << camera.m_focus.x << "," << camera.m_focus.y << " target " << camera.m_cameraTarget.x
            << "," << camera.m_cameraTarget.y << " blend " << camera.m_followBlend << " manual "
            << camera.m_manualCamera;
        if (const Actor* actor = m_world.GetCurrentActor()) {
            const fpVector2 point = m_simulator.GetTacticsCamera().GetFocusPoint(*actor);
            out << "\ncurrent " << actor->GetActorDefinition().GetName().c_str() << "@" << actor->GetTile().x << ","
                << actor->GetTile().y << " ai " << actor->m_aiState << " order " << actor->m_aiOrder.kind
                << (actor->m_aiOrder.pending ? " pending" : "") << " action '" << actor->GetCurrentActionName().c_str()
                << "' state " << actor->m_actionState << " actions " << actor->m_actionsLeft << " walk "
                << actor->m_movementLeft << " point " << point.x << "," << point.y;
        }
        return out.str();
    }

    // The player's turn: each crew member in turn guards, which ends the member's turn.
    void GuardWhileIdle()
    {
        // Input passes every update, as in play, though no key is pressed: actions take
        // their confirms there.
        m_simulator.HandleInput(m_input);
        m_input.EndStep();
        // Without a renderer nobody steps the characters' animation machines: an aim
        // would wait for its pose for ever.
        test::StepAnimationMachines(m_world);
        // The player reads the level's cards and closes them.
        m_userInterface.m_infoCardOpen = false;
        Actor* actor = m_world.GetCurrentActor();
        if (actor != nullptr && IsCrew(actor->m_id) && !HasUnfinishedSequence(m_world.m_sequenceQueue) &&
            !m_simulator.GetActorSimulator().GetActions().IsBlocking() && actor->m_currentAction == nullptr) {
            ActorActionSimulator& actions = m_simulator.GetActorSimulator().GetActions();
            if (actions.SelectActionByName(*actor, "guard")) {
                // As the end-turn key does: the guard is confirmed at once.
                actions.ConfirmGuard(actor->m_id);
            }
        }
    }

    UserInput m_input;
};

TEST_F(PlayerLevelActors, TheHaulersRaidersStandOnTheWalkGraph)
{
    ExpectRaidersOnTheWalkGraph("encounter_first");
}

TEST_F(PlayerLevelActors, TheOutpostsRaidersStandOnTheWalkGraph)
{
    ExpectRaidersOnTheWalkGraph("encounter_fixed");
}

TEST_F(PlayerLevelActors, AHandHiredAtTheBarWalksToHisStationAboard)
{
    m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_bar", std::string());
    Actor* drifter = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (m_userInterface.m_objectivesAccept) {
                std::exchange(m_userInterface.m_objectivesAccept, {})();
            }
            if (m_userInterface.m_loadoutConfirm) {
                std::exchange(m_userInterface.m_loadoutConfirm, {})();
            }
            const TileMap* bar = m_simulator.GetEncounterSimulator().GetEncounterShip();
            drifter = m_simulator.GetActorSimulator().FindActorByDefinitionName("drifter");
            return bar != nullptr && bar->m_dockingState == TileMap::DockingState::Docked && drifter != nullptr &&
                   drifter->m_levelKey.record == bar->m_id && m_context.GetState() == GameState::Roaming &&
                   !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
        },
        3000, "at the bar, the drifter waiting"));
    const uint32_t id = drifter->m_id;
    m_campaign->AddMoney(1000);
    m_simulator.GetCrewSimulator().Recruit(static_cast<int32_t>(id));
    ASSERT_TRUE(IsCrew(id)) << "hired";
    const TileMap* home = m_world.FindTileMap(test::Roster(m_world).m_playerShipId);
    ASSERT_NE(home, nullptr);
    const iVector2 station = m_simulator.GetCrewSimulator().GetStationTile("drifter", drifter, true);
    ASSERT_EQ(m_world.GetTileMapAtTile(station), home) << "his station is aboard the home ship";
    RunUntil(
        [&] {
            const Actor* hand = m_world.FindActor(id);
            return hand != nullptr && hand->GetTile() == station && m_simulator.GetActorSimulator().IsSettled();
        },
        3000, "the hired hand at his station");
    const Actor* hand = m_world.FindActor(id);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->m_tileMap, home->m_id) << "at " << hand->GetTile().x << "," << hand->GetTile().y;
}

// The first mission with its raiders awake, in a window the size of the players': each
// enemy turn hands back to the player in bounded time, and over a few rounds the raiders
// hurt the crew.
TEST_F(PlayerLevelActors, TheHaulersRaidersTakeTheirTurnsAndHurtTheCrew)
{
    m_world.m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
    ASSERT_NE(Board("encounter_first"), nullptr);
    int32_t health = 0;
    for (uint32_t id : test::Roster(m_world).m_crew) {
        if (const Actor* actor = m_world.FindActor(id)) {
            health += actor->m_hitPoints;
        }
    }
    for (int round = 0; round < 4; ++round) {
        bool enemySeen = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                GuardWhileIdle();
                enemySeen = enemySeen || m_world.GetCurrentFaction() != m_world.GetPlayerFaction();
                return enemySeen && PlayerMayAct();
            },
            3600, "the enemy's turn handed back"))
            << "round " << round;
    }
    int32_t after = 0;
    for (uint32_t id : test::Roster(m_world).m_crew) {
        if (const Actor* actor = m_world.FindActor(id)) {
            after += std::max(actor->m_hitPoints, 0);
        }
    }
    EXPECT_LT(after, health) << "the raiders hurt the crew";
}

} // namespace
} // namespace zov

