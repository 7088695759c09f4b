/*
 * Turns key presses and indicator bar buttons into action selection, confirmation, cancelling and
 * ending the turn. HandleInput and the bar's callbacks meet in SelectEntry, ActivateSelection and
 * CancelSelection, which pass requests to the interface. The shared state is m_selectedIndex, an
 * index into m_entries that must pass HasValidSelection before use, and m_endTurnMode, which
 * records what the bar's end-turn button currently means. UpdateEndTurnEntry keeps that button in
 * step with the selection and a planned walk, and the OnEndTurn handlers act by the same mode.
 * SetIndicatorBar must have supplied the bar before UpdateEndTurnEntry runs.
 */
#include "ActionsUI.h"

#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "GameUIComponents.h"
#include "ISoundPlayer.h"
#include "IndicatorBar.h"
#include "MenuDefinition.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace zov {

namespace {

// The input that confirms a planned walk and uses what stands at the actor's tile.
constexpr std::string_view kActionsUIConfirmInput = "activate";

// "select_action_1" picks the first button, and so on.
constexpr std::array<const char*, 5> kActionsUISelectTable = {"select_action_1", "select_action_2", "select_action_3",
                                                             "select_action_4", "select_action_5"};

} // namespace

void ActionsUI::SetIndicatorBar(IndicatorBar* bar, MenuItem* descriptionPanel)
{
    m_indicatorBar = bar;
    if (bar != nullptr) {
        // The callbacks capture this, so the bar must not fire them once this object is gone.
        IndicatorBarEntry endTurn("", "", [this] { OnEndTurnPressed(); }, 0);
        endTurn.peekInput = true;
        IndicatorBarEntry pause("", "", [this] { OnPausePressed(); }, 0);
        pause.kind = IndicatorBarEntry::Pause;
        const IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { CancelSelection(); });

        const MenuDefinition& menus = GetDefaultMenuDefinition();
        if (menus.m_showSmallIndicatorButtons && menus.m_tacticsBarCenterButtonsAsGroup) {
            bar->SetButtonFill(IndicatorBar::ButtonFillStretch);
            bar->m_centerButtonsAsGroup = true;
        }
        if (menus.m_tacticsBarForceBorders) {
            bar->SetFillMode(IndicatorBar::FillFull);
        }
        if (menus.m_tacticsBarCrossBackButton) {
            bar->m_crossBackButton = 1;
        }
        // Each branch must store the positions that match its argument order, because
        // UpdateEndTurnEntry replaces the end-turn entry by index. -1 marks an entry the bar does
        // not have.
        if (!menus.m_showSmallIndicatorButtons) {
            bar->SetEntry(endTurn);
            m_endTurnEntry = 0;
            m_cancelEntry = -1;
            m_pauseEntry = -1;
        } else if (menus.m_tacticsBarCenterButtonsAsGroup) {
            bar->SetEntries(pause, endTurn, cancel);
            m_endTurnEntry = 1;
            m_cancelEntry = 2;
            m_pauseEntry = 0;
        } else if (menus.m_tacticsBarPauseToTheLeft) {
            bar->SetEntries(cancel, pause, endTurn);
            m_endTurnEntry = 2;
            m_cancelEntry = 0;
            m_pauseEntry = 1;
        } else {
            bar->SetEntries(pause, cancel, endTurn);
            m_endTurnEntry = 2;
            m_cancelEntry = 1;
            m_pauseEntry = 0;
        }
    }
    // Runs without a bar too, so the description works on its own.
    FindDescriptionPanel(descriptionPanel);
}

