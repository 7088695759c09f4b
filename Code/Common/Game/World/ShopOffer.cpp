/*
 * Writes and reads a shop offer as a versioned stream in which each entry carries a version of its
 * own, so Load has to read the fields in exactly the order Save writes them.
 */
#include "ShopOffer.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

// Version byte, an empty name's length byte and the 4-byte value.
constexpr uint64_t kSmallestEntryBytes = 6;

} // namespace

void ShopOfferEntry::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteString(archive, m_name);
    ArchiveWriteInt32(archive, m_value);
}

void ShopOfferEntry::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadStdString(archive, m_name);
    ArchiveReadInt32(archive, m_value);
}

void ShopOffer::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVector(archive, m_entries, [](OutputArchive& out, const ShopOfferEntry& entry) { entry.Save(out); });
    ArchiveWriteInt32(archive, m_value);
}

void ShopOffer::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    const uint64_t count = ArchiveReadCount(archive, kSmallestEntryBytes);
    // The old entries go only once the version and count have been read, so a failure there keeps
    // them; a failure inside the loop leaves the entries completed before it.
    m_entries.clear();
    m_entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        ShopOfferEntry entry;
        entry.Load(archive);
        m_entries.push_back(std::move(entry));
    }
    ArchiveReadInt32(archive, m_value);
}

} // namespace zov
