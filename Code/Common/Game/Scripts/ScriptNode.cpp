/*
 * Gives nodes their link handling, their readiness test and the saved form of their base state.
 * Link values live in the owning graph's list, and a node reaches them through its index lists.
 * Writing an output stamps the link with the current tick and queues the node at its far end;
 * IsReady later compares those stamps to decide whether that node may run.
 */
#include "ScriptNode.h"

#include "ArchiveIO.h"
#include "FrameTime.h"
#include "ScriptSystem.h"

#include <algorithm>

namespace zov {

namespace {

constexpr uint8_t kScriptNodeVersion = 0;

void ScriptNodeReadLinkIndices(InputArchive& archive, std::vector<uint32_t>& links)
{
    // The count is in elements and the read below in bytes: 3 links take 12 bytes.
    const uint64_t count = ArchiveReadCount(archive, 4);
    links.resize(count);
    ArchiveReadBytes(archive, links.data(), count * 4);
}

bool ScriptNodeAllBelow(const std::vector<uint32_t>& indices, size_t count)
{
    return std::all_of(indices.begin(), indices.end(), [count](uint32_t index) { return index < count; });
}

} // namespace

float EvalContext::Dt() const
{
    return frameTime != nullptr ? frameTime->m_step : 0.0f;
}

ScriptNode::~ScriptNode() = default;

void ScriptNode::ReadProperties(const PropertyMap&) {}

void ScriptNode::SetTarget(Entity&, const Patchset::ScriptConnection&) {}

void ScriptNode::DebugDraw(IDebugDraw&) {}

void ScriptNode::Write(OutputArchive& archive) const
{
    // The colour, last tick and graph position are left out: a node read back starts with the
    // defaults, and AddNode sets its position.
    ArchiveWriteVersion(archive, kScriptNodeVersion);
    ArchiveWriteString(archive, m_name);
    ArchiveWriteFixed128(archive, m_area);
    ArchiveWriteVarint(archive, m_inputs.size());
    for (const uint32_t link : m_inputs) {
        ArchiveWriteU32(archive, link);
    }
    ArchiveWriteVarint(archive, m_outputs.size());
    for (const uint32_t link : m_outputs) {
        ArchiveWriteU32(archive, link);
    }
}

void ScriptNode::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kScriptNodeVersion);
    ArchiveReadStdString(archive, m_name);
    ArchiveReadFixed128(archive, m_area);
    ScriptNodeReadLinkIndices(archive, m_inputs);
    ScriptNodeReadLinkIndices(archive, m_outputs);
}

bool ScriptNode::LinksBelow(size_t linkCount) const
{
    // Covers the base lists alone; a node that keeps further link lists has to override this and
    // test them too.
    return ScriptNodeAllBelow(m_inputs, linkCount) && ScriptNodeAllBelow(m_outputs, linkCount);
}

void ScriptNode::MarkPolled()
{
    // Without a graph the request is dropped, so a node must be added before it asks to be polled.
    if (m_system != nullptr) {
        m_system->MarkPolled(*this);
    }
}

bool ScriptNode::IsReady(const EvalContext& context)
{
    // With no inputs the first test passes at once, as all_of over an empty list is true. The
    // second drops repeats: a node queued twice in tick 5 has m_lastTick 5 by the second visit and
    // is refused, which also ends loops in the graph.
    if (!AllInputsUpdated(context) || m_lastTick >= context.tick) {
        return false;
    }
    m_lastTick = context.tick;
    return true;
}

bool ScriptNode::AnyInputTrue(const EvalContext& context) const
{
    const std::vector<ScriptLink>& links = m_system->m_links;
    // A true left over from tick 4 does not count in tick 5. Without inputs the answer is false.
    return std::any_of(m_inputs.begin(), m_inputs.end(),
                       [&](uint32_t index) { return links[index].tick == context.tick && links[index].value; });
}

bool ScriptNode::AllInputsUpdated(const EvalContext& context) const
{
    const std::vector<ScriptLink>& links = m_system->m_links;
    return std::all_of(m_inputs.begin(), m_inputs.end(),
                       [&](uint32_t index) { return links[index].tick == context.tick; });
}

void ScriptNode::SetOutput(bool value, EvalContext& context)
{
    PropagateOutput(value, context, m_outputs);
    m_colour = value ? kScriptColorOn : kScriptColorOff;
}

void ScriptNode::PropagateOutput(bool value, EvalContext& context, const std::vector<uint32_t>& links)
{
    std::vector<ScriptLink>& all = m_system->m_links;
    for (const uint32_t index : links) {
        ScriptLink& link = all[index];
        link.tick = context.tick;
        link.value = value;
        // A target fed by several links may be queued several times; IsReady sorts that out.
        context.nextWorklist->push_back(link.to);
    }
}

bool ScriptNode::InputValue(size_t input) const
{
    // Ignores the link's tick, so the value may date from an earlier one. The position must be
    // below m_inputs.size().
    return m_system->m_links[m_inputs[input]].value;
}

} // namespace zov
