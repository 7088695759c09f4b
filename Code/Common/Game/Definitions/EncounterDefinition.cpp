/*
 * Turns an Encounter element into the settings of one mission. Read takes the plain values itself
 * and leaves evacuation, alarm, reinforcements and objectives to four helpers. Each helper returns
 * at once when its element is absent, so the current values stay; the three that fill lists clear
 * them first when it is present, so lists are replaced, not merged. An alarm step holds only the
 * number of a reinforcement tier, which GetAlarmTier and HasAlarmTier search for later, so reading
 * one does not depend on the other.
 */
#include "EncounterDefinition.h"

#include "DefinitionReaders.h"
#include "MissionKeywords.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <climits>
#include <utility>

namespace zov {

namespace {

// The empty text has its own row because it must not take the fallback of ParseEvacMode, which is
// deepest.
constexpr Keyword kEvacModes[] = {
    {"", EvacMode_Farthest},
    {"farthest", EvacMode_Farthest},
    {"deepest", EvacMode_Deepest},
    {"random", EvacMode_Random},
};

constexpr Keyword kAlarmSteps[] = {
    {"Reinforcements", EncounterDefinition::AlarmStep_Reinforcements},
    {"SelfDestruct", EncounterDefinition::AlarmStep_SelfDestruct},
    {"WakeTurrets", EncounterDefinition::AlarmStep_WakeTurrets},
    {"Timer", EncounterDefinition::AlarmStep_Timer},
    {"WaitForAlarm", EncounterDefinition::AlarmStep_WaitForAlarm},
    {"Stop", EncounterDefinition::AlarmStep_Stop},
};

// "random" has no row: it reaches SpawnPosition_Random through the fallback in ReadReinforcements,
// as does any unknown word.
constexpr Keyword kSpawnPositions[] = {
    {"nearest", EncounterDefinition::SpawnPosition_Nearest},
    {"farthest", EncounterDefinition::SpawnPosition_Farthest},
};

// The attribute as one token: surrounding white space dropped, and a text with white
// space inside reads as the empty text.
std::string_view Token(const pugi::xml_attribute& attribute)
{
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    // The view points into the attribute's own text, so the result is valid only as long as the
    // XML document is.
    const std::string_view text = attribute.value();
    const size_t first = text.find_first_not_of(kBlanks);
    // Without this return a blank text would pass npos to substr, which throws.
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  deepest " the first and last letters are at 2 and 8, so the length is 8 - 2 + 1 = 7.
    const std::string_view token = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    return token.find_first_of(kBlanks) == std::string_view::npos ? token : std::string_view();
}

int32_t RequireAttributeInt(const pugi::xml_node& node, const char* name)
{
    // Called only for its check; the fallback of 0 below is therefore not what a missing attribute
    // yields.
    Xml::RequireAttribute(node, name);
    return Xml::ReadAttributeInt(node, name, 0);
}

} // namespace

int32_t ParseEvacMode(std::string_view text)
{
    return ParseKeyword(text, kEvacModes, EvacMode_Deepest);
}

const char* EvacModeToString(int32_t mode)
{
    // The three words must parse back to the same modes, because ReadEvac sends the current mode
    // through this text.
    switch (mode) {
    case EvacMode_Farthest:
        return "farthest";
    case EvacMode_Deepest:
        return "deepest";
    case EvacMode_Random:
        return "random";
    default:
        return "";
    }
}

DefinitionTable<EncounterDefinition>& EncounterDefinition::GetTable()
{
    static DefinitionTable<EncounterDefinition> table("EncounterDefinitions", "Encounter", "Name",
                                                      "Definitions/encounters.xml", 2);
    return table;
}

void EncounterDefinition::Read(const pugi::xml_node& node)
{
    m_bundle = Xml::ReadChildName(node, "Bundle", m_bundle);
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescId = Xml::ReadChildName(node, "LocalizedDescId", m_localizedDescId);
    m_faction = Xml::ReadChildName(node, "Faction", m_faction);
    // Parsed only when the element is there, so an entry without it keeps the mission type it had.
    if (const pugi::xml_node missionType = Xml::Child(node, "MissionType")) {
        m_missionType = ParseMissionType(missionType.child_value());
    }
    m_spaceCharacter = Xml::ReadChildName(node, "SpaceCharacter", m_spaceCharacter);
    m_questReplacement = Xml::ReadChildName(node, "QuestReplacement", m_questReplacement);
    // The replacement encounter is an attribute of the same QuestReplacement element whose text
    // names the quest.
    m_replacementEncounter =
        Xml::ReadAttributeName(Xml::Child(node, "QuestReplacement"), "Encounter", m_replacementEncounter);
    m_achievementUnlocked = Xml::ReadChildName(node, "AchievementUnlocked", m_achievementUnlocked);
    m_reputationAchievementCounter =
        Xml::ReadChildName(node, "ReputationAchievementCounter", m_reputationAchievementCounter);
    ReadEvac(node);
    const pugi::xml_node expReward = Xml::Child(node, "ExpReward");
    m_expRewardBase = Xml::ReadAttributeInt(expReward, "Base", m_expRewardBase);
    m_expRewardLoot = Xml::ReadAttributeInt(expReward, "Loot", m_expRewardLoot);
    m_isChallenge = Xml::ReadChildBool(node, "IsChallenge", m_isChallenge);
    m_generationWeight = Xml::ReadChildInt(node, "GenerationWeight", m_generationWeight);
    m_spawnGroup = Xml::ReadChildName(node, "SpawnGroup", m_spawnGroup);
    m_characterLimit = Xml::ReadChildInt(node, "CharacterLimit", m_characterLimit);
    m_persistent = Xml::ReadChildBool(node, "Persistent", m_persistent);
    m_skipsTutorial = Xml::ReadChildBool(node, "SkipsTutorial", m_skipsTutorial);
    m_canRestart = Xml::ReadChildBool(node, "CanRestart", m_canRestart);
    m_dockedFromStart = Xml::ReadChildBool(node, "DockedFromStart", m_dockedFromStart);
    m_disableStartBark = Xml::ReadChildBool(node, "DisableStartBark", m_disableStartBark);
    m_turretsActive = Xml::ReadChildBool(node, "TurretsActive", m_turretsActive);
    ReadAlarm(node);
    ReadReinforcements(node);
    const pugi::xml_node music = Xml::Child(node, "Music");
    m_tensionMusic = Xml::ReadAttributeName(music, "Tension", m_tensionMusic);
    m_combatMusic = Xml::ReadAttributeName(music, "Combat", m_combatMusic);
    m_musicCrossfadeDistance = Xml::ReadAttributeFloat(music, "CrossfadeDistance", m_musicCrossfadeDistance);
    m_startConversation = Xml::ReadChildName(node, "StartConversation", m_startConversation);
    m_endConversation = Xml::ReadChildName(node, "EndConversation", m_endConversation);
    ReadObjectives(node);
    Xml::ReadNameList(node, m_masterLoot, "MasterLoot", "Loot");
    Xml::ReadNameList(node, m_recruits, "Recruits", "Name");
    // Without this element the generator settings taken over from a template stay, apart from the
    // name set below.
    if (const pugi::xml_node generator = Xml::Child(node, "GeneratorDefinition")) {
        m_generator.Read(generator);
    }
    // Also for a generator taken over from a template: it belongs to this encounter now.
    m_generator.m_name = GetName().c_str();
    const pugi::xml_node corner = Xml::Child(node, "SpaceMapUIOffset");
    m_spaceMapUIOffset = ParseCorner(corner ? corner.child_value() : "");
    // The fallback is the entry's own name, not the current value, so an encounter made from a
    // template does not share the template's location state unless it says so. The name must be
    // set before Read runs.
    m_sharedLocationName = Xml::ReadChildName(node, "SharedLocationName", GetName());
}

void EncounterDefinition::ReadEvac(const pugi::xml_node& node)
{
    const pugi::xml_node evac = Xml::Child(node, "Evac");
    if (!evac) {
        return;
    }
    const pugi::xml_attribute mode = evac.attribute("Mode");
    // Without a Mode attribute the current mode survives as text: 2 becomes "random" and parses to
    // 2 again. A Mode with white space inside becomes the empty text and so means farthest, while
    // an unknown single word means deepest.
    m_evacMode = ParseEvacMode(mode ? Token(mode) : std::string_view(EvacModeToString(m_evacMode)));
    m_evacAmount = Xml::ReadAttributeFloat(evac, "Amount", m_evacAmount);
}

void EncounterDefinition::ReadAlarm(const pugi::xml_node& node)
{
    const pugi::xml_node alarm = Xml::Child(node, "Alarm");
    if (!alarm) {
        return;
    }
    m_alarmActive = Xml::ReadAttributeBool(alarm, "Active", m_alarmActive);
    m_alarmManualSpawnTrigger = Xml::ReadAttributeBool(alarm, "ManualSpawnTrigger", m_alarmManualSpawnTrigger);
    // Even an Alarm element without steps empties the inherited list, whereas the two switches
    // above keep their values when their attributes are missing.
    m_alarmSteps.clear();
    for (const pugi::xml_node child : alarm.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // -1 lies outside the step types and marks an element name that is no step; such elements
        // are skipped.
        const int32_t type = ParseKeyword(child.name(), kAlarmSteps, -1);
        if (type < 0) {
            continue;
        }
        AlarmStep step;
        step.m_type = type;
        step.m_label = child.attribute("Label").value();
        if (type == AlarmStep_Reinforcements) {
            // Reinforcements and Timer cannot do without their number; the other step types leave
            // m_value at 0.
            step.m_value = RequireAttributeInt(child, "Tier");
        } else if (type == AlarmStep_Timer) {
            step.m_value = RequireAttributeInt(child, "Time");
        }
        m_alarmSteps.push_back(std::move(step));
    }
}

void EncounterDefinition::ReadReinforcements(const pugi::xml_node& node)
{
    const pugi::xml_node reinforcements = Xml::Child(node, "Reinforcements");
    if (!reinforcements) {
        return;
    }
    m_reinforcementTiers.clear();
    bool first = true;
    for (const pugi::xml_node element : reinforcements.children("Tier")) {
        ReinforcementTier tier;
        tier.m_tier = RequireAttributeInt(element, "Tier");
        // Falls back to the number just read, so Tier must be read first.
        tier.m_displayTier = Xml::ReadAttributeInt(element, "DisplayTier", tier.m_tier);
        tier.m_doors = Xml::ReadAttributeInt(element, "Doors", 1);
        tier.m_startUnits = Xml::RequireAttributeFloat(element, "StartUnits");
        tier.m_roundUnits = Xml::RequireAttributeFloat(element, "RoundUnits");
        // A tier read from XML gets INT_MAX when the attribute is missing, unlike the zero in a
        // default-constructed tier.
        tier.m_specificPriority = Xml::ReadAttributeInt(element, "SpecificPriority", INT_MAX);
        tier.m_position =
            ParseKeyword(element.attribute("Position").as_string("random"), kSpawnPositions, SpawnPosition_Random);
        // A later tier without child elements sends what the tier before it sends.
        const bool hasChildElements =
            element.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; });
        // The first tier reads its own element even when that is empty, because there is no
        // earlier tier to copy and back() on an empty vector is undefined.
        if (first || hasChildElements) {
            tier.m_entries.Read(element);
        } else {
            // The current tier is not yet in the list, so back() is the one before it. Copies
            // carry on: if tiers 2 and 3 are both empty, 3 gets from 2 what 2 got from 1. Only the
            // entries are copied; doors and units remain the tier's own.
            tier.m_entries = m_reinforcementTiers.back().m_entries;
        }
        m_reinforcementTiers.push_back(std::move(tier));
        first = false;
    }
}

