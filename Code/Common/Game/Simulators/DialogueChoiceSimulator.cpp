#include "DialogueChoiceSimulator.h"

#include "BasicPopup.h"

namespace zov {

DialogueChoiceSimulator::DialogueChoiceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// Unfinished on this branch: no popup yet.
std::shared_ptr<BasicPopup> DialogueChoiceSimulator::ShowChoice(const std::string& /*modalName*/,
                                                                ChoiceCallback /*callback*/)
{
    return nullptr;
}

void DialogueChoiceSimulator::OnChoice(int32_t /*answer*/) {}

} // namespace zov
