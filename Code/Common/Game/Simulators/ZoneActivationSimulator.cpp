#include "ZoneActivationSimulator.h"

namespace zov {

ZoneActivationSimulator::ZoneActivationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ZoneActivationSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
