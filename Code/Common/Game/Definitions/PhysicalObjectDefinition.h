#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "RigidCharacterAppearance.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// A loose body the physics world simulates: debris, crates, severed parts. Holds its
// mass properties, collision bits, ropes, impact sound and look.
class PhysicalObjectDefinition : public DefinitionBase_AutoDecl<PhysicalObjectDefinition>
{
public:
    // Definitions/physicalobjects.xml, entries PhysicalObject keyed by their Name child, group 3.
    static DefinitionTable<PhysicalObjectDefinition>& GetTable();

    // Reads over the current values. CollisionSound and ReplacementWhenStill change only
    // when their element has text; CollisionType and CollideAgainst replace the whole set
    // when present; every Ropes/Rope child appends to the template's ropes.
    void Read(const pugi::xml_node& node) override;

    // A rope hung from the ground body to the attach point (body space, world units).
    struct Rope
    {
        std::string m_texture;
        fpVector2 m_attach;
        bool operator==(const Rope&) const = default;
    };

    float m_density = 0.0f;
    float m_friction = 0.0f;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.0f;
    float m_restitution = 0.0f;
    float m_gravityFactor = 1.0f;
    fpRect m_collisionBox;
    uint32_t m_collisionType = 0x200;  // debris
    uint32_t m_collideAgainst = 0x400; // interior
    std::string m_collisionSound;
    fpVector2 m_collisionSoundImpulseThreshold{10.0f, 20.0f};
    float m_collisionSoundSpeedThreshold = 10.0f;
    float m_collisionSoundCooldown = 0.2f;
    std::string m_replacementWhenStill;
    bool m_continuousCollisionDetection = false;
    std::vector<Rope> m_ropes;
    RigidCharacterAppearance m_visuals;
    float m_fadeTime = 0.0f;
    float m_fadeDelay = 0.0f;
    float m_hitForceFactor = 0.0f;
    float m_hitForceUpConstant = 0.0f;
};

} // namespace zov
