#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// Contents granted once per campaign, outside the loot system, optionally only while
// a setting is true.
class GiftDefinition : public DefinitionBase_AutoDecl<GiftDefinition>
{
public:
    // Definitions/gifts.xml, entries Gift keyed by their Name child, group 3.
    static DefinitionTable<GiftDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // The outset whose contents the gift adds; empty: none.
    const mapped_const_string_ref& GetAdditiveOutset() const { return m_additiveOutset; }
    // A settings key that must be set and true; empty: no condition.
    const mapped_const_string_ref& GetRequiredSetting() const { return m_requiredSetting; }

private:
    mapped_const_string_ref m_additiveOutset;
    mapped_const_string_ref m_requiredSetting;
};

} // namespace zov
