#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// An on-screen pointer (arrow, crosshair, minimap marker). The HUD shows it at scale
// m_scaleStart, lets the scale fall to 1 at m_scaleDownSpeed per second, then pulses it
// between 1 and m_scaleMin at m_scaleBounceSpeed; a positive m_bounceHeight adds a bounce.
class PointerDefinition : public DefinitionBase_AutoDecl<PointerDefinition>
{
public:
    // Definitions/pointers.xml, entries Pointer keyed by their Name child, group 3.
    static DefinitionTable<PointerDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_arrow;
    float m_arrowBounceAmount = 25.0f;
    mapped_const_string_ref m_crosshair;
    fpVector2 m_crosshairOffset{0.0f, 0.0f};
    mapped_const_string_ref m_minimap;
    mapped_const_string_ref m_sound;
    float m_scaleStart = 10.0f;
    float m_scaleDownSpeed = 25.0f;
    float m_scaleBounceSpeed = 0.4f;
    float m_scaleMin = 0.8f;
    float m_scaleHeight = 0.0f;
    // 0 or less: no bounce.
    float m_bounceHeight = 0.0f;
    float m_bounceScale = 0.0f;
    float m_bounceSpeed = 1.0f;
    // Grows (negative: shrinks) the viewport when deciding whether the target is on screen.
    float m_viewportInflation = -20.0f;
    int32_t m_priority = 0;
};

} // namespace zov
