/*
 * Writes one zone status as version, value and name, and reads them back in the same order, which
 * is the format.
 */
#include "ZoneStatusRecord.h"

#include "ArchiveIO.h"

namespace zov {

void ZoneStatusRecord::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteU32(archive, m_value);
    ArchiveWriteCString(archive, m_name);
}

void ZoneStatusRecord::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadU32(archive, m_value);
    ArchiveReadString(archive, m_name);
}

} // namespace zov
