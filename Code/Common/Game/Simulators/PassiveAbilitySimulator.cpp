#include "PassiveAbilitySimulator.h"

namespace zov {

PassiveAbilitySimulator::PassiveAbilitySimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void PassiveAbilitySimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
