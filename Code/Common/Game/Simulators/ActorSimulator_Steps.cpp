// The queued steps that act on one actor, and the player's input.
#include "AbstractPopup.h"
#include "Action.h"
#include "BasicPopup.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorActionSimulator.h"
#include "ActorAimingSimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ChildObjectSimulator.h"
#include "Constants.h"
#include "DamageInfo.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObjectDefinition.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuDefinition.h"
#include "PhysicsObject.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TacticsCursor.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace zov {

namespace {

// Read in order; the select list ends with an empty name.
constexpr const char* kStepsSelectNames[] = {"select_character_1", "select_character_2", "select_character_3",
                                             "select_character_4", ""};

// The first unfinished step when it is of this kind; a step on one actor acts only then.
template <typename Kind>
Kind* StepsHeadOfKind(WorldState& world)
{
    return CurrentSequence<Kind>(world.m_sequenceQueue);
}

// The actor of the head step of that kind; a step whose actor is gone finishes at once.
template <typename Kind>
Actor* StepsHeadWithActor(WorldState& world, Kind*& step)
{
    step = StepsHeadOfKind<Kind>(world);
    if (step == nullptr) {
        return nullptr;
    }
    Actor* actor = world.FindActor(static_cast<uint32_t>(step->m_actorId));
    // An actor already being removed counts as gone. Finishing the step stops it from staying at
    // the head and holding up the steps behind it. The caller gets null in this case too, even
    // though step is set.
    if (actor == nullptr || actor->GetRemovalState() != 0) {
        step->m_finished = true;
        return nullptr;
    }
    return actor;
}

// The plus sign is fixed, so this is meant for gains only. A change of 5 with the text "health"
// gives "+5 health" when there is no localization.
std::string StepsEffectText(int32_t change, const std::string& text)
{
    // Appended, not "+" + string: gcc 12 at -O3 warns falsely (-Wrestrict) on the latter.
    std::string amount = "+";
    amount += std::to_string(change);
    if (LocalizationHandler::TryGet() == nullptr) {
        return amount + " " + text;
    }
    return (LocalizedFormat(mapped_const_string_ref(InternString("effect_and_name"))) % amount % text).Str();
}

// What a click on an enemy may hit, and how long the action then waits, in seconds.
constexpr uint32_t kStepsAimClickMask = 6373;
constexpr float kStepsAimClickDelay = 1.0f;

// Selects the action behind an action-bar button for a click on an enemy; a current
// action of that name counts as selected. Scripts may suppress the attack.
bool StepsSelectButton(ActorActionSimulator& actions, const WorldState& world, Actor& actor, const char* name)
{
    if (std::string_view(name) == "attack" && world.m_suppressedActions.contains(name)) {
        return false;
    }
    // Selecting again is skipped when the action is already the current one; the caller goes
    // straight on to pressing its button.
    if (std::string_view(actor.GetCurrentActionName().c_str()) == name) {
        return true;
    }
    return actions.SelectActionByName(actor, name);
}

} // namespace

