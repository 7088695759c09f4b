/*
 * Drives an actor's current action through the states none, selected and performing. Selecting
 * makes the action current and calls OnSelect; player input or an automatic confirm then fills an
 * ActionContext, and BeginPerform reads its done and cancelled flags to start or drop the action.
 * Perform runs on each update until FinishPerform charges the cost and hands over to EndAction,
 * which clears the state and queues the actor. After the actors have been stepped, Update passes
 * the queued ones to the turn rules. The state lives on the actor, so the interface callbacks, the
 * AI and the update loop work on the same fields.
 */
#include "ActorActionSimulator.h"

#include "AchievementTracker.h"
#include "ActionDefinition.h"
#include "ActionGuard.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "PassiveAbilitySimulator.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "TutorialSimulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

// Without a game context the mode is 0, the same value for which GetDefaultActionName answers
// "walk".
int32_t ActionSimGameMode(const WorldState& world)
{
    return world.GetContext() != nullptr ? static_cast<int32_t>(world.GetContext()->GetState()) : 0;
}

bool ActionSimIsRoaming(const WorldState& world)
{
    return ActionSimGameMode(world) == static_cast<int32_t>(GameState::Roaming);
}

bool ActionSimIsPlayerActor(const WorldState& world, const Actor& actor)
{
    return std::strcmp(actor.m_faction.c_str(), world.GetPlayerFaction().c_str()) == 0;
}

bool ActionSimIsPerforming(const Actor& actor)
{
    return actor.m_actionState == Actor::kActionPerforming;
}

bool ActionSimNameIs(const Action& action, std::string_view name)
{
    return std::string_view(action.GetDefinition().GetName().c_str()) == name;
}

// Reads the stored flags rather than asking CanUse again, so the answer is as recent as the last
// UpdateAvailability for that actor.
bool ActionSimUsableNow(const Action& action)
{
    return action.m_usable && !action.m_suppressed;
}

} // namespace

ActorActionSimulator::ActorActionSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    if (m_simulator != nullptr) {
        IUserInterface& ui = m_simulator->GetUserInterface();
        // The callbacks carry an actor id instead of a pointer, and the handlers look it up again,
        // because the actor may be gone by the time a button is pressed.
        ui.SetSelectActionCallback(
            [this](uint32_t actorId, const ActionHandle& action) { OnUISelect(actorId, action); });
        ui.SetDeselectActionCallback([this](uint32_t actorId) { OnUIDeselect(actorId); });
        ui.SetActionButtonCallback(
            [this](uint32_t actorId, const ActionHandle& action) { OnActionButton(actorId, action); });
    }
}

ActorActionSimulator::~ActorActionSimulator()
{
    // The interface outlives the simulator; its callbacks must not reach a dead one.
    if (m_simulator != nullptr) {
        IUserInterface& ui = m_simulator->GetUserInterface();
        ui.SetSelectActionCallback(nullptr);
        ui.SetDeselectActionCallback(nullptr);
        ui.SetActionButtonCallback(nullptr);
    }
}

// Built anew for each step so that a done, cancelled or repeat flag from one step cannot leak into
// the next.
ActionContext ActorActionSimulator::MakeContext(Actor& actor) const
{
    ActionContext context;
    context.simulator = m_simulator;
    context.world = &m_world;
    context.actor = &actor;
    return context;
}

Actor* ActorActionSimulator::FindActor(uint32_t actorId) const
{
    return m_world.FindActor(actorId);
}

Actor* ActorActionSimulator::GetActiveActor() const
{
    Actor* actor = m_world.GetCurrentActor();
    // An actor that is being removed no longer counts as active, so UpdateActor ends an action it
    // had merely selected.
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

void ActorActionSimulator::RecomputeBlocking()
{
    m_blocking = false;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        if (ActionSimIsPerforming(actor) && actor.m_currentAction != nullptr &&
            actor.m_currentAction->GetDefinition().m_blocking) {
            m_blocking = true;
            return;
        }
    }
}

