/*
 * Loads the look of something on the space map: its character and placement, effects, icon
 * positions and hover. Single values are read over those already held, whereas effects form a list
 * that grows with each Read unless the XML asks for a fresh start.
 */
#include "SpaceCharacterDefinition.h"

#include "Angles.h"
#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<SpaceCharacterDefinition>& SpaceCharacterDefinition::GetTable()
{
    static DefinitionTable<SpaceCharacterDefinition> table("SpaceCharacterDefinitions", "SpaceCharacter", "Name",
                                                           "Definitions/space_characters.xml", 3);
    return table;
}

void SpaceCharacterDefinition::Read(const pugi::xml_node& node)
{
    m_rigidCharacter = Xml::ReadChildName(node, "RigidCharacter", m_rigidCharacter);
    const pugi::xml_node character = Xml::Child(node, "RigidCharacter");
    m_offset = Xml::ReadAttributeVector2(character, "Offset", m_offset);
    // Two numbers, one per axis, unlike the single Scale number of RigidCharacterAppearance.
    m_scale = Xml::ReadAttributeVector2(character, "Scale", m_scale);
    m_depth = Xml::ReadAttributeFloat(character, "Depth", m_depth);
    m_sprite = Xml::ReadChildName(node, "Sprite", m_sprite);
    if (const pugi::xml_node effects = Xml::Child(node, "Effects")) {
        // Must come before the loop, so that only effects from earlier reads are dropped and not
        // the ones listed here.
        if (!Xml::ReadAttributeBool(effects, "Inherit", true)) {
            m_effects.clear();
        }
        for (const pugi::xml_node effect : effects.children("Effect")) {
            // Written in degrees but stored in radians: 90 becomes about 1.571. An absent Rotation
            // means 0.
            const float degrees = Xml::ReadAttributeFloat(effect, "Rotation", 0.0f);
            m_effects.push_back({InternString(effect.child_value()), degrees * (kTwoPi / 360.0f)});
        }
    }
    m_missionInfoPosition = ReadXmlVector2(node, "MissionInfoPosition", m_missionInfoPosition);
    m_reputationIconPosition = ReadXmlVector2(node, "ReputationIconPosition", m_reputationIconPosition);
    m_reputationGatePosition = ReadXmlVector2(node, "ReputationGatePosition", m_reputationGatePosition);
    m_pointerOffset = ReadXmlVector2(node, "PointerOffset", m_pointerOffset);
    const pugi::xml_node hover = Xml::Child(node, "Hover");
    m_hoverMax = Xml::ReadAttributeFloat(hover, "Max", m_hoverMax);
    m_hoverSpeed = Xml::ReadAttributeFloat(hover, "Speed", m_hoverSpeed);
}

} // namespace zov
