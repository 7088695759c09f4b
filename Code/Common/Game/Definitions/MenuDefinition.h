#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <array>
#include <cstdint>

namespace zov {

// The presentation and input switches of the user interface, kept apart from the
// definition's name so that two sets compare with ==. Each default is the value an
// entry gets when its file leaves the field out.
struct MenuDefinitionValues
{
    // Switches, one child element each.
    bool m_mouseEdgeScrolling = false;
    bool m_enableAchievements = true;
    bool m_mainMenuExit = false;
    bool m_videoOptions = true;
    bool m_advancedVideoOptions = false;
    bool m_inputOptions = true;
    bool m_inputShowPreviousActions = true;
    bool m_inputShowQuickActions = false;
    bool m_directAimOption = true;
    bool m_skipIntroOption = true;
    bool m_aimSensitivityOption = true;
    bool m_confirmGuardOption = true;
    bool m_loadoutInventoryOpaque = false;
    bool m_hideButtonsUI = false;
    bool m_showActionInStatusUI = false;
    bool m_toggleActionsButtons = false;
    bool m_lateScrollButtonsActive = false;
    bool m_pathBlocksPause = true;
    bool m_pauseMenuOverlay = false;
    bool m_spaceMapMouseControl = true;
    bool m_roamingMouseControl = true;
    bool m_roamingCameraActorFocusOnTap = true;
    bool m_tapPingEffect = false;
    bool m_aimMouseControl = true;
    bool m_noAimGizmoMouseHover = false;
    bool m_rightStickControlsCamera = false;
    bool m_crewUIVertical = false;
    bool m_actionsUIVertical = false;
    bool m_alwaysDrawPauseSubMenu = false;
    bool m_actionsUIDescDynamic = true;
    bool m_spaceMapBriefingDynamic = true;
    bool m_spaceMapBriefingLockedPosition = false;
    bool m_menuDynamicWidth = true;
    bool m_actionIndicatorWorldSpace = true;
    bool m_logoDuringRankingMenu = false;
    bool m_rightAdjustMissionIcons = false;
    bool m_topCenterAdjustCrewMenu = true;
    bool m_topCenterAdjustExpCrewList = true;
    bool m_loadoutConfirmTextSeparated = true;
    bool m_slidersAutoDeselectOnRelease = false;
    bool m_aimOnEnemyClick = true;
    bool m_enableZoom = false;
    bool m_hideNameLabel = true;
    bool m_fadeUiWhileFrozen = true;
    bool m_clickableCovers = false;
    bool m_tacticsBarPauseToTheLeft = true;
    bool m_tacticsBarCenterButtonsAsGroup = false;
    bool m_indicatorBarsForceBorders = false;
    bool m_roamingIndicatorBarDisableBorders = false;
    bool m_tacticsBarForceBorders = false;
    bool m_tacticsBarWidthOverride = false;
    bool m_tacticsBarCrossBackButton = false;
    bool m_missionBriefBarForceBorders = false;
    bool m_alwaysShowAimGizmo = false;
    bool m_tapToConfirmMove = true;
    bool m_axisSnapEnabled = true;
    bool m_tapOnTalkUIToContinue = true;
    bool m_tapOnMissionCompleteToContinue = true;
    bool m_shopMenuCanOpenOnlyWhenNear = false;
    bool m_actionIndicatorOnTarget = false;
    bool m_actionIndicatorShowVerb = true;
    bool m_alwaysShowIndicatorBarInteraction = false;
    bool m_backdropParticles = true;
    bool m_miniMapDisplayOption = true;
    bool m_miniMapToggleInput = true;
    bool m_miniMapHideWhenScreensOverlaid = false;
    bool m_roamingHoldMouseToMove = false;
    bool m_showSmallIndicatorButtons = true;
    bool m_selectActionHidesObjectives = true;
    bool m_rumbleToggleOption = false;
    bool m_lootFlashScreen = false;
    bool m_removeBracketIndicator = false;
    bool m_showSocialMediaBar = false;
    bool m_cameraPanAcceleration = true;

