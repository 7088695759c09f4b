#include "WorldTextSimulator.h"

namespace zov {

WorldTextSimulator::WorldTextSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

void WorldTextSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
