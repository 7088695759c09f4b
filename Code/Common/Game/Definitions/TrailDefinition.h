#pragma once

#include "Color4.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// The textured ribbon drawn behind a moving projectile.
class TrailDefinition : public DefinitionBase_AutoDecl<TrailDefinition>
{
public:
    // Definitions/trails.xml, entries Trail keyed by their Name child, group 3.
    static DefinitionTable<TrailDefinition>& GetTable();

    // A SegmentSpacing of 0 or less (or not a number) is refused, naming the trail.
    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_texture;
    mapped_const_string_ref m_environment;
    float m_segmentSpacing = 10.0f; // world units between points, above 0
    float m_lifeTime = 3.0f;
    Color4 m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fadeInTime = 1.0f;
    float m_fadeOutTime = 1.0f;
    float m_width = 15.0f;
    float m_widthDeltaMin = 0.0f;
    float m_widthDeltaMax = 0.0f;
    fpVector2 m_velocityMin;
    fpVector2 m_velocityMax;
    float m_uMin = 0.0f;
    float m_uMax = 0.0f;
    float m_uScale = 1.0f;
    float m_uDelta = 0.0f;
    bool m_uFromDistance = true;
    bool m_uDeltaFromSpeed = false;
    bool m_uClamp = false;
    bool m_isLight = false;
    int32_t m_renderPriority = 100000;
    // The blend mode's name as written; the trail renderer maps it with ParseBlendMode,
    // which gives alpha for the empty name and any name it does not know. Kept as text
    // so the definitions need not link the graphics library.
    mapped_const_string_ref m_blendMode;
};

} // namespace zov
