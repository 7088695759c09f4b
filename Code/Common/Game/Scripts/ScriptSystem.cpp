#include "ScriptSystem.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "ScriptNode.h"
#include "ScriptNodeRegistry.h"

#include <algorithm>
#include <atomic>

namespace zov {

namespace {

constexpr uint8_t kScriptSystemVersion = 0;
// Graph ids are process-wide so each graph's on-screen log channel is its own.
std::atomic<int32_t> g_nextScriptSystemId{768516};

bool AllBelow(const std::vector<uint32_t>& indices, size_t count)
{
    return std::all_of(indices.begin(), indices.end(), [count](uint32_t index) { return index < count; });
}

} // namespace

ScriptSystem::ScriptSystem() : m_id(g_nextScriptSystemId.fetch_add(1)) {}

ScriptSystem::~ScriptSystem() = default;

ScriptNode* ScriptSystem::AddNode(std::string_view typeName)
{
    std::unique_ptr<ScriptNode> node = CreateScriptNode(typeName);
    if (node == nullptr) {
        return nullptr;
    }
    node->m_index = static_cast<int32_t>(m_nodes.size());
    node->m_system = this;
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

uint32_t ScriptSystem::Connect(ScriptNode& from, ScriptNode& to)
{
    ASSERT_PROGRAMMER(from.m_system == this && to.m_system == this, "ScriptSystem::Connect: a node of another graph");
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
    m_nodes.clear();
}

void ScriptSystem::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kScriptSystemVersion);
    ArchiveWriteVarint(archive, m_nodes.size());
    for (const std::unique_ptr<ScriptNode>& node : m_nodes) {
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
        ScriptNode* node = AddNode(typeName);
        ArchiveCheck(archive, node != nullptr, "Invalid ScriptNode type.");
        node->Read(archive);
    }

    const uint64_t polledCount = ArchiveReadCount(archive, 4);
    m_polled.resize(polledCount);
    ArchiveReadBytes(archive, m_polled.data(), polledCount * 4);

    const uint64_t linkCount = ArchiveReadCount(archive, 8);
    m_links.assign(linkCount, ScriptLink{});
    for (ScriptLink& link : m_links) {
        ArchiveReadU32(archive, link.from);
        ArchiveReadU32(archive, link.to);
    }

    // A damaged body must not leave indices that evaluation would follow off a list.
    const size_t nodes = m_nodes.size();
    bool valid = AllBelow(m_polled, nodes);
    for (const ScriptLink& link : m_links) {
        valid = valid && link.from < nodes && link.to < nodes;
    }
    for (const std::unique_ptr<ScriptNode>& node : m_nodes) {
        valid = valid && AllBelow(node->m_inputs, m_links.size()) && AllBelow(node->m_outputs, m_links.size());
    }
    ArchiveCheck(archive, valid, "Invalid ScriptLink index");
}

std::shared_ptr<ScriptSystem> MakeScriptSystem()
{
    return std::make_shared<ScriptSystem>();
}

} // namespace zov
