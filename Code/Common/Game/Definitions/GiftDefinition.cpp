/*
 * Registers the gift table and fills a gift from its XML node; each field is its own fallback, so
 * an absent child keeps the value already held.
 */
#include "GiftDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<GiftDefinition>& GiftDefinition::GetTable()
{
    static DefinitionTable<GiftDefinition> table("GiftDefinitions", "Gift", "Name", "Definitions/gifts.xml", 3);
    return table;
}

void GiftDefinition::Read(const pugi::xml_node& node)
{
    m_additiveOutset = Xml::ReadChildName(node, "AdditiveOutset", m_additiveOutset);
    m_requiredSetting = Xml::ReadChildName(node, "RequiredSetting", m_requiredSetting);
}

} // namespace zov
