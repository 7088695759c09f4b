// The sample missions as a new player meets them, headless on the real rules: every
// chosen crew member boards and a haul's coin pouch pays.
// The HUD is a recording fake whose stored callbacks stand in for the player.

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "CollectedLoot.h"
#include "CrewSimulator.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "LootCardMenu.h"
#include "LootDefinition.h"
#include "LootSimulator.h"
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
#include <sstream>
#include <string>
#include <vector>

namespace zov {
namespace {

// One stretch of play over the sample content: a campaign past the tutorial, the
// player's ship and captain, in roaming.
class PlayerMission : public testing::Test, protected test::RoamingSampleCampaign
{
protected:
    std::string Trace() const override
    {
        std::ostringstream out;
        out << "state " << static_cast<int>(m_context.GetState()) << ", faction '" << m_world.GetCurrentFaction()
            << "', phase " << static_cast<int>(test::Encounter(m_world).m_encounterState) << ", crew";
        for (uint32_t id : test::Roster(m_world).m_crew) {
            if (const Actor* actor = m_world.FindActor(id)) {
                out << " " << actor->GetActorDefinition().GetName().c_str() << "@" << actor->GetTile().x << ","
                    << actor->GetTile().y << " map " << actor->m_tileMap << " hp " << actor->m_hitPoints;
            }
        }
        return out.str();
    }

    std::vector<Actor*> CrewActors() const
    {
        std::vector<Actor*> crew;
        for (uint32_t id : test::Roster(m_world).m_crew) {
            if (Actor* actor = m_world.FindActor(id)) {
                crew.push_back(actor);
            }
        }
        return crew;
    }

    // Asks for the encounter, accepts its menus with the crew the rules choose and plays
    // until the turns have started; before the ship docks, prepare sees it.
    TileMap* RequestAndAccept(const char* encounter, const std::function<void(TileMap&)>& prepare = {})
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>(encounter, std::string());
        if (!RunUntil([&] { return m_userInterface.m_objectivesMenuShown == 1; }, 10, "objectives menu")) {
            return nullptr;
        }
        m_userInterface.m_objectivesAccept();
        m_userInterface.m_loadoutConfirm();
        TileMap* ship = m_simulator.GetEncounterSimulator().GetEncounterShip();
        if (ship == nullptr) {
            ADD_FAILURE() << "no ship for " << encounter;
            return nullptr;
        }
        if (prepare) {
            prepare(*ship);
        }
        return ship;
    }

    // Plays until the boarding is done: the player's turn, nothing walking or queued.
    bool RunUntilBoarded()
    {
        return RunUntil(
            [&] {
                return m_context.GetState() == GameState::Tactics &&
                       m_world.GetCurrentFaction() == m_world.GetPlayerFaction() &&
                       test::Encounter(m_world).m_encounterState == EncounterState::Finished &&
                       !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
            },
            4000, "crew boarded");
    }

    // Boards the Listening Post, which takes three, with a hired third member and
    // markersTaken of its boarding places gone: every one of them stands on the boarded
    // ship, alive, when the player's ship has left.
    void ExpectEveryMemberBoards(size_t markersTaken)
    {
        ASSERT_NE(m_simulator.GetCrewSimulator().SpawnCrewMember("drifter"), nullptr) << "hired at the bar";
        ASSERT_EQ(EncounterDefinition::GetTable().Get("encounter_fixed").m_characterLimit, 3);
        size_t offered = 0;
        TileMap* ship = RequestAndAccept("encounter_fixed", [&](TileMap& boarded) {
            offered = boarded.m_markers.size();
            boarded.m_markers.resize(boarded.m_markers.size() - std::min(markersTaken, boarded.m_markers.size()));
        });
        ASSERT_NE(ship, nullptr);
        EXPECT_GE(offered, 3u) << "a boarding place for each of the three";
        ASSERT_EQ(m_campaign->GetMissionCrew().size(), 3u);
        const uint32_t shipId = ship->m_id;
        ASSERT_TRUE(RunUntilBoarded());
        // The player's ship leaves with whoever is still aboard.
        ASSERT_TRUE(RunUntil([&] { return m_world.FindTileMap(test::Roster(m_world).m_playerShipId) == nullptr; },
                             3000, "the player's ship gone"));
        const std::vector<Actor*> crew = CrewActors();
        ASSERT_EQ(crew.size(), 3u) << Trace();
        for (const Actor* actor : crew) {
            EXPECT_EQ(actor->m_tileMap, shipId) << actor->GetActorDefinition().GetName().c_str() << "\n" << Trace();
            EXPECT_GT(actor->m_hitPoints, 0) << actor->GetActorDefinition().GetName().c_str();
        }
    }
};

TEST_F(PlayerMission, EveryChosenMemberBoardsAThreeSlotMission)
{
    ExpectEveryMemberBoards(0);
}

TEST_F(PlayerMission, AMemberWithoutABoardingPlaceStillBoards)
{
    ExpectEveryMemberBoards(1);
}

// A haul's money is paid when the player opens it on the reward screen: every loot that
// carries money, as a crate deals it, raises the credits by its amount.
TEST_F(PlayerMission, EveryHauledMoneyLootPaysWhenOpened)
{
    const DifficultyDefinition& difficulty = DifficultyDefinition::GetTable().Get(m_campaign->GetDifficultyName());
    const auto& table = LootDefinition::GetTable();
    int checked = 0;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const LootDefinition& loot = table.GetAt(i);
        if (loot.GetMoney() == 0) {
            continue;
        }
        SCOPED_TRACE(loot.GetName().c_str());
        ++checked;
        LootSimulator& rewards = m_simulator.GetLootSimulator();
        rewards.ClearCollected();
        rewards.AddCollected(CollectedLoot{loot.GetName().c_str(), -1});
        const int shown = m_userInterface.m_lootMenuShown;
        rewards.RollRewards({});
        ASSERT_EQ(m_userInterface.m_lootMenuShown, shown + 1);
        const int32_t before = m_campaign->GetMoney();
        LootCardMenu menu(m_userInterface.m_lootList, m_campaign.get(), nullptr);
        for (size_t item = 0; item < m_userInterface.m_lootList->size(); ++item) {
            menu.OpenItem(item);
        }
        EXPECT_EQ(m_campaign->GetMoney() - before, int32_t(float(loot.GetMoney()) * difficulty.m_moneyMultiplier));
    }
    EXPECT_GT(checked, 0) << "the sample pays in coin pouches";
}

} // namespace
} // namespace zov
