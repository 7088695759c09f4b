// A mission's ship from nothing: room generator, stamping and assembly, walk graph, room
// analysis and entity generator, on the sample content's "encounter_first" generator
// grown to a 28 x 28 grid with the largest room counts. It runs on the worker during an
// encounter switch, so the figure that matters is the time in frames of 16.7 ms. Cold:
// the patchset cache is emptied before every ship (the files are read and filed again);
// warm: it keeps the group, as consecutive missions of one group do.

#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GameDefinitions.h"
#include "GeneratorDefinition.h"
#include "PatchsetLibrary.h"
#include "ShipGeneration.h"
#include "TempBundle.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace zov;

const TilesetTable& ShipBenchSetUp()
{
    static const TilesetTable tilesets = [] {
        test::TempBundle::MountFolder(std::filesystem::path(ZOV_SOURCE_DIR) / "Resources",
                                      test::FreshTempDir("ShipGenerationBench") / "User");
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        return tools::LoadBundleTilesets();
    }();
    return tilesets;
}

GeneratorDefinition LargestGenerator()
{
    GeneratorDefinition definition = EncounterDefinition::GetTable().Get("encounter_first").m_generator;
    definition.m_outerSize = {GeneratorDefinition::kMaxCompartmentsX, GeneratorDefinition::kMaxCompartmentsY};
    definition.m_innerSize = definition.m_outerSize;
    definition.m_mainRouteCount = GeneratorDefinition::kMaxRoomCount;
    definition.m_connectorCount = GeneratorDefinition::kMaxRoomCount;
    definition.m_annexCount = GeneratorDefinition::kMaxRoomCount;
    definition.m_reservedAreas.clear();
    return definition;
}

void GenerateShips(benchmark::State& state, bool cold)
{
    const TilesetTable& tilesets = ShipBenchSetUp();
    const GeneratorDefinition definition = LargestGenerator();
    int32_t seed = 1;
    size_t spawns = 0;
    size_t rooms = 0;
    for (auto _ : state) {
        if (cold) {
            PatchsetLibrary::Clear();
        }
        tools::GeneratedShip ship;
        tools::GenerateShip(tilesets, definition, seed++, ship);
        spawns += ship.spawns.size();
        rooms += ship.map->m_rooms.size();
        benchmark::DoNotOptimize(ship.spawns.data());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["rooms"] = static_cast<double>(rooms) / iterations;
    state.counters["spawns"] = static_cast<double>(spawns) / iterations;
}

void BM_ShipGenerationCold(benchmark::State& state)
{
    GenerateShips(state, true);
}

void BM_ShipGenerationWarm(benchmark::State& state)
{
    GenerateShips(state, false);
}

BENCHMARK(BM_ShipGenerationCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShipGenerationWarm)->Unit(benchmark::kMillisecond);

} // namespace
