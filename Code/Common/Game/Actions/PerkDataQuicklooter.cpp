/*
 * Zeroes the use count at turn end and saves it behind the base record and a version, so a count
 * reached within the turn can be restored.
 */
#include "PerkDataQuicklooter.h"

#include "ArchiveIO.h"

namespace zov {

namespace {
constexpr uint8_t kQuicklooterVersion = 0;
}

void PerkDataQuicklooter::OnTurnEnd()
{
    Reset();
}

void PerkDataQuicklooter::Reset()
{
    m_uses = 0;
}

void PerkDataQuicklooter::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kQuicklooterVersion);
    ArchiveWriteInt32(archive, m_uses);
}

void PerkDataQuicklooter::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    ArchiveReadVersion(archive, kQuicklooterVersion);
    ArchiveReadInt32(archive, m_uses);
}

} // namespace zov
