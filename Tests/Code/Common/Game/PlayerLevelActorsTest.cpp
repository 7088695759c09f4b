// The actors a ship's layout puts aboard stand on the walk graph once the ship has
// docked, so the raiders wake, plan and fight like the ones a spawner brings.
// Headless on the sample content; the HUD is a recording fake whose stored callbacks
// stand in for the player.

#include "Actor.h"
#include "ActorSimulator.h"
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
#include <vector>

namespace zov {
namespace {

// A campaign past the tutorial, the player's ship and captain, in roaming.
class PlayerLevelActors : public testing::Test
{
protected:
    PlayerLevelActors()
    {
        CreateGlobalRandom(26);
        LocalizationHandler::CreateInstance();
        Game::AddThemeTilesets(m_world);
        m_campaign->GetRandom().SetState(26, 62);
        test::StartSampleCampaign(*m_campaign);
        m_simulator.Init();
        m_simulator.StartNewMission();
        m_campaign->SetNewCampaign(false);
    }

    ~PlayerLevelActors() override
    {
        m_simulator.GetEntitySimulator().Clear();
        PatchsetLibrary::Clear();
        GetPopupQueue().clear();
        LocalizationHandler::DestroyInstance();
        DestroyGlobalRandom();
    }

    bool RunUntil(const std::function<bool()>& done, int max, const char* what)
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < max; ++i) {
            test::SkipTalk(m_simulator, m_world);
            if (done()) {
                return true;
            }
            m_simulator.Update(frame);
        }
        ADD_FAILURE() << "not reached within " << max << " updates: " << what;
        return done();
    }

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

    bool m_loaded = [] {
        test::LoadTestWorldDefinitions();
        return true;
    }();
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

TEST_F(PlayerLevelActors, TheHaulersRaidersStandOnTheWalkGraph)
{
    ExpectRaidersOnTheWalkGraph("encounter_first");
}

TEST_F(PlayerLevelActors, TheOutpostsRaidersStandOnTheWalkGraph)
{
    ExpectRaidersOnTheWalkGraph("encounter_fixed");
}

} // namespace
} // namespace zov
