/*
 * Writes and reads the record of one tile-map zone; Save and Load must keep the same field order.
 */
#include "TileMapZone.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kZoneVersion = 0;

} // namespace

void TileMapZone::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kZoneVersion);
    ArchiveWriteBool(archive, m_active);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_type));
    ArchiveWriteVector64(archive, m_tiles);
    ArchiveWriteU32(archive, m_value);
    ArchiveWriteString(archive, m_name);
}

void TileMapZone::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kZoneVersion);
    ArchiveReadBool(archive, m_active);
    // The type byte stays an int until the check after the last field; a value of 2 or more throws
    // and leaves m_type as it was.
    int32_t type = 0;
    ArchiveReadByteAsInt(archive, type);
    ArchiveReadVector64(archive, m_tiles);
    ArchiveReadU32(archive, m_value);
    ArchiveReadStdString(archive, m_name);
    ArchiveCheck(archive, type < 2, "Invalid ZoneType");
    m_type = static_cast<ZoneType>(type);
}

} // namespace zov
