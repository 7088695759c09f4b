/*
 * Carries out the actions themselves by calling other simulators, the world and the user
 * interface. ExecuteEvent is one switch over the executed kinds, with KillAll and UnlockAll as its
 * longer branches, while RunEvent calls SpawnActorAt and Teleport directly with the source entity.
 * ExecuteEvent has no source to pass on, so its lookups report entity 0. The game context may be
 * null, and the branches that use it test for that first.
 */
#include "TriggerActionSimulator.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "ConversationSimulator.h"
#include "DifficultyDefinition.h"
#include "Door.h"
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "EventDefinition.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "IUserInterface.h"
#include "InteractionSimulator.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "QuestSimulator.h"
#include "RigidCharacterSimulator.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "TurnSimulator.h"
#include "WorldState.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace zov {

namespace {

// A localized text, or empty for an empty key.
std::string LocalizedOrEmpty(mapped_const_string_ref key)
{
    return key.empty() ? std::string() : LocalizationHandler::GetTextOrKey(key);
}

} // namespace

void TriggerActionSimulator::SpawnActorAt(const EventDefinition& event, uint32_t sourceId)
{
    const ShapeObject* marker = FindMarkerLogged(event.m_text2.c_str(), "SpawnActor", sourceId);
    if (marker == nullptr) {
        return;
    }
    GameObjectSimulator& objects = m_simulator.GetGameObjectSimulator();
    // The marker only says where to look: the actor appears at the spawn point picked for that
    // position.
    GameObject* spawnPoint = objects.PickSpawnPoint(marker->m_physics.GetPosition());
    if (spawnPoint == nullptr) {
        // Reported under its own label, so a marker without a usable spawn point is told apart
        // from a missing marker and is logged even if that was logged before.
        ReportMissing("SpawnActor", "spawn point near marker", event.m_text2.c_str(), sourceId);
        return;
    }
    objects.SpawnAtSpawnPoint({event.m_text1}, *spawnPoint);
}

void TriggerActionSimulator::Teleport(const EventDefinition& event, uint32_t sourceId)
{
    Actor* actor = FindActor(event.m_text1.c_str(), "Teleport", sourceId);
    if (actor == nullptr) {
        return;
    }
    // Tested before the actor is touched, so an action name that exists nowhere leaves its AI
    // state alone. It also gets a different message from an action that exists but that this actor
    // cannot use.
    if (ActionDefinition::GetTable().Find(event.m_text2.c_str()) == nullptr) {
        ReportMissing("Teleport", "action", event.m_text2.c_str(), sourceId);
        return;
    }
    // The actor's own action of that name carries the move out; an actor without one
    // cannot be moved by it.
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    // Reset before the selection. If the selection then fails, the actor stays reset but does not
    // move.
    actors.GetAI().ResetActor(*actor);
    if (!actors.GetActions().SelectActionByName(*actor, event.m_text2.c_str())) {
        ReportMissing("Teleport", "usable action of the actor", event.m_text2.c_str(), sourceId);
        return;
    }
    // Presses whatever action is current, so it may run only after the selection above has
    // succeeded.
    actors.GetActions().PressCurrentActionButton(*actor);
}

