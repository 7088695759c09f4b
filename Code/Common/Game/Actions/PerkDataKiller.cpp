/*
 * Zeroes the kill count at turn end and saves it behind the base record and a version.
 */
#include "PerkDataKiller.h"

#include "ArchiveIO.h"

namespace zov {

namespace {
constexpr uint8_t kKillerVersion = 0;
}

void PerkDataKiller::OnTurnEnd()
{
    Reset();
}

void PerkDataKiller::Reset()
{
    m_kills = 0;
    m_triggeredThisAttack = false;
}

void PerkDataKiller::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kKillerVersion);
    // m_triggeredThisAttack isn't written, so Read leaves that flag as it was.
    ArchiveWriteInt32(archive, m_kills);
}

void PerkDataKiller::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    ArchiveReadVersion(archive, kKillerVersion);
    ArchiveReadInt32(archive, m_kills);
}

} // namespace zov
