#include "DialogueChoiceSimulator.h"

namespace zov {

DialogueChoiceSimulator::DialogueChoiceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

} // namespace zov
