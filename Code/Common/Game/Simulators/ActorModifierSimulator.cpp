#include "ActorModifierSimulator.h"

#include "Actor.h"

namespace zov {

ActorModifierSimulator::ActorModifierSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorModifierSimulator::Update(const FrameTime& /*time*/) {}

void ActorModifierSimulator::OnActorDone(Actor& /*actor*/) {}

void ActorModifierSimulator::RemoveAllModifiers(Actor& actor)
{
    actor.m_modifiers.clear();
}

void ActorModifierSimulator::OnActionsDone(Actor& /*actor*/, const char* /*actionType*/) {}

void ActorModifierSimulator::OnActionStarted(Actor& /*actor*/, const char* /*actionType*/) {}

bool ActorModifierSimulator::ApplyModifier(Actor& /*actor*/, const char* /*name*/, Actor* /*source*/)
{
    return false;
}

bool ActorModifierSimulator::DisablesCover(const Actor& /*actor*/) const
{
    return false;
}

} // namespace zov
