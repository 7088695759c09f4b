#pragma once

#include "Color4.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

namespace zov {

// A floating text spawned above an entity (heal amounts, bark lines, notices).
// Texts stacked on one entity wait m_spawnDelay each; while the entity's pending delay
// exceeds m_ignoreWhenOver a new text is dropped, unless m_spawnDelay is negative,
// which switches that limit off.
class WorldTextDefinition : public DefinitionBase_AutoDecl<WorldTextDefinition>
{
public:
    // Definitions/worldtexts.xml, entries WorldText keyed by their Name child, group 3.
    static DefinitionTable<WorldTextDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_font = InternString("ingame_small");
    // Localization key of the text.
    mapped_const_string_ref m_textStringId;
    mapped_const_string_ref m_icon;
    bool m_iconCenter = false;
    // The text follows the entity it was spawned above.
    bool m_attachToEntity = false;
    fpVector2 m_velocity{0.0f, -60.0f};
    Color4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_scale = 1.0f;
    float m_scaleStart = 1.0f;
    float m_scaleTime = 0.0f;
    float m_fade = 0.8f;
    float m_fadeDelay = 1.0f;
    float m_popTime = 0.0f;
    float m_spawnDelay = 0.5f;
    float m_ignoreWhenOver = 0.5f;
    fpVector2 m_offset{0.0f, 0.0f};
    float m_pushApartDistance = 0.0f;
};

} // namespace zov
