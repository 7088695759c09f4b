/*
 * Loads mission objectives and rules from XML and answers lookups of their menu data. Reading
 * merges: most fields pass their current value as the fallback, so an entry keeps what it already
 * holds wherever the node is silent. Read fills the entry together with its embedded mission item
 * and event lists, and PostLoad then checks the finished fields against the objective's type. One
 * keyword table serves both directions, text to type and type to text.
 */
#include "MissionObjectiveDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zov {

namespace {

// The numbers must equal the enumerators of MissionObjectiveType, because both conversions cast
// between the two without a further check. A new type needs a row here, or its text reads as
// KillAny and its keyword comes back empty.
constexpr std::array<Keyword, 12> kMissionObjectiveTypeWords = {{
    {"kill", 0},
    {"kill_any", 1},
    {"collect", 2},
    {"collect_any", 3},
    {"script", 4},
    {"activate", 5},
    {"speak", 6},
    {"wait", 7},
    {"zone", 8},
    {"evacuate", 9},
    {"evacuate_auto", 10},
    {"group", 11},
}};

bool IsObjectiveBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The child's text as one token: blanks around it dropped; a text that is empty or
// has blanks inside reads as "".
std::string_view ObjectiveTypeToken(std::string_view text)
{
    while (!text.empty() && IsObjectiveBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsObjectiveBlank(text.back())) {
        text.remove_suffix(1);
    }
    // The ends are already trimmed, so a blank found here lies inside the text: " kill " passes as
    // "kill", while "kill any" becomes empty and then parses as KillAny.
    if (std::any_of(text.begin(), text.end(), IsObjectiveBlank)) {
        return {};
    }
    return text;
}

// Reads the child's text into value when the child holds text.
void ReadMissionInfoText(const pugi::xml_node& node, const char* name, std::string& value)
{
    value = Xml::ReadChildTextString(node, name, value);
}

} // namespace

MissionObjectiveType ParseMissionObjectiveType(std::string_view text)
{
    // The fallback 1 is KillAny, so the cast only sees values that have an enumerator.
    return static_cast<MissionObjectiveType>(ParseKeyword(text, kMissionObjectiveTypeWords, 1));
}

const char* MissionObjectiveTypeToString(MissionObjectiveType type)
{
    for (const Keyword& keyword : kMissionObjectiveTypeWords) {
        if (keyword.value == static_cast<int32_t>(type)) {
            return keyword.word;
        }
    }
    return "";
}

void MissionInfo::Read(const pugi::xml_node& node)
{
    ReadMissionInfoText(node, "Name", m_name);
    ReadMissionInfoText(node, "Icon", m_icon);
    ReadMissionInfoText(node, "Requires", m_requires);
    m_difficulty = Xml::ReadChildInt(node, "Difficulty", m_difficulty);
    m_hidden = Xml::ReadChildBool(node, "Hidden", m_hidden);
    m_countdown = Xml::ReadChildBool(node, "Countdown", m_countdown);
    // The set absorbs a group named twice, and without an ExclusionGroups child the loop simply
    // has nothing to visit.
    for (const pugi::xml_node group : node.child("ExclusionGroups").children("Group")) {
        m_exclusionGroups.insert(group.child_value());
    }
}

DefinitionTable<MissionObjectiveDefinition>& MissionObjectiveDefinition::GetTable()
{
    // Built on the first call and shared by every later one.
    static DefinitionTable<MissionObjectiveDefinition> table("Objectives", "Objective", "Name",
                                                             "Definitions/mission_objectives.xml", 2);
    return table;
}

const MissionInfo& MissionObjectiveDefinition::GetMissionInfo(const char* name)
{
    const MissionObjectiveDefinition* definition = GetTable().Find(name);
    // Has to stay ahead of the dereference below, since Find yields null for an unknown name.
    ASSERT_RELEASE(definition, "Definition is not an objective or rule: " << name);
    return definition->m_missionInfo;
}

