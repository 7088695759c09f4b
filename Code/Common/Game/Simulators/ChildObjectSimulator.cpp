#include "ChildObjectSimulator.h"

namespace zov {

ChildObjectSimulator::ChildObjectSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ChildObjectSimulator::Update() {}

} // namespace zov
