#pragma once

#include "Color4.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// The values of the game-wide constants, kept apart from the definition's name so
// that two sets compare with ==. Each default is the value an entry gets when its
// file leaves the field out.
struct ConstantsValues
{
    mapped_const_string_ref m_playerFaction = InternString("rangers");
    mapped_const_string_ref m_outsetStart = InternString("start");
    mapped_const_string_ref m_outsetSkipTutorial = InternString("skip_tutorial");
    float m_itemSellValue = 0.5f;
    float m_rareItemSellValue = 0.125f;
    mapped_const_string_ref m_captain = InternString("marlow");
    mapped_const_string_ref m_spaceShip = InternString("player_ship");
    mapped_const_string_ref m_playerShipPatchset;
    mapped_const_string_ref m_playerShipPatch;
    mapped_const_string_ref m_playerShipHull;
    mapped_const_string_ref m_evacShipPatchset;
    mapped_const_string_ref m_evacShipPatch;
    mapped_const_string_ref m_evacShipHull;
    mapped_const_string_ref m_musicMainMenu;
    mapped_const_string_ref m_musicCredits;
    mapped_const_string_ref m_musicLoadout;
    mapped_const_string_ref m_musicMissionVictory;
    float m_musicConversationFactor = 1.0f;
    float m_musicConversationFadeTime = 0.0f;
    float m_musicConversationFadeDelay = 0.0f;
    float m_musicFadeIn = 0.0f;
    float m_musicFadeOut = 0.0f;
    float m_musicCombatIntroFade = 0.0f;
    float m_musicCombatOutroFade = 0.0f;
    float m_musicCombatOutroDelay = 0.0f;
    float m_musicOverrideFadeIn = 0.0f;
    float m_musicOverrideFadeOut = 0.0f;
    float m_musicOverrideConversationFactor = 1.0f;
    float m_constantSoundsSpaceFactor = 0.3f;
    float m_spaceCameraSpeed = 2100.0f;
    fpVector2 m_spaceCameraMinMaxZoom = fpVector2(0.8f, 3.0f);
    float m_cameraDamping = 0.001f;
    float m_cameraDampingRoaming = 0.001f;
    float m_cameraHeightOffset = 0.0f;
    float m_cameraHeightOffsetRoaming = 0.0f;
    float m_cameraTileChangeSpeedMultiplier = 1.0f;
    float m_waitBetweenRounds = 0.4f;
    float m_waitBetweenFactions = 0.4f;
    float m_conversationCameraTimeMin = 0.0f;
    float m_conversationCameraTimeMax = 0.0f;
    float m_conversationCameraDistanceMin = 0.0f;
    float m_conversationCameraDistanceMax = 0.0f;
    float m_introCameraEnemySpeed = 2000.0f;
    float m_introCameraReinforcementsSpeed = 2000.0f;
    float m_introCameraLingerTime = 0.5f;
    float m_introCameraLingerTimeFinal = 0.8f;
    float m_projectileCameraLingerTime = 1.0f;
    float m_cameraLingerTimeHurt = 1.0f;
    float m_cameraLingerTimeKill = 1.0f;
    float m_actorEffectCameraSpeed = 2000.0f;
    float m_actorEffectCameraLingerTime = 1.0f;
    float m_victoryCameraApproachTime = 0.0f;
    float m_victoryCameraZoom = 1.0f;
    float m_victoryMusicTime = 0.0f;
    float m_victoryBannerTime = 1.0f;
    float m_victoryFanfareTime = 1.5f;
    float m_victoryCompleteTime = 3.0f;
    float m_teleportCameraSpeed = 2000.0f;
    float m_teleportCameraLingerTime = 1.0f;
    float m_trapCameraSpeed = 2000.0f;
    float m_trapCameraTriggerTime = 0.0f;
    float m_trapCameraLingerTime = 1.5f;
    float m_bulletTimeTimeFactor = 0.3f;
    float m_bulletTimeForcedTimeFactor = 0.1f;
    float m_bulletTimeKillshotChance = 0.5f;
    float m_bulletTimeDurationMin = 1.0f;
    float m_bulletTimeDurationMax = 2.0f;
    float m_bulletTimeForcedExtraDuration = 2.0f;
    float m_bulletTimeGlobalCooldown = 60.0f;
    float m_hatPickupCameraLingerTime = 1.5f;
    float m_grayedOutAmountNoActions = 0.4f;
    float m_grayedOutAmountIgnored = 0.75f;
    float m_grayedOutFadeSpeed = 3.2f;
    Color4 m_minimapFowColor = Color4(0.0f, 0.0f, 0.0f, 1.0f);
    mapped_const_string_ref m_defaultDifficulty = InternString("Regular");
    // The cutscene a new campaign plays before its first world.
    mapped_const_string_ref m_introCutscene = InternString("Scavenger");
    int32_t m_inventoryStartSize = 0;
    bool m_showMeleeMarkerOnRunDistance = false;

