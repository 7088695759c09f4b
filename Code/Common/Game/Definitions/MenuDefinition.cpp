/*
 * Loads the menu and interface settings of a definition entry from XML into plain fields. Read
 * takes most switches first, then scales and offsets, then names, and last the button and grid
 * sizes. Nearly all reads pass the field's present value as the fallback and store the result in
 * the same field, which is how an inherited value survives an entry that omits it. Read only
 * stores and derives no setting from another. GetDefaultMenuDefinition serves the entry keyed
 * "default", so the table has to be loaded before it is called.
 */
#include "MenuDefinition.h"

#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<MenuDefinition>& MenuDefinition::GetTable()
{
    // Constructed on the first call and shared afterwards, so even a call made during static
    // initialization finds a constructed table. The last argument is the load group, 2 here where
    // materials use 3.
    static DefinitionTable<MenuDefinition> table("MenuDefinitions", "MenuDefinition", "Name", "Definitions/menus.xml",
                                                 2);
    return table;
}

const MenuDefinition& GetDefaultMenuDefinition()
{
    // Searches by key on each call and caches nothing here, so the result follows the table's
    // current content.
    return MenuDefinition::GetTable().Get("default");
}

void MenuDefinition::Read(const pugi::xml_node& node)
{
    // Field and element names are paired by hand, and each field appears twice, as target and as
    // fallback. If a copied line kept another field as its fallback, an entry without the element
    // would silently take that other setting's value. Each of these lines touches only its own
    // field, so their order carries no meaning.
    m_mouseEdgeScrolling = Xml::ReadChildBool(node, "MouseEdgeScrolling", m_mouseEdgeScrolling);
    m_enableAchievements = Xml::ReadChildBool(node, "EnableAchievements", m_enableAchievements);
    m_mainMenuExit = Xml::ReadChildBool(node, "MainMenuExit", m_mainMenuExit);
    m_videoOptions = Xml::ReadChildBool(node, "VideoOptions", m_videoOptions);
    m_advancedVideoOptions = Xml::ReadChildBool(node, "AdvancedVideoOptions", m_advancedVideoOptions);
    m_inputOptions = Xml::ReadChildBool(node, "InputOptions", m_inputOptions);
    m_inputShowPreviousActions = Xml::ReadChildBool(node, "InputShowPreviousActions", m_inputShowPreviousActions);
    m_inputShowQuickActions = Xml::ReadChildBool(node, "InputShowQuickActions", m_inputShowQuickActions);
    m_directAimOption = Xml::ReadChildBool(node, "DirectAimOption", m_directAimOption);
    m_skipIntroOption = Xml::ReadChildBool(node, "SkipIntroOption", m_skipIntroOption);
    m_aimSensitivityOption = Xml::ReadChildBool(node, "AimSensitivityOption", m_aimSensitivityOption);
    m_confirmGuardOption = Xml::ReadChildBool(node, "ConfirmGuardOption", m_confirmGuardOption);
    m_loadoutInventoryOpaque = Xml::ReadChildBool(node, "LoadoutInventoryOpaque", m_loadoutInventoryOpaque);
    m_hideButtonsUI = Xml::ReadChildBool(node, "HideButtonsUI", m_hideButtonsUI);
    m_showActionInStatusUI = Xml::ReadChildBool(node, "ShowActionInStatusUI", m_showActionInStatusUI);
    m_toggleActionsButtons = Xml::ReadChildBool(node, "ToggleActionsButtons", m_toggleActionsButtons);
    m_lateScrollButtonsActive = Xml::ReadChildBool(node, "LateScrollButtonsActive", m_lateScrollButtonsActive);
    m_pathBlocksPause = Xml::ReadChildBool(node, "PathBlocksPause", m_pathBlocksPause);
    m_pauseMenuOverlay = Xml::ReadChildBool(node, "PauseMenuOverlay", m_pauseMenuOverlay);
    m_spaceMapMouseControl = Xml::ReadChildBool(node, "SpaceMapMouseControl", m_spaceMapMouseControl);
    m_roamingMouseControl = Xml::ReadChildBool(node, "RoamingMouseControl", m_roamingMouseControl);
    m_roamingCameraActorFocusOnTap =
        Xml::ReadChildBool(node, "RoamingCameraActorFocusOnTap", m_roamingCameraActorFocusOnTap);
    m_tapPingEffect = Xml::ReadChildBool(node, "TapPingEffect", m_tapPingEffect);
    m_aimMouseControl = Xml::ReadChildBool(node, "AimMouseControl", m_aimMouseControl);
    m_noAimGizmoMouseHover = Xml::ReadChildBool(node, "NoAimGizmoMouseHover", m_noAimGizmoMouseHover);
    m_rightStickControlsCamera = Xml::ReadChildBool(node, "RightStickControlsCamera", m_rightStickControlsCamera);
    m_crewUIVertical = Xml::ReadChildBool(node, "CrewUIVertical", m_crewUIVertical);
    m_actionsUIVertical = Xml::ReadChildBool(node, "ActionsUIVertical", m_actionsUIVertical);
    m_alwaysDrawPauseSubMenu = Xml::ReadChildBool(node, "AlwaysDrawPauseSubMenu", m_alwaysDrawPauseSubMenu);
    m_actionsUIDescDynamic = Xml::ReadChildBool(node, "ActionsUIDescDynamic", m_actionsUIDescDynamic);
    m_spaceMapBriefingDynamic = Xml::ReadChildBool(node, "SpaceMapBriefingDynamic", m_spaceMapBriefingDynamic);
    m_spaceMapBriefingLockedPosition =
        Xml::ReadChildBool(node, "SpaceMapBriefingLockedPosition", m_spaceMapBriefingLockedPosition);
    m_menuDynamicWidth = Xml::ReadChildBool(node, "MenuDynamicWidth", m_menuDynamicWidth);
    m_actionIndicatorWorldSpace = Xml::ReadChildBool(node, "ActionIndicatorWorldSpace", m_actionIndicatorWorldSpace);
    m_logoDuringRankingMenu = Xml::ReadChildBool(node, "LogoDuringRankingMenu", m_logoDuringRankingMenu);
    m_rightAdjustMissionIcons = Xml::ReadChildBool(node, "RightAdjustMissionIcons", m_rightAdjustMissionIcons);
    m_topCenterAdjustCrewMenu = Xml::ReadChildBool(node, "TopCenterAdjustCrewMenu", m_topCenterAdjustCrewMenu);
    m_topCenterAdjustExpCrewList = Xml::ReadChildBool(node, "TopCenterAdjustExpCrewList", m_topCenterAdjustExpCrewList);
    m_loadoutConfirmTextSeparated =
        Xml::ReadChildBool(node, "LoadoutConfirmTextSeparated", m_loadoutConfirmTextSeparated);
    m_slidersAutoDeselectOnRelease =
        Xml::ReadChildBool(node, "SlidersAutoDeselectOnRelease", m_slidersAutoDeselectOnRelease);
    m_aimOnEnemyClick = Xml::ReadChildBool(node, "AimOnEnemyClick", m_aimOnEnemyClick);
    m_enableZoom = Xml::ReadChildBool(node, "EnableZoom", m_enableZoom);
    m_hideNameLabel = Xml::ReadChildBool(node, "HideNameLabel", m_hideNameLabel);
    // XML names are case-sensitive in pugixml, and this one is written with Ui where others, such
    // as HideButtonsUI, have UI. The data has to match this spelling.
    m_fadeUiWhileFrozen = Xml::ReadChildBool(node, "FadeUiWhileFrozen", m_fadeUiWhileFrozen);
    m_clickableCovers = Xml::ReadChildBool(node, "ClickableCovers", m_clickableCovers);
    m_tacticsBarPauseToTheLeft = Xml::ReadChildBool(node, "TacticsBarPauseToTheLeft", m_tacticsBarPauseToTheLeft);
    m_tacticsBarCenterButtonsAsGroup =
        Xml::ReadChildBool(node, "TacticsBarCenterButtonsAsGroup", m_tacticsBarCenterButtonsAsGroup);
    m_indicatorBarsForceBorders = Xml::ReadChildBool(node, "IndicatorBarsForceBorders", m_indicatorBarsForceBorders);
    // Stored apart from IndicatorBarsForceBorders, with no precedence settled here: an entry that
    // turns both on leaves both fields true.
    m_roamingIndicatorBarDisableBorders =
        Xml::ReadChildBool(node, "RoamingIndicatorBarDisableBorders", m_roamingIndicatorBarDisableBorders);
    m_tacticsBarForceBorders = Xml::ReadChildBool(node, "TacticsBarForceBorders", m_tacticsBarForceBorders);
    // This element carries two settings: the switch read here and the Value attribute read after
    // the run of switches. Renaming the element means changing both lookups.
    m_tacticsBarWidthOverride = Xml::ReadChildBool(node, "TacticsBarWidthOverride", m_tacticsBarWidthOverride);
    m_tacticsBarCrossBackButton = Xml::ReadChildBool(node, "TacticsBarCrossBackButton", m_tacticsBarCrossBackButton);
    m_missionBriefBarForceBorders =
        Xml::ReadChildBool(node, "MissionBriefBarForceBorders", m_missionBriefBarForceBorders);
    m_alwaysShowAimGizmo = Xml::ReadChildBool(node, "AlwaysShowAimGizmo", m_alwaysShowAimGizmo);
    m_tapToConfirmMove = Xml::ReadChildBool(node, "TapToConfirmMove", m_tapToConfirmMove);
    m_axisSnapEnabled = Xml::ReadChildBool(node, "AxisSnapEnabled", m_axisSnapEnabled);
    m_tapOnTalkUIToContinue = Xml::ReadChildBool(node, "TapOnTalkUIToContinue", m_tapOnTalkUIToContinue);
    m_tapOnMissionCompleteToContinue =
        Xml::ReadChildBool(node, "TapOnMissionCompleteToContinue", m_tapOnMissionCompleteToContinue);
    m_shopMenuCanOpenOnlyWhenNear =
        Xml::ReadChildBool(node, "ShopMenuCanOpenOnlyWhenNear", m_shopMenuCanOpenOnlyWhenNear);
    m_actionIndicatorOnTarget = Xml::ReadChildBool(node, "ActionIndicatorOnTarget", m_actionIndicatorOnTarget);
    m_actionIndicatorShowVerb = Xml::ReadChildBool(node, "ActionIndicatorShowVerb", m_actionIndicatorShowVerb);
    m_alwaysShowIndicatorBarInteraction =
        Xml::ReadChildBool(node, "AlwaysShowIndicatorBarInteraction", m_alwaysShowIndicatorBarInteraction);
    m_backdropParticles = Xml::ReadChildBool(node, "BackdropParticles", m_backdropParticles);
    m_miniMapDisplayOption = Xml::ReadChildBool(node, "MiniMapDisplayOption", m_miniMapDisplayOption);
    m_miniMapToggleInput = Xml::ReadChildBool(node, "MiniMapToggleInput", m_miniMapToggleInput);
    m_miniMapHideWhenScreensOverlaid =
        Xml::ReadChildBool(node, "MiniMapHideWhenScreensOverlaid", m_miniMapHideWhenScreensOverlaid);
    m_roamingHoldMouseToMove = Xml::ReadChildBool(node, "RoamingHoldMouseToMove", m_roamingHoldMouseToMove);
    m_showSmallIndicatorButtons = Xml::ReadChildBool(node, "ShowSmallIndicatorButtons", m_showSmallIndicatorButtons);
    m_selectActionHidesObjectives =
        Xml::ReadChildBool(node, "SelectActionHidesObjectives", m_selectActionHidesObjectives);
    m_rumbleToggleOption = Xml::ReadChildBool(node, "RumbleToggleOption", m_rumbleToggleOption);
    m_lootFlashScreen = Xml::ReadChildBool(node, "LootFlashScreen", m_lootFlashScreen);
    m_removeBracketIndicator = Xml::ReadChildBool(node, "RemoveBracketIndicator", m_removeBracketIndicator);
    m_showSocialMediaBar = Xml::ReadChildBool(node, "ShowSocialMediaBar", m_showSocialMediaBar);
    m_cameraPanAcceleration = Xml::ReadChildBool(node, "CameraPanAcceleration", m_cameraPanAcceleration);
    // The width is read whether or not the switch of the same name came out true. A template can
    // therefore supply a width with the switch off, and a derived entry can turn it on without
    // repeating Value.
    const pugi::xml_node tacticsBarWidthOverride = Xml::Child(node, "TacticsBarWidthOverride");
    m_tacticsBarWidthOverrideValue =
        Xml::ReadAttributeFloat(tacticsBarWidthOverride, "Value", m_tacticsBarWidthOverrideValue);
    m_backdropDepth = Xml::ReadChildFloat(node, "BackdropDepth", m_backdropDepth);
    m_backdropParallax = Xml::ReadChildFloat(node, "BackdropParallax", m_backdropParallax);
    m_missionIconSpacingScale = Xml::ReadChildFloat(node, "MissionIconSpacingScale", m_missionIconSpacingScale);
    m_missionIconSpacingScaleBubble =
        Xml::ReadChildFloat(node, "MissionIconSpacingScaleBubble", m_missionIconSpacingScaleBubble);
    // One element holds all six limits, and each attribute falls back by itself. If the fields
    // hold Min 0.5 and Max 2.0 and the entry gives only Max as 3.0, the result is 0.5 and 3.0.
    const pugi::xml_node tacticsScale = Xml::Child(node, "TacticsScale");
    m_tacticsScaleMin = Xml::ReadAttributeFloat(tacticsScale, "Min", m_tacticsScaleMin);
    m_tacticsScaleMax = Xml::ReadAttributeFloat(tacticsScale, "Max", m_tacticsScaleMax);
    m_tacticsScaleMinOverlaid = Xml::ReadAttributeFloat(tacticsScale, "MinOverlaid", m_tacticsScaleMinOverlaid);
    m_tacticsScaleMaxOverlaid = Xml::ReadAttributeFloat(tacticsScale, "MaxOverlaid", m_tacticsScaleMaxOverlaid);
    // The small-screen limits fall back to their own earlier values, not to the Min and Max just
    // read. An entry meant to change both has to give both attributes.
    m_tacticsScaleMinSmallScreen =
        Xml::ReadAttributeFloat(tacticsScale, "MinSmallScreen", m_tacticsScaleMinSmallScreen);
    m_tacticsScaleMaxSmallScreen =
        Xml::ReadAttributeFloat(tacticsScale, "MaxSmallScreen", m_tacticsScaleMaxSmallScreen);
    // The node is a light handle into the parsed document, so keeping it for the reads below
    // copies no XML.
    const pugi::xml_node cameraResistance = Xml::Child(node, "CameraResistance");
    m_cameraResistanceTactics = Xml::ReadAttributeFloat(cameraResistance, "Tactics", m_cameraResistanceTactics);
    m_cameraResistanceRoaming = Xml::ReadAttributeFloat(cameraResistance, "Roaming", m_cameraResistanceRoaming);
    m_cameraResistanceSpace = Xml::ReadAttributeFloat(cameraResistance, "Space", m_cameraResistanceSpace);
    m_cameraResistanceTacticsSmallScreen =
        Xml::ReadAttributeFloat(cameraResistance, "TacticsSmallScreen", m_cameraResistanceTacticsSmallScreen);
    m_cameraResistanceRoamingSmallScreen =
        Xml::ReadAttributeFloat(cameraResistance, "RoamingSmallScreen", m_cameraResistanceRoamingSmallScreen);
    m_cameraResistanceSpaceSmallScreen =
        Xml::ReadAttributeFloat(cameraResistance, "SpaceSmallScreen", m_cameraResistanceSpaceSmallScreen);
    // There is a single decrement, with no separate attribute per mode or screen size as the
    // resistances above have.
    m_cameraResistanceDecrementPerSecond =
        Xml::ReadAttributeFloat(cameraResistance, "DecrementPerSecond", m_cameraResistanceDecrementPerSecond);
    m_cameraResistanceTempOffset = Xml::ReadAttributeBool(cameraResistance, "TempOffset", m_cameraResistanceTempOffset);
    m_talkUISkipVerticalOffset = Xml::ReadChildFloat(node, "TalkUISkipVerticalOffset", m_talkUISkipVerticalOffset);
    m_defaultZoom = Xml::ReadChildFloat(node, "DefaultZoom", m_defaultZoom);
    // This offset and the console one are read regardless of m_actionIndicatorOnTarget, so they
    // can be set in a template while that switch is still off.
    m_actionIndicatorOnTargetShopOffset =
        Xml::ReadChildFloat(node, "ActionIndicatorOnTargetShopOffset", m_actionIndicatorOnTargetShopOffset);
    m_actionIndicatorOnTargetConsoleOffset =
        Xml::ReadChildFloat(node, "ActionIndicatorOnTargetConsoleOffset", m_actionIndicatorOnTargetConsoleOffset);
    m_indicatorBarDynamicButtonsPadding =
        Xml::ReadChildFloat(node, "IndicatorBarDynamicButtonsPadding", m_indicatorBarDynamicButtonsPadding);
    m_miniMapScale = Xml::ReadChildFloat(node, "MiniMapScale", m_miniMapScale);
    m_miniMapSmallScale = Xml::ReadChildFloat(node, "MiniMapSmallScale", m_miniMapSmallScale);
    m_miniMapSecondaryScale = Xml::ReadChildFloat(node, "MiniMapSecondaryScale", m_miniMapSecondaryScale);
    // Spelled Minimap with a small m in both the field and the element, unlike MiniMapScale and
    // its neighbours. Making it uniform in code alone would stop existing data from being found.
    m_minimapCamCornerTextureScale =
        Xml::ReadChildFloat(node, "MinimapCamCornerTextureScale", m_minimapCamCornerTextureScale);
    m_miniMapPixelSnap = Xml::ReadChildBool(node, "MiniMapPixelSnap", m_miniMapPixelSnap);
    // From here to MapFrame the values are stored as names only. This method does not check that
    // the action or image they refer to exists.
    m_skipAction = Xml::ReadChildName(node, "SkipAction", m_skipAction);
    m_backgroundTop = Xml::ReadChildName(node, "BackgroundTop", m_backgroundTop);
    m_backgroundBottom = Xml::ReadChildName(node, "BackgroundBottom", m_backgroundBottom);
    m_backgroundBottomSecondary = Xml::ReadChildName(node, "BackgroundBottomSecondary", m_backgroundBottomSecondary);
    m_defaultBackdrop = Xml::ReadChildName(node, "DefaultBackdrop", m_defaultBackdrop);
    // The links go through the same name reader as the backgrounds, and their form is not examined
    // here.
    m_urlMicroblog = Xml::ReadChildName(node, "URLMicroblog", m_urlMicroblog);
    m_urlVideo = Xml::ReadChildName(node, "URLVideo", m_urlVideo);
    m_urlCommunity = Xml::ReadChildName(node, "URLCommunity", m_urlCommunity);
    m_urlWebsite = Xml::ReadChildName(node, "URLWebsite", m_urlWebsite);
    m_urlEmail = Xml::ReadChildName(node, "URLEmail", m_urlEmail);
    m_secondaryMinimapBackground = Xml::ReadChildName(node, "SecondaryMinimapBackground", m_secondaryMinimapBackground);
    m_mapFrame = Xml::ReadChildName(node, "MapFrame", m_mapFrame);
    m_mapFrameInflate = ReadXmlVector2(node, "MapFrameInflate", m_mapFrameInflate);
    m_backdropScreenIndex = Xml::ReadChildInt(node, "BackdropScreenIndex", m_backdropScreenIndex);
    m_buttonPadding = Xml::ReadChildInt(node, "ButtonPadding", m_buttonPadding);
    // Eight small-screen sizes share this element. If an entry omits it, the readers receive a
    // null node, in which pugixml finds no attributes, so the fallbacks apply to all eight.
    const pugi::xml_node smallScreenMenu = Xml::Child(node, "SmallScreenMenu");
    m_smallScreenDynamicButtonMargin =
        Xml::ReadAttributeInt(smallScreenMenu, "DynamicButtonMargin", m_smallScreenDynamicButtonMargin);
    m_smallScreenDynamicButtonHitPadding =
        Xml::ReadAttributeInt(smallScreenMenu, "DynamicButtonHitPadding", m_smallScreenDynamicButtonHitPadding);
    m_smallScreenPauseOffset = Xml::ReadAttributeInt(smallScreenMenu, "PauseOffset", m_smallScreenPauseOffset);
    m_smallScreenOptionCategoriesOffset =
        Xml::ReadAttributeInt(smallScreenMenu, "OptionCategoriesOffset", m_smallScreenOptionCategoriesOffset);
    m_smallScreenOptionCategoryButtonMargin =
        Xml::ReadAttributeInt(smallScreenMenu, "OptionCategoryButtonMargin", m_smallScreenOptionCategoryButtonMargin);
    m_smallScreenOptionCategoryButtonHitPadding = Xml::ReadAttributeInt(
        smallScreenMenu, "OptionCategoryButtonHitPadding", m_smallScreenOptionCategoryButtonHitPadding);
    m_smallScreenOptionButtonMargin =
        Xml::ReadAttributeInt(smallScreenMenu, "OptionButtonMargin", m_smallScreenOptionButtonMargin);
    // The only vector among this element's attributes. MapFrameInflate is a vector too, but it is
    // read from a child of the entry, so the two need different readers.
    m_smallScreenOptionButtonHitPadding =
        Xml::ReadAttributeVector2(smallScreenMenu, "OptionButtonHitPadding", m_smallScreenOptionButtonHitPadding);
    m_defaultInventoryGridWidth = Xml::ReadChildInt(node, "DefaultInventoryGridWidth", m_defaultInventoryGridWidth);
    m_crewInventoryGridWidth = Xml::ReadChildInt(node, "CrewInventoryGridWidth", m_crewInventoryGridWidth);
    m_indicatorBarButtonSize = Xml::ReadChildInt(node, "IndicatorBarButtonSize", m_indicatorBarButtonSize);
    // Independent of the regular size: with 32 and 48 stored, an entry giving only
    // IndicatorBarButtonSize as 40 ends with 40 and 48. The tactics bar pair below works the same
    // way.
    m_indicatorBarButtonSizeSmallScreen =
        Xml::ReadChildInt(node, "IndicatorBarButtonSizeSmallScreen", m_indicatorBarButtonSizeSmallScreen);
    m_tacticsBarButtonSize = Xml::ReadChildInt(node, "TacticsBarButtonSize", m_tacticsBarButtonSize);
    m_tacticsBarButtonSizeSmallScreen =
        Xml::ReadChildInt(node, "TacticsBarButtonSizeSmallScreen", m_tacticsBarButtonSizeSmallScreen);
    // An array fed by a single number has no one current value to pass as a fallback, so presence
    // is tested by hand. Without the test, an entry lacking the element would reach ParseFloat
    // with no text instead of leaving the inherited scales alone.
    if (const pugi::xml_node scale = Xml::Child(node, "UITextureScale")) {
        // The same number goes to every slot: a text of 2 makes the whole array 2.0, whatever mix
        // it held before.
        m_uiTextureScale.fill(static_cast<float>(ParseFloat(scale.child_value())));
    }
    m_loadoutCrewNewIconOffset = ReadXmlVector2(node, "LoadoutCrewNewIconOffset", m_loadoutCrewNewIconOffset);
}

} // namespace zov
