/*
 * Tracks how far each quest has come and answers which quests are open, where they are offered and
 * which encounter stands in for another. The map holds one shared entry per quest, keyed by
 * interned name; definitions are looked up in their tables on demand, so an entry carries only
 * progress and objectives. Construction and Load both end by walking the quest table through
 * EnsureEntry, which fills gaps without touching existing progress. Objectives of all quests draw
 * their ids from one counter, which is saved after the entries.
 */
#include "QuestState.h"

#include "ArchiveIO.h"
#include "EncounterDefinition.h"
#include "ItemList.h"
#include "MissionObjectiveDefinition.h"
#include "QuestDefinition.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

// Bounds ResolveEncounter, since two encounters may replace each other. With both quests
// completed, X goes to Y and back, and after ten steps the walk stands on X again, so the result
// is "unchanged".
constexpr int32_t kMaxEncounterReplacements = 10;
constexpr int32_t kQuestPresentationStates = 3;

} // namespace

void QuestState::StateType::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kVersion);
    ArchiveWriteCString(archive, m_name);
    ArchiveWriteBool(archive, m_completed);
    // One byte is enough because Load accepts only 0 to 2.
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_presentationState));
    ArchiveWriteVector(archive, m_objectives,
                       [](OutputArchive& out, const ObjectiveState& objective) { objective.Save(out); });
}

void QuestState::StateType::Load(InputArchive& archive)
{
    const uint32_t version = ArchiveReadVersion(archive, kVersion);
    ArchiveReadString(archive, m_name);
    ArchiveReadBool(archive, m_completed);
    // Version 0 stored the state as a full int32 and later versions as one byte; reading the wrong
    // width would shift everything after it.
    if (version == 0) {
        ArchiveReadInt32(archive, m_presentationState);
    } else {
        ArchiveReadByteAsInt(archive, m_presentationState);
    }
    ArchiveReadVector(archive, m_objectives, [](InputArchive& in, ObjectiveState& objective) { objective.Load(in); });
    // One entry whose quest is no longer in the table fails the load, not just that entry.
    ArchiveCheck(archive, QuestDefinition::GetTable().Find(m_name) != nullptr, "Invalid quest definition");
    ArchiveCheck(archive, m_presentationState >= 0 && m_presentationState < kQuestPresentationStates,
                 "Invalid quest presentation state");
}

QuestState::QuestState()
{
    const DefinitionTable<QuestDefinition>& table = QuestDefinition::GetTable();
    ASSERT_RELEASE(table.GetCount() > 0, "No quest definitions.");
    for (size_t i = 0; i < table.GetCount(); ++i) {
        EnsureEntry(table.GetAt(i).GetName());
    }
}

void QuestState::EnsureEntry(mapped_const_string_ref questName)
{
    // An existing entry keeps its progress; Load depends on this when it runs the whole table over
    // the entries it has just read.
    if (m_entries.find(questName) != m_entries.end()) {
        return;
    }
    auto entry = std::make_shared<StateType>();
    entry->m_name = questName;
    // Needs m_name set first, because the starting objective is found through it.
    ResetEntry(*entry);
    m_entries.emplace(questName, std::move(entry));
}

void QuestState::ResetEntry(StateType& entry)
{
    entry.m_completed = false;
    entry.m_presentationState = 0;
    // The cleared objectives do not give their ids back; the starting objective added below takes
    // a new one from the counter.
    entry.m_objectives.clear();
    const QuestDefinition* quest = QuestDefinition::GetTable().Find(entry.m_name);
    if (quest && !quest->m_objective.empty()) {
        AddObjective(entry.m_objectives, quest->m_objective, 0);
    }
}

int32_t QuestState::AddObjective(std::vector<ObjectiveState>& objectives, mapped_const_string_ref objectiveName,
                                 int32_t value)
{
    // Looked up before an id is issued, so an unknown name uses up no id.
    const MissionObjectiveDefinition* definition = MissionObjectiveDefinition::GetTable().Find(objectiveName);
    if (!definition) {
        return 0;
    }
    const int32_t id = IssueNextId(m_objectiveIdCounter, "objective list");
    if (id == 0) {
        return 0;
    }
    ObjectiveState& objective = objectives.emplace_back();
    objective.m_name = definition->GetName();
    objective.m_id = id;
    objective.m_value = value;
    // Target count and hidden flag are copied from the definition at the moment of adding.
    objective.m_targetCount = definition->m_count;
    objective.m_hidden = definition->m_hidden;
    return id;
}

QuestState::StatePtr QuestState::Find(mapped_const_string_ref questName) const
{
    const auto found = m_entries.find(questName);
    return found == m_entries.end() ? nullptr : found->second;
}

// Compares text entry by entry, so the cost grows with the number of quests; the interned overload
// is a hash lookup.
QuestState::StatePtr QuestState::Find(std::string_view questName) const
{
    // Interning here would grow the intern table with every unknown name asked for.
    for (const auto& [name, entry] : m_entries) {
        if (questName == name.c_str()) {
            return entry;
        }
    }
    return nullptr;
}

bool QuestState::IsCompleted(std::string_view questName) const
{
    const StatePtr entry = Find(questName);
    // An unknown quest counts as not completed, so a quest whose m_unlockedBy names no entry stays
    // unavailable until that changes.
    return entry && entry->m_completed;
}

bool QuestState::IsAvailable(std::string_view questName) const
{
    const QuestDefinition* quest = QuestDefinition::GetTable().Find(questName);
    if (!quest || IsCompleted(questName)) {
        return false;
    }
    return quest->m_unlockedBy.empty() || IsCompleted(quest->m_unlockedBy.c_str());
}

