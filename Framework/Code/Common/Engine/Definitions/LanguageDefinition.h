#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <string>

namespace zov {

// One language the game offers. Its File, also its name in the table, is the language
// code whose Language/<code>.csv tables hold its texts.
class LanguageDefinition : public DefinitionBase_AutoDecl<LanguageDefinition>
{
public:
    // Definitions/languages.xml, entries Language keyed by their File child, group 0.
    static DefinitionTable<LanguageDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    const std::string& GetFile() const { return m_file; }
    const mapped_const_string_ref& GetLocalizedNameId() const { return m_localizedNameId; }
    const mapped_const_string_ref& GetLocalizedDescriptionId() const { return m_localizedDescriptionId; }
    // The font set for this language; empty for the "default" one.
    const mapped_const_string_ref& GetFontSetOverride() const { return m_fontSetOverride; }
    const std::string& GetFlagImage() const { return m_flagImage; }
    bool GetUseConversationEllipsis() const { return m_useConversationEllipsis; }

private:
    std::string m_file;
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescriptionId;
    mapped_const_string_ref m_fontSetOverride;
    std::string m_flagImage;
    bool m_useConversationEllipsis = true;
};

} // namespace zov
