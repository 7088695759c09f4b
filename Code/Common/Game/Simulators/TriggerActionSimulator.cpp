#include "TriggerActionSimulator.h"

namespace zov {

TriggerActionSimulator::TriggerActionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void TriggerActionSimulator::Update(const FrameTime& /*time*/) {}

void TriggerActionSimulator::RunEvents(const std::vector<EventDefinition>& events, uint32_t sourceId)
{
    m_queued.push_back({&events, sourceId});
}

} // namespace zov
