/*
 * Saves and restores a polygon as one versioned record. Write and Read must handle the same fields
 * in the same order, since each read continues where the previous one ended.
 */
#include "Polygon.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kPolygonVersion = 0;

} // namespace

void Polygon::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kPolygonVersion);
    ArchiveWriteFixed64(archive, m_position);
    ArchiveWriteFixed64(archive, m_scale);
    ArchiveWriteFloat(archive, m_angle);
    ArchiveWriteVector64(archive, m_points);
    ArchiveWriteVector64(archive, m_normals);
    ArchiveWriteFloat(archive, m_length);
    ArchiveWriteFixed128(archive, m_bounds);
}

void Polygon::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kPolygonVersion);
    ArchiveReadFixed64(archive, m_position);
    ArchiveReadFixed64(archive, m_scale);
    ArchiveReadFloat(archive, m_angle);
    ArchiveReadVector64(archive, m_points);
    // Normals, length and bounds are restored from the record; RebuildDerived is not called here.
    ArchiveReadVector64(archive, m_normals);
    ArchiveReadFloat(archive, m_length);
    ArchiveReadFixed128(archive, m_bounds);
}

} // namespace zov
