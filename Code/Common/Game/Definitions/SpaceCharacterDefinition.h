#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <vector>

namespace zov {

// How something on the space map looks: the rigid character drawn for a ship, a node
// or a location, its particle effects, its hover, and where the map's info icons,
// reputation gate and quest pointer sit around it. Without a rigid character nothing
// is drawn.
class SpaceCharacterDefinition : public DefinitionBase_AutoDecl<SpaceCharacterDefinition>
{
public:
    struct Effect
    {
        mapped_const_string_ref m_name;
        // Radians.
        float m_rotation = 0.0f;
    };

    // Definitions/space_characters.xml, entries SpaceCharacter keyed by their Name child,
    // group 3.
    static DefinitionTable<SpaceCharacterDefinition>& GetTable();

    // An Effects element appends its effects to the inherited ones, or replaces them
    // with Inherit="false" (even when it holds none).
    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_rigidCharacter;
    // From the anchor: the node's or the ship's position.
    fpVector2 m_offset{0.0f, 0.0f};
    // x is negated while a ship faces left.
    fpVector2 m_scale{1.0f, 1.0f};
    // Larger is further back.
    float m_depth = 0.0f;
    // Stored; nothing on the map draws it.
    mapped_const_string_ref m_sprite;
    std::vector<Effect> m_effects;
    // Relative to the node: the row of reputation icons, a gate's reputation and gate
    // icons, and the point a quest pointer points at.
    fpVector2 m_missionInfoPosition{0.0f, 0.0f};
    fpVector2 m_reputationIconPosition{0.0f, 0.0f};
    fpVector2 m_reputationGatePosition{0.0f, 0.0f};
    fpVector2 m_pointerOffset{0.0f, 0.0f};
    // Vertical hover: amplitude in world units, angular speed in radians per second.
    float m_hoverMax = 0.0f;
    float m_hoverSpeed = 0.0f;
};

} // namespace zov
