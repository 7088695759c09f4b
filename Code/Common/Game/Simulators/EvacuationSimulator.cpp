#include "EvacuationSimulator.h"

namespace zov {

EvacuationSimulator::EvacuationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void EvacuationSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
