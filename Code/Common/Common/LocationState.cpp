/*
 * Keeps one location's record and passes a changed best reputation on to the campaign total. Save
 * and Load handle the same fields in the same order, with the best reputation before the
 * attainable one, which is not the order of declaration.
 */
#include "LocationState.h"

#include "ArchiveIO.h"
#include "PersistentHeader.h"

namespace zov {

void LocationState::SetValue(int32_t value, PersistentHeader& campaign)
{
    // In 64 bits: a best read from a save may lie anywhere in the int32 range.
    campaign.AddReputation(int64_t{value} - m_bestReputation);
    // Stored only after the difference was taken: a best of 40 and a value of 65 add 25, whereas
    // storing first would add 0.
    m_bestReputation = value;
}

void LocationState::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kVersion);
    ArchiveWriteSet(archive, m_boughtShopEntries,
                    [](OutputArchive& out, int32_t entry) { ArchiveWriteInt32(out, entry); });
    ArchiveWriteBool(archive, m_visited);
    ArchiveWriteBool(archive, m_conversationsSeen);
    ArchiveWriteInt32(archive, m_bestReputation);
    ArchiveWriteInt32(archive, m_attainableReputation);
}

void LocationState::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kVersion);
    m_boughtShopEntries.clear();
    ArchiveReadSet(archive, m_boughtShopEntries, [](InputArchive& in, int32_t& entry) { ArchiveReadInt32(in, entry); });
    ArchiveReadBool(archive, m_visited);
    ArchiveReadBool(archive, m_conversationsSeen);
    ArchiveReadInt32(archive, m_bestReputation);
    ArchiveReadInt32(archive, m_attainableReputation);
}

} // namespace zov
