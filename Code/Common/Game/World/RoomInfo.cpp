/*
 * Writes a room to an archive and reads it back in one fixed field order, which Save and Load must
 * share. The id lists go through a pair of helpers that store a count and then the raw 32-bit
 * items. Load also accepts the older layout and finishes by working out the environment index and
 * checking the room type.
 */
#include "RoomInfo.h"

#include "ArchiveIO.h"
#include "EnvironmentDefinition.h"

namespace zov {

namespace {

// Version 1 narrowed the first further list to 32-bit items.
constexpr uint8_t kRoomInfoVersion = 1;
constexpr int32_t kRoomTypeCount = 6;

// The items follow the count as one block in the machine's own byte order: three values give the
// count 3 and 12 bytes, an empty list only the count 0.
void WriteU32List(OutputArchive& archive, const std::vector<uint32_t>& values)
{
    ArchiveWriteVarint(archive, values.size());
    if (!values.empty()) {
        archive.WriteBytes(values.data(), values.size() * 4);
    }
}

void ReadU32List(InputArchive& archive, std::vector<uint32_t>& values)
{
    const uint64_t count = ArchiveReadCount(archive, 4);
    values.resize(count);
    ArchiveReadBytes(archive, values.data(), count * 4);
}

} // namespace

void RoomInfo::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kRoomInfoVersion);
    ArchiveWriteString(archive, m_environmentName);
    ArchiveWriteFixed128(archive, m_rect);
    ArchiveWriteU32(archive, m_roomNumber);
    for (const uint32_t value : m_values) {
        ArchiveWriteU32(archive, value);
    }
    ArchiveWriteBool(archive, m_flags[0]);
    ArchiveWriteBool(archive, m_flags[1]);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_roomType));
    ArchiveWriteVector64(archive, m_pairs);
    WriteU32List(archive, m_doorIds);
    WriteU32List(archive, m_lists[0]);
    WriteU32List(archive, m_lists[1]);
    ArchiveWriteFloat(archive, m_floats[0]);
    ArchiveWriteFloat(archive, m_floats[1]);
}

void RoomInfo::Load(InputArchive& archive)
{
    const uint32_t version = ArchiveReadVersion(archive, kRoomInfoVersion);
    ArchiveReadStdString(archive, m_environmentName);
    ArchiveReadFixed128(archive, m_rect);
    ArchiveReadU32(archive, m_roomNumber);
    for (uint32_t& value : m_values) {
        ArchiveReadU32(archive, value);
    }
    ArchiveReadBool(archive, m_flags[0]);
    ArchiveReadBool(archive, m_flags[1]);
    ArchiveReadByteAsInt(archive, m_roomType);
    ArchiveReadVector64(archive, m_pairs);
    ReadU32List(archive, m_doorIds);
    if (version == 0) {
        std::vector<uint64_t> wide;
        ArchiveReadVector64(archive, wide);
        // Each 64-bit item keeps only its low 32 bits: 0x100000005 would become 5.
        m_lists[0].assign(wide.begin(), wide.end());
    } else {
        ReadU32List(archive, m_lists[0]);
    }
    ReadU32List(archive, m_lists[1]);
    ArchiveReadFloat(archive, m_floats[0]);
    ArchiveReadFloat(archive, m_floats[1]);
    UpdateEnvironmentIndex();
    ArchiveCheck(archive, m_roomType < kRoomTypeCount, "Invalid RoomInfo RoomType");
}

void RoomInfo::UpdateEnvironmentIndex()
{
    // Adding 1 leaves 0 free for an unknown name: the environment at table position 0 is stored as
    // 1.
    m_environmentIndex = EnvironmentDefinition::GetTable().FindIndex(m_environmentName) + 1;
}

} // namespace zov
