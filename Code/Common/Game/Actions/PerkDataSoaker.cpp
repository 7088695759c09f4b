#include "PerkDataSoaker.h"

#include "ArchiveIO.h"

namespace zov {

namespace {
// Version 0 records hold only the last attacker.
constexpr uint8_t kSoakerVersion = 1;
}

void PerkDataSoaker::OnTurnEnd()
{
    Reset();
}

void PerkDataSoaker::Reset()
{
    // The soak source outlives the turn: it names who caused the lasting modifier.
    m_lastAttackerId = 0;
}

void PerkDataSoaker::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kSoakerVersion);
    ArchiveWriteU32(archive, m_lastAttackerId);
    ArchiveWriteU32(archive, m_soakSourceId);
}

void PerkDataSoaker::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    const uint32_t version = ArchiveReadVersion(archive, kSoakerVersion);
    ArchiveReadU32(archive, m_lastAttackerId);
    if (version >= 1) {
        ArchiveReadU32(archive, m_soakSourceId);
    }
}

} // namespace zov
