#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "EventDefinition.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zov {

// The kinds of objective. Data names them with the keywords of ParseMissionObjectiveType.
enum class MissionObjectiveType : int32_t
{
    Kill = 0,
    KillAny = 1,
    Collect = 2,
    CollectAny = 3,
    Script = 4,
    Activate = 5,
    Speak = 6,
    Wait = 7,
    Zone = 8,
    Evacuate = 9,
    EvacuateAuto = 10,
    Group = 11,
};

// Exact, case-sensitive keyword ("kill", "kill_any", ...); anything else is KillAny.
MissionObjectiveType ParseMissionObjectiveType(std::string_view text);
// The keyword of a type; "" for a value outside the table.
const char* MissionObjectiveTypeToString(MissionObjectiveType type);

// An objective or rule as an item of a mission's list, as the mission menus show it.
struct MissionInfo
{
    // Identifies the item for Requires; the entry's own name unless the data gives one.
    std::string m_name;
    std::string m_icon;
    // The item that must already be in the mission's list.
    std::string m_requires;
    int32_t m_difficulty = 0;
    bool m_hidden = false;
    bool m_countdown = false;
    // Two items sharing a group exclude each other.
    std::unordered_set<std::string> m_exclusionGroups;

    // Reads over the current values; groups only ever add.
    void Read(const pugi::xml_node& node);
};

// Events run once the objective's progress reaches a count.
struct ObjectiveProgress
{
    int32_t m_count = -1;
    std::vector<EventDefinition> m_events;
};

// A thing a mission asks for, or a rule the mission menus list beside them.
class MissionObjectiveDefinition : public DefinitionBase_AutoDecl<MissionObjectiveDefinition>
{
public:
    // Definitions/mission_objectives.xml, entries Objective keyed by their Name child, group 2.
    static DefinitionTable<MissionObjectiveDefinition>& GetTable();

    // The mission item of the named entry. Throws AssertReleaseError
    // "Definition is not an objective or rule: <name>" when there is no such entry.
    static const MissionInfo& GetMissionInfo(const char* name);

    void Read(const pugi::xml_node& node) override;
    // Refuses (AssertReleaseError naming the objective) what could never be played: a
    // speak objective without Target, a kill or collect objective without Target or
    // with a Count of 0 or less. Checked once the entry is complete, so overrides and
    // templates may fill the fields in any order.
    void PostLoad() override;

    MissionObjectiveType m_type = MissionObjectiveType::KillAny;
    mapped_const_string_ref m_target;
    mapped_const_string_ref m_string;
    mapped_const_string_ref m_description;
    mapped_const_string_ref m_pointer;
    int32_t m_count = 0;
    bool m_canBlockUndock = false;
    bool m_pointerVisibleThroughFOW = false;
    bool m_lockedRoom = false;
    bool m_disableOpenDoors = false;
    bool m_doorIcon = false;
    bool m_hidden = false;
    bool m_reveal = false;
    bool m_skipCameraFocus = false;
    int32_t m_reputation = 0;
    int32_t m_expReward = 0;
    MissionInfo m_missionInfo;
    std::vector<EventDefinition> m_onComplete;
    // Sorted by count, smallest first.
    std::vector<ObjectiveProgress> m_onProgress;
};

} // namespace zov
