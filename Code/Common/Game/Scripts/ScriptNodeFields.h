#pragma once

#include "ArchiveIO.h"
#include "CurveType.h"
#include "ScriptNode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// Private to the node sources. A node with state of its own names its saved fields once,
// in the saved order, in `template <class Archiver> void Fields(Archiver& io)`; the
// writer and the reader below both walk that one list, so Write and Read cannot drift
// apart.

struct ScriptNodeFieldWriter
{
    OutputArchive& archive;

    void Int(int32_t value) { ArchiveWriteInt32(archive, value); }
    void Id(uint32_t value) { ArchiveWriteU32(archive, value); }
    void Float(float value) { ArchiveWriteFloat(archive, value); }
    void Bool(bool value) { ArchiveWriteBool(archive, value); }
    void Text(const std::string& value) { ArchiveWriteString(archive, value); }
    // States and curves keep their in-memory value in one byte.
    void Byte(int32_t value) { ArchiveWriteByte(archive, static_cast<uint8_t>(value)); }
    void Curve(CurveType value) { ArchiveWriteByte(archive, static_cast<uint8_t>(value)); }
    // A count, then each link index.
    void Links(const std::vector<uint32_t>& links)
    {
        ArchiveWriteVarint(archive, links.size());
        for (const uint32_t link : links) {
            ArchiveWriteU32(archive, link);
        }
    }
};

struct ScriptNodeFieldReader
{
    InputArchive& archive;

    void Int(int32_t& value) { ArchiveReadInt32(archive, value); }
    void Id(uint32_t& value) { ArchiveReadU32(archive, value); }
    void Float(float& value) { ArchiveReadFloat(archive, value); }
    void Bool(bool& value) { ArchiveReadBool(archive, value); }
    void Text(std::string& value) { ArchiveReadStdString(archive, value); }
    void Byte(int32_t& value) { ArchiveReadByteAsInt(archive, value); }
    // Read without a range test: the field is never an index.
    void Curve(CurveType& value) { ArchiveReadByteAsInt(archive, value); }
    // The count is checked against the bytes left before anything is sized for it; the
    // indices themselves are the graph's to check (LinksBelow).
    void Links(std::vector<uint32_t>& links)
    {
        const uint64_t count = ArchiveReadCount(archive, 4);
        links.resize(count);
        ArchiveReadBytes(archive, links.data(), count * 4);
    }
};

// The base node, the version byte, then the node's fields.
template <class Node>
void WriteScriptNodeFields(const Node& node, OutputArchive& archive, uint8_t version)
{
    node.ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, version);
    ScriptNodeFieldWriter out{archive};
    // Fields serves both directions; the writer only reads what it is handed.
    const_cast<Node&>(node).Fields(out);
}

// Throws InputArchive::CorruptData; the caller's own checks come after.
template <class Node>
void ReadScriptNodeFields(Node& node, InputArchive& archive, uint8_t version)
{
    node.ScriptNode::Read(archive);
    ArchiveReadVersion(archive, version);
    ScriptNodeFieldReader in{archive};
    node.Fields(in);
}

} // namespace zov
