/*
 * Sorts the actions of a list into three paths: done on the spot, pushed on the sequence queue, or
 * stored as a countdown in the world's trigger record. RunEvents feeds RunEvent, which makes that
 * choice by kind. Update later drains the event steps at the queue head through ExecuteEvent and
 * then runs the countdowns. Kinds that push a step of their own look up their target while the
 * list runs, whereas a plain event step looks it up only when it is executed.
 */
#include "TriggerActionSimulator.h"

#include "Actor.h"
#include "ActorSimulator.h"
#include "ConversationSimulator.h"
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "EventDefinition.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectSimulator.h"
#include "LogHandler.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TurnSimulator.h"
#include "WorldState.h"

#include <sstream>

namespace zov {

TriggerActionSimulator::TriggerActionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void TriggerActionSimulator::Update(const FrameTime& time)
{
    // An executed action may queue more steps (or finish this one's successors), so the
    // head is looked up afresh each time.
    while (SequenceEvent* step = CurrentSequence<SequenceEvent>(m_world.m_sequenceQueue)) {
        // Marked before executing, so that the next lookup moves on even if the action leads back
        // into Update; left unfinished, the step would be found again without end.
        step->m_finished = true;
        // Copied: executing may grow the queue and the step is not ours to keep.
        const EventDefinition event = step->m_event;
        ExecuteEvent(event);
    }

    std::vector<DelayedEffect>& delayed = m_world.m_triggerActions.m_delayedEffects;
    // The index moves on only past effects that stay: erasing one shifts its successor into the
    // same slot.
    for (size_t index = 0; index < delayed.size();) {
        DelayedEffect& effect = delayed[index];
        // Counted down before the test, so a delay of 0 spawns on the first call. A delay of 0.05
        // with steps of 0.02 leaves 0.03, then 0.01, and spawns on the third.
        effect.m_delay -= time.m_step;
        if (effect.m_delay > 0.0f) {
            ++index;
            continue;
        }
        // Copied because erasing invalidates the reference. The record no longer holds the effect
        // by the time it spawns.
        const DelayedEffect due = effect;
        delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(index));
        m_simulator.GetEntitySimulator().SpawnEffect(due.m_position, due.m_name.c_str(), false, 0.0f, 0.0f);
    }
}

const std::vector<DelayedEffect>& TriggerActionSimulator::GetDelayedEffects() const
{
    return m_world.GetTriggerActionRecord().m_delayedEffects;
}

void TriggerActionSimulator::RunEvents(const std::vector<EventDefinition>& events, uint32_t sourceId)
{
    // The caller's list is walked in place while some kinds act at once, so it must not change
    // during the call.
    for (const EventDefinition& event : events) {
        RunEvent(event, sourceId);
    }
}

ShapeObject* TriggerActionSimulator::FindMarker(std::string_view name) const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::ShapeObject)) {
        auto& shape = static_cast<ShapeObject&>(*entity);
        // Other shapes with the same name are passed over. Among points that share a name, the
        // registry's order decides.
        if (shape.m_shapeType == ShapeObject::kPoint && shape.m_name == name) {
            return &shape;
        }
    }
    return nullptr;
}

