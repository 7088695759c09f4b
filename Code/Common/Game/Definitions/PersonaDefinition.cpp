/*
 * Loads crew characters from XML, maps conversation type words to numbers, and looks up level
 * categories. Read overlays single values on what the object already holds, files each
 * conversation under its type in m_conversations, and appends level categories in document order.
 * That order matters later: FindLevelCategory returns the first match, and a perk's place within
 * its category decides when it unlocks.
 */
#include "PersonaDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <array>

namespace zov {
namespace {

constexpr std::array<Keyword, 8> kPersonaConversationTypes = {{
    {"none", PersonaConversation_None},
    {"OncePerEncounter", PersonaConversation_OncePerEncounter},
    {"RecruitAskFirst", PersonaConversation_RecruitAskFirst},
    {"RecruitAskRepeat", PersonaConversation_RecruitAskRepeat},
    {"RecruitSuccess", PersonaConversation_RecruitSuccess},
    {"Respawn", PersonaConversation_Respawn},
    {"Personal", PersonaConversation_Personal},
    {"Quest", PersonaConversation_Quest},
}};

} // namespace

int32_t ParsePersonaConversationType(std::string_view text)
{
    // The last argument is the result for text that matches no row, so a misspelt type ends up
    // among the untyped conversations instead of stopping the load.
    return ParseKeyword(text, kPersonaConversationTypes, PersonaConversation_None);
}

DefinitionTable<PersonaDefinition>& PersonaDefinition::GetTable()
{
    static DefinitionTable<PersonaDefinition> table("PersonaDefinitions", "Persona", "Name", "Definitions/personas.xml",
                                                    3);
    return table;
}

void PersonaDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedFullNameId = Xml::ReadChildName(node, "LocalizedFullNameId", m_localizedFullNameId);
    m_localizedDescriptionId = Xml::ReadChildName(node, "LocalizedDescriptionId", m_localizedDescriptionId);
    m_localizedClassId = Xml::ReadChildName(node, "LocalizedClassId", m_localizedClassId);
    m_infoPortrait = Xml::ReadChildName(node, "InfoPortrait", m_infoPortrait);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    m_deathLoot = Xml::ReadChildName(node, "DeathLoot", m_deathLoot);
    m_talkSound = Xml::ReadChildName(node, "TalkSound", m_talkSound);

    // Speed is an attribute of the TalkSound element that also holds the sound name. Without that
    // element the current speed stays.
    m_talkSoundSpeed = Xml::ReadAttributeFloat(Xml::Child(node, "TalkSound"), "Speed", m_talkSoundSpeed);
    m_faceWhenTalking = Xml::ReadChildBool(node, "FaceWhenTalking", m_faceWhenTalking);
    m_personaConversationLevel = Xml::ReadChildName(node, "PersonaConversationLevel", m_personaConversationLevel);
    m_recruitable = Xml::ReadChildBool(node, "Recruitable", m_recruitable);

    // Without a Recruit element this is a null node, and the four reads below keep their current
    // values. Each attribute falls back on its own, so an entry can change Cost alone and keep the
    // template's Reputation and Quest.
    const pugi::xml_node recruit = Xml::Child(node, "Recruit");
    m_recruitCost = Xml::ReadAttributeInt(recruit, "Cost", m_recruitCost);
    m_recruitReputation = Xml::ReadAttributeInt(recruit, "Reputation", m_recruitReputation);
    m_recruitQuest = Xml::ReadAttributeName(recruit, "Quest", m_recruitQuest);
    m_recruitAchievementCounter = Xml::ReadAttributeName(recruit, "AchievementCounter", m_recruitAchievementCounter);
    m_station = Xml::ReadChildName(node, "Station", m_station);

    if (const pugi::xml_node conversations = Xml::Child(node, "Conversations")) {
        if (!Xml::ReadAttributeBool(conversations, "Inherit", true)) {
            // Clears the conversations of every type, not just the types listed below.
            m_conversations.clear();
        }
        for (const pugi::xml_node element : conversations.children("Conversation")) {
            PersonaConversation conversation;
            conversation.m_conversation = InternString(element.child_value());
            // pugixml returns "" for a missing attribute, so a Conversation without Type is filed
            // under 0.
            conversation.m_type = ParsePersonaConversationType(element.attribute("Type").value());
            conversation.m_activeQuest = Xml::ReadAttributeName(element, "ActiveQuest", conversation.m_activeQuest);
            conversation.m_level = Xml::ReadAttributeInt(element, "Level", conversation.m_level);
            // Indexing the map creates the list for a type on first use. Within one type the
            // conversations stay in document order, with inherited ones in front.
            m_conversations[conversation.m_type].push_back(conversation);
        }
    }

    for (const pugi::xml_node levels : Xml::Child(node, "LevelCategories").children("Levels")) {
        // Categories are not merged by type. One that repeats a template's type becomes a separate
        // entry behind it, and FindLevelCategory still returns the template's.
        PersonaLevelCategory& category = m_levelCategories.emplace_back();
        category.m_type = Xml::ReadAttributeName(levels, "Type", category.m_type);
        category.m_recruitLevel = Xml::ReadAttributeInt(levels, "RecruitLevel", category.m_recruitLevel);
        for (const pugi::xml_node level : levels.children("Level")) {
            // An entry is added even when Perk is missing, so it still takes up a level. Position
            // is what counts: the third Level has index 2 and needs an upgrade level of 3.
            PersonaLevel& entry = category.m_levels.emplace_back();
            entry.m_perk = Xml::ReadAttributeName(level, "Perk", entry.m_perk);
            entry.m_achievementCounter =
                Xml::ReadAttributeName(level, "AchievementCounter", entry.m_achievementCounter);
        }
    }
}

const PersonaLevelCategory* PersonaDefinition::FindLevelCategory(std::string_view type) const
{
    for (const PersonaLevelCategory& category : m_levelCategories) {
        if (std::string_view(category.m_type.c_str()) == type) {
            // Points into m_levelCategories, so the result is valid only until that vector
            // changes, for instance through another Read.
            return &category;
        }
    }
    return nullptr;
}

} // namespace zov
