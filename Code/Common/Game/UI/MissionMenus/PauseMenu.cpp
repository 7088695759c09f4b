/*
 * Builds the pause screen's button column and one optional sub-screen, then passes input and
 * updates on to that sub-screen. The constructor reads the world from the game's components and
 * derives the demo flag, the third button's text and the sub-screen's content from it; a missing
 * world, context or encounter is tolerated throughout. Destructive choices go through a yes/no
 * popup, whose answer arrives later by event and either emits a world or global event or does
 * nothing. Closing runs through Close, whether it comes from a key, the indicator bar or a
 * confirmed abort.
 */
#include "PauseMenu.h"

#include "CompoundButton.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "GameUIComponents.h"
#include "IndicatorBar.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "MissionObjectivesScreen.h"
#include "ObjectiveState.h"
#include "PauseMenuSub.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "UserInput.h"
#include "WorldState.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

// Null without a world as well as without an encounter. The pointer is borrowed: the encounter
// record keeps ownership.
const EncounterDefinition* CurrentEncounter(const WorldState* world)
{
    return world != nullptr ? world->GetEncounterRecord().m_encounter.get() : nullptr;
}

const GameContext* ContextOf(const WorldState* world)
{
    return world != nullptr ? world->GetContext() : nullptr;
}

// The third button's text: what a yes to its popup will do to this encounter.
const char* AbortTextKey(const EncounterDefinition* encounter)
{
    if (encounter == nullptr) {
        return "menu_abort";
    }
    // Tested before m_canRestart, as in OnAbort, so an encounter with both flags gets the tutorial
    // wording on the button and in the popup alike. Keep the two orders the same.
    if (encounter->m_skipsTutorial) {
        return "menu_skip_tutorial";
    }
    return encounter->m_canRestart ? "menu_restart" : "menu_abort";
}

// Whole minutes and the seconds left over; times from a damaged save that are not
// finite or too large for the count read as none.
std::pair<long long, long long> SplitMinutes(double seconds)
{
    // The bound also keeps the casts below defined, since converting a double that long long
    // cannot hold is undefined behaviour. A normal value such as 125.0 gives 2 minutes and 5
    // seconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 9.0e15) {
        return {0, 0};
    }
    return {static_cast<long long>(seconds / 60.0), static_cast<long long>(std::fmod(seconds, 60.0))};
}

} // namespace

PauseMenu::PauseMenu(MenuComponents* components, int32_t mode) : DynamicMenu(components, kSpriteSet, kSpriteName)
{
    const GameUIComponents* game = GameUIComponents::Of(components);
    m_world = game != nullptr ? game->m_world : nullptr;
    const GameContext* context = ContextOf(m_world);
    const bool demo = context != nullptr && context->m_demo;

    if (!demo) {
        // The address of the member is passed, not its value: the opener can only assign the
        // callbacks after this constructor has returned.
        AddWiredButton("menu_loadout", &onLoadout);
    }
    AddWiredButton("menu_options", &onOptions);
    if (demo) {
        AddWiredButton("menu_demo_help", &onDemoHelp);
    }
    if (std::shared_ptr<CompoundButton> abort = AddButton(AbortTextKey(CurrentEncounter(m_world)), [this] { OnAbort(); })) {
        // The raw pointer is taken before the shared pointer is moved into m_buttons, which then
        // keeps the button alive for m_abortButton.
        m_abortButton = abort.get();
        m_abortButton->SetDisabled(!CanAbort());
        m_buttons.push_back(std::move(abort));
    }
    if (!demo) {
        if (std::shared_ptr<CompoundButton> exit = AddButton("menu_exit", [this] { OnExit(); })) {
            m_buttons.push_back(std::move(exit));
        }
    }

    if (IndicatorBar* bar = FindChild<IndicatorBar>("indicatorbar_bot")) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Close(); });
        // Close plays the sound.
        cancel.pressSound = std::string();
        bar->SetEntry(cancel);
    }
    if (IsSmallScreen()) {
        m_verticalOffset = static_cast<float>(GetDefaultMenuDefinition().m_smallScreenPauseOffset);
    }
    // Runs once the column is complete and the small-screen offset is set.
    LayoutButtons();

    // At most one sub-screen is made. Any other mode leaves both pointers null, which is why the
    // methods below test each before use.
    if (mode == kModeSub) {
        m_sub = std::make_unique<PauseMenuSub>(components);
    } else if (mode == kModeObjectives) {
        std::vector<ObjectiveState> states;
        if (m_world != nullptr) {
            for (const ObjectiveState* state : m_world->GetCurrentObjectives()) {
                // Copies the states, so the screen is handed the progress as it stood at opening
                // and holds no pointers into the world's list.
                states.push_back(*state);
            }
        }
        m_objectivesScreen = std::make_unique<MissionObjectivesScreen>(
            components, m_world != nullptr ? m_world->GetContext() : nullptr, CurrentEncounter(m_world), states);
    }
}

PauseMenu::~PauseMenu() = default;

bool PauseMenu::CanAbort() const
{
    const EncounterDefinition* encounter = CurrentEncounter(m_world);
    // The null test must stay first: a missing world also yields a null encounter, so m_world may
    // be dereferenced after it.
    if (encounter == nullptr || m_world->GetEncounterRecord().m_encounterState != EncounterState::Finished ||
        encounter->m_missionType == EncounterDefinition::kMissionTypeBar) {
        return false;
    }
    // Too late once the crew is leaving or the victory plays.
    return PendingSequence<SequenceEvac>(m_world->GetSequenceQueue()) == nullptr &&
           PendingSequence<SequenceVictory>(m_world->GetSequenceQueue()) == nullptr;
}