    // Numbers, names and vectors.
    // The tactics bar's width while m_tacticsBarWidthOverride is on.
    float m_tacticsBarWidthOverrideValue = 500.0f;
    float m_backdropDepth = 1000.0f;
    float m_backdropParallax = 1.0f;
    float m_missionIconSpacingScale = 0.8f;
    float m_missionIconSpacingScaleBubble = 0.68f;
    float m_tacticsScaleMin = 1.0f;
    float m_tacticsScaleMax = 1.0f;
    float m_tacticsScaleMinOverlaid = 1.0f;
    float m_tacticsScaleMaxOverlaid = 1.0f;
    float m_tacticsScaleMinSmallScreen = 1.0f;
    float m_tacticsScaleMaxSmallScreen = 1.0f;
    float m_cameraResistanceTactics = 0.0f;
    float m_cameraResistanceRoaming = 200.0f;
    float m_cameraResistanceSpace = 0.0f;
    float m_cameraResistanceTacticsSmallScreen = 0.0f;
    float m_cameraResistanceRoamingSmallScreen = 200.0f;
    float m_cameraResistanceSpaceSmallScreen = 0.0f;
    float m_cameraResistanceDecrementPerSecond = 0.0f;
    bool m_cameraResistanceTempOffset = true;
    float m_talkUISkipVerticalOffset = 0.0f;
    float m_defaultZoom = 1.0f;
    float m_actionIndicatorOnTargetShopOffset = 0.0f;
    float m_actionIndicatorOnTargetConsoleOffset = 0.0f;
    float m_indicatorBarDynamicButtonsPadding = 0.0f;
    float m_miniMapScale = 1.0f;
    float m_miniMapSmallScale = 0.5f;
    float m_miniMapSecondaryScale = 1.0f;
    float m_minimapCamCornerTextureScale = 1.0f;
    bool m_miniMapPixelSnap = false;
    mapped_const_string_ref m_skipAction = InternString("menu_cancel");
    mapped_const_string_ref m_backgroundTop;
    mapped_const_string_ref m_backgroundBottom;
    mapped_const_string_ref m_backgroundBottomSecondary;
    mapped_const_string_ref m_defaultBackdrop = InternString("default");
    // The pages behind the social bar's three buttons.
    mapped_const_string_ref m_urlMicroblog;
    mapped_const_string_ref m_urlVideo;
    mapped_const_string_ref m_urlCommunity;
    mapped_const_string_ref m_urlWebsite;
    mapped_const_string_ref m_urlEmail;
    mapped_const_string_ref m_secondaryMinimapBackground;
    mapped_const_string_ref m_mapFrame = InternString("Frames/Map/map");
    fpVector2 m_mapFrameInflate = fpVector2(-7.0f, -7.0f);
    int32_t m_backdropScreenIndex = 0;
    int32_t m_buttonPadding = 18;
    int32_t m_smallScreenDynamicButtonMargin = 18;
    int32_t m_smallScreenDynamicButtonHitPadding = 0;
    int32_t m_smallScreenPauseOffset = 0;
    int32_t m_smallScreenOptionCategoriesOffset = 0;
    int32_t m_smallScreenOptionCategoryButtonMargin = 0;
    int32_t m_smallScreenOptionCategoryButtonHitPadding = 0;
    int32_t m_smallScreenOptionButtonMargin = 0;
    fpVector2 m_smallScreenOptionButtonHitPadding = fpVector2(0.0f, 0.0f);
    int32_t m_defaultInventoryGridWidth = 4;
    int32_t m_crewInventoryGridWidth = 5;
    int32_t m_indicatorBarButtonSize = 70;
    int32_t m_indicatorBarButtonSizeSmallScreen = 105;
    int32_t m_tacticsBarButtonSize = 70;
    int32_t m_tacticsBarButtonSizeSmallScreen = 105;
    // One value in the file, kept three times: the menus and the HUD each read their own.
    std::array<float, 3> m_uiTextureScale = {kDefaultUITextureScale, kDefaultUITextureScale, kDefaultUITextureScale};
    fpVector2 m_loadoutCrewNewIconOffset = fpVector2(35.0f, 0.0f);

    static constexpr float kDefaultUITextureScale = 2.0f / 3.0f;

    bool operator==(const MenuDefinitionValues&) const = default;
};

// The user interface's switches. A file may hold several entries (variant files may
// override one like any other); the game reads only "default", through
// GetDefaultMenuDefinition, each time it builds or updates a screen.
class MenuDefinition : public DefinitionBase_AutoDecl<MenuDefinition>, public MenuDefinitionValues
{
public:
    // Definitions/menus.xml, entries MenuDefinition keyed by their Name child, group 2.
    static DefinitionTable<MenuDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;
};

// The entry "default". Content without it is a data fault: AssertReleaseError naming
// the table and the entry. Only after group 2 has loaded.
const MenuDefinition& GetDefaultMenuDefinition();

} // namespace zov
