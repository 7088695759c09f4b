/*
 * Reads the turn-taking side of a game object from XML on top of the base object fields. The
 * constructor puts both damage blocks in place, Read overlays the node's values on whatever the
 * object holds, and a last step may rewrite the hat name from the character's folder. That step
 * needs both base and actor fields, which fixes its place at the end. Names are only interned
 * here, and the per-difficulty lists are stored without choosing a value from them.
 */
#include "ActorDefinition.h"

#include "CollisionTypes.h"
#include "DefinitionReaders.h"
#include "NavigationFlags.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <string_view>

namespace zov {

DefinitionTable<ActorDefinition>& ActorDefinition::GetTable()
{
    static DefinitionTable<ActorDefinition> table("ActorDefinitions", "Actor", "Name", "Definitions/actors.xml", 3);
    return table;
}

// The constructor and Read both reach the shot block through this key, so the name is spelled in
// one place and interned once.
mapped_const_string_ref ActorDefinition::DefaultDamageName()
{
    static const mapped_const_string_ref kName = InternString("Default");
    return kName;
}

mapped_const_string_ref ActorDefinition::MeleeDamageName()
{
    static const mapped_const_string_ref kName = InternString("Melee");
    return kName;
}

// Runs after the base constructor, so the collision type set here replaces the base's choice.
// Creating both damage entries now is what lets later code count on finding them.
ActorDefinition::ActorDefinition()
{
    m_collisionType = CollisionType::kActor;
    m_damage[DefaultDamageName()] = DamageInfo();
    // The reference stays valid while the fields are filled because nothing is inserted into the
    // map in between.
    DamageInfo& melee = m_damage[MeleeDamageName()];
    melee.m_damageType = InternString("Melee");
    melee.m_damageMaterialType = InternString("melee");
}

// Fields are overlaid with their present values as fallbacks, so a node needs to state only what
// differs. Lists, barks and damage blocks have their own handling below.
void ActorDefinition::Read(const pugi::xml_node& node)
{
    // Has to come first: nothing in this class fills m_visuals, and the hat rule at the end reads
    // the character path from it.
    GameObjectDefinition::Read(node);

    m_skipIntro = Xml::ReadChildBool(node, "SkipIntro", m_skipIntro);
    m_weapon = Xml::ReadChildName(node, "Weapon", m_weapon);
    m_weaponSecondary = Xml::ReadChildName(node, "WeaponSecondary", m_weaponSecondary);
    // The weapon's name is the element's text and this is an attribute beside it, so the element
    // is looked up a second time.
    m_weaponDrawBehindPart =
        Xml::ReadAttributeName(Xml::Child(node, "Weapon"), "DrawBehindPart", m_weaponDrawBehindPart);
    const pugi::xml_node simpleAim = Xml::Child(node, "SimpleAim");
    m_simpleAimRotateBone = Xml::ReadAttributeName(simpleAim, "RotateBone", m_simpleAimRotateBone);
    m_simpleAimAngleBarrier = Xml::ReadAttributeFloat(simpleAim, "AngleBarrier", m_simpleAimAngleBarrier);
    m_aimHoldDelay = Xml::ReadChildFloat(node, "AimHoldDelay", m_aimHoldDelay);
    m_attackPostDelay = Xml::ReadChildFloat(node, "AttackPostDelay", m_attackPostDelay);

    Xml::ReadNameList(node, m_weaponClasses, "WeaponClasses", "WeaponClass");

    // A Hat element brings in the plain name, replacing one that an earlier Read may have
    // prefixed; the rule at the end then works on the new name.
    m_hat = Xml::ReadChildName(node, "Hat", m_hat);
    const pugi::xml_node hat = Xml::Child(node, "Hat");
    m_hatDrawBehindPart = Xml::ReadAttributeName(hat, "DrawBehindPart", m_hatDrawBehindPart);
    m_hatIgnoreTerritory = Xml::ReadAttributeBool(hat, "IgnoreTerritory", m_hatIgnoreTerritory);
    m_rareHatGroup = Xml::ReadChildName(node, "RareHatGroup", m_rareHatGroup);

    // The element names differ from the map keys: ShootDamage fills "Default" and MeleeDamage
    // fills "Melee". Both read over the existing block, so the melee types set by the constructor
    // are the starting values.
    if (const pugi::xml_node shoot = Xml::Child(node, "ShootDamage")) {
        m_damage[DefaultDamageName()].Read(shoot);
    }
    if (const pugi::xml_node melee = Xml::Child(node, "MeleeDamage")) {
        m_damage[MeleeDamageName()].Read(melee);
    }

    // A malformed per-difficulty piece throws AssertReleaseError naming the element.
    Xml::ReadChildIntList(node, "WeaponDamageOverride", m_weaponDamageOverridePerDifficulty);
    // Only the lists are filled; m_weaponDamageOverride and m_meleeDamageOverride are not touched
    // by Read.
    Xml::ReadChildIntList(node, "MeleeDamageOverride", m_meleeDamageOverridePerDifficulty);

    const pugi::xml_node meleeAttack = Xml::Child(node, "MeleeAttack");
    m_meleeAttackBone = Xml::ReadAttributeName(meleeAttack, "Bone", m_meleeAttackBone);
    m_meleeAttackForce = Xml::ReadAttributeVector2(meleeAttack, "Force", m_meleeAttackForce);
    m_meleeAttackDelay = Xml::ReadAttributeFloat(meleeAttack, "Delay", m_meleeAttackDelay);
    m_meleeSound = Xml::ReadChildName(node, "MeleeSound", m_meleeSound);
    m_dodgeMelee = Xml::ReadChildFloat(node, "DodgeMelee", m_dodgeMelee);
    m_meleeReturnDamage = Xml::ReadChildInt(node, "MeleeReturnDamage", m_meleeReturnDamage);
    m_inCoverCollisionBox = Xml::ReadChildRect(node, "InCoverCollisionBox", m_inCoverCollisionBox);
    m_actionsPerTurn = Xml::ReadChildInt(node, "ActionsPerTurn", m_actionsPerTurn);
    m_jumpHeight = Xml::ReadChildInt(node, "JumpHeight", m_jumpHeight);
    m_walkDistance = Xml::ReadChildFloat(node, "WalkDistance", m_walkDistance);
    m_runDistance = Xml::ReadChildFloat(node, "RunDistance", m_runDistance);
    m_walkSpeed = Xml::ReadChildFloat(node, "WalkSpeed", m_walkSpeed);
    m_climbSpeed = Xml::ReadChildFloat(node, "ClimbSpeed", m_climbSpeed);
    m_canApplyModifiers = Xml::ReadChildBool(node, "CanApplyModifiers", m_canApplyModifiers);
    m_canPostCharge = Xml::ReadChildBool(node, "CanPostCharge", m_canPostCharge);
    const pugi::xml_node aimShake = Xml::Child(node, "AimShake");
    m_aimShakeAmplitude = Xml::ReadAttributeFloat(aimShake, "Amplitude", m_aimShakeAmplitude);
    m_aimShakeFrequency = Xml::ReadAttributeFloat(aimShake, "Frequency", m_aimShakeFrequency);
    m_guardCrouch = Xml::ReadChildBool(node, "GuardCrouch", m_guardCrouch);
    m_guardCameraFocus = Xml::ReadChildBool(node, "GuardCameraFocus", m_guardCameraFocus);
    m_renderPriorityWhenCurrent = Xml::ReadChildInt(node, "RenderPriorityWhenCurrent", m_renderPriorityWhenCurrent);
    m_onAlertConversation = Xml::ReadChildName(node, "OnAlertConversation", m_onAlertConversation);
    m_expMultiplier = Xml::ReadChildFloat(node, "ExpMultiplier", m_expMultiplier);
    const pugi::xml_node shield = Xml::Child(node, "Shield");
    m_shieldRangeMultiplier = Xml::ReadAttributeFloat(shield, "RangeMultiplier", m_shieldRangeMultiplier);
    m_shieldModifier = Xml::ReadAttributeName(shield, "Modifier", m_shieldModifier);
    m_damageShrug = Xml::ReadChildInt(node, "DamageShrug", m_damageShrug);
    m_hurtMultiplier = Xml::ReadChildFloat(node, "HurtMultiplier", m_hurtMultiplier);
    m_visualFakeHitPoints = Xml::ReadChildBool(node, "VisualFakeHitPoints", m_visualFakeHitPoints);
    // The element's text is the on/off switch and Value is the number, held in two separate
    // fields.
    m_visualFakeHitPointsValue =
        Xml::ReadAttributeInt(Xml::Child(node, "VisualFakeHitPoints"), "Value", m_visualFakeHitPointsValue);
    m_blockAlert = Xml::ReadChildBool(node, "BlockAlert", m_blockAlert);
    m_activateOnAlert = Xml::ReadChildBool(node, "ActivateOnAlert", m_activateOnAlert);
    m_canTakeCover = Xml::ReadChildBool(node, "CanTakeCover", m_canTakeCover);
    m_canSprint = Xml::ReadChildBool(node, "CanSprint", m_canSprint);
    m_blocksPath = Xml::ReadChildBool(node, "BlocksPath", m_blocksPath);
    m_canIgnoreNearbyCover = Xml::ReadChildBool(node, "CanIgnoreNearbyCover", m_canIgnoreNearbyCover);

    if (const pugi::xml_node barks = Xml::Child(node, "Barks")) {
        // Clears the barks of every type, not just of the types listed in this block.
        if (!Xml::ReadAttributeBool(barks, "Inherit", true)) {
            m_barks.clear();
        }
        for (const pugi::xml_node bark : barks.children("Bark")) {
            // A missing Type attribute yields an empty string, not null, so the dereference below
            // is valid. Such a bark is skipped without an error.
            const char* type = bark.attribute("Type").value();
            if (*type != '\0') {
                // The first bark of a type creates its list and later ones go to the end. If a
                // type already holds A and the block adds B, the list becomes A, B; a repeated
                // bark is kept twice.
                m_barks[InternString(type)].push_back(InternString(bark.child_value()));
            }
        }
    }

    // When present, the element replaces the whole mask; its flags are not added to the earlier
    // ones. When absent, the mask is kept.
    if (const pugi::xml_node pathBlock = Xml::Child(node, "PathBlock")) {
        m_pathBlock = NavigationFlags::Parse(pathBlock.child_value());
    }

    m_ai = Xml::ReadChildName(node, "AI", m_ai);
    // The two limits fall back separately: Total="4" alone over the defaults gives 4 in total and
    // still 3 per parent.
    const pugi::xml_node maxSpawnCount = Xml::Child(node, "MaxSpawnCount");
    m_maxSpawnCountTotal = Xml::ReadAttributeInt(maxSpawnCount, "Total", m_maxSpawnCountTotal);
    m_maxSpawnCountPerParent = Xml::ReadAttributeInt(maxSpawnCount, "PerParent", m_maxSpawnCountPerParent);
    m_landingSound = Xml::ReadChildName(node, "LandingSound", m_landingSound);
    m_heavyLandingSound = Xml::ReadChildName(node, "HeavyLandingSound", m_heavyLandingSound);
    m_endAimSound = Xml::ReadChildName(node, "EndAimSound", m_endAimSound);
    m_enterCoverSound = Xml::ReadChildName(node, "EnterCoverSound", m_enterCoverSound);
    m_leaveCoverSound = Xml::ReadChildName(node, "LeaveCoverSound", m_leaveCoverSound);
    m_hatHitSound = Xml::ReadChildName(node, "HatHitSound", m_hatHitSound);
    m_walkSound = Xml::ReadChildName(node, "WalkSound", m_walkSound);
    m_climbSound = Xml::ReadChildName(node, "ClimbSound", m_climbSound);

    Xml::ReadNameList(node, m_actions, "Actions", "Action");

    m_effectScale = ReadXmlVector2(node, "EffectScale", m_effectScale);

    // Must stay after the hat, IgnoreTerritory and the base fields have been read, since it
    // decides from all of them.
    ApplyHatNameRule();
}

// With the character "Characters/Desert/Raider", the hat "Cap" becomes "Desert_Cap". A second pass
// finds the folder at the start and leaves it alone.
void ActorDefinition::ApplyHatNameRule()
{
    // An abstract entry keeps the plain hat name, so the prefix is not fixed before a concrete
    // entry's own character folder is known.
    if (IsAbstract() || m_hat.empty() || m_hatIgnoreTerritory) {
        return;
    }
    constexpr std::string_view kCharacters = "Characters/";
    const std::string_view character(m_visuals.m_rigidCharacter.c_str());
    // The comparison is case-sensitive and anchored at the start; a character path from elsewhere,
    // or none at all, leaves the hat unchanged.
    if (!character.starts_with(kCharacters)) {
        return;
    }
    std::string_view folder = character.substr(kCharacters.size());
    // "Desert/Raider" has its slash at 6, so "Desert" is kept. With no slash, find returns npos
    // and the whole remainder counts as the folder.
    folder = folder.substr(0, folder.find('/'));
    const std::string_view hat(m_hat.c_str());
    // Only the folder name is compared, without the underscore, so with folder "Desert" a hat
    // called "DesertCap" also counts as already prefixed.
    if (folder.empty() || folder == "Common" || hat.starts_with(folder)) {
        return;
    }
    // Built in a separate string because the hat view still points at the text of m_hat, which is
    // assigned only afterwards. For "Desert" and "Cap" the reserved size is 6 + 1 + 3 = 10.
    std::string prefixed;
    prefixed.reserve(folder.size() + 1 + hat.size());
    prefixed.append(folder).append("_").append(hat);
    m_hat = InternString(prefixed.c_str());
}

// Adds no actor step. The base call has to stay, because this override would otherwise keep the
// base's post-load work from running for actors.
void ActorDefinition::PostLoad()
{
    GameObjectDefinition::PostLoad();
}

} // namespace zov