void ActorActionSimulator::Update(const FrameTime& time)
{
    // Done before stepping because IsActorReady reads the flag, through CanActNow, while the
    // actors are being updated.
    RecomputeBlocking();
    // Ids first: an action's step may end another actor's action, never the table.
    m_updateOrder.clear();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        m_updateOrder.push_back(id);
    }
    for (const uint32_t id : m_updateOrder) {
        if (Actor* actor = FindActor(id)) {
            UpdateActor(*actor, time);
        }
    }
    // Actions may have begun or finished during the loop, so the flag is worked out again before
    // the turn rules and other callers rely on it.
    RecomputeBlocking();
    std::vector<uint32_t> finished;
    // Swapping empties the member first. If a turn rule ends another action, its id goes into the
    // fresh list for the next update instead of growing the vector being walked.
    finished.swap(m_finishedActors);
    for (const uint32_t id : finished) {
        // The actor rules end the turn of an actor with nothing left to do.
        if (Actor* actor = FindActor(id); actor != nullptr && m_simulator != nullptr) {
            m_simulator->GetActorSimulator().OnActorExhausted(*actor);
        }
    }
    if (m_simulator != nullptr) {
        m_simulator->GetTutorialSimulator().UpdateEndTurnHint();
    }
}

void ActorActionSimulator::UpdateActor(Actor& actor, const FrameTime& time)
{
    const bool player = ActionSimIsPlayerActor(m_world, actor);
    const bool active = GetActiveActor() == &actor;
    // Only the active actor may hold a selected action. One that is already performing is left to
    // run to its end even when another actor has become active.
    if (!active && actor.m_actionState == Actor::kActionSelected) {
        EndAction(actor, nullptr);
        return;
    }
    if (actor.m_actionState == Actor::kActionSelected) {
        if (!player && actor.m_currentAction != nullptr) {
            const ActionHandle action = actor.m_currentAction;
            ActionContext context = MakeContext(actor);
            // No input reaches a non-player actor, so its selected action is confirmed here. If
            // that does not set done, the action stays selected and the next block gives it an
            // UpdateSelected in the same update.
            action->Confirm(context);
            action->m_inputDone = true;
            BeginPerform(actor, context);
        }
        // m_inputDone is false right after selection, so a player's action is not stepped here
        // until HandleInput has seen it once.
        if (actor.m_actionState == Actor::kActionSelected && actor.m_currentAction != nullptr &&
            actor.m_currentAction->m_inputDone) {
            // A handle of its own keeps the action alive, since BeginPerform can end it and reset
            // the actor's handle.
            const ActionHandle action = actor.m_currentAction;
            ActionContext context = MakeContext(actor);
            action->UpdateSelected(time, context);
            BeginPerform(actor, context);
        }
    }
    // Tested after the selected state on purpose: an action that began performing above takes its
    // first step in this same update.
    if (actor.m_actionState == Actor::kActionPerforming && actor.m_currentAction != nullptr) {
        const ActionHandle action = actor.m_currentAction;
        ActionContext context = MakeContext(actor);
        if (actor.m_abortAction) {
            // An abort counts as done, so FinishPerform still charges the action, its cooldown and
            // its use.
            context.done = true;
        } else {
            action->Perform(time, context);
        }
        FinishPerform(actor, context);
    }
    // Covers a hook that dropped the current action while the state was left behind; the actor
    // would otherwise stay stuck in it.
    if (actor.m_actionState != Actor::kActionNone && actor.m_currentAction == nullptr) {
        EndAction(actor, nullptr);
    }
    if (active && player) {
        UpdateAvailability(actor);
        if (actor.m_actionState == Actor::kActionNone && actor.m_currentAction != nullptr &&
            ActionSimUsableNow(*actor.m_currentAction)) {
            // Copied because SelectActionByName ends the current action, and with it the actor's
            // handle, before selecting again.
            const std::string name = actor.m_currentAction->GetDefinition().GetName().c_str();
            SelectActionByName(actor, name);
        }
    }
    actor.m_actionPreview = IsSelectingAction(actor);
}