bool ActionsUI::HandleInput(UserInput& input)
{
    // Recorded before any early return, so the device is known even while input is blocked.
    m_inputDevice = static_cast<int32_t>(input.GetDeviceType());
    Actor* actor = CurrentActor();
    if (m_blocked || actor == nullptr) {
        return false;
    }
    if (IsTactics() && !m_allSuppressed) {
        if (!actor->m_committed) {
            // Both directions are read before returning. If both were pressed, the selection steps
            // forward and then back.
            const bool next = input.WasPressed("next_action");
            if (next) {
                CycleSelection(1);
            }
            if (input.WasPressed("prev_action")) {
                CycleSelection(-1);
                return true;
            }
            if (next) {
                return true;
            }
            for (size_t i = 0; i < kActionsUISelectTable.size(); ++i) {
                // A number past the last button is taken and does nothing.
                if (!input.WasPressed(kActionsUISelectTable[i]) || i >= m_entries.size()) {
                    continue;
                }
                // Pressing the number of the button already selected confirms it; another number
                // only moves the selection.
                if (static_cast<int32_t>(i) == m_selectedIndex) {
                    ActivateSelection();
                } else {
                    SelectEntry(m_entries[i]);
                }
                return true;
            }
        }
        // Outside the committed test above, so an entry that is still highlighted can be cancelled
        // or activated after the actor has committed.
        if (HasValidSelection()) {
            if (input.WasPressed("cancel") || input.WasPressed("cancel_or_pause")) {
                CancelSelection();
                return true;
            }
            if (input.WasPressed("activate")) {
                ActivateSelection();
                return true;
            }
        }
    }
    // An action's own input: read without taking it, other widgets share the keys.
    // A planned walk keeps "activate" for its confirm (the bar's "Move" entry), so a
    // use prompt beside the walker does not swallow the move.
    const bool confirmingWalk = ActorActionSimulator::HasPlannedWalk(*actor);
    // Iterates over a copy, so the handle passed to CallSelect stays valid even if selecting
    // changes the actor's own list.
    for (const ActionHandle& action : std::vector<ActionHandle>(actor->m_actions)) {
        const ActionDefinition& definition = action->GetDefinition();
        if (!action->m_usable || action->m_suppressed || definition.m_inputAction.empty()) {
            continue;
        }
        if (confirmingWalk && std::string_view(definition.m_inputAction.c_str()) == kActionsUIConfirmInput) {
            continue;
        }
        uint32_t triggers = 0;
        // The definition holds a bit mask of trigger states, and one shared bit is enough to fire.
        if (input.PeekTriggers(definition.m_inputAction.c_str(), triggers) &&
            (triggers & static_cast<uint32_t>(definition.m_inputTriggerState)) != 0) {
            CallSelect(actor->m_id, action);
            return true;
        }
    }
    return MenuItem::HandleInput(input);
}

void ActionsUI::CallSelect(uint32_t actorId, const ActionHandle& action) const
{
    // Skipped without a callback: the interface answers false then.
    if (UserInterface* ui = Interface()) {
        ui->SelectAction(actorId, action);
    }
}

bool ActionsUI::HasValidSelection() const
{
    // -1 means no selection. The upper bound catches an index left over from a longer list of
    // entries.
    return m_selectedIndex >= 0 && m_selectedIndex < static_cast<int32_t>(m_entries.size());
}

void ActionsUI::ResetSelection()
{
    const Actor* actor = CurrentActor();
    if (actor != nullptr && actor->m_committed) {
        // The highlight of the action just used stays.
        return;
    }
    m_selectedIndex = -1;
}

bool ActionsUI::SelectEntry(const ActionEntry& entry)
{
    if (m_allSuppressed) {
        return false;
    }
    // Toggling counts only with s_toggleButtons set; otherwise a toggled icon is treated like any
    // other button.
    const bool toggled = s_toggleButtons && entry.icon->IsToggled();
    Actor* actor = CurrentActor();
    if (actor != nullptr) {
        // The one path that accepts the entry and returns true: the actor is uncommitted, idle
        // enough to choose, of the player's faction, and the button is not already toggled on. The
        // charge flags stored here steer the next UpdateDescription.
        if (!actor->m_committed && actor->m_actionState != Actor::kActionPerforming &&
            std::string_view(actor->m_faction.c_str()) == World()->GetPlayerFaction() && !toggled) {
            HighlightEntry(entry.action->m_id);
            CallSelect(actor->m_id, entry.action);
            const ActionDefinition& definition = entry.action->GetDefinition();
            m_chargeDamageCounter = definition.m_properties.GetBool("ChargeDamageCounter", false);
            m_chargeHealCounter = definition.m_properties.GetBool("ChargeHealCounter", false);
            return true;
        }
        // A second press on the toggled button of the current action switches it off again. The
        // comparison is by definition name, not by action id.
        if (actor->m_currentAction != nullptr &&
            actor->m_currentAction->GetDefinition().GetName() == entry.action->GetDefinition().GetName()) {
            if (toggled) {
                entry.icon->SetSelected(false);
                CancelSelection();
            }
            return false;
        }
    }
    // A refused press must not leave the icon looking selected.
    entry.icon->SetSelected(false);
    return false;
}

