#include "ActorMovementSimulator.h"

#include "Actor.h"

namespace zov {

ActorMovementSimulator::ActorMovementSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorMovementSimulator::StopMovement(Actor& actor)
{
    actor.m_path.Clear();
}

} // namespace zov