void TriggerActionSimulator::ExecuteEvent(const EventDefinition& event)
{
    GameContext* context = m_world.GetContext();
    IUserInterface& ui = m_simulator.GetUserInterface();
    const std::string_view text1 = event.m_text1.c_str();
    switch (event.m_type) {
    case EventType::SpawnReinforcements: {
        float units = event.m_floatValue;
        // The unit count is scaled only with a context, a campaign that names a difficulty and no
        // opt-out text. With a multiplier of 1.5, 4 units become 6; with the opt-out they stay 4.
        if (text1 != "no_difficulty_scale" && context != nullptr &&
            !context->GetCampaign().GetDifficultyName().empty()) {
            units *= context->GetDifficulty().m_enemyReinforcementMultiplier;
        }
        m_simulator.GetGameObjectSimulator().SpawnReinforcements(
            event.m_intValue, m_world.GetEncounterRecord().m_encounterShipId, INT_MAX, units);
        // Flushed between the spawn and the alert pass, so that the newcomers are in the world
        // when alerted actors are activated.
        m_simulator.GetEntitySimulator().FlushAdds();
        m_simulator.GetActorSimulator().GetAlert().ActivateAlertedActors();
        break;
    }
    case EventType::StopAlarm:
        m_simulator.GetTurnSimulator().ResetAlarm();
        break;
    case EventType::EndGame:
        if (context != nullptr) {
            // Only raises a flag: further event steps at the queue head still run in the same
            // update.
            context->m_endOfGame = true;
        }
        break;
    case EventType::PlaySound:
        if (!event.m_text1.empty()) {
            m_world.PlaySound(event.m_text1, 1.0f, 1.0f);
        }
        break;
    case EventType::ShowMessage:
        BasicPopup::Create(LocalizedOrEmpty(event.m_text1), LocalizedOrEmpty(event.m_text2), event.m_text3.c_str(),
                           -1.0f);
        break;
    case EventType::ShowBanner:
        // The first text is passed on as it stands, as the banner's id; only the other two are
        // localized.
        ui.ShowBanner(text1, LocalizedOrEmpty(event.m_text2), LocalizedOrEmpty(event.m_text3));
        break;
    case EventType::RestartEncounter:
        m_world.EncounterResetRequested.Emit();
        break;
    case EventType::OverrideMusic:
        if (context != nullptr) {
            // An empty m_text1 is stored too, replacing an earlier override.
            context->m_musicOverride = text1;
        }
        break;
    case EventType::KillAll:
        KillAll();
        break;
    case EventType::ActivateTurrets:
        ui.ShowBanner("banner_turrets_activated", LocalizationHandler::GetTextOrKey("banner_turrets_activated"), "");
        m_simulator.GetActorSimulator().ActivateTurrets();
        break;
    case EventType::DisableAction:
        if (Actor* actor = FindActor(text1, "DisableAction", 0)) {
            // Disabling is not counted: after two DisableAction events, a single EnableAction
            // frees the action again.
            actor->m_disabledActions.insert(std::string(event.m_text2.c_str()));
        }
        break;
    case EventType::EnableAction:
        if (Actor* actor = FindActor(text1, "EnableAction", 0)) {
            const auto found = actor->m_disabledActions.find(std::string_view(event.m_text2.c_str()));
            if (found != actor->m_disabledActions.end()) {
                actor->m_disabledActions.erase(found);
            }
        }
        break;
    case EventType::SetCooldown:
        if (Actor* actor = FindActor(text1, "SetCooldown", 0)) {
            for (const ActionHandle& action : actor->m_actions) {
                // The action is matched by its definition's name, but the cooldown is stored under
                // the id of this actor's own action. The first match ends the search, and null
                // handles are skipped.
                if (action != nullptr && std::string_view(action->GetDefinition().GetName().c_str()) == event.m_text2.c_str()) {
                    actor->m_cooldowns[action->m_id] = event.m_intValue;
                    break;
                }
            }
        }
        break;
    case EventType::CompleteObjective:
        m_simulator.GetQuestSimulator().OnScriptObjective(text1);
        break;
    case EventType::SetCustomData:
        if (Actor* actor = FindActor(text1, "SetCustomData", 0)) {
            // An existing value under the key is overwritten. The new one is stored as text, even
            // if it looks like a number.
            actor->m_properties.GetOrAdd(event.m_text2.c_str()) = Variant(std::string(event.m_text3.c_str()));
        }
        break;
    case EventType::SetAlarmLevel:
        m_simulator.GetTurnSimulator().GotoAlarmLabel(text1);
        break;
    case EventType::SetAlarmTimer:
        m_simulator.GetTurnSimulator().SetAlarmCountdown(event.m_intValue);
        break;
    case EventType::ChangeAlarmTimer:
        // A shortened or unchanged countdown gets no banner. The sum is held between 0 and
        // INT32_MAX: a countdown of 3 changed by -5 becomes 0, not -2.
        if (event.m_intValue > 0) {
            ui.ShowBanner("banner_alarm_time_increase", LocalizationHandler::GetTextOrKey("banner_timer_increase"),
                          "");
        }
        // Widened: a saved record may carry any int.
        m_simulator.GetTurnSimulator().SetAlarmCountdown(static_cast<int32_t>(
            std::clamp<int64_t>(int64_t(m_world.GetAlarmRecord().m_alarmCountdown) + event.m_intValue, 0, INT32_MAX)));
        break;
    case EventType::UnlockAll:
        UnlockAll();
        break;
    case EventType::AimAtClosest:
        if (Actor* actor = FindActor(text1, "AimAtClosest", 0)) {
            m_simulator.GetActorSimulator().GetAI().AimAtTarget(*actor);
        }
        break;
    case EventType::ResetFoW:
        m_simulator.GetTileMapSimulator().ResetFogOfWar();
        break;
    case EventType::DisableObject:
        // RunEvent sends only the instant form here; the other form gets a disable step of its
        // own.
        if (GameObject* object = FindObject(text1, "DisableObject", 0)) {
            m_simulator.GetInteractionSimulator().SetObjectActive(*object, false, true);
        }
        break;
    default:
        break;
    }
}

void TriggerActionSimulator::KillAll()
{
    // Collected first: removal is deferred, but the body parts spawn into the world.
    std::vector<Actor*> victims;
    const std::string& player = m_world.GetPlayerFaction();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto* actor = static_cast<Actor*>(entity);
        // Actors already being removed are skipped so they are not removed twice. Those without a
        // faction and those of the player's faction are spared.
        if (actor->GetRemovalState() != 0 || actor->m_faction.empty() || player == actor->m_faction.c_str()) {
            continue;
        }
        victims.push_back(actor);
    }
    for (Actor* actor : victims) {
        // Both flags are set before RemoveEntity, so that whatever handles the removal finds them.
        // Body parts come from the direct call below instead, and only for definitions that make
        // debris.
        actor->m_noDebrisOnDeath = true;
        actor->m_noCameraOnDeath = true;
        if (actor->GetDefinition().m_createDebrisOnDeath && m_world.m_characterSimulator != nullptr) {
            m_world.m_characterSimulator->SpawnBodyParts(*actor, 0, false, BodyPartHit{});
        }
        m_simulator.GetEntitySimulator().RemoveEntity(*actor, 0);
    }
}

// Queues one unlock step per locked door instead of opening them here, so the doors unlock in turn
// as the queue plays.
void TriggerActionSimulator::UnlockAll()
{
    std::vector<const Door*> locked;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        const Door* door = m_world.FindDoor(id);
        // Docking doors are left as they are, as are objects that are not doors.
        if (door == nullptr || door->GetDefinition().m_specialType != GameObjectType::Door || door->m_dockingDoor) {
            continue;
        }
        // Locked means neither active nor enabled; a door with either flag set gets no step.
        if (!door->m_activation.active && !door->m_activation.enabled) {
            locked.push_back(door);
        }
    }
    for (const Door* door : locked) {
        m_simulator.GetSequenceSimulator().PushUnlock(*door, "", 0.0f);
    }
}

} // namespace zov
