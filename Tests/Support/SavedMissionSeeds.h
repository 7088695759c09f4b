#pragma once

#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "HullDefinition.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"
#include "iVector2.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace zov::test {

// A mission on the test ships, built to be saved as a fuzz seed: the ships joined
// through the entity simulation, the actors the test spawns, and the captain's turn.
class SeedMission
{
public:
    // Both ships get the hull of that name when one is given.
    explicit SeedMission(const char* hull = nullptr)
    {
        if (hull != nullptr) {
            ships.playerShip->m_hull = HullDefinition::GetTable().FindShared(hull);
            ships.ship->m_hull = ships.playerShip->m_hull;
        }
        simulator = std::make_unique<Simulator>(ships.World(), userInterface);
        simulator->Init();
        for (std::unique_ptr<Entity>& entity : ships.ReleaseEntities()) {
            Entities().AddEntity(std::move(entity), false);
        }
        test::Roster(World()).m_playerShipId = ships.playerShip->m_id;
    }

    WorldState& World() { return ships.World(); }
    EntitySimulator& Entities() { return simulator->GetEntitySimulator(); }

    // An actor of its definition's faction standing on the tile, added as the entity
    // simulation adds (pending until flushed).
    Actor& Spawn(const char* name, const iVector2& tile)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        actor->m_faction = actor->GetDefinition().m_faction;
        actor->m_physics.SetPosition({tile.x * 120.0f + 60.0f, tile.y * 60.0f + 60.0f});
        Entities().AssignId(*actor);
        return static_cast<Actor&>(Entities().AddEntity(std::move(actor), false));
    }

    // The captain alone in the crew, first of the player's faction to act, in round 2
    // of a fight with the enemy.
    void StartCaptainsTurn(const Actor& captain)
    {
        WorldState& world = World();
        test::Roster(world).m_captainId = captain.m_id;
        test::Roster(world).m_crew = {captain.m_id};
        test::Turns(world).m_turnOrder = {world.GetPlayerFaction(), "enemy"};
        test::Turns(world).m_activeActors = {captain.m_id};
        test::Turns(world).m_currentFactionIndex = 0;
        test::Turns(world).m_currentActorIndex = 0;
        test::Turns(world).m_round = 2;
    }

    // Saves the mission into file, making its folder.
    void WriteSeed(const std::filesystem::path& file)
    {
        OutputArchive out(4096);
        simulator->Save(out);
        std::filesystem::create_directories(file.parent_path());
        const Bytes bytes = WrittenBytes(out);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TestWorld ships;
    RecordingUserInterface userInterface;
    // Made after the hulls are set; goes before the ships.
    std::unique_ptr<Simulator> simulator;
};

// Loads every seed in corpus into a fresh simulator; each must read whole, without a
// CorruptData, and then check(world) looks at what it made. Returns the seeds read.
template <class Check>
int ReadEachSeed(const std::filesystem::path& corpus, Check&& check)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream file(entry.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        GameContext context(std::make_shared<Persistent>());
        WorldState world(&context);
        RecordingUserInterface userInterface;
        Simulator simulator(world, userInterface);
        simulator.Init();
        EXPECT_EQ(CorruptDataText(bytes,
                                  [&](InputArchive& in) {
                                      simulator.Load(in);
                                      EXPECT_EQ(in.Remaining(), 0u);
                                  }),
                  "");
        check(static_cast<const WorldState&>(world));
        ++seeds;
    }
    return seeds;
}

} // namespace zov::test
