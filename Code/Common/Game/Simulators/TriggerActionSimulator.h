#pragma once

#include <cstdint>
#include <vector>

namespace zov {

struct EventDefinition;

struct FrameTime;
class Simulator;
class WorldState;

// Runs the queued trigger actions.
// Main thread only.
class TriggerActionSimulator
{
public:
    // Both outlive the member.
    TriggerActionSimulator(Simulator& simulator, WorldState& world);
    TriggerActionSimulator(const TriggerActionSimulator&) = delete;
    TriggerActionSimulator& operator=(const TriggerActionSimulator&) = delete;
    void Update(const FrameTime& time);

    // Least form until the event actions land: the lists asked for are queued, in order,
    // with the id of the object whose rule ran them; nothing carries them out yet.
    struct QueuedEvents
    {
        const std::vector<EventDefinition>* events = nullptr;
        uint32_t sourceId = 0;
    };
    // events must outlive the queue (definition lists do).
    void RunEvents(const std::vector<EventDefinition>& events, uint32_t sourceId);
    const std::vector<QueuedEvents>& GetQueuedEvents() const { return m_queued; }

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
    std::vector<QueuedEvents> m_queued;
};

} // namespace zov
