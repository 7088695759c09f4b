#pragma once

#include "ObjectiveState.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class QuestDefinition;

// Each quest's progress with its objective states, for every quest of the
// table (entries are added at construction and after every load).
class QuestState
{
public:
    struct StateType
    {
        static constexpr uint8_t kVersion = 1;

        mapped_const_string_ref m_name;
        bool m_completed = false;
        // 0 to 2.
        int32_t m_presentationState = 0;
        std::vector<ObjectiveState> m_objectives;

        void Save(OutputArchive& archive) const;
        // Versions 0 and 1; throws InputArchive::CorruptData.
        void Load(InputArchive& archive);

        friend bool operator==(const StateType&, const StateType&) = default;
    };
    using StatePtr = std::shared_ptr<StateType>;
    using EntryMap = std::unordered_map<mapped_const_string_ref, StatePtr>;

    // Asserts (release) that the quest table is not empty.
    QuestState();

    void EnsureEntry(mapped_const_string_ref questName);
    void ResetEntry(StateType& entry);
    // Appends the objective's state when the name is a MissionObjectiveDefinition.
    // Returns the new id; 0 when nothing was added (unknown name, or the id
    // counter at its limit, which is logged).
    int32_t AddObjective(std::vector<ObjectiveState>& objectives, mapped_const_string_ref objectiveName, int32_t value);

    // Null when none.
    StatePtr Find(mapped_const_string_ref questName) const;
    StatePtr Find(std::string_view questName) const;
    bool IsCompleted(std::string_view questName) const;
    bool IsAvailable(std::string_view questName) const;
    void CompleteQuest(std::string_view questName);
    // Asserting lookup.
    static const QuestDefinition& GetDefinition(const StateType& entry);

    // Fresh lists: a list kept here would share the entries, and the save writes a
    // shared entry otherwise than a sole one.
    std::vector<StatePtr> GetAvailableQuests() const;
    std::vector<StatePtr> GetQuestsAt(std::string_view firstEncounter, std::string_view secondEncounter,
                                      bool onlyAvailable, bool includeUnplaced) const;

    // Follows completed quest replacements from an encounter (at most 10 steps);
    // true when the result differs from the given name.
    bool ResolveEncounter(std::string_view encounterName, mapped_const_string_ref& resolved) const;

    const EntryMap& GetEntries() const { return m_entries; }
    int32_t GetObjectiveIdCounter() const { return m_objectiveIdCounter; }
    void SetObjectiveIdCounter(int32_t value) { m_objectiveIdCounter = value; }

    void Save(OutputArchive& archive) const;
    // Replaces the contents; throws InputArchive::CorruptData, leaving them unchanged.
    void Load(InputArchive& archive);

    // Compares entries by value and the counter.
    bool operator==(const QuestState& other) const;

private:
    EntryMap m_entries;
    int32_t m_objectiveIdCounter = 0;
};

} // namespace zov
