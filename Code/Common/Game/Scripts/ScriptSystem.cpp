/*
 * Builds, runs, draws and saves a graph of nodes joined by links. Evaluation goes in waves: the
 * polled nodes seed the current worklist, nodes that run queue their link targets in the next one,
 * and the two are swapped until nothing is left. Nodes, links and polled entries refer to one
 * another by position, so the lists must agree; Read checks that last. The id counter and the
 * debug switch are shared by all graphs in the process.
 */
#include "ScriptSystem.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "IDebugDraw.h"
#include "ScriptNode.h"
#include "ScriptNodeRegistry.h"

#include <algorithm>
#include <atomic>

namespace zov {

namespace {

constexpr uint8_t kScriptSystemVersion = 0;
// Graph ids are process-wide so each graph's on-screen log channel is its own.
std::atomic<int32_t> g_nextScriptSystemId{768516};

bool g_scriptDebugDrawEnabled = false;

bool ScriptSystemAllBelow(const std::vector<uint32_t>& indices, size_t count)
{
    return std::all_of(indices.begin(), indices.end(), [count](uint32_t index) { return index < count; });
}

fpVector2 ScriptSystemCentre(const fpRect& area)
{
    return fpVector2(area.x + area.w * 0.5f, area.y + area.h * 0.5f);
}

// Texts of node names start at the rectangle's top left.
constexpr int32_t kScriptNameAnchor = 8;

} // namespace

// fetch_add returns the value before the increment, so the first graph gets 768516 and the next
// 768517.
ScriptSystem::ScriptSystem() : m_id(g_nextScriptSystemId.fetch_add(1)) {}

ScriptSystem::~ScriptSystem() = default;

ScriptNode* ScriptSystem::AddNode(std::string_view typeName)
{
    std::unique_ptr<ScriptNode> node = CreateScriptNode(typeName);
    if (node == nullptr) {
        return nullptr;
    }
    // Taken before push_back, so the size is the position the node is about to get.
    node->m_index = static_cast<int32_t>(m_nodes.size());
    node->m_system = this;
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

uint32_t ScriptSystem::Connect(ScriptNode& from, ScriptNode& to)
{
    ASSERT_PROGRAMMER(from.m_system == this && to.m_system == this, "ScriptSystem::Connect: a node of another graph");
    // The new link's position, read before the append: with 3 links present it is 3, and both
    // nodes record that number.
    const uint32_t index = static_cast<uint32_t>(m_links.size());
    m_links.push_back(ScriptLink{static_cast<uint32_t>(from.m_index), static_cast<uint32_t>(to.m_index), false, 0});
    from.m_outputs.push_back(index);
    to.m_inputs.push_back(index);
    return index;
}

void ScriptSystem::MarkPolled(const ScriptNode& node)
{
    const uint32_t index = static_cast<uint32_t>(node.m_index);
    if (std::find(m_polled.begin(), m_polled.end(), index) == m_polled.end()) {
        m_polled.push_back(index);
    }
}

void ScriptSystem::ClearNodes()
{
    // Links and polled entries now name positions in an empty list, so they must be replaced
    // before the next Evaluate, as Read does. Pointers handed out by AddNode are dead from here
    // on.
    m_nodes.clear();
}

void ScriptSystem::Evaluate(const FrameTime& time)
{
    if (m_polled.empty()) {
        return;
    }
    const uint32_t tick = m_tick;
    // A copy, because the loop empties the worklist while the polled list has to last for later
    // ticks.
    m_currentWorklist.assign(m_polled.begin(), m_polled.end());
    m_nextWorklist.clear();
    EvalContext context{&time, tick, &m_nextWorklist};
    for (;;) {
        while (!m_currentWorklist.empty()) {
            // Taken from the back, so polled nodes 0, 2, 5 run as 5, 2, 0.
            const uint32_t index = m_currentWorklist.back();
            m_currentWorklist.pop_back();
            ScriptNode& node = *m_nodes[index];
            // A node that is not ready is dropped, not kept. If its two inputs are written in
            // waves 1 and 2, the first visit fails and the second write queues it again. If both
            // are written in one wave, it is queued twice and runs on the first visit.
            if (node.IsReady(context)) {
                node.Evaluate(context);
            }
        }
        std::swap(m_currentWorklist, m_nextWorklist);
        if (m_currentWorklist.empty()) {
            break;
        }
    }
    // Moving the tick on makes all link stamps stale without touching the links: a link written at
    // 7 no longer counts as updated at 8.
    m_tick = tick + 1;
}

void ScriptSystem::DebugDraw(IDebugDraw& draw)
{
    if (!g_scriptDebugDrawEnabled) {
        return;
    }
    for (const std::unique_ptr<ScriptNode>& node : m_nodes) {
        draw.DrawRectOutline(node->m_area, node->m_colour, 0.0f);
        draw.DrawMessage(node->m_name, fpRect(node->m_area.x, node->m_area.y, 1000.0f, 1000.0f), kScriptNameAnchor,
                         node->m_colour, 0.0f);
        node->DebugDraw(draw);
    }
    for (const ScriptLink& link : m_links) {
        // Links outlive their nodes after ClearNodes, so both ends are tested before they are
        // followed.
        if (link.from >= m_nodes.size() || link.to >= m_nodes.size()) {
            continue;
        }
        draw.DrawLine(ScriptSystemCentre(m_nodes[link.from]->m_area), ScriptSystemCentre(m_nodes[link.to]->m_area),
                      link.value ? kScriptColorOn : kScriptColorOff, 0.0f);
    }
}

void ScriptSystem::SetDebugDrawEnabled(bool enabled)
{
    g_scriptDebugDrawEnabled = enabled;
}

bool ScriptSystem::IsDebugDrawEnabled()
{
    return g_scriptDebugDrawEnabled;
}

void ScriptSystem::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kScriptSystemVersion);
    ArchiveWriteVarint(archive, m_nodes.size());
    for (const std::unique_ptr<ScriptNode>& node : m_nodes) {
        // The name goes ahead of the body because Read has to make the node before that node can
        // read its own state.
        ArchiveWriteString(archive, node->m_typeName);
        node->Write(archive);
    }
    ArchiveWriteVarint(archive, m_polled.size());
    for (const uint32_t index : m_polled) {
        ArchiveWriteU32(archive, index);
    }
    ArchiveWriteVarint(archive, m_links.size());
    for (const ScriptLink& link : m_links) {
        ArchiveWriteU32(archive, link.from);
        ArchiveWriteU32(archive, link.to);
    }
}

