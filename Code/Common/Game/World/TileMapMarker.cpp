/*
 * Saves and loads one marker as a versioned record whose fields are read back in the order they
 * were written.
 */
#include "TileMapMarker.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kMarkerVersion = 1;

} // namespace

void TileMapMarker::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kMarkerVersion);
    ArchiveWriteFixed64(archive, m_tile);
    ArchiveWriteU32(archive, m_value);
    ArchiveWriteString(archive, m_name);
    ArchiveWriteBool(archive, m_used);
}

void TileMapMarker::Load(InputArchive& archive)
{
    const uint32_t version = ArchiveReadVersion(archive, kMarkerVersion);
    ArchiveReadFixed64(archive, m_tile);
    ArchiveReadU32(archive, m_value);
    ArchiveReadStdString(archive, m_name);
    // Reset first, so an object loaded a second time from a version-0 record does not keep its old
    // value.
    m_used = false;
    if (version >= 1) {
        ArchiveReadBool(archive, m_used);
    }
}

} // namespace zov
