#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

namespace zov {

// A one-time popup; the campaign remembers by name which ones were shown.
class TutorialPopupDefinition : public DefinitionBase_AutoDecl<TutorialPopupDefinition>
{
public:
    // Definitions/tutorial_popups.xml, entries TutorialPopup keyed by their Name child, group 3.
    static DefinitionTable<TutorialPopupDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // Localization keys of the title and the text.
    mapped_const_string_ref m_headerId;
    mapped_const_string_ref m_descriptionId;
};

} // namespace zov
