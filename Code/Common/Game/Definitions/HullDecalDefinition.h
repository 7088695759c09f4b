#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

// Directions of a hull edge, as bits of a direction set.
enum HullDirection : uint32_t
{
    HullDirection_W = 0x01,
    HullDirection_N = 0x02,
    HullDirection_E = 0x04,
    HullDirection_S = 0x08,
    HullDirection_NW = 0x10,
    HullDirection_NE = 0x20,
    HullDirection_SE = 0x40,
    HullDirection_SW = 0x80,
};

// Cuts text at every ',', ':' and ';' and ORs in the bit of each token that is exactly
// one of w, n, e, s, nw, ne, se, sw. Tokens are not trimmed: "n, s" gives only n.
uint32_t ParseHullDirections(std::string_view text);

// One kind of decal that the hull builder may place along a ship's hull: where it may
// sit, how it may be turned and scaled, and how many one hull may carry.
class HullDecalDefinition : public DefinitionBase_AutoDecl<HullDecalDefinition>
{
public:
    // Definitions/hull_decals.xml, entries HullDecal keyed by their Name child, group 2
    // (before the hulls, which resolve decal names while they are read).
    static DefinitionTable<HullDecalDefinition>& GetTable();

    // AllowedDirections is required ("Missing node: ..."). Texture falls back to the
    // entry's own name and HugDirection to the empty set at every Read, so neither is
    // taken over from a template. A collision box without width or height, or a largest
    // scale of 0 or less, is refused ("Hull decal <name> has no size ..."), and so is
    // a number that is not finite or lies far out of its range ("Hull decal <name> has
    // <field> out of range or not finite").
    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_texture;
    uint32_t m_allowedDirections = 0;
    uint32_t m_hugDirection = 0;
    mapped_const_string_ref m_environment;
    float m_rotationMin = 0.0f;
    float m_rotationMax = 0.0f;
    float m_scaleMin = 1.0f;
    float m_scaleMax = 1.0f;
    fpVector2 m_origin{0.5f, 0.5f};
    uint32_t m_color = 0xFFFFFFFFu; // packed r | g<<8 | b<<16 | a<<24
    float m_depth = 0.0f;
    int32_t m_priority = 0;
    int32_t m_maxAllowed = 0;
    float m_horizontalRangeMin = 0.0f;
    float m_horizontalRangeMax = 1.0f;
    float m_verticalRangeMin = 0.0f;
    float m_verticalRangeMax = 1.0f;
    fpVector2 m_collisionBoundsMin{0.0f, 0.0f};
    fpVector2 m_collisionBoundsMax{1.0f, 1.0f};
    bool m_sortBack = false;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_ignoreCollision = false;
    bool m_fillEdge = false;
    bool m_debugDrawExtra = false;

private:
    // The name of the first number that is not finite or out of its range; null when none.
    const char* FirstValueOutOfRange() const;
};

} // namespace zov
