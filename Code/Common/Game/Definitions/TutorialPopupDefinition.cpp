/*
 * Loads one-time popups from XML: two localization keys, each keeping its current value when its
 * child is left out.
 */
#include "TutorialPopupDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<TutorialPopupDefinition>& TutorialPopupDefinition::GetTable()
{
    // Built on first use, so it does not depend on the order in which globals are initialised.
    static DefinitionTable<TutorialPopupDefinition> table("TutorialPopups", "TutorialPopup", "Name",
                                                          "Definitions/tutorial_popups.xml", 3);
    return table;
}

void TutorialPopupDefinition::Read(const pugi::xml_node& node)
{
    m_headerId = Xml::ReadChildName(node, "HeaderId", m_headerId);
    m_descriptionId = Xml::ReadChildName(node, "DescriptionId", m_descriptionId);
}

} // namespace zov
