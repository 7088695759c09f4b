#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// A content bundle that encounters and space locations belong to. A bundle with both a
// popup title and text introduces itself once per campaign.
class BundleDefinition : public DefinitionBase_AutoDecl<BundleDefinition>
{
public:
    // Definitions/bundle.xml, entries BundleDefinition keyed by their Name child, group 2.
    static DefinitionTable<BundleDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_icon;
    // Localization keys of the introduction popup.
    mapped_const_string_ref m_introPopupTitle;
    mapped_const_string_ref m_introPopupText;
};

} // namespace zov
