#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <string>
#include <vector>

namespace zov {

// One territory of the space map: its map graph, start node, backdrop, music, opening
// cutscene, reputation counter, and the exits that lead to other territories.
class TerritoryDefinition : public DefinitionBase_AutoDecl<TerritoryDefinition>
{
public:
    struct ExitDestination
    {
        std::string m_fromNode;
        std::string m_toNode;
        std::string m_toTerritory;
        // The exit ends the campaign (new game plus) instead of travelling.
        bool m_resetProgress = false;
    };

    // Definitions/territories.xml, entries Territory keyed by their Name child, group 2.
    static DefinitionTable<TerritoryDefinition>& GetTable();

    // An ExitDestinations element replaces the inherited exits, even when it is empty.
    void Read(const pugi::xml_node& node) override;

    // Selects the graph files of SpaceMaps.
    mapped_const_string_ref m_map;
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_startNode;
    // Empty means "default".
    mapped_const_string_ref m_backdrop;
    mapped_const_string_ref m_music;
    mapped_const_string_ref m_startCutscene;
    mapped_const_string_ref m_reputationAchievementCounter;
    std::vector<ExitDestination> m_exitDestinations;
};

} // namespace zov