// Runs once per update and moves the step on: it waits for the camera, applies the effect once,
// then lingers, shows a tutorial popup if one is due, and finishes. Text, sound and spawned
// objects are all optional.
void ActorSimulator::UpdateActorEffectStep()
{
    SequenceActorEffect* step = nullptr;
    Actor* actor = StepsHeadWithActor(m_world, step);
    if (actor == nullptr) {
        return;
    }
    if (step->m_state == ActorEffectState::Pending) {
        if (step->m_camera.m_linger <= 0.0f) {
            return;
        }
        std::string text = step->m_text;
        if (step->m_hitPointChange > 0) {
            const int32_t most = actor->GetActorDefinition().m_hitPoints;
            // Healing stops at the maximum but never lowers anyone: 8 of 10 with +5 becomes 10,
            // while 12 of 10 with +3 stays at 12. The text still shows the full change and not the
            // points really gained.
            actor->m_hitPoints =
                std::max(actor->m_hitPoints, std::min(most, actor->m_hitPoints + step->m_hitPointChange));
            text = StepsEffectText(step->m_hitPointChange, step->m_text);
        }
        // A negative change is a hit the damage rules round and clamp at 0: it shows its
        // text and takes nothing.
        if (step->m_hitPointChange < 0 && m_simulator != nullptr) {
            DamageInfo hit;
            hit.m_amount = step->m_hitPointChange;
            DamageSource source;
            source.position = actor->m_physics.GetPosition();
            m_simulator->GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(actor->m_id), hit, source, 0);
        }
        if (!text.empty() && !step->m_worldText.empty() && m_simulator != nullptr) {
            m_simulator->GetWorldTextSimulator().ShowAboveEntity(*actor, step->m_worldText, text, step->m_secondLine);
        }
        if (!step->m_sound.empty()) {
            m_world.PlaySoundAtEntity(InternString(step->m_sound), *actor, 1.0f, 1.0f);
        }
        if (step->m_spawnChildObjects && m_simulator != nullptr) {
            m_simulator->GetChildObjectSimulator().SpawnChildObjects(*actor, false);
        }
        // Set in the same update as the effect, so that healing, damage and sound happen only
        // once. The lingering is checked from the next update on.
        step->m_state = ActorEffectState::Applied;
        return;
    }
    // With a popup open the step holds the queue until the player closes it; the linger time no
    // longer matters.
    if (step->m_popup != nullptr) {
        if (step->m_popup->closed) {
            step->m_finished = true;
        }
        return;
    }
    // A skip ends the step at once only if it has no tutorial popup. With one, the linger time is
    // still waited out.
    const bool skippedAtOnce = step->m_skipped && step->m_tutorialPopup.empty();
    if (!skippedAtOnce && step->m_camera.m_linger < Constants::GetDefault().m_actorEffectCameraLingerTime) {
        return;
    }
    GameContext* context = m_world.GetContext();
    if (!step->m_tutorialPopup.empty() && context != nullptr &&
        context->ShouldShowTutorialPopup(step->m_tutorialPopup)) {
        step->m_popup = context->TakeTutorialPopup(step->m_tutorialPopup);
        // Taking the popup can yield nothing. The step then finishes below instead of waiting for
        // a window that was never opened.
        if (step->m_popup != nullptr) {
            return;
        }
    }
    step->m_finished = true;
}

// Walks through Depart, Move, Arrive and Linger, at most one state per update. A skipped step
// takes the same path without the waiting, so the actor is still moved and shown again before the
// step ends.
void ActorSimulator::UpdateTeleportStep(const FrameTime& time)
{
    SequenceTeleport* step = nullptr;
    Actor* actor = StepsHeadWithActor(m_world, step);
    if (actor == nullptr) {
        return;
    }
    const float lingerTime = Constants::GetDefault().m_teleportCameraLingerTime;
    CameraMove& camera = step->m_camera;
    switch (step->m_state) {
    case SequenceTeleportState::Depart:
        if (camera.m_linger > 0.0f || step->m_skipped) {
            if (!step->m_departEffect.empty() && m_simulator != nullptr) {
                m_simulator->GetEntitySimulator().SpawnEffect(actor->m_physics.GetPosition(), step->m_departEffect,
                                                              true, 0.0f, 0.0f);
            }
            actor->m_hidden = true;
            // The linger time starts again from 0, so that the next state measures its own wait
            // and not what is left of this one.
            camera.m_linger = 0.0f;
            step->m_state = SequenceTeleportState::Move;
        }
        break;
    case SequenceTeleportState::Move:
        actor->m_fade = std::min(1.0f, actor->m_fade + 4.0f * time.m_step);
        // Both conditions have to hold: the fade is complete, which at a rate of 4 takes a quarter
        // of a time unit from 0, and the camera has stayed for half the linger time.
        if ((actor->m_fade >= 1.0f && camera.m_linger >= 0.5f * lingerTime) || step->m_skipped) {
            const fpVector2 before = actor->m_physics.GetPosition();
            m_movement->PlaceActor(*actor, actor->GetTilePosition(step->m_target));
            // No node after placing means the actor cannot stand at the target, so it goes back to
            // where it was. The remaining states still run and make it visible again.
            if (actor->m_currentNode == nullptr) {
                m_movement->PlaceActor(*actor, before);
            }
            m_ai->FaceNearestTarget(*actor);
            if (m_simulator != nullptr) {
                // The camera's goal is read after the actor has its final place. Clearing
                // m_started lets the camera begin a new move towards it.
                camera.m_to = m_simulator->GetTacticsCamera().GetFocusPoint(*actor);
            }
            camera.m_started = false;
            step->m_state = SequenceTeleportState::Arrive;
        }
        break;
    case SequenceTeleportState::Arrive:
        if (camera.m_linger > 0.0f || step->m_skipped) {
            if (!step->m_arriveEffect.empty() && m_simulator != nullptr) {
                m_simulator->GetEntitySimulator().SpawnEffect(actor->m_physics.GetPosition(), step->m_arriveEffect,
                                                              true, 0.0f, 0.0f);
            }
            actor->m_hidden = false;
            camera.m_linger = 0.0f;
            actor->m_poseRefresh = true;
            step->m_state = SequenceTeleportState::Linger;
        }
        break;
    case SequenceTeleportState::Linger:
        if (camera.m_linger >= lingerTime || step->m_skipped) {
            // Makes the present centre of the view the camera's target, so that the camera stays
            // where the step has brought it.
            m_world.m_tacticsCamera.m_cameraTarget = m_world.m_tacticsCamera.m_view.m_centre;
            step->m_finished = true;
        }
        break;
    }
}