// In the kinds that place something, m_text1 names what to create and m_text2 the marker where it
// goes.
void TriggerActionSimulator::RunEvent(const EventDefinition& event, uint32_t sourceId)
{
    SequenceSimulator& sequences = m_simulator.GetSequenceSimulator();
    const std::string_view text1 = event.m_text1.c_str();
    switch (event.m_type) {
    case EventType::TriggerAlarm:
        // Acts at once even inside a queued list: the alarm's own step does the queuing.
        m_simulator.GetTurnSimulator().TriggerAlarm();
        return;
    case EventType::StartConversation:
        m_simulator.GetConversationSimulator().StartConversation(event.m_text1, ConversationPostTrigger::None, false);
        return;
    case EventType::SpawnActor:
        SpawnActorAt(event, sourceId);
        return;
    case EventType::SpawnObject:
        if (const ShapeObject* marker = FindMarkerLogged(event.m_text2.c_str(), "SpawnObject", sourceId)) {
            sequences.PushSpawnObject(std::string(text1), marker->m_physics.GetPosition(), event.m_text3, "",
                                      event.m_floatValue);
        }
        return;
    case EventType::SpawnEffect:
        if (const ShapeObject* marker = FindMarkerLogged(event.m_text2.c_str(), "SpawnEffect", sourceId)) {
            sequences.PushSpawnEffect(event.m_text1, marker->m_physics.GetPosition(), "", event.m_floatValue);
        }
        return;
    case EventType::SpawnChildObjects:
        if (const Actor* actor = FindActor(text1, "SpawnChildObjects", sourceId)) {
            sequences.PushActorEffect(*actor, "")->m_spawnChildObjects = true;
        }
        return;
    case EventType::RemoveObject:
        // Searches actors by definition name, although the kind speaks of an object; a game object
        // is not found here.
        if (const Actor* actor = FindActor(text1, "RemoveObject", sourceId)) {
            sequences.PushRemoveObject(*actor, event.m_text2, "", event.m_floatValue);
        }
        return;
    case EventType::Activate:
    case EventType::Disable: {
        // Both kinds share the lookup and differ in the step they push. An m_intValue above zero
        // plays that step without its camera.
        const bool activate = event.m_type == EventType::Activate;
        if (const GameObject* object = FindObject(text1, activate ? "Activate" : "Disable", sourceId)) {
            SequenceGameObjectEffect* step = activate ? sequences.PushActivate(*object, "", event.m_floatValue)
                                                      : sequences.PushDisable(*object, "", event.m_floatValue);
            step->m_noCamera = event.m_intValue > 0;
        }
        return;
    }
    case EventType::DisableObject:
        // The instant form does its own lookup inside ExecuteEvent, which is given no source, so a
        // missing name is logged there without the entity that ran the list.
        if (event.m_instant) {
            ExecuteEvent(event);
        } else if (const GameObject* object = FindObject(text1, "DisableObject", sourceId)) {
            sequences.PushDisableObject(*object, "", event.m_floatValue)->m_noCamera = event.m_intValue > 0;
        }
        return;
    case EventType::Teleport:
        Teleport(event, sourceId);
        return;
    case EventType::Wait:
        sequences.PushWait(0, "", event.m_floatValue);
        return;
    case EventType::SpawnInlineEffect:
        if (const ShapeObject* marker = FindMarkerLogged(event.m_text2.c_str(), "SpawnInlineEffect", sourceId)) {
            // This countdown runs beside the queue: waits and camera moves queued earlier do not
            // hold it back.
            m_world.m_triggerActions.m_delayedEffects.push_back(
                {event.m_text1, marker->m_physics.GetPosition(), event.m_floatValue});
        }
        return;
    default:
        // An instant PlaySound sounds during this call, while a plain one waits for its step to
        // reach the queue head.
        if (event.m_instant) {
            ExecuteEvent(event);
        } else {
            sequences.PushEvent(event);
        }
        return;
    }
}

Actor* TriggerActionSimulator::FindActor(std::string_view name, const char* kind, uint32_t sourceId)
{
    Actor* actor = m_simulator.GetActorSimulator().FindActorByDefinitionName(name);
    if (actor == nullptr) {
        ReportMissing(kind, "actor", name, sourceId);
    }
    return actor;
}

GameObject* TriggerActionSimulator::FindObject(std::string_view name, const char* kind, uint32_t sourceId)
{
    GameObject* object = m_simulator.GetGameObjectSimulator().FindObjectByName(name);
    if (object == nullptr) {
        ReportMissing(kind, "object", name, sourceId);
    }
    return object;
}

ShapeObject* TriggerActionSimulator::FindMarkerLogged(std::string_view name, const char* kind, uint32_t sourceId)
{
    ShapeObject* marker = FindMarker(name);
    if (marker == nullptr) {
        ReportMissing(kind, "marker", name, sourceId);
    }
    return marker;
}

void TriggerActionSimulator::ReportMissing(const char* kind, std::string_view what, std::string_view name,
                                           uint32_t sourceId)
{
    // Content mistakes repeat every time their trigger fires; once per name is enough.
    std::string key(what);
    // The key reads like "marker:exit". The action kind is left out, so SpawnObject and
    // SpawnEffect failing on the same marker give one message between them, naming whichever
    // failed first.
    key.append(":").append(name);
    if (!m_reported.insert(key).second) {
        return;
    }
    std::ostringstream message;
    message << "Event action " << kind << " finds no " << what << " '" << name << "'";
    if (sourceId != 0) {
        message << " (run by entity " << sourceId << ")";
    }
    message << "; it does nothing";
    LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "TriggerActionSimulator");
}

} // namespace zov
