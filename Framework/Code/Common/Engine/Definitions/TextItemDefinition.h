#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

namespace zov {

// An image that can stand inside a line of text, placed by the text layout.
class TextItemDefinition : public DefinitionBase_AutoDecl<TextItemDefinition>
{
public:
    // Definitions/textitems.xml, entries TextItem keyed by their Name child, group 0.
    static DefinitionTable<TextItemDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // The texture's name.
    const mapped_const_string_ref& GetImage() const { return m_image; }
    int GetCenterOffsetY() const { return m_centerOffsetY; }
    float GetScale() const { return m_scale; }
    bool IsTintable() const { return m_tintable; }

private:
    mapped_const_string_ref m_image;
    int m_centerOffsetY = 0;
    float m_scale = 1.0f;
    bool m_tintable = false;
};

} // namespace zov
