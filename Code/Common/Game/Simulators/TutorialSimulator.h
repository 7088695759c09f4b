#pragma once

#include <string_view>

namespace zov {

class Actor;

struct FrameTime;
class Simulator;
class WorldState;

// Tutorial steps and prompts.
// Main thread only.
class TutorialSimulator
{
public:
    // Both outlive the member.
    TutorialSimulator(Simulator& simulator, WorldState& world);
    TutorialSimulator(const TutorialSimulator&) = delete;
    TutorialSimulator& operator=(const TutorialSimulator&) = delete;
    void Update(const FrameTime& time);
    // Queues the actor's tutorial popup when it may still be shown; true when queued.
    // Queues nothing until the tutorial rules come.
    bool TryShowActorPopup(Actor& actor, std::string_view popupName);
    // Shows the named tutorial indicator; shows nothing until the tutorial rules come.
    void ShowIndicator(std::string_view name);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