void ScriptSystem::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kScriptSystemVersion);
    ClearNodes();

    const uint64_t nodeCount = ArchiveReadCount(archive);
    for (uint64_t i = 0; i < nodeCount; ++i) {
        std::string typeName;
        ArchiveReadStdString(archive, typeName);
        // Nodes are appended in saved order, so each gets back the position that the saved indices
        // refer to.
        ScriptNode* node = AddNode(typeName);
        ArchiveCheck(archive, node != nullptr, "Invalid ScriptNode type.");
        node->Read(archive);
    }

    const uint64_t polledCount = ArchiveReadCount(archive, 4);
    m_polled.resize(polledCount);
    ArchiveReadBytes(archive, m_polled.data(), polledCount * 4);

    // Each link takes 8 bytes, two indices of 4.
    const uint64_t linkCount = ArchiveReadCount(archive, 8);
    // Fresh links carry tick 0, and m_tick starts at 1, so none passes for updated until a node
    // writes it.
    m_links.assign(linkCount, ScriptLink{});
    for (ScriptLink& link : m_links) {
        ArchiveReadU32(archive, link.from);
        ArchiveReadU32(archive, link.to);
    }

    // A damaged body must not leave indices that evaluation would follow off a list.
    const size_t nodes = m_nodes.size();
    // The checks wait until here because node bodies come before the links in the archive, so the
    // link count is unknown while the nodes are being read.
    bool valid = ScriptSystemAllBelow(m_polled, nodes);
    for (const ScriptLink& link : m_links) {
        valid = valid && link.from < nodes && link.to < nodes;
    }
    for (const std::unique_ptr<ScriptNode>& node : m_nodes) {
        valid = valid && node->LinksBelow(m_links.size());
    }
    ArchiveCheck(archive, valid, "Invalid ScriptLink index");
}

std::shared_ptr<ScriptSystem> MakeScriptSystem()
{
    return std::make_shared<ScriptSystem>();
}

} // namespace zov
