// Space-map files (SpaceMaps/*.ge) over arbitrary bytes: the input is the base map of a
// territory in a bundle of the fuzz target's own, loaded as the game context does, with
// the sample content's encounters and territories; then every node's edges are
// followed and the sample territories' exits are built on the graph. Data errors are the
// XML layer's and the encounter table's AssertReleaseError (a failed load leaves an
// empty graph); anything else is a bug.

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
