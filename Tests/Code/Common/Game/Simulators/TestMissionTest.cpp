/*
 * Checks the mission fixture itself: which actors Populate puts into the world, and when they can
 * be found there. Both tests build the mission, then a simulator on its world, and call Init
 * before Populate. The first looks the actors up by id, the second holds them back until the
 * entity simulator flushes its adds.
 */
#include "TestMission.h"

#include "Actor.h"
#include "EntitySimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <set>

namespace zov {
namespace {

// The fixture the other simulator tests stand on: every actor is registered once, on a
// free floor cell of the ship, with its definition's faction.
TEST(TestMission, PopulateEntersCrewAndTwoEnemyFactionsThroughTheEntitySimulation)
{
    // Seeds the shared random source before the mission is built, so that runs draw the same
    // numbers.
    CreateGlobalRandom(3);
    test::TestMission mission;
    test::RecordingUserInterface ui;
    Simulator simulator(mission.World(), ui);
    simulator.Init();
    mission.Populate(simulator.GetEntitySimulator());

    WorldState& world = mission.World();
    ASSERT_EQ(mission.crew.size(), 2u);
    ASSERT_EQ(mission.enemies.size(), 2u);
    ASSERT_NE(mission.raider, nullptr);
    EXPECT_EQ(test::Roster(world).m_crew, (std::vector<uint32_t>{mission.crew[0]->m_id, mission.crew[1]->m_id}));
    EXPECT_EQ(test::Roster(world).m_playerShipId, mission.Base().playerShip->m_id);

    std::set<uint32_t> ids;
    std::set<std::string> factions;
    std::vector<Actor*> all = mission.crew;
    all.insert(all.end(), mission.enemies.begin(), mission.enemies.end());
    all.push_back(mission.raider);
    for (Actor* actor : all) {
        EXPECT_EQ(world.FindActor(actor->m_id), actor);
        // The insert reports false for an id already in the set, so two actors sharing one would
        // fail here.
        EXPECT_TRUE(ids.insert(actor->m_id).second);
        EXPECT_EQ(actor->m_tileMap, mission.Base().ship->m_id);
        factions.insert(actor->m_faction.c_str());
    }
    EXPECT_EQ(factions, (std::set<std::string>{"rangers", "enemy", "tm_raiders"}));
    EXPECT_EQ(std::string(mission.crew[0]->m_faction.c_str()), world.GetPlayerFaction());
}

TEST(TestMission, DeferredActorsWaitForTheFlush)
{
    CreateGlobalRandom(3);
    test::TestMission mission;
    test::RecordingUserInterface ui;
    Simulator simulator(mission.World(), ui);
    simulator.Init();
    // The second argument defers the adds: the raider exists and has an id, but the world cannot
    // find it yet.
    mission.Populate(simulator.GetEntitySimulator(), true);
    EXPECT_EQ(mission.World().FindActor(mission.raider->m_id), nullptr);
    simulator.GetEntitySimulator().FlushAdds();
    EXPECT_EQ(mission.World().FindActor(mission.raider->m_id), mission.raider);
}

} // namespace
} // namespace zov
