#include "ExperienceSimulator.h"

namespace zov {

ExperienceSimulator::ExperienceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ExperienceSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