bool ActorActionSimulator::HandleInput(Actor& actor, UserInput& input)
{
    // Peeking leaves the press in place for other readers. During unhandled sequences, or while
    // the action performs, cancel has no effect here.
    if ((input.PeekPressed("cancel") || input.PeekPressed("cancel_or_pause")) &&
        !m_world.m_sequenceQueue.HasUnhandled() && !ActionSimIsPerforming(actor)) {
        const Action* current = actor.m_currentAction.get();
        // Cancelling a planned walk must not also open the pause menu.
        // Only the walk action has a plan.
        const bool plannedWalk = current != nullptr && current->GetDefinition().m_showPathUI &&
                                 m_world.m_tacticsCamera.m_cursor.m_pointerDriven == 0 && current->HasPlannedPath();
        // plannedWalk had to be worked out before this call, as the raw pointer may be dangling
        // after it. With no current action left, UpdateAvailability picks the default action again
        // once the actor can act.
        EndAction(actor, nullptr);
        if (plannedWalk) {
            input.WasPressed("cancel_or_pause");
        }
        return true;
    }
    if (actor.m_actionState == Actor::kActionSelected && actor.m_currentAction != nullptr) {
        const ActionHandle action = actor.m_currentAction;
        ActionContext context = MakeContext(actor);
        const bool used = action->HandleInput(input, context);
        // From now on UpdateActor may step the selected action. It is set even when the input was
        // not used, because having been offered the input is what counts.
        action->m_inputDone = true;
        BeginPerform(actor, context);
        return used;
    }
    return false;
}

void ActorActionSimulator::SelectAction(Actor& actor, const ActionHandle& action)
{
    // A committed actor is bound to the action it has already paid for; EndAction lifts that.
    if (actor.m_committed || action == nullptr) {
        return;
    }
    const ActionDefinition& definition = action->GetDefinition();
    // The camera moves when the player goes from nothing, or from a base action, to another kind
    // of action. Switching between two non-base actions leaves it where it is.
    if (!definition.m_isBaseAction &&
        (actor.m_currentAction == nullptr || actor.m_currentAction->GetDefinition().m_isBaseAction) &&
        m_simulator != nullptr) {
        m_simulator->GetTacticsCamera().FocusOn(&actor);
    }
    bool classChanged = true;
    if (actor.m_currentAction != nullptr) {
        classChanged =
            std::strcmp(actor.m_currentAction->GetDefinition().m_class.c_str(), definition.m_class.c_str()) != 0;
        // The new action is passed along so that EndAction can keep the pose if both use the same
        // select animation.
        EndAction(actor, action);
    }
    actor.m_currentAction = action;
    // The default action is exempt because UpdateAvailability stores m_usable as false for it, so
    // this test would keep it from being selected at all.
    if (ActionSimIsPlayerActor(m_world, actor) && !ActionSimNameIs(*action, GetDefaultActionName()) &&
        !ActionSimUsableNow(*action)) {
        // Stays current; UpdateActor selects it properly once it is usable.
        actor.m_actionState = Actor::kActionNone;
        return;
    }
    if (definition.m_selectAnimationInput.c_str()[0] != '\0') {
        actor.SignalAnimation(definition.m_selectAnimationInput.c_str());
    }
    actor.m_actionState = Actor::kActionSelected;
    actor.m_poseRefresh = true;
    // Set before OnSelect so the action can tell there whether it replaces one of its own class.
    // It is true when there was no previous action.
    action->m_classChanged = classChanged;
    ActionContext context = MakeContext(actor);
    action->OnSelect(context);
    action->m_inputDone = false;
}