void QuestState::CompleteQuest(std::string_view questName)
{
    StatePtr entry = Find(questName);
    if (!entry) {
        return;
    }
    // Set before the walk so that a loop ends: if A is unlocked by B and B by A, completing A
    // marks B, then meets A already completed and stops.
    entry->m_completed = true;
    // Completing a quest completes the ones that lead to it, back to the first
    // already completed (a chain that loops back reaches a completed quest).
    const QuestDefinition* quest = QuestDefinition::GetTable().Find(entry->m_name);
    while (quest && !quest->m_unlockedBy.empty()) {
        const StatePtr previous = Find(quest->m_unlockedBy);
        // With C unlocked by B and B by A, completing C marks all three. If B was already
        // completed, the walk stops there and A is left as it is.
        if (!previous || previous->m_completed) {
            break;
        }
        previous->m_completed = true;
        quest = QuestDefinition::GetTable().Find(previous->m_name);
    }
}

const QuestDefinition& QuestState::GetDefinition(const StateType& entry)
{
    return QuestDefinition::GetTable().Get(entry.m_name);
}

std::vector<QuestState::StatePtr> QuestState::GetAvailableQuests() const
{
    std::vector<StatePtr> result;
    // The result follows the hash map's order, which is unspecified; the pointers share the
    // entries, so changes made through them change this state.
    for (const auto& [name, entry] : m_entries) {
        if (IsAvailable(name.c_str())) {
            result.push_back(entry);
        }
    }
    return result;
}

std::vector<QuestState::StatePtr> QuestState::GetQuestsAt(std::string_view firstEncounter,
                                                          std::string_view secondEncounter, bool onlyAvailable,
                                                          bool includeUnplaced) const
{
    std::vector<StatePtr> result;
    // Without any encounter the answer is empty, even when includeUnplaced is set.
    if (firstEncounter.empty() && secondEncounter.empty()) {
        return result;
    }
    for (const auto& [name, entry] : m_entries) {
        const QuestDefinition* quest = QuestDefinition::GetTable().Find(name);
        if (!quest) {
            continue;
        }
        const std::string_view encounter = quest->m_encounter.c_str();
        // The empty test matters when just one of the two names is given: an unplaced quest would
        // otherwise match the empty one and be listed without includeUnplaced.
        const bool placedHere = !encounter.empty() && (encounter == firstEncounter || encounter == secondEncounter);
        if (!placedHere && !(includeUnplaced && encounter.empty())) {
            continue;
        }
        if (onlyAvailable && !IsAvailable(name.c_str())) {
            continue;
        }
        result.push_back(entry);
    }
    return result;
}

bool QuestState::ResolveEncounter(std::string_view encounterName, mapped_const_string_ref& resolved) const
{
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(encounterName);
    std::string_view current = encounterName;
    for (int32_t step = 0; step < kMaxEncounterReplacements && encounter; ++step) {
        if (encounter->m_questReplacement.empty() || !IsCompleted(encounter->m_questReplacement.c_str())) {
            break;
        }
        current = encounter->m_replacementEncounter.c_str();
        // A replacement without a definition ends the walk but is still the result, as current
        // already holds its name.
        encounter = EncounterDefinition::GetTable().Find(current);
    }
    // Written in every case, so resolved holds the given name when the function returns false.
    resolved = InternString(std::string(current));
    return current != encounterName;
}

void QuestState::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    // Sorted by name so that equal states save to equal bytes.
    std::vector<const EntryMap::value_type*> sorted;
    sorted.reserve(m_entries.size());
    for (const auto& entry : m_entries) {
        sorted.push_back(&entry);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto* lhs, const auto* rhs) {
        return std::string_view(lhs->first.c_str()) < std::string_view(rhs->first.c_str());
    });
    ArchiveWriteVector(archive, sorted, [](OutputArchive& out, const EntryMap::value_type* entry) {
        ArchiveWriteCString(out, entry->first);
        ArchiveWriteShared(out, entry->second, [](OutputArchive& body, const StateType& state) { state.Save(body); });
    });
    ArchiveWriteInt32(archive, m_objectiveIdCounter);
}

void QuestState::Load(InputArchive& archive)
{
    // A damaged record leaves the quest state as it was.
    EntryMap entries;
    int32_t counter = 0;
    ArchiveReadVersion(archive, 0);
    ArchiveReadMap(
        archive, entries, [](InputArchive& in, mapped_const_string_ref& name) { ArchiveReadString(in, name); },
        [](InputArchive& in, StatePtr& entry) {
            ArchiveReadShared(in, entry, [](InputArchive& body, StateType& state) { state.Load(body); });
            // A null entry names no quest, and every user of the map expects an object.
            ArchiveCheck(in, entry != nullptr, "Invalid quest definition");
        });
    ArchiveReadInt32(archive, counter);
    // Reading is finished here, so nothing in the archive can fail once the members start to
    // change.
    m_entries = std::move(entries);
    // Must precede the EnsureEntry calls: quests absent from the save get starting objectives,
    // whose ids have to continue from the loaded counter.
    m_objectiveIdCounter = counter;
    const DefinitionTable<QuestDefinition>& table = QuestDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        EnsureEntry(table.GetAt(i).GetName());
    }
}

bool QuestState::operator==(const QuestState& other) const
{
    if (m_objectiveIdCounter != other.m_objectiveIdCounter || m_entries.size() != other.m_entries.size()) {
        return false;
    }
    // One direction is enough, because the sizes are equal and keys are unique.
    for (const auto& [name, entry] : m_entries) {
        const StatePtr otherEntry = other.Find(name);
        // Compares the states behind the pointers, since two separate quest states hold different
        // objects even when their progress is equal.
        if (!otherEntry || !entry != !otherEntry || (entry && *entry != *otherEntry)) {
            return false;
        }
    }
    return true;
}

} // namespace zov