    // A new campaign's crew: every member joins the roster with its weapon in the
    // inventory, the first m_newCampaignMissionCount of them go on the first mission.
    struct NewCampaignMember
    {
        mapped_const_string_ref m_name;
        mapped_const_string_ref m_weapon;
        bool operator==(const NewCampaignMember&) const = default;
    };
    std::vector<NewCampaignMember> m_newCampaignCrew = {
        {InternString("marlow"), InternString("scoped_00")},
        {InternString("brine"), InternString("demo_revolver")},
        {InternString("tully"), InternString("smg_01")},
    };
    int32_t m_newCampaignMissionCount = 2;
    int32_t m_newCampaignCapacity = 20;

    // The perk, action, persona, modifier and achievement names that the passive-ability
    // rules look up by name (element PerkRules, one attribute each).
    struct PerkRuleNames
    {
        // A perk that limits the damage an actor does to itself to 1.
        mapped_const_string_ref m_explosionResistancePerk = InternString("steady_explosion_resistance");
        // A perk that keeps one beam charge when the charges run out.
        mapped_const_string_ref m_reserveBatteryPerk = InternString("ghost_reserve_battery");
        // A perk that makes flanking hits critical.
        mapped_const_string_ref m_flankerCritPerk = InternString("flanker_crit");
        // A perk applied when its owner deals melee damage while hurt.
        mapped_const_string_ref m_vampirePerk = InternString("vampire");
        // The action whose kills gather no beam charges.
        mapped_const_string_ref m_chargeBeamAction = InternString("ghost_charge_beam");
        // The modifier that, with IgnoreMaxKillerCount, raises m_madDogCounter per kill.
        mapped_const_string_ref m_madDogModifier = InternString("mad_dog");
        mapped_const_string_ref m_madDogCounter = InternString("cntr_mad_dog");
        // The actor, action and achievement of paying a soak source back.
        mapped_const_string_ref m_paybackActor = InternString("brine");
        mapped_const_string_ref m_paybackAction = InternString("double_shot");
        mapped_const_string_ref m_paybackAchievement = InternString("ach_payback_double_shot");
        bool operator==(const PerkRuleNames&) const = default;
    };
    PerkRuleNames m_perkRules;

    // The look a shop object takes when its item is sold out.
    mapped_const_string_ref m_shopSoldOutCharacter = InternString("Sprites/Common/Pickups/sold_out_sign.irc");

    bool operator==(const ConstantsValues&) const = default;
};

// Game-wide tunables: factions, ships, music fades, cameras, turn pauses, bullet time
// and the like. A file may hold several entries; the game reads only "default", and
// reads it through GetDefault each time it needs a value, never caching the entry.
class Constants : public DefinitionBase_AutoDecl<Constants>, public ConstantsValues
{
public:
    // Definitions/constants.xml, entries Settings keyed by their Name child, group 2.
    static DefinitionTable<Constants>& GetTable();
    // The entry "default". Content without it is a data fault: AssertReleaseError
    // naming the table and the entry. Only after group 2 has loaded.
    static const Constants& GetDefault();

    void Read(const pugi::xml_node& node) override;
};

} // namespace zov