// Asks CanUse afresh instead of trusting m_usable. True means the action became current, not that
// it is selected: for a player's actor, stale flags can still leave the state at none until
// UpdateActor tries again.
bool ActorActionSimulator::SelectActionByName(Actor& actor, std::string_view name)
{
    if (actor.m_committed) {
        return false;
    }
    const auto found = std::find_if(actor.m_actions.begin(), actor.m_actions.end(),
                                    [&](const ActionHandle& action) { return ActionSimNameIs(*action, name); });
    if (found == actor.m_actions.end()) {
        return false;
    }
    const ActionHandle action = *found;
    ActorContext context(m_simulator, &m_world, actor);
    if (!action->CanUse(context)) {
        return false;
    }
    SelectAction(actor, action);
    return true;
}

// Also works as a plain reset: without a current action it skips the hooks and the queue and just
// clears the state fields.
void ActorActionSimulator::EndAction(Actor& actor, const ActionHandle& next)
{
    if (actor.m_currentAction != nullptr) {
        // Held here: OnEnd may drop the actor's own handle.
        const ActionHandle current = actor.m_currentAction;
        const ActionDefinition& definition = current->GetDefinition();
        // The modifiers hear of it only when no actions are left, so ending an earlier action of
        // the turn does not trigger them.
        if (actor.m_actionsLeft <= 0 && m_simulator != nullptr) {
            m_simulator->GetActorSimulator().GetModifiers().OnActionsDone(actor, definition.m_type.c_str());
        }
        ActionContext context = MakeContext(actor);
        current->OnEnd(context);
        const char* select = definition.m_selectAnimationInput.c_str();
        const bool nextKeepsPose = next != nullptr && ActionSimUsableNow(*next) &&
                                   std::strcmp(next->GetDefinition().m_selectAnimationInput.c_str(), select) == 0;
        // Two actions that share the select input "aim" pass the pose on without a "done" between
        // them, while going from "aim" to "throw" sends it. A performing action is skipped, as
        // BeginPerform has already chosen its signal.
        if (actor.m_actionState == Actor::kActionSelected && select[0] != '\0' && !nextKeepsPose) {
            actor.SignalAnimation("done");
        }
        // Keeps one entry per actor, so trying out several actions between two updates leads to a
        // single call of the turn rule.
        if (std::find(m_finishedActors.begin(), m_finishedActors.end(), actor.m_id) == m_finishedActors.end()) {
            m_finishedActors.push_back(actor.m_id);
        }
    }
    actor.m_actionState = Actor::kActionNone;
    actor.m_currentAction.reset();
    actor.m_committed = false;
    actor.m_abortAction = false;
    actor.m_poseRefresh = true;
}

// Refuses while the action performs, but answers true when there was nothing to end.
bool ActorActionSimulator::EndCurrentAction(Actor& actor)
{
    if (ActionSimIsPerforming(actor)) {
        return false;
    }
    EndAction(actor, nullptr);
    return true;
}

