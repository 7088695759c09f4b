/*
 * Saves the follower ids as a count and then the ids in list order, behind the base record and a
 * version; Read mirrors that layout.
 */
#include "PerkDataLeader.h"

#include "ArchiveIO.h"

namespace zov {

namespace {
constexpr uint8_t kLeaderVersion = 0;
}

void PerkDataLeader::Reset()
{
    m_followers.clear();
}

void PerkDataLeader::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kLeaderVersion);
    ArchiveWriteVarint(archive, m_followers.size());
    for (const uint32_t id : m_followers) {
        ArchiveWriteU32(archive, id);
    }
}

void PerkDataLeader::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    ArchiveReadVersion(archive, kLeaderVersion);
    // The count is checked against the bytes left before anything is sized for it.
    const uint64_t count = ArchiveReadCount(archive, 4);
    // Filled apart from m_followers, which is replaced in one move after the loop has gone through
    // every id.
    std::vector<uint32_t> followers(static_cast<size_t>(count));
    for (uint32_t& id : followers) {
        ArchiveReadU32(archive, id);
    }
    m_followers = std::move(followers);
}

} // namespace zov
