/*
 * Reads a font set's name-to-file list from XML, layering each entry over the fonts the object
 * already holds.
 */
#include "FontSetDefinition.h"

#include "Xml.h"

#include <algorithm>

namespace zov {

DefinitionTable<FontSetDefinition>& FontSetDefinition::GetTable()
{
    static DefinitionTable<FontSetDefinition> table("FontSetDefinitions", "FontSetDefinition", "@Name",
                                                    "Definitions/fontsets.xml", 0);
    return table;
}

void FontSetDefinition::Read(const pugi::xml_node& node)
{
    const pugi::xml_node fonts = node.child("Fonts");
    // Without a Fonts element the held list stays whole.
    if (!fonts) {
        return;
    }
    if (!Xml::ReadAttributeBool(fonts, "Inherit", true)) {
        m_fonts.clear();
    }
    for (const pugi::xml_node font : fonts.children("Font")) {
        const FontMatch match{InternString(font.attribute("Name").value()),
                              InternString(font.attribute("File").value())};
        // Erasing before appending keeps one match per name: holding A, B and reading a new A
        // leaves B, A.
        std::erase_if(m_fonts, [&](const FontMatch& existing) { return existing.name == match.name; });
        m_fonts.push_back(match);
    }
}

} // namespace zov
