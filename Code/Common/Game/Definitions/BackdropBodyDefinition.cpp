/*
 * Reads a backdrop body's asset, animation speed and placement, each over the value already held.
 */
#include "BackdropBodyDefinition.h"

#include "Xml.h"

namespace zov {

DefinitionTable<BackdropBodyDefinition>& BackdropBodyDefinition::GetTable()
{
    static DefinitionTable<BackdropBodyDefinition> table("BackdropBodyDefinitions", "Body", "Name",
                                                         "Definitions/backdrop_bodies.xml", 2);
    return table;
}

void BackdropBodyDefinition::Read(const pugi::xml_node& node)
{
    const pugi::xml_node character = Xml::Child(node, "RigidCharacter");
    // Only the attribute's presence is tested, so an empty AssetName does clear the name, while a
    // missing attribute or a missing RigidCharacter keeps it.
    if (const pugi::xml_attribute assetName = character.attribute("AssetName")) {
        m_assetName = assetName.value();
    }
    m_timeScale = Xml::ReadAttributeFloat(character, "TimeScale", m_timeScale);
    m_depthless = Xml::ReadChildBool(node, "Depthless", m_depthless);
    m_outTransform.Read(Xml::Child(node, "OutTransform"));
}

} // namespace zov
