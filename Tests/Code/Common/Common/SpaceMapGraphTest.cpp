/*
 * Checks how a space map graph is read from XML, merged from a base file and its variants, and
 * queried by id, name, edge and exit. Most tests build small graph texts with Node and Graph,
 * write them to a temporary bundle, mount it and call Load with the bare map name; the test of
 * node fields hands an XML element straight to Read. The encounter table is filled before each
 * test body, because a node's mission flag comes from the encounter it names. Merge results are
 * compared as id lists, so order and duplicates both count.
 */
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GameDefinitionsReset.h"
#include "LogCapture.h"
#include "ReleaseErrorText.h"
#include "SpaceMapGraph.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two encounters in the program's table, one of them a tarvo mission.
void LoadEncounters()
{
    // Static, so the parsed tree outlives this call; load_string drops the tree of the previous
    // test before it parses again.
    static pugi::xml_document document;
    // A fatal failure here happens during SetUp, which makes GoogleTest skip the test body. ASSERT
    // macros need a function that returns void.
    ASSERT_TRUE(document.load_string(R"(<EncounterDefinitions>
        <Encounter><Name>raid</Name><MissionType>tarvo</MissionType></Encounter>
        <Encounter><Name>bar_visit</Name><MissionType>bar</MissionType></Encounter>
    </EncounterDefinitions>)"));
    LoadDefinitionEntries(EncounterDefinition::GetTable(), document.document_element(), "encounters.xml");
}

// The fields are pasted in unescaped, so they must already be valid XML. Node(1) gives a node with
// an Id and nothing else, which exercises the defaults.
std::string Node(int id, const std::string& fields = "")
{
    return "<Node><Id>" + std::to_string(id) + "</Id>" + fields + "</Node>";
}

// An empty section is left out altogether instead of written as an empty element, so Graph("",
// edges) is a file with no Nodes element.
std::string Graph(const std::string& nodes, const std::string& edges = "")
{
    std::string xml = "<Graph>";
    if (!nodes.empty()) {
        xml += "<Nodes>" + nodes + "</Nodes>";
    }
    if (!edges.empty()) {
        xml += "<Edges>" + edges + "</Edges>";
    }
    return xml + "</Graph>";
}

// Keeps list order and repeated ids, which is what lets a comparison prove the merge order.
std::vector<int32_t> NodeIds(const SpaceMapGraph& graph)
{
    std::vector<int32_t> ids;
    for (const SpaceMapNode& node : graph.GetNodes()) {
        ids.push_back(node.id);
    }
    return ids;
}

std::vector<int32_t> EdgeFirsts(const SpaceMapGraph& graph)
{
    std::vector<int32_t> firsts;
    for (const SpaceMapEdge& edge : graph.GetEdgeList()) {
        firsts.push_back(edge.first);
    }
    return firsts;
}

// The members are constructed before SetUp runs, so the encounters are loaded while m_definitions
// is already in place. Members are destroyed in reverse, so the bundle goes before the
// definitions.
class SpaceMapGraphTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadEncounters(); }

    test::ScopedGameDefinitions m_definitions;
    test::TempBundle m_bundle{"SpaceMapGraphTest"};
};

