/*
 * Stores raw experience per track and works out levels on demand, so a change to the thresholds
 * takes effect without touching the stored values. Level queries go through the persona's category
 * for the track, and a member without a persona has none and unlocks nothing. A level is a count
 * of unlocked entries: level 2 means entries 0 and 1.
 */
#include "CrewMember.h"

#include "ArchiveIO.h"
#include "ExperienceDefinition.h"
#include "PersonaDefinition.h"

#include <algorithm>

namespace zov {

const PersonaLevelCategory* CrewMember::GetLevelCategory(std::string_view track) const
{
    return m_persona ? m_persona->FindLevelCategory(track) : nullptr;
}

const PersonaLevel* CrewMember::GetLevelEntry(std::string_view track, int32_t index) const
{
    const PersonaLevelCategory* category = GetLevelCategory(track);
    if (!category || index < 0 || static_cast<size_t>(index) >= category->m_levels.size()) {
        return nullptr;
    }
    return &category->m_levels[static_cast<size_t>(index)];
}

// A track with no stored experience is treated as having 0.
int32_t CrewMember::GetUpgradeLevel(std::string_view track) const
{
    const auto found = m_experience.find(track);
    return LevelFromValue(track, found == m_experience.end() ? 0 : found->second);
}

// A track with no experience definition counts as fully unlocked.
int32_t CrewMember::LevelFromValue(std::string_view track, int32_t value) const
{
    const PersonaLevelCategory* category = GetLevelCategory(track);
    if (!category) {
        return 0;
    }
    const int32_t entryCount = static_cast<int32_t>(category->m_levels.size());
    const ExperienceDefinition* experience = ExperienceDefinition::GetTable().Find(track);
    if (!experience) {
        return entryCount;
    }
    // The thresholds are taken in their order, not assumed sorted.
    const std::vector<int32_t>& thresholds = experience->m_amounts;
    // Finds the first threshold strictly above the value, so reaching a threshold exactly is
    // enough. With thresholds 0, 100 and 300, a value of 150 stops at position 2 and gives level
    // 1, while 100 also gives 1 and -5 gives -1.
    const auto firstAbove =
        std::find_if(thresholds.begin(), thresholds.end(), [value](int32_t threshold) { return threshold > value; });
    if (firstAbove == thresholds.end()) {
        return entryCount;
    }
    return static_cast<int32_t>(firstAbove - thresholds.begin()) - 1;
}

int32_t CrewMember::GetUpgradeValue(std::string_view track) const
{
    const PersonaLevelCategory* category = GetLevelCategory(track);
    const ExperienceDefinition* experience = ExperienceDefinition::GetTable().Find(track);
    if (!category || category->m_levels.empty() || !experience || experience->m_amounts.empty()) {
        return 0;
    }
    const std::vector<int32_t>& thresholds = experience->m_amounts;
    // The threshold at the position of the entry count completes the track: two entries with
    // thresholds 0, 100 and 300 need 300. A shorter list falls back to its last threshold.
    const size_t index = category->m_levels.size();
    return index < thresholds.size() ? thresholds[index] : thresholds.back();
}

// Other tracks are ignored without an error, and the value is stored as given, with no range
// check.
void CrewMember::SetUpgradeValue(std::string_view track, int32_t value)
{
    if (!GetLevelCategory(track)) {
        return;
    }
    const auto found = m_experience.find(track);
    if (found != m_experience.end()) {
        found->second = value;
    } else {
        m_experience.emplace(std::string(track), value);
    }
}

void CrewMember::CollectEntries(std::string_view track, std::vector<const PersonaLevel*>& entries) const
{
    const PersonaLevelCategory* category = GetLevelCategory(track);
    if (!category) {
        return;
    }
    // The level can exceed the entry count when there are more thresholds than entries, so it is
    // capped before indexing. A level of -1 makes the loop run zero times.
    const int32_t level = std::min<int32_t>(GetUpgradeLevel(track), static_cast<int32_t>(category->m_levels.size()));
    for (int32_t i = 0; i < level; ++i) {
        entries.push_back(&category->m_levels[static_cast<size_t>(i)]);
    }
}

void CrewMember::CollectAllEntries(std::vector<const PersonaLevel*>& entries) const
{
    if (!m_persona) {
        return;
    }
    for (const PersonaLevelCategory& category : m_persona->m_levelCategories) {
        CollectEntries(category.m_type.c_str(), entries);
    }
}

// The persona is written by name, since its pointer means nothing in another run. Load must read
// in this same order.
void CrewMember::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteMap(
        archive, m_experience, [](OutputArchive& out, const std::string& track) { ArchiveWriteString(out, track); },
        [](OutputArchive& out, int32_t value) { ArchiveWriteInt32(out, value); });
    ArchiveWriteCString(archive, m_persona ? m_persona->GetName() : mapped_const_string_ref());
}

// Changes the member in place as it reads; CrewRoster::Load reads into a temporary map, so a throw
// there does not reach the live roster.
void CrewMember::Load(InputArchive& archive)
{
    m_experience.clear();
    ArchiveReadVersion(archive, 0);
    ArchiveReadMap(
        archive, m_experience, [](InputArchive& in, std::string& track) { ArchiveReadStdString(in, track); },
        [](InputArchive& in, int32_t& value) { ArchiveReadInt32(in, value); });
    std::string personaName;
    ArchiveReadStdString(archive, personaName);
    m_persona = PersonaDefinition::GetTable().Find(personaName);
    ArchiveCheck(archive, m_persona != nullptr, "Invalid persona definition");
}

} // namespace zov
