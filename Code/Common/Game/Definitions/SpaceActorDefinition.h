#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// A kind of ship that moves on the space map: how its drawn position follows its route
// and how it tilts. The player's ship is the only one; the constants name it.
class SpaceActorDefinition : public DefinitionBase_AutoDecl<SpaceActorDefinition>
{
public:
    // Definitions/space_actors.xml, entries SpaceActor keyed by their Name child, group 3.
    static DefinitionTable<SpaceActorDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_spaceCharacter;
    float m_maxSpeed = 0.0f;
    float m_acceleration = 0.0f;
    float m_deceleration = 0.0f;
    float m_rotationSpeed = 0.0f;
    // Degrees either side of level.
    float m_rotationMax = 0.0f;
};

} // namespace zov