TEST_F(SpaceMapGraphTest, LoadMergesTheBaseFileThenEachVariant)
{
    m_bundle.Write("SpaceMaps/west.ge", Graph(Node(1) + Node(2), "<Edge First='1' Second='2'/>"));
    m_bundle.Write("SpaceMaps/west_a.ge", Graph(Node(10), "<Edge First='10' Second='1'/>"));
    m_bundle.Write("SpaceMaps/west_b.ge", Graph(Node(20) + Node(21), "<Edge First='20' Second='10'/>"));
    // Neither a variant of "west" nor a graph file.
    m_bundle.Write("SpaceMaps/westward.ge", Graph(Node(99)));
    // Has the right name prefix but the wrong extension, so node 98 must not turn up in the merged
    // list.
    m_bundle.Write("SpaceMaps/west_c.xml", Graph(Node(98)));
    m_bundle.Mount();

    SpaceMapGraph graph;
    graph.Load("west");
    EXPECT_EQ(graph.GetMapName(), "west");
    // Base file first (1, 2), then west_a (10), then west_b (20, 21).
    EXPECT_EQ(NodeIds(graph), (std::vector<int32_t>{1, 2, 10, 20, 21}));
    EXPECT_EQ(graph.GetNodeCount(), 5);
    EXPECT_EQ(EdgeFirsts(graph), (std::vector<int32_t>{1, 10, 20}));
    ASSERT_NE(graph.FindNode(21), nullptr);
    EXPECT_EQ(graph.FindNode(21)->name, "21");
    // Exit records refer to nodes by name. Node 2 has no Name element, so its id written as text,
    // "2", is the name that matches.
    graph.BuildExits({{"2", "x", "east", false}});

    // A second load starts the lists afresh; the exit map is left for BuildExits.
    m_bundle.Write("SpaceMaps/east.ge", Graph(Node(5)));
    // Mounted again because east.ge did not exist at the first Mount.
    m_bundle.Mount();
    graph.Load("east");
    EXPECT_EQ(NodeIds(graph), (std::vector<int32_t>{5}));
    EXPECT_TRUE(graph.GetEdgeList().empty());
    EXPECT_EQ(graph.FindNode(1), nullptr);
    // Exits survive a Load, so until BuildExits runs again FindExit can return an entry whose node
    // is no longer in the graph.
    EXPECT_NE(graph.FindExit(2), nullptr);
}

TEST_F(SpaceMapGraphTest, LoadFailsOnAMissingBaseFileOrABrokenVariant)
{
    // Only a variant exists for north; a variant cannot stand in for the base file.
    m_bundle.Write("SpaceMaps/north_a.ge", Graph(Node(1)));
    m_bundle.Write("SpaceMaps/south.ge", Graph(Node(1)));
    m_bundle.Write("SpaceMaps/south_a.ge", "<Graph><Nodes>");
    m_bundle.Mount();
    SpaceMapGraph graph;
    EXPECT_EQ(test::ReleaseErrorText([&] { graph.Load("north"); }), "Could not read file SpaceMaps/north.ge");
    // The base file south.ge is valid, yet the broken variant fails the whole load. Only part of
    // the message is matched, so the wording around it is left open.
    EXPECT_NE(test::ReleaseErrorText([&] { graph.Load("south"); }).find("Could not parse 'SpaceMaps/south_a.ge'"),
              std::string::npos);
}

TEST_F(SpaceMapGraphTest, ReadNodeTakesDefaultsAndDerivesItsFlags)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        Graph(Node(7) + Node(-3, "<RequiredReputation>0</RequiredReputation>") +
              Node(4, "<Name>gate</Name><Position>12; -4.5</Position><RequiredReputation>5</RequiredReputation>"
                      "<Encounter>raid</Encounter>") +
              Node(8, "<Encounter>bar_visit</Encounter>") + "<Node/>")
            .c_str()));
    SpaceMapGraph graph;
    // Read appends nodes in document order: index 0 is id 7, 1 is -3, 2 is the gate, 3 is id 8 and
    // 4 is the empty Node element.
    graph.Read(document.document_element());
    const std::vector<SpaceMapNode>& nodes = graph.GetNodes();
    ASSERT_EQ(nodes.size(), 5u);

    EXPECT_EQ(nodes[0].name, "7");
    EXPECT_EQ(nodes[1].name, "-3");
    // A node without an Id gets id 0, and its name is derived from that.
    EXPECT_EQ(nodes[4].name, "0");
    // A reputation written as 0 counts as no requirement; the gate's 5 sets the flag.
    EXPECT_FALSE(nodes[1].requiresReputation);
    EXPECT_TRUE(nodes[0].locked);
    EXPECT_EQ(nodes[0].position.x, 0.0f);

    const SpaceMapNode& gate = nodes[2];
    EXPECT_EQ(gate.name, "gate");
    // Position is x and y separated by a semicolon, so "12; -4.5" gives 12 and -4.5.
    EXPECT_EQ(gate.position.x, 12.0f);
    EXPECT_EQ(gate.position.y, -4.5f);
    EXPECT_EQ(gate.requiredReputation, 5);
    EXPECT_TRUE(gate.requiresReputation);
    EXPECT_EQ(gate.fileEncounter, "raid");
    // The flag follows the encounter's MissionType: raid is tarvo, bar_visit is not, and a node
    // without an encounter never gets it.
    EXPECT_TRUE(gate.isTarvoMission);
    EXPECT_FALSE(nodes[3].isTarvoMission);
    EXPECT_FALSE(nodes[0].isTarvoMission);

}

