/*
 * Turns "activate" and "end_turn" presses into a confirmed walk or a selected guard. Both paths
 * first ask IdlePlayerActor for the actor that may act, then look at that actor's current action.
 * Nothing is stored here between calls: a confirmation is left as a flag on the walk action, and a
 * guard is selected through the user interface.
 */
#include "ActionsUI.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "GameContext.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <string_view>

namespace zov {

namespace {

constexpr std::string_view kActionsUIGuard = "guard";
constexpr std::string_view kActionsUIWalk = "walk";

// Compares by content through a view over the definition's name, so no string is built for each
// action tested.
bool ActionsUINameIs(const Action& action, std::string_view name)
{
    return std::string_view(action.GetDefinition().GetName().c_str()) == name;
}

} // namespace

ActionsUI::ActionsUI(const UserInterface& ui, WorldState& world) : m_ui(ui), m_world(world) {}

// A confirmed walk returns at once, so one call cannot also select a guard. A refused "activate"
// falls through to "end_turn".
bool ActionsUI::HandleInput(UserInput& input)
{
    if (input.PeekPressed("activate") && OnActivatePressed()) {
        return true;
    }
    return input.PeekPressed("end_turn") && OnEndTurnActionPressed();
}

Actor* ActionsUI::IdlePlayerActor() const
{
    const GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Tactics ||
        m_world.GetCurrentFaction() != m_world.GetPlayerFaction() || m_world.m_sequenceQueue.HasUnhandled()) {
        return nullptr;
    }
    Actor* actor = m_world.GetCurrentActor();
    if (actor == nullptr || actor->GetRemovalState() != 0 || actor->m_actionState == Actor::kActionPerforming) {
        return nullptr;
    }
    return actor;
}

// Applies only while the walk is the current action and not yet ready; the flag set here asks it
// to commit, and nothing moves in this call.
bool ActionsUI::OnActivatePressed()
{
    Actor* actor = IdlePlayerActor();
    auto* walk = actor != nullptr ? dynamic_cast<ActionWalk*>(actor->m_currentAction.get()) : nullptr;
    if (walk == nullptr || walk->IsReady() || !m_world.m_tacticsCursor.m_atTarget) {
        return false;
    }
    walk->m_confirmRequested = true;
    return true;
}

bool ActionsUI::OnEndTurnActionPressed()
{
    Actor* actor = IdlePlayerActor();
    if (actor == nullptr || actor->m_moving || !actor->m_path.IsEmpty() || !HasUsableGuard(*actor)) {
        return false;
    }
    // A selected action owns the entry (it offers that action's verb), and so does a
    // planned walk (it offers the move).
    if (const ActionHandle& current = actor->m_currentAction) {
        // Only a walk that reports ready, so one with no plan pending, leaves the entry to the
        // guard.
        if (!ActionsUINameIs(*current, kActionsUIWalk) || !current->IsReady()) {
            return false;
        }
    }
    // Takes the first guard in the list, the same one HasUsableGuard judged above.
    for (const ActionHandle& action : actor->m_actions) {
        if (ActionsUINameIs(*action, kActionsUIGuard)) {
            return m_ui.SelectAction(actor->m_id, action);
        }
    }
    return false;
}

bool ActionsUI::HasUsableGuard(const Actor& actor)
{
    for (const ActionHandle& action : actor.m_actions) {
        if (ActionsUINameIs(*action, kActionsUIGuard)) {
            return action->m_usable && !action->m_suppressed;
        }
    }
    return false;
}

} // namespace zov
