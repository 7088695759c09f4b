#include "ActorMovementSimulator.h"

namespace zov {

ActorMovementSimulator::ActorMovementSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

} // namespace zov
