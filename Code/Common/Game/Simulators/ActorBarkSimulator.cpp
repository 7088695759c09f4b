#include "ActorBarkSimulator.h"

namespace zov {

ActorBarkSimulator::ActorBarkSimulator(Simulator* simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

void ActorBarkSimulator::Update(const FrameTime& /*time*/) {}

void ActorBarkSimulator::OnActionStarted(Actor& /*actor*/, const char* /*bark*/) {}

void ActorBarkSimulator::OnActionFinished(Actor& /*actor*/) {}

void ActorBarkSimulator::OnDamaged(Actor& /*actor*/, int /*damage*/) {}

void ActorBarkSimulator::OnHatLost(Actor& /*actor*/) {}

void ActorBarkSimulator::Bark(Actor& /*actor*/, std::string_view /*event*/) {}

void ActorBarkSimulator::BarkModifier(Actor& /*actor*/, std::string_view /*modifierName*/) {}

void ActorBarkSimulator::BarkRecruited(Actor& /*actor*/, bool /*yes*/) {}

} // namespace zov
