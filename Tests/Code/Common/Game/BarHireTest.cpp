// A hand hired at the bar comes aboard the home ship as a player sees it: he walks there
// at once, and a player who goes back to the console and flies off before he arrives
// does not leave him in the bar.
// Headless on the sample content; the HUD is a recording fake.

#include "Actor.h"
#include "ActorSimulator.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntityRegistry.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameContext.h"
#include "Persistent.h"
#include "RoamingSampleCampaign.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zov {
namespace {

class BarHire : public testing::Test, protected test::RoamingSampleCampaign
{
protected:
    // Docked at the bar, in roaming, with the drifter waiting aboard it; then hired.
    Actor* HireTheDrifter()
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_bar", std::string());
        Actor* drifter = nullptr;
        const bool atBar = RunUntil(
            [&] {
                AcceptMenus();
                const TileMap* bar = m_simulator.GetEncounterSimulator().GetEncounterShip();
                drifter = m_simulator.GetActorSimulator().FindActorByDefinitionName("drifter");
                return bar != nullptr && bar->m_dockingState == TileMap::DockingState::Docked && drifter != nullptr &&
                       drifter->m_tileMap == bar->m_id && m_context.GetState() == GameState::Roaming &&
                       !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
            },
            3000, "at the bar, the drifter waiting");
        if (!atBar) {
            return nullptr;
        }
        m_campaign->AddMoney(1000);
        m_simulator.GetCrewSimulator().Recruit(static_cast<int32_t>(drifter->m_id));
        return drifter;
    }

    // The objectives and loadout menus, answered as they come with the crew the rules choose.
    void AcceptMenus()
    {
        if (m_userInterface.m_objectivesAccept) {
            std::exchange(m_userInterface.m_objectivesAccept, {})();
        }
        if (m_userInterface.m_loadoutConfirm) {
            std::exchange(m_userInterface.m_loadoutConfirm, {})();
        }
    }

    uint32_t HomeShip() const { return test::Roster(m_world).m_playerShipId; }
};

TEST_F(BarHire, TheHandWalksAboardTheHomeShipRightAfterTheHire)
{
    Actor* drifter = HireTheDrifter();
    ASSERT_NE(drifter, nullptr);
    const uint32_t id = drifter->m_id;
    fpVector2 last = drifter->m_physics.GetPosition();
    int updates = 0;
    float longestStep = 0.0f;
    const bool aboard = RunUntil(
        [&] {
            const Actor* hand = m_world.FindActor(id);
            if (hand == nullptr) {
                return false;
            }
            const fpVector2 now = hand->m_physics.GetPosition();
            longestStep = std::max(longestStep, std::hypot(now.x - last.x, now.y - last.y));
            last = now;
            ++updates;
            return hand->m_tileMap == HomeShip();
        },
        600, "the hand aboard the home ship");
    EXPECT_TRUE(aboard);
    // He walks: no step of his is longer than a tile.
    EXPECT_LT(longestStep, kTileWidth) << "after " << updates << " updates";
}

TEST_F(BarHire, APlayerWhoSetsOffAtOnceDoesNotLeaveTheHandInTheBar)
{
    Actor* drifter = HireTheDrifter();
    ASSERT_NE(drifter, nullptr);
    const iVector2 station = m_simulator.GetCrewSimulator().GetStationTile("drifter", drifter, true);
    // The console, used the moment the hire is done: the map opens and the ship flies to
    // the hauler, a mission the new hand sits out (the crew that stays home is shown by
    // stand-ins where they stand).
    m_simulator.GetTileMapSimulator().UndockShips(false);
    m_context.OpenSpaceMap();
    m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", std::string());
    ASSERT_TRUE(RunUntil(
        [&] {
            AcceptMenus();
            const EncounterRecord& encounter = test::Encounter(m_world);
            return !m_simulator.GetEncounterSimulator().IsLoading() && encounter.m_encounter != nullptr &&
                   std::string_view(encounter.m_encounter->GetName().c_str()) == "encounter_first";
        },
        3000, "at the hauler"));
    int standIns = 0;
    for (const auto& [objectId, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        const auto& object = static_cast<const GameObject&>(*entity);
        if (std::string_view(object.GetDefinition().GetName().c_str()) != "crew_dummy") {
            continue;
        }
        ++standIns;
        EXPECT_EQ(object.m_tileMap, HomeShip());
        EXPECT_EQ(object.GetTile(), station) << "at " << object.GetTile().x << "," << object.GetTile().y;
    }
    EXPECT_EQ(standIns, 1) << "the hand stays home aboard the home ship";
    EXPECT_TRUE(m_campaign->GetInventory().GetCrewList().ContainsName("drifter"));
}

} // namespace
} // namespace zov
