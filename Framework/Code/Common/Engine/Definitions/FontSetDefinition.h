#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <vector>

namespace zov {

// Which font file serves which font name, for one language's script. The font set
// named "default" serves every language without an override of its own.
class FontSetDefinition : public DefinitionBase_AutoDecl<FontSetDefinition>
{
public:
    struct FontMatch
    {
        mapped_const_string_ref name;
        // The font file's path without extension.
        mapped_const_string_ref file;
    };

    // Definitions/fontsets.xml, entries FontSetDefinition keyed by their Name attribute, group 0.
    static DefinitionTable<FontSetDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // In order; a font redefined by a later entry or override has moved to the end.
    const std::vector<FontMatch>& GetFonts() const { return m_fonts; }

private:
    std::vector<FontMatch> m_fonts;
};

} // namespace zov
