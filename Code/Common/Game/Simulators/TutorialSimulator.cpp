#include "TutorialSimulator.h"

namespace zov {

TutorialSimulator::TutorialSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

// Unfinished.
void TutorialSimulator::Update(const FrameTime& /*time*/) {}
void TutorialSimulator::ResetTutorialPopupsIfRequested() {}
bool TutorialSimulator::TryShowActorPopup(Actor& /*actor*/, std::string_view /*popupName*/)
{
    return false;
}
void TutorialSimulator::TryShowModifierPopups(Actor& /*actor*/) {}
void TutorialSimulator::ShowControlPrompts() {}
void TutorialSimulator::ShowIndicator(std::string_view /*tutorialName*/) {}
void TutorialSimulator::ShowAimIndicators(std::string_view /*tutorialName*/) {}
void TutorialSimulator::ShowIndicatorsAt(std::string_view /*tutorialName*/, const fpVector2& /*anchor*/) {}
void TutorialSimulator::ShowTargetIndicators(std::string_view /*tutorialName*/, const fpVector2& /*anchor*/) {}
void TutorialSimulator::UpdateEndTurnHint() {}
bool TutorialSimulator::CanShowTutorial() const
{
    return false;
}
bool TutorialSimulator::MarkTutorialShown(const TutorialIndicatorInfo& /*indicator*/,
                                          const TutorialDefinition& /*definition*/)
{
    return false;
}
bool TutorialSimulator::HighlightAbility(std::string_view /*name*/)
{
    return false;
}

} // namespace zov
