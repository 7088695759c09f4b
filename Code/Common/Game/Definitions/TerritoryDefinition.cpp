/*
 * Loads territories from XML and owns the table that holds them. Each plain field is read with its
 * current value as the fallback, so a child that is left out keeps what a template or the default
 * supplied. The exit list is either replaced as a whole or not touched.
 */
#include "TerritoryDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<TerritoryDefinition>& TerritoryDefinition::GetTable()
{
    // Built on the first call and kept for the whole run, so callers share one table.
    static DefinitionTable<TerritoryDefinition> table("TerritoryDefinitions", "Territory", "Name",
                                                      "Definitions/territories.xml", 2);
    return table;
}

void TerritoryDefinition::Read(const pugi::xml_node& node)
{
    m_map = Xml::ReadChildName(node, "Map", m_map);
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_startNode = Xml::ReadChildName(node, "StartNode", m_startNode);
    m_backdrop = Xml::ReadChildName(node, "Backdrop", m_backdrop);
    m_music = Xml::ReadChildName(node, "Music", m_music);
    m_startCutscene = Xml::ReadChildName(node, "StartCutscene", m_startCutscene);
    m_reputationAchievementCounter =
        Xml::ReadChildName(node, "ReputationAchievementCounter", m_reputationAchievementCounter);
    const pugi::xml_node exits = Xml::Child(node, "ExitDestinations");
    if (!exits) {
        return;
    }
    // Clearing waits until the element is known to exist: an entry with one exit replaces a
    // template's two.
    m_exitDestinations.clear();
    for (const pugi::xml_node exit : exits.children("ExitDestination")) {
        // A fresh element, so these fallbacks are the member defaults, not template values.
        ExitDestination& destination = m_exitDestinations.emplace_back();
        destination.m_fromNode = Xml::ReadChildString(exit, "FromNode", destination.m_fromNode);
        destination.m_toNode = Xml::ReadChildString(exit, "ToNode", destination.m_toNode);
        destination.m_toTerritory = Xml::ReadChildString(exit, "ToTerritory", destination.m_toTerritory);
        destination.m_resetProgress = Xml::ReadChildBool(exit, "ResetProgress", destination.m_resetProgress);
    }
}

} // namespace zov
