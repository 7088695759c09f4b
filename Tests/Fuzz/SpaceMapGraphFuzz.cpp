// Space-map files (SpaceMaps/*.ge) over arbitrary bytes, with the sample content's
// encounters and territories. The input is read in memory into a graph, then loaded as
// the base map of a territory in a bundle of the fuzz target's own, as the game context
// does; both must give the same nodes and edges. Then every node's edges are followed
// and the sample territories' exits are built on the graph. The one data error is the
// XML layer's AssertReleaseError for a file that does not parse (the load then leaves
// an empty graph); an unknown encounter is logged and dropped; anything else is a bug.

#include "Assert.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FuzzBundle.h"
#include "SpaceMapGraph.h"
#include "TerritoryDefinition.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace SpaceMapGraphFuzzTarget {

namespace {

using namespace zov;

template <class T>
void LoadSampleTable(DefinitionTable<T>& table, const char* fileName)
{
    pugi::xml_document document;
    const std::string path = std::string(ZOV_SOURCE_DIR) + "/Resources/Bundle/Definitions/" + fileName;
    if (!document.load_file(path.c_str())) {
        std::abort();
    }
    LoadDefinitionEntries(table, document.document_element(), fileName);
}

// The bundle holding the input's map, and the sample tables the map names.
const fuzz::FuzzBundle& Bundle()
{
    static const fuzz::FuzzBundle& bundle = fuzz::FuzzBundle::Open("SpaceMapGraphFuzz", {{"SpaceMaps/fuzz.ge", ""}});
    static const bool loaded = [] {
        LoadSampleTable(EncounterDefinition::GetTable(), "encounters.xml");
        LoadSampleTable(TerritoryDefinition::GetTable(), "territories.xml");
        return true;
    }();
    (void)loaded;
    return bundle;
}

} // namespace

bool SameNodes(const SpaceMapNode& a, const SpaceMapNode& b)
{
    return a.id == b.id && a.name == b.name && a.encounter == b.encounter &&
           a.requiredReputation == b.requiredReputation && a.isTarvoMission == b.isTarvoMission;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SpaceMapGraph read;
    pugi::xml_document document;
    const bool parsed = document.load_buffer(data, size);
    if (parsed) {
        read.Read(document.document_element(), "fuzz.ge");
        for (const SpaceMapNode& node : read.GetNodes()) {
            if (node.encounter != node.fileEncounter ||
                (!node.encounter.empty() && EncounterDefinition::GetTable().Find(node.encounter) == nullptr)) {
                std::abort(); // an unknown encounter kept
            }
        }
    }

    Bundle().Write("SpaceMaps/fuzz.ge", data, size);
    SpaceMapGraph graph;
    try {
        graph.Load("fuzz");
    } catch (const AssertReleaseError&) {
        if (!graph.GetNodes().empty() || !graph.GetEdgeList().empty()) {
            std::abort(); // half a map left behind
        }
        return 0;
    }
    if (!parsed || graph.GetNodes().size() != read.GetNodes().size() ||
        graph.GetEdgeList().size() != read.GetEdgeList().size()) {
        std::abort();
    }
    for (size_t i = 0; i < graph.GetNodes().size(); ++i) {
        if (!SameNodes(graph.GetNodes()[i], read.GetNodes()[i])) {
            std::abort();
        }
    }

    for (const SpaceMapNode& node : graph.GetNodes()) {
        for (const SpaceMapEdge& edge : graph.GetEdges(node.id)) {
            if (const SpaceMapNode* other = graph.GetOtherEnd(node, edge)) {
                if (graph.FindNode(other->id) != other) {
                    std::abort();
                }
            }
        }
        if (graph.FindNode(node.id) == nullptr) {
            std::abort();
        }
    }
    const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
    for (size_t i = 0; i < territories.GetCount(); ++i) {
        graph.BuildExits(territories.GetAt(i).m_exitDestinations);
    }
    for (const auto& [nodeId, exit] : graph.GetExits()) {
        if (graph.FindExitNodeTo(exit.m_toTerritory, false) == nullptr || graph.FindExit(nodeId) == nullptr) {
            std::abort();
        }
    }
    return 0;
}

} // namespace SpaceMapGraphFuzzTarget
