#pragma once

#include "DamageInfo.h"
#include "DefinitionTable.h"
#include "GameObjectDefinition.h"
#include "PropertyMap.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace zov {

// A game object that takes turns: a crew member or an enemy. Adds weapons, hat, melee,
// movement, aiming, damage blocks, barks, actions and sounds to the object fields.
//
// Names (weapons, hat, AI, actions, barks, sounds) are not looked up while loading; their
// users look them up when they need them. The per-difficulty override lists are turned
// into the single values where an actor's effective definition is built, as hit points are.
class ActorDefinition : public GameObjectDefinition
{
public:
    // Definitions/actors.xml, entries Actor keyed by their Name child, group 3.
    static DefinitionTable<ActorDefinition>& GetTable();

    // Actors collide as actors, not as background objects.
    ActorDefinition();

    // The object fields first, then the actor's own over the current values, then the
    // hat name rule (see ApplyHatNameRule).
    void Read(const pugi::xml_node& node) override;
    void PostLoad() override;

    // Damage block names the attack code asks for.
    static mapped_const_string_ref DefaultDamageName();
    static mapped_const_string_ref MeleeDamageName();

    mapped_const_string_ref m_weapon;
    mapped_const_string_ref m_weaponDrawBehindPart;
    mapped_const_string_ref m_weaponSecondary;
    mapped_const_string_ref m_simpleAimRotateBone;
    float m_simpleAimAngleBarrier = std::numeric_limits<float>::infinity();
    float m_aimHoldDelay = 0.8f;
    float m_attackPostDelay = 0.0f;
    std::vector<mapped_const_string_ref> m_weaponClasses;
    mapped_const_string_ref m_hat;
    mapped_const_string_ref m_hatDrawBehindPart = InternString("UpperArm.R");
    mapped_const_string_ref m_rareHatGroup;
    // By attack name: "Default" for shots, "Melee" for melee; both always present.
    std::unordered_map<mapped_const_string_ref, DamageInfo> m_damage;
    int32_t m_weaponDamageOverride = 0;
    std::vector<int32_t> m_weaponDamageOverridePerDifficulty;
    int32_t m_meleeDamageOverride = 0;
    std::vector<int32_t> m_meleeDamageOverridePerDifficulty;
    mapped_const_string_ref m_meleeAttackBone = InternString("Hand.R");
    fpVector2 m_meleeAttackForce{1000.0f, -200.0f};
    float m_meleeAttackDelay = 0.5f;
    mapped_const_string_ref m_meleeSound;
    float m_dodgeMelee = 0.0f;
    int32_t m_meleeReturnDamage = 0;
    fpRect m_inCoverCollisionBox;
    int32_t m_actionsPerTurn = 1;
    int32_t m_jumpHeight = 2;
    float m_walkDistance = 0.0f;
    float m_runDistance = 0.0f;
    float m_walkSpeed = 5.0f;
    float m_climbSpeed = 5.0f;
    float m_aimShakeAmplitude = 0.0f;
    float m_aimShakeFrequency = 0.0f;
    int32_t m_renderPriorityWhenCurrent = 1030;
    mapped_const_string_ref m_onAlertConversation;
    float m_expMultiplier = 1.0f;
    float m_shieldRangeMultiplier = 1.0f;
    mapped_const_string_ref m_shieldModifier = InternString("shielded");
    int32_t m_damageShrug = 0;
    float m_hurtMultiplier = 1.0f;
    bool m_visualFakeHitPoints = false;
    int32_t m_visualFakeHitPointsValue = 0;
    // Not read from XML: filled from perks and items where an effective definition is built
    // ("MultiplyAmmo", "AddAmmo", ...).
    PropertyMap m_properties;
    // Bark type to the bark names of that type, in document order.
    std::unordered_map<mapped_const_string_ref, std::vector<mapped_const_string_ref>> m_barks;
    // NavigationFlags bits this actor may not move through.
    uint32_t m_pathBlock = 0;
    mapped_const_string_ref m_ai;
    mapped_const_string_ref m_landingSound;
    mapped_const_string_ref m_heavyLandingSound;
    mapped_const_string_ref m_endAimSound;
    mapped_const_string_ref m_enterCoverSound;
    mapped_const_string_ref m_leaveCoverSound;
    mapped_const_string_ref m_hatHitSound;
    mapped_const_string_ref m_walkSound;
    mapped_const_string_ref m_climbSound;
    std::vector<mapped_const_string_ref> m_actions;
    fpVector2 m_effectScale{1.0f, 1.0f};
    int32_t m_maxSpawnCountTotal = 9;
    int32_t m_maxSpawnCountPerParent = 3;
    bool m_skipIntro = false;
    bool m_canApplyModifiers = true;
    bool m_canPostCharge = false;
    bool m_guardCrouch = true;
    bool m_guardCameraFocus = false;
    bool m_blockAlert = false;
    bool m_activateOnAlert = false;
    bool m_canTakeCover = true;
    bool m_canSprint = true;
    bool m_blocksPath = false;
    bool m_canIgnoreNearbyCover = true;
    bool m_hatIgnoreTerritory = false;

private:
    // Hats are made per character folder: an actor drawn from "Characters/<Folder>/..."
    // wears "<Folder>_<Hat>". Skipped for abstract entries, for IgnoreTerritory, and for
    // the shared folder "Common"; a hat that already starts with the folder is kept, so
    // reading an entry again (an override) does not prefix twice.
    void ApplyHatNameRule();
};

} // namespace zov