void ActorActionSimulator::BeginPerform(Actor& actor, ActionContext& context)
{
    // Cancelled is tested first and so wins over done. With neither flag set the action just stays
    // selected.
    if (context.cancelled) {
        EndAction(actor, nullptr);
        return;
    }
    if (!context.done || actor.m_currentAction == nullptr) {
        return;
    }
    const ActionHandle action = actor.m_currentAction;
    const ActionDefinition& definition = action->GetDefinition();
    // Without a perform animation, "done" releases the select pose, except while the actor aims,
    // which needs the pose to last.
    if (definition.m_performAnimationInput.c_str()[0] != '\0') {
        actor.SignalAnimation(definition.m_performAnimationInput.c_str());
    } else if (!actor.m_aim.m_aiming && definition.m_selectAnimationInput.c_str()[0] != '\0') {
        actor.SignalAnimation("done");
    }
    if (definition.m_performSound.c_str()[0] != '\0') {
        m_world.PlaySoundAtEntity(definition.m_performSound, actor, 1.0f, 1.0f);
    }
    if (m_simulator != nullptr) {
        if (definition.m_performEffect.c_str()[0] != '\0') {
            const fpVector2 centre = actor.m_physics.GetBoundsCentre();
            m_simulator->GetEntitySimulator().SpawnEffect(centre, definition.m_performEffect.c_str(), false, 0.0f,
                                                          0.0f);
        }
        if (definition.m_displayNameOnPerform) {
            m_simulator->GetWorldTextSimulator().ShowAboveEntity(
                actor, "action_performed", LocalizationHandler::GetTextOrKey(definition.m_localizedNameId));
        }
        ActorSimulator& actors = m_simulator->GetActorSimulator();
        if (definition.m_alertsEnemies && ActionSimIsPlayerActor(m_world, actor)) {
            actors.GetAI().RevealActor(actor.m_id);
        }
        actors.GetBarks().BarkActionSelected(actor);
        actors.GetModifiers().OnActionStarted(actor, definition.m_type.c_str());
        m_simulator->GetPassiveAbilitySimulator().OnActionPerform(actor);
    }
    // Set last, so the hooks above still see the actor as selected. Should one of them end the
    // action, UpdateActor finds a state without an action and clears it.
    actor.m_actionState = Actor::kActionPerforming;
}

void ActorActionSimulator::FinishPerform(Actor& actor, ActionContext& context)
{
    // Keeps the action and its definition valid through the hooks and EndAction below.
    const ActionHandle action = actor.m_currentAction;
    if (context.done && action != nullptr) {
        const ActionDefinition& definition = action->GetDefinition();
        // OnNewTurn counts this down at the start of the owner's turns: a value of 2 becomes 1 on
        // the first and 0 on the second, when the action is reported as completed.
        if (definition.m_cooldown != 0) {
            actor.m_cooldowns[action->m_id] = definition.m_cooldown;
        }
        if (definition.m_usesPerMission != 0) {
            ++actor.m_uses[action->m_id];
        }
        // A paid action costs one of the actions left, never going below 0, and also the remaining
        // movement unless the actor's definition sets WalkAfterAction.
        if (!definition.m_free) {
            actor.m_actionsLeft = std::max(actor.m_actionsLeft - 1, 0);
            if (!actor.GetActorDefinition().m_properties.GetBool("WalkAfterAction", false)) {
                actor.m_movementLeft = 0.0f;
            }
            // Outlives this call only if repeat keeps the action going, and then holds the actor
            // to that action until it ends.
            actor.m_committed = true;
        } else if (actor.m_aiState == 2 && !ActionSimNameIs(*action, "guard") && !ActionSimNameIs(*action, "walk")) {
            // Sends the AI back to planning after a free action. Guard is left out because it
            // closes the turn, and walk because an attack order may still be pending behind it.
            actor.m_aiState = 0;
        }
        // The hold applies only if the camera is on an actor and the player has not taken it over,
        // so it does not fight manual panning.
        if (definition.m_holdCamera > 0.0f && m_world.m_tacticsCamera.m_onActor &&
            !m_world.m_tacticsCamera.m_manualCamera && m_simulator != nullptr) {
            const int32_t holder = definition.m_holdCameraDelayGrayedOut ? static_cast<int32_t>(actor.m_id) : 0;
            m_simulator->GetSequenceSimulator().PushWait(holder, std::string(), definition.m_holdCamera);
        }
        if (m_simulator != nullptr) {
            m_simulator->GetActorSimulator().GetBarks().BarkActionPerformed(actor);
        }
    }
    // Repeat wins over done: the cost above is charged, yet the action returns to selected and
    // waits for new input instead of ending.
    if (context.repeat) {
        actor.m_actionState = Actor::kActionSelected;
        if (action != nullptr) {
            action->m_inputDone = false;
        }
    } else if (context.done || context.cancelled) {
        if (GetActiveActor() == &actor && m_simulator != nullptr) {
            m_simulator->GetUserInterface().RefreshActionBar(true);
        }
        EndAction(actor, nullptr);
    }
    if ((context.done || context.cancelled || context.repeat) && ActionSimGameMode(m_world) == 0) {
        // Counters that track a single action's feat start over with each action.
        AchievementTracker::ResetCounters(4);
    }
}

