/*
 * Reads one language's entry from XML. Every reader gets the member it fills as fallback, so
 * fields the entry leaves out keep the values already held.
 */
#include "LanguageDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<LanguageDefinition>& LanguageDefinition::GetTable()
{
    static DefinitionTable<LanguageDefinition> table("LanguageDefinitions", "Language", "File",
                                                     "Definitions/languages.xml", 0);
    return table;
}

void LanguageDefinition::Read(const pugi::xml_node& node)
{
    m_file = Xml::ReadChildString(node, "File", m_file);
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescriptionId = Xml::ReadChildName(node, "LocalizedDescriptionId", m_localizedDescriptionId);
    m_fontSetOverride = Xml::ReadChildName(node, "FontSetOverride", m_fontSetOverride);
    m_flagImage = Xml::ReadChildString(node, "FlagImage", m_flagImage);
    // Only an absent element keeps the held value; one that is present but empty reads as false.
    m_useConversationEllipsis = Xml::ReadChildBool(node, "UseConversationEllipsis", m_useConversationEllipsis);
}

} // namespace zov