// Only Speak, Kill and Collect carry conditions. A kill entry that never gives Count still has the
// default 0 and is refused, while a kill_any entry with neither target nor count loads.
void MissionObjectiveDefinition::PostLoad()
{
    const char* name = GetName().c_str();
    const char* file = "Definitions/mission_objectives.xml";
    switch (m_type) {
    case MissionObjectiveType::Speak:
        ASSERT_RELEASE(!m_target.empty(), name << " speak objective must specify a target, in " << file);
        break;
    case MissionObjectiveType::Kill:
    case MissionObjectiveType::Collect:
        ASSERT_RELEASE(!m_target.empty(), name << " objective must specify a target, in " << file);
        ASSERT_RELEASE(m_count > 0, name << " objective must have a count > 0, in " << file);
        break;
    default:
        break;
    }
}

void MissionObjectiveDefinition::Read(const pugi::xml_node& node)
{
    // A Type child that is present always decides the type, even with an unknown word, which gives
    // KillAny; the current type is kept only when the child is absent.
    if (const pugi::xml_node type = Xml::Child(node, "Type")) {
        m_type = ParseMissionObjectiveType(ObjectiveTypeToken(type.child_value()));
    } else {
        // The current type goes through its keyword, so a value outside the table
        // comes back as the default.
        m_type = ParseMissionObjectiveType(MissionObjectiveTypeToString(m_type));
    }

    m_target = Xml::ReadChildName(node, "Target", m_target);
    m_string = Xml::ReadChildName(node, "String", m_string);
    m_description = Xml::ReadChildName(node, "Description", m_description);
    m_pointer = Xml::ReadChildName(node, "Pointer", m_pointer);
    m_count = Xml::ReadChildInt(node, "Count", m_count);
    m_canBlockUndock = Xml::ReadChildBool(node, "CanBlockUndock", m_canBlockUndock);
    m_pointerVisibleThroughFOW = Xml::ReadChildBool(node, "PointerVisibleThroughFOW", m_pointerVisibleThroughFOW);
    m_lockedRoom = Xml::ReadChildBool(node, "LockedRoom", m_lockedRoom);
    m_disableOpenDoors = Xml::ReadChildBool(node, "DisableOpenDoors", m_disableOpenDoors);
    m_doorIcon = Xml::ReadChildBool(node, "DoorIcon", m_doorIcon);
    m_hidden = Xml::ReadChildBool(node, "Hidden", m_hidden);
    // Reveal is an attribute of the Hidden child, not a child element of its own.
    m_reveal = Xml::ReadAttributeBool(Xml::Child(node, "Hidden"), "Reveal", m_reveal);
    m_skipCameraFocus = Xml::ReadChildBool(node, "SkipCameraFocus", m_skipCameraFocus);
    m_reputation = Xml::ReadChildInt(node, "Reputation", m_reputation);
    m_expReward = Xml::ReadChildInt(node, "ExpReward", m_expReward);

    // A template's item name never carries over: the item is this entry.
    m_missionInfo.m_name = GetName().c_str();
    // Comes after the name is set to the entry's own, so a Name inside MissionItem still wins. The
    // item's other fields are not reset and carry over.
    if (const pugi::xml_node item = Xml::Child(node, "MissionItem")) {
        m_missionInfo.Read(item);
    }

    // When present, this element replaces the whole progress list, so an empty one removes
    // inherited events; when absent, the list stays as it is.
    if (const pugi::xml_node progressEvents = Xml::Child(node, "OnProgressEvents")) {
        m_onProgress.clear();
        for (const pugi::xml_node progressNode : progressEvents.children("OnProgress")) {
            ObjectiveProgress progress;
            // An entry without Count gets -1 and so sorts ahead of those with counts of 0 or more.
            progress.m_count = Xml::ReadAttributeInt(progressNode, "Count", -1);
            ReadEventList(progressNode, progress.m_events);
            m_onProgress.push_back(std::move(progress));
        }
        // Establishes the ascending order m_onProgress promises. The sort is stable so that
        // entries with equal counts keep their file order: counts 5, 2, 5 become 2, then the first
        // 5, then the second.
        std::stable_sort(m_onProgress.begin(), m_onProgress.end(),
                         [](const ObjectiveProgress& a, const ObjectiveProgress& b) { return a.m_count < b.m_count; });
    }

    if (const pugi::xml_node onComplete = Xml::Child(node, "OnComplete")) {
        // Cleared so that the element replaces inherited completion events instead of adding to
        // them.
        m_onComplete.clear();
        ReadEventList(onComplete, m_onComplete);
    }
}

} // namespace zov
