/*
 * Fills one set of game-wide settings from an XML entry and hands out the entry named "default".
 * The table built in GetTable owns the entries, GetDefault looks one up, and Read copies the
 * values of a node into the fields inherited from ConstantsValues. Most settings follow one
 * pattern: the field's current value goes in as the fallback and the result is assigned back, so
 * what the XML leaves out stays as it was. The new campaign's crew is the exception, being
 * collected apart and swapped in as a whole.
 */
#include "Constants.h"

#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<Constants>& Constants::GetTable()
{
    // Built on the first call rather than at program start, so code running during static
    // initialisation can ask for the table without depending on the order in which source files
    // are initialised. Every later call returns the same object, so references to the table stay
    // good for the rest of the run.
    static DefinitionTable<Constants> table("Constants", "Settings", "Name", "Definitions/constants.xml", 2);
    return table;
}

const Constants& Constants::GetDefault()
{
    // Looks the entry up by name on each call and returns a reference to it, not a copy. The table
    // has to be loaded first, because nothing here triggers loading.
    return GetTable().Get("default");
}

void Constants::Read(const pugi::xml_node& node)
{
    // The third argument is the field itself, which makes its present value the fallback. An entry
    // without ItemSellValue therefore keeps 0.5, while one that gives 0.25 stores 0.25. A new
    // field needs the same form: a literal fallback here would overrule the initialiser in
    // ConstantsValues and anything read into the object earlier.
    m_playerFaction = Xml::ReadChildName(node, "PlayerFaction", m_playerFaction);
    // Settings that belong together are attributes of one grouping element, while the others are
    // children of the entry itself. The two forms are not interchangeable: a Start child directly
    // under the entry is not looked at. When the element is absent the handle is null, and the
    // attributes read from it fall back like any other missing value.
    const pugi::xml_node outset = Xml::Child(node, "Outset");
    m_outsetStart = Xml::ReadAttributeName(outset, "Start", m_outsetStart);
    m_outsetSkipTutorial = Xml::ReadAttributeName(outset, "SkipTutorial", m_outsetSkipTutorial);
    m_itemSellValue = Xml::ReadChildFloat(node, "ItemSellValue", m_itemSellValue);
    m_rareItemSellValue = Xml::ReadChildFloat(node, "RareItemSellValue", m_rareItemSellValue);
    m_captain = Xml::ReadChildName(node, "Captain", m_captain);
    m_spaceShip = Xml::ReadChildName(node, "SpaceShip", m_spaceShip);
    // The names of both ships have no built-in text to fall back on, unlike the captain and the
    // space ship above. PlayerShip and EvacShip are read separately, so giving one does not fill
    // in the other.
    const pugi::xml_node playerShip = Xml::Child(node, "PlayerShip");
    m_playerShipPatchset = Xml::ReadAttributeName(playerShip, "Patchset", m_playerShipPatchset);
    m_playerShipPatch = Xml::ReadAttributeName(playerShip, "Patch", m_playerShipPatch);
    m_playerShipHull = Xml::ReadAttributeName(playerShip, "Hull", m_playerShipHull);
    const pugi::xml_node evacShip = Xml::Child(node, "EvacShip");
    m_evacShipPatchset = Xml::ReadAttributeName(evacShip, "Patchset", m_evacShipPatchset);
    m_evacShipPatch = Xml::ReadAttributeName(evacShip, "Patch", m_evacShipPatch);
    m_evacShipHull = Xml::ReadAttributeName(evacShip, "Hull", m_evacShipHull);
    const pugi::xml_node music = Xml::Child(node, "Music");
    m_musicMainMenu = Xml::ReadAttributeName(music, "MainMenu", m_musicMainMenu);
    m_musicCredits = Xml::ReadAttributeName(music, "Credits", m_musicCredits);
    m_musicLoadout = Xml::ReadAttributeName(music, "Loadout", m_musicLoadout);
    m_musicMissionVictory = Xml::ReadAttributeName(music, "MissionVictory", m_musicMissionVictory);
    // The two conversation factors of this element start at 1.0 and its fades and delays at 0.0,
    // so an entry without Music ends up with exactly those numbers.
    m_musicConversationFactor = Xml::ReadAttributeFloat(music, "ConversationFactor", m_musicConversationFactor);
    m_musicConversationFadeTime = Xml::ReadAttributeFloat(music, "ConversationFadeTime", m_musicConversationFadeTime);
    m_musicConversationFadeDelay =
        Xml::ReadAttributeFloat(music, "ConversationFadeDelay", m_musicConversationFadeDelay);
    m_musicFadeIn = Xml::ReadAttributeFloat(music, "FadeIn", m_musicFadeIn);
    m_musicFadeOut = Xml::ReadAttributeFloat(music, "FadeOut", m_musicFadeOut);
    m_musicCombatIntroFade = Xml::ReadAttributeFloat(music, "CombatIntroFade", m_musicCombatIntroFade);
    m_musicCombatOutroFade = Xml::ReadAttributeFloat(music, "CombatOutroFade", m_musicCombatOutroFade);
    m_musicCombatOutroDelay = Xml::ReadAttributeFloat(music, "CombatOutroDelay", m_musicCombatOutroDelay);
    // The override values have fields of their own and do not fall back to the plain ones: a file
    // that sets FadeIn to 2 and says nothing of OverrideFadeIn still gets 0 for the latter.
    m_musicOverrideFadeIn = Xml::ReadAttributeFloat(music, "OverrideFadeIn", m_musicOverrideFadeIn);
    m_musicOverrideFadeOut = Xml::ReadAttributeFloat(music, "OverrideFadeOut", m_musicOverrideFadeOut);
    m_musicOverrideConversationFactor =
        Xml::ReadAttributeFloat(music, "OverrideConversationFactor", m_musicOverrideConversationFactor);
    m_constantSoundsSpaceFactor = Xml::ReadChildFloat(node, "ConstantSoundsSpaceFactor", m_constantSoundsSpaceFactor);
    m_spaceCameraSpeed = Xml::ReadChildFloat(node, "SpaceCameraSpeed", m_spaceCameraSpeed);
    // Both limits travel in one child, so they are replaced as a pair. Without the child the pair
    // stays at 0.8 and 3.0.
    m_spaceCameraMinMaxZoom = ReadXmlVector2(node, "SpaceCameraMinMaxZoom", m_spaceCameraMinMaxZoom);
    // Only these five camera settings are attributes of Camera. The space, conversation, intro,
    // projectile, victory, teleport and trap camera values are children of the entry, whatever
    // their names suggest.
    const pugi::xml_node camera = Xml::Child(node, "Camera");
    m_cameraDamping = Xml::ReadAttributeFloat(camera, "Damping", m_cameraDamping);
    m_cameraDampingRoaming = Xml::ReadAttributeFloat(camera, "DampingRoaming", m_cameraDampingRoaming);
    m_cameraHeightOffset = Xml::ReadAttributeFloat(camera, "HeightOffset", m_cameraHeightOffset);
    m_cameraHeightOffsetRoaming = Xml::ReadAttributeFloat(camera, "HeightOffsetRoaming", m_cameraHeightOffsetRoaming);
    m_cameraTileChangeSpeedMultiplier =
        Xml::ReadAttributeFloat(camera, "TileChangeSpeedMultiplier", m_cameraTileChangeSpeedMultiplier);
    m_waitBetweenRounds = Xml::ReadChildFloat(node, "WaitBetweenRounds", m_waitBetweenRounds);
    m_waitBetweenFactions = Xml::ReadChildFloat(node, "WaitBetweenFactions", m_waitBetweenFactions);
    // Minimum and maximum are separate children here and for the bullet time duration, each with
    // its own fallback, so a file may move one end only. BulletTimeDurationMin given alone as 1.5
    // yields a range of 1.5 to 2.0, the upper end being the default.
    m_conversationCameraTimeMin = Xml::ReadChildFloat(node, "ConversationCameraTimeMin", m_conversationCameraTimeMin);
    m_conversationCameraTimeMax = Xml::ReadChildFloat(node, "ConversationCameraTimeMax", m_conversationCameraTimeMax);
    m_conversationCameraDistanceMin =
        Xml::ReadChildFloat(node, "ConversationCameraDistanceMin", m_conversationCameraDistanceMin);
    m_conversationCameraDistanceMax =
        Xml::ReadChildFloat(node, "ConversationCameraDistanceMax", m_conversationCameraDistanceMax);
    m_introCameraEnemySpeed = Xml::ReadChildFloat(node, "IntroCameraEnemySpeed", m_introCameraEnemySpeed);
    m_introCameraReinforcementsSpeed =
        Xml::ReadChildFloat(node, "IntroCameraReinforcementsSpeed", m_introCameraReinforcementsSpeed);
    m_introCameraLingerTime = Xml::ReadChildFloat(node, "IntroCameraLingerTime", m_introCameraLingerTime);
    m_introCameraLingerTimeFinal =
        Xml::ReadChildFloat(node, "IntroCameraLingerTimeFinal", m_introCameraLingerTimeFinal);
    m_projectileCameraLingerTime =
        Xml::ReadChildFloat(node, "ProjectileCameraLingerTime", m_projectileCameraLingerTime);
    // The hurt and kill times start with "Camera" but are children of the entry, not attributes of
    // the Camera element read above.
    m_cameraLingerTimeHurt = Xml::ReadChildFloat(node, "CameraLingerTimeHurt", m_cameraLingerTimeHurt);
    m_cameraLingerTimeKill = Xml::ReadChildFloat(node, "CameraLingerTimeKill", m_cameraLingerTimeKill);
    m_actorEffectCameraSpeed = Xml::ReadChildFloat(node, "ActorEffectCameraSpeed", m_actorEffectCameraSpeed);
    m_actorEffectCameraLingerTime =
        Xml::ReadChildFloat(node, "ActorEffectCameraLingerTime", m_actorEffectCameraLingerTime);
    m_victoryCameraApproachTime = Xml::ReadChildFloat(node, "VictoryCameraApproachTime", m_victoryCameraApproachTime);
    m_victoryCameraZoom = Xml::ReadChildFloat(node, "VictoryCameraZoom", m_victoryCameraZoom);
    m_victoryMusicTime = Xml::ReadChildFloat(node, "VictoryMusicTime", m_victoryMusicTime);
    m_victoryBannerTime = Xml::ReadChildFloat(node, "VictoryBannerTime", m_victoryBannerTime);
    m_victoryFanfareTime = Xml::ReadChildFloat(node, "VictoryFanfareTime", m_victoryFanfareTime);
    m_victoryCompleteTime = Xml::ReadChildFloat(node, "VictoryCompleteTime", m_victoryCompleteTime);
    m_teleportCameraSpeed = Xml::ReadChildFloat(node, "TeleportCameraSpeed", m_teleportCameraSpeed);
    m_teleportCameraLingerTime = Xml::ReadChildFloat(node, "TeleportCameraLingerTime", m_teleportCameraLingerTime);
    m_trapCameraSpeed = Xml::ReadChildFloat(node, "TrapCameraSpeed", m_trapCameraSpeed);
    m_trapCameraTriggerTime = Xml::ReadChildFloat(node, "TrapCameraTriggerTime", m_trapCameraTriggerTime);
    m_trapCameraLingerTime = Xml::ReadChildFloat(node, "TrapCameraLingerTime", m_trapCameraLingerTime);
    m_bulletTimeTimeFactor = Xml::ReadChildFloat(node, "BulletTimeTimeFactor", m_bulletTimeTimeFactor);
    // The forced factor is a value of its own, not derived from BulletTimeTimeFactor: changing
    // that one from 0.3 to 0.5 leaves the forced factor at 0.1.
    m_bulletTimeForcedTimeFactor =
        Xml::ReadChildFloat(node, "BulletTimeForcedTimeFactor", m_bulletTimeForcedTimeFactor);
    m_bulletTimeKillshotChance = Xml::ReadChildFloat(node, "BulletTimeKillshotChance", m_bulletTimeKillshotChance);
    m_bulletTimeDurationMin = Xml::ReadChildFloat(node, "BulletTimeDurationMin", m_bulletTimeDurationMin);
    m_bulletTimeDurationMax = Xml::ReadChildFloat(node, "BulletTimeDurationMax", m_bulletTimeDurationMax);
    m_bulletTimeForcedExtraDuration =
        Xml::ReadChildFloat(node, "BulletTimeForcedExtraDuration", m_bulletTimeForcedExtraDuration);
    m_bulletTimeGlobalCooldown = Xml::ReadChildFloat(node, "BulletTimeGlobalCooldown", m_bulletTimeGlobalCooldown);
    m_hatPickupCameraLingerTime = Xml::ReadChildFloat(node, "HatPickupCameraLingerTime", m_hatPickupCameraLingerTime);
    const pugi::xml_node grayedOut = Xml::Child(node, "GrayedOut");
    m_grayedOutAmountNoActions = Xml::ReadAttributeFloat(grayedOut, "AmountNoActions", m_grayedOutAmountNoActions);
    m_grayedOutAmountIgnored = Xml::ReadAttributeFloat(grayedOut, "AmountIgnored", m_grayedOutAmountIgnored);
    m_grayedOutFadeSpeed = Xml::ReadAttributeFloat(grayedOut, "FadeSpeed", m_grayedOutFadeSpeed);
    const pugi::xml_node minimap = Xml::Child(node, "Minimap");
    // All four channels come from a single attribute, so a colour is replaced as a whole. The
    // fallback is black with an alpha of 1.
    m_minimapFowColor = Xml::ReadAttributeColor4(minimap, "FowColor", m_minimapFowColor);
    const pugi::xml_node difficulty = Xml::Child(node, "Difficulty");
    // The attribute is called DefaultVal, not DefaultDifficulty like the field. Only the name is
    // stored, and this method does not check that such a difficulty exists.
    m_defaultDifficulty = Xml::ReadAttributeName(difficulty, "DefaultVal", m_defaultDifficulty);
    m_introCutscene = Xml::ReadChildName(node, "IntroCutscene", m_introCutscene);
    m_inventoryStartSize = Xml::ReadChildInt(node, "InventoryStartSize", m_inventoryStartSize);
    m_showMeleeMarkerOnRunDistance =
        Xml::ReadChildBool(node, "ShowMeleeMarkerOnRunDistance", m_showMeleeMarkerOnRunDistance);
    // This handle serves the two numbers and also the crew loop below. If the element is missing,
    // the loop runs over an empty range and the crew stays untouched.
    const pugi::xml_node newCampaign = Xml::Child(node, "NewCampaign");
    m_newCampaignMissionCount = Xml::ReadAttributeInt(newCampaign, "MissionCount", m_newCampaignMissionCount);
    m_newCampaignCapacity = Xml::ReadAttributeInt(newCampaign, "Capacity", m_newCampaignCapacity);
    // Members given in the file replace the whole default crew, never merge with it.
    std::vector<NewCampaignMember> members;
    for (const pugi::xml_node member : newCampaign.children("Member")) {
        // There is no earlier member to fall back on, so a missing attribute gives a
        // default-constructed name instead of a value from the default crew. Members keep the
        // order of the file, which matters because the first ones go on the first mission.
        members.push_back({Xml::ReadAttributeName(member, "Name", mapped_const_string_ref()),
            Xml::ReadAttributeName(member, "Weapon", mapped_const_string_ref())});
    }
    // Without this test a NewCampaign element that only sets Capacity would wipe out the crew.
    // With it, no Member keeps the three defaults, and a single Member makes a crew of one.
    if (!members.empty()) {
        m_newCampaignCrew = std::move(members);
    }
    const pugi::xml_node perkRules = Xml::Child(node, "PerkRules");
    // This has to be a reference: the assignments below write through it into the definition,
    // whereas a copy would be dropped at the end of the method.
    PerkRuleNames& rules = m_perkRules;
    // Unlike the crew, the rule names are replaced one at a time. A file that gives only
    // VampirePerk changes that name and keeps the other nine.
    rules.m_explosionResistancePerk =
        Xml::ReadAttributeName(perkRules, "ExplosionResistancePerk", rules.m_explosionResistancePerk);
    rules.m_reserveBatteryPerk = Xml::ReadAttributeName(perkRules, "ReserveBatteryPerk", rules.m_reserveBatteryPerk);
    rules.m_flankerCritPerk = Xml::ReadAttributeName(perkRules, "FlankerCritPerk", rules.m_flankerCritPerk);
    rules.m_vampirePerk = Xml::ReadAttributeName(perkRules, "VampirePerk", rules.m_vampirePerk);
    rules.m_chargeBeamAction = Xml::ReadAttributeName(perkRules, "ChargeBeamAction", rules.m_chargeBeamAction);
    rules.m_madDogModifier = Xml::ReadAttributeName(perkRules, "MadDogModifier", rules.m_madDogModifier);
    rules.m_madDogCounter = Xml::ReadAttributeName(perkRules, "MadDogCounter", rules.m_madDogCounter);
    rules.m_paybackActor = Xml::ReadAttributeName(perkRules, "PaybackActor", rules.m_paybackActor);
    rules.m_paybackAction = Xml::ReadAttributeName(perkRules, "PaybackAction", rules.m_paybackAction);
    rules.m_paybackAchievement = Xml::ReadAttributeName(perkRules, "PaybackAchievement", rules.m_paybackAchievement);
    // Read from the entry again, not from PerkRules.
    m_shopSoldOutCharacter = Xml::ReadChildName(node, "ShopSoldOutCharacter", m_shopSoldOutCharacter);
}

} // namespace zov
