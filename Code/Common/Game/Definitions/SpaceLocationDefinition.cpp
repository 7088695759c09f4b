/*
 * Reads a space map location from XML: its character, bundle, locked and unlocked texts, unlocking
 * conversation and label corner. The names keep their held values when a child is absent, but the
 * corner is parsed afresh on each Read.
 */
#include "SpaceLocationDefinition.h"

#include "DefinitionReaders.h"
#include "MissionKeywords.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<SpaceLocationDefinition>& SpaceLocationDefinition::GetTable()
{
    static DefinitionTable<SpaceLocationDefinition> table("SpaceLocationDefinitions", "Location", "Name",
                                                          "Definitions/space_locations.xml", 3);
    return table;
}

void SpaceLocationDefinition::Read(const pugi::xml_node& node)
{
    // Each name has its own child element and fallback, so an entry can replace one text and keep
    // the remaining names.
    m_spaceCharacter = Xml::ReadChildName(node, "SpaceCharacter", m_spaceCharacter);
    m_bundle = Xml::ReadChildName(node, "Bundle", m_bundle);
    m_lockedLocalizedNameId = Xml::ReadChildName(node, "LockedLocalizedNameId", m_lockedLocalizedNameId);
    m_lockedLocalizedDescId = Xml::ReadChildName(node, "LockedLocalizedDescId", m_lockedLocalizedDescId);
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescId = Xml::ReadChildName(node, "LocalizedDescId", m_localizedDescId);
    m_unlockConversation = Xml::ReadChildName(node, "UnlockConversation", m_unlockConversation);
    // An absent child reads as the empty text: corner 0, whatever a template said.
    m_spaceMapUIOffset = ParseCorner(Xml::Child(node, "SpaceMapUIOffset").child_value());
}

} // namespace zov
