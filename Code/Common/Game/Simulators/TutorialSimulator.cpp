#include "TutorialSimulator.h"

namespace zov {

TutorialSimulator::TutorialSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

void TutorialSimulator::Update(const FrameTime& /*time*/) {}

bool TutorialSimulator::TryShowActorPopup(Actor& /*actor*/, std::string_view /*popupName*/)
{
    return false;
}

void TutorialSimulator::ShowIndicator(std::string_view /*name*/) {}

} // namespace zov