// Recomputes the stored flags of the actor's actions, then makes sure an idle actor falls back to
// the default action. UpdateActor runs it for the active player actor after the action step, so a
// finished action is replaced within the same update.
void ActorActionSimulator::UpdateAvailability(Actor& actor)
{
    ActorContext context(m_simulator, &m_world, actor);
    const std::string defaultName = GetDefaultActionName();
    const bool spaceMapOpen = m_world.GetContext() != nullptr && m_world.GetContext()->IsSpaceMapOpen();
    const bool held = actor.m_committed || ActionSimIsPerforming(actor);
    for (const ActionHandle& action : actor.m_actions) {
        const bool locked = held && actor.m_currentAction != nullptr && actor.m_currentAction->m_id == action->m_id;
        const bool isDefault = ActionSimNameIs(*action, defaultName);
        // Suppression first: CanUse reads it.
        action->m_suppressed =
            m_world.m_suppressedActions.find(std::string_view(action->GetDefinition().GetName().c_str())) !=
            m_world.m_suppressedActions.end();
        // An open space map or a blocking request overrules the rest, including the action in
        // progress.
        if (spaceMapOpen || m_world.m_blockingRequests.m_current != 0) {
            action->m_usable = false;
        } else if (locked || isDefault) {
            // An action in progress keeps its button live without asking CanUse, which might
            // refuse it now. The default action gets false even if it is the one in progress:
            // during an "attack", attack is true and walk is false.
            action->m_usable = !isDefault;
        } else {
            action->m_usable = action->CanUse(context);
        }
    }
    if (actor.m_currentAction == nullptr && CanActNow(actor)) {
        const auto found =
            std::find_if(actor.m_actions.begin(), actor.m_actions.end(),
                         [&](const ActionHandle& action) { return ActionSimNameIs(*action, defaultName); });
        if (found != actor.m_actions.end()) {
            const ActionHandle action = *found;
            // CanUse is asked directly, as the stored flag of the default action was just set to
            // false.
            if (action->CanUse(context)) {
                SelectAction(actor, action);
            }
        }
    }
}

void ActorActionSimulator::OnNewTurn(std::string_view faction)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // Cooldowns therefore run in turns of the owner's faction, not in turns of the whole
        // battle.
        if (std::string_view(actor.m_faction.c_str()) != faction) {
            continue;
        }
        // A copy: a turn hook may change the list.
        const std::vector<ActionHandle> actions = actor.m_actions;
        for (const ActionHandle& action : actions) {
            ActionContext context = MakeContext(actor);
            // The hooks come before the countdown, so they still see last turn's cooldown values.
            action->OnTurnStart(context);
        }
        actor.m_cooldownsJustCompleted.clear();
        for (auto& [actionId, turns] : actor.m_cooldowns) {
            // An entry that has reached 0 stays in the map but is not counted or reported again.
            // The list cleared above thus names just the actions that became ready this turn.
            if (turns > 0 && --turns == 0) {
                actor.m_cooldownsJustCompleted.push_back(actionId);
            }
        }
    }
}

uint32_t ActorActionSimulator::NextActionId(const Actor& actor)
{
    // Unsigned, so running past the top wraps instead of overflowing; 0 means "no id" and
    // an id the actor's counters still hold would hand them to the new action.
    uint32_t id = static_cast<uint32_t>(m_world.m_actionIds.m_nextActionId);
    do {
        // The stored value is the last id given out, so it is raised before use. From 7, with 8
        // still in the cooldowns, the result is 9; from -1 the first step wraps to 0, which is
        // refused, and the result is 1.
        ++id;
    } while (id == 0 || actor.m_cooldowns.count(id) != 0 || actor.m_uses.count(id) != 0);
    m_world.m_actionIds.m_nextActionId = static_cast<int32_t>(id);
    return id;
}

