#include "ZoneStatusSimulator.h"

namespace zov {

ZoneStatusSimulator::ZoneStatusSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ZoneStatusSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
