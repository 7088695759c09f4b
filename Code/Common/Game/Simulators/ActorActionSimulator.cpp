#include "ActorActionSimulator.h"

#include "Actor.h"
#include "WorldState.h"

namespace zov {

ActorActionSimulator::ActorActionSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

} // namespace zov
