/*
 * Fills a faction from its XML entry. Each read passes the field's present value as the fallback,
 * so whatever an entry leaves out stays as it was.
 */
#include "FactionDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

// The table is created by the first call and shared by later ones. RegisterGameDefinitions makes
// that call early, so the table exists before its group is loaded.
DefinitionTable<FactionDefinition>& FactionDefinition::GetTable()
{
    static DefinitionTable<FactionDefinition> table("FactionDefinitions", "Faction", "Name", "Definitions/factions.xml",
                                                    3);
    return table;
}

void FactionDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    // Icon carries two values: its text is the icon name and its Fade attribute is this flag.
    m_iconFade = Xml::ReadAttributeBool(Xml::Child(node, "Icon"), "Fade", m_iconFade);
    // No null check is needed: a missing element gives a null node without attributes, so both
    // reads below return their fallbacks. Evac and Conversation rely on the same.
    const pugi::xml_node health = Xml::Child(node, "HealthTexture");
    m_healthTextureEmpty = Xml::ReadAttributeName(health, "Empty", m_healthTextureEmpty);
    m_healthTextureFilled = Xml::ReadAttributeName(health, "Filled", m_healthTextureFilled);
    m_healthTextColor = Xml::ReadChildColor4(node, "HealthTextColor", m_healthTextColor);
    const pugi::xml_node evac = Xml::Child(node, "Evac");
    m_evacPatchset = Xml::ReadAttributeName(evac, "Patchset", m_evacPatchset);
    m_evacPatch = Xml::ReadAttributeName(evac, "Patch", m_evacPatch);
    m_evacHull = Xml::ReadAttributeName(evac, "Hull", m_evacHull);
    const pugi::xml_node conversation = Xml::Child(node, "Conversation");
    m_conversationBackground = Xml::ReadAttributeName(conversation, "Background", m_conversationBackground);
    m_conversationPointer = Xml::ReadAttributeName(conversation, "Pointer", m_conversationPointer);
    m_conversationTextColor = Xml::ReadAttributeColor4(conversation, "TextColor", m_conversationTextColor);
    m_conversationNameColor = Xml::ReadAttributeColor4(conversation, "NameColor", m_conversationNameColor);
    m_conversationReadMoreColor = Xml::ReadAttributeColor4(conversation, "ReadMoreColor", m_conversationReadMoreColor);
}

} // namespace zov
