/*
 * Saves and restores an encounter trigger's two names and two flags, field by field in one fixed
 * order that Save and Load must share.
 */
#include "EncounterTrigger.h"

#include "ArchiveIO.h"

#include <utility>

namespace zov {

EncounterTrigger::EncounterTrigger(std::string encounterName, std::string nodeName)
    : m_encounterName(std::move(encounterName)), m_nodeName(std::move(nodeName))
{
}

void EncounterTrigger::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteString(archive, m_encounterName);
    ArchiveWriteString(archive, m_nodeName);
    ArchiveWriteBool(archive, m_restart);
    ArchiveWriteBool(archive, m_asked);
}

void EncounterTrigger::Load(InputArchive& archive)
{
    // Reads into a temporary, so a throw partway leaves this trigger unchanged.
    EncounterTrigger read;
    ArchiveReadVersion(archive, 0);
    ArchiveReadStdString(archive, read.m_encounterName);
    ArchiveReadStdString(archive, read.m_nodeName);
    ArchiveReadBool(archive, read.m_restart);
    ArchiveReadBool(archive, read.m_asked);
    *this = std::move(read);
}

} // namespace zov