// Only asks the question; the outcome is handled in the closed handler. The branches follow the
// same order as AbortTextKey, so the popup matches the button that opened it.
void PauseMenu::OnAbort()
{
    const EncounterDefinition* encounter = CurrentEncounter(m_world);
    std::string title;
    std::string text;
    if (encounter != nullptr && encounter->m_skipsTutorial) {
        title = LocalizationHandler::GetTextOrKey("popup_skip_tutorial_title");
        text = LocalizationHandler::GetTextOrKey("popup_skip_tutorial_text");
    } else if (encounter != nullptr && encounter->m_canRestart) {
        title = LocalizationHandler::GetTextOrKey("popup_confirm_restart_mission_title");
        text = LocalizationHandler::GetTextOrKey("popup_confirm_restart_mission_text");
    } else {
        const GameContext* context = ContextOf(m_world);
        title = LocalizationHandler::GetTextOrKey("popup_confirm_abort_mission_title");
        // Only the abort text has a placeholder, filled with the money left after a defeat, or 0
        // without a context.
        text = (LocalizedFormat(InternString("popup_confirm_abort_mission_text"))
                % (context != nullptr ? context->GetMoneyAfterDefeat() : 0))
                   .Str();
    }
    std::shared_ptr<BasicPopup> popup = ShowYesNoPopup(title, text, 0, -1.0f);
    // The handler uses this menu, so its connection is stored in the menu's own member. An answer
    // other than 1 leaves the menu open and the encounter untouched.
    m_popupConnections.push_back(popup->closedEvent.Connect([this](int answer) {
        if (answer != 1) {
            return;
        }
        // The encounter rules tell skip tutorial, restart and abort apart.
        if (m_world != nullptr) {
            m_world->EncounterResetRequested.Emit();
        }
        // Reached without a world too: a yes then closes the menu and no reset is requested.
        Close();
    }));
}

void PauseMenu::OnExit()
{
    const GameContext* context = ContextOf(m_world);
    // The campaign's clock minus the copy held by the context: 500 against 375 gives 125, shown as
    // 2 and 5. Without a context the text shows 0 and 0.
    const double unsaved =
        context != nullptr ? context->GetCampaign().GetSecondTime() - context->m_secondTimeCopy : 0.0;
    const auto [minutes, seconds] = SplitMinutes(unsaved);
    const std::string text = (LocalizedFormat(InternString("popup_confirm_exit_to_menu_text"))
                              % std::to_string(minutes) % std::to_string(seconds))
                                 .Str();
    std::shared_ptr<BasicPopup> popup =
        ShowYesNoPopup(LocalizationHandler::GetTextOrKey("popup_confirm_exit_to_menu_title"), text, 0, -1.0f);
    // The menu stays open: the game leaves for the front end.
    m_popupConnections.push_back(popup->closedEvent.Connect([](int answer) {
        if (answer == 1) {
            QuitToMenusEvent.Emit();
        }
    }));
}

bool PauseMenu::HandleInput(UserInput& input)
{
    if (IsClosing() || IsClosed()) {
        return true;
    }
    // Checked before the sub-screen is given the input, so these two keys close the whole menu
    // whatever the sub-screen would do with them.
    if (input.WasPressed("menu_pause") || input.WasPressed("menu_cancel")) {
        Close();
        return true;
    }
    if (m_sub) {
        // The result is ignored: the sub-screen does not block the buttons, which get the same
        // input from Menu::HandleInput below.
        m_sub->HandleInput(input);
    } else if (m_objectivesScreen) {
        m_objectivesScreen->HandleInput(input);
    }
    return Menu::HandleInput(input);
}

void PauseMenu::Update(const FrameTime& frameTime)
{
    DynamicMenu::Update(frameTime);
    if (m_sub) {
        m_sub->Update(frameTime);
    } else if (m_objectivesScreen) {
        // While the encounter is still starting its header has nothing to say.
        const EncounterState state =
            m_world != nullptr ? m_world->GetEncounterRecord().m_encounterState : EncounterState::None;
        // Without a world the state is None, which leaves the header visible.
        m_objectivesScreen->SetHeaderVisible(state != EncounterState::Pending && state != EncounterState::Active);
        m_objectivesScreen->Update(frameTime);
    }
}

void PauseMenu::Close()
{
    // The closed and outro tests come before Menu::Close, so they see the state the menu was in
    // when the call arrived; a repeated call is silent.
    if (!IsClosed() && GetAnimationName() != "outro") {
        PlayMenuCancelSound(GetComponents());
    }
    Menu::Close();
}

// Each part is asked for its animation separately, so art without an intro for one of them still
// plays the other.
void PauseMenu::PlayIntro()
{
    if (HasAnimation("intro")) {
        PlayAnimation("intro", false);
    }
    if (m_sub) {
        if (m_sub->HasAnimation("intro")) {
            m_sub->PlayAnimation("intro", false);
        }
    } else if (m_objectivesScreen) {
        m_objectivesScreen->PlayIntro();
    }
}

void PauseMenu::RenderSubScreen(RenderContext& context)
{
    if (m_sub) {
        m_sub->Render(context);
    } else if (m_objectivesScreen) {
        m_objectivesScreen->Render(context);
    }
}

} // namespace zov
