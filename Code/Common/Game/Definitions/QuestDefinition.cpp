/*
 * Reads one quest's links to other content and its four flags from XML, and holds the table of
 * such entries. Each field serves as its own fallback, so an element left out keeps the value
 * already there.
 */
#include "QuestDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<QuestDefinition>& QuestDefinition::GetTable()
{
    // Constructed on the first call, then the same table for every caller.
    static DefinitionTable<QuestDefinition> table("QuestDefinitions", "Quest", "Name", "Definitions/quests.xml", 3);
    return table;
}

void QuestDefinition::Read(const pugi::xml_node& node)
{
    // The names are stored as given; this method does not look them up in any table, so the order
    // of these reads does not matter.
    m_unlockedBy = Xml::ReadChildName(node, "UnlockedBy", m_unlockedBy);
    m_encounter = Xml::ReadChildName(node, "Encounter", m_encounter);
    m_territory = Xml::ReadChildName(node, "Territory", m_territory);
    m_objective = Xml::ReadChildName(node, "Objective", m_objective);
    m_mapConversation = Xml::ReadChildName(node, "MapConversation", m_mapConversation);
    m_pointer = Xml::ReadChildName(node, "Pointer", m_pointer);
    m_tutorialIndicator = Xml::ReadChildName(node, "TutorialIndicator", m_tutorialIndicator);
    m_spaceTutorialIndicator = Xml::ReadChildName(node, "SpaceTutorialIndicator", m_spaceTutorialIndicator);
    m_highlightMapConsole = Xml::ReadChildBool(node, "HighlightMapConsole", m_highlightMapConsole);
    m_autoStart = Xml::ReadChildBool(node, "AutoStart", m_autoStart);
    m_activeLocked = Xml::ReadChildBool(node, "ActiveLocked", m_activeLocked);
    m_blocksSpaceMap = Xml::ReadChildBool(node, "BlocksSpaceMap", m_blocksSpaceMap);
}

} // namespace zov