void EncounterDefinition::ReadObjectives(const pugi::xml_node& node)
{
    const pugi::xml_node objectives = Xml::Child(node, "MissionObjectives");
    if (!objectives) {
        return;
    }
    m_objectives.clear();
    int32_t group = 0;
    for (const pugi::xml_node groupNode : objectives.children("Group")) {
        for (const pugi::xml_node objective : groupNode.children("Objective")) {
            m_objectives.push_back({InternString(Xml::RequireAttribute(objective, "Name").value()), group});
        }
        // Empty groups count too, so the index matches the place in the XML: groups with 2, 0 and
        // 1 objectives give the indices 0, 0 and 2.
        ++group;
    }
}

const EncounterDefinition::ReinforcementTier& EncounterDefinition::GetAlarmTier(int32_t tier) const
{
    // Tiers are matched by their number, not their place in the list, so numbers may have gaps.
    // The returned reference points into the list and does not outlast another Read that replaces
    // the tiers.
    for (const ReinforcementTier& candidate : m_reinforcementTiers) {
        if (candidate.m_tier == tier) {
            return candidate;
        }
    }
    static const ReinforcementTier none;
    return none;
}

bool EncounterDefinition::HasAlarmTier(int32_t tier) const
{
    for (const ReinforcementTier& candidate : m_reinforcementTiers) {
        if (candidate.m_tier == tier) {
            return true;
        }
    }
    return false;
}

} // namespace zov