void ActorActionSimulator::AddAction(Actor& actor, std::string_view definitionName)
{
    ActionHandle action = CreateActionByName(definitionName);
    // A name that yields no action adds nothing and uses up no id.
    if (action == nullptr) {
        return;
    }
    action->m_id = NextActionId(actor);
    actor.m_actions.push_back(std::move(action));
}

void ActorActionSimulator::ResetAllActions()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // Ends performing actions too, unlike EndCurrentAction. Actors that had one are queued, so
        // the turn rules hear of them in the next Update.
        EndAction(actor, nullptr);
        actor.m_cooldowns.clear();
        actor.m_cooldownsJustCompleted.clear();
        actor.m_uses.clear();
    }
}

std::string ActorActionSimulator::GetDefaultActionName() const
{
    switch (ActionSimGameMode(m_world)) {
    case 0:
        return "walk";
    case 1:
        return "roam";
    default:
        return std::string();
    }
}

bool ActorActionSimulator::IsActorReady(const Actor& actor) const
{
    // One performing action marked as blocking holds up every actor, not just its own.
    if (m_blocking) {
        return false;
    }
    // While roaming, an actor on the move may take a new order; in the other modes it has to
    // finish its path first.
    if (!ActionSimIsRoaming(m_world) && (!actor.m_path.IsEmpty() || actor.m_moving)) {
        return false;
    }
    if (actor.m_holdTimer > 0.0f) {
        return false;
    }
    if (actor.m_airHeight > 0.0f && !actor.GetActorDefinition().m_isFlying) {
        return false;
    }
    return actor.m_actionState == Actor::kActionNone || actor.m_actionState == Actor::kActionSelected;
}

bool ActorActionSimulator::CanActNow(const Actor& actor) const
{
    // Adds the turn limit to readiness, except while roaming, where exhaustion does not count.
    // ActorAISimulator::UpdateActor does nothing for an actor until this holds.
    return IsActorReady(actor) && (ActionSimIsRoaming(m_world) || !TurnSimulator::IsActorExhausted(&actor));
}

bool ActorActionSimulator::IsSelectingAction(const Actor& actor) const
{
    // The default action does not count as a choice, since it gets selected whenever nothing else
    // is.
    return ActionSimIsPlayerActor(m_world, actor) && actor.m_currentAction != nullptr &&
           !ActionSimNameIs(*actor.m_currentAction, GetDefaultActionName()) &&
           actor.m_actionState == Actor::kActionSelected && m_world.m_blockingRequests.m_current == 0;
}

bool ActorActionSimulator::HasUsableAction(const Actor& actor) const
{
    const std::string defaultName = GetDefaultActionName();
    return std::any_of(actor.m_actions.begin(), actor.m_actions.end(), [&](const ActionHandle& action) {
        return action->m_usable && !ActionSimNameIs(*action, defaultName);
    });
}

void ActorActionSimulator::PressCurrentActionButton(Actor& actor)
{
    if (actor.m_currentAction != nullptr) {
        // Acts like a further press on the button of the action in hand: the names match, so
        // OnActionButton skips selecting and goes to the action's own handler, provided the action
        // is usable.
        OnActionButton(actor.m_id, actor.m_currentAction);
    }
}

void ActorActionSimulator::OnUISelect(uint32_t actorId, const ActionHandle& action)
{
    Actor* actor = FindActor(actorId);
    if (actor != nullptr && !actor->m_committed) {
        // Usability is not tested here. SelectAction keeps an unusable action current without
        // selecting it, until it can be used.
        SelectAction(*actor, action);
    }
}

void ActorActionSimulator::OnUIDeselect(uint32_t actorId)
{
    Actor* actor = FindActor(actorId);
    if (actor != nullptr && !ActionSimIsPerforming(*actor)) {
        EndAction(*actor, nullptr);
    }
}