bool ActorSimulator::HandleInput(UserInput& input)
{
    if (GetPointerScreenIndex() != 0) {
        m_pointer.Update(input);
    }
    // Only the alert decides the return value. What the actor's actions or a crew switch do with
    // the input further down does not change it.
    const bool consumed = m_alert->HandleInput(input);
    // Once, before the early returns: it only notes a skip press (peeked, not consumed),
    // so a second call after the actions would note the same press again.
    m_movement->HandleInput(input);
    m_ai->HandleInput(input);

    Actor* active = GetActiveActor();
    if (active == nullptr) {
        return consumed;
    }
    // Peeked only, so the same press is still there for the handlers that follow, such as the
    // actions.
    if (input.PeekPressed("cancel") && m_simulator != nullptr) {
        m_simulator->GetTacticsCamera().FocusOn(active);
    }
    // Only a player's actor can be switched away from, and only while no request blocks the input.
    // After a switch the rest is skipped, because active is still the previous actor and would
    // receive input meant for the new one.
    if (IsPlayerActor(*active) && m_world.m_blockingRequests.m_current < 1 && m_simulator != nullptr) {
        bool done = false;
        HandleCrewSwitchInput(*active, input, done);
        if (done) {
            return consumed;
        }
    }
    // The actions come first. A click aims only if they did not take the input and the menu
    // definition allows it.
    if (!m_actions->HandleInput(*active, input) && GetDefaultMenuDefinition().m_aimOnEnemyClick) {
        UpdateAimOnClick(*active, input);
    }
    return consumed;
}

void ActorSimulator::HandleCrewSwitchInput(Actor& active, UserInput& input, bool& done)
{
    (void)active;
    // Used without a check: HandleInput calls this only when there is a simulator.
    TurnSimulator& turns = m_simulator->GetTurnSimulator();
    GameContext* context = m_world.GetContext();
    const bool tactics = context != nullptr && context->GetState() == GameState::Tactics;
    // The keys work only in the tactics state with no step pending. The pointer part below has no
    // such condition.
    if (tactics && !HasUnfinishedSequence(m_world.m_sequenceQueue)) {
        for (int32_t delta : {+1, -1}) {
            if (input.WasPressed(delta > 0 ? "next_character" : "prev_character")) {
                turns.SelectNextActor(delta);
                m_world.PlaySound(InternString("menu_ok"), 1.0f, 1.0f);
                done = true;
                return;
            }
        }
        for (int32_t index = 0; kStepsSelectNames[index][0] != '\0'; ++index) {
            if (!input.PeekPressed(kStepsSelectNames[index])) {
                continue;
            }
            const std::vector<uint32_t>& crewIds = m_world.GetRosterRecord().m_crew;
            // There may be fewer crew members than keys. With two members the third key finds null
            // and selects no one.
            const Actor* crew = size_t(index) < crewIds.size() ? m_world.FindActor(crewIds[size_t(index)]) : nullptr;
            // A crew member that cannot act leaves the press to the pointer.
            if (crew != nullptr && turns.CanAct(crew)) {
                // The press was only peeked so far. It is consumed here, once it is certain that a
                // member gets selected.
                input.WasPressed(kStepsSelectNames[index]);
                turns.RequestSelectActor(crew->m_id);
                m_world.PlaySound(InternString("menu_ok"), 1.0f, 1.0f);
                done = true;
                return;
            }
            // Only the first pressed selection key is looked at, even if its crew member cannot
            // act.
            break;
        }
    }
    const PointerState& pointer = input.GetPointerState();
    if (!pointer.IsActive()) {
        return;
    }
    const fpVector2 world = m_world.m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition());
    const iVector2 tile = TileAt(world);
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& other = static_cast<const Actor&>(*entity);
        // Only another actor standing still on exactly the clicked tile can be chosen. One on its
        // way, without a node or being removed is passed over.
        if (&other == &active || other.GetRemovalState() != 0 || other.m_currentNode == nullptr ||
            other.GetTile() != tile || !other.m_path.IsEmpty()) {
            continue;
        }
        // If the request is refused the search goes on, and done stays false so that the click can
        // still serve as an action.
        if (pointer.WasPressed() && turns.RequestSelectActor(other.m_id)) {
            done = true;
            return;
        }
    }
}