TEST_F(SpaceMapGraphTest, UnknownEncounterIsReportedAndTheNodeKeptWithoutOne)
{
    // Before, the encounter table's assertion ended the load and left an empty map.
    m_bundle.Write("SpaceMaps/drift.ge", Graph(Node(1) + Node(6, "<Encounter>nowhere</Encounter>") +
                                                   Node(8, "<Encounter>raid</Encounter>"),
                                               "<Edge First='1' Second='6'/>"));
    m_bundle.Mount();
    // Must exist before Load to catch the line it logs.
    test::LogCapture log;
    SpaceMapGraph graph;
    graph.Load("drift");

    EXPECT_EQ(NodeIds(graph), (std::vector<int32_t>{1, 6, 8}));
    // The edge to node 6 stays valid because the node itself is kept.
    EXPECT_EQ(graph.GetEdgeList().size(), 1u);
    const SpaceMapNode& kept = *graph.FindNode(6);
    EXPECT_EQ(kept.encounter, "");
    EXPECT_EQ(kept.fileEncounter, "");
    EXPECT_FALSE(kept.isTarvoMission);
    EXPECT_TRUE(graph.FindNode(8)->isTarvoMission);
    // Exactly one line: the known encounter on node 8 logs nothing.
    ASSERT_EQ(log.m_lines.size(), 1u);
    EXPECT_NE(log.m_lines[0].find("SpaceMaps/drift.ge"), std::string::npos) << log.m_lines[0];
    EXPECT_NE(log.m_lines[0].find("node 6"), std::string::npos) << log.m_lines[0];
    EXPECT_NE(log.m_lines[0].find("nowhere"), std::string::npos) << log.m_lines[0];
}

TEST_F(SpaceMapGraphTest, VariantsMergeInNameOrderWhateverTheFileIndexSays)
{
    // The index lists the bundle's files before those of an added content folder, so
    // here it says ring_b, ring_z, ring_a, ring_c.
    const struct
    {
        const char* path;
        int32_t id;
    } variants[] = {
        {"SpaceMaps/ring_b.ge", 11},
        {"SpaceMaps/ring_z.ge", 12},
        {"../DLC/extra/SpaceMaps/ring_a.ge", 13},
        {"../DLC/extra/SpaceMaps/ring_c.ge", 14},
    };
    for (const auto& variant : variants) {
        const std::string id = std::to_string(variant.id);
        // Every variant brings its own node 4, named after the variant's id (four_13 from ring_a),
        // so the surviving name tells which file was merged last.
        m_bundle.Write(variant.path, Graph(Node(variant.id) + Node(4, "<Name>four_" + id + "</Name>"),
                                           "<Edge First='" + id + "' Second='4'/>"));
    }
    m_bundle.Write("SpaceMaps/ring.ge", Graph(Node(4, "<Name>base_four</Name>")));
    m_bundle.Mount();
    SpaceMapGraph graph;
    graph.Load("ring");

    // The base file's 4 comes first, then ring_a (13, 4), ring_b (11, 4), ring_c (14, 4) and
    // ring_z (12, 4).
    EXPECT_EQ(NodeIds(graph), (std::vector<int32_t>{4, 13, 4, 11, 4, 14, 4, 12, 4}));
    EXPECT_EQ(EdgeFirsts(graph), (std::vector<int32_t>{13, 11, 14, 12}));
    // Of the equal ids the one of the last file by name wins.
    EXPECT_EQ(graph.FindNode(4)->name, "four_12");
}

