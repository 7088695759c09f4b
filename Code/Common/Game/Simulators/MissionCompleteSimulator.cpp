#include "MissionCompleteSimulator.h"

namespace zov {

MissionCompleteSimulator::MissionCompleteSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void MissionCompleteSimulator::Update(const FrameTime& /*time*/) {}

void MissionCompleteSimulator::HandleInput(UserInput& /*input*/) {}

// Unfinished: the completion flow comes next.
void MissionCompleteSimulator::OnEncounterEnd(bool /*removeShip*/) {}

void MissionCompleteSimulator::OnLootScreenClosed(const std::shared_ptr<const EncounterDefinition>& /*encounter*/,
                                                  int /*masterLootGained*/)
{
}

void MissionCompleteSimulator::ShowExperience(const std::shared_ptr<const EncounterDefinition>& /*encounter*/) {}

void MissionCompleteSimulator::ResetEncounterState(const std::shared_ptr<const EncounterDefinition>& /*encounter*/) {}

} // namespace zov
