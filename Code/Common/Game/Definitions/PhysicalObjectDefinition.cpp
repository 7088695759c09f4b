/*
 * Loads simulated loose bodies from XML. Read overlays the entry on the values already in the
 * object, and two local helpers cover the cases where presence matters: ReadChildText ignores an
 * element without text, while ReadChildCollisionTypes lets any element that is present replace the
 * whole mask. Ropes are appended, and the look is left to m_visuals.
 */
#include "PhysicalObjectDefinition.h"

#include "CollisionTypes.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

// An element without text keeps what a template gave, unlike the name readers.
void ReadChildText(const pugi::xml_node& node, const char* name, std::string& value)
{
    const char* text = Xml::Child(node, name).text().get();
    // pugixml gives an empty string, never null, for a missing element or one without text, so the
    // first character can be read without a null check.
    if (*text != '\0') {
        value = text;
    }
}

uint32_t ReadChildCollisionTypes(const pugi::xml_node& node, const char* name, uint32_t current)
{
    const pugi::xml_node child = Xml::Child(node, name);
    // Tests the element, not its text: an empty element still replaces the current mask with
    // whatever ParseCollisionTypes returns for "", and only a missing one keeps it.
    return child ? ParseCollisionTypes(child.child_value()) : current;
}

} // namespace

DefinitionTable<PhysicalObjectDefinition>& PhysicalObjectDefinition::GetTable()
{
    static DefinitionTable<PhysicalObjectDefinition> table("PhysicalObjectDefinitions", "PhysicalObject", "Name",
                                                           "Definitions/physicalobjects.xml", 3);
    return table;
}

void PhysicalObjectDefinition::Read(const pugi::xml_node& node)
{
    m_density = Xml::ReadChildFloat(node, "Density", m_density);
    m_friction = Xml::ReadChildFloat(node, "Friction", m_friction);
    m_linearDamping = Xml::ReadChildFloat(node, "LinearDamping", m_linearDamping);
    m_angularDamping = Xml::ReadChildFloat(node, "AngularDamping", m_angularDamping);
    m_restitution = Xml::ReadChildFloat(node, "Restitution", m_restitution);
    m_gravityFactor = Xml::ReadChildFloat(node, "GravityFactor", m_gravityFactor);
    m_collisionBox = Xml::ReadChildRect(node, "CollisionBox", m_collisionBox);

    ReadChildText(node, "CollisionSound", m_collisionSound);
    // The attributes are read whether or not the element has text. An entry can therefore write
    // CollisionSound with just a Cooldown and keep the template's sound and thresholds.
    const pugi::xml_node sound = Xml::Child(node, "CollisionSound");
    m_collisionSoundImpulseThreshold =
        Xml::ReadAttributeVector2(sound, "ImpulseThreshold", m_collisionSoundImpulseThreshold);
    m_collisionSoundSpeedThreshold = Xml::ReadAttributeFloat(sound, "SpeedThreshold", m_collisionSoundSpeedThreshold);
    m_collisionSoundCooldown = Xml::ReadAttributeFloat(sound, "Cooldown", m_collisionSoundCooldown);

    m_collisionType = ReadChildCollisionTypes(node, "CollisionType", m_collisionType);
    m_collideAgainst = ReadChildCollisionTypes(node, "CollideAgainst", m_collideAgainst);
    ReadChildText(node, "ReplacementWhenStill", m_replacementWhenStill);
    m_continuousCollisionDetection =
        Xml::ReadChildBool(node, "ContinuousCollisionDetection", m_continuousCollisionDetection);

    // A missing Ropes element gives a null node without children, so the loop does nothing and
    // inherited ropes stay.
    for (const pugi::xml_node rope : Xml::Child(node, "Ropes").children("Rope")) {
        Rope& added = m_ropes.emplace_back();
        added.m_texture = rope.attribute("Texture").value();
        // The fallback is the new rope's own default attach point, not that of an earlier rope.
        added.m_attach = Xml::ReadAttributeVector2(rope, "Attach", added.m_attach);
    }

    // Called even without a Visuals element; m_visuals then receives a null node.
    m_visuals.Read(Xml::Child(node, "Visuals"));
    const pugi::xml_node fade = Xml::Child(node, "Fade");
    m_fadeTime = Xml::ReadAttributeFloat(fade, "Time", m_fadeTime);
    m_fadeDelay = Xml::ReadAttributeFloat(fade, "Delay", m_fadeDelay);
    const pugi::xml_node hitForce = Xml::Child(node, "HitForce");
    m_hitForceFactor = Xml::ReadAttributeFloat(hitForce, "Factor", m_hitForceFactor);
    m_hitForceUpConstant = Xml::ReadAttributeFloat(hitForce, "UpConstant", m_hitForceUpConstant);
}

} // namespace zov
