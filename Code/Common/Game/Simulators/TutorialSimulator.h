#pragma once

namespace zov {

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

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
