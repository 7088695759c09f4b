/*
 * Checks the binary record of a script graph and the registry that makes nodes from type names.
 * Graphs are written to bytes and read into a fresh system, which must give the same nodes, links
 * and polled order, and the same bytes when written again. Single bytes of a good record are then
 * damaged to see that reading fails with the expected text. The node type has to be registered
 * before a graph can add it or read it back.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "ScriptNode.h"
#include "ScriptNodeRegistry.h"
#include "ScriptSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// A node with no behaviour and the base state only; tests register it themselves.
class PlainNode : public ScriptNode
{
public:
    void Evaluate(EvalContext&) override {}
};

// Derives from PlainNode, so a cast to PlainNode succeeds for both types; telling them apart takes
// the cast to OtherNode.
class OtherNode : public PlainNode
{
};

std::unique_ptr<ScriptNode> MakePlain()
{
    return std::make_unique<PlainNode>();
}

std::unique_ptr<ScriptNode> MakeOther()
{
    return std::make_unique<OtherNode>();
}

class ScriptSystemRecord : public ::testing::Test
{
protected:
    // Runs once for the suite, before its first test, because both AddNode and Read look "Plain"
    // up by name.
    static void SetUpTestSuite() { RegisterScriptNode("Plain", &MakePlain); }

    static Bytes Written(const ScriptSystem& graph)
    {
        OutputArchive out(64);
        graph.Write(out);
        return test::WrittenBytes(out);
    }

    // Gives the text of the error that reading raises, or an empty string when the bytes read
    // without one. A new system is made per call, so a failed read leaves nothing for the next.
    static std::string ReadError(const Bytes& bytes)
    {
        return test::CorruptDataText(bytes, [](InputArchive& in) { MakeScriptSystem()->Read(in); });
    }
};

TEST_F(ScriptSystemRecord, EmptyGraphRoundTrips)
{
    const std::shared_ptr<ScriptSystem> graph = MakeScriptSystem();
    const Bytes bytes = Written(*graph);
    // One byte each for the version, the node count, the polled count and the link count.
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0}));

    const std::shared_ptr<ScriptSystem> read = MakeScriptSystem();
    InputArchive in = test::ArchiveOver(bytes);
    read->Read(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(read->GetNodes().empty());
    EXPECT_TRUE(read->GetLinks().empty());
    EXPECT_EQ(read->GetTick(), 1u);
    // The id is not part of the record; a system that was read keeps its own.
    EXPECT_NE(read->GetId(), graph->GetId());
}

TEST_F(ScriptSystemRecord, NodesLinksAndPolledKeepTheirOrder)
{
    ScriptSystem graph;
    ScriptNode* a = graph.AddNode("Plain");
    ScriptNode* b = graph.AddNode("Plain");
    ScriptNode* c = graph.AddNode("Plain");
    ASSERT_NE(c, nullptr);
    a->m_name = "watch";
    a->m_area = fpRect(10, 20, 30, 40);
    // Links are numbered in the order they are made: 0 is b to c, 1 is a to c, 2 is a to b. The
    // nodes store these numbers, hence outputs {1, 2} for a and inputs {0, 1} for c.
    graph.Connect(*b, *c);
    graph.Connect(*a, *c);
    graph.Connect(*a, *b);
    graph.MarkPolled(*b);
    graph.MarkPolled(*a);
    // Marking a node a second time changes nothing, so the polled list stays {1, 0}.
    graph.MarkPolled(*b);
    const Bytes bytes = Written(graph);

    ScriptSystem read;
    InputArchive in = test::ArchiveOver(bytes);
    read.Read(in);
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(read.GetNodes().size(), 3u);
    const ScriptNode& readA = *read.GetNodes()[0];
    const ScriptNode& readC = *read.GetNodes()[2];
    EXPECT_EQ(readA.m_typeName, "Plain");
    EXPECT_EQ(readA.m_name, "watch");
    EXPECT_EQ(readA.m_area, fpRect(10, 20, 30, 40));
    EXPECT_EQ(readA.m_outputs, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(readC.m_inputs, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(readC.m_index, 2);
    EXPECT_EQ(readC.m_system, &read);
    EXPECT_EQ(read.GetPolled(), (std::vector<uint32_t>{1, 0}));
    ASSERT_EQ(read.GetLinks().size(), 3u);
    const ScriptLink& link = read.GetLinks()[1];
    EXPECT_EQ(link.from, 0u);
    EXPECT_EQ(link.to, 2u);
    EXPECT_FALSE(link.value);
    EXPECT_EQ(link.tick, 0u);
    // Writing the read graph again compares the whole record at once, including fields not checked
    // above.
    EXPECT_EQ(Written(read), bytes);
}

TEST_F(ScriptSystemRecord, DamagedBodiesFailWithTheirTexts)
{
    ScriptSystem graph;
    ScriptNode* a = graph.AddNode("Plain");
    ScriptNode* b = graph.AddNode("Plain");
    graph.Connect(*a, *b);
    graph.MarkPolled(*a);
    const Bytes good = Written(graph);
    // version, node count, "Plain" (1 + 5), node version, name "", area (16), inputs (1),
    // outputs (1 + 4), then the second node.
    const size_t firstNode = 2;
    // Comes to 2 + 6 + 1 + 1 + 16 + 1 + 5 = 32, so the four bytes before it, from 28, hold the
    // first node's one output link.
    const size_t secondNode = firstNode + 6 + 1 + 1 + 16 + 1 + 5;

    Bytes graphVersion = good;
    graphVersion[0] = 1;
    Bytes nodeVersion = good;
    nodeVersion[firstNode + 6] = 1;
    Bytes unknownType = good;
    unknownType[firstNode + 1] = 'Q';
    Bytes linkPastNodes = good;
    linkPastNodes.at(good.size() - 4) = 2; // the link's target
    Bytes outputPastLinks = good;
    // The graph has a single link, number 0, so 1 is the first number out of range.
    outputPastLinks[secondNode - 4] = 1;
    Bytes polledPastNodes = good;
    // Counted from the end: the last link takes 8 bytes, its count 1 and the polled index 4, which
    // puts that index at size - 13.
    polledPastNodes.at(good.size() - 13) = 5;
    Bytes hugeLinkCount = good;
    // Claims 127 links of 8 bytes each while only 8 bytes follow.
    hugeLinkCount.at(good.size() - 9) = 0x7F;
    const Bytes truncated(good.begin(), good.end() - 1);

    struct Case
    {
        const char* what;
        // A reference, so the damaged copies above have to outlive the table.
        const Bytes& bytes;
        const char* error;
    };
    const Case cases[] = {
        {"good", good, ""},
        {"graph version 1", graphVersion, "Invalid version"},
        {"node version 1", nodeVersion, "Invalid version"},
        {"unregistered type", unknownType, "Invalid ScriptNode type."},
        {"link past the nodes", linkPastNodes, "Invalid ScriptLink index"},
        {"output past the links", outputPastLinks, "Invalid ScriptLink index"},
        {"polled past the nodes", polledPastNodes, "Invalid ScriptLink index"},
        {"link count past the end", hugeLinkCount, "Unexpected end of stream"},
        {"truncated", truncated, "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadError(c.bytes), c.error) << c.what;
    }
}

TEST(ScriptNodeRegistry, FirstRegistrationStaysAndUnknownNamesMakeNothing)
{
    ScriptNodeRegistry registry;
    registry.Register("Always", &MakePlain);
    registry.Register("Always", &MakeOther);
    const std::unique_ptr<ScriptNode> node = registry.Create("Always");
    ASSERT_NE(node, nullptr);
    // MakePlain sets no type name; Create fills in the name it was asked for.
    EXPECT_EQ(node->m_typeName, "Always");
    EXPECT_NE(dynamic_cast<PlainNode*>(node.get()), nullptr);
    EXPECT_EQ(dynamic_cast<OtherNode*>(node.get()), nullptr);
    EXPECT_EQ(registry.Create("Never"), nullptr);

    ScriptSystem graph;
    EXPECT_EQ(graph.AddNode("NotRegisteredAnywhere"), nullptr);
    // A failed AddNode leaves no empty slot behind, which would shift the indices that links and
    // the polled list use.
    EXPECT_TRUE(graph.GetNodes().empty());
}

} // namespace
} // namespace zov
