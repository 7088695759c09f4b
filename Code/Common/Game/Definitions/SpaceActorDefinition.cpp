/*
 * Reads how a space map ship moves and tilts from its XML entry into public fields, and keeps the
 * table of such entries. Each read passes the current value as its fallback.
 */
#include "SpaceActorDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<SpaceActorDefinition>& SpaceActorDefinition::GetTable()
{
    static DefinitionTable<SpaceActorDefinition> table("SpaceActorDefinitions", "SpaceActor", "Name",
                                                       "Definitions/space_actors.xml", 3);
    return table;
}

void SpaceActorDefinition::Read(const pugi::xml_node& node)
{
    m_spaceCharacter = Xml::ReadChildName(node, "SpaceCharacter", m_spaceCharacter);
    // The three figures are separate attributes of one element, so an entry can change MaxSpeed
    // alone and keep both other values.
    const pugi::xml_node movement = Xml::Child(node, "Movement");
    m_maxSpeed = Xml::ReadAttributeFloat(movement, "MaxSpeed", m_maxSpeed);
    m_acceleration = Xml::ReadAttributeFloat(movement, "Acceleration", m_acceleration);
    m_deceleration = Xml::ReadAttributeFloat(movement, "Deceleration", m_deceleration);
    const pugi::xml_node rotation = Xml::Child(node, "Rotation");
    m_rotationSpeed = Xml::ReadAttributeFloat(rotation, "Speed", m_rotationSpeed);
    m_rotationMax = Xml::ReadAttributeFloat(rotation, "Max", m_rotationMax);
}

} // namespace zov
