/*
 * Decides what may join a mission's objective list, and saves and loads that list. Adding is left
 * to the quest state, and AddMissionObjective does not call CanAddMissionItem, so a caller that
 * wants the exclusion and requirement rules applied must ask first.
 */
#include "ObjectiveList.h"

#include "ArchiveIO.h"
#include "MissionObjectiveDefinition.h"
#include "QuestState.h"

#include <algorithm>

namespace zov {

void AddMissionObjective(ObjectiveList& list, QuestState& questState, mapped_const_string_ref name, int32_t group)
{
    questState.AddObjective(list, name, group);
}

bool CanAddMissionItem(const ObjectiveList& list, const char* name)
{
    // An unknown candidate is a caller's data fault: GetMissionInfo asserts.
    const MissionInfo& info = MissionObjectiveDefinition::GetMissionInfo(name);
    bool requirementMet = info.m_requires.empty();
    // The loop goes on after the requirement is met, because a later entry may still share an
    // exclusion group: with A required and A, B listed, a group shared with B refuses the item. On
    // an empty list only an item without a requirement passes.
    for (const ObjectiveState& entry : list) {
        const MissionObjectiveDefinition* present = MissionObjectiveDefinition::GetTable().Find(entry.m_name);
        if (!present) {
            continue;
        }
        const MissionInfo& presentInfo = present->m_missionInfo;
        const bool sharesGroup =
            std::any_of(info.m_exclusionGroups.begin(), info.m_exclusionGroups.end(),
                        [&](const std::string& group) { return presentInfo.m_exclusionGroups.count(group) != 0; });
        if (sharesGroup) {
            return false;
        }
        requirementMet = requirementMet || presentInfo.m_name == info.m_requires;
    }
    return requirementMet;
}

void SaveObjectiveList(const ObjectiveList& list, OutputArchive& archive)
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVector(archive, list, [](OutputArchive& out, const ObjectiveState& objective) { objective.Save(out); });
}

void LoadObjectiveList(ObjectiveList& list, InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadVector(archive, list, [](InputArchive& in, ObjectiveState& objective) { objective.Load(in); });
}

} // namespace zov
