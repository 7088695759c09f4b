#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// One quest of the campaign. The quest state keeps one progress entry per quest and
// reads these fields to decide which quests are open and where they belong; the four
// flags are acted on by the quest and space-map code, not here.
class QuestDefinition : public DefinitionBase_AutoDecl<QuestDefinition>
{
public:
    // Definitions/quests.xml, entries Quest keyed by their Name child, group 3.
    static DefinitionTable<QuestDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // Quest that must be completed first; empty: none.
    mapped_const_string_ref m_unlockedBy;
    // Encounter name of the place the quest belongs to.
    mapped_const_string_ref m_encounter;
    mapped_const_string_ref m_territory;
    // Mission objective a reset quest starts with; empty: none.
    mapped_const_string_ref m_objective;
    mapped_const_string_ref m_mapConversation;
    mapped_const_string_ref m_pointer;
    mapped_const_string_ref m_tutorialIndicator;
    mapped_const_string_ref m_spaceTutorialIndicator;
    bool m_highlightMapConsole = false;
    bool m_autoStart = false;
    bool m_activeLocked = false;
    bool m_blocksSpaceMap = false;
};

} // namespace zov
