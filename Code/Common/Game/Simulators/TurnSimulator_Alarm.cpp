#include "TurnSimulator.h"

namespace zov {

// UNFINISHED: declarations only.
void TurnSimulator::RunAlarmScript() {}
void TurnSimulator::AdvanceAlarmRound() {}
void TurnSimulator::SpawnReinforcements(bool /*force*/, bool /*flush*/) {}
void TurnSimulator::GotoAlarmLabel(std::string_view /*label*/) {}
void TurnSimulator::TriggerAlarm() {}
void TurnSimulator::UpdateAlarmStep(float /*dt*/) {}
void TurnSimulator::UpdateSelfDestructStep(float /*dt*/) {}

} // namespace zov