void ActionsUI::HighlightEntry(uint32_t actionId)
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ActionEntry& entry = m_entries[i];
        // Looks the entry up by id; an unknown id changes neither the selection nor an icon.
        if (entry.action->m_id != actionId) {
            continue;
        }
        const ActionDefinition& definition = entry.action->GetDefinition();
        if (!definition.m_selectSound.empty() && GetComponents() != nullptr) {
            // The player is held weakly; the locked pointer keeps it alive during the call, and
            // without a player the highlight goes on silently.
            if (const std::shared_ptr<ISoundPlayer> player = GetComponents()->m_soundPlayer.lock()) {
                player->Play(std::string(definition.m_selectSound.c_str()), 0, nullptr, 1.0f, 1.0f);
            }
        }
        entry.icon->PlayEffect("button_select", true);
        if (s_toggleButtons) {
            entry.icon->SetToggled(true);
        }
        m_selectedIndex = static_cast<int32_t>(i);
        return;
    }
}

void ActionsUI::CycleSelection(int32_t step)
{
    const int32_t n = static_cast<int32_t>(m_entries.size());
    if (n == 0) {
        return;
    }
    // Stepping back from no selection should land on the last button. With 5 buttons, starting at
    // 0 gives 4, while starting at -1 would give 3. Stepping forward from -1 reaches 0 without
    // help.
    if (step < 0 && m_selectedIndex < 0) {
        m_selectedIndex = 0;
    }
    // Adding n before the second remainder is needed because % keeps the sign in C++: from 0 back
    // by one with n = 5, -1 becomes 4.
    m_selectedIndex = ((m_selectedIndex + step) % n + n) % n;
    // As a click of the button would.
    SelectEntry(m_entries[static_cast<size_t>(m_selectedIndex)]);
    // Restarts the description's fade-in for the newly chosen button.
    m_slideTime = 0.0f;
}

void ActionsUI::ActivateSelection()
{
    UserInterface* ui = Interface();
    if (ui != nullptr && HasValidSelection()) {
        ui->PressActionButton(m_actorId, m_entries[static_cast<size_t>(m_selectedIndex)].action);
    }
}

void ActionsUI::CancelSelection()
{
    WorldState* world = World();
    // No cancelling while the sequence queue still has unhandled work.
    if (world == nullptr || world->GetSequenceQueue().HasUnhandled()) {
        return;
    }
    Interface()->DeselectAction(m_actorId);
    // Comes after the deselect request, since ResetSelection keeps the highlight of a committed
    // actor and should judge the state that request leaves behind.
    ResetSelection();
}

void ActionsUI::OnGameStateChanged()
{
    // Only raises flags, so several changes before they are read cost no more than one.
    m_rebuildPending = true;
    m_resetSelectionPending = true;
}

