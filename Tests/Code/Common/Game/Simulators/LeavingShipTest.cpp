// A ship going away takes what stands on it, except crew members whose tile another ship holds:
// the crew that has just boarded from the player's ship in the docking overlap.

#include "TestMission.h"

#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "EntitySimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(LeavingShip, CrewOnItsOwnTilesGoesWithItCrewOnAnotherShipsTilesStays)
{
    CreateGlobalRandom(5);
    test::TestMission mission;
    test::RecordingUserInterface ui;
    Simulator simulator(mission.World(), ui);
    simulator.Init();
    mission.Populate(simulator.GetEntitySimulator());
    WorldState& world = mission.World();
    TileMap& playerShip = *mission.Base().playerShip;
    const uint32_t boardedShip = mission.Base().ship->m_id;

    // Still counted on the player's ship while standing on the boarded ship's floor, as
    // the crew is after walking over in the overlap of the two docked ships.
    Actor& boarded = *mission.crew[0];
    boarded.m_tileMap = playerShip.m_id;
    // Left behind on the player's own floor.
    Actor& aboard = *mission.crew[1];
    simulator.GetActorSimulator().GetMovement().PlaceActor(aboard, aboard.GetTilePosition(iVector2(1, 2)));
    ASSERT_EQ(aboard.m_tileMap, playerShip.m_id);
    const uint32_t boardedId = boarded.m_id;
    const uint32_t aboardId = aboard.m_id;

    simulator.GetEntitySimulator().RemoveEntity(playerShip, EntitySimulator::kRemoveSilent);
    simulator.GetEntitySimulator().FlushRemovals();

    EXPECT_EQ(test::Roster(world).m_playerShipId, 0u);
    const Actor* stayed = world.FindActor(boardedId);
    ASSERT_NE(stayed, nullptr) << "the boarded crew member went with the player's ship";
    EXPECT_EQ(stayed->m_tileMap, boardedShip);
    ASSERT_NE(stayed->m_currentNode, nullptr);
    EXPECT_EQ(stayed->m_currentNode->m_owner->GetOwnerId(), boardedShip);
    EXPECT_EQ(world.FindActor(aboardId), nullptr);
    EXPECT_EQ(test::Roster(world).m_crew, std::vector<uint32_t>{boardedId});
}

} // namespace
} // namespace zov