void ActorActionSimulator::OnActionButton(uint32_t actorId, const ActionHandle& action)
{
    Actor* actor = FindActor(actorId);
    if (m_world.m_sequenceQueue.HasUnhandled() || actor == nullptr || action == nullptr) {
        return;
    }
    const std::string_view currentName = actor->GetCurrentActionName().c_str();
    // While committed, the actor still reacts to the button of its current action, but not to
    // those of others.
    if (actor->m_committed && !ActionSimNameIs(*action, currentName)) {
        return;
    }
    if (ActionSimUsableNow(*action)) {
        // The first press both selects the action and calls its button handler below, while later
        // presses only reach the handler.
        if (actor->m_currentAction == nullptr || !ActionSimNameIs(*action, currentName)) {
            SelectAction(*actor, action);
        }
        if (actor->m_actionState != Actor::kActionNone && actor->m_currentAction != nullptr) {
            const ActionHandle current = actor->m_currentAction;
            ActionContext context = MakeContext(*actor);
            // The context is dropped afterwards, so a done flag set in it starts nothing. The
            // action has to remember the press and report done from a later HandleInput or
            // UpdateSelected.
            current->OnActionButton(context);
        }
    } else if (!action->m_feedbackText.empty() && m_simulator != nullptr) {
        m_simulator->GetWorldTextSimulator().ShowAboveEntity(*actor, "interact_failed", action->m_feedbackText);
    }
}

bool ActorActionSimulator::HasPlannedWalk(const Actor& actor)
{
    // The cast gives null both for a missing action and for one of another class, so either case
    // answers false.
    const auto* walk = dynamic_cast<const ActionWalk*>(actor.m_currentAction.get());
    return walk != nullptr && walk->HasPlan();
}

bool ActorActionSimulator::ConfirmPlannedWalk(uint32_t actorId)
{
    Actor* actor = FindActor(actorId);
    auto* walk = actor != nullptr ? dynamic_cast<ActionWalk*>(actor->m_currentAction.get()) : nullptr;
    if (walk == nullptr || !walk->HasPlan()) {
        return false;
    }
    walk->RequestConfirm();
    return true;
}

ActionHandle ActorActionSimulator::FindGuardAction(const Actor& actor)
{
    for (const ActionHandle& action : actor.m_actions) {
        if (std::string_view(action->GetDefinition().GetName().c_str()) == kGuardActionName) {
            // The first action with the guard name decides. If it is of another class the answer
            // is null, and later entries are not searched.
            return dynamic_cast<const ActionGuard*>(action.get()) != nullptr ? action : nullptr;
        }
    }
    return nullptr;
}

void ActorActionSimulator::ConfirmGuard(uint32_t actorId)
{
    Actor* actor = FindActor(actorId);
    // Looks through the actor's whole action list, so the guard need not be the current action, as
    // it must be for ConfirmGuardIfQuick.
    const ActionHandle action = actor != nullptr ? FindGuardAction(*actor) : nullptr;
    if (auto* guard = dynamic_cast<ActionGuard*>(action.get())) {
        guard->ForceConfirm();
    }
}

void ActorActionSimulator::ConfirmGuardIfQuick(uint32_t actorId)
{
    Actor* actor = FindActor(actorId);
    if (auto* guard = actor != nullptr ? dynamic_cast<ActionGuard*>(actor->m_currentAction.get()) : nullptr) {
        guard->ConfirmIfQuick();
    }
}

std::optional<float> ActorActionSimulator::GetGuardConfirmProgress(const Action* action)
{
    // An action that is null or not a guard gives no value at all, which callers can tell apart
    // from a progress of 0.
    if (const auto* guard = dynamic_cast<const ActionGuard*>(action)) {
        return guard->GetConfirmProgress();
    }
    return std::nullopt;
}

} // namespace zov