void ActorSimulator::UpdateAimOnClick(Actor& actor, UserInput& input)
{
    // The key-driven cursor aims where it stands; the pointer aims with a click, and only
    // while the actor is idle. The mode's default action (the walk) is selected whenever
    // nothing else is, so it counts as idle: otherwise a click could never aim.
    const TacticsCursor& cursor = m_world.m_tacticsCamera.m_cursor;
    fpVector2 target;
    if (cursor.m_active && cursor.m_pointerDriven == 0) {
        target = cursor.m_position;
    } else {
        const PointerState& pointer = input.GetPointerState();
        if (!pointer.WasPressed() || !HasIdleActionState(actor)) {
            return;
        }
        target = m_world.m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition());
    }
    // Rounded down with floor, because a plain cast goes towards zero and would put positions just
    // left of 0 into column 0 instead of -1.
    const int32_t column = static_cast<int32_t>(std::floor(target.x / kTileWidth));
    m_queryObjects.clear();
    m_world.m_physicsWorld.GetObjects(fpRect(target.x - 3.0f, target.y - 3.0f, 6.0f, 6.0f), kStepsAimClickMask,
                                      m_queryObjects);
    const char* button = nullptr;
    for (const PhysicsObject* object : m_queryObjects) {
        Entity* owner = object->m_owner;
        if (owner == nullptr || owner->GetType() != EntityType::GameObject || owner->GetRemovalState() != 0) {
            continue;
        }
        const GameObject& found = static_cast<const GameObject&>(*owner);
        // The query covers a box of 3 units to each side of the target, but only objects in the
        // target's column count. The row is not compared, so a click somewhat above or below an
        // enemy still finds it.
        if (found.GetTile().x != column) {
            continue;
        }
        const Actor* other = m_world.FindActor(found.m_id);
        if (other != nullptr) {
            if (other == &actor || other->m_faction == actor.m_faction) {
                continue;
            }
            const bool contact = std::find(actor.m_meleeContacts.begin(), actor.m_meleeContacts.end(), other->m_id) !=
                                 actor.m_meleeContacts.end();
            // An activated enemy in melee contact decides the matter and ends the search. "attack"
            // is only noted, since a later object may still turn out to be such a contact. A
            // contact that is not activated offers no button at all.
            if (contact && other->m_activated) {
                button = "melee";
                break;
            }
            if (!contact) {
                button = "attack";
            }
        } else if (found.GetDefinition().m_tapToActivateAttack && !m_world.IsTileHidden(found.GetTile(), false)) {
            button = "attack";
        }
    }
    if (button == nullptr || !StepsSelectButton(*m_actions, m_world, actor, button)) {
        return;
    }
    m_actions->PressCurrentActionButton(actor);
    // Read after the button press, which may have changed the current action. The handle is a
    // copy, so it stays valid during the checks. Without a usable action no aim is set, and the
    // camera is left alone.
    const ActionHandle current = actor.m_currentAction;
    if (current == nullptr || !current->m_usable || current->m_suppressed) {
        return;
    }
    actor.m_aim.m_aimTarget = target;
    actor.m_aim.m_hasAimTarget = true;
    m_aiming->AimAt(actor, target);
    // The camera stops following the actors; the action waits a moment for it.
    m_world.m_tacticsCamera.m_manualCamera = true;
    m_world.m_actionDelay = kStepsAimClickDelay;
}

} // namespace zov
