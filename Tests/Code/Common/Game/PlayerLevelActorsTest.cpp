// The actors a ship's layout puts aboard stand on the walk graph once the ship has
// docked: the raiders wake, plan and fight like the ones a spawner brings, and the hand
// waiting in the bar, once hired, walks to his station aboard the home ship.
// Headless on the sample content; the HUD is a recording fake whose stored callbacks
// stand in for the player.

#include "Actor.h"
#include "ActorSimulator.h"
#include "CrewSimulator.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RoamingSampleCampaign.h"
#include "SampleMissionPlay.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// A campaign past the tutorial, the player's ship and captain, in roaming.
class PlayerLevelActors : public testing::Test, protected test::RoamingSampleCampaign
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

} // namespace
} // namespace zov
