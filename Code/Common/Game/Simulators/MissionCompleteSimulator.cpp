#include "MissionCompleteSimulator.h"

namespace zov {

MissionCompleteSimulator::MissionCompleteSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void MissionCompleteSimulator::Update(const FrameTime& /*time*/) {}

void MissionCompleteSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
