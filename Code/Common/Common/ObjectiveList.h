#pragma once

#include "ObjectiveState.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class QuestState;

// A mission's current objectives, in the order they were added.
using ObjectiveList = std::vector<ObjectiveState>;

// Adds the objective (with its group number as the value) through
// QuestState::AddObjective; an unknown name adds nothing.
void AddMissionObjective(ObjectiveList& list, QuestState& questState, mapped_const_string_ref name, int32_t group);
// Whether an objective or rule may join the list: no shared exclusion group,
// and its Requires (when set) named by an entry already in the list.
bool CanAddMissionItem(const ObjectiveList& list, const char* name);

void SaveObjectiveList(const ObjectiveList& list, OutputArchive& archive);
// Throws InputArchive::CorruptData; the list then holds what was read before.
void LoadObjectiveList(ObjectiveList& list, InputArchive& archive);

} // namespace zov
