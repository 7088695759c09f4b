#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

namespace zov {

// A named text style of the labels: font and scaling.
class TextSettingsDefinition : public DefinitionBase_AutoDecl<TextSettingsDefinition>
{
public:
    // Definitions/textsettings.xml, entries TextSettings keyed by their Name child, group 0.
    static DefinitionTable<TextSettingsDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    const mapped_const_string_ref& GetFont() const { return m_font; }
    float GetBaseScale() const { return m_baseScale; }
    float GetDynamicScaleMin() const { return m_dynamicScaleMin; }
    int GetDynamicScaleAttempts() const { return m_dynamicScaleAttempts; }

private:
    mapped_const_string_ref m_font;
    float m_baseScale = 1.0f;
    float m_dynamicScaleMin = 1.0f;
    int m_dynamicScaleAttempts = 3;
};

} // namespace zov