void ActionsUI::UpdateEndTurnEntry(Actor& actor)
{
    const size_t index = static_cast<size_t>(m_endTurnEntry);
    if (HasValidSelection()) {
        const ActionEntry& entry = m_entries[static_cast<size_t>(m_selectedIndex)];
        // The button is replaced only when the selection moved, and takes the verb of the selected
        // action. The disabled state is refreshed on each call, as it can change with the same
        // selection.
        if (m_describedIndex != m_selectedIndex) {
            m_endTurnMode = kEndTurnVerb;
            m_describedIndex = m_selectedIndex;
            IndicatorBarEntry verb("activate", entry.action->GetDefinition().m_localizedVerbId.c_str(),
                                   [this] { OnEndTurnPressed(); }, 0);
            verb.peekInput = true;
            m_indicatorBar->ReplaceEntry(index, verb);
        }
        const bool disabled = m_blocked || !CanCancel(actor) || entry.icon->IsDisabled();
        m_indicatorBar->SetEntryDisabled(index, disabled);
        return;
    }
    // Forgetting the index makes the next selection rebuild the verb, even if it is the same entry
    // again.
    m_describedIndex = -1;
    const bool walking = ActorActionSimulator::HasPlannedWalk(actor);
    // A walk is ready when the cursor is at its target; without one, a usable guard is needed.
    const bool ready = walking ? World()->GetTacticsCamera().GetCursor().m_atTarget : HasUsableGuard(actor);
    // Replaces the button only if it still shows a verb or shows the wrong one of move and guard.
    // In guard mode with a walk planned, false != true triggers the swap. While not ready, the old
    // button stays and is disabled below.
    if (ready && (m_endTurnMode == kEndTurnVerb || (m_endTurnMode == kEndTurnConfirmMove) != walking)) {
        if (walking) {
            m_endTurnMode = kEndTurnConfirmMove;
            IndicatorBarEntry move("activate", "action_verb_move", [this] { OnEndTurnPressed(); }, 0);
            move.peekInput = true;
            m_indicatorBar->ReplaceEntry(index, move);
        } else {
            m_endTurnMode = kEndTurnGuard;
            IndicatorBarEntry guard("end_turn", "action_guard", [this] { OnEndTurnPressed(); }, 0);
            guard.onPress = [this] { OnEndTurnActionPressed(); };
            guard.onRelease = [this] { OnEndTurnActionReleased(); };
            guard.peekInput = true;
            m_indicatorBar->ReplaceEntry(index, guard);
        }
    }
    m_indicatorBar->SetEntryDisabled(index, m_endTurnMode == kEndTurnVerb || !ready);
}

void ActionsUI::OnEndTurnPressed()
{
    // A selected action takes precedence over both walking and guarding.
    if (HasValidSelection()) {
        ActivateSelection();
        return;
    }
    WorldState* world = World();
    Actor* actor = world != nullptr ? world->FindActor(m_actorId) : nullptr;
    if (actor == nullptr || actor->m_actionState == Actor::kActionPerforming) {
        return;
    }
    ActorActionSimulator* actions = Actions();
    if (m_endTurnMode == kEndTurnConfirmMove) {
        // The cursor is tested again at the press, since it may have moved since the button was
        // updated. The return below applies even if nothing was confirmed, so a planned walk never
        // turns into a guard.
        if (world->GetTacticsCamera().GetCursor().m_atTarget && actions != nullptr) {
            actions->ConfirmPlannedWalk(actor->m_id);
        }
        return;
    }
    if (HasUsableGuard(*actor)) {
        // Guard is selected first and confirmed second, so one press does both.
        CallSelect(actor->m_id, ActorActionSimulator::FindGuardAction(*actor));
        if (actions != nullptr) {
            actions->ConfirmGuard(actor->m_id);
        }
    }
}

void ActionsUI::OnEndTurnActionPressed()
{
    // Pressing down only selects guard, and only while the button stands for it; confirming is
    // left to the release or to OnEndTurnPressed.
    if (HasValidSelection() || m_endTurnMode != kEndTurnGuard) {
        return;
    }
    WorldState* world = World();
    Actor* actor = world != nullptr ? world->FindActor(m_actorId) : nullptr;
    if (actor == nullptr || actor->m_actionState == Actor::kActionPerforming || !HasUsableGuard(*actor)) {
        return;
    }
    CallSelect(actor->m_id, ActorActionSimulator::FindGuardAction(*actor));
}

void ActionsUI::OnEndTurnActionReleased()
{
    if (HasValidSelection()) {
        return;
    }
    WorldState* world = World();
    Actor* actor = world != nullptr ? world->FindActor(m_actorId) : nullptr;
    // Nothing to confirm unless an action is selected on the actor, for example by the press
    // handler above. ConfirmGuardIfQuick then decides whether this release counts.
    if (actor == nullptr || actor->m_actionState != Actor::kActionSelected) {
        return;
    }
    if (ActorActionSimulator* actions = Actions()) {
        actions->ConfirmGuardIfQuick(actor->m_id);
    }
}

void ActionsUI::OnPausePressed()
{
    if (UserInterface* ui = Interface()) {
        ui->RequestPauseMenu();
    }
}

} // namespace zov
