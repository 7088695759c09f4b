// The ranking menu's total reputation over the sample content: every territory's map
// graph read from its files and its main missions' objectives and master loot added
// up, on the main thread while the menu is built. In ms: the hitch a player sees when
// the ranking opens.

#include "DefinitionLoader.h"
#include "GameDefinitions.h"
#include "RankingMenu.h"
#include "SpaceMapGraph.h"
#include "TempBundle.h"
#include "TerritoryDefinition.h"
#include "TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zov {
namespace {

void MountSampleContent()
{
    static const bool mounted = [] {
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("RankingLoadBench") / "User");
        // The game's tables join the groups first: without them the groups load nothing.
        RegisterGameDefinitions();
        LoadDefinitionGroup(1);
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        return true;
    }();
    (void)mounted;
}

// The whole computation, as the menu runs it.
void BM_RankingTotalReputation(benchmark::State& state)
{
    MountSampleContent();
    if (TerritoryDefinition::GetTable().GetCount() == 0) {
        state.SkipWithError("no territories loaded: the sum would measure nothing");
        return;
    }
    int32_t total = 0;
    for (auto _ : state) {
        total = RankingMenu::ComputeTotalReputation();
        benchmark::DoNotOptimize(total);
    }
    state.counters["territories"] = static_cast<double>(TerritoryDefinition::GetTable().GetCount());
    state.counters["reputation"] = total;
}
BENCHMARK(BM_RankingTotalReputation)->Unit(benchmark::kMillisecond);

// The map files alone: what the sum adds over reading them.
void BM_RankingMapGraphsOnly(benchmark::State& state)
{
    MountSampleContent();
    const auto& territories = TerritoryDefinition::GetTable();
    for (auto _ : state) {
        for (size_t i = 0; i < territories.GetCount(); ++i) {
            SpaceMapGraph graph;
            graph.Load(territories.GetAt(i).m_map.c_str());
            benchmark::DoNotOptimize(graph.GetNodeCount());
        }
    }
}
BENCHMARK(BM_RankingMapGraphsOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
