/*
 * Saves and loads one crew member's choices as a version followed by five ids; the ids are written
 * without names, so both methods must keep the same order of calls.
 */
#include "Loadout.h"

#include "ArchiveIO.h"

namespace zov {

void Loadout::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteInt32(archive, m_crewId);
    ArchiveWriteInt32(archive, m_weaponId);
    ArchiveWriteInt32(archive, m_utilityId1);
    ArchiveWriteInt32(archive, m_utilityId2);
    ArchiveWriteInt32(archive, m_hatId);
}

void Loadout::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadInt32(archive, m_crewId);
    ArchiveReadInt32(archive, m_weaponId);
    ArchiveReadInt32(archive, m_utilityId1);
    ArchiveReadInt32(archive, m_utilityId2);
    ArchiveReadInt32(archive, m_hatId);
}

} // namespace zov
