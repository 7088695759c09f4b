#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace zov {

enum PersonaConversationType : int32_t
{
    PersonaConversation_None = 0,
    PersonaConversation_OncePerEncounter = 1,
    PersonaConversation_RecruitAskFirst = 2,
    PersonaConversation_RecruitAskRepeat = 3,
    PersonaConversation_RecruitSuccess = 4,
    PersonaConversation_Respawn = 5,
    PersonaConversation_Personal = 6,
    PersonaConversation_Quest = 7,
};

// "" and "none" 0, "OncePerEncounter" 1 ... "Quest" 7, exact and case-sensitive; any
// other text 0.
int32_t ParsePersonaConversationType(std::string_view text);

struct PersonaLevel
{
    // A PerkDefinition name.
    mapped_const_string_ref m_perk;
    mapped_const_string_ref m_achievementCounter;
};

// An upgrade path: level i (from 0) is unlocked when the crew member's upgrade level of
// m_type is above i.
struct PersonaLevelCategory
{
    mapped_const_string_ref m_type;
    std::vector<PersonaLevel> m_levels;
    int32_t m_recruitLevel = 0;
};

struct PersonaConversation
{
    mapped_const_string_ref m_conversation;
    int32_t m_type = PersonaConversation_None;
    // A quest that must be active; empty for none.
    mapped_const_string_ref m_activeQuest;
    int32_t m_level = -1;
};

// A character that can join the crew: names, pictures, voice, recruitment, the
// conversations it takes part in, and the level categories whose levels unlock perks.
class PersonaDefinition : public DefinitionBase_AutoDecl<PersonaDefinition>
{
public:
    // Definitions/personas.xml, entries Persona keyed by their Name child, group 3.
    static DefinitionTable<PersonaDefinition>& GetTable();

    // Level categories append to a template's (never cleared); Conversations with
    // Inherit="false" drop every inherited conversation first.
    void Read(const pugi::xml_node& node) override;
    void PostLoad() override {}

    // The first category, in list order, of that type; null when there is none.
    const PersonaLevelCategory* FindLevelCategory(std::string_view type) const;

    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedFullNameId;
    mapped_const_string_ref m_localizedDescriptionId;
    mapped_const_string_ref m_localizedClassId;
    mapped_const_string_ref m_infoPortrait;
    mapped_const_string_ref m_icon;
    // A loot definition handed out when the persona has died in a mission.
    mapped_const_string_ref m_deathLoot;
    mapped_const_string_ref m_talkSound;
    float m_talkSoundSpeed = 1.0f;
    bool m_faceWhenTalking = true;
    mapped_const_string_ref m_personaConversationLevel;
    bool m_recruitable = false;
    int32_t m_recruitCost = 0;
    int32_t m_recruitReputation = 0;
    mapped_const_string_ref m_recruitQuest;
    mapped_const_string_ref m_recruitAchievementCounter;
    mapped_const_string_ref m_station;
    // Not read from XML; filled and read by the campaign code.
    std::vector<mapped_const_string_ref> m_extraNames;
    std::vector<PersonaLevelCategory> m_levelCategories;
    std::map<int32_t, std::vector<PersonaConversation>> m_conversations;
};

} // namespace zov
