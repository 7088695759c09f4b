#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

struct EventDefinition;

struct FrameTime;
class Actor;
class GameObject;
class ShapeObject;
class Simulator;
class WorldState;

// An inline effect waiting for its delay to run out.
struct DelayedEffect
{
    mapped_const_string_ref m_name;
    fpVector2 m_position;
    float m_delay = 0.0f;
};

// The inline effects still waiting, in the order they were asked for. Saved with the
// world; written only through the TriggerActionSimulator.
struct TriggerActionRecord
{
    std::vector<DelayedEffect> m_delayedEffects;
};

// Carries out the event actions that data attaches to quests, objectives, game objects
// and actors. A few kinds act when the list runs; the others become "event" steps (or
// game-object / actor effect steps) on the world's sequence queue, so they play in order
// behind the camera moves and waits queued before them, unless marked Instant.
//
// Names in actions that find nothing (actor, object, marker, definition) make the action
// do nothing; each such name is logged once per simulator.
// Main thread only, inside the Simulator's update.
class TriggerActionSimulator
{
public:
    // Both outlive the member.
    TriggerActionSimulator(Simulator& simulator, WorldState& world);
    TriggerActionSimulator(const TriggerActionSimulator&) = delete;
    TriggerActionSimulator& operator=(const TriggerActionSimulator&) = delete;

    // Executes the "event" steps at the head of the queue, then counts the delayed inline
    // effects down and spawns those that are due. Also called outside the tick by the
    // game-object rules to play event steps at once.
    void Update(const FrameTime& time);

    // Runs a list of actions in list order, at once or queued by kind. sourceId is the
    // entity whose rule ran the list (0 for quests and scripts), named in the log only.
    // The list is copied where it is queued, so it need not outlive the call.
    void RunEvents(const std::vector<EventDefinition>& events, uint32_t sourceId = 0);
    // Carries out one action of the executed kinds; the others do nothing.
    void ExecuteEvent(const EventDefinition& event);
    // The first point shape of the world with that name, or null.
    ShapeObject* FindMarker(std::string_view name) const;

    // The effects waiting to be spawned by Update.
    const std::vector<DelayedEffect>& GetDelayedEffects() const;

private:
    void RunEvent(const EventDefinition& event, uint32_t sourceId);
    // The kinds with more than one step (TriggerActionSimulator_Kinds.cpp).
    void SpawnActorAt(const EventDefinition& event, uint32_t sourceId);
    void Teleport(const EventDefinition& event, uint32_t sourceId);
    void KillAll();
    void UnlockAll();
    Actor* FindActor(std::string_view name, const char* kind, uint32_t sourceId);
    GameObject* FindObject(std::string_view name, const char* kind, uint32_t sourceId);
    ShapeObject* FindMarkerLogged(std::string_view name, const char* kind, uint32_t sourceId);
    // Logs a name that found nothing, once per kind of thing looked for and name.
    void ReportMissing(const char* kind, std::string_view what, std::string_view name, uint32_t sourceId);

    Simulator& m_simulator;
    WorldState& m_world;
    std::set<std::string, std::less<>> m_reported;
};

} // namespace zov
