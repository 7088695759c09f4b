#include "TriggerActionSimulator.h"

#include "EventDefinition.h"

namespace zov {

TriggerActionSimulator::TriggerActionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// UNFINISHED: bodies follow.
void TriggerActionSimulator::Update(const FrameTime& /*time*/) {}

void TriggerActionSimulator::RunEvents(const std::vector<EventDefinition>& events, uint32_t sourceId)
{
    m_queued.push_back({&events, sourceId});
}

void TriggerActionSimulator::ExecuteEvent(const EventDefinition& /*event*/) {}

ShapeObject* TriggerActionSimulator::FindMarker(std::string_view /*name*/) const
{
    return nullptr;
}

} // namespace zov
