/*
 * Clears, writes and reads one flag; Read has to take the base record, the version and the flag in
 * the order Write puts them.
 */
#include "PerkDataCamper.h"

#include "ArchiveIO.h"

namespace zov {

namespace {
constexpr uint8_t kCamperVersion = 0;
}

void PerkDataCamper::Reset()
{
    m_active = false;
}

void PerkDataCamper::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kCamperVersion);
    ArchiveWriteBool(archive, m_active);
}

void PerkDataCamper::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    ArchiveReadVersion(archive, kCamperVersion);
    ArchiveReadBool(archive, m_active);
}

} // namespace zov
