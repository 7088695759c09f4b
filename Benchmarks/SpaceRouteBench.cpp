// The space map's path finder on territory maps of 100, 1,000 and 10,000 nodes against
// the Boost Graph Library on the same graph: FindPath from the first node to the last
// against dijkstra_shortest_paths (unit weights, run to the end), and Flood against
// breadth_first_search. Each runs twice: over the neighbour lists the map builds at
// Load, and scanning the whole edge list at every expanded node as a search without
// them must. The maps are grids, row by row, with right and down edges and one chord
// per ten nodes from a fixed generator; every node is open, so both sides visit all.
// "speed" is Boost's time over ours (above 1: ours is faster).

#include "DefinitionLoader.h"
#include "GameContext.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "SideBySide.h"
#include "SpaceMapGraph.h"
#include "SpacePathFinder.h"
#include "SpaceMapText.h"
#include "SpaceWorld.h"
#include "TempBundle.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zov;

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;

std::vector<std::pair<int32_t, int32_t>> GridEdges(int32_t count)
{
    const int32_t width = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (int32_t i = 0; i < count; ++i) {
        if ((i + 1) % width != 0 && i + 1 < count) {
            edges.emplace_back(i, i + 1);
        }
        if (i + width < count) {
            edges.emplace_back(i, i + width);
        }
    }
    uint32_t seed = 12345;
    const auto next = [&seed, count] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(count));
    };
    for (int32_t chord = 0; chord < count / 10; ++chord) {
        edges.emplace_back(next(), next());
    }
    return edges;
}

bool DefineQuests()
{
    static const bool defined = [] {
        static pugi::xml_document quests;
        quests.load_string("<Root><Quest><Name>bench</Name></Quest></Root>");
        LoadDefinitionEntries(QuestDefinition::GetTable(), quests.document_element(), "bench_quests.xml");
        return true;
    }();
    return defined;
}

// One map, its context and a path finder, made once per size.
struct Territory
{
    explicit Territory(int32_t count)
    {
        boost = BoostGraph(static_cast<size_t>(count));
        const std::string name = "bench" + std::to_string(count);
        edges = GridEdges(count);
        std::vector<test::SpaceMapNodeText> texts;
        for (int32_t i = 0; i < count; ++i) {
            texts.emplace_back(i, "", static_cast<float>(i % 97), static_cast<float>(i / 97));
        }
        bundle.Write("SpaceMaps/" + name + ".ge", test::SpaceMapFileText(texts, edges));
        bundle.Mount();
        context.GetSpaceMap().Load(name);
        for (const auto& [first, second] : edges) {
            boost::add_edge(static_cast<size_t>(first), static_cast<size_t>(second), 1.0f, boost);
        }
        std::vector<SpaceMapNode>& nodes = context.GetSpaceMap().GetNodes();
        for (SpaceMapNode& node : nodes) {
            node.locked = false;
        }
        start = &nodes.front();
        goal = &nodes.back();
        distances.resize(static_cast<size_t>(count));
        predecessors.resize(static_cast<size_t>(count));
    }

    // A campaign needs a quest table; first, before the context makes one.
    bool questsDefined = DefineQuests();
    test::TempBundle bundle{"SpaceRouteBench"};
    GameContext context{std::make_shared<Persistent>()};
    SpaceWorld world{&context};
    SpacePathFinder finder{nullptr, &world};
    std::vector<std::pair<int32_t, int32_t>> edges;
    BoostGraph boost;
    SpaceMapNode* start = nullptr;
    SpaceMapNode* goal = nullptr;
    std::vector<float> distances;
    std::vector<BoostGraph::vertex_descriptor> predecessors;
    SpaceRoute route;
};

Territory& GetTerritory(int32_t count)
{
    static std::map<int32_t, std::unique_ptr<Territory>> territories;
    std::unique_ptr<Territory>& territory = territories[count];
    if (!territory) {
        territory = std::make_unique<Territory>(count);
    }
    return *territory;
}

void RunDijkstra(Territory& t)
{
    boost::dijkstra_shortest_paths(
        t.boost, 0,
        boost::predecessor_map(
            boost::make_iterator_property_map(t.predecessors.begin(), boost::get(boost::vertex_index, t.boost)))
            .distance_map(
                boost::make_iterator_property_map(t.distances.begin(), boost::get(boost::vertex_index, t.boost))));
    benchmark::DoNotOptimize(t.distances.back());
}

void RunBreadthFirst(Territory& t)
{
    boost::breadth_first_search(
        t.boost, 0,
        boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(
            boost::make_iterator_property_map(t.predecessors.begin(), boost::get(boost::vertex_index, t.boost)),
            boost::on_tree_edge()))));
    benchmark::DoNotOptimize(t.predecessors.back());
}

void BM_FindPathVsDijkstra(benchmark::State& state)
{
    Territory& t = GetTerritory(static_cast<int32_t>(state.range(0)));
    const bool scan = state.range(1) != 0;
    bench::SideBySide(
        state,
        [&t, scan] {
            const bool found = scan ? t.finder.FindPathScanningEdges(t.start, t.goal, t.route)
                                    : t.finder.FindPath(t.start, t.goal, t.route);
            benchmark::DoNotOptimize(found);
        },
        [&t] { RunDijkstra(t); });
    state.SetLabel(scan ? "edge scan" : "neighbour lists");
}

void BM_FloodVsBreadthFirst(benchmark::State& state)
{
    Territory& t = GetTerritory(static_cast<int32_t>(state.range(0)));
    const bool scan = state.range(1) != 0;
    bench::SideBySide(
        state,
        [&t, scan] {
            if (scan) {
                // Flood's own steps, with the scanning search.
                t.start->reachable = true;
                t.finder.UpdateLocked(*t.start);
                t.finder.FindPathScanningEdges(t.start, nullptr, t.route);
            } else {
                t.finder.Flood(*t.start);
            }
            benchmark::DoNotOptimize(t.goal->reachable);
        },
        [&t] { RunBreadthFirst(t); });
    state.SetLabel(scan ? "edge scan" : "neighbour lists");
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int64_t scan : {0, 1}) {
        for (const int64_t count : {100, 1000, 10000}) {
            benchmark->Args({count, scan});
        }
    }
}

BENCHMARK(BM_FindPathVsDijkstra)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloodVsBreadthFirst)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
