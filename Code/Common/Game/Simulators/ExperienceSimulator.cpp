#include "ExperienceSimulator.h"

namespace zov {

ExperienceSimulator::ExperienceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    (void)m_simulator;
    (void)m_world;
}

// Unfinished: bodies follow.
void ExperienceSimulator::Update(const FrameTime& /*time*/) {}
void ExperienceSimulator::SetExperience(Actor& /*actor*/, std::string_view /*category*/, int /*value*/) {}
void ExperienceSimulator::AddExperience(Actor& /*actor*/, std::string_view /*category*/, int /*amount*/) {}

} // namespace zov
