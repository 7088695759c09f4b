// The tile-map simulator's heavy work, with the share of a 16.7 ms frame it takes in the
// label: building and linking the walk graphs of three ships of the largest generated
// size (85 x 85 tiles each, side by side so links cross between them), done whenever a
// ship comes or goes, and the worst reveal, which spreads through a whole ship in one
// frame. The ships are laid out like TileOutlineBench's (compartments of 3 tiles, ramps in some
// corners, open space around an oval hull), with a closed hull and a doorway and a deck
// hatch per room.

#include "Actor.h"
#include "ActorDefinition.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapSimulator.h"
#include "Tileset.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace zov;

constexpr double kFrameSeconds = 0.0167;
constexpr int32_t kShipTiles = 85;

std::shared_ptr<Tileset> BenchTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><Tiles>
        <Tile Name="wall" Solid="true"/><Tile Name="ramp" Solid="true" Slope="FloorUp"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/bench.xml");
    return tileset;
}

std::unique_ptr<TileMap> MakeShip(uint32_t id, int32_t tileX)
{
    auto layer = TileMapLayer::Create();
    layer->m_tileset = BenchTileset();
    layer->Resize(kShipTiles, kShipTiles);
    const double half = kShipTiles / 2.0;
    for (int32_t y = 0; y < kShipTiles; ++y) {
        for (int32_t x = 0; x < kShipTiles; ++x) {
            const double dx = (x + 0.5 - half) / half;
            const double dy = (y + 0.5 - half) / half;
            uint32_t word = 0;
            if (dx * dx + dy * dy > 1.0) {
                word = 0; // open space: the graph build marks it outside
            } else if (dx * dx + dy * dy > 0.9) {
                word = 1 | TileWord::kSolid | TileWord::kStopsProjectiles; // the hull
            } else if (x % 3 == 0 || y % 3 == 0) {
                // Doorways in the walls and hatches in the decks join every room.
                const bool doorway = (x % 3 == 0 && y % 3 == 2) || (y % 3 == 0 && x % 3 == 2);
                word = doorway ? 0 : (1 | TileWord::kSolid | TileWord::kStopsProjectiles);
            } else if (x % 3 == 2 && y % 3 == 2 && (x / 3 * 7 + y / 3) % 3 == 0) {
                word = 2 | TileWord::kSolid | TileWord::kFloorUp;
            }
            layer->m_cells[static_cast<size_t>(y) * kShipTiles + x] = word;
        }
    }
    auto map = std::make_unique<TileMap>();
    map->m_id = id;
    map->m_layers = {layer};
    map->m_currentLayer = 0;
    map->m_physics.SetPosition({tileX * 120.0f, 0.0f});
    map->m_physics.m_bounds = fpRect(0.0f, 0.0f, kShipTiles * 120.0f, kShipTiles * 60.0f);
    return map;
}

// Three ships in a world without campaign: the graph and the reveal never reach it.
struct ThreeShips
{
    ThreeShips()
    {
        for (uint32_t i = 0; i < 3; ++i) {
            ships.push_back(MakeShip(i + 1, static_cast<int32_t>(i) * kShipTiles));
            world.GetRegistry().Insert(*ships.back());
        }
        for (const auto& ship : ships) {
            simulator.BuildGraph(*ship);
        }
        simulator.RebuildGraphs();
    }
    ~ThreeShips()
    {
        for (const auto& ship : ships) {
            world.GetRegistry().Erase(*ship);
        }
    }

    WorldState world{nullptr};
    TileMapSimulator simulator{nullptr, &world};
    std::vector<std::unique_ptr<TileMap>> ships;
};

void Label(benchmark::State& state, double seconds)
{
    char label[64];
    std::snprintf(label, sizeof(label), "%.2f%% of a frame", seconds / kFrameSeconds * 100.0);
    state.SetLabel(label);
}

void BM_BuildAndLinkThreeLargestShips(benchmark::State& state)
{
    ThreeShips ships;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const auto& ship : ships.ships) {
            ships.simulator.BuildGraph(*ship);
        }
        ships.simulator.RebuildGraphs();
        benchmark::DoNotOptimize(ships.ships[0]->GetGraph().GetNodes().data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    size_t edges = 0;
    for (const auto& ship : ships.ships) {
        for (const GraphNode& node : ship->GetGraph().GetNodes()) {
            edges += node.m_edges.size();
        }
    }
    state.counters["edges"] = static_cast<double>(edges);
    Label(state, elapsed.count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BuildAndLinkThreeLargestShips)->Unit(benchmark::kMillisecond);

// One player actor in the middle of the first ship reveals all of it in one frame.
void BM_WorstUpdateReveal(benchmark::State& state)
{
    ThreeShips ships;
    auto definition = std::make_shared<ActorDefinition>();
    Actor actor(definition);
    actor.m_id = 100;
    actor.m_faction = InternString(ships.world.GetPlayerFaction());
    actor.m_physics.SetPosition({43 * 120.0f + 60.0f, 43 * 60.0f + 30.0f}); // inside a room
    ships.world.GetRegistry().Insert(actor);
    TileMapLayer& layer = ships.ships[0]->GetCurrentLayer();
    double seconds = 0.0;
    size_t revealed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t& word : layer.m_cells) {
            word &= ~TileWord::kRevealed;
        }
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        ships.simulator.UpdateReveal();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    for (const uint32_t word : layer.m_cells) {
        revealed += (word & TileWord::kRevealed) != 0;
    }
    ships.world.GetRegistry().Erase(actor);
    state.counters["revealed"] = static_cast<double>(revealed);
    Label(state, seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WorstUpdateReveal)->Unit(benchmark::kMillisecond);

} // namespace
