#include "TipSimulator.h"

namespace zov {

TipSimulator::TipSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

// Unfinished.
void TipSimulator::StartTip() {}

std::string TipSimulator::ChooseTip()
{
    return {};
}

void TipSimulator::Update(const FrameTime& /*time*/) {}

const std::vector<std::string>& TipSimulator::GetTipKeys(const std::string& name) const
{
    static const std::vector<std::string> none;
    const auto found = m_tipTable.find(name);
    return found == m_tipTable.end() ? none : found->second;
}

bool TipSimulator::IsAvailable(const TipDefinition& /*tip*/) const
{
    return false;
}

} // namespace zov
