#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "GeneratorDefinition.h"
#include "SpawnEntryList.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

enum EvacMode : int32_t
{
    EvacMode_Farthest = 0,
    EvacMode_Deepest = 1,
    EvacMode_Random = 2,
};

// "farthest" (and the empty text) 0, "deepest" 1, "random" 2; any other text 1.
int32_t ParseEvacMode(std::string_view text);
// The keyword of 0, 1 or 2; "" for anything else.
const char* EvacModeToString(int32_t mode);

// One mission the crew can fly to: where it belongs, who holds it, what it pays, how the
// alarm and the reinforcements escalate, its objectives and music, and the generator
// settings of its ship.
class EncounterDefinition : public DefinitionBase_AutoDecl<EncounterDefinition>
{
public:
    enum AlarmStepType : int32_t
    {
        AlarmStep_Reinforcements = 0,
        AlarmStep_SelfDestruct = 1,
        AlarmStep_WakeTurrets = 2,
        AlarmStep_Timer = 3,
        AlarmStep_WaitForAlarm = 4,
        AlarmStep_Stop = 5,
    };

    struct AlarmStep
    {
        int32_t m_type = AlarmStep_Reinforcements;
        std::string m_label;
        // The tier sent for Reinforcements, the time for Timer, else 0.
        int32_t m_value = 0;
    };

    enum SpawnPosition : int32_t
    {
        SpawnPosition_Random = 0,
        SpawnPosition_Nearest = 1,
        SpawnPosition_Farthest = 2,
    };

    // Zero-filled when default-constructed; Read fills in the XML defaults.
    struct ReinforcementTier
    {
        int32_t m_tier = 0;
        int32_t m_displayTier = 0;
        int32_t m_doors = 0;
        float m_startUnits = 0.0f;
        float m_roundUnits = 0.0f;
        int32_t m_position = SpawnPosition_Random;
        SpawnEntryList m_entries;
        int32_t m_specificPriority = 0;
    };

    struct EncounterObjective
    {
        mapped_const_string_ref m_name;
        int32_t m_group = 0; // index of its Group within MissionObjectives
    };

    // Definitions/encounters.xml, entries Encounter keyed by their Name child, group 2.
    static DefinitionTable<EncounterDefinition>& GetTable();

    // Errors of the generator element and missing required attributes of alarm steps,
    // tiers and objectives end the read. SharedLocationName and SpaceMapUIOffset are
    // recomputed at every Read, never taken over from a template.
    void Read(const pugi::xml_node& node) override;

    // The first tier of that number, or a shared zero-filled tier (no entries) that lives
    // until exit.
    const ReinforcementTier& GetAlarmTier(int32_t tier) const;
    bool HasAlarmTier(int32_t tier) const;

    mapped_const_string_ref m_bundle;
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescId;
    mapped_const_string_ref m_faction;
    int32_t m_missionType = 0;
    static constexpr int32_t kMissionTypeTarvo = 1;
    static constexpr int32_t kMissionTypeBar = 2;
    mapped_const_string_ref m_spaceCharacter;
    // Once this quest is completed, the encounter is replaced by m_replacementEncounter.
    mapped_const_string_ref m_questReplacement;
    mapped_const_string_ref m_replacementEncounter;
    mapped_const_string_ref m_achievementUnlocked;
    mapped_const_string_ref m_reputationAchievementCounter;
    // Key of the campaign's location state; several encounters may share one.
    mapped_const_string_ref m_sharedLocationName;
    int32_t m_evacMode = EvacMode_Farthest;
    float m_evacAmount = 0.0f;
    int32_t m_expRewardBase = 0;
    int32_t m_expRewardLoot = 0;
    bool m_isChallenge = false;
    int32_t m_generationWeight = 1;
    mapped_const_string_ref m_spawnGroup;
    int32_t m_characterLimit = 4;
    bool m_persistent = false;
    bool m_skipsTutorial = false;
    bool m_canRestart = false;
    bool m_dockedFromStart = false;
    bool m_disableStartBark = false;
    bool m_turretsActive = false;
    bool m_alarmActive = false;
    bool m_alarmManualSpawnTrigger = false;
    std::vector<AlarmStep> m_alarmSteps;
    std::vector<ReinforcementTier> m_reinforcementTiers;
    mapped_const_string_ref m_tensionMusic;
    mapped_const_string_ref m_combatMusic;
    float m_musicCrossfadeDistance = 0.0f;
    mapped_const_string_ref m_startConversation;
    mapped_const_string_ref m_endConversation;
    std::vector<EncounterObjective> m_objectives;
    std::vector<mapped_const_string_ref> m_masterLoot;
    std::vector<mapped_const_string_ref> m_recruits;
    int32_t m_spaceMapUIOffset = 0; // a Corner
    GeneratorDefinition m_generator;

private:
    void ReadEvac(const pugi::xml_node& node);
    void ReadAlarm(const pugi::xml_node& node);
    void ReadReinforcements(const pugi::xml_node& node);
    void ReadObjectives(const pugi::xml_node& node);
};

} // namespace zov
