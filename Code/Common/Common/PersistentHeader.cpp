/*
 * Keeps a campaign's summary values: it saves and loads them, formats the play time and updates
 * the running records. The update methods only move a value under a rule: the furthest territory
 * never falls, the lowest difficulty never rises, and the reputation total stops at the int32
 * limits. Load also takes older headers, reading the last four fields by version, and throws on an
 * unknown difficulty only after everything else is read.
 */
#include "PersistentHeader.h"

#include "ArchiveIO.h"
#include "DifficultyDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zov {

namespace {

constexpr int32_t kVersionStampMajor = 10000000;

void WriteHeaderNameSet(OutputArchive& archive, const PersistentHeader::NameSet& names)
{
    ArchiveWriteSet(archive, names,
                    [](OutputArchive& out, const mapped_const_string_ref& name) { ArchiveWriteCString(out, name); });
}

void ReadHeaderNameSet(InputArchive& archive, PersistentHeader::NameSet& names)
{
    names.clear();
    ArchiveReadSet(archive, names,
                   [](InputArchive& in, mapped_const_string_ref& name) { ArchiveReadString(in, name); });
}

} // namespace

void PersistentHeader::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kVersion);
    ArchiveWriteFixed64(archive, m_playTime);
    ArchiveWriteFixed64(archive, m_secondTime);
    ArchiveWriteString(archive, m_difficultyName);
    ArchiveWriteInt32(archive, m_furthestTerritory);
    ArchiveWriteInt32(archive, m_lowestDifficulty);
    ArchiveWriteInt32(archive, m_failedMissions);
    ArchiveWriteInt32(archive, m_reputationTotal);
    ArchiveWriteInt32(archive, m_rounds);
    ArchiveWriteBool(archive, m_newCampaign);
    ArchiveWriteBool(archive, m_completed);
    ArchiveWriteInt32(archive, m_versionStamp);
    WriteHeaderNameSet(archive, m_contentPackNames);
    WriteHeaderNameSet(archive, m_bundleNames);
    ArchiveWriteBool(archive, m_newGamePlus);
}

void PersistentHeader::Load(InputArchive& archive)
{
    // The tests below build on each other: a version 2 header brings the stamp and the content
    // packs, but leaves the bundles empty and new game plus false.
    const uint32_t version = ArchiveReadVersion(archive, kVersion);
    // Fields an older version lacks keep their defaults, also over a header read before.
    m_versionStamp = 0;
    m_contentPackNames.clear();
    m_bundleNames.clear();
    m_newGamePlus = false;
    ArchiveReadFixed64(archive, m_playTime);
    ArchiveReadFixed64(archive, m_secondTime);
    ArchiveReadStdString(archive, m_difficultyName);
    ArchiveReadInt32(archive, m_furthestTerritory);
    ArchiveReadInt32(archive, m_lowestDifficulty);
    ArchiveReadInt32(archive, m_failedMissions);
    ArchiveReadInt32(archive, m_reputationTotal);
    ArchiveReadInt32(archive, m_rounds);
    ArchiveReadBool(archive, m_newCampaign);
    ArchiveReadBool(archive, m_completed);
    if (version >= 1) {
        ArchiveReadInt32(archive, m_versionStamp);
    }
    if (version >= 2) {
        ReadHeaderNameSet(archive, m_contentPackNames);
    }
    if (version >= 3) {
        ReadHeaderNameSet(archive, m_bundleNames);
    }
    if (version >= 4) {
        ArchiveReadBool(archive, m_newGamePlus);
    }
    // Checked last, so a slot's other fields are all read even when its difficulty is gone.
    // No name is a campaign saved before its difficulty was chosen: the game writes
    // such saves, so they load.
    ArchiveCheck(archive,
                 m_difficultyName.empty() || DifficultyDefinition::GetTable().Find(m_difficultyName) != nullptr,
                 "Invalid difficulty");
}

std::string PersistentHeader::GetPlayTimeText() const
{
    const double whole = std::floor(std::max(m_playTime, 0.0));
    // The bound lies just under the int64 limit, beyond which the cast would be undefined. A NaN
    // passes through max and floor, fails this comparison and becomes 0 as well.
    const long long total = whole < 9.2e18 ? static_cast<long long>(whole) : 0;
    char text[64];
    // 3725.9 seconds are floored to 3725 and give "01:02:05". Hours are not wrapped into days, so
    // 360000 seconds give "100:00:00".
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

void PersistentHeader::NoteTerritoryEntered(int32_t territoryIndex)
{
    // Going back to a territory with a lower index leaves the record as it is.
    m_furthestTerritory = std::max(m_furthestTerritory, territoryIndex);
}

void PersistentHeader::NoteDifficultyChosen(int32_t difficultyIndex)
{
    m_lowestDifficulty = std::min(m_lowestDifficulty, difficultyIndex);
}

void PersistentHeader::AddReputation(int64_t amount)
{
    // Summed in 64 bits and then clamped, so a total of 2147483000 plus 1000 stops at 2147483647
    // instead of wrapping to a negative number. The amount may be negative.
    const int64_t total = std::clamp<int64_t>(int64_t{m_reputationTotal} + amount, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    m_reputationTotal = static_cast<int32_t>(total);
}

void PersistentHeader::RaiseVersionStamp(int32_t programStamp)
{
    // Only the remainders are compared, but the whole stamp is replaced: a stored 20000005 against
    // a program stamp of 10000007 compares 5 with 7 and becomes 10000007. Equal remainders keep
    // the stored stamp.
    if (m_versionStamp % kVersionStampMajor < programStamp % kVersionStampMajor) {
        m_versionStamp = programStamp;
    }
}

} // namespace zov
