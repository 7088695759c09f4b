#include "ScriptNode.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kScriptNodeVersion = 0;

} // namespace

ScriptNode::~ScriptNode() = default;

void ScriptNode::ReadProperties(const PropertyMap&) {}

void ScriptNode::Write(OutputArchive& archive) const
{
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

namespace {

void ReadLinkIndices(InputArchive& archive, std::vector<uint32_t>& links)
{
    const uint64_t count = ArchiveReadCount(archive, 4);
    links.resize(count);
    ArchiveReadBytes(archive, links.data(), count * 4);
}

} // namespace

void ScriptNode::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kScriptNodeVersion);
    ArchiveReadStdString(archive, m_name);
    ArchiveReadFixed128(archive, m_area);
    ReadLinkIndices(archive, m_inputs);
    ReadLinkIndices(archive, m_outputs);
}

} // namespace zov