TEST_F(SpaceMapGraphTest, FixtureMapMergesItsVariantKeepsBothFoursAndNamesUnnamedNodes)
{
    for (const char* file : {"test.ge", "test_b.ge"}) {
        // Read as binary so the bundle receives the fixture's bytes without line-end conversion.
        std::ifstream in(test::SourceDir() / "Tests" / "Fixtures" / "SpaceMaps" / file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        m_bundle.Write(std::string("SpaceMaps/") + file, text.str());
    }
    m_bundle.Mount();
    test::LogCapture log; // the fixture's encounter is not in this test's table
    SpaceMapGraph graph;
    graph.Load("test");

    EXPECT_EQ(NodeIds(graph), (std::vector<int32_t>{1, 2, 4, 7, -3, 4}));
    EXPECT_EQ(EdgeFirsts(graph), (std::vector<int32_t>{1, 2, 1, 7, 1}));
    EXPECT_EQ(graph.FindNode(7)->name, "7");
    EXPECT_EQ(graph.FindNode(-3)->name, "-3");
    EXPECT_EQ(graph.FindNode(-3)->position, fpVector2(-320.0f, 80.0f));
    // Looking up id 4 gives the later node; the earlier one can still be reached by its own name.
    EXPECT_EQ(graph.FindNode(4)->name, "new_four");
    EXPECT_FALSE(graph.FindNode(4)->requiresReputation);
    EXPECT_TRUE(graph.FindNodeByName("old_four")->requiresReputation);
    EXPECT_EQ(graph.FindNodeByName("node_start")->id, 1);
}

TEST_F(SpaceMapGraphTest, QueriesOverDuplicateIdsEdgesOnlyFilesAndExits)
{
    m_bundle.Write("SpaceMaps/ring.ge", Graph(Node(4, "<Name>old</Name>") + Node(4, "<Name>new</Name>") +
                                                  Node(1, "<Name>dock</Name>") + Node(2, "<Name>gate</Name>"),
                                              "<Edge First='1' Second='4'/><Edge First='2' Second='1'/>"));
    m_bundle.Write("SpaceMaps/ring_edges.ge", Graph("", "<Edge First='1' Second='9'/><Edge Second='2'/>"));
    m_bundle.Mount();
    SpaceMapGraph graph;
    graph.Load("ring");

    // Both nodes with id 4 stay; the index holds the later one.
    EXPECT_EQ(graph.GetNodeCount(), 4);
    ASSERT_NE(graph.FindNode(4), nullptr);
    EXPECT_EQ(graph.FindNode(4)->name, "new");
    EXPECT_EQ(graph.FindNodeByName("old")->id, 4);

    // The edges-only file added edges and no nodes.
    ASSERT_EQ(graph.GetEdgeList().size(), 4u);
    // An edge without a First attribute gets 0 for that end.
    EXPECT_EQ(graph.GetEdgeList()[3].first, 0);
    const std::vector<SpaceMapEdge> dockEdges = graph.GetEdges(1);
    // GetEdges matches either end: 1-4, 2-1 and 1-9 all touch node 1. GetEdgesFrom below looks at
    // the first end only and so leaves out 2-1.
    ASSERT_EQ(dockEdges.size(), 3u);
    const SpaceMapNode& dock = *graph.FindNodeByName("dock");
    // Edge 1-4 leads to id 4, which resolves to the later of the two nodes.
    EXPECT_EQ(graph.GetOtherEnd(dock, dockEdges[0])->name, "new");
    EXPECT_EQ(graph.GetOtherEnd(dock, dockEdges[1])->name, "gate");
    // No node has id 9, so callers must expect null for an edge that leads nowhere.
    EXPECT_EQ(graph.GetOtherEnd(dock, dockEdges[2]), nullptr);
    EXPECT_EQ(graph.GetEdgesFrom(1).size(), 2u);

    // A misspelt FromNode is skipped; a later record for a node replaces the earlier.
    graph.BuildExits({{"dokc", "a", "north", false},
                      {"dock", "b", "south", false},
                      {"gate", "c", "east", false},
                      {"dock", "d", "west", true}});
    // Four records leave two exits: dokc is dropped and dock's second record overwrites its first.
    EXPECT_EQ(graph.GetExits().size(), 2u);
    ASSERT_NE(graph.FindExit(1), nullptr);
    EXPECT_EQ(graph.FindExit(1)->m_toNode, "d");
    EXPECT_EQ(graph.FindExit(3), nullptr);
    EXPECT_EQ(graph.FindExitNodeTo("east", false)->name, "gate");
    EXPECT_EQ(graph.FindExitNodeTo("north", false), nullptr);
    // No exit faces north. With true the lookup still answers, here with dock, whose record is the
    // only one carrying the flag; a graph without exits gives null even then.
    EXPECT_EQ(graph.FindExitNodeTo("north", true)->name, "dock");
    EXPECT_EQ(SpaceMapGraph().FindExitNodeTo("north", true), nullptr);
}

} // namespace
} // namespace zov
