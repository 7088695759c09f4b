#pragma once

// The large ship of the walking benchmarks: 85 x 85 tiles, decks every 5 rows joined by
// ladders every 12 columns, on a test world in tactics with its walk graph built and no
// occupancy marks. The actors the benchmarks add stand on the decks. Header-only: the
// program links GameMission and TestSupport itself.

#include "ActorTestShip.h"

#include "Random.h"
#include "WorldRecordAccess.h"

#include <memory>
#include <string>
#include <vector>

namespace zov::bench {

constexpr int32_t kDeckShipSize = 85;

inline std::vector<std::string> DeckShipRows()
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < kDeckShipSize; ++y) {
        std::string row;
        for (int32_t x = 0; x < kDeckShipSize; ++x) {
            if (x == 0 || y == 0 || x == kDeckShipSize - 1 || y == kDeckShipSize - 1) {
                row += 'W';
            } else if (x % 12 == 6 && y > 4) {
                row += 'H';
            } else if (y % 5 == 4) {
                row += 'F';
            } else {
                row += '.';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

class DeckShipWorld
{
public:
    // loadDefinitions enters the benchmark's own definitions after the actor test ship's
    // and before the simulator starts.
    explicit DeckShipWorld(void (*loadDefinitions)() = nullptr)
    {
        test::LoadActorTestShipDefinitions();
        if (loadDefinitions != nullptr) {
            loadDefinitions();
        }
        (void)m_base.ReleaseEntities();
        simulator.Init();
        m_base.Context().SetState(GameState::Tactics);
        EntitySimulator& entities = simulator.GetEntitySimulator();
        std::unique_ptr<TileMap> tileMap = test::MakeTestShip(m_base.GetTileset(), iVector2(0, 0), DeckShipRows());
        entities.AssignId(*tileMap);
        ship = &static_cast<TileMap&>(entities.AddEntity(std::move(tileMap), false));
        test::Roster(m_base.World()).m_playerShipId = ship->m_id;
        simulator.GetTileMapSimulator().BuildGraph(*ship);
        simulator.GetTileMapSimulator().RebuildGraphs();
        for (GraphNode& node : ship->GetGraph().GetNodes()) {
            node.m_dynamicFlags = 0;
        }
    }

    DeckShipWorld(const DeckShipWorld&) = delete;
    DeckShipWorld& operator=(const DeckShipWorld&) = delete;

    // A deck tile drawn at random: it may fall on a ladder or off the walk graph, which
    // IsDeckCell tells.
    static iVector2 RandomDeckCell(Random& random)
    {
        return {1 + random.NextInt(kDeckShipSize - 2), 3 + 5 * random.NextInt(kDeckShipSize / 5 - 1)};
    }

    bool IsDeckCell(const iVector2& cell) const { return ship->GetNodeAt(cell) != nullptr && cell.x % 12 != 6; }

    // An actor added at the cell's position; the caller puts it on the walk graph.
    Actor& AddActor(const char* definition, const iVector2& cell)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        actor->m_physics.SetPosition(actor->GetTilePosition(cell));
        simulator.GetEntitySimulator().AssignId(*actor);
        return static_cast<Actor&>(simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
    }

    WorldState& World() { return m_base.World(); }

private:
    test::TestWorld m_base;
    test::RecordingUserInterface m_ui;

public:
    Simulator simulator{m_base.World(), m_ui};
    TileMap* ship = nullptr;
};

} // namespace zov::bench
