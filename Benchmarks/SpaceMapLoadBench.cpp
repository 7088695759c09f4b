// A territory's map files (a base file and two variants, as the sample territories have)
// loaded through SpaceMapGraph::Load, against a bare pugixml parse of the same bytes
// already in memory: the cost of reading the files through the bundle, merging the
// nodes, looking their encounters up and building the id index, on top of the parse.

#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "SpaceMapGraph.h"
#include "TempBundle.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace zov {
namespace {

// One file's part of a map of nodeCount nodes: every fourth node has an encounter, every
// node an edge to the one before it.
std::string MapFile(int32_t firstId, int32_t nodeCount)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Graph>\n  <Nodes>\n";
    for (int32_t id = firstId; id < firstId + nodeCount; ++id) {
        const std::string n = std::to_string(id);
        text += "    <Node>\n      <Id>" + n + "</Id>\n      <Position>" + std::to_string(id * 40 % 4000) + ";" +
                std::to_string(id * 70 % 3000) + "</Position>\n      <Name>node_" + n + "</Name>\n";
        if (id % 4 == 0) {
            text += "      <Encounter>" + std::string(id % 8 == 0 ? "raid" : "bar_visit") + "</Encounter>\n";
        }
        if (id % 16 == 0) {
            text += "      <RequiredReputation>3</RequiredReputation>\n";
        }
        text += "    </Node>\n";
    }
    text += "  </Nodes>\n  <Edges>\n";
    for (int32_t id = firstId; id < firstId + nodeCount; ++id) {
        text += "    <Edge First=\"" + std::to_string(id) + "\" Second=\"" + std::to_string(id - 1) + "\"/>\n";
    }
    return text + "  </Edges>\n</Graph>\n";
}

// The three files of a map of the given size, keyed by path; written and mounted once per size.
const std::map<std::string, std::string>& Files(int32_t nodeCount)
{
    static std::map<int32_t, std::map<std::string, std::string>> bySize;
    static test::TempBundle bundle("SpaceMapLoadBench");
    static const bool encounters = [] {
        static pugi::xml_document document;
        document.load_string("<EncounterDefinitions><Encounter><Name>raid</Name><MissionType>tarvo</MissionType>"
                             "</Encounter><Encounter><Name>bar_visit</Name><MissionType>bar</MissionType>"
                             "</Encounter></EncounterDefinitions>");
        LoadDefinitionEntries(EncounterDefinition::GetTable(), document.document_element(), "encounters.xml");
        return true;
    }();
    (void)encounters;
    std::map<std::string, std::string>& files = bySize[nodeCount];
    if (files.empty()) {
        const std::string map = "bench_" + std::to_string(nodeCount);
        const int32_t part = nodeCount / 3;
        files["SpaceMaps/" + map + ".ge"] = MapFile(1, nodeCount - 2 * part);
        files["SpaceMaps/" + map + "_a.ge"] = MapFile(nodeCount - 2 * part + 1, part);
        files["SpaceMaps/" + map + "_b.ge"] = MapFile(nodeCount - part + 1, part);
        for (const auto& [path, text] : files) {
            bundle.Write(path, text);
        }
    }
    bundle.Mount();
    return files;
}

void BM_SpaceMap_GraphLoad(benchmark::State& state)
{
    const int32_t nodeCount = static_cast<int32_t>(state.range(0));
    const std::map<std::string, std::string>& files = Files(nodeCount);
    size_t bytes = 0;
    for (const auto& [path, text] : files) {
        bytes += text.size();
    }
    SpaceMapGraph graph;
    for (auto _ : state) {
        graph.Load("bench_" + std::to_string(nodeCount));
        benchmark::DoNotOptimize(graph.GetNodeCount());
    }
    if (graph.GetNodeCount() != nodeCount) {
        state.SkipWithError("the map lost nodes");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_SpaceMap_BarePugixml(benchmark::State& state)
{
    const std::map<std::string, std::string>& files = Files(static_cast<int32_t>(state.range(0)));
    size_t bytes = 0;
    std::vector<std::string> copies;
    for (const auto& [path, text] : files) {
        bytes += text.size();
        copies.push_back(text);
    }
    for (auto _ : state) {
        for (const std::string& text : copies) {
            // A parse works in place, as the graph's documents do, so it gets a fresh copy.
            std::string scratch = text;
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_buffer_inplace(scratch.data(), scratch.size()));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_SpaceMap_GraphLoad)->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpaceMap_BarePugixml)->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
