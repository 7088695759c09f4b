#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

class IDebugDraw;
class InputArchive;
class OutputArchive;
class ScriptNode;
struct FrameTime;

// A link between two nodes of one graph, held by value in the graph's link list.
struct ScriptLink
{
    uint32_t from = 0xFFFFFFFFu; // source node index
    uint32_t to = 0xFFFFFFFFu;   // target node index
    bool value = false;          // the last value written on it
    uint32_t tick = 0;           // the tick it was written at; 0 = never
};

// A ship's mission script graph: nodes wired by links. Held by its tile map through a
// shared pointer and saved inside the tile-map record as a shared object.
//
// Invariants: node i sits at position i of the node list and knows it; a link index
// appears once in its source's outputs and once in its target's inputs; the polled list
// holds no duplicates. One thread at a time.
class ScriptSystem
{
public:
    // Takes the next process-wide graph id; the tick starts at 1.
    ScriptSystem();
    ~ScriptSystem();

    ScriptSystem(const ScriptSystem&) = delete;
    ScriptSystem& operator=(const ScriptSystem&) = delete;

    // Makes a node of a registered type and appends it; null (nothing added) for an
    // unregistered name. The node stays owned by the graph.
    ScriptNode* AddNode(std::string_view typeName);
    // Appends a link from one node of this graph to another; returns its index.
    uint32_t Connect(ScriptNode& from, ScriptNode& to);
    // Adds the node to the polled list unless it is there already.
    void MarkPolled(const ScriptNode& node);
    // Deletes every node; links and the polled list stay.
    void ClearNodes();

    // One tick: the polled nodes, then wave after wave of the nodes their outputs
    // reach, each node at most once and only when every input carries this tick.
    // Without a polled node nothing runs and the tick stays. Allocates nothing once the
    // worklists have grown.
    void Evaluate(const FrameTime& time);
    // Node outlines, names and links, while the "script" debug flag is on.
    void DebugDraw(IDebugDraw& draw);

    // The "script" debug flag of the game debug group; off unless raised.
    static void SetDebugDrawEnabled(bool enabled);
    static bool IsDebugDrawEnabled();

    // The persistent body: version, nodes (type name, then the node's state), polled
    // node indices, then links as (from, to). Values and ticks are not stored.
    void Write(OutputArchive& archive) const;
    // Reads a body into this graph. Throws InputArchive::CorruptData, "Invalid
    // ScriptNode type." for an unregistered type name and "Invalid ScriptLink index"
    // when a link end, a node's link list (its own lists included) or a polled entry
    // points outside its list.
    // After a failure the graph is partly filled and must be discarded.
    void Read(InputArchive& archive);

    int32_t GetId() const { return m_id; }
    uint32_t GetTick() const { return m_tick; }
    const std::vector<std::unique_ptr<ScriptNode>>& GetNodes() const { return m_nodes; }
    const std::vector<ScriptLink>& GetLinks() const { return m_links; }
    const std::vector<uint32_t>& GetPolled() const { return m_polled; }

private:
    // Nodes read and write their links directly while they run.
    friend class ScriptNode;

    int32_t m_id = 0;
    uint32_t m_tick = 1;
    std::vector<std::unique_ptr<ScriptNode>> m_nodes;
    std::vector<ScriptLink> m_links;
    std::vector<uint32_t> m_polled;
    std::vector<uint32_t> m_currentWorklist;
    std::vector<uint32_t> m_nextWorklist;
};

// A new, empty graph; the way both the script builder and the save reader make one.
std::shared_ptr<ScriptSystem> MakeScriptSystem();

} // namespace zov
