#include "TriggerActionSimulator.h"

namespace zov {

TriggerActionSimulator::TriggerActionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void TriggerActionSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
