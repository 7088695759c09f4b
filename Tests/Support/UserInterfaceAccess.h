#pragma once

#include "UserInterface.h"

namespace zov::test {

// The tests' door into a UserInterface; the game never uses it. Header-only; the user
// links GameUI.
//
// A UserInterface a test makes itself is made as a UserInterfaceAccess, which opens the
// interface's own steps and state under their own names. One made elsewhere (the
// Game's) is read through the static calls taking it as their first argument.
struct UserInterfaceAccess : UserInterface
{
    using UserInterface::UserInterface;

    // Banners, the turn display and the crew strip.
    using UserInterface::GetBanners;
    using UserInterface::GetShownBanner;
    using UserInterface::GetTurnFaction;
    using UserInterface::GetWaitingBannerCount;
    using UserInterface::SelectActor;
    using UserInterface::TakeRefreshRequest;
    using UserInterface::Update;

    // The modal menus and the pause menu.
    using UserInterface::CanTogglePauseMenu;
    using UserInterface::GetDifficultyMenu;
    using UserInterface::GetInfoCardMenu;
    using UserInterface::GetMenu;
    using UserInterface::GetMissionMenu;
    using UserInterface::GetMissionMenuCount;
    using UserInterface::GetPauseMenu;
    using UserInterface::GetPopupMenu;
    using UserInterface::OpenExperienceMenu;
    using UserInterface::OpenInventory;
    using UserInterface::OpenItemsMenu;
    using UserInterface::OpenMenu;
    using UserInterface::OpenMissionSummaryMenu;
    using UserInterface::OpenOptionsMenu;
    using UserInterface::SetOptionsOpener;
    using UserInterface::TogglePauseMenu;

    // The HUD: its widgets, fades, prompts and floating texts.
    using UserInterface::AddFloatingText;
    using UserInterface::AreObjectivesCollapsed;
    using UserInterface::GetActionsUI;
    using UserInterface::GetAlarmPanel;
    using UserInterface::GetButtonsUI;
    using UserInterface::GetEndTurnHighlight;
    using UserInterface::GetFloatingTexts;
    using UserInterface::GetIndicatorEntries;
    using UserInterface::GetObjectiveRows;
    using UserInterface::GetPromptAnchor;
    using UserInterface::GetPromptFade;
    using UserInterface::GetPromptLines;
    using UserInterface::GetPromptMode;
    using UserInterface::GetSpaceMenu;
    using UserInterface::GetStatusBarAlpha;
    using UserInterface::GetStatusPanel;
    using UserInterface::GetTacticsBar;
    using UserInterface::GetTalkUI;
    using UserInterface::GetUiAlpha;
    using UserInterface::IsTalkSpeaking;
    using UserInterface::ShowCrewName;
    using UserInterface::ShowsPromptStrip;
    using UserInterface::TakePromptsChanged;

    // What it was made with.
    using UserInterface::GetComponents;
    using UserInterface::GetGameComponents;
    using UserInterface::GetWorld;
};

} // namespace zov::test
